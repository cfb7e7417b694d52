// Compute Load and Compute Length on the form's texts: what they ask for,
// what they refuse, and that what they show is what the command line's two
// steps compute for the same drop and stream.

#include "form_steps.hpp"

#include "field_flow.hpp"
#include "from_model.hpp"
#include "model_error.hpp"
#include "panel_words.hpp"
#include "two_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using solmet::casefile::Case;
using solmet::form::compute_length;
using solmet::form::compute_load;
using solmet::form::StepAnswer;
using Keys = std::vector<std::string>;

constexpr const char* mvp_fx = "Phos-Chek MVP-Fx"; // catalogue record 1

Case drop(std::string shape, std::map<std::string, std::string> inputs,
          std::string product = mvp_fx) {
    Case form;
    form.shape = std::move(shape);
    form.product = std::move(product);
    form.inputs = std::move(inputs);
    return form;
}

struct Refused {
    const char* what;
    Case form;
    std::string text; // the box's text starts with this
    Keys cleared;
};

TEST(ComputeLoad, AsksForWhatIsMissingAndRefusesTextsThatMakeNoDrop) {
    const Refused cases[] = {
        {"no shape",
         drop("", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "2"}}),
         "Choose an Errant Drop Shape!",
         {}},
        {"one of two dimensions",
         drop("Rectangle", {{"drop_length_ft", "30"}, {"rate_gal_per_100ft2", "2"}}),
         "Input drop shape dimensions!",
         {}},
        {"another shape's dimension",
         drop("Ellipse", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "2"}}),
         "Input drop shape dimensions!",
         {}},
        {"no product",
         drop("Circle", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "2"}}, ""),
         "Choose a Product!",
         {}},
        {"the placeholder's name",
         drop("Circle", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "2"}}, "Select Product"),
         "Choose a Product!",
         {}},
        {"no rate", drop("Circle", {{"radius_ft", "5"}}), "Input an application rate!", {}},
        {"a letter O for a zero",
         drop("Rectangle",
              {{"drop_length_ft", "3O"}, {"drop_width_ft", "10"}, {"rate_gal_per_100ft2", "2"}}),
         "Length (feet) is not a number: \"3O\"",
         {}},
        {"a control character, escaped",
         drop("Circle", {{"radius_ft", "5\x1b"}, {"rate_gal_per_100ft2", "2"}}),
         "Radius (feet) is not a number: \"5\\x1B\"",
         {}},
        {"the rate read after the area",
         drop("Circle", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "two"}}),
         "Application Rate (gallons per 100 square feet) is not a number: \"two\"",
         {}},
        {"a negative size",
         drop("Ellipse", {{"r1_ft", "-3"}, {"r2_ft", "10"}, {"rate_gal_per_100ft2", "2"}}),
         "Semiminor Axis R1 (feet), \"-3\": ",
         {"area_ft2", "load_lb"}},
        {"a radius too large to compute with",
         drop("Circle", {{"radius_ft", "1e400"}, {"rate_gal_per_100ft2", "2"}}),
         "Radius (feet), \"1e400\": Too large to compute with: type a number of at most 1.8e308.",
         {"area_ft2", "load_lb"}},
        {"an infinite rate",
         drop("Circle", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "inf"}}),
         "Application Rate (gallons per 100 square feet), \"inf\": ",
         {"area_ft2", "load_lb"}},
    };
    for (const Refused& c : cases) {
        const StepAnswer answer = compute_load(c.form);
        ASSERT_TRUE(answer.refusal) << c.what;
        EXPECT_EQ(answer.refusal->title, "Error") << c.what;
        EXPECT_EQ(answer.refusal->text.rfind(c.text, 0), 0u)
            << c.what << ": " << answer.refusal->text;
        EXPECT_TRUE(answer.shown.empty()) << c.what;
        EXPECT_EQ(answer.cleared, c.cleared) << c.what;
    }
}

