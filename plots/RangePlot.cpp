// The range plot: a step curve of the empirical cumulative distribution and
// three dashed vertical lines at the percentiles.

#include "RangePlot.hpp"

#include <QPen>

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>

namespace solmet::app {

namespace {

// Starting colour only: each replot() has followPalette() move the pen towards black or white if
// it falls short of 3:1 on the canvas.
const QColor curve_colour(31, 88, 160);
const QColor percentile_colour(120, 120, 120);

QwtText smallText(const QString& text, double points, bool bold) {
    QwtText t(text);
    QFont font = t.font();
    font.setPointSizeF(points);
    font.setBold(bold);
    t.setFont(font);
    return t;
}

} // namespace

RangePlot::RangePlot(const QString& title, QWidget* parent) : ExportablePlot(parent) {
    setTitle(smallText(title, 9, true));
    setAxisTitle(yLeft, smallText(QStringLiteral("Share"), 8, false));
    // Few ticks: the plot is small, and crowded tick labels run together.
    setAxisMaxMajor(xBottom, 4);
    setAxisMaxMinor(xBottom, 4);
    setAxisMaxMajor(yLeft, 5);
    for (int axis : {xBottom, yLeft}) {
        QFont font = axisFont(axis);
        font.setPointSizeF(8);
        setAxisFont(axis, font);
    }
    auto* grid = new QwtPlotGrid;
    // Only the pen's width and style last: followPalette() recolours the grid at the first replot.
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::SolidLine);
    grid->attach(this);
    curve = new QwtPlotCurve;
    curve->setPen(curve_colour, 1.5);
    curve->setStyle(QwtPlotCurve::Steps);
    // Above the percentile markers' 10, so the curve is drawn over the dashed lines.
    curve->setZ(20);
    curve->attach(this);
    for (QwtPlotMarker*& line : lines) {
        line = new QwtPlotMarker;
        line->setLineStyle(QwtPlotMarker::VLine);
        line->setLinePen(percentile_colour, 1, Qt::DashLine);
        line->setZ(10);
        line->attach(this);
    }
    // Has to come last, since it dereferences the curve and all three markers.
    clear();
}

void RangePlot::clear() {
    points = 0;
    curve->setSamples(QVector<QPointF>{});
    for (QwtPlotMarker* line : lines)
        line->setVisible(false);
    // With no samples to take a range from, both axes fall back to 0 to 1.
    setAxisScale(xBottom, 0, 1);
    setAxisScale(yLeft, 0, 1);
    replot();
}

void RangePlot::setSamples(const std::vector<double>& values, double unit, const QString& axis,
                           double p5, double p50, double p95) {
    // A filtered copy: the caller's order is kept, and no NaN reaches std::sort, whose ordering it
    // would break.
    std::vector<double> v;
    for (double x : values)
        if (std::isfinite(x)) v.push_back(x / unit);
    std::sort(v.begin(), v.end());
    setAxisTitle(xBottom, smallText(axis, 8, false));
    // The axis title is already set, so an empty plot still names its quantity; clear() also hides
    // the lines of the previous data.
    if (v.empty()) return clear();

    // F(x) steps up by 1/n at each sample: from 0 before the first to 1 at
    // the last.
    const double n = static_cast<double>(v.size());
    // Samples 10, 20, 20, 40 give (10, 0), (10, 0.25), (20, 0.5), (20, 0.75), (40, 1): equal
    // values stack into one taller step, and the count is n + 1.
    QVector<QPointF> steps;
    steps.append(QPointF(v.front(), 0));
    for (std::size_t i = 0; i < v.size(); ++i)
        steps.append(QPointF(v[i], (i + 1) / n));
    curve->setSamples(steps);
    points = steps.size();

    const double ps[3] = {p5, p50, p95};
    for (int i = 0; i < 3; ++i) {
        lines[i]->setXValue(ps[i] / unit);
        // A percentile that is not finite hides its line; a later finite one shows it again.
        lines[i]->setVisible(std::isfinite(ps[i]));
    }
    const double lo = v.front(), hi = v.back();
    // Samples from 100 to 300 get 10 on either side. When all are equal the spread is zero, so 5 %
    // of the value is used, or 0.001 around zero, to keep the axis from collapsing.
    const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(std::abs(lo) * 0.05, 1e-3);
    setAxisScale(xBottom, lo - pad, hi + pad);
    setAxisScale(yLeft, 0, 1.02);
    replot();
}

} // namespace solmet::app
