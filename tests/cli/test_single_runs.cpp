// load, reach and run as one-off commands: the worked examples of the
// calculator, the numbers handed to the model, and what a failure looks like.

#include "../support/environment.hpp"
#include "cli_process.hpp"
#include "main_functions.hpp"
#include "simd_targets.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using solmet::cli::testing::Args;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::with;

// Runs the command-line program with one set of arguments at a time and checks its exit status,
// standard output and standard error. Successful --json answers go through parse_output;
// expect_trace_of compares their numbers with a direct in-process call to the model, and
// expect_text_answer repeats the command without --json to tie the text to the same display
// strings. The parameterized suites take tables of cases built from shared example argument lists,
// in which small helpers replace one value. The last part pins the instruction set through an
// environment variable, which must be set before the command is run and restored after it.
const std::string historic_warning = "This product is historic and should no longer be used. "
                                     "Ensure you selected the correct product!";

// Only EXPECT checks are possible here, because GoogleTest's ASSERT macros need a function
// returning void. A failed run is therefore still parsed; if its output is empty or not JSON,
// json::parse throws, which GoogleTest reports as a failure of the calling test with the status
// and standard error already logged.
json parse_output(const Outcome& o) {
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(lines_of(o.out).size(), 1u) << "--json writes one object on one line";
    return json::parse(o.out);
}

// Compares with ==, not with a tolerance, so a single lost bit in the printed number fails, and so
// would a NaN on either side. The size check must come first: it ends this helper before an index
// could run past the shorter list, though the calling test goes on.
void expect_same_doubles(const json& numbers, const solmet::Vector& expected, const char* what) {
    ASSERT_EQ(numbers.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(numbers[i].get<double>(), expected[i]) << what << " at " << i;
    }
}

// Every number of the --json trace reads back as the very double the driver
// computed: nothing is lost or rounded between the model and the output.
void expect_trace_of(const json& out, const solmet::SpillTrace& t) {
    // The answer carries the exposure time and reach twice, at the top level and inside "trace";
    // both copies are held to the same double, so neither can be a rounded display value.
    EXPECT_EQ(out.at("exposure_s").get<double>(), t.temax);
    EXPECT_EQ(out.at("reach_ft").get<double>(), t.L3);
    const json& tr = out.at("trace");
    EXPECT_EQ(tr.at("temax_s").get<double>(), t.temax);
    EXPECT_EQ(tr.at("L3_ft").get<double>(), t.L3);
    EXPECT_EQ(tr.at("K_m2_s").get<double>(), t.K);
    EXPECT_EQ(tr.at("Ld0_m").get<double>(), t.Ld0);
    EXPECT_EQ(tr.at("SO1").get<int>(), t.SO1);
    EXPECT_EQ(tr.at("SOmatch").get<bool>(), t.SOmatch);
    expect_same_doubles(tr.at("xt_m"), t.xt, "xt");
    expect_same_doubles(tr.at("te_s"), t.te, "te");
    // As in expect_same_doubles, a wrong count leaves the helper before orders[k] is read out of
    // range. The order number is compared too, so the orders must come in the sequence in which
    // the model produced them.
    ASSERT_EQ(tr.at("orders").size(), t.orders.size());
    for (std::size_t k = 0; k < t.orders.size(); ++k) {
        const json& o = tr.at("orders")[k];
        EXPECT_EQ(o.at("order").get<int>(), t.orders[k].order);
        expect_same_doubles(o.at("xd_m"), t.orders[k].xd, "xd");
        expect_same_doubles(o.at("Cp_mg_m3"), t.orders[k].Cp, "Cp");
        expect_same_doubles(o.at("Tes_s"), t.orders[k].Tes, "Tes");
        EXPECT_EQ(o.at("temax_s").get<double>(), t.orders[k].temax);
    }
}

