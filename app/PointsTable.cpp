// The table of points of interest: rows typed by the user, cells written in
// the words of point_table.hpp.

#include "PointsTable.hpp"

#include "report_text.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace solmet::app {

namespace {

constexpr int name_column = static_cast<int>(PointColumn::name);
constexpr int distance_column = static_cast<int>(PointColumn::distance);

const QString distance_label = QStringLiteral("Distance of a point of interest");

// The red of a field's mark, as a cell's background with dark text on any
// palette.
const QColor problem_background(255, 204, 204);

QPushButton* button(QWidget* parent, const char* name, const QString& text,
                    const QString& accessible) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    return b;
}

} // namespace

PointsTable::PointsTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pointsTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    grid = new QTableWidget(0, single_run_column_count, this);
    grid->setObjectName(QStringLiteral("tableWidget_points"));
    grid->setAccessibleName(QStringLiteral("Table of the points of interest"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setTabKeyNavigation(false); // Tab leaves the table for the buttons
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    grid->setMinimumHeight(6 * fontMetrics().height());
    layout->addWidget(grid);

    times_note = new QLabel(this);
    times_note->setObjectName(QStringLiteral("label_pointTimes"));
    times_note->setWordWrap(true);
    times_note->setTextFormat(Qt::PlainText);
    layout->addWidget(times_note);

    auto* buttons = new QHBoxLayout;
    add_button = button(this, "pushButton_addPoint", QStringLiteral("&Add"),
                        QStringLiteral("Add a point of interest"));
    remove_button = button(this, "pushButton_removePoint", QStringLiteral("Remove"),
                           QStringLiteral("Remove the selected point of interest"));
    up_button = button(this, "pushButton_pointUp", QStringLiteral("Move up"),
                       QStringLiteral("Move the selected point of interest up"));
    down_button = button(this, "pushButton_pointDown", QStringLiteral("Move down"),
                         QStringLiteral("Move the selected point of interest down"));
    for (QPushButton* b : {add_button, remove_button, up_button, down_button})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The field relation's columns: three more, hidden unless asked for, so
    // that a narrow panel keeps the model's own columns readable. On a line
    // of its own: the buttons' line sets the panel's least width.
    field_box = new QCheckBox(QStringLiteral("Field data"), this);
    field_box->setObjectName(QStringLiteral("checkBox_fieldData"));
    field_box->setAccessibleName(
        QStringLiteral("Show the field-data peak, leading edge and passage (Jobson 1996)"));
    field_box->setToolTip(field_box->accessibleName());
    layout->addWidget(field_box);

    connect(add_button, &QPushButton::clicked, this, [this] {
        addPoint({});
        grid->setFocus();
        grid->editItem(grid->item(grid->rowCount() - 1, name_column));
        emit pointsEdited();
    });
    connect(remove_button, &QPushButton::clicked, this, &PointsTable::removeSelected);
    connect(field_box, &QCheckBox::toggled, this, [this] { showHeaders(); });
    connect(up_button, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down_button, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    // The same from the keyboard in the table, but not while a cell is being
    // edited (its editor has the focus then).
    const auto key = [this](const QKeySequence& keys, auto slot) {
        auto* shortcut = new QShortcut(keys, grid);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { add_button->click(); });
    key(QKeySequence::Delete, [this] { removeSelected(); });
    key(QKeySequence(QStringLiteral("Ctrl+Up")), [this] { moveSelected(-1); });
    key(QKeySequence(QStringLiteral("Ctrl+Down")), [this] { moveSelected(+1); });

    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling) return;
        const int row = item->row();
        if (item->column() == distance_column) {
            readDistance(row);
            compute(row);
            showRow(row);
            if (row == grid->currentRow() && states[row].x_ft)
                emit pointChosen(*states[row].x_ft, states[row].history);
        }
        if (item->column() == name_column || item->column() == distance_column) emit pointsEdited();
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        updateButtons();
        if (filling || row == previous || row < 0) return;
        if (states[row].x_ft) emit pointChosen(*states[row].x_ft, states[row].history);
    });

    showHeaders();
    updateButtons();
}

bool PointsTable::fieldShown() const {
    return field_box->isChecked();
}

void PointsTable::setFieldShown(bool shown) {
    field_box->setChecked(shown);
}

