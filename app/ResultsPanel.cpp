// Layout and behaviour of the results panel. Every figure is written through
// the readable forms of the text library; the plots get plain data.

#include "ResultsPanel.hpp"

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "RangePlot.hpp"
#include "field_text.hpp"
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
QLabel* figure(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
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

QString timeText(double t_s) {
    return QStringLiteral("%1 (%2)").arg(qs(text::hours_minutes(t_s)), qs(text::hours_text(t_s)));
}

} // namespace

ResultsPanel::ResultsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("resultsPanel"));
    // Room for the plots' axes and labels beside the form.
    setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);

    auto* figures = new QGroupBox(QStringLiteral("This calculation"), this);
    figures->setObjectName(QStringLiteral("groupBox_figures"));
    auto* figures_form = new QFormLayout(figures);
    figures_form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    reach = figure(figures, "label_reachMilesKm");
    exposure = figure(figures, "label_exposureHoursMinutes");
    starting_order = figure(figures, "label_startingOrder");
    orders_crossed = figure(figures, "label_ordersCrossed");
    dispersion = figure(figures, "label_dispersion");
    initial_concentration = figure(figures, "label_initialConcentration");
    misapplication_length = figure(figures, "label_misapplicationLength");
    figures_form->addRow(QStringLiteral("Affected reach:"), reach);
    figures_form->addRow(QStringLiteral("Longest exposure:"), exposure);
    figures_form->addRow(QStringLiteral("Starting stream order:"), starting_order);
    figures_form->addRow(QStringLiteral("Orders crossed:"), orders_crossed);
    figures_form->addRow(QStringLiteral("Dispersion coefficient:"), dispersion);
    figures_form->addRow(QStringLiteral("Initial concentration:"), initial_concentration);
    figures_form->addRow(QStringLiteral("Misapplication length:"), misapplication_length);
    misapplication_length->setToolTip(
        QStringLiteral("the drop's longest dimension, assumed to lie along the stream"));
    layout->addWidget(figures);
    buildRangeSection();
    layout->addWidget(range_box);

    profile_plot = new ProfilePlot(this);
    profile_plot->setMinimumSize(360, 280);
    namePlot(profile_plot, QStringLiteral("Plot of the peak concentration along the stream"));
    layout->addWidget(profile_plot, 1);

    auto* point = new QGroupBox(QStringLiteral("Point of interest"), this);
    point->setObjectName(QStringLiteral("groupBox_point"));
    auto* point_form = new QFormLayout(point);
    point_label = new QLabel(QStringLiteral("Point of interest (feet downstream)"), point);
    point_label->setObjectName(QStringLiteral("label_pointOfInterest"));
    point_field = new QLineEdit(point);
    point_field->setObjectName(QStringLiteral("lineEdit_pointOfInterest"));
    point_field->setToolTip(QStringLiteral("Distance downstream of the upstream end of the drop; "
                                           "Enter computes. A click on the profile sets it too."));
    // The form's input colour: this is a field the user fills.
    QPalette input = point_field->palette();
    input.setColor(QPalette::Active, QPalette::Base, QColor(252, 175, 62));
    input.setColor(QPalette::Inactive, QPalette::Base, QColor(252, 175, 62));
    input.setColor(QPalette::Disabled, QPalette::Base, QColor(239, 235, 231));
    point_field->setPalette(input);
    point_label->setBuddy(point_field);
    point_form->addRow(point_label, point_field);
    arrival = figure(point, "label_arrival");
    peak_time = figure(point, "label_peakTime");
    clear_time = figure(point, "label_clearTime");
    peak_concentration = figure(point, "label_peakConcentration");
    point_note = figure(point, "label_pointNote");
    point_form->addRow(QStringLiteral("Arrival above the toxicity value:"), arrival);
    point_form->addRow(QStringLiteral("Peak:"), peak_time);
    point_form->addRow(QStringLiteral("Clear again:"), clear_time);
    point_form->addRow(QStringLiteral("Peak concentration:"), peak_concentration);
    point_form->addRow(point_note);
    layout->addWidget(point);

    history_plot = new HistoryPlot(this);
    history_plot->setMinimumSize(360, 240);
    namePlot(history_plot,
             QStringLiteral("Plot of the concentration against time at the point of interest"));
    layout->addWidget(history_plot, 1);

    connect(point_field, &QLineEdit::returnPressed, this, &ResultsPanel::computePoint);
    connect(point_field, &QLineEdit::textEdited, this, &ResultsPanel::clearPoint);
    connect(profile_plot, &ProfilePlot::pointPicked, this, &ResultsPanel::setPoint);

    clear();
    clearRange();
}

