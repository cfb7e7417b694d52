// profile and point: the profile along the stream and the history at one
// point, read from the same single calculation as reach, in every output form.

#include "cli_process.hpp"
#include "field_text.hpp"
#include "main_functions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using solmet::cli::testing::Args;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::with;

json one_json_answer(const Outcome& o) {
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(lines_of(o.out).size(), 1u) << "--json writes one object on one line";
    return json::parse(o.out);
}

const Args no_march = {"--load",     "20",         "--width",
                       "10",         "--depth",    "1",
                       "--velocity", "1",          "--misapplication-length",
                       "30",         "--toxicity", "100"};
const Args march = {"--load",     "1000",       "--width",
                    "4",          "--depth",    "1",
                    "--velocity", "1",          "--misapplication-length",
                    "100",        "--toxicity", "22.5"};
const Args drop_on_stream = {
    "--shape",      "rectangle", "--drop-length", "30",
    "--drop-width", "10",        "--product",     "Phos-Chek G75-F - Historic",
    "--rate",       "5.95",      "--width",       "10",
    "--depth",      "1",         "--velocity",    "1"};

// `inputs` with another toxicity value.
Args with_toxicity(Args inputs, const std::string& mg_per_l) {
    for (std::size_t i = 0; i + 1 < inputs.size(); ++i)
        if (inputs[i] == "--toxicity") inputs[i + 1] = mg_per_l;
    return inputs;
}

struct ProfileCase {
    const char* name;
    Args inputs;
    std::vector<double> confluences_m;
    std::array<double, 7> driver; // M, B, H, U, Ls, S0, Ct as the model receives them
};

class CliProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(CliProfile, JsonIsTheModelsProfileAndReachsResults) {
    const ProfileCase& c = GetParam();
    const json out = one_json_answer(run_cli(with(with({"profile"}, c.inputs), {"--json"})));
    const json reach = one_json_answer(run_cli(with(with({"reach"}, c.inputs), {"--json"})));
    EXPECT_EQ(out.at("reach_ft").get<double>(), reach.at("reach_ft").get<double>());
    EXPECT_EQ(out.at("exposure_s").get<double>(), reach.at("exposure_s").get<double>());

    const auto& [M, B, H, U, Ls, S0, Ct] = c.driver;
    const solmet::ProfiledSpill model = solmet::SOLMET_spillprofile(M, B, H, U, Ls, S0, Ct);
    const json& points = out.at("points");
    ASSERT_EQ(points.size(), model.profile.points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const solmet::ProfilePoint& p = model.profile.points[k];
        const json& q = points[k];
        EXPECT_EQ(q.at("distance_ft").get<double>(), p.x / solmet::ft2m) << k;
        EXPECT_EQ(q.at("order").get<int>(), p.order) << k;
        EXPECT_EQ(q.at("peak_mg_l").get<double>(), p.peak * solmet::l2m3) << k;
        if (std::isnan(p.exposure)) {
            EXPECT_TRUE(q.at("exposure_s").is_null()) << k;
        } else {
            EXPECT_EQ(q.at("exposure_s").get<double>(), p.exposure) << k;
        }
    }
    // Where the profile last falls through the toxicity value is where the
    // reach ends (a step down at a confluence falls at its own distance).
    const double Ct_mg_l = Ct;
    bool falls = false;
    for (std::size_t k = points.size(); k-- > 1;) {
        const double a = points[k - 1].at("peak_mg_l").get<double>();
        const double b = points[k].at("peak_mg_l").get<double>();
        if (!(a > Ct_mg_l && b <= Ct_mg_l)) continue;
        const double xa = points[k - 1].at("distance_ft").get<double>();
        const double xb = points[k].at("distance_ft").get<double>();
        const double fall = xa + (xb - xa) * (a - Ct_mg_l) / (a - b);
        const double reach_ft = out.at("reach_ft").get<double>();
        EXPECT_NEAR(fall, reach_ft, 1e-9 * reach_ft);
        falls = true;
        break;
    }
    EXPECT_TRUE(falls) << "the profile never falls through the toxicity value";
    const json& confluences = out.at("confluences_ft");
    ASSERT_EQ(confluences.size(), c.confluences_m.size());
    for (std::size_t k = 0; k < confluences.size(); ++k)
        EXPECT_EQ(confluences[k].get<double>(), c.confluences_m[k] / solmet::ft2m);