TEST(ComputeLoad, ShowsTheAreaAndLoadOfTheCommandLinesStepOne) {
    struct Drop {
        Case form;
        solmet::Drop drop;
        std::size_t product;
        double rate;
    };
    const Drop drops[] = {
        {drop("Rectangle",
              {{"drop_length_ft", "30"}, {"drop_width_ft", "10"}, {"rate_gal_per_100ft2", "2"}}),
         {solmet::Shape::rectangle, 30, 10},
         1,
         2},
        {drop("Ellipse", {{"r1_ft", "12.5"}, {"r2_ft", " 40 "}, {"rate_gal_per_100ft2", "6"}},
              "Phos-Chek LC-95A-F"),
         {solmet::Shape::ellipse, 0, 0, 12.5, 40},
         6,
         6},
        {drop("Circle", {{"radius_ft", "1_000"}, {"rate_gal_per_100ft2", "0.5"}}),
         {solmet::Shape::circle, 0, 0, 0, 0, 1000},
         1,
         0.5},
        // Zero passes: a load of 0, which Compute Length explains.
        {drop("Circle", {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "0"}}),
         {solmet::Shape::circle, 0, 0, 0, 0, 5},
         1,
         0},
    };
    for (const Drop& d : drops) {
        const solmet::LoadResult expected = solmet::compute_load({d.drop, d.product, d.rate});
        const StepAnswer answer = compute_load(d.form);
        ASSERT_FALSE(answer.refusal) << answer.refusal->text;
        EXPECT_EQ(answer.shown,
                  (std::map<std::string, std::string>{{"area_ft2", expected.area_text},
                                                      {"load_lb", expected.load_text}}));
    }
    EXPECT_EQ(compute_load(drops[0].form).shown.at("load_lb"), "5.8"); // 0.96 × 2/100 × 300
}

Case worked_example_1() {
    Case form = drop("Rectangle", {{"drop_length_ft", "30"},
                                   {"drop_width_ft", "10"},
                                   {"rate_gal_per_100ft2", "2"},
                                   {"width_ft", "10"},
                                   {"depth_ft", "1"},
                                   {"velocity_ft_s", "1"}});
    form.results["load_lb"] = compute_load(form).shown.at("load_lb");
    return form;
}

TEST(ComputeLength, ShowsWhatTheCommandLinesRunShows) {
    // The mean annual discharge feeds the field-data estimate alone: the
    // model's results are those of the run without it.
    for (const auto& [slope, mean_flow] :
         {std::pair{"", ""}, {"0.5", ""}, {"0", ""}, {"", "20"}, {"0.5", "1e-3"}}) {
        Case form = worked_example_1();
        if (*slope) form.inputs["slope_pct"] = slope;
        if (*mean_flow) form.inputs["mean_annual_flow_cfs"] = mean_flow;
        solmet::Stream stream{10, 1, 1, std::nullopt};
        if (*slope) stream.slope_pct = std::stod(slope);
        const solmet::RunResult run =
            solmet::compute_run({{{solmet::Shape::rectangle, 30, 10}, 1, 2}, stream});

        const StepAnswer answer = compute_length(form);
        ASSERT_FALSE(answer.refusal) << answer.refusal->text;
        EXPECT_EQ(answer.shown, (std::map<std::string, std::string>{
                                    {"discharge_cfs", run.reach.discharge_text},
                                    {"exposure_hours", run.reach.exposure_hours_text},
                                    {"reach_ft", run.reach.reach_length_text}}))
            << "slope " << slope << ", mean annual discharge " << mean_flow;
        ASSERT_TRUE(answer.trace);
        EXPECT_EQ(answer.trace->L3, run.reach.trace.L3);
    }
}