void ResultsPanel::setPointHistoryProvider(PointHistoryProvider history_at) {
    provider = std::move(history_at);
}

void ResultsPanel::showRun(const RunFigures& f, const ProfileData& profile) {
    has_run = true;
    Ct_mg_l = f.Ct_mg_l;
    reach->setText(QStringLiteral("%1 ft, %2")
                       .arg(qs(text::whole(f.reach_ft)), qs(text::miles_km(f.reach_ft))));
    exposure->setText(timeText(f.exposure_s));
    starting_order->setText(QString::number(f.starting_order));
    QStringList crossed;
    for (int order : f.orders_crossed)
        crossed << QString::number(order);
    orders_crossed->setText(crossed.isEmpty() ? QStringLiteral("none (the reach ends in the "
                                                               "starting order)")
                                              : crossed.join(QStringLiteral(", ")));
    dispersion->setText(qs(text::significant(f.K_m2_s, 3)) + QStringLiteral(" m\u00b2/s"));
    initial_concentration->setText(qs(text::concentration(f.C0_mg_l)));
    misapplication_length->setText(
        QStringLiteral("%1 ft, the drop's longest dimension, assumed to lie along the stream")
            .arg(qs(text::significant(f.Ls_ft, 3))));
    profile_plot->setProfile(profile);
    describePlot(profile_plot, spokenFigures(reach->parentWidget()));
    clearPoint();
    if (const auto x = text::parse_number(point_field->text().toStdString()))
        computePointAt(*x, false);
}

void ResultsPanel::clear() {
    has_run = false;
    Ct_mg_l = 0;
    for (QLabel* label : {reach, exposure, starting_order, orders_crossed, dispersion,
                          initial_concentration, misapplication_length})
        label->clear();
    profile_plot->clear();
    describePlot(profile_plot, QString());
    clearPoint();
}

