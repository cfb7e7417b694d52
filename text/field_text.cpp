// The form's text rules. Everything here is locale-free: the decimal
// conversions (decimal_chars: std::from_chars and std::to_chars on the
// desktop) never consult the C or C++ locale, so "." is the decimal separator
// on every machine and grouping commas never sneak in.

#include "field_text.hpp"

#include "decimal_chars.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace solmet::text {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

// A decimal number split into its parts, underscores already removed.
struct Decimal {
    std::string integer;  // digits before the point
    std::string fraction; // digits after the point
    std::string exponent; // exponent digits, with its sign when one was written
};

// Reads a run of digits in which single underscores may stand between two
// digits. Appends the digits to `out`, advances `i`; false on a misplaced
// underscore. An empty run is allowed (the caller decides).
bool read_digit_run(std::string_view s, std::size_t& i, std::string& out) {
    while (i < s.size()) {
        if (is_digit(s[i])) {
            out.push_back(s[i]);
            ++i;
        } else if (s[i] == '_') {
            const bool between_digits =
                i > 0 && is_digit(s[i - 1]) && i + 1 < s.size() && is_digit(s[i + 1]);
            if (!between_digits) return false;
            ++i;
        } else {
            break;
        }
    }
    return true;
}

// Matches the decimal-number grammar against the whole of `s` (sign already
// taken off).
std::optional<Decimal> match_decimal(std::string_view s) {
    Decimal d;
    std::size_t i = 0;
    if (!read_digit_run(s, i, d.integer)) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!read_digit_run(s, i, d.fraction)) return std::nullopt;
    }
    if (d.integer.empty() && d.fraction.empty()) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.exponent.push_back(s[i++]);
        const std::size_t first = i;
        if (!read_digit_run(s, i, d.exponent) || i == first) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return d;
}

// Decimal exponent of the first significant digit of d, saturated so that a
// thousand-digit exponent cannot overflow. Only called for non-zero digits.
long long leading_exponent(const Decimal& d) {
    constexpr long long cap = 1'000'000'000LL;
    long long e = 0;
    bool negative = false;
    for (char c : d.exponent) {
        if (c == '-') negative = true;
        if (is_digit(c) && e < cap) e = e * 10 + (c - '0');
    }
    if (negative) e = -e;
    const auto nz = d.integer.find_first_not_of('0');
    if (nz != std::string::npos) return e + static_cast<long long>(d.integer.size() - nz) - 1;
    const auto fz = d.fraction.find_first_not_of('0');
    return e - static_cast<long long>(fz) - 1;
}

// Shortest round-trip digits and decimal exponent of a finite double.
struct Digits {
    bool negative = false;
    std::string digits; // significant digits, no point
    int exponent = 0;   // value = d.ddd x 10^exponent
};

Digits shortest_digits(double v) {
    const std::string scientific = shortest_scientific(v);
    const std::string_view s = scientific;
    Digits out;
    std::size_t i = 0;
    if (s[i] == '-') {
        out.negative = true;
        ++i;
    }
    const std::size_t e_pos = s.find('e');
    for (; i < e_pos; ++i) {
        if (s[i] != '.') out.digits.push_back(s[i]);
    }
    std::from_chars(s.data() + e_pos + (s[e_pos + 1] == '+' ? 2 : 1), s.data() + s.size(),
                    out.exponent);
    return out;
}

// The text without the white space around it, and its sign: what both
// number rules read before the digits.
struct Signed {
    bool negative = false;
    std::string_view magnitude;
};

Signed trim_and_sign(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_space(text[b]))
        ++b;
    while (e > b && is_space(text[e - 1]))
        --e;
    Signed out{false, text.substr(b, e - b)};
    if (!out.magnitude.empty() && (out.magnitude[0] == '+' || out.magnitude[0] == '-')) {
        out.negative = out.magnitude[0] == '-';
        out.magnitude.remove_prefix(1);
    }
    return out;
}

} // namespace

