// The form's text rules, case by case. These rules decide what the user sees
// in every result field and which typed text reaches a formula, so each table
// below pins a family of inputs: accepted numbers, refused text, and the four
// display forms with their tie behaviour.

#include "field_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace {

using namespace solmet::text;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double sec_to_hour = 0.0002777777777777778;

// ---------------------------------------------------------------- parse_number

struct Accepted {
    const char* text;
    double value;
};
std::ostream& operator<<(std::ostream& os, const Accepted& c) {
    return os << '"' << c.text << "\" -> " << shortest(c.value);
}

class ParseAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(ParseAccepted, GivesNearestDouble) {
    const auto& c = GetParam();
    const auto v = parse_number(c.text);
    ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
    EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    FieldText, ParseAccepted,
    ::testing::Values(
        // plain decimals, with and without digits on either side of the point
        Accepted{"144", 144.0}, Accepted{"144.0", 144.0}, Accepted{"0.96", 0.96},
        Accepted{".5", 0.5}, Accepted{"5.", 5.0}, Accepted{"0", 0.0}, Accepted{"00012", 12.0},
        Accepted{"5.95", 5.95}, Accepted{"52.356", 52.356},
        // signs
        Accepted{"+3", 3.0}, Accepted{"-2.5", -2.5}, Accepted{"-0", -0.0}, Accepted{"+.5", 0.5},
        // white space around the number
        Accepted{" 1.5 ", 1.5}, Accepted{"\t20\n", 20.0}, Accepted{"  -7  ", -7.0},
        // exponents
        Accepted{"1e3", 1000.0}, Accepted{"1E-3", 0.001}, Accepted{"1e+3", 1000.0},
        Accepted{"2.5e0", 2.5}, Accepted{".5e1", 5.0}, Accepted{"5.e-1", 0.5},
        Accepted{"1.5e16", 1.5e16},
        // underscores between two digits, in every digit run
        Accepted{"1_000", 1000.0}, Accepted{"1_000_000.5", 1000000.5}, Accepted{"0.000_1", 0.0001},
        Accepted{"1e1_0", 1e10}, Accepted{"-1_2.3_4e-0_1", -1.234},
        // special words in any case, with a sign
        Accepted{"inf", inf}, Accepted{"INF", inf}, Accepted{"Infinity", inf},
        Accepted{"-iNfInItY", -inf}, Accepted{"+inf", inf},
        // nearest double, ties to even
        Accepted{"0.1", 0.1}, Accepted{"9007199254740993", 9007199254740992.0},
        Accepted{"9007199254740995", 9007199254740996.0}, Accepted{"2.675", 2.675},
        // beyond the doubles: infinity above, zero or a subnormal below
        Accepted{"1e400", inf}, Accepted{"-1e400", -inf}, Accepted{"1e-400", 0.0},
        Accepted{"-1e-400", -0.0}, Accepted{"4e-320", 4e-320}, Accepted{"5e-324", 5e-324},
        Accepted{"1e99999999999999999999", inf}, Accepted{"0e99999999999999999999", 0.0},
        Accepted{"1.7976931348623157e308", 1.7976931348623157e308}));

class ParseRefused : public ::testing::TestWithParam<const char*> {};

TEST_P(ParseRefused, IsNotANumber) {
    EXPECT_FALSE(parse_number(GetParam()).has_value()) << '"' << GetParam() << '"';
}

INSTANTIATE_TEST_SUITE_P(FieldText, ParseRefused,
                         ::testing::Values(
                             // empty and blank fields
                             "", " ", "   ", "\t",
                             // letters and words that are almost numbers
                             "abc", "one", "1a", "1d", "1f", "0x10", "infinit", "infinityy", "nana",
                             "in f", "e5",
                             // grouping and foreign separators
                             "1,5", "1,000", "1 000", "1'000", "1.000,5",
                             // misplaced underscores
                             "_1", "1_", "1__000", "1_.5", "1._5", "1e_5", "1_e5", "1e5_", "+_1",
                             "_",
                             // broken structure
                             ".", "+", "-", "++1", "+-1", "--1", "1.2.3", "1e", "1e+", "1E-",
                             "1e5.5", "1e 5", "1 e5", "- 1", ".e1", "+inf inity", "nan(1)", "1.5.",
                             // signs only once and before the number
                             "1-", "1+"));

TEST(ParseNumber, NanInAnyCase) {
    for (const char* t : {"nan", "NaN", "NAN", "+nan", "-Nan", " nan "}) {
        const auto v = parse_number(t);
        ASSERT_TRUE(v.has_value()) << t;
        EXPECT_TRUE(std::isnan(*v)) << t;
    }
}

// ------------------------------------------------------------------- shortest

