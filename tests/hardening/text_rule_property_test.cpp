// Property checks of the field text rules against oracles that share no code
// with them: the C library's strtod and printf for values, a regular
// expression of the number grammar for what is accepted. The generators use
// fixed seeds, so every run checks the same cases.

#include "field_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using solmet::text::parse_number;
using solmet::text::shortest;

// The grammar of a number, written as a regular expression: blanks around, an
// optional sign, then a decimal number (digit runs grouped by single
// underscores, at most one point, at least one digit, optional exponent) or
// one of the words inf, infinity, nan in any case.
const std::regex& number_grammar() {
    static const std::regex re = [] {
        const std::string ws = "[ \\t\\n\\v\\f\\r]*";
        const std::string digits = "[0-9]+(?:_[0-9]+)*";
        const std::string decimal = "(?:" + digits + "(?:\\.(?:" + digits + ")?)?|\\." + digits +
                                    ")(?:[eE][+-]?" + digits + ")?";
        const std::string words = "[iI][nN][fF](?:[iI][nN][iI][tT][yY])?|[nN][aA][nN]";
        return std::regex("^" + ws + "[+-]?(?:" + decimal + "|" + words + ")" + ws + "$");
    }();
    return re;
}

// strtod on the text with every underscore taken out and the surrounding
// blanks trimmed (strtod itself would stop at a trailing blank).
double strtod_oracle(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (c != '_') clean.push_back(c);
    const auto first = clean.find_first_not_of(" \t\n\v\f\r");
    const auto last = clean.find_last_not_of(" \t\n\v\f\r");
    clean = clean.substr(first, last - first + 1);
    char* end = nullptr;
    const double v = std::strtod(clean.c_str(), &end);
    EXPECT_EQ(end, clean.c_str() + clean.size()) << "strtod stopped early on \"" << clean << "\"";
    return v;
}

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string hex(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// ---------------------------------------------------------------------------
// Number to text and back

// The significant digits of a number text: sign, point, exponent and the
// zeros that only place the point are dropped ("0.000120" -> "12",
// "1.5e+16" -> "15", "144.0" -> "144").
std::string significant_digits(const std::string& text) {
    std::string mantissa = text.substr(0, text.find('e'));
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits.push_back(c);
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    const auto last = digits.find_last_not_of('0');
    return digits.substr(first, last - first + 1);
}

// printf's correctly rounded p significant digits of v, and the decimal
// exponent of the first of them.
struct Rounded {
    std::string digits;
    int exponent = 0;
};

Rounded printf_digits(double v, int p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, std::fabs(v));
    const std::string s(buf);
    Rounded r;
    for (char c : s.substr(0, s.find('e')))
        if (c != '.') r.digits.push_back(c);
    r.exponent = std::atoi(s.c_str() + s.find('e') + 1);
    return r;
}

// Does the decimal digits x 10^(exponent - digits + 1) read back as |v|?
bool reads_back(const std::string& digits, int exponent, double v) {
    const std::string text = digits + "e" + std::to_string(exponent - int(digits.size()) + 1);
    return std::strtod(text.c_str(), nullptr) == std::fabs(v);
}

// The p-digit neighbours of the correctly rounded p digits: one unit in the
// last place below and above (as integers at the same decimal exponent).
std::vector<std::string> neighbours(const Rounded& r) {
    std::vector<std::string> out;
    const long long m = std::stoll(r.digits);
    for (long long n : {m - 1, m + 1})
        if (n > 0) out.push_back(std::to_string(n));
    return out;
}

