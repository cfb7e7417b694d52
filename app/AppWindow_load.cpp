// Step 1 of the form: the errant drop's shape and size, the retardant product
// and the application rate give the area of the drop and the load of tank mix
// that reaches the stream. What the button computes or refuses is the form's
// own rule (form_steps.hpp), which the page runs too; the window reads its
// fields into it and writes back what it answers.

#include "AppWindow.hpp"

#include "case_form.hpp"
#include "field_text.hpp"
#include "form_keys.hpp"
#include "form_steps.hpp"
#include "ui_GUI_layout.h"

#include <QMessageBox>

namespace {

QString fieldText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void AppWindow::handleShapeChange() {
    clearFieldsOf("shape");
    updateShapeInput();
}

void AppWindow::updateShapeInput() {
    previous_shape = current_shape;
    current_shape = ui->comboBox_shape->currentText();
    for (QLineEdit* field : shapeFields(previous_shape))
        field->setEnabled(false);
    for (QLineEdit* field : shapeFields(current_shape))
        field->setEnabled(true);
}

void AppWindow::handleShapeDimensionChange() {
    // Every dimension empties the same results.
    clearFieldsOf("drop_length_ft");
}

void AppWindow::handleApplicationRateChange() {
    clearFieldsOf("rate_gal_per_100ft2");
}

void AppWindow::handleProductChange() {
    clearFieldsOf("product");
    const solmet::Product& product =
        products.at(static_cast<std::size_t>(ui->comboBox_product->currentIndex()));
    ui->lineEdit_mixRatio->setText(fieldText(solmet::text::shortest(product.mix_ratio)));
    ui->lineEdit_toxicity->setText(fieldText(solmet::text::shortest(product.toxicity)));
    // A historic product passed while browsing the closed list with keys or
    // the wheel is warned about only if the user stays on it.
    historic_pending = product.historic;
    if (!browsing_products) warnIfHistoricPending();
}

void AppWindow::handleComputeLoadButton() {
    // A historic product still unwarned (the list kept the focus) is warned
    // about before its load is computed.
    warnIfHistoricPending();
    applyStep(solmet::form::compute_load(formCase()));
}

solmet::casefile::Case AppWindow::formCase() const {
    return solmet::app::collect_case(*ui, products, {}, {});
}

void AppWindow::applyStep(const solmet::form::StepAnswer& answer) {
    for (const std::string& key : answer.cleared)
        solmet::app::field_of(*ui, key)->clear();
    for (const auto& [key, text] : answer.shown)
        solmet::app::field_of(*ui, key)->setText(fieldText(text));
    if (!answer.refusal) return;
    // Texts typed into a field are quoted in the box: shown as typed, never
    // read as markup.
    QMessageBox box(answer.refusal->critical ? QMessageBox::Critical : QMessageBox::Warning,
                    QString::fromStdString(answer.refusal->title),
                    QString::fromStdString(answer.refusal->text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void AppWindow::clearFieldsOf(const char* changed) {
    for (const std::string& key : solmet::form::cleared_by(changed))
        solmet::app::field_of(*ui, key)->clear();
}
