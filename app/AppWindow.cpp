// Construction of the window, its signal wiring and the helpers the handlers
// share for reading fields and reporting refusals.

#include "AppWindow.hpp"

#include "field_colours.hpp"
#include "info_texts.hpp"
#include "ui_GUI_layout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QLineEdit>
#include <QMessageBox>

AppWindow::AppWindow()
    : QMainWindow(), ui(std::make_unique<Ui_MainWindow>()),
      spill_tracer([](double M, double B, double H, double U, double Ls, double S0, double Ct) {
          return solmet::SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct);
      }) {
    ui->setupUi(this);
    // The starred label's note, in the words the report prints under its inputs.
    ui->label_toxicity->setToolTip(QString::fromUtf8(solmet::app::toxicity_note_text));
    colourFields();
    // The results and the product's figures are read, not typed: a click
    // still selects them for copying, but Tab goes from input to input.
    for (QLineEdit* shown :
         {ui->lineEdit_mixRatio, ui->lineEdit_area, ui->lineEdit_load, ui->lineEdit_discharge,
          ui->lineEdit_toxicity, ui->lineEdit_exposureTime, ui->lineEdit_reachLength})
        if (shown->isReadOnly()) shown->setFocusPolicy(Qt::ClickFocus);
    buildResultsPanel();
    sizeToScreen();
    products = solmet::products_json_to_array(solmet::products_json);
    fillProductList();
    previous_shape = ui->comboBox_shape->currentText();
    current_shape = ui->comboBox_shape->currentText();
    // Connected only now: filling the lists above must not start a handler.
    connectSignals();
    // File and Edit, then Tools, all before the form's Information menu.
    buildCaseMenus();
    buildRanges();
    watchFieldText();
    ui->comboBox_product->installEventFilter(this);
    show();
    // The form's own width is known once it is polished and shown.
    fitFormWidth();
    keepLabelsWhole();
}

AppWindow::~AppWindow() {
    // The widgets outlive ui and send events while they are torn down.
    ui->comboBox_product->removeEventFilter(this);
    ui->centralwidget->removeEventFilter(this);
}

void AppWindow::setSpillDriver(SpillDriver driver) {
    spill_tracer = [driver = std::move(driver)](double M, double B, double H, double U, double Ls,
                                                double S0, double Ct) {
        const auto [temax, L3] = driver(M, B, H, U, Ls, S0, Ct);
        solmet::SpillTrace trace; // results only: no profile to draw
        trace.temax = temax;
        trace.L3 = L3;
        return trace;
    };
}

void AppWindow::setSpillTracer(SpillTracer tracer) {
    spill_tracer = std::move(tracer);
}

void AppWindow::colourFields() {
    using solmet::app::colourField;
    using solmet::app::FieldKind;
    for (QWidget* input : std::initializer_list<QWidget*>{
             ui->comboBox_shape, ui->lineEdit_rectangleLength, ui->lineEdit_rectangleWidth,
             ui->lineEdit_ellipseR2, ui->lineEdit_ellipseR1, ui->lineEdit_circleRadius,
             ui->comboBox_product, ui->lineEdit_applicationRate, ui->lineEdit_streamWidth,
             ui->lineEdit_streamDepth, ui->lineEdit_streamVelocity, ui->lineEdit_slope,
             ui->lineEdit_meanAnnualFlow})
        colourField(input, FieldKind::input);
    for (QWidget* result : {ui->lineEdit_load, ui->lineEdit_toxicity, ui->lineEdit_exposureTime,
                            ui->lineEdit_reachLength})
        colourField(result, FieldKind::result);
}

void AppWindow::sizeToScreen() {
    // A fraction of the desktop left free by task bars, fractions of a pixel
    // dropped. Qt still keeps the window at least as large as its layout needs.
    // The desktop widget's default screen is the primary screen, where the
    // window opens. Qt 5.15 marks this call deprecated in favour of QScreen;
    // it still gives the same rectangle.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QRect available = QApplication::desktop()->availableGeometry();
#pragma GCC diagnostic pop
    resize(static_cast<int>(available.width() * 0.3), static_cast<int>(available.height() * 0.5));
}