void PointsTable::setFieldRelation(const QString& which) {
    field_box->setText(which.isEmpty() ? QStringLiteral("Field data")
                                       : QStringLiteral("Field data (%1)").arg(which));
}

void PointsTable::setProvider(Provider history_at) {
    provider = std::move(history_at);
}

void PointsTable::refresh() {
    for (int row = 0; row < grid->rowCount(); ++row) {
        compute(row);
        showRow(row);
    }
}

void PointsTable::setClock(const TableClock& c, const QString& refusal) {
    clock = c;
    clock_refusal = refusal;
    showHeaders();
}

void PointsTable::setRange(std::optional<RangeData> r) {
    range = std::move(r);
    showHeaders();
}

QList<PointsTable::Point> PointsTable::points() const {
    QList<Point> list;
    for (int row = 0; row < grid->rowCount(); ++row)
        list.append(
            {grid->item(row, name_column)->text(), grid->item(row, distance_column)->text()});
    return list;
}

void PointsTable::setPoints(const QList<Point>& list) {
    filling = true;
    grid->setRowCount(0);
    states.clear();
    for (const Point& p : list)
        insertRow(grid->rowCount(), p);
    filling = false;
    refresh();
    updateButtons();
}

void PointsTable::addPoint(const Point& point, std::optional<PointHistory> known) {
    const int row = grid->rowCount();
    filling = true;
    insertRow(row, point);
    if (known && states[row].x_ft) {
        states[row].history = std::move(known);
    } else {
        compute(row);
    }
    showRow(row);
    grid->setCurrentCell(row, name_column);
    filling = false;
    updateButtons();
}

std::vector<double> PointsTable::distancesFt() const {
    std::vector<double> x;
    for (const RowState& s : states)
        if (s.x_ft) x.push_back(*s.x_ft);
    return x;
}

std::optional<PointHistory> PointsTable::history(int row) const {
    if (row < 0 || row >= static_cast<int>(states.size())) return std::nullopt;
    return states[row].history;
}

std::optional<double> PointsTable::distanceFt(int row) const {
    if (row < 0 || row >= static_cast<int>(states.size())) return std::nullopt;
    return states[row].x_ft;
}

void PointsTable::insertRow(int row, const Point& point) {
    const bool was_filling = filling;
    filling = true;
    grid->insertRow(row);
    states.insert(states.begin() + row, RowState{});
    grid->setItem(row, name_column, new QTableWidgetItem(point.name));
    grid->setItem(row, distance_column, new QTableWidgetItem(point.at));
    grid->item(row, distance_column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int column = distance_column + 1; column < grid->columnCount(); ++column) {
        auto* cell = new QTableWidgetItem;
        // Results: selectable, never edited.
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        grid->setItem(row, column, cell);
    }
    readDistance(row);
    filling = was_filling;
}

void PointsTable::readDistance(int row) {
    RowState& s = states[row];
    const QString typed = grid->item(row, distance_column)->text();
    s.x_ft.reset();
    s.problem.clear();
    s.history.reset();
    // An empty distance is not marked: the row is not finished yet.
    if (!typed.trimmed().isEmpty()) {
        const auto read = point_distance_ft(typed.toStdString());
        if (const double* x = std::get_if<double>(&read)) {
            s.x_ft = *x;
        } else {
            s.problem = QString::fromStdString(std::get<std::string>(read));
        }
    }
    emit markChanged(distance_label, s.problem);
}

void PointsTable::compute(int row) {
    RowState& s = states[row];
    s.history.reset();
    if (s.x_ft && provider) s.history = provider(*s.x_ft);
}

// Whether the clock the rows are written with changed (a time came to lie
// across a change of daylight saving time, or no longer does).
bool PointsTable::updateShownClock() {
    const bool with_range = range.has_value();
    std::vector<PointAnswers> answers;
    for (const RowState& s : states)
        answers.push_back(
            {s.history, with_range && s.x_ft ? extremes_at(*range, *s.x_ft) : std::nullopt});
    const TableClock now = table_clock(clock, answers, with_range, fieldShown());
    const bool changed =
        now.has_value() != shown_clock.has_value() ||
        (now && (now->zone_changes != shown_clock->zone_changes || now->zone != shown_clock->zone));
    shown_clock = now;
    return changed;
}

