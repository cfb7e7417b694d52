#include "case_form.hpp"

#include "ui_GUI_layout.h"

#include <array>

namespace solmet::app {

namespace {

// Which field holds which input of a case, by the case file's input keys.
struct InputField {
    const char* key;
    QLineEdit* Ui_MainWindow::*field;
};

constexpr std::array<InputField, 11> input_fields{{
    {"drop_length_ft", &Ui_MainWindow::lineEdit_rectangleLength},
    {"drop_width_ft", &Ui_MainWindow::lineEdit_rectangleWidth},
    {"r1_ft", &Ui_MainWindow::lineEdit_ellipseR1},
    {"r2_ft", &Ui_MainWindow::lineEdit_ellipseR2},
    {"radius_ft", &Ui_MainWindow::lineEdit_circleRadius},
    {"rate_gal_per_100ft2", &Ui_MainWindow::lineEdit_applicationRate},
    {"width_ft", &Ui_MainWindow::lineEdit_streamWidth},
    {"depth_ft", &Ui_MainWindow::lineEdit_streamDepth},
    {"velocity_ft_s", &Ui_MainWindow::lineEdit_streamVelocity},
    {"slope_pct", &Ui_MainWindow::lineEdit_slope},
    {casefile::mean_annual_flow_key, &Ui_MainWindow::lineEdit_meanAnnualFlow},
}};

constexpr std::array<InputField, 5> result_fields{{
    {"area_ft2", &Ui_MainWindow::lineEdit_area},
    {"load_lb", &Ui_MainWindow::lineEdit_load},
    {"discharge_cfs", &Ui_MainWindow::lineEdit_discharge},
    {"exposure_hours", &Ui_MainWindow::lineEdit_exposureTime},
    {"reach_ft", &Ui_MainWindow::lineEdit_reachLength},
}};

// The dimension fields of each shape-list text.
bool belongsToShape(const char* key, const QString& shape) {
    const std::string k = key;
    if (k == "drop_length_ft" || k == "drop_width_ft") return shape == QLatin1String("Rectangle");
    if (k == "r1_ft" || k == "r2_ft") return shape == QLatin1String("Ellipse");
    if (k == "radius_ft") return shape == QLatin1String("Circle");
    return true; // not a dimension: always typed
}

int productIndex(const std::string& name, const std::vector<Product>& products) {
    if (name.empty()) return 0;
    for (std::size_t i = 1; i < products.size(); ++i)
        if (products[i].name == name) return static_cast<int>(i);
    return -1;
}

int shapeIndex(const std::string& shape, const Ui_MainWindow& ui) {
    if (shape.empty()) return 0;
    const int index = ui.comboBox_shape->findText(QString::fromStdString(shape), Qt::MatchExactly);
    return index > 0 ? index : -1;
}

bool filled(const QLineEdit* field) {
    return !field->text().isEmpty();
}

} // namespace

QLineEdit* field_of(const Ui_MainWindow& ui, std::string_view key) {
    for (const InputField& f : input_fields)
        if (key == f.key) return ui.*f.field;
    for (const InputField& f : result_fields)
        if (key == f.key) return ui.*f.field;
    return nullptr;
}

casefile::Case collect_case(const Ui_MainWindow& ui, const std::vector<Product>& products,
                            const casefile::Incident& incident, const std::string& program) {
    casefile::Case c;
    if (ui.comboBox_shape->currentIndex() > 0)
        c.shape = ui.comboBox_shape->currentText().toStdString();
    const int product = ui.comboBox_product->currentIndex();
    if (product > 0 && static_cast<std::size_t>(product) < products.size())
        c.product = products[static_cast<std::size_t>(product)].name;
    for (const InputField& f : input_fields) {
        const QString text = (ui.*f.field)->text();
        if (!text.isEmpty()) c.inputs[f.key] = text.toStdString();
    }
    for (const InputField& f : result_fields) {
        const QString text = (ui.*f.field)->text();
        if (!text.isEmpty()) c.results[f.key] = text.toStdString();
    }
    c.incident = incident;
    c.program = program;
    return c;
}

void type_case(Ui_MainWindow& ui, const casefile::Case& c, const std::vector<Product>& products) {
    // The shape first: its change empties every dimension and result field.
    ui.comboBox_shape->setCurrentIndex(shapeIndex(c.shape, ui));
    ui.comboBox_product->setCurrentIndex(productIndex(c.product, products));
    const QString shape = ui.comboBox_shape->currentText();
    for (const InputField& f : input_fields) {
        if (!belongsToShape(f.key, shape)) continue;
        const auto it = c.inputs.find(f.key);
        const QString text = it == c.inputs.end() ? QString() : QString::fromStdString(it->second);
        QLineEdit* field = ui.*f.field;
        if (field->text() == text) continue;
        // As a user's typing: the field's edit handler clears what depends on it.
        field->setText(text);
        emit field->textEdited(text);
    }
}

bool load_inputs_filled(const Ui_MainWindow& ui) {
    const bool dimensions =
        (filled(ui.lineEdit_rectangleLength) && filled(ui.lineEdit_rectangleWidth)) ||
        (filled(ui.lineEdit_ellipseR1) && filled(ui.lineEdit_ellipseR2)) ||
        filled(ui.lineEdit_circleRadius);
    return ui.comboBox_shape->currentIndex() > 0 && dimensions &&
           ui.comboBox_product->currentIndex() > 0 && filled(ui.lineEdit_applicationRate);
}

bool length_inputs_filled(const Ui_MainWindow& ui) {
    return filled(ui.lineEdit_load) && filled(ui.lineEdit_streamWidth) &&
           filled(ui.lineEdit_streamDepth) && filled(ui.lineEdit_streamVelocity);
}

} // namespace solmet::app
