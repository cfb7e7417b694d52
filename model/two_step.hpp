#pragma once
// One scenario from its inputs to its results, the two steps exactly as the
// calculator window does them: the load of the drop, then the reach of stream
// that the load affects. Shared by the command line's runs and batches and by
// the uncertainty range, which runs it once per sample. Plain C++, no Qt.

#include "main_functions.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace solmet {

// The built-in catalogue, parsed once on first use (thread-safe).
const std::vector<Product>& catalogue();

enum class Shape { rectangle, ellipse, circle };

const char* shape_name(Shape shape); // "rectangle", "ellipse", "circle"

// The errant drop. Only the dimensions of its shape are meaningful (ft).
struct Drop {
    Shape shape = Shape::rectangle;
    double length = 0; // rectangle
    double width = 0;  // rectangle
    double r1 = 0;     // ellipse, semiminor axis
    double r2 = 0;     // ellipse, semimajor axis
    double radius = 0; // circle
};

// Step 1 inputs: the drop, the product (catalogue index, 1 and up) and the
// application rate (gal per 100 ft^2).
struct LoadInputs {
    Drop drop;
    std::size_t product = 0;
    double rate = 0;
};

struct LoadResult {
    double mix_ratio = 0;             // lb/gal, as the form shows it and reads it back
    double toxicity = 0;              // mg/L, likewise
    double area = 0;                  // ft^2
    double load = 0;                  // lb, from the unrounded area
    double misapplication_length = 0; // ft, the longest dimension of the drop
    std::string area_text;            // rounded display, 1 decimal
    std::string load_text;            // rounded display, 1 decimal
    bool historic = false;
};

// The stream of step 2. The slope is in percent; without one the channel is
// taken as having none (the model then uses the fixed-fraction shear velocity).
struct Stream {
    double width = 0;    // ft
    double depth = 0;    // ft
    double velocity = 0; // ft/s
    std::optional<double> slope_pct;
    // For the field relation's check of the model (field_reach.hpp), at most
    // one of: the discharge over the mean annual discharge, Q/Qa, or the mean
    // annual discharge at the drop (cfs). Neither: the fit without Q/Qa.
    std::optional<double> q_ratio = std::nullopt;
    std::optional<double> mean_annual_flow_cfs = std::nullopt;
};

// Step 2 inputs: what the driver needs besides the stream.
struct ReachInputs {
    double load = 0; // lb
    Stream stream;
    double misapplication_length = 0; // ft
    double toxicity = 0;              // mg/L
};

struct ReachResult {
    double discharge = 0;            // ft^3/s
    double hours = 0;                // maximum exposure time in hours
    SpillTrace trace;                // temax (s) and L3 (ft) are the driver's results
    std::string discharge_text;      // rounded display, 2 decimals
    std::string exposure_hours_text; // scaled display, 2 decimals
    std::string reach_length_text;   // whole display
};

// Both steps: a drop on a stream.
struct RunInputs {
    LoadInputs load;
    Stream stream;
};

struct RunResult {
    LoadResult load;
    ReachInputs reach_inputs; // what step 2 received from step 1
    ReachResult reach;
};

// The historic-product warning of the form.
inline constexpr const char* historic_warning =
    "This product is historic and should no longer be used. Ensure you selected the correct "
    "product!";

// Area and load of the drop with the product at the rate. Checks no ranges:
// zero and negative dimensions give the areas and loads they give.
LoadResult compute_load(const LoadInputs& in);

// Discharge, maximum exposure time and affected reach length. The load is used
// as given. Throws the model's errors (ModelError and its kinds), and
// ModelError when the model returns a result that is not finite.
ReachResult compute_reach(const ReachInputs& in);

// A drop whose load, as the form shows it, is 0 lb: the stream receives
// nothing. The model's own error for a load of 0, with its one text.
using NothingToCompute = ZeroLoadError;

// Step 1, then step 2 with the load as the form shows it (one decimal) and the
// misapplication length and toxicity value of the drop and the product.
// Throws NothingToCompute (ZeroLoadError) when that load is 0, and the errors of
// compute_reach.
RunResult compute_run(const RunInputs& in);

} // namespace solmet
