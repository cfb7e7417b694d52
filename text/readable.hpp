#pragma once
// Readable forms of the model's figures for people in the field: times as
// h:mm, lengths in miles and kilometres, concentrations to three significant
// figures. Plain C++, no Qt; the window's results panel and any report share
// them. Every function is locale-free ("." is the decimal separator).

#include <string>

namespace solmet::text {

// Feet in a statute mile and in a kilometre.
inline constexpr double ft_per_mile = 5280.0;
inline constexpr double ft_per_km = 1000.0 / 0.3048;

// v with `significant` significant figures (1..17), in positional notation:
// 48.53 -> "48.5", 0.05331 -> "0.0533", 1234.6 -> "1235" (never an exponent;
// trailing zeros kept, "2.00"; an exact tie goes to the even digit, 1234.5 ->
// "1234"). Non-finite values: "inf", "-inf", "nan".
std::string significant(double v, int significant_figures);

// A duration t_s (seconds, finite, >= 0) as hours and minutes "h:mm", the
// minutes rounded to the nearest whole minute (ties to even): 7204.59 ->
// "2:00", 133.91 -> "0:02", 29 -> "0:00", 90000 -> "25:00". Negative or
// non-finite t_s: "-".
std::string hours_minutes(double t_s);

// A duration t_s (seconds, finite, >= 0) in the unit its size reads best in,
// with the unit written: seconds under two minutes ("0.40 s" below 10 s, two
// significant figures; "21 s"), minutes and seconds under an hour
// ("2:14 min"), hours and minutes up to 48 hours ("2:05 h", "47:59 h"), days
// and hours beyond ("2 d 8 h"). Each form is rounded to its last digit
// first, so a time that rounds up to the next unit is written in it (3599.6 s
// is "1:00 h", not "60:00 min"). A non-zero time is never written as zero
// minutes or hours. Negative or non-finite t_s: "-".
std::string duration(double t_s);

// A duration t_s (seconds) in hours with two decimals, rounded on the exact
// value of t_s / 3600: 7204.59 -> "2.00 h", 5000 -> "1.39 h". Non-finite
// t_s: "-".
std::string hours_text(double t_s);

// A length L_ft (feet, finite, >= 0) in miles and kilometres, three
// significant figures each: 256233.6 -> "48.5 mi (78.1 km)"; 281.5 ->
// "0.0533 mi (0.0858 km)". Negative or non-finite L_ft: "-".
std::string miles_km(double L_ft);

// A concentration C (mg/L, finite, >= 0) to three significant figures with
// its unit: "12.3 mg/L", "0.00412 mg/L". Non-finite or negative C: "-".
std::string concentration(double C_mg_l);

// How many times the toxicity value Ct (mg/L, > 0) a concentration C (mg/L)
// is, to two significant figures at least ("3.2 × the toxicity value",
// "0.41 × the toxicity value", "120 × the toxicity value"). Ct <= 0 or either
// value non-finite: "-". The "×" is UTF-8.
std::string multiple_of_toxicity(double C_mg_l, double Ct_mg_l);

} // namespace solmet::text
