// Readable figures: std::to_chars in fixed notation with a number of decimals
// chosen from the value's decade, so the digits shown are the significant ones.

#include "readable.hpp"

#include "decimal_chars.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace solmet::text {

namespace {

std::string fixed(double v, int decimals) {
    return fixed_text(v, decimals);
}

// Decimals that show `sig` significant figures of v once v is rounded; the
// decade is taken after rounding, so 9.996 at three figures is "10.0".
int decimals_for(double v, int sig) {
    if (v == 0.0) return sig - 1;
    int decade = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    int decimals = sig - 1 - decade;
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(std::nearbyint(v * scale)) >= std::pow(10.0, sig)) --decimals;
    return decimals < 0 ? 0 : decimals;
}

} // namespace

std::string significant(double v, int significant_figures) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    if (significant_figures < 1) significant_figures = 1;
    if (significant_figures > 17) significant_figures = 17;
    return fixed(v, decimals_for(v, significant_figures));
}

std::string hours_minutes(double t_s) {
    if (!std::isfinite(t_s) || t_s < 0) return "-";
    const double minutes = std::nearbyint(t_s / 60.0);
    const double h = std::floor(minutes / 60.0);
    const int m = static_cast<int>(minutes - h * 60.0);
    std::string text = fixed(h, 0) + ":";
    if (m < 10) text += "0";
    return text + std::to_string(m);
}

namespace {

std::string two_digits(long long v) {
    std::string text = v < 10 ? "0" : "";
    text += std::to_string(v);
    return text;
}

} // namespace

std::string duration(double t_s) {
    if (!std::isfinite(t_s) || t_s < 0) return "-";
    constexpr double s_per_min = 60, s_per_h = 3600, h_per_day = 24;
    constexpr double seconds_up_to_s = 2 * s_per_min;
    constexpr double hours_up_to_h = 48;
    if (t_s < 10) {
        const std::string s = t_s == 0 ? std::string("0") : significant(t_s, 2);
        if (s != "10") return s + " s";
    }
    const double s = std::nearbyint(t_s);
    if (s < seconds_up_to_s) return fixed(s, 0) + " s";
    if (s < s_per_h) {
        const auto whole = static_cast<long long>(s);
        return std::to_string(whole / 60) + ":" + two_digits(whole % 60) + " min";
    }
    const double minutes = std::nearbyint(t_s / s_per_min);
    if (minutes < hours_up_to_h * 60) {
        const auto whole = static_cast<long long>(minutes);
        return std::to_string(whole / 60) + ":" + two_digits(whole % 60) + " h";
    }
    const double hours = std::nearbyint(t_s / s_per_h);
    const double days = std::floor(hours / h_per_day);
    return fixed(days, 0) + " d " + fixed(hours - days * h_per_day, 0) + " h";
}

std::string hours_text(double t_s) {
    if (!std::isfinite(t_s)) return "-";
    return fixed(t_s / 3600.0, 2) + " h";
}

std::string miles_km(double L_ft) {
    if (!std::isfinite(L_ft) || L_ft < 0) return "-";
    return significant(L_ft / ft_per_mile, 3) + " mi (" + significant(L_ft / ft_per_km, 3) + " km)";
}

std::string concentration(double C_mg_l) {
    if (!std::isfinite(C_mg_l) || C_mg_l < 0) return "-";
    return significant(C_mg_l, 3) + " mg/L";
}

std::string multiple_of_toxicity(double C_mg_l, double Ct_mg_l) {
    if (!std::isfinite(C_mg_l) || !std::isfinite(Ct_mg_l) || Ct_mg_l <= 0) return "-";
    const double ratio = C_mg_l / Ct_mg_l;
    // Two figures below 100 (3.2, 0.41), whole numbers above (120, 4500).
    const std::string shown = std::fabs(ratio) >= 100 ? fixed(ratio, 0) : significant(ratio, 2);
    return shown + " \u00d7 the toxicity value";
}

} // namespace solmet::text
