// The results panel beside the form, in a dock on the right: readable figures,
// the profile along the stream and the history at a point. It shows only
// results of the inputs on screen: it is emptied whenever the reach length is,
// which every edit of an input on which the reach depends does.

#include "AppWindow.hpp"

#include "ResultsPanel.hpp"
#include "field_flow.hpp"
#include "from_model.hpp"
#include "panel_placement.hpp"
#include "panel_words.hpp"
#include "ui_GUI_layout.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>

void AppWindow::buildResultsPanel() {
    results_panel = new solmet::app::ResultsPanel;
    // The panel is taller than a small screen leaves beside the form: it
    // scrolls rather than push the window past the screen.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollArea_results"));
    scroll->setAccessibleName(QStringLiteral("Results of this calculation"));
    // Tab goes into the panel's fields and plots; the scrolling frame
    // around them is no stop of its own (it would show no focus).
    scroll->setFocusPolicy(Qt::NoFocus);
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
    results_dock = dock;
    // The form keeps the width its layout needs; a wider window (maximized)
    // gives the rest to the panel, whose plots gain the most from it. Floated, the
    // panel leaves the window to the form alone, which may then grow.
    connect(dock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        fitFormWidth();
        // Beside the window, not over the form's results. Not while the user
        // drags it out: it follows the mouse then.
        if (floating && QApplication::mouseButtons() == Qt::NoButton) placeFloatingPanel();
    });

    reach_extension_mark = ui->lineEdit_reachLength->addAction(
        style()->standardIcon(QStyle::SP_MessageBoxInformation), QLineEdit::TrailingPosition);
    reach_extension_mark->setObjectName(QStringLiteral("action_reachExtended"));
    reach_extension_mark->setVisible(false);
    // The field's own description ("Result, in feet"), which the reason follows.
    reach_extension_mark->setData(ui->lineEdit_reachLength->accessibleDescription());
    connect(ui->lineEdit_reachLength, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) return;
        markReachExtension({});
        results_panel->clear();
        shown_trace.reset();
        stored_results.reset();
        showModelNotes({}); // the model's notes went with the results
    });
    // The point of interest is part of the case: marked as typed, saved with
    // it.
    connect(results_panel, &solmet::app::ResultsPanel::pointEdited, this, &AppWindow::markModified);
    connect(results_panel, &solmet::app::ResultsPanel::pointsEdited, this,
            &AppWindow::markModified);
    connect(results_panel, &solmet::app::ResultsPanel::pointMarkChanged, this,
            &AppWindow::showMarkReason);
}

void AppWindow::showProfile(const solmet::app::RunFigures& figures,
                            const solmet::app::ProfileData& profile,
                            solmet::app::ResultsPanel::PointHistoryProvider history_at) {
    results_panel->setPointHistoryProvider(std::move(history_at));
    results_panel->showRun(figures, profile);
}

void AppWindow::showTrace(const solmet::SpillTrace& trace) {
    QStringList notes;
    for (const std::string& note : trace.notes)
        notes << QString::fromStdString(note);
    showModelNotes(notes.join(' '));

    // A driver that gave the two results only (a test's stand-in) has no
    // trace to draw.
    if (trace.xt.empty()) return;
    // The provider keeps its own copy of this calculation's trace: a point
    // asked for later is always of the inputs this profile belongs to, and
    // the panel drops the provider with the results when an input changes.
    auto kept = std::make_shared<const solmet::SpillTrace>(trace);
    shown_trace = kept;
    // Q/Qa of this run for the field-data estimate, from the mean annual
    // discharge on the form (NaN: the fit without it).
    const double q_ratio = solmet::form::field_q_ratio(formCase(), trace);
    const solmet::app::RunFigures figures = solmet::app::runFigures(trace, q_ratio);
    markReachExtension(QString::fromStdString(solmet::app::extension_words(figures)));
    showProfile(
        figures, solmet::app::profileData(solmet::spill_profile(trace), trace, q_ratio),
        [kept, q_ratio](double x_ft) { return solmet::app::historyAt(*kept, x_ft, q_ratio); });
}

void AppWindow::markReachExtension(const QString& why) {
    reach_extension_mark->setVisible(!why.isEmpty());
    reach_extension_mark->setToolTip(why);
    ui->lineEdit_reachLength->setToolTip(why);
    const QString own = reach_extension_mark->data().toString();
    ui->lineEdit_reachLength->setAccessibleDescription(
        why.isEmpty() ? own : own + QStringLiteral(". ") + why);
}

void AppWindow::showModelNotes(const QString& notes) {
    // Only the notes go: a field's mark may hold the bar meanwhile.
    if (!model_notes.isEmpty() && statusBar()->currentMessage() == model_notes)
        statusBar()->clearMessage();
    model_notes = notes;
    if (!notes.isEmpty()) statusBar()->showMessage(notes);
}

void AppWindow::fitFormWidth() {
    QWidget* form = ui->centralwidget;
    form->setMaximumWidth(results_dock->isFloating() ? QWIDGETSIZE_MAX
                                                     : form->minimumSizeHint().width());
}

void AppWindow::placeFloatingPanel() {
    const QScreen* screen =
        windowHandle() ? windowHandle()->screen() : QApplication::primaryScreen();
    // Placed by its frame, as the window is.
    results_dock->move(solmet::app::besideWindow(frameGeometry(),
                                                 results_dock->frameGeometry().size(),
                                                 screen->availableGeometry())
                           .topLeft());
}

namespace {
const char geometry_key[] = "window/geometry";
const char state_key[] = "window/state";
// Raised when the window's docks change in a way an older layout would not
// restore sensibly.
constexpr int layout_version = 1;
} // namespace

void AppWindow::saveLayout(QSettings& settings) const {
    settings.setValue(QLatin1String(geometry_key), saveGeometry());
    settings.setValue(QLatin1String(state_key), saveState(layout_version));
}

void AppWindow::restoreLayout(const QSettings& settings) {
    const QByteArray geometry = settings.value(QLatin1String(geometry_key)).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray state = settings.value(QLatin1String(state_key)).toByteArray();
    if (!state.isEmpty()) restoreState(state, layout_version);
    fitFormWidth();
}