void PointsTable::showRow(int row) {
    // A row whose times now lie across a change of the zone rewrites every
    // row and the headers.
    if (updateShownClock()) {
        showHeaders();
        return;
    }
    const bool was_filling = filling;
    filling = true;
    const RowState& s = states[row];
    const bool with_range = range.has_value();
    const std::optional<PointExtremes> extremes =
        with_range && s.x_ft ? extremes_at(*range, *s.x_ft) : std::nullopt;
    // A distance typed wrong says why where its arrival would be, as the
    // report prints it.
    const std::optional<PointHistory> answer =
        s.problem.isEmpty() ? s.history : PointHistory(s.problem.toStdString());
    const HistoryData* h = answer ? std::get_if<HistoryData>(&*answer) : nullptr;
    const bool arrival_words = answer && (!h || !h->arrival_s);
    const bool earliest_words = extremes && !(extremes->reached_share > 0);
    const QStringList cells =
        qt_texts(point_cells(grid->item(row, name_column)->text().toStdString(),
                             grid->item(row, distance_column)->text().toStdString(), answer,
                             extremes, shown_clock, with_range, fieldShown()));
    for (int column = distance_column + 1; column < grid->columnCount(); ++column) {
        QTableWidgetItem* cell = grid->item(row, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            grid->setItem(row, column, cell);
        }
        cell->setText(column < cells.size() ? cells[column] : QString());
        // Times and figures line up on the right, as a column of numbers
        // does; words in an arrival's place (why there is none) read from
        // the left.
        const bool words =
            (column == static_cast<int>(PointColumn::arrival) && arrival_words) ||
            (column == static_cast<int>(PointColumn::earliest_arrival) && earliest_words);
        cell->setTextAlignment((words ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    // The distance's mark: a red cell with dark text on any palette, the
    // reason as its tooltip, as the form marks a field.
    QTableWidgetItem* at = grid->item(row, distance_column);
    if (s.problem.isEmpty()) {
        at->setData(Qt::BackgroundRole, QVariant());
        at->setData(Qt::ForegroundRole, QVariant());
        at->setToolTip(QStringLiteral("Feet downstream of the drop, or miles with \"mi\""));
    } else {
        at->setBackground(problem_background);
        at->setForeground(QColor(Qt::black));
        at->setToolTip(s.problem);
    }
    filling = was_filling;
}

void PointsTable::showHeaders() {
    const bool with_range = range.has_value();
    updateShownClock();
    const QStringList headers = qt_texts(point_headers(shown_clock, with_range, fieldShown()));
    filling = true;
    grid->setColumnCount(static_cast<int>(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    filling = false;
    for (int row = 0; row < grid->rowCount(); ++row)
        showRow(row);
    times_note->setText(
        QString::fromStdString(point_times_note(shown_clock, clock_refusal.toStdString())));
}

void PointsTable::moveSelected(int by) {
    const int row = grid->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= grid->rowCount()) return;
    filling = true;
    const int column = grid->currentColumn();
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem* a = grid->takeItem(row, c);
        QTableWidgetItem* b = grid->takeItem(to, c);
        grid->setItem(row, c, b);
        grid->setItem(to, c, a);
    }
    std::swap(states[row], states[to]);
    grid->setCurrentCell(to, column < 0 ? name_column : column);
    filling = false;
    updateButtons();
    emit pointsEdited();
}

void PointsTable::removeSelected() {
    const int row = grid->currentRow();
    if (row < 0) return;
    filling = true;
    grid->removeRow(row);
    states.erase(states.begin() + row);
    filling = false;
    // The mark goes with its row; another row's, if any, is told again.
    QString reason;
    for (const RowState& s : states)
        if (!s.problem.isEmpty()) reason = s.problem;
    emit markChanged(distance_label, reason);
    // The row may have held the only time across a change of the zone.
    if (updateShownClock()) showHeaders();
    if (grid->rowCount() > 0) {
        const int next = std::min(row, grid->rowCount() - 1);
        grid->setCurrentCell(next, name_column);
    }
    updateButtons();
    emit pointsEdited();
}

void PointsTable::updateButtons() {
    const int row = grid->currentRow();
    const bool selected = row >= 0 && row < grid->rowCount();
    remove_button->setEnabled(selected);
    up_button->setEnabled(selected && row > 0);
    down_button->setEnabled(selected && row + 1 < grid->rowCount());
}

} // namespace solmet::app
