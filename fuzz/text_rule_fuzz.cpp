// Fuzz target: the text-to-number rule and the display forms.
//
// The input is a field's text. When the rule accepts it, the value must be
// what strtod makes of the same text without its underscores, its shortest
// text must read back to exactly the same double, and every display form of
// it must be a number text that reads back close to the value. The first
// eight bytes are also taken as a double's bits, so the display forms see
// every kind of double (subnormals, NaN payloads, the largest magnitudes).
// The same text is read as a point's distance too.

#include "field_check.hpp"
#include "field_text.hpp"
#include "point_distance.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace solmet::text;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "text rule fault: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

double strtod_without_underscores(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '_') clean.push_back(c);
    const auto first = clean.find_first_not_of(" \t\n\v\f\r");
    const auto last = clean.find_last_not_of(" \t\n\v\f\r");
    clean = clean.substr(first, last - first + 1);
    char* end = nullptr;
    const double v = std::strtod(clean.c_str(), &end);
    if (end != clean.c_str() + clean.size()) fail("strtod stops early", clean);
    return v;
}

// A display text must itself be a number text; returns its value.
double read_display(const std::string& shown, const char* form) {
    const auto back = parse_number(shown);
    if (!back) fail(form, "wrote \"" + shown + "\", which does not read as a number");
    return *back;
}

void check_display_forms(double v) {
    const std::string s = shortest(v);
    if (!same(read_display(s, "shortest"), v)) fail("shortest does not read back", s);
    if (!std::isfinite(v)) return;

    // Rounded display: within half a unit of the last decimal kept (plus the
    // rounding of the result to a double).
    for (int d : {0, 1, 2}) {
        const std::string r = rounded(v, d);
        const double back = read_display(r, "rounded");
        const double half = 0.5 * std::pow(10.0, -d);
        if (!(std::fabs(back - v) <= half * (1 + 1e-12) + std::fabs(v) * 0x1p-52))
            fail("rounded display strays", s + " -> " + r);
    }
    // Scaled display: v * 100 may overflow to infinity for the largest
    // doubles, which the form then shows as "inf".
    const std::string c = scaled2(v);
    const double scaled_back = read_display(c, "scaled");
    if (std::isfinite(v * 100) &&
        !(std::fabs(scaled_back - v) <= 0.005 * (1 + 1e-12) + std::fabs(v) * 0x1p-50))
        fail("scaled display strays", s + " -> " + c);

    const std::string w = whole(v);
    if (w.find_first_not_of("-0123456789") != std::string::npos || w.empty())
        fail("whole display is not an integer", s + " -> " + w);
    if (!(std::fabs(read_display(w, "whole") - v) <= 0.5)) fail("whole display strays", w);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto v = parse_number(text)) {
        // strtod needs a terminated string without embedded NULs; the rule
        // never accepts a NUL anyway.
        if (text.find('\0') != std::string_view::npos) fail("accepted a NUL", "");
        const double expected = strtod_without_underscores(text);
        if (!same(*v, expected)) fail("value differs from strtod", std::string(text));
        check_display_forms(*v);
    }

    // A point's distance: a positive finite number of feet, or a refusal
    // with its message, never both; a plain number is parse_number's value.
    const PointDistance d = parse_point_distance(text);
    if (d.feet.has_value() == d.refusal.has_value())
        fail("distance and refusal", std::string(text));
    if (d.feet && !(std::isfinite(*d.feet) && *d.feet >= smallest_positive))
        fail("distance not positive and finite", std::string(text));
    if (d.refusal && d.refusal->message.empty()) fail("refusal without words", std::string(text));
    if (const auto v = parse_number(text); d.feet && v && !same(*d.feet, *v))
        fail("plain feet differ from the number", std::string(text));

    if (size >= 8) {
        double bits;
        std::memcpy(&bits, data, sizeof bits);
        check_display_forms(bits);
    }
    return 0;
}
