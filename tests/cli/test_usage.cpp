// The command line itself: help, the catalogue listing, and every way of
// asking wrongly, which must end with status 2 and a message naming the
// option at fault.

#include "cli_process.hpp"
#include "main_functions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using solmet::cli::testing::Args;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;

TEST(CliProducts, ListsTheCatalogueWithoutThePlaceholder) {
    const std::vector<solmet::Product> catalogue =
        solmet::products_json_to_array(solmet::products_json);
    const Outcome text = run_cli({"products"});
    const Outcome as_json = run_cli({"products", "--json"});
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(as_json.status, 0);
    const std::vector<std::string> lines = lines_of(text.out);
    const json listed = json::parse(as_json.out).at("products");
    ASSERT_EQ(lines.size(), catalogue.size() - 1);
    ASSERT_EQ(listed.size(), catalogue.size() - 1);
    for (std::size_t i = 1; i < catalogue.size(); ++i) {
        const solmet::Product& p = catalogue[i];
        const std::string& line = lines[i - 1];
        SCOPED_TRACE(line);
        EXPECT_EQ(std::stoul(line), i);
        EXPECT_NE(line.find(p.name), std::string::npos);
        EXPECT_EQ(line.ends_with("historic"), p.historic);
        const json& entry = listed[i - 1];
        EXPECT_EQ(entry.at("index").get<std::size_t>(), i);
        EXPECT_EQ(entry.at("name"), p.name);
        EXPECT_EQ(entry.at("mix_ratio_lb_gal").get<double>(), p.mix_ratio);
        EXPECT_EQ(entry.at("toxicity_mg_l").get<double>(), p.toxicity);
        EXPECT_EQ(entry.at("historic").get<bool>(), p.historic);
    }
    // Plain display, as the form's read-only fields: 1.20 shows "1.2".
    EXPECT_NE(lines[6].find(" 1.2 lb/gal"), std::string::npos) << lines[6];
    EXPECT_NE(lines[10].find(" 1.0 lb/gal"), std::string::npos) << lines[10];
}

struct HelpCase {
    const char* subcommand;
    std::vector<std::pair<std::string, std::string>> option_units;
};

class CliHelp : public ::testing::TestWithParam<HelpCase> {};

// The help's entries, each an option's line with the lines its description
// wraps onto (indented, not opening with a dash).
std::vector<std::string> help_entries(const std::string& help) {
    std::vector<std::string> entries;
    for (const std::string& l : lines_of(help)) {
        const std::size_t text = l.find_first_not_of(' ');
        if (text == std::string::npos) continue;
        if (l[text] == '-' || entries.empty() || text == 0)
            entries.push_back(l);
        else
            entries.back() += " " + l.substr(text);
    }
    return entries;
}

TEST_P(CliHelp, EveryOptionStatesItsUnit) {
    const HelpCase& c = GetParam();
    const Outcome o = run_cli({c.subcommand, "--help"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> entries = help_entries(o.out);
    for (const auto& [option, unit] : c.option_units) {
        const bool stated = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
            const std::size_t at = e.find(option);
            return at != std::string::npos && at + option.size() < e.size() &&
                   (e[at + option.size()] == ' ' || e[at + option.size()] == ',') &&
                   e.find(unit) != std::string::npos;
        });
        EXPECT_TRUE(stated) << option << " without " << unit << " in\n" << o.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Subcommands, CliHelp,
                         ::testing::Values(HelpCase{"load",
                                                    {{"--drop-length", "(ft)"},
                                                     {"--drop-width", "(ft)"},
                                                     {"--r1", "(ft)"},
                                                     {"--r2", "(ft)"},
                                                     {"--radius", "(ft)"},
                                                     {"--rate", "per 100 sq ft"}}},
                                           HelpCase{"reach",
                                                    {{"--load", "(lb)"},
                                                     {"--width", "(ft)"},
                                                     {"--depth", "(ft)"},
                                                     {"--velocity", "(ft/s)"},
                                                     {"--misapplication-length", "(ft)"},
                                                     {"--slope", "(percent)"},
                                                     {"--toxicity", "(mg/L)"}}},
                                           HelpCase{"run",
                                                    {{"--drop-length", "(ft)"},
                                                     {"--drop-width", "(ft)"},
                                                     {"--r1", "(ft)"},
                                                     {"--radius", "(ft)"},
                                                     {"--rate", "per 100 sq ft"},
                                                     {"--width", "(ft)"},
                                                     {"--depth", "(ft)"},
                                                     {"--velocity", "(ft/s)"},
                                                     {"--slope", "(percent)"}}},
                                           HelpCase{"range",
                                                    {{"--drop-length", "(ft)"},
                                                     {"--radius", "(ft)"},
                                                     {"--rate", "per 100 sq ft"},
                                                     {"--load", "(lb)"},
                                                     {"--width", "(ft)"},
                                                     {"--depth", "(ft)"},
                                                     {"--velocity", "(ft/s)"},
                                                     {"--slope", "(percent)"},
                                                     {"--misapplication-length", "(ft)"},
                                                     {"--toxicity", "(mg/L)"}}}),
                         [](const auto& info) { return std::string(info.param.subcommand); });

struct UsageCase {
    const char* name;
    Args args;
    std::string mention; // what the message must name
};

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoNamingTheFault) {
    const UsageCase& c = GetParam();
    const Outcome o = run_cli(c.args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.mention), std::string::npos) << o.err;
}