struct Shown {
    double value;
    const char* text;
};
std::ostream& operator<<(std::ostream& os, const Shown& c) {
    return os << shortest(c.value) << " -> \"" << c.text << '"';
}

class Shortest : public ::testing::TestWithParam<Shown> {};

TEST_P(Shortest, WritesShortestRoundTripText) {
    EXPECT_EQ(shortest(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    FieldText, Shortest,
    ::testing::Values(
        // whole numbers keep ".0"
        Shown{144.0, "144.0"}, Shown{5000.0, "5000.0"}, Shown{0.0, "0.0"}, Shown{-0.0, "-0.0"},
        Shown{1.2, "1.2"}, Shown{1.0, "1.0"}, Shown{156.0, "156.0"},
        // positional range: decimal exponent -4 .. 15
        Shown{0.0001, "0.0001"}, Shown{0.00015, "0.00015"}, Shown{1e15, "1000000000000000.0"},
        Shown{9999999999999998.0, "9999999999999998.0"}, Shown{123.456, "123.456"},
        Shown{0.1, "0.1"}, Shown{1.0 / 3.0, "0.3333333333333333"},
        Shown{3.1590000000000003, "3.1590000000000003"}, Shown{-2.5, "-2.5"},
        Shown{1.3888888888888888, "1.3888888888888888"},
        // exponent form outside it, with at least two exponent digits
        Shown{1e-05, "1e-05"}, Shown{0.00009, "9e-05"}, Shown{1.5e16, "1.5e+16"},
        Shown{1e16, "1e+16"}, Shown{1e20, "1e+20"}, Shown{-1.25e-7, "-1.25e-07"},
        Shown{5e-324, "5e-324"}, Shown{1.7976931348623157e308, "1.7976931348623157e+308"},
        Shown{1.2345678901234568e16, "1.2345678901234568e+16"},
        // non-finite values
        Shown{inf, "inf"}, Shown{-inf, "-inf"}));

TEST(Shortest, NotANumber) {
    EXPECT_EQ(shortest(std::nan("")), "nan");
    EXPECT_EQ(shortest(-std::nan("")), "nan");
}

TEST(Shortest, ReadsBackToTheSameDouble) {
    // Random bit patterns cover every exponent; the written text must read
    // back exactly, or a value shown in a field would change when a later step
    // reads the field.
    std::mt19937_64 gen(20240601);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        const std::string t = shortest(v);
        const auto back = parse_number(t);
        ASSERT_TRUE(back.has_value()) << t;
        ASSERT_EQ(*back, v) << t;
        ASSERT_EQ(std::signbit(*back), std::signbit(v)) << t;
    }
}

// ---------------------------------------------------------------- parse_whole

struct WholeCase {
    const char* text;
    std::optional<std::uint64_t> value; // nullopt: refused
};
std::ostream& operator<<(std::ostream& os, const WholeCase& c) {
    return os << '"' << c.text << '"';
}

class ParseWhole : public ::testing::TestWithParam<WholeCase> {};

// Counts and seeds follow the number rule of every field, read exactly: no
// rounding through a double, no wrapping, no C prefixes.
TEST_P(ParseWhole, IsExactOrRefused) {
    EXPECT_EQ(parse_whole(GetParam().text), GetParam().value);
}

constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    FieldText, ParseWhole,
    ::testing::Values(WholeCase{"200", 200}, WholeCase{" 1_000 ", 1000}, WholeCase{"+7", 7},
                      WholeCase{"0", 0}, WholeCase{"-0", 0}, WholeCase{"1e3", 1000},
                      WholeCase{"2.50e1", 25}, WholeCase{"2500e-2", 25}, WholeCase{"12.000", 12},
                      WholeCase{"0.0e999999", 0}, WholeCase{"18446744073709551615", max_u64},
                      WholeCase{"18_446_744_073_709_551_615", max_u64},
                      WholeCase{"9007199254740993", 9007199254740993ULL}, // not rounded to 2^53
                      WholeCase{"1.8446744073709551615e19", max_u64},
                      // refused: beyond 2^64 - 1, negative, fractional, not the rule's text
                      WholeCase{"18446744073709551616", std::nullopt},
                      WholeCase{"1e20", std::nullopt}, WholeCase{"1e999999999999", std::nullopt},
                      WholeCase{"-1", std::nullopt}, WholeCase{"1.5", std::nullopt},
                      WholeCase{"1e-1", std::nullopt}, WholeCase{"", std::nullopt},
                      WholeCase{" ", std::nullopt}, WholeCase{"0x10", std::nullopt},
                      WholeCase{"1__000", std::nullopt}, WholeCase{"_1", std::nullopt},
                      WholeCase{"inf", std::nullopt}, WholeCase{"nan", std::nullopt},
                      WholeCase{"abc", std::nullopt}, WholeCase{"1,000", std::nullopt}));

