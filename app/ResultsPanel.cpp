// Layout and behaviour of the results panel. Every figure is written through
// the readable forms of the text library; the plots get plain data.

#include "ResultsPanel.hpp"

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "RangePlot.hpp"
#include "field_check.hpp"
#include "field_colours.hpp"
#include "field_mark.hpp"
#include "field_text.hpp"
#include "panel_words.hpp"
#include "range_plots.hpp"
#include "readable.hpp"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <qwt_plot.h>

#include <array>
#include <cmath>

namespace solmet::app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A figure: selectable, so that it can be copied into a report.
QLabel* figure(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The rows of a form of figures as one sentence each ("Affected reach: 281
// ft, ..."): what a screen reader says of the plot beside them.
QString spokenFigures(const QWidget* group) {
    const auto* form = qobject_cast<const QFormLayout*>(group->layout());
    QStringList rows;
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem* name = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* value = form->itemAt(row, QFormLayout::FieldRole);
        if (!value) value = form->itemAt(row, QFormLayout::SpanningRole);
        const auto* value_label = value ? qobject_cast<const QLabel*>(value->widget()) : nullptr;
        if (!value_label || value_label->text().isEmpty()) continue;
        const auto* name_label = name ? qobject_cast<const QLabel*>(name->widget()) : nullptr;
        rows << (name_label ? name_label->text() + QLatin1Char(' ') : QString()) +
                    value_label->text();
    }
    return rows.join(QStringLiteral(". "));
}

// A plot and its canvas (which takes the keyboard, for the context menu) are
// announced alike: the plot's name, and its figures as the text alternative.
void namePlot(QwtPlot* plot, const QString& name) {
    plot->setAccessibleName(name);
    plot->canvas()->setAccessibleName(name);
}
void describePlot(QwtPlot* plot, const QString& figures) {
    plot->setAccessibleDescription(figures);
    plot->canvas()->setAccessibleDescription(figures);
}

QLabel* figure(QWidget* parent, const char* name) {
    return figure(parent, QLatin1String(name));
}

const QString point_label_text = QStringLiteral("Point of interest (feet downstream)");

} // namespace

