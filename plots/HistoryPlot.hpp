#pragma once
// Concentration over time at the point of interest: when the cloud arrives
// above the toxicity value, when it peaks and how high, and when the water is
// clear again. The time axis frames the passage, from a little before the
// cloud arrives to a little after it has gone, in seconds, minutes, hours or
// days as the latest time shown reads best; the axis says which, and the
// times of arrival, peak and clear are written under the plot with their
// units.

#include "plot_data.hpp"
#include "plot_render.hpp"

class QwtPlotCurve;
class QwtPlotMarker;
class QwtPlotTextLabel;

namespace solmet::app {

class HistoryPlot : public ExportablePlot {
    Q_OBJECT
  public:
    explicit HistoryPlot(QWidget* parent = nullptr);

    // Shows `history`, replacing what was shown.
    void setHistory(const HistoryData& history);
    // Back to the empty plot with its hint.
    void clear();
    bool isEmpty() const { return empty; }
    const HistoryData& history() const { return data; }
    int curvePoints() const;
    // Seconds per unit of the time axis: 1, 60 (minutes), 3600 (hours) or
    // 86400 (days).
    double secondsPerUnit() const { return seconds_per_unit; }

  private:
    HistoryData data;
    bool empty = true;
    double seconds_per_unit = 3600;
    QwtPlotCurve* curve;
    QwtPlotMarker* Ct_line;
    QwtPlotMarker* arrival_line;
    QwtPlotMarker* clear_line;
    QwtPlotMarker* peak_mark;
    QwtPlotTextLabel* hint;
};

} // namespace solmet::app
