#pragma once
// The results panel beside the form: readable figures of the last Compute
// Length (reach in miles and kilometres, exposure as h:mm, what the model took),
// the profile of peak concentration along the stream, and the history at a
// point of interest chosen by typing its distance (Enter computes) or by
// clicking the profile.
//
// The panel computes nothing: the window hands it the figures and the profile
// of a calculation, and a provider that answers the history at a point. Like
// the form, it never shows a result that belongs to other inputs: the window
// clears it whenever it clears the reach length, and an edit of the point
// clears the point's results.

#include "plot_data.hpp"
#include "range_data.hpp"

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace solmet::app {

class ProfilePlot;
class HistoryPlot;
class RangePlot;

class ResultsPanel : public QWidget {
    Q_OBJECT
  public:
    // The history at x_ft feet downstream of the drop, for the calculation
    // shown; or the message of the model's refusal.
    using PointHistoryProvider = std::function<PointHistory(double x_ft)>;

    explicit ResultsPanel(QWidget* parent = nullptr);

    void setPointHistoryProvider(PointHistoryProvider provider);

    // Shows the figures and the profile of one calculation, replacing all that
    // was shown. When the point field already holds a distance, its history is
    // computed at once (a refusal is then shown in the panel, not in a box).
    void showRun(const RunFigures& figures, const ProfileData& profile);
    // Empties the figures, both plots and the point's results. The typed
    // distance stays: it is the user's input, not a result.
    void clear();
    bool hasRun() const { return has_run; }

    // Sets the point of interest to x_ft (rounded to whole feet, as shown in
    // the field) and computes its history, as Enter does.
    void setPoint(double x_ft);

    ProfilePlot* profilePlot() const { return profile_plot; }
    HistoryPlot* historyPlot() const { return history_plot; }

    // The uncertainty range, in its own section: percentiles of the affected
    // reach (ft and miles) and of the longest exposure (h:mm), the samples
    // and the failed ones with their reasons, and the distribution of each
    // result. It has its own life: the window empties it at every edit of an
    // input, apart from the single calculation above it.
    void showRange(const RangeData& range);
    // A line in the range section instead of a range (a cancelled run).
    void showRangeNote(const QString& note);
    void clearRange();
    bool hasRange() const { return has_range; }
    const RangeData& range() const { return range_data; }
    // The range as (label, value) lines, in the order shown, for a report;
    // empty without a range.
    QList<QPair<QString, QString>> rangeLines() const;
    RangePlot* reachRangePlot() const { return reach_range_plot; }
    RangePlot* exposureRangePlot() const { return exposure_range_plot; }

  public slots:
    // What Enter in the point field does: reads the distance, asks the
    // provider, shows the history. Text that is not a number, and a refusal of
    // the model, are told in an "Error" box; without a calculation the panel
    // says to compute the length first.
    void computePoint();

  private:
    void computePointAt(double x_ft, bool interactive);
    void clearPoint();
    void showPointResult(const HistoryData& history);
    void showError(const QString& text);
    void buildRangeSection();

    PointHistoryProvider provider;
    bool has_run = false;
    double Ct_mg_l = 0;

    QLabel* reach;
    QLabel* exposure;
    QLabel* starting_order;
    QLabel* orders_crossed;
    QLabel* dispersion;
    QLabel* initial_concentration;
    QLabel* misapplication_length;
    ProfilePlot* profile_plot;
    QLabel* point_label;
    QLineEdit* point_field;
    QLabel* arrival;
    QLabel* peak_time;
    QLabel* clear_time;
    QLabel* peak_concentration;
    QLabel* point_note;
    HistoryPlot* history_plot;

    bool has_range = false;
    RangeData range_data;
    QGroupBox* range_box;
    QLabel* range_cells[3][5]; // [reach ft, reach miles, exposure h:mm][p5 p50 p95 min max]
    QLabel* range_samples;
    QLabel* range_failures;
    RangePlot* reach_range_plot;
    RangePlot* exposure_range_plot;
};

} // namespace solmet::app
