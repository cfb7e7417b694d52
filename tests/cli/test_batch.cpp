// Batches end to end: every line answered in order whatever it holds, the
// exit status, the thread count leaving the output alone, and CSV carrying the
// same answers as JSON Lines.

#include "cli_process.hpp"
#include "csv.hpp"
#include "csv_records.hpp"
#include "field_text.hpp"
#include "main_functions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::TempFile;

json reach_line(json changes) {
    json line = {{"load_lb", 20},
                 {"width_ft", 10},
                 {"depth_ft", 1},
                 {"velocity_ft_s", 1},
                 {"misapplication_length_ft", 30},
                 {"toxicity_mg_l", 100}};
    for (const auto& item : changes.items()) {
        if (item.value().is_null()) {
            line.erase(item.key());
        } else {
            line[item.key()] = item.value();
        }
    }
    return line;
}

const json march_line = {{"load_lb", 1000},
                         {"width_ft", 4},
                         {"depth_ft", 1},
                         {"velocity_ft_s", 1},
                         {"misapplication_length_ft", 100},
                         {"toxicity_mg_l", 22.5}};

const json two_step_line = {{"shape", "Rectangle"},
                            {"drop_length_ft", "30"},
                            {"drop_width_ft", 10},
                            {"product", "Phos-Chek G75-F - Historic"},
                            {"rate_gal_per_100ft2", 5.95},
                            {"width_ft", 10},
                            {"depth_ft", 1},
                            {"velocity_ft_s", 1}};

json with_id(json line, json id) {
    line["id"] = std::move(id);
    return line;
}

std::string jsonl(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

struct Expected {
    std::optional<json> id;
    std::optional<std::string> error; // part of the message; nullopt: the line succeeds
    std::optional<std::string> hours;
    std::optional<std::string> feet;
};

TEST(CliBatch, EveryLineIsAnsweredInOrderAndFailuresMakeStatusOne) {
    const std::string fatal = std::string("SOLMET Error: ") + solmet::ZeroLoadError::text();
    const std::vector<std::pair<std::string, Expected>> cases = {
        {with_id(reach_line({}), "first").dump(), {"first", {}, "0.04", "281"}},
        {"this is not JSON", {{}, "not a JSON line", {}, {}}},
        {with_id(reach_line({{"misapplication_length_ft", nullptr}}), 2).dump(),
         {2, "missing misapplication_length_ft", {}, {}}},
        {with_id(reach_line({{"load_lb", 0}}), 3).dump(), {3, fatal, {}, {}}},
        {with_id(two_step_line, "two-step").dump(), {"two-step", {}, "0.04", "281"}},
        {with_id(reach_line({{"width_ft", "1,5"}}), 5).dump(), {5, "width_ft", {}, {}}},
        {with_id(reach_line({{"velocity_ft_s", -1}}), 6).dump(), {6, "velocity", {}, {}}},
        {with_id(reach_line({{"slope", 1}}), 7).dump(), {7, "unknown key \"slope\"", {}, {}}},
        {"", {{}, "empty line", {}, {}}},
        {with_id(reach_line({{"load_lb", true}}), 10).dump(), {10, "load_lb", {}, {}}},
        {R"({"id": 11, "shape": "circle", "r1_ft": 3})", {11, "r1_ft", {}, {}}},
        {"[1, 2]", {{}, "JSON object", {}, {}}},
        // The model's note on a very slight slope must not break the output.
        {with_id(reach_line({{"slope_pct", "1e-7"}}), 13).dump(), {13, {}, {}, {}}},
    };
    std::vector<std::string> input;
    for (const auto& c : cases)
        input.push_back(c.first);
    const TempFile file(jsonl(input));

    const Outcome o = run_cli({"batch", file.path(), "--jobs", "2"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "") << "no progress bar and no notes when standard error is a file";
    const std::vector<std::string> answers = lines_of(o.out);
    ASSERT_EQ(answers.size(), cases.size()) << o.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Expected& e = cases[i].second;
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + answers[i]);
        const json answer = json::parse(answers[i]);
        EXPECT_EQ(answer.contains("id"), e.id.has_value());
        if (e.id) {
            EXPECT_EQ(answer.at("id"), *e.id);
        }
        EXPECT_EQ(answer.contains("error"), e.error.has_value());
        if (e.error) {
            EXPECT_NE(answer.at("error").get<std::string>().find(*e.error), std::string::npos);
            EXPECT_FALSE(answer.contains("exposure_s"));
        }
        if (e.hours) {
            EXPECT_EQ(answer.at("exposure_hours_text"), *e.hours);
        }
        if (e.feet) {
            EXPECT_EQ(answer.at("reach_length_text"), *e.feet);
        }
    }
}