// -------------------------------------------------------------------- rounded

struct RoundedCase {
    double value;
    int decimals;
    const char* text;
};
std::ostream& operator<<(std::ostream& os, const RoundedCase& c) {
    return os << shortest(c.value) << " to " << c.decimals << " -> \"" << c.text << '"';
}

class Rounded : public ::testing::TestWithParam<RoundedCase> {};

TEST_P(Rounded, RoundsTheExactValue) {
    const auto& c = GetParam();
    EXPECT_EQ(rounded(c.value, c.decimals), c.text) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    FieldText, Rounded,
    ::testing::Values(
        // areas and loads of the form
        RoundedCase{5000.0, 1, "5000.0"}, RoundedCase{144.0, 1, "144.0"},
        RoundedCase{1884.9555921538758, 1, "1885.0"}, RoundedCase{216.01591086083417, 1, "216.0"},
        RoundedCase{314.1592653589793, 1, "314.2"}, RoundedCase{19.992, 1, "20.0"},
        RoundedCase{0.04, 1, "0.0"}, RoundedCase{0.4775, 1, "0.5"}, RoundedCase{1e20, 1, "1e+20"},
        // exact ties go to the even digit; near-ties follow the exact value
        RoundedCase{0.25, 1, "0.2"}, RoundedCase{0.75, 1, "0.8"}, RoundedCase{0.35, 1, "0.3"},
        RoundedCase{0.45, 1, "0.5"}, RoundedCase{2.675, 2, "2.67"}, RoundedCase{0.025, 2, "0.03"},
        RoundedCase{0.015, 2, "0.01"}, RoundedCase{0.125, 2, "0.12"}, RoundedCase{0.375, 2, "0.38"},
        // discharges
        RoundedCase{60.0, 2, "60.0"}, RoundedCase{3.1590000000000003, 2, "3.16"},
        RoundedCase{10.0, 2, "10.0"},
        // signs; an exact zero has none (a drop "-0" ft long has no area)
        RoundedCase{-0.04, 1, "-0.0"}, RoundedCase{-1.25, 1, "-1.2"}, RoundedCase{-0.0, 1, "0.0"},
        RoundedCase{-0.0, 2, "0.0"}, RoundedCase{-2.675, 2, "-2.67"},
        // non-finite values pass through
        RoundedCase{inf, 1, "inf"}, RoundedCase{-inf, 2, "-inf"},
        RoundedCase{1.7976931348623157e308, 2, "1.7976931348623157e+308"}));

TEST(Rounded, NotANumber) {
    EXPECT_EQ(rounded(std::nan(""), 1), "nan");
}

// -------------------------------------------------------------------- scaled2

class Scaled2 : public ::testing::TestWithParam<Shown> {};

TEST_P(Scaled2, RoundsTheHundredfoldValue) {
    EXPECT_EQ(scaled2(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(FieldText, Scaled2,
                         ::testing::Values(
                             // the doubles that rounded display writes differently
                             Shown{2.675, "2.68"}, Shown{0.025, "0.02"}, Shown{0.015, "0.02"},
                             // exposure times in hours from model seconds
                             Shown{5000 * sec_to_hour, "1.39"}, Shown{3600 * sec_to_hour, "1.0"},
                             Shown{54 * sec_to_hour, "0.02"}, Shown{90 * sec_to_hour, "0.02"},
                             Shown{18 * sec_to_hour, "0.0"}, Shown{133.91 * sec_to_hour, "0.04"},
                             Shown{7204.59 * sec_to_hour, "2.0"}, Shown{0.0, "0.0"},
                             Shown{-0.004, "-0.0"}, Shown{inf, "inf"}));

// ---------------------------------------------------------------------- whole

class Whole : public ::testing::TestWithParam<Shown> {};

TEST_P(Whole, RoundsToAnIntegerWithoutPoint) {
    EXPECT_EQ(whole(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(FieldText, Whole,
                         ::testing::Values(Shown{12345.5, "12346"}, Shown{12346.5, "12346"},
                                           Shown{2.5, "2"}, Shown{3.5, "4"}, Shown{281.4, "281"},
                                           Shown{256233.6, "256234"}, Shown{0.0, "0"},
                                           Shown{-0.0, "0"}, Shown{-0.4, "0"}, Shown{0.5, "0"},
                                           Shown{-0.5, "0"}, Shown{-3.5, "-4"}, Shown{-2.4, "-2"},
                                           Shown{1e20, "100000000000000000000"},
                                           Shown{9007199254740993.0, "9007199254740992"}));

} // namespace