ResultsPanel::ResultsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("resultsPanel"));
    // Sizes in lines of the panel's text, so that they grow with the
    // desktop's fonts (a 200 % desktop may enlarge only those). The plots
    // ask for room for their titles themselves.
    const int line = fontMetrics().height();
    // Room for the plots' axes and labels beside the form.
    setMinimumWidth(19 * line);
    auto* layout = new QVBoxLayout(this);

    auto* figures = new QGroupBox(QStringLiteral("This calculation"), this);
    figures->setObjectName(QStringLiteral("groupBox_figures"));
    auto* figures_form = new QFormLayout(figures);
    figures_form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // The lines the report prints too: their names and labels, values later.
    addLines(figures, figures_form, figure_lines(RunFigures{}));
    rows[QStringLiteral("label_misapplicationLength")].value->setToolTip(
        QStringLiteral("the drop's longest dimension, assumed to lie along the stream"));
    stored_note = figure(figures, "label_storedResults");
    figures_form->addRow(stored_note);
    layout->addWidget(figures);
    buildRangeSection();
    layout->addWidget(range_box);

    profile_plot = new ProfilePlot(this);
    profile_plot->setMinimumHeight(13 * line);
    namePlot(profile_plot, QStringLiteral("Plot of the peak concentration along the stream"));
    layout->addWidget(profile_plot, 1);

    auto* point = new QGroupBox(QStringLiteral("Point of interest"), this);
    point->setObjectName(QStringLiteral("groupBox_point"));
    auto* point_form = new QFormLayout(point);
    point_label = new QLabel(point_label_text, point);
    point_label->setObjectName(QStringLiteral("label_pointOfInterest"));
    point_field = new QLineEdit(point);
    point_field->setObjectName(QStringLiteral("lineEdit_pointOfInterest"));
    point_field->setToolTip(QStringLiteral("Distance downstream of the upstream end of the drop; "
                                           "Enter computes. A click on the profile sets it too."));
    // The form's input colour: this is a field the user fills.
    colourField(point_field, FieldKind::input);
    point_label->setBuddy(point_field);
    point_form->addRow(point_label, point_field);
    addLines(point, point_form, point_lines(HistoryData{}, 0));
    point_note = rows[QStringLiteral("label_pointNote")].value;
    layout->addWidget(point);

    auto* points = new QGroupBox(QStringLiteral("Points of interest"), this);
    points->setObjectName(QStringLiteral("groupBox_points"));
    auto* points_layout = new QVBoxLayout(points);
    points_table = new PointsTable(points);
    points_layout->addWidget(points_table);
    layout->addWidget(points);

    history_plot = new HistoryPlot(this);
    history_plot->setMinimumHeight(11 * line);
    namePlot(history_plot,
             QStringLiteral("Plot of the concentration against time at the point of interest"));
    layout->addWidget(history_plot, 1);

    connect(point_field, &QLineEdit::returnPressed, this, &ResultsPanel::computePoint);
    connect(point_field, &QLineEdit::textEdited, this, &ResultsPanel::clearPoint);
    connect(point_field, &QLineEdit::textEdited, this, &ResultsPanel::pointEdited);
    // Marked as typed, like every field of the form: a distance downstream
    // is a finite number above zero. The tooltip keeps its hint unmarked.
    connect(point_field, &QLineEdit::textChanged, this, [this] {
        const auto problem =
            text::field_problem(point_field->text().toStdString(), text::FieldNeed::positive);
        const QString style = problem ? problemStyle(point_field) : QString();
        if (point_field->styleSheet() != style) point_field->setStyleSheet(style);
        const QString reason = problem ? qs(*problem) : QString();
        point_field->setToolTip(
            problem ? reason
                    : QStringLiteral("Distance downstream of the upstream end of the drop; "
                                     "Enter computes. A click on the profile sets it too."));
        emit pointMarkChanged(point_label_text, reason);
    });
    // A click on the profile sets the point field, as it always did, and
    // keeps the point as a row of the table too (to be named there), with
    // the history just computed: the provider is asked once.
    connect(profile_plot, &ProfilePlot::pointPicked, this, [this](double x_ft) {
        setPoint(x_ft);
        emit pointEdited();
        if (!has_run) return;
        std::optional<PointHistory> known;
        if (point_history) known = PointHistory(*point_history);
        points_table->addPoint({QString(), point_field->text()}, known);
        emit pointsEdited();
    });
    points_table->setProvider([this](double x_ft) -> std::optional<PointHistory> {
        if (!has_run || !provider) return std::nullopt;
        return provider(x_ft);
    });
    connect(points_table, &PointsTable::pointsEdited, this, &ResultsPanel::pointsEdited);
    connect(points_table, &PointsTable::markChanged, this, &ResultsPanel::pointMarkChanged);
    connect(points_table, &PointsTable::pointChosen, this, &ResultsPanel::choosePoint);

    clear();
    clearRange();
}

void ResultsPanel::addLines(QWidget* group, QFormLayout* form, const QList<TextLine>& lines) {
    for (const TextLine& line : lines) {
        QLabel* value = figure(group, line.name);
        QLabel* label = nullptr;
        if (line.label.isEmpty()) {
            form->addRow(value);
        } else {
            label = new QLabel(line.label + QLatin1Char(':'), group);
            form->addRow(label, value);
        }
        rows.insert(line.name, {label, value});
    }
}

void ResultsPanel::showLines(const QList<TextLine>& lines) {
    for (const TextLine& line : lines) {
        const auto it = rows.find(line.name);
        if (it == rows.end()) continue;
        it->value->setText(line.value);
        it->value->setVisible(!line.value.isEmpty());
        if (it->label) it->label->setVisible(!line.value.isEmpty());
    }
}

void ResultsPanel::hideLines(const QList<TextLine>& lines) {
    for (const TextLine& line : lines) {
        const auto it = rows.find(line.name);
        if (it == rows.end()) continue;
        it->value->clear();
    }
}

void ResultsPanel::setPointHistoryProvider(PointHistoryProvider history_at) {
    provider = std::move(history_at);
}

void ResultsPanel::showRun(const RunFigures& f, const ProfileData& profile) {
    has_run = true;
    Ct_mg_l = f.Ct_mg_l;
    showLines(figure_lines(f));
    profile_plot->setProfile(profile);
    describePlot(profile_plot, spokenFigures(stored_note->parentWidget()));
    clearPoint();
    if (const auto x = text::parse_number(point_field->text().toStdString()))
        computePointAt(*x, false);
    points_table->setFieldRelation(f.field ? QString::fromStdString(field_relation_words(*f.field))
                                           : QString());
    points_table->refresh();
}