std::optional<double> parse_number(std::string_view text) {
    auto [negative, s] = trim_and_sign(text);
    if (s.empty()) return std::nullopt;

    if (equals_ignoring_case(s, "inf") || equals_ignoring_case(s, "infinity")) {
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (equals_ignoring_case(s, "nan")) {
        const double n = std::nan("");
        return negative ? -n : n;
    }

    const auto d = match_decimal(s);
    if (!d) return std::nullopt;

    std::string clean = d->integer.empty() ? std::string("0") : d->integer;
    if (!d->fraction.empty()) clean += "." + d->fraction;
    if (!d->exponent.empty()) clean += "e" + d->exponent;

    double value = 0.0;
    const auto res = read_double(clean.data(), clean.data() + clean.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the magnitude is beyond the
        // doubles; the rule gives infinity above and zero below.
        value = leading_exponent(*d) > 0 ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return std::nullopt; // cannot happen for text the grammar accepted
    }
    return negative ? -value : value;
}

Beyond beyond_doubles(std::string_view text) {
    const auto d = match_decimal(trim_and_sign(text).magnitude);
    if (!d) return Beyond::within;
    const bool nonzero = (d->integer + d->fraction).find_first_not_of('0') != std::string::npos;
    if (!nonzero) return Beyond::within;
    const double value = std::fabs(parse_number(text).value_or(0.0));
    if (std::isinf(value)) return Beyond::too_large;
    if (value == 0) return Beyond::too_small;
    return Beyond::within;
}

std::optional<std::uint64_t> parse_whole(std::string_view text) {
    const auto [negative, s] = trim_and_sign(text);
    const auto d = match_decimal(s);
    if (!d) return std::nullopt;

    // The exact value is digits x 10^shift, digits = integer and fraction.
    std::string digits = d->integer + d->fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return std::uint64_t{0}; // any zero, "-0" included
    if (negative) return std::nullopt;
    digits.erase(0, first);
    long long exponent = 0;
    bool exponent_negative = false;
    for (const char c : d->exponent) {
        if (c == '-') exponent_negative = true;
        // Saturated: a thousand-digit exponent cannot overflow.
        if (is_digit(c) && exponent < 1'000'000) exponent = exponent * 10 + (c - '0');
    }
    long long shift =
        (exponent_negative ? -exponent : exponent) - static_cast<long long>(d->fraction.size());
    // Trailing zeros moved into the shift: "2500e-2" is 25.
    while (shift < 0 && digits.back() == '0') {
        digits.pop_back();
        ++shift;
    }
    if (shift < 0) return std::nullopt; // a fraction is left
    if (static_cast<long long>(digits.size()) + shift > 20) return std::nullopt;
    digits.append(static_cast<std::size_t>(shift), '0');
    std::uint64_t value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string shortest(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";

    const Digits d = shortest_digits(v);
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= -4 && d.exponent < 16) {
        if (d.exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out += d.digits;
        } else if (n <= d.exponent + 1) {
            out += d.digits;
            out.append(static_cast<std::size_t>(d.exponent + 1 - n), '0');
            out += ".0";
        } else {
            out += d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1));
            out += ".";
            out += d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
        }
        return out;
    }
    out += d.digits[0];
    if (n > 1) {
        out += ".";
        out += d.digits.substr(1);
    }
    const int mag = d.exponent < 0 ? -d.exponent : d.exponent;
    out += d.exponent < 0 ? "e-" : "e+";
    if (mag < 10) out += "0";
    out += std::to_string(mag);
    return out;
}

std::string rounded(double v, int decimals) {
    if (!std::isfinite(v)) return shortest(v);
    // to_chars with a precision rounds the exact binary value of v, so a double
    // just below a half rounds down and only a true tie goes to the even digit.
    // 310 digits before the point cover the largest double.
    const std::string buf = fixed_text(v, decimals < 0 ? 0 : decimals);
    double nearest = 0.0;
    read_double(buf.data(), buf.data() + buf.size(), nearest);
    if (v == 0) nearest = 0.0; // an exact zero, -0.0 included, has no sign
    return shortest(nearest);
}

std::string scaled2(double v) {
    return shortest(std::nearbyint(v * 100) / 100);
}

std::string whole(double v) {
    if (!std::isfinite(v)) return shortest(v);
    const double r = std::nearbyint(v);
    if (r == 0) return "0"; // -0.3 rounds to -0.0, still written "0"
    return fixed_text(r, 0);
}

} // namespace solmet::text