    // The CSV rows hold the same numbers, read back exactly.
    const Outcome csv = run_cli(with(with({"profile"}, c.inputs), {"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = lines_of(csv.out);
    ASSERT_EQ(rows.size(), points.size() + 1);
    EXPECT_EQ(rows[0], "distance_ft,order,peak_mg_l,exposure_s");
    for (const std::size_t k : {std::size_t{0}, points.size() / 2, points.size() - 1}) {
        const json& q = points[k];
        double d = 0, peak = 0;
        int order = 0;
        char rest[64] = "";
        ASSERT_EQ(std::sscanf(rows[k + 1].c_str(), "%lf,%d,%lf,%63s", &d, &order, &peak, rest), 4)
            << rows[k + 1];
        EXPECT_EQ(d, q.at("distance_ft").get<double>());
        EXPECT_EQ(order, q.at("order").get<int>());
        EXPECT_EQ(peak, q.at("peak_mg_l").get<double>());
        EXPECT_EQ(std::stod(rest), q.at("exposure_s").get<double>());
    }
}

INSTANTIATE_TEST_SUITE_P(
    DriverExamples, CliProfile,
    ::testing::Values(ProfileCase{"NoMarch", no_march, {}, {20, 10, 1, 1, 30, 0, 100}},
                      // The reach ends at the foot of order 5, where the
                      // confluence with its step down is drawn too.
                      ProfileCase{"MarchThroughFourOrders",
                                  march,
                                  {1600, 5300, 13800, 33300, 78100},
                                  {1000, 4, 1, 1, 100, 0, 22.5}},
                      ProfileCase{"MarchEndingAtACrossing",
                                  with_toxicity(march, "40"),
                                  {1600, 5300, 13800, 33300},
                                  {1000, 4, 1, 1, 100, 0, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first estimate passes the typical length of the starting order but
// ends before its end: the reach is taken to that end, and the answer says
// where the peak fell below the toxicity value and why the reach goes on; the
// profile falls through the toxicity value there. 0.5 % less load is not
// extended and says nothing of it.
TEST(CliReachExtended, TheAnswerCarriesTheCrossingAndTheReason) {
    const Args extended = {"--load",     "2270.7085",  "--width",
                           "31.6788",    "--depth",    "3.1641",
                           "--velocity", "1.941",      "--misapplication-length",
                           "10.2056",    "--toxicity", "39.9"};
    const json reach = one_json_answer(run_cli(with({"reach", "--json"}, extended)));
    EXPECT_EQ(reach.at("reach_length_text"), "109252");
    const solmet::SpillTrace trace =
        solmet::SOLMET_spilltrace(2270.7085, 31.6788, 3.1641, 1.941, 10.2056, 0, 39.9);
    const double crossing_ft = solmet::extended_reach_crossing(trace) / solmet::ft2m;
    ASSERT_TRUE(reach.contains("crossing_ft")) << reach.dump();
    EXPECT_EQ(reach.at("crossing_ft").get<double>(), crossing_ft);
    EXPECT_LT(crossing_ft, reach.at("reach_ft").get<double>());
    EXPECT_NE(reach.at("reach_extended").get<std::string>().find("end of that order"),
              std::string::npos);

    const json profile = one_json_answer(run_cli(with({"profile", "--json"}, extended)));
    const json& points = profile.at("points");
    double fall = NAN;
    for (std::size_t k = points.size(); k-- > 1;) {
        const double a = points[k - 1].at("peak_mg_l").get<double>();
        const double b = points[k].at("peak_mg_l").get<double>();
        if (!(a > 39.9 && b <= 39.9)) continue;
        const double xa = points[k - 1].at("distance_ft").get<double>();
        const double xb = points[k].at("distance_ft").get<double>();
        fall = xa + (xb - xa) * (a - 39.9) / (a - b);
        break;
    }
    EXPECT_NEAR(fall, crossing_ft, 1e-9 * crossing_ft);

    Args less = extended;
    less[1] = "2259.4114";
    const json not_extended = one_json_answer(run_cli(with({"reach", "--json"}, less)));
    EXPECT_EQ(not_extended.at("reach_length_text"), "63512");
    EXPECT_FALSE(not_extended.contains("crossing_ft"));
    EXPECT_FALSE(not_extended.contains("reach_extended"));
}

// A starting order 3 whose first estimate, about 10,000 m, passes the order's
// typical length but not its end at 13,800 m: the reach is that end, and the
// profile falls through the toxicity value where the answer says the peak
// fell below it.
TEST(CliReachExtended, OrderThreeWithAFirstEstimateOf10000m) {
    const Args order_three = {"--load",     "228.133151", "--width",
                              "10",         "--depth",    "1",
                              "--velocity", "1",          "--misapplication-length",
                              "30",         "--toxicity", "100"};
    const json reach = one_json_answer(run_cli(with({"reach", "--json"}, order_three)));
    EXPECT_NEAR(reach.at("reach_ft").get<double>(), 13800 / solmet::ft2m, 1e-9);
    ASSERT_TRUE(reach.contains("crossing_ft")) << reach.dump();
    const double crossing_ft = reach.at("crossing_ft").get<double>();
    const json profile = one_json_answer(run_cli(with({"profile", "--json"}, order_three)));
    const json& points = profile.at("points");
    double fall = NAN;
    for (std::size_t k = points.size(); k-- > 1;) {
        const double a = points[k - 1].at("peak_mg_l").get<double>();
        const double b = points[k].at("peak_mg_l").get<double>();
        if (!(a > 100 && b <= 100)) continue;
        const double xa = points[k - 1].at("distance_ft").get<double>();
        const double xb = points[k].at("distance_ft").get<double>();
        fall = xa + (xb - xa) * (a - 100) / (a - b);
        break;
    }
    EXPECT_NEAR(fall, crossing_ft, 1e-9 * crossing_ft);
}

TEST(CliProfileInputs, ADropOnAStreamIsTheReachOfItsLoad) {
    // run's inputs: 300 sq ft at 5.95 gal/100 sq ft of a 1.12 lb/gal mix is a
    // load shown as 20.0 lb, 30 ft long, 100 mg/L.
    const Outcome o = run_cli(with({"profile", "--json"}, drop_on_stream));
    EXPECT_NE(o.err.find("historic"), std::string::npos) << o.err;
    EXPECT_EQ(one_json_answer(o), one_json_answer(run_cli(with({"profile", "--json"}, no_march))));
    const Outcome text = run_cli(with({"profile"}, no_march));
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = lines_of(text.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "affected reach length: 281 ft");
    EXPECT_EQ(lines.back(), "maximum exposure time: 0.04 hours");
}

struct PointCase {
    const char* name;
    Args inputs;
    const char* at; // feet, as typed
    std::array<double, 7> driver;
    bool reaches;
};

class CliPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(CliPoint, JsonIsTheModelsHistory) {
    const PointCase& c = GetParam();
    const std::string at = c.at;
    const Args args = with(with({"point", "--at", at}, c.inputs), {"--json"});
    const json out = one_json_answer(run_cli(args));
    const auto& [M, B, H, U, Ls, S0, Ct] = c.driver;
    const solmet::SpillTrace trace = solmet::SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct);
    const solmet::PointHistory h =
        solmet::point_history(trace, *solmet::text::parse_number(at) * solmet::ft2m);
    ASSERT_EQ(h.reaches, c.reaches);
    EXPECT_EQ(out.at("distance_ft").get<double>(), *solmet::text::parse_number(at));
    EXPECT_EQ(out.at("order").get<int>(), h.order);
    EXPECT_EQ(out.at("peak_s").get<double>(), h.t_peak);
    EXPECT_EQ(out.at("peak_mg_l").get<double>(), h.C_peak * solmet::l2m3);
    for (const auto& [k, v] : {std::pair{"arrival_s", h.arrival}, std::pair{"clear_s", h.clear},
                               std::pair{"duration_s", h.duration}}) {
        if (c.reaches) {
            EXPECT_EQ(out.at(k).get<double>(), v) << k;
        } else {
            EXPECT_TRUE(out.at(k).is_null()) << k;
        }
    }
    EXPECT_FALSE(out.contains("t_s"));

    const json series = one_json_answer(run_cli(with(args, {"--series"})));
    ASSERT_EQ(series.at("t_s").size(), h.t.size());
    ASSERT_EQ(series.at("c_mg_l").size(), h.C.size());
    EXPECT_GE(h.t.size(), 400u);
    for (std::size_t k = 0; k < h.t.size(); k += 37) {
        EXPECT_EQ(series.at("t_s")[k].get<double>(), h.t[k]);
        EXPECT_EQ(series.at("c_mg_l")[k].get<double>(), h.C[k] * solmet::l2m3);
    }

    // CSV: the keys and one row; with the series the two columns.
    const Args csv_args = with(with({"point", "--at", at}, c.inputs), {"--format", "csv"});
    const Outcome row = run_cli(csv_args);
    ASSERT_EQ(row.status, 0) << row.err;
    const std::vector<std::string> rows = lines_of(row.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "distance_ft,order,arrival_s,peak_s,peak_mg_l,clear_s,duration_s");
    const Outcome curve = run_cli(with(csv_args, {"--series"}));
    ASSERT_EQ(curve.status, 0) << curve.err;
    const std::vector<std::string> columns = lines_of(curve.out);
    ASSERT_EQ(columns.size(), h.t.size() + 1);
    EXPECT_EQ(columns[0], "t_s,c_mg_l");
    EXPECT_EQ(std::stod(columns[1]), h.t[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Points, CliPoint,
    ::testing::Values(
        PointCase{"StartingReach", no_march, "100", {20, 10, 1, 1, 30, 0, 100}, true},
        PointCase{"BeyondTheAffectedReach", no_march, "1000", {20, 10, 1, 1, 30, 0, 100}, false},
        PointCase{"FourOrdersDown", march, "200_000", {1000, 4, 1, 1, 100, 0, 22.5}, true},
        PointCase{"PastTheMarch", march, "300000", {1000, 4, 1, 1, 100, 0, 22.5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliPointText, SaysWhenTheValueIsNeverReached) {
    const Outcome far = run_cli(with({"point", "--at", "1000"}, no_march));
    ASSERT_EQ(far.status, 0) << far.err;
    EXPECT_NE(far.out.find("never reaches the toxicity value"), std::string::npos) << far.out;
    const Outcome near = run_cli(with({"point", "--at", "100"}, no_march));
    ASSERT_EQ(near.status, 0) << near.err;
    EXPECT_EQ(near.out.find("never"), std::string::npos) << near.out;
    EXPECT_NE(near.out.find("arrival: "), std::string::npos) << near.out;
}

// Several points of one run: each item of the list is the single point's
// answer for its distance, with its name; the order is the order given, miles
// are feet times 5280, and text and CSV list every point.
TEST(CliPoints, EachItemIsTheSinglePointsAnswerInTheOrderGiven) {
    const Args at{"--at", "Town intake=3mi", "--at", "58080",
                  "--at", "Far=300000 ft",   "--at", "a=b=100"};
    const Outcome list = run_cli(with(with({"point"}, march), with(at, {"--json"})));
    ASSERT_EQ(list.status, 0) << list.err;
    ASSERT_EQ(lines_of(list.out).size(), 1u);
    const json items = json::parse(list.out);
    ASSERT_TRUE(items.is_array());
    ASSERT_EQ(items.size(), 4u);
    const char* feet[] = {"15840", "58080", "300000", "100"};
    const json names = {"Town intake", nullptr, "Far", "a=b"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(feet[i]);
        json one = one_json_answer(run_cli(with({"point", "--at", feet[i], "--json"}, march)));
        one["name"] = names[i];
        EXPECT_EQ(items[i], one);
    }
    EXPECT_FALSE(items[2].at("arrival_s").is_number()); // past the reach: never above Ct

    // With --series each item carries its own curve.
    const json curves =
        json::parse(run_cli(with(with({"point"}, march), with(at, {"--json", "--series"}))).out);
    EXPECT_EQ(
        curves[1].at("t_s"),
        one_json_answer(run_cli(with({"point", "--at", "58080", "--series", "--json"}, march)))
            .at("t_s"));

    // One named point is a list of one.
    const json named =
        one_json_answer(run_cli(with({"point", "--at", "Intake=3mi", "--json"}, march)));
    ASSERT_TRUE(named.is_array());
    EXPECT_EQ(named[0].at("name"), "Intake");

    const Outcome csv = run_cli(with(with({"point"}, march), with(at, {"--format", "csv"})));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = lines_of(csv.out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "name,distance_ft,order,arrival_s,peak_s,peak_mg_l,clear_s,duration_s");
    const std::vector<std::string> alone =
        lines_of(run_cli(with({"point", "--at", "58080", "--format", "csv"}, march)).out);
    EXPECT_EQ(rows[2], "," + alone[1]);
    EXPECT_EQ(rows[1].rfind("Town intake,15840.0,", 0), 0u) << rows[1];

    const Outcome text = run_cli(with(with({"point"}, march), at));
    ASSERT_EQ(text.status, 0) << text.err;
    const std::size_t first = text.out.find("point 1: Town intake\ndistance: 15840.0 ft");
    const std::size_t second = text.out.find("point 2\ndistance: 58080.0 ft");
    const std::size_t third = text.out.find("point 3: Far\ndistance: 300000.0 ft");
    EXPECT_NE(first, std::string::npos) << text.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(text.out.find("never reaches the toxicity value", third), std::string::npos);
}

// A name that starts like a spreadsheet formula stays text in the CSV.
TEST(CliPoints, ANameLikeAFormulaIsWrittenAsText) {
    const Outcome csv =
        run_cli(with({"point", "--at", "=HYPERLINK(\"x\")=100", "--format", "csv"}, no_march));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(lines_of(csv.out).at(1).rfind("\"'=HYPERLINK(\"\"x\"\")\",100.0,", 0), 0u) << csv.out;
}

// A name's C1 controls, line and paragraph separators and bidirectional
// controls are escaped in the CSV, as the text and JSON answers escape them.
TEST(CliPoints, ANamesControlsAreEscapedInTheCsv) {
    const std::string name = "Intake\xE2\x80\xAE"
                             "ekatnI\xC2\x85\xE2\x80\xA8\xE2\x81\xA7";
    const Outcome csv =
        run_cli(with({"point", "--at", name + "=100", "--format", "csv"}, no_march));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(lines_of(csv.out).at(1).rfind("Intake\\u202EekatnI\\u0085\\u2028\\u2067,100.0,", 0),
              0u)
        << csv.out;
}

struct BadPoint {
    const char* name;
    Args args;
    int status;
    std::string message;
};

class CliPointRefusal : public ::testing::TestWithParam<BadPoint> {};

TEST_P(CliPointRefusal, StatusAndMessage) {
    const BadPoint& c = GetParam();
    const Outcome o = run_cli(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CliPointRefusal,
    ::testing::Values(
        BadPoint{"AtTheDrop", with({"point", "--at", "0"}, no_march), 1, "positive distance"},
        BadPoint{"Upstream", with({"point", "--at", "-5"}, no_march), 1, "positive distance"},
        BadPoint{"PastOrderTen", with({"point", "--at", "2e7"}, no_march), 1,
                 "beyond the largest river"},
        BadPoint{"NotANumber", with({"point", "--at", "five"}, no_march), 2,
                 "--at: \"five\" is not a number"},
        BadPoint{"NamedNotANumber", with({"point", "--at", "Intake=five"}, no_march), 2,
                 "--at: \"five\" is not a number"},
        BadPoint{"UnknownUnit", with({"point", "--at", "5 yd"}, no_march), 2,
                 "\"yd\", which is not a unit it takes: give feet (ft) or miles (mi)"},
        BadPoint{"MilesPastOrderTen", with({"point", "--at", "1", "--at", "4000mi"}, no_march), 1,
                 "--at: \"4000mi\" lies beyond the largest river"},
        BadPoint{"MilesUpstream", with({"point", "--at", "-1 mi"}, no_march), 1,
                 "positive distance"},
        BadPoint{"SeveralCurvesInOneCsv",
                 with({"point", "--at", "1", "--at", "2", "--series", "--format", "csv"}, no_march),
                 2, "--series with csv takes one --at"},
        BadPoint{"NameLongerThanACaseKeeps",
                 with({"point", "--at", std::string(501, 'n') + "=100"}, no_march), 2,
                 "501 characters, more than the 500 a case keeps"},
        BadPoint{"MorePointsThanACaseKeeps",
                 [] {
                     Args a{"point"};
                     for (int i = 1; i <= 101; ++i)
                         a.insert(a.end(), {"--at", std::to_string(i)});
                     return with(a, no_march);
                 }(),
                 2, "--at is given 101 times: at most 100 points of interest"},
        BadPoint{"NoPoint", with({"point"}, no_march), 2, "--at"},
        BadPoint{"LoadWithADrop",
                 with(with({"point", "--at", "5"}, drop_on_stream), {"--load", "3"}), 2,
                 "--load does not go with --shape"},
        BadPoint{"DropWithoutShape", with({"point", "--at", "5", "--rate", "3"}, no_march), 2,
                 "missing --shape"},
        BadPoint{"NoInputs",
                 {"profile", "--width", "10", "--depth", "1", "--velocity", "1"},
                 2,
                 "missing --load, --misapplication-length and --toxicity"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
