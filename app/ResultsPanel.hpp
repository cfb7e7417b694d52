#pragma once
// The results panel beside the form: readable figures of the last Compute
// Length (reach in miles and kilometres, exposure in the unit its length
// reads best in, what the model took),
// the profile of peak concentration along the stream, and the history at a
// point of interest chosen by typing its distance (Enter computes) or by
// clicking the profile, and the table of points of interest (PointsTable)
// with a row per point, its history shown when the row is selected.
//
// The panel computes nothing: the window hands it the figures and the profile
// of a calculation, and a provider that answers the history at a point. Like
// the form, it never shows a result that belongs to other inputs: the window
// clears it whenever it clears the reach length, and an edit of the point
// clears the point's results.

#include "PointsTable.hpp"
#include "plot_data.hpp"
#include "range_data.hpp"
#include "report_text.hpp"

#include <QList>
#include <QMap>
#include <QPair>
#include <QWidget>

#include <functional>
#include <optional>

class QFormLayout;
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
    // The point of interest as typed (a case keeps it), and the same text put
    // back without computing; the next run computes it.
    QString pointText() const;
    void setPointText(const QString& typed);
    // Where every plot's export dialog opens and the name it offers: the
    // case's folder and its name for a file (ExportablePlot::setExportNaming).
    void setExportNaming(const QString& folder, const QString& name);
    // The history shown at the point of interest; nullopt when none is.
    const std::optional<HistoryData>& pointHistory() const { return point_history; }

    // A line under the figures saying that the results stored in the case
    // differed from these, recomputed now; empty takes it away. It goes with
    // the figures at clear().
    void showStoredNote(const QString& note);

    // The table of points of interest. Its rows follow the calculation shown:
    // computed at showRun(), emptied of results at clear(); their distances
    // and names are the user's and stay.
    PointsTable* pointsTable() const { return points_table; }
    QList<PointsTable::Point> points() const { return points_table->points(); }
    void setPoints(const QList<PointsTable::Point>& points) { points_table->setPoints(points); }
    // How the table writes times: on the clock of the incident's drop time,
    // or after the drop (nullopt), and why a drop time typed gives none.
    void setClock(const TableClock& clock, const QString& refusal = {}) {
        points_table->setClock(clock, refusal);
    }

    ProfilePlot* profilePlot() const { return profile_plot; }
    HistoryPlot* historyPlot() const { return history_plot; }

    // The uncertainty range, in its own section: percentiles of the affected
    // reach (ft and miles) and of the longest exposure (in s, min, h or
    // days), the samples and the failed ones with their reasons, and the distribution of each
    // result. It has its own life: the window empties it at every edit of an
    // input, apart from the single calculation above it.
    void showRange(const RangeData& range);
    // A line in the range section instead of a range (a cancelled run).
    void showRangeNote(const QString& note);
    void clearRange();
    bool hasRange() const { return has_range; }
    const RangeData& range() const { return range_data; }
    // The range as (label, value) lines, the report's, in order; empty
    // without a range.
    QList<QPair<QString, QString>> rangeLines() const;
    RangePlot* reachRangePlot() const { return reach_range_plot; }
    RangePlot* exposureRangePlot() const { return exposure_range_plot; }

  signals:
    // The user changed the point of interest: typed into its field or
    // clicked the profile.
    void pointEdited();
    // The point field's red mark changed: its label and the reason, empty
    // when the mark went away.
    void pointMarkChanged(const QString& label, const QString& reason);
    // The user added, removed, moved or edited a row of the points table.
    void pointsEdited();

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
    // A row of the points table chosen: it becomes the point of interest,
    // with the history the row already holds.
    void choosePoint(double x_ft, const std::optional<PointHistory>& history);
    void buildRangeSection();
    // Rows of label and value in a form layout, one per line of `lines`
    // (their names and labels), hidden while their value is empty.
    void addLines(QWidget* group, QFormLayout* form, const QList<TextLine>& lines);
    void showLines(const QList<TextLine>& lines);
    void hideLines(const QList<TextLine>& lines);

    PointHistoryProvider provider;
    bool has_run = false;
    double Ct_mg_l = 0;
    std::optional<HistoryData> point_history;

    struct Row {
        QLabel* label;
        QLabel* value;
    };
    QMap<QString, Row> rows; // by the value's object name
    ProfilePlot* profile_plot;
    QLabel* point_label;
    QLineEdit* point_field;
    QLabel* point_note;
    QLabel* stored_note;
    HistoryPlot* history_plot;
    PointsTable* points_table;

    bool has_range = false;
    RangeData range_data;
    QGroupBox* range_box;
    QLabel* range_cells[3][5]; // [reach ft, reach miles, exposure][p5 p50 p95 min max]
    QLabel* range_varied;
    QLabel* range_field;
    QLabel* range_samples;
    QLabel* range_failures;
    RangePlot* reach_range_plot;
    RangePlot* exposure_range_plot;
};

} // namespace solmet::app
