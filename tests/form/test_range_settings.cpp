// A range's typed lows, highs, samples and seed read as the Ranges dialog
// reads them: ends by the form's field rule, counts with any white space
// around them (a no-break space included), and white space alone is blank.

#include "range_settings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using solmet::app::range_form;
using solmet::app::range_refusal;
using solmet::app::range_request;

solmet::casefile::Case example_case() {
    solmet::casefile::Case c;
    c.shape = "Rectangle";
    c.product = "Phos-Chek MVP-Fx";
    c.inputs = {{"drop_length_ft", "30"}, {"drop_width_ft", "10"}, {"rate_gal_per_100ft2", "2"},
                {"width_ft", "10"},       {"depth_ft", "1"},       {"velocity_ft_s", "1"}};
    return c;
}

TEST(RangeSettings, EndsAreReadByTheFormsRuleAndCountsAroundAnyWhiteSpace) {
    const auto form = range_form(example_case());
    ASSERT_TRUE(form);
    struct Typed {
        const char* what;
        std::string low, high, samples;
        bool refused; // the width's ends, as the form's field would refuse them
    };
    const Typed cases[] = {
        {"ASCII blanks", " 8\t", "12 ", " 50 ", false},
        {"no-break spaces around the count", "8", "12", "\u00a050\u202f", false},
        {"an ideographic space around the count", "8", "12", "\u300050\u2028", false},
        // The form's field refuses a no-break space in a number: so does the range.
        {"no-break spaces around an end", "\u00a08", "12", "50", true},
    };
    for (const Typed& t : cases) {
        solmet::casefile::RangeSettings s;
        s.low["width_ft"] = t.low;
        s.high["width_ft"] = t.high;
        s.samples = t.samples;
        const auto refusal = range_refusal(*form, s);
        EXPECT_EQ(refusal.has_value(), t.refused) << t.what << ": " << refusal.value_or("");
        if (t.refused) continue;
        const auto request = range_request(*form, s);
        EXPECT_EQ(request.ranges.width.low, 8) << t.what;
        EXPECT_EQ(request.ranges.width.high, 12) << t.what;
        EXPECT_EQ(request.samples, 50u) << t.what;
    }
}

TEST(RangeSettings, WhiteSpaceAloneIsBlankAndOtherTextIsRefusedByName) {
    const auto form = range_form(example_case());
    ASSERT_TRUE(form);
    solmet::casefile::RangeSettings s;
    s.low["width_ft"] = "\u00a0\u3000";
    s.high["width_ft"] = " ";
    s.samples = "\u2003";
    EXPECT_FALSE(range_refusal(*form, s)); // both ends blank: the form's width; samples default
    EXPECT_EQ(range_request(*form, s).ranges.width.low, 10);
    // In the dialog a blank samples field is a slip.
    EXPECT_EQ(range_refusal(*form, s, false).value_or(""),
              "Samples, \"\u2003\": type a whole number from 1 to 20000.");

    s.low["width_ft"] = "8";
    EXPECT_EQ(range_refusal(*form, s).value_or(""),
              "Stream Width (feet): give both a low and a high, or leave both blank to keep the "
              "form's value.");
    s.high["width_ft"] = "12";
    s.low["width_ft"] = "8\u00a0ft"; // a unit is no part of the number
    EXPECT_EQ(
        range_refusal(*form, s).value_or("").rfind("Stream Width (feet), low \"8\u00a0ft\": ", 0),
        0u);
    s.low["width_ft"] = "14";
    s.high["width_ft"] = "12";
    EXPECT_EQ(range_refusal(*form, s).value_or(""),
              "Stream Width (feet): the low \"14\" is above the high \"12\".");
}

} // namespace

// The form's mean annual discharge reaches the range as a fixed input, so
// that each sample's field-data estimate takes Q/Qa from its own discharge;
// a value the form would refuse, like an empty field, leaves the fit without
// Q/Qa.
TEST(RangeSettings, TheFormsMeanAnnualDischargeIsHeldFixedOverTheSamples) {
    struct Typed {
        const char* what;
        const char* typed; // nullptr: a case without the field
        std::optional<double> held;
    };
    const Typed cases[] = {
        {"a case without the field", nullptr, std::nullopt},
        {"an empty field", "", std::nullopt},
        {"20 cfs", "20", 20.0},
        {"as typed with blanks and an exponent", " 4.0e1", 40.0},
        {"a negative value", "-3", std::nullopt},
        {"not a number", "twenty", std::nullopt},
    };
    for (const Typed& t : cases) {
        solmet::casefile::Case c = example_case();
        if (t.typed) c.inputs[solmet::casefile::mean_annual_flow_key] = t.typed;
        const auto form = range_form(c);
        ASSERT_TRUE(form) << t.what;
        EXPECT_EQ(form->mean_annual_flow_cfs, t.held) << t.what;
        const auto request = range_request(*form, solmet::casefile::RangeSettings{});
        EXPECT_EQ(request.ranges.mean_annual_flow_cfs, t.held) << t.what;
        EXPECT_FALSE(request.ranges.q_ratio) << t.what;
    }
}
