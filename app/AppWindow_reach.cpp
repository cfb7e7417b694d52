// Step 2 of the form: the stream's width, depth, velocity and slope (and, for
// the field-data estimate alone, its mean annual discharge), with the
// load and the product of Step 1, give the discharge, the longest time a point
// of the stream spends above the toxicity value and the length of stream that
// gets there. The button runs the form's own rule (form_steps.hpp).

#include "AppWindow.hpp"

#include "form_steps.hpp"

#include <QApplication>
#include <QCursor>

namespace {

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
    // Width, depth and velocity empty the same results.
    clearFieldsOf("width_ft");
}

void AppWindow::handleSlopeChange() {
    clearFieldsOf("slope_pct");
}

void AppWindow::handleMeanAnnualFlowChange() {
    clearFieldsOf(solmet::casefile::mean_annual_flow_key);
}

void AppWindow::handleComputeLengthButton() {
    const auto answer = solmet::form::compute_length(
        formCase(),
        [this](double M, double B, double H, double U, double Ls, double S0, double Ct) {
            const WaitCursor wait;
            return spill_tracer(M, B, H, U, Ls, S0, Ct);
        },
        [this](const solmet::form::StepAnswer& so_far) { applyStep(so_far); });
    applyStep(answer);
    if (answer.trace) showTrace(*answer.trace);
}
