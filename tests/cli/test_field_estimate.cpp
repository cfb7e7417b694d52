// The field-data estimate on the command line: every answer that carries it
// (reach, run, profile, point, batch) gives the model's own field estimate to
// the last bit (run_cli holds each JSON answer to the schema); Q/Qa, given or
// from the mean annual discharge, picks Eq. 7; nonsense is refused; the text
// line compares the two reaches; and no existing figure moves.

#include "cli_process.hpp"

#include "field_reach.hpp"
#include "point_history.hpp"
#include "spill_driver.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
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

const Args worked = {"--load",     "20",         "--width",
                     "10",         "--depth",    "1",
                     "--velocity", "1",          "--misapplication-length",
                     "30",         "--toxicity", "100"};
const Args wide_river = {"--load",     "2000",       "--width",
                         "300",        "--depth",    "10",
                         "--velocity", "3",          "--misapplication-length",
                         "30",         "--toxicity", "22.5"};
const Args example_march = {"--load",     "1000",       "--width",
                            "4",          "--depth",    "1",
                            "--velocity", "1",          "--misapplication-length",
                            "100",        "--toxicity", "22.5"};

json answer(const Args& args) {
    const Outcome o = run_cli(args);
    EXPECT_EQ(o.status, 0) << o.err;
    return json::parse(o.out);
}

struct StreamCase {
    const char* name;
    Args inputs;
    std::array<double, 7> driver; // M lb, B, H, U ft(/s), Ls ft, S0, Ct mg/L
    Args q;                       // --q-ratio or --mean-annual-flow, or nothing
    double q_ratio;               // Q/Qa given, or NaN
    double Qa_cfs;                // the mean annual discharge given, or NaN
};

const std::vector<StreamCase> stream_cases = {
    {"worked example", worked, {20, 10, 1, 1, 30, 0, 100}, {}, NAN, NAN},
    {"wide river", wide_river, {2000, 300, 10, 3, 30, 0, 22.5}, {}, NAN, NAN},
    {"wide river at Q/Qa 0.5",
     wide_river,
     {2000, 300, 10, 3, 30, 0, 22.5},
     {"--q-ratio", "0.5"},
     0.5,
     NAN},
    {"wide river, Qa 18000 cfs",
     wide_river,
     {2000, 300, 10, 3, 30, 0, 22.5},
     {"--mean-annual-flow", "18000"},
     NAN,
     18000},
    {"march across confluences", example_march, {1000, 4, 1, 1, 100, 0, 22.5}, {}, NAN, NAN},
};

TEST(CliFieldEstimate, EveryAnswerCarriesTheModelsFieldEstimate) {
    for (const StreamCase& c : stream_cases) {
        SCOPED_TRACE(c.name);
        const auto& [M, B, H, U, Ls, S0, Ct] = c.driver;
        const solmet::SpillTrace tr = solmet::SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct);
        const double cfs = solmet::ft2m * solmet::ft2m * solmet::ft2m;
        const double q_ratio =
            std::isnan(c.Qa_cfs) ? c.q_ratio : solmet::q_ratio_from_mean_annual(tr, c.Qa_cfs * cfs);
        const solmet::FieldEstimate e = solmet::field_estimate(tr, q_ratio);
        ASSERT_TRUE(e.available) << e.reason;
        const Args inputs = with(c.inputs, c.q);
        for (const char* command : {"reach", "profile"}) {
            const json f = answer(with({command, "--json"}, inputs)).at("field_estimate");
            EXPECT_EQ(f.at("relation"),
                      std::isnan(q_ratio) ? "Jobson 1996, fit without Q/Qa" : "Jobson 1996, Eq. 7")
                << command;
            if (std::isnan(q_ratio)) {
                EXPECT_TRUE(f.at("q_ratio").is_null());
            } else {
                EXPECT_EQ(f.at("q_ratio").get<double>(), q_ratio);
            }
            EXPECT_EQ(f.at("reach_ft").get<double>(), e.reach / solmet::ft2m) << command;
            EXPECT_EQ(f.at("order").get<int>(), e.order);
            EXPECT_EQ(f.at("end_extrapolated").get<bool>(), e.at_end.extrapolated);
            EXPECT_EQ(f.at("end_capped").get<bool>(), e.at_end.capped);
        }
        // A point of interest: the relation at the model's peak time and discharge there.
        const double at_ft = 10560;
        const json p = answer(with({"point", "--json", "--at", "10560"}, inputs));
        const solmet::PointHistory h = solmet::point_history(tr, at_ft * solmet::ft2m);
        const solmet::FieldPeak f = solmet::field_peak(
            h.t_peak, solmet::model_discharge(tr, h.order), tr.si.M, tr.C0, q_ratio);
        EXPECT_EQ(p.at("field_peak_mg_l").get<double>(), f.Cp / 1000);
        EXPECT_EQ(p.at("field_leading_edge_s").get<double>(), f.Tl);
        EXPECT_EQ(p.at("field_passage_s").get<double>(), f.Td10);
        EXPECT_EQ(p.at("field_extrapolated").get<bool>(), f.extrapolated);
    }
}

