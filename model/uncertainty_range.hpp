#pragma once
// The uncertainty range of a calculation. Width, depth and velocity of a
// stream are often estimated by eye to +-30 %, and so are its slope, the
// application rate and the size of the drop: each of these may be given as a
// [low, high] range instead of one value. The range is explored by Latin
// hypercube sampling, each sample running the whole two-step calculation of
// two_step.hpp, and summarised by percentiles of the affected reach length and
// of the maximum exposure time, and of the field-data reach (field_reach.hpp)
// beside them. Product, toxicity value and Q/Qa stay fixed.
// Plain C++, no Qt; a window runs it on a worker thread with a progress
// callback and a cancel flag.

#include "points_of_interest.hpp"
#include "two_step.hpp"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace solmet {

// One input as [low, high] in its own unit. low == high is a fixed value and
// is used exactly as given. A range is sampled uniformly, or log-uniformly
// when high / low > log_uniform_ratio (low > 0): a width of 1 to 100 ft is then
// as likely to be under 10 ft as over it.
struct Range {
    double low = 0;
    double high = 0;

    static constexpr Range fixed(double v) { return {v, v}; }
    constexpr bool spans() const { return high > low; }
};

inline constexpr double log_uniform_ratio = 10;

// True when `r` is sampled log-uniformly: low > 0 and high / low > 10.
bool samples_log_uniform(Range r);

// The value at position u in [0, 1) of the range: low + u (high - low), or
// low (high / low)^u when log-uniform. A fixed range gives low exactly.
double value_at(Range r, double u);

// The drop on a stream, as `run` takes it: the dimensions of the drop's shape
// (the others are ignored), the product (catalogue index, fixed), the
// application rate (gal per 100 ft^2), the stream (ft, ft, ft/s) and its slope
// in percent (none: the fixed-fraction shear velocity, as in a run).
struct RunRanges {
    Shape shape = Shape::rectangle;
    Range drop_length, drop_width; // rectangle, ft
    Range r1, r2;                  // ellipse, ft
    Range radius;                  // circle, ft
    std::size_t product = 0;
    Range rate;
    Range width, depth, velocity;
    std::optional<Range> slope_pct;
    // The field estimate's Q/Qa, fixed: at most one of Q/Qa and the mean
    // annual discharge at the drop (cfs), as Stream holds them.
    std::optional<double> q_ratio = std::nullopt;
    std::optional<double> mean_annual_flow_cfs = std::nullopt;
};

// The load given, as `reach` takes it: load (lb), misapplication length (ft),
// the stream, and the toxicity value (mg/L, fixed).
struct ReachRanges {
    Range load;
    Range width, depth, velocity;
    std::optional<Range> slope_pct;
    Range misapplication_length;
    double toxicity = 0;
    std::optional<double> q_ratio = std::nullopt;              // as in RunRanges
    std::optional<double> mean_annual_flow_cfs = std::nullopt; // as in RunRanges
};

using RangeInputs = std::variant<RunRanges, ReachRanges>;

// One sample's inputs: the calculation it runs.
using SampleInputs = std::variant<RunInputs, ReachInputs>;

// The inputs of `in` that take part in the sampling, fixed or not, in a fixed
// order (the shape's dimensions and the rate, or the load; width, depth,
// velocity; the misapplication length; the slope last, when given), with the
// name of each ("width_ft").
struct NamedRange {
    const char* name;
    Range range;
};
std::vector<NamedRange> ranged_inputs(const RangeInputs& in);

// Checks every range of `in`: both ends finite and not negative, low <= high.
// Throws InputError naming the input and its unit otherwise. Does not judge
// what the model will make of the values (a zero width fails its samples).
void check_ranges(const RangeInputs& in);

// Latin hypercube positions in [0, 1): result[d][i] for input d of `dims` and
// sample i < n. For each input, the n strata [k/n, (k+1)/n) are each hit by
// exactly one sample, at a uniform position inside the stratum, the strata in
// a random order of their own. Input d draws from its own mt19937_64 stream
// seeded from (seed, d), through this file's own integer and [0, 1) mappings,
// so the positions are the same on every platform and compiler.
std::vector<std::vector<double>> latin_hypercube(std::size_t dims, std::size_t n,
                                                 std::uint64_t seed);

// The n sample inputs of `in`: every ranged input at its Latin hypercube
// position (value_at), every fixed input as given. Input d of the hypercube is
// the d-th of ranged_inputs(in), counting every input of its list whether it
// spans or not, so adding a range to one input leaves the others' samples as
// they were.
std::vector<SampleInputs> sample_inputs(const RangeInputs& in, std::size_t n, std::uint64_t seed);

// The p-quantile (p in [0, 1]) of ascending `sorted` (not empty) by linear
// interpolation between order statistics (Hyndman and Fan type 7, as R's
// default and numpy's "linear"): h = (n - 1) p, x[floor h] + (h - floor h)
// (x[floor h + 1] - x[floor h]). Equal neighbours give their value exactly.
double quantile_type7(const std::vector<double>& sorted, double p);

