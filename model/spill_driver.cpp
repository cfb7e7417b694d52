#include "spill_driver.hpp"
#include "model_error.hpp"

namespace solmet {
SpillTrace SOLMET_spilltrace(double, double, double, double, double, double, double, double,
                             double) {
    throw ModelError("the spill model is not built yet");
}
std::array<double, 2> SOLMET_spillcalc6(double M, double B, double H, double U, double Ls,
                                        double S0, double Ct, double n, double f) {
    const SpillTrace trace = SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct, n, f);
    return {trace.temax, trace.L3};
}
} // namespace solmet
