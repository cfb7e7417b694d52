#pragma once
// The range a case's settings make: the inputs that may be given as a range,
// the form they are read against (the shape, the product and each input as
// typed), and the lows, highs, samples and seed read by the field text rules
// the form uses, so a value the form would mark is refused with the same
// reason. Shared by the window's Ranges dialog, the printable report of a
// case, which runs the range its settings make, and the page. Plain C++, no
// Qt; texts are UTF-8.

#include "case_file.hpp"
#include "uncertainty_range.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace solmet::app {

// The inputs that may be given as a range.
enum class RangedInput {
    drop_length,
    drop_width,
    r1,
    r2,
    radius,
    rate,
    width,
    depth,
    velocity,
    slope
};

// What the form shows when the dialog opens.
struct RangeForm {
    Shape shape = Shape::rectangle;
    std::size_t product = 0; // catalogue index, 1 and up
    std::string product_name;
    std::string toxicity; // mg/L, as the form shows it
    // One input of the form: its label with its unit ("Stream Width (feet)")
    // and its text. The drop's dimensions are those of `shape` only.
    struct Input {
        RangedInput id;
        std::string label;
        std::string text;
    };
    std::vector<Input> inputs;
    // The form's mean annual discharge (cfs), held fixed over the samples so
    // that each sample's field-data estimate takes Q/Qa from its own
    // discharge; nullopt when the field is empty or would be refused.
    std::optional<double> mean_annual_flow_cfs;
    // The lows, highs, samples and seed the dialog opens with, as typed (the
    // last run's, or the case's): ends keyed by the case file's input keys,
    // blank samples or seed for the defaults.
    casefile::RangeSettings settings;
};

// The case file's key of an input ("width_ft").
const char* input_key(RangedInput id);

// What a run of the range needs.
struct RangeRequest {
    RunRanges ranges;
    std::size_t samples = default_range_samples;
    std::uint64_t seed = default_range_seed;
};

inline constexpr std::size_t max_range_samples = 20000;

// What the typed `texts` make for `form`: why they cannot make a range,
// naming the input with its unit and the end (low or high), or nullopt. A
// blank samples or seed text means the default when `blank_is_default`.
std::optional<std::string> range_refusal(const RangeForm& form,
                                         const casefile::RangeSettings& texts,
                                         bool blank_is_default = true);
// The range of the texts; meaningful only without a refusal.
RangeRequest range_request(const RangeForm& form, const casefile::RangeSettings& texts);
// Whether any input of `ranges` spans more than one value.
bool range_varies(const RunRanges& ranges);

// Why a range that varies nothing is not run.
inline constexpr const char* all_fixed_text =
    "All inputs are fixed: the range is the single result, the one Compute Length gives. Give a "
    "low below a high for at least one input to run a range.";

// The dialog's form for a case as the form would show it: its shape, its
// product from the catalogue (index, name, toxicity value as the form writes
// it), its inputs under the form's labels and its range settings. nullopt for
// a case without a shape or a product the catalogue lists.
std::optional<RangeForm> range_form(const casefile::Case& c);

} // namespace solmet::app
