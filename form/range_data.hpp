#pragma once
// What the results panel shows of an uncertainty range, as plain values: the
// window fills this from the model's range result and hands it over; the panel
// and its plot never call the model. Lengths in feet, times in seconds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace solmet::app {

// 5th, 50th and 95th percentiles, minimum and maximum of one result over the
// samples that ran.
struct RangeSpread {
    double p5 = 0, p50 = 0, p95 = 0, min = 0, max = 0;
};

// Samples that failed for the same reason.
struct RangeFailure {
    std::string kind;    // the kind of model error ("NetworkRangeError", ...)
    std::string message; // the first such sample's message
    std::size_t count = 0;
};

// One input the range varied: between low and high in its own unit.
struct VariedInput {
    std::string key;   // the case file's input key ("width_ft")
    std::string label; // the form's label with its unit ("Stream Width (feet)")
    double low = 0;
    double high = 0;
    bool log_uniform = false; // sampled evenly in log(value): high / low > 10
};

// One point of interest over the samples that ran (s and mg/L). A time is NaN
// where no sample reached the point above the toxicity value.
struct PointExtremes {
    double x_ft = 0;          // the point (ft downstream of the drop)
    double arrival_p5_s = 0;  // earliest plausible arrival
    double arrival_p50_s = 0; // median arrival
    double clear_p95_s = 0;   // latest plausible clear
    double peak_p95_mg_l = 0; // highest plausible peak
    double reached_share = 0; // share of the samples that ran reaching it (0..1)
};

// The field-data reach (Jobson 1996) over the samples that ran and gave one.
struct RangeField {
    RangeSpread reach_ft;         // NaN throughout when no sample gave one
    std::size_t counted = 0;      // samples in the spread
    std::size_t extrapolated = 0; // of those, ending beyond the tracer data's travel times
    std::size_t capped = 0;       // of those, ending where the relation is capped at C0
    std::size_t unavailable = 0;  // samples that ran without one
    std::string refusal;          // why, as the first such sample gave it
    bool with_q_ratio = false;    // Eq. 7 with the range's Q/Qa; false: the fit without
};

struct RangeData {
    std::vector<VariedInput> varied; // in the order of the form; the others keep its values
    std::uint64_t seed = 0;          // of the Latin hypercube: the same seed, the same samples
    std::size_t samples = 0;         // asked for
    std::size_t ran = 0;             // ran to a result
    std::size_t failed = 0;          // ran to an error
    RangeSpread reach_ft;            // affected reach length (ft)
    RangeSpread exposure_s;          // maximum exposure time (s)
    RangeField field;                // the field-data reach beside the model's
    std::vector<RangeFailure> failures;
    std::vector<double> reach_samples_ft;   // each sample that ran, in sample order
    std::vector<double> exposure_samples_s; // likewise
    std::vector<PointExtremes> points;      // the points of interest asked for, in order
};

} // namespace solmet::app
