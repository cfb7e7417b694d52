// Which typed text the window marks at the field, and why. Each row is one
// kind of text a user types on the way to a number, or one that can never
// make a calculation: the mark must come for the second kind only.

#include "channel_slope.hpp"
#include "field_check.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <ostream>
#include <string>

namespace {

using solmet::text::field_problem;
using solmet::text::FieldNeed;

struct Case {
    const char* text;
    FieldNeed need;
    const char* reason; // a word the tooltip must contain; nullptr: no mark
};
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << '"' << c.text << "\" as "
              << (c.need == FieldNeed::positive ? "positive" : "optional non-negative");
}

class FieldProblem : public ::testing::TestWithParam<Case> {};

TEST_P(FieldProblem, MarksOnlyTextThatCannotCompute) {
    const Case& c = GetParam();
    const auto problem = field_problem(c.text, c.need);
    if (!c.reason) {
        EXPECT_FALSE(problem.has_value()) << *problem;
        return;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
}

constexpr auto positive = FieldNeed::positive;
constexpr auto slope = FieldNeed::optional_non_negative;

INSTANTIATE_TEST_SUITE_P(
    Sizes, FieldProblem,
    ::testing::Values(
        // Numbers a drop, rate or stream can have.
        Case{"30", positive, nullptr}, Case{"0.1", positive, nullptr},
        Case{"5.95", positive, nullptr}, Case{" 12 ", positive, nullptr},
        Case{"1e-3", positive, nullptr}, Case{"1_000", positive, nullptr},
        // Not entered yet: the Compute buttons report it.
        Case{"", positive, nullptr},
        // Text on the way to nowhere, or never a number.
        Case{"abc", positive, "Not a number"}, Case{"1,5", positive, "Not a number"},
        Case{" ", positive, "Not a number"}, Case{".", positive, "Not a number"},
        Case{"-", positive, "Not a number"}, Case{"1e", positive, "Not a number"},
        // Numbers that parse but make no calculation.
        Case{"nan", positive, "finite"}, Case{"inf", positive, "finite"},
        Case{"-inf", positive, "finite"},
        // Numbers written in full beyond the doubles say so, not "not finite"
        // or "zero", which is not what was typed.
        Case{"1e400", positive, "Too large to compute with: type a number of at most 1.8e308"},
        Case{"-2e999", positive, "Too large"}, Case{"1_000e306", positive, "Too large"},
        Case{"1e-400", positive, "Too small to compute with: type at least 1e-100"},
        Case{"0.000e-999", positive, "Zero"}, Case{"-2", positive, "Negative"},
        Case{"-0.001", positive, "Negative"}, Case{"0", positive, "Zero"},
        Case{"0.0", positive, "Zero"}, Case{"-0", positive, "Zero"},
        // Positive, but so small that the model's arithmetic underflows.
        Case{"1e-320", positive, "Too small to compute with: type at least 1e-100"},
        Case{"9.99e-101", positive, "Too small"}, Case{"1e-100", positive, nullptr}));

INSTANTIATE_TEST_SUITE_P(Slope, FieldProblem,
                         ::testing::Values(
                             // Empty and zero both mean "no slope known"; a slope from 1e-7 to
                             // 100 percent goes to the Manning solution.
                             Case{"", slope, nullptr}, Case{"0", slope, nullptr},
                             Case{"-0", slope, nullptr}, Case{"0.5", slope, nullptr},
                             Case{"1e-7", slope, nullptr}, Case{"100", slope, nullptr},
                             Case{"150", slope, "Outside 1e-7 to 100 percent"},
                             Case{"1e-300", slope, "Outside 1e-7 to 100 percent"},
                             Case{"abc", slope, "Not a number"}, Case{"nan", slope, "finite"},
                             Case{"inf", slope, "finite"}, Case{"-0.5", slope, "Negative"},
                             Case{"1e400", slope, "Too large"}));

// The usable range of the slope the user gives, in percent, and the refusal
// the window and the command line both show.
TEST(ChannelSlope, RangeAndRefusal) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (double pct : {0.0, 1e-7, 0.5, 100.0})
        EXPECT_TRUE(solmet::slope_usable(pct)) << pct;
    for (double pct : {1e-300, 9.99e-8, 100.0000001, 1e100, -1e-7, -1.0, inf, -inf, nan})
        EXPECT_FALSE(solmet::slope_usable(pct)) << pct;
    const std::string m = solmet::slope_refusal("Slope (percent)", "1e-300");
    for (const char* part : {"Slope (percent)", "1e-7 and 100 percent", "\"1e-300\""})
        EXPECT_NE(m.find(part), std::string::npos) << m;
    // A pasted page is echoed in part only.
    EXPECT_LT(solmet::slope_refusal("--slope", std::string(100000, '9')).size(), 300u);
}

} // namespace
