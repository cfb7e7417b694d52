#pragma once
// Whether the text of an input field can make a valid calculation, judged as
// the user types. Plain C++, no Qt: the window marks a field by this rule, and
// the rule is tested on its own.
//
// The rule only warns; Compute Load and Compute Length keep their own checks.

#include <optional>
#include <string>
#include <string_view>

namespace solmet::text {

// The smallest positive size, rate or stream value the calculation takes, in
// the value's own unit. Far below anything a drop or a stream can measure,
// and far enough above the smallest doubles that the model's products and
// quotients of several inputs stay finite: a stream 1e-320 ft wide gave no
// finite result at all.
inline constexpr double smallest_positive = 1e-100;

// What a field's number has to be for the calculation to make sense.
enum class FieldNeed {
    // A drop dimension, the application rate, the stream width, depth or
    // velocity: a finite number above zero, and not below smallest_positive. A zero size or rate
    // puts no load
    // into the stream, and a zero width, depth or velocity carries none away.
    positive,
    // The stream slope in percent: may stay empty or 0 (the shear velocity
    // then comes from the mean velocity); otherwise within the usable range
    // of channel_slope.hpp, 1e-7 to 100 percent.
    optional_non_negative,
};

// Why `text` cannot make a valid calculation for a field of this need, in a
// sentence for the field's tooltip; nullopt when it can. An empty field is not
// marked: a missing input is reported when the user computes. Text is read by
// parse_number, so "nan", "inf" and white space alone are refused here.
std::optional<std::string> field_problem(std::string_view text, FieldNeed need);

} // namespace solmet::text
