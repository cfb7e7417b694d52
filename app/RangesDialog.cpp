// Layout of the "Ranges…" dialog; its texts are read by range_settings.hpp.

#include "RangesDialog.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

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

// The text kept for `key` in `texts`, or blank.
QString kept(const std::map<std::string, std::string>& texts, const char* key) {
    const auto it = texts.find(key);
    return it == texts.end() ? QString() : QString::fromStdString(it->second);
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
        const QString label = QString::fromStdString(input.label);
        grid->addWidget(fixedValue(label, this), line, 0);
        grid->addWidget(fixedValue(input.text.empty() ? QStringLiteral("(empty)")
                                                      : QString::fromStdString(input.text),
                                   this),
                        line, 1);
        Row r{input, new QLineEdit(this), new QLineEdit(this)};
        r.low->setObjectName(QStringLiteral("lineEdit_low_%1").arg(QLatin1String(key(input.id))));
        r.high->setObjectName(QStringLiteral("lineEdit_high_%1").arg(QLatin1String(key(input.id))));
        r.low->setAccessibleName(label + QStringLiteral(", low"));
        r.high->setAccessibleName(label + QStringLiteral(", high"));
        r.low->setText(kept(form.settings.low, input_key(input.id)));
        r.high->setText(kept(form.settings.high, input_key(input.id)));
        grid->addWidget(r.low, line, 2);
        grid->addWidget(r.high, line, 3);
        rows.push_back(r);
    }
    // Fixed: the product defines the load per gallon and the toxicity value.
    ++line;
    grid->addWidget(fixedValue(QStringLiteral("Product (fixed)"), this), line, 0);
    auto* product = fixedValue(QString::fromStdString(form.product_name), this);
    product->setObjectName(QStringLiteral("label_fixedProduct"));
    grid->addWidget(product, line, 1, 1, 3);
    ++line;
    grid->addWidget(fixedValue(QStringLiteral("Toxicity value (mg/L, fixed)"), this), line, 0);
    auto* toxicity = fixedValue(QString::fromStdString(form.toxicity), this);
    toxicity->setObjectName(QStringLiteral("label_fixedToxicity"));
    grid->addWidget(toxicity, line, 1, 1, 3);
    ++line;
    auto* samples_label = fixedValue(QStringLiteral("Samples"), this);
    grid->addWidget(samples_label, line, 0);
    samples =
        new QLineEdit(form.settings.samples.empty() ? QString::number(default_range_samples)
                                                    : QString::fromStdString(form.settings.samples),
                      this);
    samples_label->setBuddy(samples);
    samples->setObjectName(QStringLiteral("lineEdit_samples"));
    grid->addWidget(samples, line, 2);
    ++line;
    auto* seed_label = fixedValue(QStringLiteral("Seed"), this);
    grid->addWidget(seed_label, line, 0);
    seed = new QLineEdit(form.settings.seed.empty() ? QString::number(default_range_seed)
                                                    : QString::fromStdString(form.settings.seed),
                         this);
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

casefile::RangeSettings RangesDialog::settings() const {
    casefile::RangeSettings out;
    for (const Row& r : rows) {
        const char* key = input_key(r.input.id);
        if (!r.low->text().isEmpty()) out.low[key] = r.low->text().toStdString();
        if (!r.high->text().isEmpty()) out.high[key] = r.high->text().toStdString();
    }
    out.samples = samples->text().toStdString();
    out.seed = seed->text().toStdString();
    return out;
}

std::optional<QString> RangesDialog::refusal() const {
    // In the dialog a blank samples or seed field is a slip, not the default.
    const auto refused = range_refusal(form, settings(), false);
    if (!refused) return std::nullopt;
    return QString::fromStdString(*refused);
}

RangeRequest RangesDialog::request() const {
    return range_request(form, settings());
}

void RangesDialog::accept() {
    if (const auto problem = refusal()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), *problem, QMessageBox::Ok,
                        this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    if (!range_varies(request().ranges)) {
        // Every sample would be the one calculation of the form.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Ranges"),
                        QString::fromUtf8(all_fixed_text), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    QDialog::accept();
}

} // namespace solmet::app