const Args stream = {"--width", "10", "--depth", "1", "--velocity", "1"};

Args reach_args(Args extra) {
    Args args{"reach", "--load", "20", "--misapplication-length", "30", "--toxicity", "100"};
    args.insert(args.end(), stream.begin(), stream.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

Args load_args(Args drop, const std::string& product = "1") {
    Args args{"load", "--product", product, "--rate", "3"};
    args.insert(args.end(), drop.begin(), drop.end());
    return args;
}

const Args rectangle_drop = {"--shape", "rectangle", "--drop-length", "30", "--drop-width", "10"};

INSTANTIATE_TEST_SUITE_P(
    Mistakes, CliUsage,
    ::testing::Values(
        UsageCase{"NoSubcommand", {}, "subcommand"},
        UsageCase{"UnknownSubcommand", {"plot"}, "plot"},
        UsageCase{"RequiredOptionMissing",
                  {"reach", "--load", "20", "--width", "10", "--depth", "1", "--velocity", "1",
                   "--misapplication-length", "30"},
                  "--toxicity"},
        UsageCase{"NotANumber", reach_args({"--slope", "steep"}), "--slope"},
        UsageCase{"GroupingComma",
                  {"reach", "--load", "1,000", "--width", "10", "--depth", "1", "--velocity", "1",
                   "--misapplication-length", "30", "--toxicity", "100"},
                  "--load"},
        UsageCase{"LoneBlank",
                  {"reach", "--load", "20", "--width", " ", "--depth", "1", "--velocity", "1",
                   "--misapplication-length", "30", "--toxicity", "100"},
                  "--width"},
        UsageCase{"UnknownShape", load_args({"--shape", "square", "--length", "3"}), "--shape"},
        UsageCase{"DimensionOfAnotherShape",
                  load_args({"--shape", "circle", "--radius", "3", "--drop-length", "3"}),
                  "--drop-length"},
        UsageCase{"DimensionMissing", load_args({"--shape", "ellipse", "--r1", "3"}), "--r2"},
        UsageCase{"PlaceholderProduct", load_args(rectangle_drop, "0"), "placeholder"},
        UsageCase{"ProductBeyondCatalogue", load_args(rectangle_drop, "14"), "--product"},
        UsageCase{"FractionalProductIndex", load_args(rectangle_drop, "1.5"), "--product"},
        UsageCase{"ProductNameNotExact", load_args(rectangle_drop, "phos-chek mvp-fx"),
                  "--product"},
        UsageCase{"RunTakesNoLoad",
                  {"run", "--shape", "circle", "--radius", "3", "--product", "1", "--rate", "3",
                   "--width", "10", "--depth", "1", "--velocity", "1", "--load", "20"},
                  "--load"},
        UsageCase{"RunNamesTheDropSidesApart",
                  {"run", "--shape", "rectangle", "--length", "30", "--drop-width", "10",
                   "--product", "1", "--rate", "3", "--width", "10", "--depth", "1", "--velocity",
                   "1"},
                  "--length"},
        UsageCase{"NoJobs", {"batch", "--jobs", "0"}, "--jobs"},
        UsageCase{"UnknownFormat", {"batch", "--format", "xml"}, "--format"},
        UsageCase{"JsonAndCsvAtOnce", {"batch", "--json", "--format", "csv"}, "--json"},
        UsageCase{"TraceInCsv", {"batch", "--format", "csv", "--trace"}, "--trace"},
        // CR LF ends CSV records; the text and JSON answers have lines.
        UsageCase{"CrlfOnJsonLines", {"batch", "--crlf"}, "--crlf"},
        UsageCase{"CrlfWithJsonFlag", {"batch", "--json", "--crlf"}, "--crlf"},
        UsageCase{"CrlfOnProfileText",
                  {"profile", "--load", "20", "--misapplication-length", "30", "--toxicity", "100",
                   "--width", "10", "--depth", "1", "--velocity", "1", "--crlf"},
                  "--crlf"},
        UsageCase{"CrlfOnPointJson",
                  {"point", "--at", "100", "--load", "20", "--misapplication-length", "30",
                   "--toxicity", "100", "--width", "10", "--depth", "1", "--velocity", "1",
                   "--json", "--crlf"},
                  "--crlf"},
        UsageCase{"CrlfOnReach", reach_args({"--crlf"}), "--crlf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliOutput, ResultsThatCannotBeWrittenAreAFailure) {
    // /dev/full takes the output and reports a full disk at the flush.
    const std::string good_line =
        R"({"load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, )"
        R"("misapplication_length_ft": 30, "toxicity_mg_l": 100})"
        "\n";
    for (const Args& args : {Args{"products"}, Args{"batch"}}) {
        const Outcome o = run_cli(args, good_line, "/dev/full");
        EXPECT_EQ(o.status, 1) << args[0];
        EXPECT_NE(o.err.find("cannot write"), std::string::npos) << o.err;
    }
}

// A slope outside [1e-7 %, 100 %] drives the dispersion formulas to absurd
// coefficients (1e-300 % once gave 1.8e59 m^2/s and a reach of 30 ft as a
// result): refused naming the option, its unit and the value as typed, in
// the batch as on the command line. 0 still means "not given".
TEST(CliSlope, OutsideItsRangeIsRefusedAsTyped) {
    for (const char* typed : {"1e-300", "9.9e-8", "100.5", "1e100", "-1", "-0.5", "inf", "nan"}) {
        SCOPED_TRACE(typed);
        const Outcome o = run_cli(reach_args({"--slope", typed}));
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_EQ(o.out, "");
        for (const std::string& mention :
             {std::string("--slope"), std::string("percent"), "\"" + std::string(typed) + "\""})
            EXPECT_NE(o.err.find(mention), std::string::npos) << o.err;
    }
    for (const char* typed : {"0", "1e-7", "0.5", "100"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(run_cli(reach_args({"--slope", typed})).status, 0);
    }
}

// A file named from the root ("/folder/file", as Unix-style shells pass names
// on Windows too) is a file, not an option (CLI11 would read "/name" as one
// on Windows). The file is in the current folder, so that on Windows its name
// from the root is on the current drive, where the program looks.
TEST(CliFileNames, ANameFromTheRootIsAFileNotAnOption) {
    namespace fs = std::filesystem;
    const fs::path file = fs::current_path() / "solmet-cli-test-from-the-root.jsonl";
    std::ofstream(file, std::ios::binary)
        << R"({"id": "root", "load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, )"
        << R"("misapplication_length_ft": 30, "toxicity_mg_l": 100})" << '\n';
    const std::string from_root = (file.root_directory() / file.relative_path()).generic_string();
    ASSERT_TRUE(from_root.starts_with("/")) << from_root;
    const Outcome o = run_cli({"batch", from_root});
    fs::remove(file);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> answers = lines_of(o.out);
    ASSERT_EQ(answers.size(), 1u) << o.out;
    EXPECT_EQ(json::parse(answers[0]).at("id"), "root");
}

#ifdef _WIN32
// The printable report is laid out by the window's Qt code, which the
// Windows program does not carry: it says where the report comes from.
TEST(CliReport, OnWindowsSaysWhereTheReportComesFrom) {
    const Outcome o = run_cli({"report", "case.solmet", "-o", "report.pdf"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "solmet-cli report: not available on Windows: the PDF report comes from the "
                     "window or the page (File, Print)\n");
    EXPECT_FALSE(std::filesystem::exists("report.pdf"));
}
#endif

} // namespace