void ResultsPanel::clearPoint() {
    for (QLabel* label : {arrival, peak_time, clear_time, peak_concentration, point_note})
        label->clear();
    history_plot->clear();
    describePlot(history_plot, QString());
    profile_plot->setPointMark(std::nullopt);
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
    const bool reached = h.arrival_s && h.clear_s;
    arrival->setText(reached ? timeText(*h.arrival_s) : QStringLiteral("-"));
    peak_time->setText(timeText(h.peak_s));
    clear_time->setText(reached ? timeText(*h.clear_s) : QStringLiteral("-"));
    const double Ct = h.Ct_mg_l > 0 ? h.Ct_mg_l : Ct_mg_l;
    peak_concentration->setText(QStringLiteral("%1, %2").arg(
        qs(text::concentration(h.peak_mg_l)), qs(text::multiple_of_toxicity(h.peak_mg_l, Ct))));
    point_note->setText(reached ? QStringLiteral("Above the toxicity value for %1.")
                                      .arg(timeText(*h.clear_s - *h.arrival_s))
                                : QStringLiteral("never reaches the toxicity value"));
    history_plot->setHistory(h);
    describePlot(history_plot, spokenFigures(arrival->parentWidget()));
    profile_plot->setPointMark(h.distance_ft);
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
const char* const range_rows[3] = {"Reach, ft", "Reach, mi", "Exposure, h:mm"};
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
        return qs(text::hours_minutes(v));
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
    box_layout->addLayout(table);
    range_samples = figure(range_box, "label_rangeSamples");
    range_failures = figure(range_box, "label_rangeFailures");
    box_layout->addWidget(range_samples);
    box_layout->addWidget(range_failures);
    auto* plots = new QHBoxLayout;
    reach_range_plot = new RangePlot(QStringLiteral("Affected reach"), range_box);
    reach_range_plot->setObjectName(QStringLiteral("reachRangePlot"));
    exposure_range_plot = new RangePlot(QStringLiteral("Longest exposure"), range_box);
    exposure_range_plot->setObjectName(QStringLiteral("exposureRangePlot"));
    for (RangePlot* plot : {reach_range_plot, exposure_range_plot}) {
        plot->setMinimumSize(170, 170);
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
    range_samples->setText(
        QStringLiteral("%1 samples, %2 failed").arg(range.samples).arg(range.failed));
    QStringList reasons;
    for (const RangeFailure& f : range.failures)
        reasons << QStringLiteral("%1 × %2: %3").arg(f.count).arg(qs(f.kind), qs(f.message));
    range_failures->setText(reasons.join(QLatin1Char('\n')));
    range_failures->setVisible(!reasons.isEmpty());
    // Reaches under a mile read better in feet, exposures under two hours in
    // minutes.
    const bool miles = range.reach_ft.max >= text::ft_per_mile;
    reach_range_plot->setSamples(range.reach_samples_ft, miles ? text::ft_per_mile : 1,
                                 miles ? QStringLiteral("Affected reach (mi)")
                                       : QStringLiteral("Affected reach (ft)"),
                                 range.reach_ft.p5, range.reach_ft.p50, range.reach_ft.p95);
    const bool hours = range.exposure_s.max > 2 * 3600.0;
    exposure_range_plot->setSamples(
        range.exposure_samples_s, hours ? 3600 : 60,
        hours ? QStringLiteral("Longest exposure (h)") : QStringLiteral("Longest exposure (min)"),
        range.exposure_s.p5, range.exposure_s.p50, range.exposure_s.p95);
    range_box->setVisible(true);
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
    range_samples->clear();
    range_failures->clear();
    reach_range_plot->clear();
    exposure_range_plot->clear();
    range_box->setVisible(false);
}

QList<QPair<QString, QString>> ResultsPanel::rangeLines() const {
    QList<QPair<QString, QString>> lines;
    if (!has_range) return lines;
    const char* const names[5] = {"5th percentile", "median", "95th percentile", "minimum",
                                  "maximum"};
    const auto reach = spreadValues(range_data.reach_ft);
    const auto exposure = spreadValues(range_data.exposure_s);
    for (int c = 0; c < 5; ++c) {
        lines.append({QStringLiteral("Affected reach, %1").arg(QLatin1String(names[c])),
                      std::isfinite(reach[c])
                          ? QStringLiteral("%1 ft, %2")
                                .arg(qs(text::whole(reach[c])), qs(text::miles_km(reach[c])))
                          : QStringLiteral("-")});
    }
    for (int c = 0; c < 5; ++c) {
        lines.append({QStringLiteral("Longest exposure, %1").arg(QLatin1String(names[c])),
                      std::isfinite(exposure[c]) ? timeText(exposure[c]) : QStringLiteral("-")});
    }
    lines.append({QStringLiteral("Samples"), QString::number(range_data.samples)});
    QString failed = QString::number(range_data.failed);
    for (const RangeFailure& f : range_data.failures)
        failed += QStringLiteral("; %1 × %2: %3").arg(f.count).arg(qs(f.kind), qs(f.message));
    lines.append({QStringLiteral("Failed samples"), failed});
    return lines;
}

} // namespace solmet::app
