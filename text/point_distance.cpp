#include "point_distance.hpp"

#include "field_check.hpp"
#include "field_text.hpp"
#include "visible.hpp"

#include <cctype>
#include <cmath>

namespace solmet::text {

namespace {

// Longest part of the typed text a message quotes, in bytes; the rest is cut
// (a pasted page is not repeated back).
constexpr std::size_t longest_quote = 60;

std::string quoted(std::string_view text) {
    std::string out = "\"";
    if (text.size() <= longest_quote) {
        out += visible_utf8(text);
    } else {
        std::size_t cut = longest_quote;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // never inside a UTF-8 sequence
        out += visible_utf8(text.substr(0, cut));
        out += "...";
    }
    out += '"';
    return out;
}

std::string_view trimmed(std::string_view t) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && space(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && space(t.back()))
        t.remove_suffix(1);
    return t;
}

bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool same_letters(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
    return true;
}

} // namespace

PointDistance parse_point_distance(std::string_view typed, std::string_view field) {
    const std::string head = std::string(field) + " (feet, or miles with \"mi\")";
    const auto refuse = [&](DistanceFault fault, const std::string& why) {
        return PointDistance{std::nullopt, DistanceRefusal{fault, head + ": " + why + "."}};
    };
    const std::string_view t = trimmed(typed);
    if (t.empty())
        return refuse(DistanceFault::empty,
                      "is empty: type a distance downstream of the drop, such as 15840 or 3 mi");

    double scale = 1; // feet per unit
    std::optional<double> value = parse_number(t);
    if (!value) {
        // A number followed by its unit. The letters at the end are the unit
        // ("inf" and "nan" alone were read as numbers above).
        std::size_t at = t.size();
        while (at > 0 && letter(t[at - 1]))
            --at;
        const std::string_view unit = t.substr(at);
        const std::string_view number = trimmed(t.substr(0, at));
        value = number.empty() ? std::nullopt : parse_number(number);
        if (!value) return refuse(DistanceFault::not_a_number, quoted(typed) + " is not a number");
        if (same_letters(unit, "mi")) {
            scale = feet_per_mile;
        } else if (!same_letters(unit, "ft")) {
            return refuse(DistanceFault::unknown_unit,
                          quoted(typed) + " is in " + quoted(unit) +
                              ", which is not a unit it takes: give feet (ft) or miles (mi)");
        }
    }
    if (!std::isfinite(*value))
        return refuse(DistanceFault::not_finite, quoted(typed) + " is not a finite distance");
    if (!(*value > 0))
        return refuse(DistanceFault::not_positive,
                      quoted(typed) + " is not downstream of the drop: the distance must be " +
                          "greater than zero");
    const double feet = *value * scale;
    if (!std::isfinite(feet)) // 1e308 mi
        return refuse(DistanceFault::not_finite,
                      quoted(typed) + " is not a finite distance in feet");
    if (feet < smallest_positive)
        return refuse(DistanceFault::too_small, quoted(typed) +
                                                    " is too close to the drop to compute: give "
                                                    "at least " +
                                                    shortest(smallest_positive) + " ft");
    return {feet, std::nullopt};
}

} // namespace solmet::text