TEST(CliBatch, AllGoodFromStandardInputExitsZero) {
    const std::string input = jsonl({reach_line({}).dump(), two_step_line.dump()});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"batch"}, std::vector<std::string>{"batch", "-"}}) {
        const Outcome o = run_cli(args, input);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(lines_of(o.out).size(), 2u);
    }
    const Outcome empty = run_cli({"batch"}, "");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST(CliBatch, ThreadCountLeavesTheOutputAlone) {
    // Slow march scenarios among quick ones: with two or three threads the
    // quick ones finish first, and must still come out in their place.
    std::vector<std::string> input;
    for (int i = 0; i < 3; ++i) {
        input.push_back(with_id(march_line, "march-" + std::to_string(i)).dump());
        input.push_back(with_id(reach_line({}), "quick-" + std::to_string(i)).dump());
        input.push_back(with_id(reach_line({{"load_lb", 0}}), "fatal-" + std::to_string(i)).dump());
    }
    const std::string text = jsonl(input);
    const Outcome one = run_cli({"batch", "--jobs", "1", "--trace"}, text);
    ASSERT_EQ(one.status, 1);
    ASSERT_EQ(lines_of(one.out).size(), input.size());
    for (const char* jobs : {"2", "3"}) {
        const Outcome many = run_cli({"batch", "--jobs", jobs, "--trace"}, text);
        EXPECT_EQ(many.status, 1);
        EXPECT_EQ(many.out, one.out) << "--jobs " << jobs;
    }
}

TEST(CliBatch, TraceOnlyWhenAskedFor) {
    const std::string input = jsonl({reach_line({}).dump()});
    const json plain = json::parse(run_cli({"batch"}, input).out);
    const json traced = json::parse(run_cli({"batch", "--trace"}, input).out);
    EXPECT_FALSE(plain.contains("trace"));
    const solmet::SpillTrace t = solmet::SOLMET_spilltrace(20, 10, 1, 1, 30, 0, 100);
    EXPECT_EQ(traced.at("trace").at("K_m2_s").get<double>(), t.K);
    EXPECT_EQ(traced.at("trace").at("te_s").size(), t.te.size());
}

// A CSV cell says what the JSON value says: the same text, or a number that
// reads back (by the form's rule) to the same double.
void expect_cell_matches(const std::string& cell, const json* value, const std::string& column) {
    SCOPED_TRACE(column + " = \"" + cell + "\"");
    if (value == nullptr) {
        EXPECT_EQ(cell, "");
    } else if (value->is_string()) {
        EXPECT_EQ(cell, value->get<std::string>());
    } else if (value->is_number_float()) {
        const std::optional<double> x = solmet::text::parse_number(cell);
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(*x, value->get<double>());
    } else {
        EXPECT_EQ(cell, value->dump());
    }
}

