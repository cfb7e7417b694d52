// The history plot: one curve of concentration against time, the toxicity
// value as a line, arrival and clear as vertical lines and the peak as a dot.

#include "HistoryPlot.hpp"

#include "plot_style.hpp"
#include "readable.hpp"

#include <QPen>
#include <QStringList>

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
#include <optional>
#include <utility>

namespace solmet::app {

namespace {

using namespace plot_style;
const QColor& time_colour = marker_colour;

QString duration(double t_s) {
    return QString::fromStdString(solmet::text::duration(t_s));
}

// The unit of the time axis, chosen from the latest time it shows, as the
// durations beside it are: seconds under two minutes, minutes under two
// hours, hours up to two days, days beyond.
struct TimeUnit {
    double seconds;
    const char* title;
};
TimeUnit time_unit(double t_hi_s) {
    if (t_hi_s < 120) return {1, "Time since the drop (seconds)"};
    if (t_hi_s < 2 * 3600.0) return {60, "Time since the drop (minutes)"};
    if (t_hi_s <= 48 * 3600.0) return {3600, "Time since the drop (hours)"};
    return {86400, "Time since the drop (days)"};
}

// Fraction of the toxicity value (or of the peak, when that is lower) below
// which the curve is taken as not yet arrived or already gone when the
// passage is framed.
constexpr double frame_level = 0.01;
// Room left on either side of the passage, as a fraction of its length.
constexpr double frame_margin = 0.08;

// The stretch of time the plot frames, s: from a little before the curve
// rises above frame_level of the toxicity value to a little after it falls
// below it again, taking in the arrival, the peak and the clear times. A far
// point's record starts at the drop, hours before the cloud: framed from 0,
// its pulse would be a sliver.
std::pair<double, double> frame(const HistoryData& h, std::size_t n) {
    const double level =
        frame_level * std::min(h.Ct_mg_l > 0 ? h.Ct_mg_l : h.peak_mg_l, h.peak_mg_l);
    double lo = INFINITY, hi = -INFINITY, first = INFINITY, last = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = h.times_s[i], c = h.conc_mg_l[i];
        if (!std::isfinite(t)) continue;
        first = std::min(first, t);
        last = std::max(last, t);
        if (std::isfinite(c) && c > level) {
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
    }
    for (const std::optional<double>& t : {h.arrival_s, h.clear_s, std::optional(h.peak_s)})
        if (t && std::isfinite(*t)) {
            lo = std::min(lo, *t);
            hi = std::max(hi, *t);
        }
    if (!(lo < hi)) { // nothing to frame: the whole series
        lo = std::isfinite(first) ? first : 0;
        hi = std::isfinite(last) && last > lo ? last : lo + 1;
        return {lo, hi};
    }
    const double margin = frame_margin * (hi - lo);
    lo = std::max({lo - margin, std::isfinite(first) ? first : 0.0, 0.0});
    hi = hi + margin;
    return {lo, hi};
}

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

    peak_mark->setSymbol(
        new QwtSymbol(QwtSymbol::Ellipse, QBrush(curve_colour), QPen(Qt::white, 1.5), QSize(9, 9)));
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
    setFooter(QString());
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
    const auto [t_lo, t_hi] = frame(history, n);
    const TimeUnit unit_of_axis = time_unit(t_hi);
    seconds_per_unit = unit_of_axis.seconds;
    const double unit = seconds_per_unit;
    setAxisTitle(xBottom, axisText(QLatin1String(unit_of_axis.title)));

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

    QStringList landmarks;
    QString clear_text;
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
        arrival_line->setVisible(true);
        landmarks << QStringLiteral("arrival %1").arg(duration(*history.arrival_s));
    }
    if (history.clear_s && std::isfinite(*history.clear_s)) {
        clear_line->setXValue(*history.clear_s / unit);
        clear_line->setVisible(true);
        clear_text = QStringLiteral("clear %1").arg(duration(*history.clear_s));
    }
    if (std::isfinite(history.peak_s) && std::isfinite(history.peak_mg_l)) {
        y_hi = std::max(y_hi, history.peak_mg_l);
        peak_mark->setValue(history.peak_s / unit, history.peak_mg_l);
        peak_mark->setVisible(true);
        landmarks << QStringLiteral("peak %1 at %2")
                         .arg(
                             QString::fromStdString(solmet::text::concentration(history.peak_mg_l)),
                             duration(history.peak_s));
    }
    if (!clear_text.isEmpty()) landmarks << clear_text;
    // The times are written under the plot, in the order they happen, rather
    // than beside their lines: a short passage puts the arrival, the peak and
    // the clear lines a few pixels apart, and labels there would cover each
    // other and the curve.
    // Each time is kept whole on its line (no-break spaces inside it); a
    // narrow panel wraps between them.
    for (QString& landmark : landmarks)
        landmark.replace(QLatin1Char(' '), QChar::Nbsp);
    QwtText footer = labelText(landmarks.join(QStringLiteral("   ")), time_colour);
    footer.setRenderFlags(Qt::AlignCenter | Qt::TextWordWrap);
    setFooter(footer);

    setAxisScale(xBottom, t_lo / unit, t_hi / unit);
    setAxisScale(yLeft, 0, y_hi > 0 ? y_hi * 1.15 : 1);
    replot();
}

} // namespace solmet::app
