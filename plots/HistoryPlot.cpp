// The history plot: one curve of concentration against time, the toxicity
// value as a line, arrival and clear as vertical lines and the peak as a dot.

#include "HistoryPlot.hpp"

#include "plot_style.hpp"
#include "readable.hpp"

#include <QPen>

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_textlabel.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace solmet::app {

namespace {

using namespace plot_style;
const QColor& time_colour = marker_colour;

QString hm(double t_s) {
    return QString::fromStdString(solmet::text::hours_minutes(t_s));
}

// A passage that is over within two hours reads better in minutes.
constexpr double minutes_up_to_s = 2 * 3600.0;

} // namespace

HistoryPlot::HistoryPlot(QWidget* parent)
    : ExportablePlot(parent), curve(new QwtPlotCurve), Ct_line(new QwtPlotMarker),
      arrival_line(new QwtPlotMarker), clear_line(new QwtPlotMarker), peak_mark(new QwtPlotMarker),
      hint(new QwtPlotTextLabel) {
    setObjectName(QStringLiteral("historyPlot"));
    setAxisTitle(yLeft, axisText(QStringLiteral("Concentration (mg/L)")));

    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::SolidLine);
    grid->attach(this);

    curve->setPen(curve_colour, 2);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setBrush(QColor(31, 88, 160, 30));
    curve->setZ(20);

    Ct_line->setLineStyle(QwtPlotMarker::HLine);
    Ct_line->setLinePen(toxicity_colour, 1.5, Qt::DashLine);
    Ct_line->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    Ct_line->setZ(15);

    for (QwtPlotMarker* line : {arrival_line, clear_line}) {
        line->setLineStyle(QwtPlotMarker::VLine);
        line->setLinePen(time_colour, 1.2, Qt::DashDotLine);
        line->setLabelOrientation(Qt::Vertical);
        line->setZ(16);
    }
    // Outside the passage, where the curve is below the toxicity value.
    arrival_line->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    clear_line->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    peak_mark->setSymbol(
        new QwtSymbol(QwtSymbol::Ellipse, QBrush(curve_colour), QPen(Qt::white, 1.5), QSize(9, 9)));
    peak_mark->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    peak_mark->setZ(25);

    QwtText hint_text(QStringLiteral("Choose a point of interest to see\nthe concentration "
                                     "there over time."));
    hint_text.setColor(Qt::darkGray);
    hint->setText(hint_text);

    for (QwtPlotItem* item : std::initializer_list<QwtPlotItem*>{curve, Ct_line, arrival_line,
                                                                 clear_line, peak_mark, hint})
        item->attach(this);
    clear();
}

int HistoryPlot::curvePoints() const {
    return static_cast<int>(curve->dataSize());
}

void HistoryPlot::clear() {
    data = HistoryData{};
    empty = true;
    for (QwtPlotItem* item :
         std::initializer_list<QwtPlotItem*>{curve, Ct_line, arrival_line, clear_line, peak_mark})
        item->setVisible(false);
    curve->setSamples(QVector<QPointF>{});
    hint->setVisible(true);
    QwtText heading(QStringLiteral("Concentration at the point of interest"));
    QFont font = heading.font();
    font.setPointSizeF(10);
    font.setBold(true);
    heading.setFont(font);
    setTitle(heading);
    seconds_per_unit = 3600;
    setAxisTitle(xBottom, axisText(QStringLiteral("Time since the drop (hours)")));
    setAxisScale(xBottom, 0, 1);
    setAxisScale(yLeft, 0, 1);
    replot();
}

void HistoryPlot::setHistory(const HistoryData& history) {
    clear();
    data = history;
    empty = false;
    hint->setVisible(false);

    const std::size_t n = std::min(history.times_s.size(), history.conc_mg_l.size());
    double t_hi = 0, t_lo = n ? history.times_s.front() : 0;
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(history.times_s[i])) t_hi = std::max(t_hi, history.times_s[i]);
    for (double t : {history.arrival_s.value_or(0), history.clear_s.value_or(0), history.peak_s})
        if (std::isfinite(t)) t_hi = std::max(t_hi, t);
    seconds_per_unit = t_hi <= minutes_up_to_s ? 60 : 3600;
    const double unit = seconds_per_unit;
    setAxisTitle(xBottom, axisText(unit == 60 ? QStringLiteral("Time since the drop (minutes)")
                                              : QStringLiteral("Time since the drop (hours)")));

    QVector<QPointF> samples;
    double y_hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = history.times_s[i], c = history.conc_mg_l[i];
        if (!(std::isfinite(t) && std::isfinite(c))) continue;
        samples.append(QPointF(t / unit, c));
        y_hi = std::max(y_hi, c);
    }
    curve->setSamples(samples);
    curve->setVisible(true);

    QwtText heading(
        QStringLiteral("Concentration %1 ft downstream")
            .arg(QString::fromStdString(solmet::text::significant(history.distance_ft, 3))));
    QFont font = heading.font();
    font.setPointSizeF(10);
    font.setBold(true);
    heading.setFont(font);
    setTitle(heading);

    if (std::isfinite(history.Ct_mg_l) && history.Ct_mg_l > 0) {
        y_hi = std::max(y_hi, history.Ct_mg_l);
        Ct_line->setYValue(history.Ct_mg_l);
        Ct_line->setLabel(labelText(
            QStringLiteral("toxicity value %1")
                .arg(QString::fromStdString(solmet::text::concentration(history.Ct_mg_l))),
            toxicity_colour));
        Ct_line->setVisible(true);
    }
    if (history.arrival_s && std::isfinite(*history.arrival_s)) {
        arrival_line->setXValue(*history.arrival_s / unit);
        arrival_line->setLabel(
            labelText(QStringLiteral("arrival %1").arg(hm(*history.arrival_s)), time_colour));
        arrival_line->setVisible(true);
    }
    if (history.clear_s && std::isfinite(*history.clear_s)) {
        clear_line->setXValue(*history.clear_s / unit);
        clear_line->setLabel(
            labelText(QStringLiteral("clear %1").arg(hm(*history.clear_s)), time_colour));
        clear_line->setVisible(true);
    }
    if (std::isfinite(history.peak_s) && std::isfinite(history.peak_mg_l)) {
        y_hi = std::max(y_hi, history.peak_mg_l);
        peak_mark->setValue(history.peak_s / unit, history.peak_mg_l);
        peak_mark->setLabel(labelText(
            QStringLiteral("peak %1 at %2")
                .arg(QString::fromStdString(solmet::text::concentration(history.peak_mg_l)),
                     hm(history.peak_s)),
            curve_colour));
        peak_mark->setVisible(true);
    }

    if (!std::isfinite(t_lo) || t_lo >= t_hi) t_lo = 0;
    setAxisScale(xBottom, t_lo / unit, t_hi > t_lo ? t_hi / unit : t_lo / unit + 1);
    setAxisScale(yLeft, 0, y_hi > 0 ? y_hi * 1.15 : 1);
    replot();
}

} // namespace solmet::app