// The shortest text of a finite v, checked against printf and strtod:
// it reads back to v; it has the fewest significant digits that can read
// back; among those it is the nearest to v; and it is written in the notation
// the decimal exponent calls for.
void check_shortest(double v) {
    const std::string text = shortest(v);
    SCOPED_TRACE("v = " + hex(v) + " written \"" + text + "\"");

    const auto back = parse_number(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(same_double(*back, v)) << "read back as " << hex(*back);
    ASSERT_EQ(std::signbit(v), text[0] == '-');

    if (v == 0) {
        ASSERT_EQ(text, std::signbit(v) ? "-0.0" : "0.0");
        return;
    }

    // No string with one digit fewer reads back: the candidates are printf's
    // correctly rounded digits and their two neighbours.
    const std::string got = significant_digits(text);
    const int n = static_cast<int>(got.size());
    ASSERT_LE(n, 17);
    if (n > 1) {
        const Rounded shorter = printf_digits(v, n - 1);
        ASSERT_FALSE(reads_back(shorter.digits, shorter.exponent, v)) << shorter.digits;
        for (const std::string& c : neighbours(shorter)) {
            if (c.size() != shorter.digits.size()) continue; // 99 -> 100: another exponent
            ASSERT_FALSE(reads_back(c, shorter.exponent, v)) << c;
        }
    }

    // With n digits: the nearest (printf's) whenever it reads back, otherwise
    // a neighbour that does (only possible at a power of two, where the
    // doubles below lie closer together than those above).
    const Rounded best = printf_digits(v, n);
    const std::string best_digits = significant_digits(best.digits);
    if (reads_back(best.digits, best.exponent, v)) {
        ASSERT_EQ(got, best_digits);
    } else {
        int binary_exponent = 0;
        ASSERT_EQ(std::fabs(std::frexp(v, &binary_exponent)), 0.5)
            << "nearest " << best.digits << " does not read back, yet v is no power of two";
    }

    // Notation by the decimal exponent of the first digit.
    const int e = best.exponent;
    static const std::regex positional("-?[0-9]+\\.[0-9]+");
    static const std::regex exponent_form("-?[1-9](\\.[0-9]*[1-9])?e[+-][0-9]{2,3}");
    if (e >= -4 && e < 16) {
        ASSERT_TRUE(std::regex_match(text, positional));
        const std::string fraction = text.substr(text.find('.') + 1);
        ASSERT_TRUE(fraction == "0" || fraction.back() != '0') << "trailing zero";
        // Digits before the point: "0" below 1, otherwise e + 1 of them
        // without a leading zero.
        const std::size_t sign = text[0] == '-' ? 1 : 0;
        const std::string whole = text.substr(sign, text.find('.') - sign);
        if (e < 0) {
            ASSERT_EQ(whole, "0");
        } else {
            ASSERT_EQ(whole.size(), static_cast<std::size_t>(e + 1));
            ASSERT_NE(whole[0], '0');
        }
    } else {
        ASSERT_TRUE(std::regex_match(text, exponent_form));
        const std::string exp = text.substr(text.find('e') + 1);
        ASSERT_EQ(std::stoi(exp), e);
    }
}

// Random doubles of three kinds: random bit patterns (every exponent, the
// subnormals included), magnitudes spread evenly over the powers of ten around
// the two notations' border, and short decimals such as a user types.
TEST(ShortestTextProperty, ReadsBackExactlyWithTheFewestDigits) {
    std::mt19937_64 rng(0x501e7u);
    std::uniform_real_distribution<double> decade(-7.0, 19.0);
    std::uniform_int_distribution<long long> mantissa(0, 99'999'999);
    std::uniform_int_distribution<int> scale(0, 12);

    for (int i = 0; i < 60'000; ++i) {
        double v = std::bit_cast<double>(rng());
        if (!std::isfinite(v)) continue;
        check_shortest(v);
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 40'000; ++i) {
        const double v = std::pow(10.0, decade(rng)) * (rng() & 1 ? -1 : 1);
        check_shortest(v);
        check_shortest(std::nextafter(v, 0.0));
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 40'000; ++i) {
        const double v = static_cast<double>(mantissa(rng)) / std::pow(10.0, scale(rng));
        check_shortest(v);
        check_shortest(-v);
        if (HasFatalFailure()) return;
    }
    // Subnormals, the smallest and largest doubles, powers of two.
    for (double v : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::epsilon(),
                     0.0, -0.0, 1e-5, 1e16, 9999999999999998.0, 0.0001, 0.00009999999999999999})
        check_shortest(v);
    for (int k = -1074; k <= 1023; ++k)
        check_shortest(std::ldexp(1.0, k));
}

// ---------------------------------------------------------------------------
// Text to number

// Random texts from the characters a number is made of and a few letters, in
// three mixes: any order (mostly refused), a number template with one
// character changed (near misses), and well-formed numbers (long digit runs,
// exponents at the ends of the double range, underscores, blanks, words).
class TextGenerator {
  public:
    explicit TextGenerator(std::uint64_t seed) : rng_(seed) {}

    std::string any_order() {
        static const std::string alphabet = "0123456789+-.eE_ \tinfINFatyTYnNx";
        std::string s;
        const int len = pick(0, 12);
        for (int i = 0; i < len; ++i)
            s.push_back(alphabet[pick(0, static_cast<int>(alphabet.size()) - 1)]);
        return s;
    }

    std::string well_formed() {
        std::string s = blanks();
        if (pick(0, 2) == 0) s.push_back(pick(0, 1) ? '+' : '-');
        if (pick(0, 9) == 0) {
            static const char* words[] = {"inf", "infinity", "nan", "INF", "Infinity",
                                          "NaN", "iNfInItY", "nAn", "inF"};
            s += case_mixed(words[pick(0, 8)]);
        } else {
            const int shape = pick(0, 2);
            if (shape != 1) s += digit_run();
            if (shape != 0 || pick(0, 3) == 0) {
                s.push_back('.');
                if (shape == 1 || pick(0, 1)) s += digit_run();
            }
            if (pick(0, 1)) {
                s.push_back(pick(0, 1) ? 'e' : 'E');
                const int sign = pick(0, 2);
                if (sign) s.push_back(sign == 1 ? '+' : '-');
                s += exponent_digits();
            }
        }
        return s + blanks();
    }

