// Step 2 of the form: the stream's width, depth, velocity and slope, with the
// load and the product of Step 1, give the discharge, the longest time a point
// of the stream spends above the toxicity value and the length of stream that
// gets there.

#include "AppWindow.hpp"

#include "channel_slope.hpp"
#include "field_text.hpp"
#include "ui_GUI_layout.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

#include <cmath>
#include <exception>

namespace {

QString fieldText(const std::string& text) {
    return QString::fromStdString(text);
}

// Wait cursor while the model runs. The window takes no input until the
// calculation returns; the cursor tells the user why. Restored on every way
// out, exceptions included.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void AppWindow::handleStreamDimensionChange() {
    clearFields({ui->lineEdit_discharge, ui->lineEdit_exposureTime, ui->lineEdit_reachLength});
}

void AppWindow::handleSlopeChange() {
    // The discharge does not depend on the slope; the shear velocity does.
    clearFields({ui->lineEdit_exposureTime, ui->lineEdit_reachLength});
}

void AppWindow::handleComputeLengthButton() {
    const auto empty = [](const QLineEdit* field) { return field->text().isEmpty(); };
    if (empty(ui->lineEdit_load)) return showError("Load has not been computed yet!");
    if (empty(ui->lineEdit_streamWidth) || empty(ui->lineEdit_streamDepth) ||
        empty(ui->lineEdit_streamVelocity)) {
        return showError("Input stream dimensions!");
    }

    double width = 0, depth = 0, velocity = 0, slope = 0, load = 0, Ls = 0, toxicity = 0;
    try {
        width = readNumber(ui->lineEdit_streamWidth, ui->label_streamWidth);
        depth = readNumber(ui->lineEdit_streamDepth, ui->label_streamDepth);
        velocity = readNumber(ui->lineEdit_streamVelocity, ui->label_streamVelocity);
        // An unknown slope is left empty: the model then takes the shear
        // velocity as a fixed fraction of the mean velocity.
        if (!empty(ui->lineEdit_slope)) {
            const double pct = readNumber(ui->lineEdit_slope, ui->label_slope);
            if (!solmet::slope_usable(pct)) {
                return showFieldRefusal({QString::fromStdString(
                    solmet::slope_refusal(ui->label_slope->text().toStdString(),
                                          ui->lineEdit_slope->text().toStdString()))});
            }
            slope = pct * solmet::pct_to_ftft;
        }
    } catch (const FieldNotANumber& refused) {
        return showFieldRefusal(refused);
    }

    const double discharge = solmet::calculate_discharge(depth, width, velocity);
    ui->lineEdit_discharge->setText(fieldText(solmet::text::rounded(discharge, 2)));

    try {
        // The load as shown, one decimal, is what the model receives; the
        // other fields were written by the program and always read back.
        load = readNumber(ui->lineEdit_load, ui->label_load);
        Ls = getMisapplen();
        toxicity = readNumber(ui->lineEdit_toxicity, ui->label_toxicity);
    } catch (const FieldNotANumber& refused) {
        return showFieldRefusal(refused);
    }

    solmet::SpillTrace trace;
    try {
        const WaitCursor wait;
        trace = spill_tracer(load, width, depth, velocity, Ls, slope, toxicity);
    } catch (const solmet::FatalModelError& fatal) {
        // No influence length for this load (a load shown as "0.0" ends
        // here, and the model says so). The user keeps every input to mend
        // it; no result stands.
        clearFields({ui->lineEdit_exposureTime, ui->lineEdit_reachLength});
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(fatal.title()),
                        QString::fromUtf8(fatal.what()), QMessageBox::Ok, this);
        box.exec();
        return;
    } catch (const std::exception& error) {
        return showError(QString::fromUtf8(error.what()));
    }

    const double temax = trace.temax, L3 = trace.L3;
    if (!std::isfinite(temax) || !std::isfinite(L3)) {
        return showError(
            QStringLiteral("The model found no finite result for this stream (maximum exposure "
                           "time %1 s, affected reach length %2 ft). Check the inputs.")
                .arg(fieldText(solmet::text::shortest(temax)),
                     fieldText(solmet::text::shortest(L3))));
    }
    ui->lineEdit_exposureTime->setText(
        fieldText(solmet::text::scaled2(temax * solmet::sec_to_hour)));
    ui->lineEdit_reachLength->setText(fieldText(solmet::text::whole(L3)));
    showTrace(trace);
}