TEST(CliBatch, CsvCarriesTheSameAnswersAsJsonLines) {
    const std::vector<std::string> columns = {"id",
                                              "shape",
                                              "drop_length_ft",
                                              "drop_width_ft",
                                              "product",
                                              "rate_gal_per_100ft2",
                                              "load_lb",
                                              "width_ft",
                                              "depth_ft",
                                              "velocity_ft_s",
                                              "misapplication_length_ft",
                                              "slope_pct",
                                              "toxicity_mg_l"};
    // Ids that need quoting, a product name with blanks and dashes, text
    // numbers; one line fails.
    const std::vector<std::vector<std::string>> rows = {
        {"two, \"step\"", "rectangle", "30", "10", "Phos-Chek G75-F - Historic", "5.95", "", "10",
         "1", "1", "", "", ""},
        {"multi\nline", "", "", "", "", "", "20", "10", "1", "1", "30", "0.5", "100"},
        {"march", "", "", "", "", "", "1_000", "4", "1", "1", "100", "", "22.5"},
        {"zero", "", "", "", "", "", "0", "10", "1", "1", "30", "", "100"},
    };
    // The same scenarios as JSON Lines; an empty cell is a key not given.
    std::vector<std::string> lines;
    std::string csv = "\xEF\xBB\xBF"; // as spreadsheets save it: BOM, CRLF
    csv += solmet::cli::csv_row(columns);
    csv.back() = '\r';
    csv += '\n';
    for (const auto& row : rows) {
        json line = json::object();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!row[c].empty()) line[columns[c]] = row[c];
        }
        lines.push_back(line.dump());
        csv += solmet::cli::csv_row(row);
    }

    const Outcome from_json = run_cli({"batch", "--jobs", "2"}, jsonl(lines));
    const Outcome from_csv = run_cli({"batch", "--format", "csv", "--jobs", "2"}, csv);
    EXPECT_EQ(from_csv.status, 1) << from_csv.err;
    EXPECT_EQ(from_json.status, 1) << from_json.err;

    const std::vector<solmet::cli::CsvRecord> records = solmet::test::csv_records(from_csv.out);
    const std::vector<std::string> answers = lines_of(from_json.out);
    ASSERT_EQ(records.size(), rows.size() + 1) << from_csv.out;
    ASSERT_EQ(answers.size(), rows.size());
    const std::vector<std::string>& header = records[0].fields;
    EXPECT_EQ(header.front(), "id");
    ASSERT_GE(header.size(), 2u);
    EXPECT_EQ(header[1], "id_raw") << "the raw id stands right after the guarded one";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const json answer = json::parse(answers[r]);
        const std::vector<std::string>& cells = records[r + 1].fields;
        ASSERT_EQ(cells.size(), header.size());
        EXPECT_EQ(cells[0], rows[r][0]) << "the id comes back exactly";
        EXPECT_EQ(cells[1], rows[r][0]) << "the raw id too";
        for (std::size_t c = 2; c < header.size(); ++c) {
            const auto it = answer.find(header[c]);
            expect_cell_matches(cells[c], it == answer.end() ? nullptr : &*it, header[c]);
        }
        EXPECT_EQ(answer.at("schema"), 1);
        for (const auto& item : answer.items()) {
            // The version of the JSON contract is a JSON line's own.
            if (item.key() == "schema") continue;
            EXPECT_NE(std::find(header.begin(), header.end(), item.key()), header.end())
                << item.key() << " has no CSV column";
        }
    }
}

TEST(CliBatch, BrokenCsvRowsAreAnsweredAndTheBatchGoesOn) {
    const std::string csv = "id,load_lb,width_ft,depth_ft,velocity_ft_s,"
                            "misapplication_length_ft,toxicity_mg_l\n"
                            "q,2\"0,10,1,1,30,100\n"
                            "short,20,10\n"
                            "\n"
                            "good,20,10,1,1,30,100\n";
    const Outcome o = run_cli({"batch", "--format", "csv"}, csv);
    EXPECT_EQ(o.status, 1);
    const std::vector<solmet::cli::CsvRecord> records = solmet::test::csv_records(o.out);
    ASSERT_EQ(records.size(), 5u) << o.out;
    const std::vector<std::string>& header = records[0].fields;
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                        header.begin());
    };
    const std::vector<std::string> errors = {"quote", "fields", "empty row", ""};
    for (std::size_t r = 0; r < errors.size(); ++r) {
        const std::string& error = records[r + 1].fields.at(column("error"));
        SCOPED_TRACE(error);
        if (errors[r].empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(errors[r]), std::string::npos);
        }
    }
    EXPECT_EQ(records[4].fields.at(column("id")), "good");
    EXPECT_EQ(records[4].fields.at(column("reach_length_text")), "281");
}

