#pragma once
// The cumulative distribution of one result of an uncertainty range: for each
// value, the share of the samples that ran whose result is at or below it,
// with the 5th, 50th and 95th percentiles marked. Small: it sits in the
// results panel beside its twin for the other result.

#include "plot_render.hpp"

#include <QString>

#include <vector>

class QwtPlotCurve;
class QwtPlotMarker;

namespace solmet::app {

class RangePlot : public ExportablePlot {
    Q_OBJECT
  public:
    explicit RangePlot(const QString& title, QWidget* parent = nullptr);

    // Shows the distribution of `values` (any order, non-finite ones left out)
    // divided by `unit` (e.g. 5280 for miles), on an axis titled `axis`, with
    // lines at the percentiles p5, p50, p95 (in the values' own units).
    void setSamples(const std::vector<double>& values, double unit, const QString& axis, double p5,
                    double p50, double p95);
    void clear();
    bool isEmpty() const { return points == 0; }
    int curvePoints() const { return points; }

  private:
    int points = 0;
    QwtPlotCurve* curve;
    QwtPlotMarker* lines[3];
};

} // namespace solmet::app