// 5th, 50th and 95th percentiles (type 7), minimum and maximum of the samples
// that ran. NaN throughout when none ran.
struct Spread {
    double p5 = 0, p50 = 0, p95 = 0, min = 0, max = 0;
};

// Samples that failed for the same reason: the same kind of error with the
// same message once its numbers are set aside (messages quote the sample's
// own width or slope, which differ from sample to sample).
struct FailureGroup {
    std::string kind;         // "NetworkRangeError", "InputError", ... "internal error"
    std::string message;      // the message of the group's first sample, as a run gives it
    std::size_t count = 0;    // samples in the group
    std::size_t first_sample; // index of that first sample
};

// One sample: its inputs and either its results or its error.
struct SampleOutcome {
    SampleInputs inputs;
    bool ran = false;      // results below are meaningful
    bool done = false;     // false when cancelled before this sample ran
    double exposure_s = 0; // maximum exposure time, s
    double reach_ft = 0;   // affected reach length, ft
    // The field-data reach of the sample's run (field_estimate with the
    // range's Q/Qa), ft; NaN when the field estimate was not available.
    double field_reach_ft = NAN;
    bool field_extrapolated = false;  // its end lies beyond the tracer data's travel times
    bool field_capped = false;        // its end is where the relation was capped at C0
    std::string field_refusal;        // why the field estimate was not available
    std::string error_kind;           // when !ran && done
    std::string error;                // when !ran && done
    std::vector<PointOutcome> points; // at each of RangeOptions::points_m, when ran
};

struct RangeResult {
    std::size_t samples = 0; // asked for
    std::size_t ran = 0;     // ran to a result
    std::size_t failed = 0;  // ran to an error (never dropped: see failures)
    bool cancelled = false;  // some samples never ran
    Spread reach_ft;         // affected reach length, ft
    Spread exposure_s;       // maximum exposure time, s
    // The field-data reach, ft, of the samples that ran and whose field
    // estimate was available (field_counted of them; a sample that ran
    // without one is not in the spread, and the first such sample's reason
    // is field_refusal). NaN throughout when none. field_extrapolated and
    // field_capped count the samples whose field reach ends beyond the
    // tracer data's travel times or where the relation was capped at C0.
    Spread field_reach_ft;
    std::size_t field_counted = 0;
    std::size_t field_extrapolated = 0;
    std::size_t field_capped = 0;
    std::string field_refusal;
    bool field_with_q_ratio = false;     // Eq. 7 with the range's Q/Qa; false: the fit without
    std::vector<FailureGroup> failures;  // most frequent first, ties by first sample
    std::vector<SampleOutcome> outcomes; // by sample index; empty without keep_outcomes
    std::vector<PointSpread> points;     // one per RangeOptions::points_m, in the order given
};

inline constexpr std::size_t default_range_samples = 200;
inline constexpr std::uint64_t default_range_seed = 20260615;

struct RangeOptions {
    std::size_t samples = default_range_samples;
    std::uint64_t seed = default_range_seed;
    int threads = 0; // samples in parallel; 0: OpenMP's default (OMP_NUM_THREADS)
    // Called after each sample with (samples done, samples in all), from the
    // worker threads but never two calls at once; keep it short.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // When it turns true, samples not yet started are left undone and the
    // result says cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Keep every sample's inputs and outcome in RangeResult::outcomes (a few
    // hundred bytes a sample). Without them a run holds three doubles for
    // each sample that ran (reach, exposure, field-data reach; and up to
    // three more a point of interest), the Latin
    // hypercube's strata (4 bytes a sample and input) and one block of
    // samples' inputs at a time, so that a long run needs memory in
    // proportion to the results it keeps.
    bool keep_outcomes = true;
    // Points of interest, m from the upstream end of the drop: each sample
    // reads its landmarks there (point_landmarks) from its own run while the
    // run's trace is at hand, and RangeResult::points summarises them. A
    // point the model refuses in a sample leaves that sample's reach and
    // exposure as they are (see PointSpread).
    std::vector<double> points_m;
};

// Runs the samples of `in` and summarises them. Each sample is a run
// (compute_run: the load shown to one decimal goes on to the stream) or a
// reach (compute_reach), and a slope outside the usable range fails its
// sample as a run refuses it. Sample inputs are fixed before any runs and
// results are stored by index, so the result does not depend on the number
// of threads. A range that is fixed in every input gives each sample, and
// every percentile, exactly the single run's results, the field-data reach
// included (field_estimate of the run's trace with the range's Q/Qa).
// Throws InputError from check_ranges and std::invalid_argument for 0 samples
// (or more than 2^32 - 1) or a product that is not in the catalogue; a
// sample's own error is counted.
RangeResult run_uncertainty_range(const RangeInputs& in, const RangeOptions& options = {});

} // namespace solmet
