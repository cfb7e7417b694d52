#pragma once
// How a point of interest's distance downstream of the drop is typed: feet
// ("15840", "15840 ft") or miles with "mi" ("3 mi", "2.5mi"). Plain C++, no
// Qt: the window's table of points and the command line read it alike.

#include <optional>
#include <string>
#include <string_view>

namespace solmet::text {

inline constexpr double feet_per_mile = 5280;

// Why a distance text cannot be used.
enum class DistanceFault {
    empty,        // nothing but white space
    not_a_number, // no number where the distance should be
    unknown_unit, // a number with a unit other than ft or mi
    not_finite,   // inf or nan
    not_positive, // zero or upstream of the drop
    too_small,    // below smallest_positive ft: nearer the drop than anything computes
};

struct DistanceRefusal {
    DistanceFault fault;
    std::string message; // a sentence naming the field and its unit, quoting the text
};

// The distance or why not: exactly one of the two is set.
struct PointDistance {
    std::optional<double> feet;
    std::optional<DistanceRefusal> refusal;
};

// Reads `typed` as a distance downstream of the drop, in feet. Surrounding
// white space is ignored; the number is read by parse_number; then an
// optional unit, with or without a space before it, in any letter case: "ft"
// (feet) or "mi" (miles, 1 mi = 5280 ft: "3 mi" is exactly 15840). A number
// without a unit is feet. `field` names the field in the message ("Distance",
// "--at"). Refuses empty text, text that is not a number, another unit, a
// number that is not finite, zero or negative, or below smallest_positive ft.
// Does not judge how far the model reaches: that is the model's to say.
PointDistance parse_point_distance(std::string_view typed, std::string_view field = "Distance");

} // namespace solmet::text