// The text output says what the JSON's display texts say.
void expect_text_answer(const Args& args, const json& out) {
    // Takes the arguments without --json and runs the command a second time; out must be the JSON
    // answer to those same arguments, or the comparison means nothing.
    const Outcome text = run_cli(args);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = lines_of(text.out);
    // Only the last three lines are compared, so lines printed before them are accepted here. The
    // min keeps the iterator inside the vector when fewer than three lines came out; the
    // comparison then fails with the short list shown instead of reading before its start.
    const std::vector<std::string> tail(lines.end() - std::min<std::size_t>(3, lines.size()),
                                        lines.end());
    EXPECT_EQ(
        tail,
        (std::vector<std::string>{
            "discharge: " + out.at("discharge_text").get<std::string>() + " cfs",
            "maximum exposure time: " + out.at("exposure_hours_text").get<std::string>() + " hours",
            "affected reach length: " + out.at("reach_length_text").get<std::string>() + " ft"}));
}

// One stream example: options is what the user types after "reach", driver what those texts must
// have become. A case whose texts are nullopt pins the numbers only, but its text answer is still
// compared with its JSON.
struct ReachCase {
    const char* name;
    Args options;
    std::array<double, 7> driver; // M, B, H, U, Ls, S0, Ct as the model must receive them
    std::optional<std::array<const char*, 3>> texts; // discharge, hours, feet
};

class CliReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(CliReach, HandsTheModelItsInputsAndShowsTheFormsTexts) {
    const ReachCase& c = GetParam();
    const Args args = with({"reach"}, c.options);
    const json out = parse_output(run_cli(with(args, {"--json"})));
    // The binding takes the array by position, so the order of the numbers in each case must
    // follow the comment on ReachCase::driver. The expected trace is computed on the spot from
    // these doubles rather than stored, so the test checks how options are converted and handed
    // over, not the model's own arithmetic.
    const auto& [M, B, H, U, Ls, S0, Ct] = c.driver;
    expect_trace_of(out, solmet::SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct));
    // Exact equality matters for the case of 19.992 lb: reach must use the load as typed, where
    // run passes on the load rounded for display.
    EXPECT_EQ(out.at("load_lb").get<double>(), M);
    EXPECT_EQ(out.at("toxicity_mg_l").get<double>(), Ct);
    if (c.texts) {
        EXPECT_EQ(out.at("discharge_text"), (*c.texts)[0]);
        EXPECT_EQ(out.at("exposure_hours_text"), (*c.texts)[1]);
        EXPECT_EQ(out.at("reach_length_text"), (*c.texts)[2]);
    }
    expect_text_answer(args, out);
}

// Options and values alternate strictly from index 0, with no command name in front; reach_with
// steps through the list two at a time and relies on that. The shown discharge is width times
// depth times velocity: 10 x 1 x 1 = 10.0 cfs.
const Args example_no_march = {"--load",     "20",         "--width",
                               "10",         "--depth",    "1",
                               "--velocity", "1",          "--misapplication-length",
                               "30",         "--toxicity", "100"};