void ResultsPanel::showStoredNote(const QString& note) {
    stored_note->setText(note);
    stored_note->setVisible(!note.isEmpty());
}

void ResultsPanel::clear() {
    has_run = false;
    Ct_mg_l = 0;
    hideLines(figure_lines(RunFigures{}));
    showStoredNote({});
    profile_plot->clear();
    describePlot(profile_plot, QString());
    clearPoint();
    points_table->setFieldRelation({});
    points_table->refresh(); // without a calculation: the rows keep their points only
}

void ResultsPanel::clearPoint() {
    hideLines(point_lines(HistoryData{}, 0));
    point_history.reset();
    history_plot->clear();
    describePlot(history_plot, QString());
    profile_plot->setPointMark(std::nullopt);
}

QString ResultsPanel::pointText() const {
    return point_field->text();
}

void ResultsPanel::setPointText(const QString& typed) {
    clearPoint();
    point_field->setText(typed);
}

void ResultsPanel::setPoint(double x_ft) {
    const std::string shown = text::whole(x_ft);
    point_field->setText(qs(shown));
    computePoint();
}

void ResultsPanel::computePoint() {
    clearPoint();
    const QString typed = point_field->text();
    const auto x = text::parse_number(typed.toStdString());
    if (!x) {
        return showError(
            QStringLiteral("%1 is not a number: \"%2\"").arg(point_label->text(), typed));
    }
    computePointAt(*x, true);
}

void ResultsPanel::computePointAt(double x_ft, bool interactive) {
    clearPoint();
    if (!has_run || !provider) {
        point_note->setText(QStringLiteral("Compute Length first: the point's history belongs to "
                                           "a calculation."));
        return;
    }
    const PointHistory answer = provider(x_ft);
    if (const auto* refusal = std::get_if<std::string>(&answer)) {
        if (interactive) return showError(qs(*refusal));
        point_note->setText(qs(*refusal));
        return;
    }
    showPointResult(std::get<HistoryData>(answer));
}

void ResultsPanel::showPointResult(const HistoryData& h) {
    showLines(point_lines(h, Ct_mg_l));
    point_history = h;
    history_plot->setHistory(h);
    describePlot(history_plot, spokenFigures(point_note->parentWidget()));
    profile_plot->setPointMark(h.distance_ft);
}

void ResultsPanel::choosePoint(double x_ft, const std::optional<PointHistory>& history) {
    // The field shows the row's distance in feet; whole feet when it is
    // whole, every digit otherwise, so that the field computes the same point.
    const std::string shown =
        x_ft == std::nearbyint(x_ft) ? text::whole(x_ft) : text::shortest(x_ft);
    if (point_field->text() != qs(shown)) {
        point_field->setText(qs(shown));
        emit pointEdited();
    }
    clearPoint();
    if (!history) {
        if (!has_run) {
            point_note->setText(QStringLiteral(
                "Compute Length first: the point's history belongs to a calculation."));
        }
        return;
    }
    if (const auto* refusal = std::get_if<std::string>(&*history)) {
        point_note->setText(qs(*refusal));
        return;
    }
    showPointResult(std::get<HistoryData>(*history));
}

