#pragma once
// Closed-form quantities of the load panel, in the US customary units of the
// form. No ranges are checked: zero and negative values pass through.

namespace solmet {

inline constexpr double pi = 3.141592653589793;

// length, width in ft -> area in ft^2.
constexpr double calculate_area_rectangle(double length, double width) {
    return length * width;
}

// Semi-axes radius_1 (R1), radius_2 (R2) in ft -> area in ft^2, as (pi R1) R2.
constexpr double calculate_area_ellipse(double radius_1, double radius_2) {
    return pi * radius_1 * radius_2;
}

// radius in ft -> area in ft^2, as pi (r r).
constexpr double calculate_area_circle(double radius) {
    return pi * (radius * radius);
}

// mix ratio lb/gal, application rate gal per 100 ft^2, area ft^2 -> load lb.
constexpr double calculate_load(double mix_ratio, double application_rate, double area) {
    return mix_ratio * application_rate * area / 100;
}

// Misapplication length, ft: the drop's longest dimension, over which the
// retardant is taken as spread evenly along the stream. A rectangle keeps its
// length when both sides are equal; an ellipse and a circle give a diameter.
constexpr double misapplication_length_rectangle(double length, double width) {
    return width > length ? width : length;
}
constexpr double misapplication_length_ellipse(double radius_1, double radius_2) {
    return 2 * (radius_2 > radius_1 ? radius_2 : radius_1);
}
constexpr double misapplication_length_circle(double radius) {
    return 2 * radius;
}

// The form's two unit turns, each a multiplication by this double: slope in
// percent to ft per ft, and the model's seconds to hours.
inline constexpr double pct_to_ftft = 0.01;
inline constexpr double sec_to_hour = 0.0002777777777777778;

// depth ft, width ft, velocity ft/s -> discharge ft^3/s.
constexpr double calculate_discharge(double depth, double width, double velocity) {
    return depth * width * velocity;
}

} // namespace solmet
