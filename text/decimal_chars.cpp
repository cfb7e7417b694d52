#include "decimal_chars.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

// libc++ before LLVM 17 has no std::to_chars or std::from_chars for doubles.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define SOLMET_CHARCONV_DOUBLES 0
#else
#define SOLMET_CHARCONV_DOUBLES 1
#include <array>
#include <charconv>
#endif

namespace solmet::text {

namespace {

std::string printed(const char* format, int precision, double v) {
    // 310 digits before the point cover the largest double.
    std::vector<char> buf(340 + static_cast<std::size_t>(precision));
    const int n = std::snprintf(buf.data(), buf.size(), format, precision, v);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string non_finite(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    return v < 0 ? "-inf" : "inf";
}

} // namespace

std::string portable_shortest_scientific(double v) {
    if (!std::isfinite(v)) return non_finite(v);
    // printf's %.*e rounds the exact binary value, so the first precision
    // whose text reads back as v gives the shortest digits, and of the texts
    // of that many digits the nearest to v, as the shortest round trip does.
    for (int p = 0; p < 17; ++p) {
        std::string s = printed("%.*e", p, v);
        if (std::strtod(s.c_str(), nullptr) == v) return s;
    }
    return printed("%.*e", 16, v);
}

std::string portable_shortest_text(double v) {
    if (!std::isfinite(v)) return non_finite(v);
    const std::string sci = portable_shortest_scientific(v);
    // Digits and decimal exponent of the scientific text: [-]d[.ddd]e(+|-)XX.
    std::string_view s = sci;
    std::string sign;
    if (s.front() == '-') {
        sign = "-";
        s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    std::string digits(1, s[0]);
    if (e > 1) digits.append(s.substr(2, e - 2));
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    const auto n = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number in fixed notation is written exactly (to_chars is
        // printf's %f at the precision of the shortest form), digits beyond
        // the shortest ones included: as long as the shortest form padded.
        fixed = printed("%.*f", 0, std::fabs(v));
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0.";
        fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
        fixed += digits;
    }
    if (v == 0) fixed.assign(1, '0');
    std::string text = sign;
    text += fixed.size() <= s.size() ? std::string_view(fixed) : s;
    return text;
}

std::string portable_fixed_text(double v, int decimals) {
    if (!std::isfinite(v)) return non_finite(v);
    return printed("%.*f", decimals < 0 ? 0 : decimals, v);
}

DecimalRead portable_read_double(const char* first, const char* last, double& value) {
    // The longest prefix of the form from_chars reads: [-]digits[.digits][e[+-]digits].
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    // Infinity and NaN, spelled in any case, as from_chars's general form reads them.
    const auto word = [&](const char* w) {
        const std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(last - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(p[i])) != w[i]) return false;
        return true;
    };
    if (word("inf")) {
        p += word("infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc{}};
    }
    if (word("nan")) {
        p += 3;
        if (p != last && *p == '(') { // nan(n-char-sequence)
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
        return {p, std::errc{}};
    }
    const char* digits_from = p;
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    std::size_t count = static_cast<std::size_t>(p - digits_from);
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && *p >= '0' && *p <= '9')
            ++p;
        count += static_cast<std::size_t>(p - frac);
        if (p - frac == 0 && count == 0) return {first, std::errc::invalid_argument};
    }
    if (count == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exp_digits = q;
        while (q != last && *q >= '0' && *q <= '9')
            ++q;
        if (q != exp_digits) p = q; // an 'e' without digits is not part of the number
    }
    const std::string text(first, p);
    errno = 0;
    const double r = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (r == 0 || std::isinf(r))) return {p, std::errc::result_out_of_range};
    value = r;
    return {p, std::errc{}};
}

#if SOLMET_CHARCONV_DOUBLES

std::string shortest_text(double v) {
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), res.ptr);
}

std::string shortest_scientific(double v) {
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    return std::string(buf.data(), res.ptr);
}

std::string fixed_text(double v, int decimals) {
    std::vector<char> buf(340 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals));
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed,
                                   decimals < 0 ? 0 : decimals);
    return std::string(buf.data(), res.ptr);
}

DecimalRead read_double(const char* first, const char* last, double& value) {
    const auto res = std::from_chars(first, last, value);
    return {res.ptr, res.ec};
}

#else

std::string shortest_text(double v) {
    return portable_shortest_text(v);
}
std::string shortest_scientific(double v) {
    return portable_shortest_scientific(v);
}
std::string fixed_text(double v, int decimals) {
    return portable_fixed_text(v, decimals);
}
DecimalRead read_double(const char* first, const char* last, double& value) {
    return portable_read_double(first, last, value);
}

#endif

} // namespace solmet::text