TEST(ComputeLength, AsksForTheLoadAndStreamAndRefusesUnusableSlopes) {
    Case no_load = worked_example_1();
    no_load.results.clear();
    Case no_depth = worked_example_1();
    no_depth.inputs.erase("depth_ft");
    Case bad_velocity = worked_example_1();
    bad_velocity.inputs["velocity_ft_s"] = "1,5";
    Case steep = worked_example_1();
    steep.inputs["slope_pct"] = "150";
    // Numbers written in full beyond the doubles: a width of "1e400" showed a
    // discharge of "inf" before the model refused it as "not positive".
    Case overflowing_width = worked_example_1();
    overflowing_width.inputs["width_ft"] = "1e400";
    Case overflowing_depth = worked_example_1();
    overflowing_depth.inputs["depth_ft"] = "-2e999";
    Case underflowing_velocity = worked_example_1();
    underflowing_velocity.inputs["velocity_ft_s"] = "1e-400";
    // The mean annual discharge is optional, but a text typed there that
    // gives no Q/Qa is refused by its name and unit, not passed over.
    const auto mean_flow = [](const char* typed) {
        Case form = worked_example_1();
        form.inputs["mean_annual_flow_cfs"] = typed;
        return form;
    };
    const std::string mean_flow_label = "Mean Annual Discharge (cfs), ";
    const Refused cases[] = {
        {"a width too large to compute with",
         overflowing_width,
         "Stream Width (feet), \"1e400\": Too large to compute with: type a number of at most "
         "1.8e308.",
         {}},
        {"a depth too large to compute with",
         overflowing_depth,
         "Stream Depth (feet), \"-2e999\": Too large to compute with",
         {}},
        {"a velocity too small to compute with",
         underflowing_velocity,
         "Stream Velocity (feet per second), \"1e-400\": Too small to compute with",
         {}},
        {"no load", no_load, "Load has not been computed yet!", {}},
        {"no depth", no_depth, "Input stream dimensions!", {}},
        {"a decimal comma",
         bad_velocity,
         "Stream Velocity (feet per second) is not a number: \"1,5\"",
         {}},
        {"a slope above 100 %", steep, "Slope (percent)", {}},
        {"a negative mean annual discharge",
         mean_flow("-3"),
         mean_flow_label + "\"-3\": Negative: this value cannot be below zero.",
         {}},
        {"a zero mean annual discharge", mean_flow("0"), mean_flow_label + "\"0\": Zero", {}},
        {"a mean annual discharge with a decimal comma",
         mean_flow("12,5"),
         mean_flow_label + "\"12,5\": Not a number",
         {}},
        {"an infinite mean annual discharge",
         mean_flow("inf"),
         mean_flow_label + "\"inf\": Not a finite number",
         {}},
        {"a mean annual discharge beyond the doubles",
         mean_flow("1e400"),
         mean_flow_label + "\"1e400\": Too large to compute with",
         {}},
    };
    for (const Refused& c : cases) {
        const StepAnswer answer = compute_length(c.form, [](auto...) -> solmet::SpillTrace {
            ADD_FAILURE() << "the model ran";
            return {};
        });
        ASSERT_TRUE(answer.refusal) << c.what;
        EXPECT_EQ(answer.refusal->title, "Error");
        EXPECT_EQ(answer.refusal->text.rfind(c.text, 0), 0u)
            << c.what << ": " << answer.refusal->text;
        EXPECT_TRUE(answer.shown.empty()) << c.what;
        EXPECT_TRUE(answer.cleared.empty()) << c.what;
    }
}

