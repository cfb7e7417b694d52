#include "field_check.hpp"

#include "channel_slope.hpp"
#include "field_text.hpp"

#include <cmath>

namespace solmet::text {

std::optional<std::string> field_problem(std::string_view text, FieldNeed need) {
    if (text.empty()) return std::nullopt;
    const std::optional<double> value = parse_number(text);
    if (!value) return "Not a number: type a decimal number with \".\" as the decimal point.";
    // A number written in full but beyond the doubles says so, rather than
    // "not finite" or "zero", which is not what was typed.
    if (beyond_doubles(text) == Beyond::too_large)
        return "Too large to compute with: type a number of at most 1.8e308.";
    if (beyond_doubles(text) == Beyond::too_small && need == FieldNeed::positive)
        return "Too small to compute with: type at least 1e-100, or a larger value.";
    if (!std::isfinite(*value)) return "Not a finite number: type a decimal number.";
    if (*value < 0) return "Negative: this value cannot be below zero.";
    if (need == FieldNeed::positive && *value == 0)
        return "Zero: this value has to be greater than zero for a calculation.";
    if (need == FieldNeed::positive && *value < smallest_positive)
        return "Too small to compute with: type at least 1e-100, or a larger value.";
    if (need == FieldNeed::optional_non_negative && !slope_usable(*value))
        return "Outside 1e-7 to 100 percent: no river is that flat or that steep (leave the "
               "slope empty, or 0, when it is not known).";
    return std::nullopt;
}

} // namespace solmet::text
