// The results panel beside the form, in a dock on the right: readable figures,
// the profile along the stream and the history at a point. It shows only
// results of the inputs on screen: it is emptied whenever the reach length is,
// which every edit of an input on which the reach depends does.

#include "AppWindow.hpp"

#include "ResultsPanel.hpp"
#include "ui_GUI_layout.h"

#include <QDockWidget>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <string>

void AppWindow::buildResultsPanel() {
    results_panel = new solmet::app::ResultsPanel;
    // The panel is taller than a small screen leaves beside the form: it
    // scrolls rather than push the window past the screen.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollArea_results"));
    scroll->setWidget(results_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for the panel and its scroll bar: the panel never scrolls
    // sideways, and a plot cut at the side would hide its labels.
    results_panel->ensurePolished();
    const int panel_width =
        std::max(results_panel->minimumSizeHint().width(), results_panel->minimumWidth());
    scroll->setMinimumWidth(panel_width + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                            4);

    auto* dock = new QDockWidget(QStringLiteral("Results"), this);
    dock->setObjectName(QStringLiteral("dockWidget_results"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    dock->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    connect(ui->lineEdit_reachLength, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) return;
        results_panel->clear();
        statusBar()->clearMessage(); // the model's notes went with the results
    });
}

void AppWindow::showProfile(const solmet::app::RunFigures& figures,
                            const solmet::app::ProfileData& profile,
                            solmet::app::ResultsPanel::PointHistoryProvider history_at) {
    results_panel->setPointHistoryProvider(std::move(history_at));
    results_panel->showRun(figures, profile);
}

namespace {

using solmet::ft2m;
using solmet::l2m3;

// The model's answer in the panel's units: feet, mg/L (the model's mg/m^3
// times l2m3), seconds.
solmet::app::ProfileData profileData(const solmet::SpillProfile& p) {
    solmet::app::ProfileData d;
    d.distances_ft.reserve(p.points.size());
    for (const solmet::ProfilePoint& pt : p.points) {
        d.distances_ft.push_back(pt.x / ft2m);
        d.peaks_mg_l.push_back(pt.peak * l2m3);
        d.orders.push_back(pt.order);
    }
    for (const solmet::Confluence& c : p.confluences)
        d.confluences.push_back({c.x / ft2m, c.order});
    d.Ct_mg_l = p.Ct * l2m3;
    d.reach_ft = p.Ld / ft2m;
    return d;
}

solmet::app::RunFigures runFigures(const solmet::SpillTrace& t) {
    solmet::app::RunFigures f;
    f.reach_ft = t.L3;
    f.exposure_s = t.temax;
    f.starting_order = t.SO1;
    for (const solmet::MarchedOrder& o : t.orders)
        f.orders_crossed.push_back(o.order);
    f.K_m2_s = t.K;
    f.C0_mg_l = t.C0 * l2m3;
    f.Ls_ft = t.si.Ls / ft2m;
    f.Ct_mg_l = t.si.Ct * l2m3;
    return f;
}

solmet::app::PointHistory historyAt(const solmet::SpillTrace& trace, double x_ft) {
    try {
        const solmet::PointHistory h = solmet::point_history(trace, x_ft * ft2m);
        solmet::app::HistoryData d;
        d.distance_ft = x_ft;
        d.order = h.order;
        d.times_s.assign(h.t.begin(), h.t.end());
        d.conc_mg_l.reserve(h.C.size());
        for (const double C : h.C)
            d.conc_mg_l.push_back(C * l2m3);
        if (h.reaches) {
            d.arrival_s = h.arrival;
            d.clear_s = h.clear;
        }
        d.peak_s = h.t_peak;
        d.peak_mg_l = h.C_peak * l2m3;
        d.Ct_mg_l = trace.si.Ct * l2m3;
        return d;
    } catch (const solmet::ModelError& refused) {
        return std::string(refused.what());
    }
}

} // namespace

void AppWindow::showTrace(const solmet::SpillTrace& trace) {
    QStringList notes;
    for (const std::string& note : trace.notes)
        notes << QString::fromStdString(note);
    if (notes.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(notes.join(' '));

    // A driver that gave the two results only (a test's stand-in) has no
    // trace to draw.
    if (trace.xt.empty()) return;
    // The provider keeps its own copy of this calculation's trace: a point
    // asked for later is always of the inputs this profile belongs to, and
    // the panel drops the provider with the results when an input changes.
    auto kept = std::make_shared<const solmet::SpillTrace>(trace);
    showProfile(runFigures(trace), profileData(solmet::spill_profile(trace)),
                [kept](double x_ft) { return historyAt(*kept, x_ft); });
}