TEST(CliFieldEstimate, BatchKeysGiveTheSameAsOptions) {
    const std::string lines =
        R"({"load_lb": 2000, "width_ft": 300, "depth_ft": 10, "velocity_ft_s": 3, )"
        R"("misapplication_length_ft": 30, "toxicity_mg_l": 22.5, "q_ratio": 0.5})"
        "\n"
        R"({"load_lb": 2000, "width_ft": 300, "depth_ft": 10, "velocity_ft_s": 3, )"
        R"("misapplication_length_ft": 30, "toxicity_mg_l": 22.5, "mean_annual_flow_cfs": 18000})"
        "\n";
    const Outcome o = run_cli({"batch", "-"}, lines);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> out = lines_of(o.out);
    ASSERT_EQ(out.size(), 2u);
    const json one = answer(with({"reach", "--json", "--q-ratio", "0.5"}, wide_river));
    for (const std::string& l : out)
        EXPECT_EQ(json::parse(l).at("field_estimate"), one.at("field_estimate")) << l;
}

struct Refusal {
    Args extra;
    const char* message; // standard error of `reach`
};

TEST(CliFieldEstimate, RefusesNonsense) {
    const std::vector<Refusal> cases = {
        {{"--q-ratio", "0"},
         "solmet-cli reach: --q-ratio must be a finite number greater than 0, not \"0\"\n"},
        {{"--q-ratio", "-2"},
         "solmet-cli reach: --q-ratio must be a finite number greater than 0, not \"-2\"\n"},
        {{"--mean-annual-flow", "0"},
         "solmet-cli reach: --mean-annual-flow must be a finite "
         "number of cfs greater than 0, not \"0\"\n"},
        {{"--q-ratio", "1", "--mean-annual-flow", "10"},
         "solmet-cli reach: give --q-ratio or --mean-annual-flow, not both: the one gives the "
         "other\nRun with --help for more information.\n"},
    };
    for (const Refusal& r : cases) {
        const Outcome o = run_cli(with(with({"reach"}, worked), r.extra));
        EXPECT_NE(o.status, 0) << r.message;
        EXPECT_EQ(o.err, r.message);
    }
}

TEST(CliFieldEstimate, TextLineComparesTheTwoReaches) {
    // Without the field check the worked example's text is as it always was.
    const Outcome plain = run_cli(with({"reach"}, worked));
    EXPECT_EQ(lines_of(plain.out).back(), "affected reach length: 281 ft");
    const Outcome o = run_cli(with({"reach", "--field-check"}, wide_river));
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = lines_of(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    EXPECT_EQ(lines[3].rfind("field-data estimate (Jobson 1996, fit without Q/Qa): ", 0), 0u)
        << lines[3];
    EXPECT_NE(lines[3].find("; the model's reach is "), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find(" times as long"), std::string::npos) << lines[3];
    const Outcome with_q = run_cli(with({"reach", "--q-ratio", "2"}, wide_river));
    EXPECT_EQ(lines_of(with_q.out).back().rfind("field-data estimate (Jobson 1996, Eq. 7): ", 0),
              0u);
}

TEST(CliFieldEstimate, LeavesTheModelsFiguresAlone) {
    const json plain = answer(with({"reach", "--json"}, example_march));
    const json with_q = answer(with({"reach", "--json", "--q-ratio", "3"}, example_march));
    for (const char* k : {"reach_ft", "exposure_s", "discharge_cfs", "trace"})
        EXPECT_EQ(plain.at(k), with_q.at(k)) << k;
}

} // namespace
