// Readable figures: each form against a table of values a user meets, with
// the roundings at the edges of a minute, an hour and a decade.

#include "readable.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace solmet::text;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

struct Case {
    double value;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.value << " -> \"" << c.expected << "\"";
}

class HoursMinutes : public testing::TestWithParam<Case> {};
TEST_P(HoursMinutes, RoundsToTheNearestMinute) {
    EXPECT_EQ(hours_minutes(GetParam().value), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Durations, HoursMinutes,
                         testing::Values(Case{0, "0:00"}, Case{29, "0:00"}, Case{31, "0:01"},
                                         Case{133.91, "0:02"}, Case{3599, "1:00"},
                                         Case{3569, "0:59"}, Case{7204.59, "2:00"},
                                         Case{5000, "1:23"}, Case{90000, "25:00"},
                                         Case{36000 + 9 * 60, "10:09"}, Case{-1, "-"},
                                         Case{inf, "-"}, Case{nan_, "-"}));

// Each unit at its edges: a time that rounds up into the next unit is
// written in it, and a short but non-zero time never reads as zero.
class Duration : public testing::TestWithParam<Case> {};
TEST_P(Duration, InTheUnitItsSizeReadsBestIn) {
    EXPECT_EQ(duration(GetParam().value), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Durations, Duration,
                         testing::Values(Case{0, "0 s"}, Case{0.04, "0.040 s"}, Case{0.4, "0.40 s"},
                                         Case{9.96, "10 s"}, Case{21, "21 s"}, Case{119.4, "119 s"},
                                         Case{119.6, "2:00 min"}, Case{133.91, "2:14 min"},
                                         Case{600, "10:00 min"}, Case{3599.4, "59:59 min"},
                                         Case{3599.6, "1:00 h"}, Case{7204.59, "2:00 h"},
                                         Case{90000, "25:00 h"}, Case{48 * 3600.0 - 31, "47:59 h"},
                                         Case{48 * 3600.0 - 29, "2 d 0 h"}, Case{200000, "2 d 8 h"},
                                         Case{-1, "-"}, Case{inf, "-"}, Case{nan_, "-"}));

class HoursText : public testing::TestWithParam<Case> {};
TEST_P(HoursText, TwoDecimalsOfAnHour) {
    EXPECT_EQ(hours_text(GetParam().value), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Durations, HoursText,
                         testing::Values(Case{7204.59, "2.00 h"}, Case{5000, "1.39 h"},
                                         Case{0, "0.00 h"}, Case{133.91, "0.04 h"},
                                         Case{90000, "25.00 h"}, Case{nan_, "-"}));

class MilesKm : public testing::TestWithParam<Case> {};
TEST_P(MilesKm, ThreeFiguresEach) {
    EXPECT_EQ(miles_km(GetParam().value), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Lengths, MilesKm,
    testing::Values(Case{256233.6, "48.5 mi (78.1 km)"}, Case{281.5, "0.0533 mi (0.0858 km)"},
                    Case{5280, "1.00 mi (1.61 km)"}, Case{0, "0.00 mi (0.00 km)"},
                    // 9.996 miles rounds up a decade: "10.0", not "10.00".
                    Case{9.996 * 5280, "10.0 mi (16.1 km)"}, Case{-1, "-"}, Case{inf, "-"}));

class Significant : public testing::TestWithParam<Case> {};
TEST_P(Significant, ThreeFiguresPositional) {
    EXPECT_EQ(significant(GetParam().value, 3), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Values, Significant,
                         testing::Values(Case{48.53, "48.5"}, Case{0.05331, "0.0533"},
                                         Case{1234.6, "1235"}, Case{1234.5, "1234"},
                                         Case{2, "2.00"}, Case{99.96, "100"},
                                         Case{0.0009996, "0.00100"}, Case{1e-5, "0.0000100"},
                                         Case{-4.567, "-4.57"}, Case{inf, "inf"},
                                         Case{nan_, "nan"}));

TEST(Concentration, ThreeFiguresWithItsUnit) {
    EXPECT_EQ(concentration(12.34), "12.3 mg/L");
    EXPECT_EQ(concentration(0.004123), "0.00412 mg/L");
    EXPECT_EQ(concentration(-1), "-");
    EXPECT_EQ(concentration(nan_), "-");
}

struct RatioCase {
    double C, Ct;
    std::string expected;
};
std::ostream& operator<<(std::ostream& out, const RatioCase& c) {
    return out << c.C << "/" << c.Ct;
}
class MultipleOfToxicity : public testing::TestWithParam<RatioCase> {};
TEST_P(MultipleOfToxicity, TwoFiguresOrWhole) {
    EXPECT_EQ(multiple_of_toxicity(GetParam().C, GetParam().Ct), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Ratios, MultipleOfToxicity,
                         testing::Values(RatioCase{320, 100, "3.2 \u00d7 the toxicity value"},
                                         RatioCase{41, 100, "0.41 \u00d7 the toxicity value"},
                                         RatioCase{12000, 100, "120 \u00d7 the toxicity value"},
                                         RatioCase{100, 100, "1.0 \u00d7 the toxicity value"},
                                         RatioCase{1, 0, "-"}, RatioCase{1, -5, "-"},
                                         RatioCase{nan_, 100, "-"}));

} // namespace
