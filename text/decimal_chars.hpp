#pragma once
// Doubles to decimal text and back, exactly as std::to_chars and
// std::from_chars do it, for every build of the program. The desktop's C++
// library has both; the WebAssembly engine's (libc++ of Emscripten 3.1) has
// neither for doubles, so there the same results come from the C library's
// correctly rounded strtod and exact printf (portable_*). Every text the
// calculator shows or reads goes through here, so that the page and the
// desktop read and write the same digits.

#include <string>
#include <system_error>

namespace solmet::text {

// The shortest text that reads back as v, as std::to_chars(first, last, v)
// writes it: fixed or scientific notation, whichever is shorter (fixed on a
// tie); "inf", "-inf", "nan" or "-nan" for those.
std::string shortest_text(double v);

// The shortest digits that read back as v in scientific notation, as
// std::to_chars(..., v, std::chars_format::scientific) writes them:
// "1.2345e+02", "5e-324".
std::string shortest_scientific(double v);

// The exact binary value of v rounded to `decimals` (>= 0) places in fixed
// notation, as std::to_chars(..., v, std::chars_format::fixed, decimals):
// "-0.00" for -0.001 at two places.
std::string fixed_text(double v, int decimals);

// What a read gives: the end of the number read, and an error as
// std::from_chars gives one (invalid_argument: no number at first;
// result_out_of_range: the number is beyond the doubles or underflows to
// zero, and value is left alone).
struct DecimalRead {
    const char* ptr;
    std::errc ec;
};

// The double nearest to the decimal number at the start of [first, last), as
// std::from_chars(first, last, value) reads it (chars_format::general): an
// optional '-', digits with an optional point, an optional exponent; no
// leading blank or '+', no hexadecimal.
DecimalRead read_double(const char* first, const char* last, double& value);

// The C-library forms of the same (used by the calls above where the C++
// library has no floating-point to_chars and from_chars); always built, so
// that the desktop's tests hold them to the C++ library's results. They read
// and write "." as the decimal point only in the "C" locale, which is the
// only one the WebAssembly engine has.
std::string portable_shortest_text(double v);
std::string portable_shortest_scientific(double v);
std::string portable_fixed_text(double v, int decimals);
DecimalRead portable_read_double(const char* first, const char* last, double& value);

} // namespace solmet::text