// The slope is typed in percent and reaches the model as a fraction, 0.5 becoming 0.005, while an
// empty slope text becomes 0. The lambda at the end makes each case's name part of the test's
// name, so names must be unique within the suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DriverExamples, CliReach,
    ::testing::Values(ReachCase{"NoMarch",
                                example_no_march,
                                {20, 10, 1, 1, 30, 0, 100},
                                {{"10.0", "0.04", "281"}}},
                      // "1_000": option values follow the form's text-to-number rule.
                      ReachCase{"MarchThroughFourOrders",
                                {"--load", "1_000", "--width", "4", "--depth", "1", "--velocity",
                                 "1", "--misapplication-length", "100", "--toxicity", "22.5"},
                                {1000, 4, 1, 1, 100, 0, 22.5},
                                {{"4.0", "2.0", "256234"}}},
                      ReachCase{"SlopeGivenInPercent",
                                with(example_no_march, {"--slope", "0.5"}),
                                {20, 10, 1, 1, 30, 0.005, 100},
                                std::nullopt},
                      ReachCase{"EmptySlopeIsNoSlope",
                                with(example_no_march, {"--slope", ""}),
                                {20, 10, 1, 1, 30, 0, 100},
                                std::nullopt},
                      ReachCase{"LoadUsedUnrounded",
                                {"--load", "19.992", "--width", "10", "--depth", "1", "--velocity",
                                 "1", "--misapplication-length", "30", "--toxicity", "100"},
                                {19.992, 10, 1, 1, 30, 0, 100},
                                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The worked numbers: 30 x 10 = 300 sq ft, at 5.95 gallons per 100 sq ft is 17.85 gallons, and at
// 1.12 lb per gallon 19.992 lb, shown as 20.0. The command name stands at index 0, so options sit
// at odd indices and their values follow them.
const Args two_step = {"run",
                       "--shape",
                       "rectangle",
                       "--drop-length",
                       "30",
                       "--drop-width",
                       "10",
                       "--product",
                       "Phos-Chek G75-F - Historic",
                       "--rate",
                       "5.95",
                       "--width",
                       "10",
                       "--depth",
                       "1",
                       "--velocity",
                       "1"};

TEST(CliRun, TwoStepExampleHandsOnTheLoadAsShown) {
    const Outcome o = run_cli(with(two_step, {"--json"}));
    // The historic warning must reach standard error even with --json, beside the copy in the
    // answer's "warning" field; standard output stays a single object that a program can parse.
    EXPECT_NE(o.err.find(historic_warning), std::string::npos) << o.err;
    const json out = parse_output(o);
    EXPECT_EQ(out.at("area_text"), "300.0");
    EXPECT_EQ(out.at("load_text"), "20.0");
    // load_lb keeps the unrounded 19.992 while load_text says 20.0, so the load reported for step
    // 1 and the load given to step 2 differ on purpose. Replacing one by the other would break
    // either this check or the trace comparison at the end.
    EXPECT_EQ(out.at("load_lb").get<double>(), solmet::calculate_load(1.12, 5.95, 300.0));
    EXPECT_EQ(out.at("misapplication_length_ft").get<double>(), 30.0);
    EXPECT_EQ(out.at("toxicity_mg_l").get<double>(), 100.0);
    EXPECT_EQ(out.at("warning"), historic_warning);
    EXPECT_EQ(out.at("discharge_text"), "10.0");
    EXPECT_EQ(out.at("exposure_hours_text"), "0.04");
    EXPECT_EQ(out.at("reach_length_text"), "281");
    // Step 2 works with 20.0 lb, the load the form shows, not 19.992 lb.
    expect_trace_of(out, solmet::SOLMET_spilltrace(20.0, 10, 1, 1, 30, 0, 100));
}

TEST(CliRun, TextAnswerShowsBothSteps) {
    const Outcome o = run_cli(two_step);
    ASSERT_EQ(o.status, 0) << o.err;
    // Both streams are compared whole, so an extra line on either one fails. The warning belongs
    // to standard error alone and must not appear among the results.
    EXPECT_EQ(o.err, "solmet-cli run: warning: " + historic_warning + "\n");
    EXPECT_EQ(lines_of(o.out), (std::vector<std::string>{
                                   "product: Phos-Chek G75-F - Historic (mix ratio 1.12 lb/gal, "
                                   "toxicity value 100.0 mg/L)",
                                   "area: 300.0 sq ft",
                                   "load: 20.0 lb",
                                   "misapplication length: 30.0 ft",
                                   "discharge: 10.0 cfs",
                                   "maximum exposure time: 0.04 hours",
                                   "affected reach length: 281 ft",
                               }));
}

// What load must answer for one drop. misapplication_length is the longest dimension across the
// drop: the longer side of a rectangle, twice the larger of r1 and r2 for an ellipse, twice the
// radius for a circle. historic says whether the product must bring the warning.
struct LoadCase {
    const char* name;
    Args options;
    const char* area_text;
    const char* load_text;
    double misapplication_length;
    bool historic;
};

class CliLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CliLoad, AreaLoadAndLongestDimensionOfTheDrop) {
    const LoadCase& c = GetParam();
    const Outcome o = run_cli(with(with({"load"}, c.options), {"--json"}));
    const json out = parse_output(o);
    EXPECT_EQ(out.at("area_text"), c.area_text);
    EXPECT_EQ(out.at("load_text"), c.load_text);
    EXPECT_EQ(out.at("misapplication_length_ft").get<double>(), c.misapplication_length);
    // The presence of the "warning" key is checked both ways, so a product that is not historic
    // must leave the key out altogether, and must leave standard error empty.
    EXPECT_EQ(out.contains("warning"), c.historic);
    EXPECT_EQ(o.err, c.historic ? "solmet-cli load: warning: " + historic_warning + "\n" : "");
}

// Ellipse: pi x 20 x 30 = 1884.96, shown "1885.0", and 2 x 30 = 60 ft, the same with the two axes
// exchanged. Circle: pi x 10 x 10 = 314.16, shown "314.2", and 20 ft across. The table also mixes
// upper and lower case in the shape names, and products given by number or by full name, all of
// which must be accepted.
INSTANTIATE_TEST_SUITE_P(
    DropShapes, CliLoad,
    ::testing::Values(
        LoadCase{"RectangleHistoric",
                 {"--shape", "rectangle", "--drop-length", "30", "--drop-width", "10", "--product",
                  "9", "--rate", "5.95"},
                 "300.0",
                 "20.0",
                 30,
                 true},
        LoadCase{"RectangleLongerThanWide",
                 {"--shape", "Rectangle", "--drop-length", "100", "--drop-width", "50", "--product",
                  "Phos-Chek MVP-Fx", "--rate", "3"},
                 "5000.0",
                 "144.0",
                 100,
                 false},
        LoadCase{"RectangleWiderThanLong",
                 {"--shape", "RECTANGLE", "--drop-length", "10", "--drop-width", "30", "--product",
                  "9", "--rate", "5.95"},
                 "300.0",
                 "20.0",
                 30,
                 true},
        LoadCase{"Ellipse",
                 {"--shape", "ellipse", "--r1", "20", "--r2", "30", "--product",
                  "Phos-Chek LC-95A-R", "--rate", "6"},
                 "1885.0",
                 "216.0",
                 60,
                 false},
        LoadCase{
            "EllipseLargerFirstAxis",
            {"--shape", "ellipse", "--r1", "30", "--r2", "20", "--product", "4", "--rate", "6"},
            "1885.0",
            "216.0",
            60,
            false},
        LoadCase{"Circle",
                 {"--shape", "circle", "--radius", "10", "--product", "4", "--rate", "3"},
                 "314.2",
                 "18.0",
                 20,
                 false},
        // 0.25 sq ft shows "0.2", but the load comes from 0.25: 0.4775 lb -> "0.5".
        LoadCase{"LoadFromUnroundedArea",
                 {"--shape", "rectangle", "--drop-length", "0.5", "--drop-width", "0.5",
                  "--product", "4", "--rate", "100"},
                 "0.2",
                 "0.5",
                 0.5,
                 false},
        // A drop of no size is a drop: it delivers nothing.
        LoadCase{"ZeroRadius",
                 {"--shape", "circle", "--radius", "0", "--product", "4", "--rate", "3"},
                 "0.0",
                 "0.0",
                 0,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// load once named the drop's sides --length and --width; scripts written then
// keep working, the stream's name (--width) with a warning, and an old name
// beside its new one is refused rather than one silently winning.
struct OldNameCase {
    const char* name;
    Args sides;
    int status;
    // For status 0 this is the whole of standard error, so an empty string demands silence; for
    // any other status it is only a part that must be found there.
    std::string err;
};

class CliLoadOldNames : public ::testing::TestWithParam<OldNameCase> {};

TEST_P(CliLoadOldNames, KeepOldScriptsWorking) {
    const OldNameCase& c = GetParam();
    const Args product{"--product", "Phos-Chek MVP-Fx", "--rate", "3", "--json"};
    const Outcome o = run_cli(with(with({"load", "--shape", "rectangle"}, c.sides), product));
    EXPECT_EQ(o.status, c.status) << o.err;
    if (c.status == 0) {
        // The same drop given by the new names serves as the reference. Since standard output must
        // match it exactly, an old name may change what is said on standard error but nothing in
        // the answer.
        const Outcome now = run_cli(
            with({"load", "--shape", "rectangle", "--drop-length", "100", "--drop-width", "50"},
                 product));
        EXPECT_EQ(o.out, now.out);
        EXPECT_EQ(o.err, c.err);
    } else {
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
}

// The newline at the end is part of the text because a successful run's standard error is compared
// whole.
const std::string old_width_warning =
    "solmet-cli load: warning: --width in load is the drop's width, not the stream's: write "
    "--drop-width\n";

// The last case gives 50 under both names: even values that agree are refused, and with status 2,
// the status for a wrong command line, where the refusals in CliFailure exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Sides, CliLoadOldNames,
    ::testing::Values(
        OldNameCase{"BothOld", {"--length", "100", "--width", "50"}, 0, old_width_warning},
        OldNameCase{"OldLengthQuietly", {"--length", "100", "--drop-width", "50"}, 0, ""},
        OldNameCase{
            "OldWidthWarns", {"--drop-length", "100", "--width", "50"}, 0, old_width_warning},
        OldNameCase{"OldAndNewWidth",
                    {"--drop-length", "100", "--width", "50", "--drop-width", "50"},
                    2,
                    "--width and --drop-width both give the drop's size"}),
    [](const auto& info) { return std::string(info.param.name); });

// One run that must fail. args must not contain --json, since the test runs the list as it stands
// and then once more with that option added.
struct FailingRun {
    const char* name;
    Args args;
    std::string message; // part of what standard error must say
};

class CliFailure : public ::testing::TestWithParam<FailingRun> {};

// With --json the failure is also one JSON object on standard output, the
// error of a batch line, so that a program reading it gets an answer.
TEST_P(CliFailure, ReportsOnStandardErrorAndExitsOne) {
    const FailingRun& c = GetParam();
    for (const bool as_json : {false, true}) {
        const Outcome o = run_cli(as_json ? with(c.args, {"--json"}) : c.args);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        if (!as_json) {
            // Without --json a failure leaves standard output empty, so a script that reads
            // results from it never picks up a partial answer.
            EXPECT_EQ(o.out, "");
            continue;
        }
        ASSERT_EQ(lines_of(o.out).size(), 1u) << o.out;
        const json answer = json::parse(o.out);
        // Exactly two keys, "schema" and "error": a failed run must not mix results into its
        // answer. The same strictness would reject an added field, so extending the error object
        // means changing this count.
        ASSERT_EQ(answer.size(), 2u) << o.out;
        EXPECT_EQ(answer.at("schema"), 1);
        const std::string error = answer.at("error");
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The JSON error is searched for inside standard error, not compared with it, because
        // standard error can hold more around it, such as the command's prefix or the historic
        // warning that the two_step product brings.
        EXPECT_NE(o.err.find(error), std::string::npos) << "the same words on standard error";
    }
}

// Rebuilds the no-march example pair by pair with one value exchanged. An option the example does
// not hold is not added: the result is then the plain example, which would run successfully and
// fail a test that expects a refusal.
Args reach_with(const std::string& option, const std::string& value) {
    Args args{"reach"};
    for (std::size_t i = 0; i < example_no_march.size(); i += 2) {
        args.push_back(example_no_march[i]);
        args.push_back(example_no_march[i] == option ? value : example_no_march[i + 1]);
    }
    return args;
}

// Starts at 1 to pass over the command name, and the bound i + 1 < size keeps the value to
// overwrite inside the list. It looks at values as well as options, which works because no value
// in two_step is spelled like an option. Like reach_with, it cannot add an option.
Args two_step_with(const std::string& option, const std::string& value) {
    Args args = two_step;
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == option) args[i + 1] = value;
    }
    return args;
}

// The expected zero-load text is taken from the model's own ZeroLoadError, so the command must
// pass that wording on unchanged. The other messages are short fragments that name the offending
// quantity and leave the rest of the sentence free.
INSTANTIATE_TEST_SUITE_P(
    ModelRefusals, CliFailure,
    ::testing::Values(FailingRun{"LoadZeroIsTheFatalCondition", reach_with("--load", "0"),
                                 solmet::ZeroLoadError::text()},
                      // A rate of 0 gives a load shown "0.0", which step 2 passes on.
                      FailingRun{"RunWithLoadShownZero", two_step_with("--rate", "0"),
                                 solmet::ZeroLoadError::text()},
                      FailingRun{"StreamWiderThanTheNetwork", reach_with("--width", "1e4"),
                                 "wider than the largest river"},
                      FailingRun{"StillWater", reach_with("--velocity", "0"), "velocity"},
                      FailingRun{"InfiniteDepth", reach_with("--depth", "inf"), "depth"}),
    [](const auto& info) { return std::string(info.param.name); });

// Puts one shape's options behind a fixed product and a rate of 3 unless another is given. Product
// 4 carries no historic warning, so only the shape and rate under test distinguish these runs.
Args load_with(Args drop, const std::string& rate = "3") {
    Args args{"load", "--product", "4", "--rate", rate};
    args.insert(args.end(), drop.begin(), drop.end());
    return args;
}

// The window's box says the same: one text, the model's.
const std::string zero_load = std::string("SOLMET Error: ") + solmet::ZeroLoadError::text();

// A size or rate no drop can have is refused by the option the user typed,
// with its unit, before any arithmetic turns it into a load or a length.
INSTANTIATE_TEST_SUITE_P(
    ImpossibleDrops, CliFailure,
    ::testing::Values(
        FailingRun{"NanRadius", load_with({"--shape", "circle", "--radius", "nan"}),
                   "--radius must be a finite number of feet, 0 or more, not \"nan\""},
        FailingRun{"NegativeRadius", load_with({"--shape", "circle", "--radius", "-3"}),
                   "--radius must be a finite number of feet, 0 or more, not \"-3\""},
        FailingRun{
            "NegativeSide",
            load_with({"--shape", "rectangle", "--drop-length", "-0.2", "--drop-width", "0.2"}),
            "--drop-length must be a finite number of feet"},
        FailingRun{"InfiniteWidth",
                   load_with({"--shape", "rectangle", "--drop-length", "2", "--drop-width", "inf"}),
                   "--drop-width must be a finite number of feet, 0 or more, not \"inf\""},
        FailingRun{"NegativeAxis", load_with({"--shape", "ellipse", "--r1", "2", "--r2", "-1"}),
                   "--r2 must be a finite number of feet"},
        FailingRun{
            "NanRate", load_with({"--shape", "circle", "--radius", "3"}, "NaN"),
            "--rate must be a finite number of gallons per 100 sq ft, 0 or more, not \"NaN\""},
        FailingRun{"NegativeRate", load_with({"--shape", "circle", "--radius", "3"}, "-1"),
                   "--rate must be a finite number of gallons per 100 sq ft"},
        FailingRun{"AreaOverflows", load_with({"--shape", "circle", "--radius", "1e200"}),
                   "--radius and --rate give a load too large to compute (inf lb)"},
        FailingRun{
            "LoadOverflows",
            load_with({"--shape", "rectangle", "--drop-length", "1e150", "--drop-width", "1e150"},
                      "1e10"),
            "--drop-length, --drop-width and --rate give a load too large"},
        // run named the derived load ("The load of tank mix ...") here.
        FailingRun{"RunNegativeSide", two_step_with("--drop-length", "-30"),
                   "--drop-length must be a finite number of feet"},
        FailingRun{"RunInfiniteRate", two_step_with("--rate", "inf"),
                   "--rate must be a finite number of gallons per 100 sq ft"},
        FailingRun{"RunZeroSide", two_step_with("--drop-width", "0"), zero_load},
        // A load shown "0.0" is nothing delivered, though not exactly 0.
        FailingRun{"RunLoadRoundingToZero", two_step_with("--rate", "0.001"), zero_load}),
    [](const auto& info) { return std::string(info.param.name); });

// Flow that is not rough turbulent where Manning's equation gave the shear
// velocity: a 1 ft creek at the flattest slope taken, 1e-7 %. The finding
// comes with the result (a note on standard error beside a text answer, the
// "notes" list of a JSON answer), never among the results on standard output.
TEST(CliDiagnostics, FlowNoteComesWithTheResult) {
    // The slope is in percent, so 1e-7 reaches the model as 1e-9. Replacing it with an ordinary
    // slope could make the flow rough turbulent and leave nothing to note.
    const Args creek{"reach",   "--load",     "20",         "--width", "1",
                     "--depth", "0.5",        "--velocity", "1",       "--misapplication-length",
                     "30",      "--toxicity", "100",        "--slope", "1e-7"};
    const json out = parse_output(run_cli(with(creek, {"--json"})));
    // Must be an ASSERT: the next line indexes the first note, which exists only if the list has
    // one entry.
    ASSERT_EQ(out.at("notes").size(), 1u);
    EXPECT_NE(out["notes"][0].get<std::string>().find("not rough turbulent"), std::string::npos);

    const Outcome text = run_cli(creek);
    ASSERT_EQ(text.status, 0) << text.err;
    // Three lines are the discharge, exposure time and reach length; a fourth would mean the note
    // had slipped into the results.
    EXPECT_EQ(lines_of(text.out).size(), 3u) << text.out;
    EXPECT_NE(text.err.find("solmet-cli reach: note: The flow is not rough turbulent"),
              std::string::npos)
        << text.err;
    // The search is case-sensitive: the note has to come in its sentence form, and the upper-case
    // wording must not show up beside it.
    EXPECT_EQ(text.err.find("FLOW IS NOT ROUGH TURBULENT"), std::string::npos) << text.err;

    // The no-march worked example has nothing to note.
    EXPECT_EQ(parse_output(run_cli(with(reach_with("--load", "20"), {"--json"}))).at("notes"),
              json::array());
}

} // namespace

namespace {

// SOLMET_SIMD_TARGET for one run of solmet-cli, then as it was.
class SimdTargetVariable {
  public:
    // The old value is copied into a string before the variable is set, because the pointer getenv
    // returns may no longer be valid once the environment changes.
    explicit SimdTargetVariable(const std::string& name) {
        if (const char* v = std::getenv("SOLMET_SIMD_TARGET")) old_ = v;
        solmet::testing::set_environment("SOLMET_SIMD_TARGET", name.c_str());
    }
    // Runs at the end of the enclosing scope, also when an ASSERT returns from the test early, so
    // a pinned target cannot leak into later tests.
    ~SimdTargetVariable() {
        if (old_)
            solmet::testing::set_environment("SOLMET_SIMD_TARGET", old_->c_str());
        else
            solmet::testing::unset_environment("SOLMET_SIMD_TARGET");
    }

  private:
    // Empty means the variable was not set at all, which is different from being set to an empty
    // text; the destructor needs that difference to choose between unsetting and setting it back.
    std::optional<std::string> old_;
};

// SOLMET_SIMD_TARGET runs the kernels of the instruction set it names (to
// compare answers across CPUs, and with the page's engine): every target this
// CPU runs answers the worked march as the best one does, to the last bits
// their sums may order differently; a name that is no target here is refused
// before anything runs.
TEST(CliSimdTarget, PinsTheKernelsOfTheNamedInstructionSet) {
    const Args march = {"reach",
                        "--json",
                        "--load",
                        "1000",
                        "--width",
                        "4",
                        "--depth",
                        "1",
                        "--velocity",
                        "1",
                        "--misapplication-length",
                        "100",
                        "--toxicity",
                        "22.5"};
    // This reference run must come before any pin, so that the program chooses its kernels under
    // the environment the test was started with.
    const Outcome best = run_cli(march);
    ASSERT_EQ(best.status, 0) << best.err;
    const json b = json::parse(best.out);
    for (const solmet::simd::Target t : solmet::simd::targets_here()) {
        const std::string name = solmet::simd::target_name(t);
        SCOPED_TRACE(name);
        // It has to be a named object: an unnamed temporary would be destroyed at the end of this
        // line, before the run. Being inside the loop, it restores the variable before the next
        // target is pinned.
        const SimdTargetVariable pinned(name);
        const Outcome o = run_cli(march);
        ASSERT_EQ(o.status, 0) << o.err;
        const json a = json::parse(o.out);
        // The tolerance is relative, 1e-12 of the reference value: the inputs are those of
        // MarchThroughFourOrders, whose reach of about 256234 ft allows a difference of roughly
        // 2.6e-7 ft. The displayed reach gets no such allowance and must be the same text.
        for (const char* key : {"reach_ft", "exposure_s"})
            EXPECT_NEAR(a[key].get<double>(), b[key].get<double>(), 1e-12 * b[key].get<double>())
                << key;
        EXPECT_EQ(a["reach_length_text"], b["reach_length_text"]);
    }
    const SimdTargetVariable unknown("PDP11");
    const Outcome o = run_cli(march);
    // Status 2 and an empty standard output, even though the arguments ask for --json: unlike the
    // failures in CliFailure, this one gives no JSON error object, so a caller has to look at the
    // status or standard error.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "solmet-cli: SOLMET_SIMD_TARGET names no instruction set this CPU runs\n");
}

} // namespace
