// Step 1 of the form: the errant drop's shape and size, the retardant product
// and the application rate give the area of the drop and the load of tank mix
// that reaches the stream.

#include "AppWindow.hpp"

#include "field_check.hpp"
#include "field_text.hpp"
#include "ui_GUI_layout.h"

#include <utility>
#include <vector>

namespace {

QString fieldText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void AppWindow::handleShapeChange() {
    // A new shape makes every dimension and every result of the old one stale.
    clearFields({ui->lineEdit_rectangleLength, ui->lineEdit_rectangleWidth, ui->lineEdit_ellipseR1,
                 ui->lineEdit_ellipseR2, ui->lineEdit_circleRadius, ui->lineEdit_area,
                 ui->lineEdit_load, ui->lineEdit_exposureTime, ui->lineEdit_reachLength});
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
    clearFields({ui->lineEdit_area, ui->lineEdit_load, ui->lineEdit_exposureTime,
                 ui->lineEdit_reachLength});
}

void AppWindow::handleApplicationRateChange() {
    // The area does not depend on the rate; the load and all of Step 2 do.
    clearFields({ui->lineEdit_load, ui->lineEdit_exposureTime, ui->lineEdit_reachLength});
}

void AppWindow::handleProductChange() {
    clearFields({ui->lineEdit_load, ui->lineEdit_exposureTime, ui->lineEdit_reachLength});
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
    const auto filled = [](const QLineEdit* field) { return !field->text().isEmpty(); };
    // Only the chosen shape's fields can hold text, so this tests that shape.
    const bool dimensions_entered =
        (filled(ui->lineEdit_rectangleLength) && filled(ui->lineEdit_rectangleWidth)) ||
        (filled(ui->lineEdit_ellipseR1) && filled(ui->lineEdit_ellipseR2)) ||
        filled(ui->lineEdit_circleRadius);

    if (ui->comboBox_shape->currentIndex() == 0) return showError("Choose an Errant Drop Shape!");
    if (!dimensions_entered) return showError("Input drop shape dimensions!");
    if (ui->comboBox_product->currentIndex() == 0) return showError("Choose a Product!");
    if (!filled(ui->lineEdit_applicationRate)) return showError("Input an application rate!");

    double area = 0, mix_ratio = 0, application_rate = 0;
    try {
        // Every input is read before any field is written, so that a typing
        // slip in the rate leaves no area on screen without its load.
        area = calculateArea();
        mix_ratio = readNumber(ui->lineEdit_mixRatio, ui->label_mixRatio);
        application_rate = readNumber(ui->lineEdit_applicationRate, ui->label_applicationRate);
    } catch (const FieldNotANumber& refused) {
        return showFieldRefusal(refused);
    }
    // A negative or infinite size or rate makes no drop: the area and load it
    // would give ("-0.1") are no result. Zero passes: it makes a load of 0,
    // which Compute Length explains.
    if (const auto refused = dropRefusal()) {
        clearFields({ui->lineEdit_area, ui->lineEdit_load});
        return showFieldRefusal(*refused);
    }
    ui->lineEdit_area->setText(fieldText(solmet::text::rounded(area, 1)));
    // The load uses the area as computed, not the one-decimal area on screen.
    const double load = solmet::calculate_load(mix_ratio, application_rate, area);
    ui->lineEdit_load->setText(fieldText(solmet::text::rounded(load, 1)));
}

std::optional<AppWindow::FieldNotANumber> AppWindow::dropRefusal() const {
    std::vector<std::pair<const QLineEdit*, const QLabel*>> inputs;
    if (current_shape == QLatin1String("Rectangle")) {
        inputs = {{ui->lineEdit_rectangleLength, ui->label_rectangleLength},
                  {ui->lineEdit_rectangleWidth, ui->label_rectangleWidth}};
    } else if (current_shape == QLatin1String("Ellipse")) {
        inputs = {{ui->lineEdit_ellipseR1, ui->label_ellipseR1},
                  {ui->lineEdit_ellipseR2, ui->label_ellipseR2}};
    } else {
        inputs = {{ui->lineEdit_circleRadius, ui->label_circleRadius}};
    }
    inputs.push_back({ui->lineEdit_applicationRate, ui->label_applicationRate});
    for (const auto& [field, label] : inputs) {
        const std::string typed = field->text().toStdString();
        const auto problem = solmet::text::field_problem(typed, solmet::text::FieldNeed::positive);
        const auto value = solmet::text::parse_number(typed);
        if (!problem || (value && *value == 0)) continue;
        // The reason the field's red mark gives.
        return FieldNotANumber{
            QStringLiteral("%1, \"%2\": %3")
                .arg(label->text(), field->text(), QString::fromStdString(*problem))};
    }
    return std::nullopt;
}

double AppWindow::calculateArea() const {
    if (current_shape == QLatin1String("Rectangle")) {
        const double length = readNumber(ui->lineEdit_rectangleLength, ui->label_rectangleLength);
        const double width = readNumber(ui->lineEdit_rectangleWidth, ui->label_rectangleWidth);
        return solmet::calculate_area_rectangle(length, width);
    }
    if (current_shape == QLatin1String("Ellipse")) {
        const double r1 = readNumber(ui->lineEdit_ellipseR1, ui->label_ellipseR1);
        const double r2 = readNumber(ui->lineEdit_ellipseR2, ui->label_ellipseR2);
        return solmet::calculate_area_ellipse(r1, r2);
    }
    const double radius = readNumber(ui->lineEdit_circleRadius, ui->label_circleRadius);
    return solmet::calculate_area_circle(radius);
}

double AppWindow::getMisapplen() const {
    // The retardant is taken as spread evenly over the drop's longest
    // dimension along the stream.
    if (current_shape == QLatin1String("Rectangle")) {
        const double length = readNumber(ui->lineEdit_rectangleLength, ui->label_rectangleLength);
        const double width = readNumber(ui->lineEdit_rectangleWidth, ui->label_rectangleWidth);
        return solmet::misapplication_length_rectangle(length, width);
    }
    if (current_shape == QLatin1String("Ellipse")) {
        const double r1 = readNumber(ui->lineEdit_ellipseR1, ui->label_ellipseR1);
        const double r2 = readNumber(ui->lineEdit_ellipseR2, ui->label_ellipseR2);
        return solmet::misapplication_length_ellipse(r1, r2);
    }
    const double radius = readNumber(ui->lineEdit_circleRadius, ui->label_circleRadius);
    return solmet::misapplication_length_circle(radius);
}