void ResultsPanel::showError(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace solmet::app

// The range section: a small table of percentiles, the sample counts, the
// failures' reasons and the two distributions side by side.
namespace solmet::app {

namespace {

// Short names: the table fits the panel's width beside the form.
const char* const range_columns[5] = {"5 %", "Median", "95 %", "Min", "Max"};
const char* const range_column_keys[5] = {"p5", "p50", "p95", "min", "max"};
const char* const range_rows[3] = {"Reach, ft", "Reach, mi", "Exposure"};
const char* const range_row_keys[3] = {"reachFt", "reachMiles", "exposure"};

std::array<double, 5> spreadValues(const RangeSpread& s) {
    return {s.p5, s.p50, s.p95, s.min, s.max};
}

QString rangeCell(int row, double v) {
    if (!std::isfinite(v)) return QStringLiteral("-");
    switch (row) {
    case 0:
        return qs(text::whole(v));
    case 1:
        return qs(text::significant(v / text::ft_per_mile, 3));
    default:
        return qs(text::duration(v));
    }
}

} // namespace

void ResultsPanel::buildRangeSection() {
    range_box = new QGroupBox(QStringLiteral("Uncertainty range"), this);
    range_box->setObjectName(QStringLiteral("groupBox_range"));
    auto* box_layout = new QVBoxLayout(range_box);
    // A statistic per row and a result per column: three columns of figures
    // fit the panel's width where five would not.
    auto* table = new QGridLayout;
    for (int r = 0; r < 3; ++r) {
        auto* head = new QLabel(QLatin1String(range_rows[r]), range_box);
        head->setAlignment(Qt::AlignRight);
        table->addWidget(head, 0, r + 1);
    }
    for (int c = 0; c < 5; ++c) {
        table->addWidget(new QLabel(QLatin1String(range_columns[c]), range_box), c + 1, 0);
        for (int r = 0; r < 3; ++r) {
            const std::string name =
                std::string("label_range_") + range_row_keys[r] + "_" + range_column_keys[c];
            range_cells[r][c] = figure(range_box, name.c_str());
            range_cells[r][c]->setWordWrap(false);
            range_cells[r][c]->setAlignment(Qt::AlignRight);
            table->addWidget(range_cells[r][c], c + 1, r + 1);
        }
    }
    // What the percentiles rest on, above them.
    range_varied = figure(range_box, "label_rangeVaried");
    box_layout->addWidget(range_varied);
    box_layout->addLayout(table);
    // The field-data reach over the same samples, under the model's table as
    // the run's field line is under its reach.
    range_field = figure(range_box, "label_rangeField");
    range_field->setWordWrap(true);
    box_layout->addWidget(range_field);
    range_samples = figure(range_box, "label_rangeSamples");
    range_failures = figure(range_box, "label_rangeFailures");
    box_layout->addWidget(range_samples);
    box_layout->addWidget(range_failures);
    auto* plots = new QHBoxLayout;
    reach_range_plot = new RangePlot(QStringLiteral("Affected reach"), range_box);
    reach_range_plot->setObjectName(QStringLiteral("reachRangePlot"));
    exposure_range_plot = new RangePlot(QStringLiteral("Longest exposure"), range_box);
    exposure_range_plot->setObjectName(QStringLiteral("exposureRangePlot"));
    const int line = fontMetrics().height();
    for (RangePlot* plot : {reach_range_plot, exposure_range_plot}) {
        plot->setMinimumSize(8 * line, 8 * line);
        plots->addWidget(plot);
    }
    box_layout->addLayout(plots);
}

void ResultsPanel::showRange(const RangeData& range) {
    has_range = true;
    range_data = range;
    const std::array<double, 5> values[3] = {
        spreadValues(range.reach_ft), spreadValues(range.reach_ft), spreadValues(range.exposure_s)};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            range_cells[r][c]->setText(rangeCell(r, values[r][c]));
    range_varied->setText(QStringLiteral("Varied: ") + varied_text(range));
    range_field->setText(QStringLiteral("Field-data estimate (Jobson 1996): ") +
                         QString::fromStdString(range_field_words(range.field)));
    range_samples->setText(samples_text(range));
    QStringList reasons;
    for (const RangeFailure& f : range.failures)
        reasons << failure_text(f);
    range_failures->setText(reasons.join(QLatin1Char('\n')));
    range_failures->setVisible(!reasons.isEmpty());
    fill_range_plots(range, *reach_range_plot, *exposure_range_plot);
    range_box->setVisible(true);
    points_table->setRange(range);
}

void ResultsPanel::showRangeNote(const QString& note) {
    clearRange();
    range_samples->setText(note);
    range_box->setVisible(true);
}

void ResultsPanel::clearRange() {
    has_range = false;
    range_data = RangeData{};
    for (auto& row : range_cells)
        for (QLabel* cell : row)
            cell->clear();
    range_varied->clear();
    range_field->clear();
    range_samples->clear();
    range_failures->clear();
    reach_range_plot->clear();
    exposure_range_plot->clear();
    range_box->setVisible(false);
    points_table->setRange(std::nullopt);
}

QList<QPair<QString, QString>> ResultsPanel::rangeLines() const {
    QList<QPair<QString, QString>> lines;
    if (!has_range) return lines;
    for (const TextLine& line : range_lines(range_data))
        lines.append({line.label, line.value});
    return lines;
}

void ResultsPanel::setExportNaming(const QString& folder, const QString& name) {
    for (ExportablePlot* plot : findChildren<ExportablePlot*>())
        plot->setExportNaming(folder, name);
}

} // namespace solmet::app