// The LF answer with each record's own line break made CR LF: a break
// inside a quoted cell (quotes open after an odd count) is the cell's and
// stays as it is.
std::string crlf_record_ends(const std::string& lf_text) {
    std::string out;
    bool quoted = false;
    for (const char c : lf_text) {
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

struct CrlfCase {
    const char* name;
    std::vector<std::string> args; // without --crlf
    std::string input;
    std::string inner_break; // a quoted cell's line break the answer must keep, if any
};

class CliCsvCrlf : public ::testing::TestWithParam<CrlfCase> {};

TEST_P(CliCsvCrlf, EndsEveryRecordWithCrLfAndKeepsBreaksInsideCells) {
    const CrlfCase& c = GetParam();
    const Outcome lf = run_cli(c.args, c.input);
    std::vector<std::string> crlf_args = c.args;
    crlf_args.push_back("--crlf");
    const Outcome crlf = run_cli(crlf_args, c.input);
    ASSERT_LE(lf.status, 1) << lf.err; // a batch with a failing row says 1
    EXPECT_EQ(crlf.status, lf.status) << crlf.err;
    ASSERT_GE(std::count(lf.out.begin(), lf.out.end(), '\n'), 2) << "a header and a row at least";
    EXPECT_EQ(crlf.out, crlf_record_ends(lf.out));
    if (!c.inner_break.empty()) {
        EXPECT_NE(crlf.out.find(c.inner_break), std::string::npos) << crlf.out;
    }
    const auto a = solmet::test::csv_records(lf.out);
    const auto b = solmet::test::csv_records(crlf.out);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].fields, b[i].fields) << "record " << i;
}

const std::vector<std::string> crlf_scenario = {
    "--load",     "1000",       "--width",
    "4",          "--depth",    "1",
    "--velocity", "1",          "--misapplication-length",
    "100",        "--toxicity", "22.5"};

std::vector<std::string> crlf_args(std::vector<std::string> head) {
    head.insert(head.end(), crlf_scenario.begin(), crlf_scenario.end());
    head.insert(head.end(), {"--format", "csv"});
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CliCsvCrlf,
    ::testing::Values(
        // Ids with an LF and a CR LF of their own, a comma and quotes, a
        // formula; a failing row.
        CrlfCase{"Batch",
                 {"batch", "--format", "csv", "--jobs", "2"},
                 "id,load_lb,width_ft,depth_ft,velocity_ft_s,misapplication_length_ft,"
                 "toxicity_mg_l\n"
                 "\"multi\nline\",20,10,1,1,30,100\n"
                 "\"cr\r\nlf\",20,10,1,1,30,100\n"
                 "\"a \"\"q\"\", b\",20,10,1,1,30,100\n"
                 "=1+1,0,10,1,1,30,100\n",
                 "multi\nline\",\"multi\nline\""},
        CrlfCase{"Profile", crlf_args({"profile"}), "", ""},
        CrlfCase{"Point", crlf_args({"point", "--at", "10560"}), "", ""},
        CrlfCase{"PointSeries", crlf_args({"point", "--at", "10560", "--series"}), "", ""},
        CrlfCase{"NamedPoints",
                 crlf_args({"point", "--at", "Town\nintake=3mi", "--at", "=Hatchery=11mi"}), "",
                 "\"Town\nintake\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
