#pragma once
// How the calculator reads a field's text as a number and writes numbers into
// fields. Plain C++, no Qt: the window and the command line share these rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solmet::text {

// Text-to-number rule. Accepts surrounding white space, an optional sign, then
// a decimal number (digits with at most one ".", at least one digit, optional
// exponent e/E with optional sign and digits; single "_" between two digits
// groups them) or inf, infinity, nan in any case. The value is the nearest
// double (ties to even). Anything else, the empty text included, gives nullopt.
// The decimal separator is "." whatever the locale.
std::optional<double> parse_number(std::string_view text);

// Where a decimal number written in full lies beyond the doubles that
// parse_number reads it to: `too_large` when its magnitude rounds to
// infinity ("1e400", a width that would give a discharge of "inf"),
// `too_small` when a number that is not zero rounds to zero ("1e-400"). The
// words "inf" and "infinity", zero and every text parse_number refuses are
// `within` (they are refused, where they are, for what they are).
enum class Beyond { within, too_large, too_small };
Beyond beyond_doubles(std::string_view text);

// The same rule for a count or a seed: a text parse_number accepts whose
// exact decimal value is a whole number from 0 to 2^64 - 1 ("1_000", " 42 ",
// "+7", "1e3", "2.50e1", "-0"). Digits are read exactly, beyond a double's
// precision: "18446744073709551615" is 2^64 - 1, "9007199254740993" is not
// rounded. Anything else (a fraction, a negative number, inf, nan, a number
// above 2^64 - 1, text that is no number) gives nullopt.
std::optional<std::uint64_t> parse_whole(std::string_view text);

// Shortest round-trip text of v: positional for decimal exponents -4..15
// ("144.0", "0.0001"), otherwise exponent form ("1e-05", "1.5e+16"); "-0.0",
// "inf", "-inf", "nan". This is the plain display.
std::string shortest(double v);

// Rounded display: v rounded to `decimals` decimals on its exact value (only an
// exact tie goes to the even digit), written by shortest(). An exact zero is
// written without a sign ("0.0" for -0.0: a drop of "-0" ft has no area, not a
// negative one); a negative value that rounds to zero keeps its sign
// (-0.04 -> "-0.0"), which shows that something negative went in.
std::string rounded(double v, int decimals);

// Scaled display with 2 decimals: nearbyint(v * 100) / 100 in double
// arithmetic (ties to even), written by shortest().
std::string scaled2(double v);

// Whole display: v rounded to the nearest integer (ties to even), written as
// an integer without a point ("-3", "0"). Meant for finite values.
std::string whole(double v);

} // namespace solmet::text
