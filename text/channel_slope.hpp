#pragma once
// The channel slope as the user gives it, in percent. A slope steers the shear
// velocity through Manning's normal depth; outside a physical range it drives
// the dispersion formulas to absurd coefficients (1e-300 % gives K near
// 1e59 m^2/s and a reach of 30 ft), so it is refused before the model runs.

#include <string>
#include <string_view>

namespace solmet {

// A millimetre of fall per thousand kilometres: far flatter than any river.
inline constexpr double min_slope_pct = 1e-7; // percent
inline constexpr double max_slope_pct = 100;  // percent, a 45-degree channel

// True when a slope of `pct` percent can be used: 0 (no slope given: the shear
// velocity is then a fixed fraction of the mean velocity) or a value in
// [min_slope_pct, max_slope_pct]. NaN, infinities and negative slopes are not.
constexpr bool slope_usable(double pct) {
    return pct == 0 || (pct >= min_slope_pct && pct <= max_slope_pct);
}

// The refusal of a slope that is not usable, naming the field (its label or
// option, e.g. "Slope (percent)" or "--slope") and the value as typed.
std::string slope_refusal(std::string_view field, std::string_view typed);

} // namespace solmet
