#pragma once
// Typed errors of the spill model. The model never shows a window and never
// ends the process: it throws one of these and the front end decides.

#include <stdexcept>
#include <string>

namespace solmet {

// Base of every error the model reports. The message is written for the user
// of the calculator (field staff), not for a programmer.
class ModelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An input outside what the model accepts (zero width, negative load, ...).
class InputError : public ModelError {
  public:
    using ModelError::ModelError;
};

// No dispersion formula reaches Kmin for some reach: the stream is too small
// or too slow for the empirical formulas the model rests on.
class DispersionError : public ModelError {
  public:
    using ModelError::ModelError;
};

// The stream, or the affected reach, lies outside the stream orders 1 to 10
// of the network tables.
class NetworkRangeError : public ModelError {
  public:
    using ModelError::ModelError;
};

// The one fatal condition of the model: the point-injection influence length
// has no solution (the Peclet-number search ends at 0). The calculator shows
// it in a box titled title() and returns to the form with every input kept;
// other front ends may report it like any other error.
class FatalModelError : public ModelError {
  public:
    FatalModelError();
    static constexpr const char* title() { return "SOLMET Error"; }
    static constexpr const char* text() {
        return "CRITICAL ERROR: Unable to find solution to ADE equation for point injection. "
               "No affected reach can be computed for these inputs.";
    }

  protected:
    explicit FatalModelError(const char* message) : ModelError(message) {}
};

inline FatalModelError::FatalModelError() : ModelError(text()) {}

// The fatal condition met by a load of 0 lb, its usual cause: a drop or an
// application rate that puts nothing into the stream, or a load under
// 0.05 lb, which the form shows, and passes on, as 0.0. One text for every
// front end, saying what to change.
class ZeroLoadError : public FatalModelError {
  public:
    ZeroLoadError() : FatalModelError(text()) {}
    static constexpr const char* text() {
        return "The load delivered to the stream is 0 lb: the drop or the application rate gives "
               "nothing to compute. Give the drop's dimensions and the application rate values "
               "above zero (a load under 0.05 lb is shown, and computed, as 0.0 lb).";
    }
};

} // namespace solmet