// Q/Qa of the field-data estimate is the run's discharge at the drop over the
// mean annual discharge typed; the worked example's stream carries 10 cfs.
// Without a usable one the fit without Q/Qa is used, and the panel says which.
TEST(ComputeLength, TheMeanAnnualDischargeGivesTheFieldEstimatesQOverQa) {
    struct MeanFlow {
        const char* typed;
        double q_ratio; // NaN: the fit without Q/Qa
        const char* said;
    } cases[] = {
        {"", NAN, "(fitted without Q/Qa"},
        {"20", 0.5, "(with Q/Qa 0.500"},
        {"4", 2.5, "(with Q/Qa 2.50"},
        {"-3", NAN, "(fitted without Q/Qa"}, // refused by Compute Length before it is used
    };
    const StepAnswer run = compute_length(worked_example_1());
    ASSERT_TRUE(run.trace);
    for (const MeanFlow& c : cases) {
        SCOPED_TRACE(c.typed);
        Case form = worked_example_1();
        if (*c.typed) form.inputs["mean_annual_flow_cfs"] = c.typed;
        const double q_ratio = solmet::form::field_q_ratio(form, *run.trace);
        if (std::isnan(c.q_ratio))
            EXPECT_TRUE(std::isnan(q_ratio)) << q_ratio;
        else
            EXPECT_NEAR(q_ratio, c.q_ratio, 1e-12 * c.q_ratio);
        const std::string words =
            solmet::app::field_words(solmet::app::runFigures(*run.trace, q_ratio));
        EXPECT_NE(words.find(c.said), std::string::npos) << words;
    }
}

TEST(ComputeLength, AZeroLoadIsTheModelsFatalBoxAndEmptiesTheResults) {
    Case form = worked_example_1();
    form.results["load_lb"] = "0.0";
    const StepAnswer answer = compute_length(form);
    ASSERT_TRUE(answer.refusal);
    EXPECT_EQ(answer.refusal->title, "SOLMET Error");
    EXPECT_TRUE(answer.refusal->critical);
    EXPECT_EQ(answer.cleared, (Keys{"exposure_hours", "reach_ft"}));
    // The discharge needs no load: it stands.
    EXPECT_EQ(answer.shown, (std::map<std::string, std::string>{{"discharge_cfs", "10.0"}}));
    EXPECT_FALSE(answer.trace);
}

TEST(ComputeLength, OtherModelErrorsAndNonFiniteResultsAreBoxedAndShowNoResult) {
    const auto refusal_of = [](const solmet::form::Tracer& tracer) {
        const StepAnswer answer = compute_length(worked_example_1(), tracer);
        EXPECT_FALSE(answer.shown.contains("reach_ft"));
        EXPECT_TRUE(answer.cleared.empty());
        EXPECT_FALSE(answer.trace);
        return answer.refusal.value_or(solmet::form::Refusal{});
    };
    const auto typed = refusal_of([](auto...) -> solmet::SpillTrace {
        throw solmet::NetworkRangeError("The plume leaves the stream network.");
    });
    EXPECT_EQ(typed.title, "Error");
    EXPECT_EQ(typed.text, "The plume leaves the stream network.");

    const auto endless = refusal_of([](auto...) {
        solmet::SpillTrace trace;
        trace.temax = 100;
        trace.L3 = std::numeric_limits<double>::infinity();
        return trace;
    });
    EXPECT_EQ(endless.text, "The model found no finite result for this stream (maximum exposure "
                            "time 100.0 s, affected reach length inf ft). Check the inputs.");
}

TEST(ComputeLength, TheModelGetsTheLoadAsShownAndTheDischargeIsShownBeforeItRuns) {
    Case form = worked_example_1();
    form.inputs["slope_pct"] = "2";
    std::vector<double> received;
    std::map<std::string, std::string> shown_before;
    compute_length(
        form,
        [&](double M, double B, double H, double U, double Ls, double S0, double Ct) {
            received = {M, B, H, U, Ls, S0, Ct};
            solmet::SpillTrace trace;
            trace.temax = 3600;
            trace.L3 = 281.5;
            return trace;
        },
        [&](const StepAnswer& so_far) { shown_before = so_far.shown; });
    EXPECT_EQ(received, (std::vector<double>{5.8, 10, 1, 1, 30, 0.02, 202.4}));
    EXPECT_EQ(shown_before, (std::map<std::string, std::string>{{"discharge_cfs", "10.0"}}));
}

} // namespace