    std::string near_miss() {
        std::string s = well_formed();
        static const std::string alphabet = "0123456789+-.eE_ ,x";
        const char c = alphabet[pick(0, static_cast<int>(alphabet.size()) - 1)];
        const std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(s.size())));
        switch (pick(0, 2)) {
        case 0:
            s.insert(at, 1, c);
            break;
        case 1:
            if (!s.empty()) s.erase(at == s.size() ? at - 1 : at, 1);
            break;
        default:
            if (at < s.size()) s[at] = c;
        }
        return s;
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::string blanks() {
        static const char* choices[] = {"", "", "", " ", "  ", "\t", " \t", "\n"};
        return choices[pick(0, 7)];
    }

    std::string case_mixed(std::string w) {
        for (char& c : w)
            if (pick(0, 1)) c = static_cast<char>(c ^ 0x20);
        return w;
    }

    // Mostly short runs, sometimes long enough to need more than 17 digits.
    std::string digit_run() {
        const int len = pick(0, 5) == 0 ? pick(18, 60) : pick(1, 8);
        std::string s;
        for (int i = 0; i < len; ++i) {
            if (i > 0 && pick(0, 6) == 0) s.push_back('_');
            s.push_back(static_cast<char>('0' + pick(0, 9)));
        }
        return s;
    }

    // Exponents near the ends of the double range as often as small ones.
    std::string exponent_digits() {
        static const int edges[] = {0,   1,   5,   15,  16,  22,  23,  290, 307,
                                    308, 309, 320, 323, 324, 325, 340, 400, 99999};
        std::string s = std::to_string(edges[pick(0, 17)] + pick(-1, 1) * pick(0, 1));
        if (s[0] == '-') s = "0";
        if (pick(0, 4) == 0) s = "0" + s;
        if (s.size() > 1 && pick(0, 3) == 0) s.insert(1, "_");
        return s;
    }

    std::mt19937_64 rng_;
};

void check_text(const std::string& text, int& accepted) {
    SCOPED_TRACE("text \"" + text + "\"");
    const bool grammatical = std::regex_match(text, number_grammar());
    const auto parsed = parse_number(text);
    ASSERT_EQ(parsed.has_value(), grammatical);
    if (!grammatical) return;
    ++accepted;
    const double expected = strtod_oracle(text);
    ASSERT_TRUE(same_double(*parsed, expected))
        << "parsed " << hex(*parsed) << ", strtod gives " << hex(expected);
}

TEST(TextToNumberProperty, AcceptsExactlyTheGrammarAndAgreesWithStrtod) {
    TextGenerator gen(0x7e47u);
    int accepted = 0, total = 0;
    for (int i = 0; i < 60'000; ++i) {
        for (const std::string& text : {gen.any_order(), gen.well_formed(), gen.near_miss()}) {
            check_text(text, accepted);
            ++total;
            if (HasFatalFailure()) return;
        }
    }
    // The mixes are only useful while both answers are common.
    EXPECT_GT(accepted, total / 4);
    EXPECT_LT(accepted, total * 3 / 4);
}

// Hand-picked texts at the grammar's and the double range's edges, through the
// same two oracles.
TEST(TextToNumberProperty, EdgesAgreeWithTheOracles) {
    const char* texts[] = {
        "",
        " ",
        "+",
        "-",
        ".",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1_",
        "_1",
        "1__0",
        "1_.0",
        "1._0",
        "1.0_",
        "1e_5",
        "1e5_",
        "1_000",
        "1_0.0_1e1_0",
        "+.5",
        "-5.",
        "5.e3",
        "1,5",
        "1 5",
        "0x10",
        "1e5.0",
        "--1",
        "+-1",
        "infinit",
        "infinityy",
        "nann",
        "-NaN",
        "+Inf",
        "\t-0.0\n",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "2e308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1e-400",
        "9007199254740993",
        "9007199254740993.0000001",
        "0.000000000000000000000000000000000000000000000000000000000001e60",
        "100000000000000000000000000000000000000000000000000000000000e-60",
        "1e999999999999999999999",
        "1e-999999999999999999999",
        "0e999999999999999999999",
    };
    int accepted = 0;
    for (const char* t : texts) {
        check_text(t, accepted);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(accepted, 20);
}

} // namespace