void AppWindow::fillProductList() {
    // Item i of the list is catalogue record i; item 0 ("No Products
    // Available" from the layout) becomes the placeholder record.
    for (std::size_t i = 0; i < products.size(); ++i) {
        const int item = static_cast<int>(i);
        if (item != 0) ui->comboBox_product->addItem(QString());
        ui->comboBox_product->setItemText(
            item, QCoreApplication::translate("MainWindow", products[i].name.c_str()));
    }
}

void AppWindow::connectSignals() {
    const auto index_changed = qOverload<int>(&QComboBox::currentIndexChanged);
    connect(ui->actionDisclaimer, &QAction::triggered, this, &AppWindow::handleDisclaimer);
    connect(ui->actionAssumptions, &QAction::triggered, this, &AppWindow::handleAssumptions);
    connect(ui->actionFieldData, &QAction::triggered, this, &AppWindow::handleFieldData);
    connect(ui->actionAbout, &QAction::triggered, this, &AppWindow::handleAbout);
    connect(ui->actionAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->pushButton_computeLoad, &QPushButton::clicked, this,
            &AppWindow::handleComputeLoadButton);
    connect(ui->pushButton_computeLength, &QPushButton::clicked, this,
            &AppWindow::handleComputeLengthButton);
    connect(ui->comboBox_product, index_changed, this, &AppWindow::handleProductChange);
    connect(ui->comboBox_shape, index_changed, this, &AppWindow::handleShapeChange);
    for (QLineEdit* dimension :
         {ui->lineEdit_rectangleLength, ui->lineEdit_rectangleWidth, ui->lineEdit_ellipseR2,
          ui->lineEdit_ellipseR1, ui->lineEdit_circleRadius}) {
        connect(dimension, &QLineEdit::textEdited, this, &AppWindow::handleShapeDimensionChange);
    }
    connect(ui->lineEdit_applicationRate, &QLineEdit::textEdited, this,
            &AppWindow::handleApplicationRateChange);
    for (QLineEdit* stream :
         {ui->lineEdit_streamWidth, ui->lineEdit_streamDepth, ui->lineEdit_streamVelocity}) {
        connect(stream, &QLineEdit::textEdited, this, &AppWindow::handleStreamDimensionChange);
    }
    connect(ui->lineEdit_slope, &QLineEdit::textEdited, this, &AppWindow::handleSlopeChange);
    connect(ui->lineEdit_meanAnnualFlow, &QLineEdit::textEdited, this,
            &AppWindow::handleMeanAnnualFlowChange);

    // Return or Enter in a field computes the step the field belongs to, as
    // the step's button would.
    for (QLineEdit* step1 : ui->groupBox->findChildren<QLineEdit*>()) {
        connect(step1, &QLineEdit::returnPressed, this, &AppWindow::handleComputeLoadButton);
    }
    for (QLineEdit* step2 : ui->groupBox_2->findChildren<QLineEdit*>()) {
        connect(step2, &QLineEdit::returnPressed, this, &AppWindow::handleComputeLengthButton);
    }
}

void AppWindow::showError(const QString& text) {
    QMessageBox::warning(this, QStringLiteral("Error"), text);
}

std::vector<QLineEdit*> AppWindow::shapeFields(const QString& shape) const {
    if (shape == QLatin1String("Rectangle"))
        return {ui->lineEdit_rectangleLength, ui->lineEdit_rectangleWidth};
    if (shape == QLatin1String("Ellipse")) return {ui->lineEdit_ellipseR1, ui->lineEdit_ellipseR2};
    if (shape == QLatin1String("Circle")) return {ui->lineEdit_circleRadius};
    return {};
}
