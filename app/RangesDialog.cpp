// Layout and reading of the "Ranges…" dialog. Every typed number goes through
// the field text rules the form uses, so a value the form would mark is
// refused here with the same reason.

#include "RangesDialog.hpp"

#include "field_check.hpp"
#include "field_text.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <string>

namespace solmet::app {

namespace {

const char* key(RangedInput id) {
    switch (id) {
    case RangedInput::drop_length:
        return "dropLength";
    case RangedInput::drop_width:
        return "dropWidth";
    case RangedInput::r1:
        return "r1";
    case RangedInput::r2:
        return "r2";
    case RangedInput::radius:
        return "radius";
    case RangedInput::rate:
        return "rate";
    case RangedInput::width:
        return "width";
    case RangedInput::depth:
        return "depth";
    case RangedInput::velocity:
        return "velocity";
    case RangedInput::slope:
        return "slope";
    }
    return "";
}

// The slope may stay unknown (empty or 0); every other input is a size, a
// rate or a speed above zero.
text::FieldNeed need(RangedInput id) {
    return id == RangedInput::slope ? text::FieldNeed::optional_non_negative
                                    : text::FieldNeed::positive;
}

// A whole number in [lo, hi] typed in `text`, surrounding blanks allowed.
std::optional<std::uint64_t> wholeNumber(const QString& text, std::uint64_t lo, std::uint64_t hi) {
    const std::string s = text.trimmed().toStdString();
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

QLabel* fixedValue(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

RangesDialog::RangesDialog(const RangeForm& form_values, QWidget* parent)
    : QDialog(parent), form(form_values) {
    setObjectName(QStringLiteral("rangesDialog"));
    setWindowTitle(QStringLiteral("Ranges"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Give a low and a high for each input estimated by eye; leave both blank "
                       "to keep the form's value. Each sample runs the whole calculation with "
                       "values spread over the ranges (Latin hypercube)."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    int line = 0;
    grid->addWidget(new QLabel(QStringLiteral("<b>Input</b>"), this), line, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>On the form</b>"), this), line, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>Low</b>"), this), line, 2);
    grid->addWidget(new QLabel(QStringLiteral("<b>High</b>"), this), line, 3);
    for (const RangeForm::Input& input : form.inputs) {
        ++line;
        grid->addWidget(fixedValue(input.label, this), line, 0);
        grid->addWidget(
            fixedValue(input.text.isEmpty() ? QStringLiteral("(empty)") : input.text, this), line,
            1);
        Row r{input, new QLineEdit(this), new QLineEdit(this)};
        r.low->setObjectName(QStringLiteral("lineEdit_low_%1").arg(QLatin1String(key(input.id))));
        r.high->setObjectName(QStringLiteral("lineEdit_high_%1").arg(QLatin1String(key(input.id))));
        r.low->setAccessibleName(input.label + QStringLiteral(", low"));
        r.high->setAccessibleName(input.label + QStringLiteral(", high"));
        grid->addWidget(r.low, line, 2);
        grid->addWidget(r.high, line, 3);
        rows.push_back(r);
    }
    // Fixed: the product defines the load per gallon and the toxicity value.
    ++line;
    grid->addWidget(fixedValue(QStringLiteral("Product (fixed)"), this), line, 0);
    auto* product = fixedValue(form.product_name, this);
    product->setObjectName(QStringLiteral("label_fixedProduct"));
    grid->addWidget(product, line, 1, 1, 3);
    ++line;
    grid->addWidget(fixedValue(QStringLiteral("Toxicity value (mg/L, fixed)"), this), line, 0);
    auto* toxicity = fixedValue(form.toxicity, this);
    toxicity->setObjectName(QStringLiteral("label_fixedToxicity"));
    grid->addWidget(toxicity, line, 1, 1, 3);
    ++line;
    auto* samples_label = fixedValue(QStringLiteral("Samples"), this);
    grid->addWidget(samples_label, line, 0);
    samples = new QLineEdit(QString::number(default_range_samples), this);
    samples_label->setBuddy(samples);
    samples->setObjectName(QStringLiteral("lineEdit_samples"));
    grid->addWidget(samples, line, 2);
    ++line;
    auto* seed_label = fixedValue(QStringLiteral("Seed"), this);
    grid->addWidget(seed_label, line, 0);
    seed = new QLineEdit(QString::number(default_range_seed), this);
    seed_label->setBuddy(seed);
    seed->setObjectName(QStringLiteral("lineEdit_seed"));
    seed->setToolTip(QStringLiteral("The same seed gives the same samples, so a range can be "
                                    "repeated exactly."));
    grid->addWidget(seed, line, 2, 1, 2);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    auto* run = buttons->addButton(QStringLiteral("Run"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("pushButton_runRanges"));
    run->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &RangesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RangesDialog::reject);
    layout->addWidget(buttons);
}

const RangesDialog::Row* RangesDialog::row(RangedInput id) const {
    for (const Row& r : rows)
        if (r.input.id == id) return &r;
    return nullptr;
}

QLineEdit* RangesDialog::lowField(RangedInput id) const {
    const Row* r = row(id);
    return r ? r->low : nullptr;
}

QLineEdit* RangesDialog::highField(RangedInput id) const {
    const Row* r = row(id);
    return r ? r->high : nullptr;
}

std::optional<QString> RangesDialog::readRow(const Row& r, std::optional<Range>& out) const {
    const QString& label = r.input.label;
    const QString low_text = r.low->text(), high_text = r.high->text();
    const text::FieldNeed field_need = need(r.input.id);
    out.reset();
    if (low_text.trimmed().isEmpty() && high_text.trimmed().isEmpty()) {
        // Fixed at the form's value; an unknown slope stays unknown.
        const QString& typed = r.input.text;
        if (typed.isEmpty() && r.input.id == RangedInput::slope) return std::nullopt;
        if (typed.isEmpty()) {
            return QStringLiteral("%1 is empty on the form: type it there, or give a low and a "
                                  "high here.")
                .arg(label);
        }
        if (const auto problem = text::field_problem(typed.toStdString(), field_need))
            return QStringLiteral("%1 on the form, \"%2\": %3")
                .arg(label, typed, QString::fromStdString(*problem));
        out = Range::fixed(*text::parse_number(typed.toStdString()));
        return std::nullopt;
    }
    if (low_text.trimmed().isEmpty() || high_text.trimmed().isEmpty()) {
        return QStringLiteral("%1: give both a low and a high, or leave both blank to keep the "
                              "form's value.")
            .arg(label);
    }
    double ends[2] = {0, 0};
    const QString texts[2] = {low_text, high_text};
    const QString names[2] = {QStringLiteral("low"), QStringLiteral("high")};
    for (int i = 0; i < 2; ++i) {
        const std::string typed = texts[i].toStdString();
        // The field rules pass a blank text; blank ends were dealt with above.
        if (const auto problem = text::field_problem(typed, field_need))
            return QStringLiteral("%1, %2 \"%3\": %4")
                .arg(label, names[i], texts[i], QString::fromStdString(*problem));
        ends[i] = *text::parse_number(typed);
    }
    if (ends[0] > ends[1]) {
        return QStringLiteral("%1: the low \"%2\" is above the high \"%3\".")
            .arg(label, low_text, high_text);
    }
    out = Range{ends[0], ends[1]};
    return std::nullopt;
}

std::optional<QString> RangesDialog::refusal() const {
    for (const Row& r : rows) {
        std::optional<Range> range;
        if (auto problem = readRow(r, range)) return problem;
    }
    if (!wholeNumber(samples->text(), 1, max_range_samples)) {
        return QStringLiteral("Samples, \"%1\": type a whole number from 1 to %2.")
            .arg(samples->text())
            .arg(max_range_samples);
    }
    if (!wholeNumber(seed->text(), 0, UINT64_MAX)) {
        return QStringLiteral("Seed, \"%1\": type a whole number from 0 to %2.")
            .arg(seed->text())
            .arg(quint64(UINT64_MAX));
    }
    return std::nullopt;
}

RangeRequest RangesDialog::request() const {
    RangeRequest out;
    RunRanges& in = out.ranges;
    in.shape = form.shape;
    in.product = form.product;
    for (const Row& r : rows) {
        std::optional<Range> range;
        if (readRow(r, range)) continue;
        if (!range) continue; // the slope left unknown
        switch (r.input.id) {
        case RangedInput::drop_length:
            in.drop_length = *range;
            break;
        case RangedInput::drop_width:
            in.drop_width = *range;
            break;
        case RangedInput::r1:
            in.r1 = *range;
            break;
        case RangedInput::r2:
            in.r2 = *range;
            break;
        case RangedInput::radius:
            in.radius = *range;
            break;
        case RangedInput::rate:
            in.rate = *range;
            break;
        case RangedInput::width:
            in.width = *range;
            break;
        case RangedInput::depth:
            in.depth = *range;
            break;
        case RangedInput::velocity:
            in.velocity = *range;
            break;
        case RangedInput::slope:
            in.slope_pct = *range;
            break;
        }
    }
    out.samples =
        wholeNumber(samples->text(), 1, max_range_samples).value_or(default_range_samples);
    out.seed = wholeNumber(seed->text(), 0, UINT64_MAX).value_or(default_range_seed);
    return out;
}

void RangesDialog::accept() {
    if (const auto problem = refusal()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), *problem, QMessageBox::Ok,
                        this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    QDialog::accept();
}

} // namespace solmet::app
