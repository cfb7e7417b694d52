#pragma once
// The table of points of interest in the results panel: a name and a
// distance per row, typed by the user, and for the calculation shown each
// point's arrival, peak, clear and time above the toxicity value; with a
// range, the plausible extremes beside them; with the "Field data" box ticked,
// the field relation's peak, leading edge and passage (Jobson 1996), in columns
// a narrow panel keeps hidden otherwise. Rows are added, edited, removed
// and moved with the buttons under the table (and Insert, Delete,
// Ctrl+Up, Ctrl+Down in it).
//
// The table computes nothing: the panel hands it a provider that answers the
// history at a point for the calculation shown (the same one the single point
// field uses, so a row equals the field's answer at the same distance), or
// nothing without a calculation.

#include "point_table.hpp"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace solmet::app {

class PointsTable : public QWidget {
    Q_OBJECT
  public:
    // The history at x_ft for the calculation shown; nullopt without one.
    using Provider = std::function<std::optional<PointHistory>(double x_ft)>;

    // A point as the user typed it: a case keeps these.
    struct Point {
        QString name;
        QString at; // feet, or miles with "mi"
        bool operator==(const Point&) const = default;
    };

    explicit PointsTable(QWidget* parent = nullptr);

    void setProvider(Provider provider);
    // Asks the provider again for every row (a new calculation, or none).
    void refresh();
    // How times are written, and the headers that say so; `refusal`, why
    // a drop time that was typed gives no clock (text::read_drop_time).
    void setClock(const TableClock& clock, const QString& refusal = {});
    // The extremes of a range run with these points; nullopt takes the
    // range's columns away.
    void setRange(std::optional<RangeData> range);

    QList<Point> points() const;
    // Replaces every row (a case opened); computes them if a calculation is
    // shown. Emits no edit.
    void setPoints(const QList<Point>& points);
    // Appends a row and selects it. `known` is its history when the caller
    // has it already (the point field's), so the provider is not asked twice.
    void addPoint(const Point& point, std::optional<PointHistory> known = std::nullopt);

    // The rows' distances in feet, in order, those typed wrong left out.
    std::vector<double> distancesFt() const;
    // The answer shown in row `row`, nullopt without one.
    std::optional<PointHistory> history(int row) const;
    // The distance of row `row` in feet, or nullopt when typed wrong.
    std::optional<double> distanceFt(int row) const;

    QTableWidget* table() const { return grid; }
    // Whether the field data's columns are shown (the "Field data" box).
    bool fieldShown() const;
    void setFieldShown(bool shown);
    // Which form of the field relation the columns hold, beside the box's
    // name ("with Q/Qa 0.500", "fitted without Q/Qa"); "" without a run.
    void setFieldRelation(const QString& which);

  signals:
    // The user added, removed, moved or edited a row.
    void pointsEdited();
    // The user selected a row with a valid distance: its history (if any) is
    // the one to show.
    void pointChosen(double x_ft, const std::optional<PointHistory>& history);
    // A distance cell's mark changed: the field's label and the reason,
    // empty when the mark went away.
    void markChanged(const QString& label, const QString& reason);

  private:
    struct RowState {
        std::optional<double> x_ft;
        QString problem;                     // why the distance is not one
        std::optional<PointHistory> history; // for the calculation shown
    };

    void insertRow(int row, const Point& point);
    void readDistance(int row);
    void compute(int row);
    void showRow(int row);
    void showHeaders();
    bool updateShownClock();
    void moveSelected(int by);
    void removeSelected();
    void updateButtons();

    Provider provider;
    TableClock clock;       // the drop's
    QString clock_refusal;  // why the drop time typed gives none
    TableClock shown_clock; // the drop's, as the rows' times need it (table_clock)
    std::optional<RangeData> range;
    std::vector<RowState> states; // one per row
    bool filling = false;         // the table is being written by the program

    QTableWidget* grid;
    QLabel* times_note;
    QPushButton* add_button;
    QPushButton* remove_button;
    QPushButton* up_button;
    QPushButton* down_button;
    QCheckBox* field_box;
};

} // namespace solmet::app
