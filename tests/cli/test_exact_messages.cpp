// Every message word for word: what the user typed is echoed as typed, short
// and with its controls escaped; each refusal names the option or the field,
// its unit and the problem; a command asked for JSON answers in JSON even
// when it fails; and no text breaks the one-answer-a-line rule of JSON.

#include "../support/environment.hpp"
#include "cli_process.hpp"
#include "progress.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using solmet::cli::testing::Args;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::TempFile;
using solmet::cli::testing::with;

const Args stream{"--width", "10", "--depth", "1", "--velocity", "1"};
const Args reach{"reach", "--load",     "20",  "--misapplication-length",
                 "30",    "--toxicity", "100", "--width",
                 "10",    "--depth",    "1",   "--velocity",
                 "1"};
const Args range{"range", "--load",     "20",  "--misapplication-length",
                 "30",    "--toxicity", "100", "--depth",
                 "1",     "--velocity", "1"};

// `args` with each option of `more` set to its value: replaced where it is
// given, added where it is not.
Args set(Args args, const Args& more) {
    for (std::size_t i = 0; i + 1 < more.size(); i += 2) {
        bool replaced = false;
        for (std::size_t k = 1; k + 1 < args.size(); ++k) {
            if (args[k] == more[i]) {
                args[k + 1] = more[i + 1];
                replaced = true;
            }
        }
        if (!replaced) args.insert(args.end(), {more[i], more[i + 1]});
    }
    return args;
}

Args load(Args drop, const char* product = "1", const char* rate = "3") {
    return with(with({"load", "--product", product, "--rate", rate}, std::move(drop)), {});
}

Args point(const char* at) {
    Args a{"point", "--at", at};
    return with(a, Args(reach.begin() + 1, reach.end()));
}

const std::string help = "\nRun with --help for more information.\n";

struct Said {
    const char* name;
    Args args;
    int status;
    std::string err; // all of standard error
    std::string out = {};
};

class ExactMessage : public ::testing::TestWithParam<Said> {};

TEST_P(ExactMessage, WordForWord) {
    const Said& s = GetParam();
    const Outcome o = run_cli(s.args);
    EXPECT_EQ(o.status, s.status);
    EXPECT_EQ(o.err, s.err);
    EXPECT_EQ(o.out, s.out);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ExactMessage,
    ::testing::Values(
        // Echoed as typed, with the article the shape takes.
        Said{"DimensionOfAnEllipse",
             load({"--shape", "ellipse", "--r1", "1", "--r2", "2", "--radius", "3"}), 2,
             "solmet-cli load: --radius is not a dimension of an ellipse (it takes --r1 and --r2)" +
                 help},
        Said{"ProductIndexAsTyped", load({"--shape", "circle", "--radius", "1"}, "99"), 2,
             "solmet-cli load: --product: \"99\" is not a product index (1 to 13)" + help},
        Said{"FractionalProductAsTyped", load({"--shape", "circle", "--radius", "1"}, "1.50"), 2,
             "solmet-cli load: --product: \"1.50\" is not a product index (1 to 13)" + help},
        Said{"NegativeRadiusAsTyped", load({"--shape", "circle", "--radius", "-1"}), 1,
             "solmet-cli load: --radius must be a finite number of feet, 0 or more, not \"-1\"\n"},
        Said{"TinyWidthRefusedUpFront", set(reach, {"--width", "1e-320"}), 1,
             "solmet-cli reach: --width: \"1e-320\" ft is too small to compute with: give at "
             "least 1e-100 ft\n"},
        Said{"TinyDepthRefusedUpFront", set(reach, {"--depth", "1e-300"}), 1,
             "solmet-cli reach: --depth: \"1e-300\" ft is too small to compute with: give at "
             "least 1e-100 ft\n"},
        // Numbers written in full beyond the doubles: too large or too small
        // to compute with, not "not positive".
        Said{"WidthTooLargeToComputeWith", set(reach, {"--width", "1e400"}), 1,
             "solmet-cli reach: --width: \"1e400\" is too large to compute with: give at most "
             "1.8e308\n"},
        Said{"PointTooSmallToComputeWith", point("1e-400"), 1,
             "solmet-cli point: --at: \"1e-400\" ft is too small to compute with: give at least "
             "1e-100 ft\n"},
        Said{"LoadTooLargeToComputeWith", set(reach, {"--load", "1e304"}), 1,
             "solmet-cli reach: The load of 1e+304 lb is too large to compute with: at most "
             "3.96e+302 lb.\n"},
        // A depth whose dispersion the arithmetic cannot resolve beside the
        // flow over the drop's length, with this stream's own limit.
        Said{"DepthTooLargeToComputeWith", set(reach, {"--depth", "1e12"}), 1,
             "solmet-cli reach: The stream depth of 1e+12 ft is too large to compute with: this "
             "stream can be at most 3.95e+08 ft deep (deeper, its dispersion swamps the flow over "
             "the drop's length and the slug's peak is lost in rounding).\n"},
        // CLI11 alone names no option given twice (the hidden --width of load).
        Said{"OptionGivenTwice",
             load({"--shape", "rectangle", "--drop-length", "3", "--width", "3", "--width", "4"}),
             2, "solmet-cli load: --width: given 2 times, at most once" + help},
        Said{"TinyLoadRefusedUpFront", set(reach, {"--load", "1e-320"}), 1,
             "solmet-cli reach: --load: \"1e-320\" lb is too small to compute with: give at "
             "least 1e-100 lb\n"},
        Said{"PointBeyondTheNetworkAsTyped", point("1e308"), 1,
             "solmet-cli point: --at: \"1e308\" ft lies beyond the largest river the model covers "
             "(stream order 10, which ends 16775918.6 ft downstream of the drop)\n"},
        Said{"PointTooCloseAsTyped", point("4.9e-324"), 1,
             "solmet-cli point: --at: \"4.9e-324\" ft is too close to the drop to compute: give "
             "at least 1e-100 ft\n"},
        Said{"PointNotPositive", point("-0"), 1,
             "solmet-cli point: --at must be a positive distance downstream of the drop, in "
             "feet, not \"-0\"\n"},
        Said{"PointNotANumber", point("far"), 2,
             "solmet-cli point: --at: \"far\" is not a number of feet" + help},
        // The name of a case file.
        Said{"CaseNameLikeAnOption",
             {"open", "-dash.solmet"},
             2,
             "solmet-cli open: \"-dash.solmet\" is not an option: a case file whose name begins "
             "with \"-\" is named ./-dash.solmet, or after --\n"},
        Said{"EmptyCaseName",
             {"open", ""},
             2,
             "solmet-cli open: CASE is an empty file name: give the name of a case file "
             "(.solmet), or - for standard input" +
                 help},
        // Ranges and whole numbers: one number rule for every option.
        Said{"RangeWithoutItsLowEnd", with(range, {"--width", ":12"}), 2,
             "solmet-cli range: --width: the low end of \":12\" is missing (give LOW:HIGH in ft)" +
                 help},
        Said{"RangeWithoutItsHighEnd", with(range, {"--width", "8: "}), 2,
             "solmet-cli range: --width: the high end of \"8: \" is missing (give LOW:HIGH in ft)" +
                 help},
        // Ranges of which no sample can be computed, refused before running.
        Said{"RangeWhollyTooSmall", with(range, {"--width", "0:1e-320"}), 2,
             "solmet-cli range: --width: \"0:1e-320\" ft: the high end is too small to compute "
             "with: give at least 1e-100 ft" +
                 help},
        Said{"RangeWhollyWiderThanTheNetwork", with(range, {"--width", "1e308:1.7e308"}), 2,
             "solmet-cli range: --width: \"1e308:1.7e308\" ft: the low end is wider than the "
             "largest river the model covers (3243.11 ft)" +
                 help},
        Said{"RangeWhoseSamplesCannotBeComputed", with(range, {"--width", "1e-308:1e308"}), 2,
             "solmet-cli range: --width: \"1e-308:1e308\" ft: the low end is too small to compute "
             "with: give at least 1e-100 ft" +
                 help},
        Said{"RangeTooWideToSample",
             {"range", "--shape", "circle", "--radius", "1e-320:1", "--product", "6", "--rate", "4",
              "--width", "10", "--depth", "1", "--velocity", "1"},
             2,
             "solmet-cli range: --radius: \"1e-320:1\" ft is too wide to sample: its high end is "
             "more than 1.8e308 times its low end" +
                 help},
        Said{"SamplesNotAWholeNumber", with(range, {"--width", "10", "--samples", "abc"}), 2,
             "solmet-cli range: --samples: \"abc\" is not a whole number (1 to 20000)" + help},
        Said{"SamplesInHex", with(range, {"--width", "10", "--samples", "0x10"}), 2,
             "solmet-cli range: --samples: \"0x10\" is not a whole number (1 to 20000)" + help},
        Said{"SamplesAboveTheMaximum", with(range, {"--width", "10", "--samples", "20_001"}), 2,
             "solmet-cli range: --samples: \"20_001\" is outside 1 to 20000" + help},
        Said{"NegativeSeed", with(range, {"--width", "10", "--seed", "-1"}), 2,
             "solmet-cli range: --seed: \"-1\" is outside 0 to 18446744073709551615" + help},
        Said{"SeedBeyond64Bits", with(range, {"--width", "10", "--seed", "18446744073709551616"}),
             2,
             "solmet-cli range: --seed: \"18446744073709551616\" is outside 0 to "
             "18446744073709551615" +
                 help},
        Said{"EmptySeed", with(range, {"--width", "10", "--seed", ""}), 2,
             "solmet-cli range: --seed: \"\" is not a whole number (0 to 18446744073709551615)" +
                 help},
        Said{"JobsNotAWholeNumber",
             {"batch", "--jobs", "1.5"},
             2,
             "solmet-cli batch: --jobs: \"1.5\" is not a whole number (1 to 1024)" + help},
        // The form's display rules.
        Said{"NegativeZeroLength",
             load({"--shape", "rectangle", "--drop-length", "-0", "--drop-width", "3"}), 0, "",
             "product: Phos-Chek MVP-Fx (mix ratio 0.96 lb/gal, toxicity value 202.4 mg/L)\n"
             "area: 0.0 sq ft\nload: 0.0 lb\nmisapplication length: 3.00 ft\n"},
        Said{"MisapplicationLengthAsThePanelShowsIt",
             load({"--shape", "circle", "--radius", "1.1111111"}), 0, "",
             "product: Phos-Chek MVP-Fx (mix ratio 0.96 lb/gal, toxicity value 202.4 mg/L)\n"
             "area: 3.9 sq ft\nload: 0.1 lb\nmisapplication length: 2.22 ft\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A case file: "CASE: field: problem", or "CASE: message", one form for all.
class CaseMessage : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(CaseMessage, NamesTheFileThenTheField) {
    const auto& [content, said] = GetParam();
    const TempFile file(content);
    const Outcome o = run_cli({"open", file.path()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "solmet-cli open: " + file.path() + ": " + said + "\n");
    EXPECT_EQ(o.out, "");
}

const std::string head = R"({"format": "solmet-case", "version": 1, )";
const std::string stream_inputs =
    R"("rate_gal_per_100ft2": "4", "width_ft": "10", "depth_ft": "1", "velocity_ft_s": "1")";

INSTANTIATE_TEST_SUITE_P(
    Files, CaseMessage,
    ::testing::Values(
        std::pair{head + R"("inputs": {"width_ft": 10}})",
                  std::string("inputs.width_ft: must be text, not number")},
        std::pair{head + R"("inputs": {"shape": "Circle", "product": "Phos-Chek MVP-Fx", )" +
                      R"("radius_ft": "25", "rate_gal_per_100ft2": "4", "depth_ft": "1", )" +
                      R"("velocity_ft_s": "1"}})",
                  std::string("incomplete case: no stream width")},
        std::pair{head + R"("inputs": {"shape": "Rectangle", "product": "Phos-Chek MVP-Fx", )" +
                      R"("drop_length_ft": "3", "drop_width_ft": "1", "radius_ft": "2", )" +
                      stream_inputs + "}}",
                  std::string("inputs.radius_ft: is not a dimension of a rectangle (it takes "
                              "drop_length_ft and drop_width_ft)")},
        std::pair{head + R"("inputs": {"shape": "Circle", "product": "Phos-Chek MVP-Fx", )" +
                      R"("radius_ft": "-2", )" + stream_inputs + "}}",
                  std::string("radius_ft must be a finite number of feet, 0 or more, not \"-2\"")},
        // A stream value that is no positive number names the file and the
        // field, as a slope outside its range does.
        std::pair{head + R"("inputs": {"shape": "Circle", "product": "Phos-Chek MVP-Fx", )" +
                      R"("radius_ft": "25", "rate_gal_per_100ft2": "4", "width_ft": "-4", )" +
                      R"("depth_ft": "1", "velocity_ft_s": "1"}})",
                  std::string("width_ft must be a positive number of feet, not \"-4\"")},
        std::pair{head + R"("inputs": {"shape": "Circle", "product": "Phos-Chek MVP-Fx", )" +
                      R"("radius_ft": "25", "rate_gal_per_100ft2": "4", "width_ft": "10", )" +
                      R"("depth_ft": "1", "velocity_ft_s": "1", "slope_pct": "-5"}})",
                  std::string("slope_pct: the channel slope must lie between 1e-7 and 100 "
                              "percent (leave it empty, or 0, when it is not known); \"-5\" is "
                              "outside that range.")},
        std::pair{head + R"("inputs": {"shape": "Circle", "product": "Phos-Chek MVP-Fx", )" +
                      R"("radius_ft": "25", "rate_gal_per_100ft2": "4", "width_ft": "1e400", )" +
                      R"("depth_ft": "1", "velocity_ft_s": "1"}})",
                  std::string("width_ft: \"1e400\" is too large to compute with: give at most "
                              "1.8e308")},
        std::pair{head.substr(0, 37) + "100000000000000000000}",
                  std::string("The case file was written by a newer SOLMET (format version "
                              "100000000000000000000; this one reads 1). Open it with a newer "
                              "SOLMET.")},
        std::pair{head.substr(0, 37) + "9223372036854775808}",
                  std::string("The case file was written by a newer SOLMET (format version "
                              "9223372036854775808; this one reads 1). Open it with a newer "
                              "SOLMET.")},
        std::pair{"{\"format\": \"solmet-case\", \"version\": 1" + std::string(400, '0') + "}",
                  std::string("The file is not valid JSON: at line 1, column 38 it holds a "
                              "number too large to read.")},
        std::pair{head + R"("program": "x"})" + std::string(1, '\0'),
                  std::string("The file is not valid JSON: at line 1, column 56 it holds a NUL "
                              "byte.")}));

// With JSON asked for, every failure of a command that answers with one
// object is one object too: the error of a batch line, the same words as on
// standard error, the same exit status.
struct JsonFailure {
    const char* name;
    Args args;
    int status;
};

class JsonError : public ::testing::TestWithParam<JsonFailure> {};

TEST_P(JsonError, IsOneObjectOnStandardOutput) {
    const JsonFailure& f = GetParam();
    const Outcome o = run_cli(f.args);
    EXPECT_EQ(o.status, f.status);
    ASSERT_EQ(lines_of(o.out).size(), 1u) << o.out;
    const json answer = json::parse(o.out);
    ASSERT_EQ(answer.size(), 2u) << o.out;
    EXPECT_EQ(answer.at("schema"), 1);
    const std::string error = answer.at("error");
    EXPECT_FALSE(error.empty());
    EXPECT_NE(o.err.find(error), std::string::npos) << o.err;
}

const std::string missing_case = "/nonexistent/ridge.solmet";

INSTANTIATE_TEST_SUITE_P(
    Commands, JsonError,
    ::testing::Values(
        JsonFailure{"LoadOutOfRange",
                    with(load({"--shape", "circle", "--radius", "-1"}), {"--json"}), 1},
        JsonFailure{"LoadUsage", with(load({"--shape", "square"}), {"--json"}), 2},
        JsonFailure{"ReachModelError", with(set(reach, {"--width", "1e4"}), {"--json"}), 1},
        JsonFailure{"ReachFatal", with(set(reach, {"--load", "0"}), {"--json"}), 1},
        JsonFailure{"ReachRequiredOption", {"reach", "--load", "20", "--json"}, 2},
        JsonFailure{"RunUsage",
                    {"run", "--json", "--shape", "circle", "--radius", "2", "--product", "0",
                     "--rate", "3", "--width", "10", "--depth", "1", "--velocity", "1"},
                    2},
        JsonFailure{"OpenMissingFile", {"open", missing_case, "--json"}, 1},
        JsonFailure{"OpenDashName", {"open", "-x.solmet", "--json"}, 2},
        JsonFailure{
            "ProfileFormatJson",
            with(set(with({"profile"}, Args(reach.begin() + 1, reach.end())), {"--width", "1e4"}),
                 {"--format", "json"}),
            1},
        JsonFailure{"ProfileJson", {"profile", "--json", "--load", "20"}, 2},
        JsonFailure{"PointJson", with(point("1e308"), {"--json"}), 1},
        JsonFailure{"PointFormatJson", with(point("x"), {"--format=json"}), 2},
        JsonFailure{"RangeJson", with(range, {"--width", ":1", "--json"}), 2},
        JsonFailure{"RangeSamplesJson", with(range, {"--width", "1", "--samples", "0", "--json"}),
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// Without JSON asked for, standard output stays empty on failure.
TEST(JsonError, NotWithoutJson) {
    EXPECT_EQ(run_cli({"open", missing_case}).out, "");
    EXPECT_EQ(run_cli(set(reach, {"--width", "1e4"})).out, "");
}

// Line breakers and controls inside JSON strings are \u escapes: one answer,
// one line, for a reader that splits on any of them; and the id reads back
// as given.
TEST(JsonText, EscapesEveryLineBreakerAndControl) {
    const std::string id = "a\x7F"
                           "b\xC2\x85"
                           "c\xE2\x80\xA8"
                           "d\xE2\x80\xA9"
                           "e\xE2\x80\xAE"
                           "f\xE2\x81\xA6"
                           "g\xC2\xA0h";
    json line = json::parse(R"({"load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1,
        "misapplication_length_ft": 30, "toxicity_mg_l": 100})");
    line["id"] = id;
    const Outcome o =
        run_cli({"batch"}, line.dump() + "\n" + R"({"id": )" + json(id).dump() + "}\n");
    ASSERT_EQ(lines_of(o.out).size(), 2u) << o.out;
    for (const std::string& escape :
         {"\\u007f", "\\u0085", "\\u2028", "\\u2029", "\\u202e", "\\u2066"})
        EXPECT_NE(o.out.find(escape), std::string::npos) << escape;
    for (const std::string& raw :
         {"\x7F", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAE", "\xE2\x81\xA6"})
        EXPECT_EQ(o.out.find(raw), std::string::npos);
    EXPECT_NE(o.out.find("g\xC2\xA0h"), std::string::npos) << "other characters kept";
    for (const std::string& answer : lines_of(o.out))
        EXPECT_EQ(json::parse(answer).at("id"), id);
}

// A terminal message shows an echoed bidirectional control as an escape: a
// typed name cannot turn the message around it backwards.
TEST(TerminalEcho, EscapesBidirectionalControls) {
    const Outcome o = run_cli(load({"--shape",
                                    "circle\xE2\x80\xAE"
                                    "elcric",
                                    "--radius", "1"}));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "solmet-cli load: --shape must be rectangle, ellipse or circle, not "
                     "\"circle\\u202Eelcric\"" +
                         help);
}

// A batch error echoes at most 80 characters of the line, whatever the
// parser quotes: a number too long for a double, 900,000 digits.
TEST(BatchEcho, ANumberTooLongIsCutShort) {
    const Outcome o = run_cli({"batch"}, R"({"id": 1)" + std::string(900000, '0') + "}\n");
    EXPECT_EQ(o.status, 1);
    ASSERT_EQ(lines_of(o.out).size(), 1u);
    const std::string error = json::parse(o.out).at("error");
    EXPECT_EQ(error, "not a JSON line: number overflow parsing '1" + std::string(79, '0') + "...'");
}

// A line holding a NUL byte is not a JSON line, whatever comes before it.
TEST(BatchNul, ALineWithANulByteIsRefused) {
    const std::string good =
        R"({"load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, )"
        R"("misapplication_length_ft": 30, "toxicity_mg_l": 100})";
    const Outcome o = run_cli({"batch"}, good + std::string(1, '\0') + "\n" + good + "\n");
    EXPECT_EQ(o.status, 1);
    const std::vector<std::string> answers = lines_of(o.out);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(json::parse(answers[0]).at("error"), "not a JSON line: a NUL byte at column 121");
    EXPECT_EQ(json::parse(answers[1]).at("reach_length_text"), "281");
}

// The range says how it samples each input, and the help says exactly when.
TEST(RangeSampling, NamedInTheAnswerAndTheHelp) {
    const Outcome o =
        run_cli(set(range, {"--width", "0:12", "--load", "1:100", "--samples", "1_0"}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(lines_of(o.out).at(0).rfind("10 samples (seed ", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("\n--load: 1.0 to 100.0 lb, sampled log-uniformly\n"), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("\n--width: 0.0 to 12.0 ft, sampled uniformly\n"), std::string::npos)
        << o.out;
    const Outcome help_text = run_cli({"range", "--help"});
    std::string flat;
    for (const char c : help_text.out)
        if (const char d = c == '\n' ? ' ' : c; !(d == ' ' && !flat.empty() && flat.back() == ' '))
            flat += d;
    EXPECT_NE(flat.find("A range whose low end is above 0 and whose high end is more than 10 times "
                        "its low end is sampled log-uniformly; any other range, one from 0 "
                        "included, uniformly."),
              std::string::npos)
        << help_text.out;
    EXPECT_NE(flat.find("a whole number from 1 to 20000"), std::string::npos);
    // The seed is taken whole to its last bit.
    const Outcome seeded = run_cli(with(
        range, {"--width", "9:11", "--samples", "2", "--seed", "18446744073709551615", "--json"}));
    EXPECT_EQ(seeded.status, 0) << seeded.err;
    EXPECT_EQ(json::parse(seeded.out).at("seed").get<std::uint64_t>(), 18446744073709551615ULL);
}

// Where standard error is a log or a pipe, a long range writes a line of its
// count now and then (a terminal gets the bar instead).
TEST(RangeProgress, LinesOnALog) {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    {
        solmet::cli::Progress progress(log, "samples", 4);
        progress.lines_every(std::chrono::milliseconds(1), "solmet-cli range: ");
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            progress.advance();
        }
    }
    std::rewind(log);
    char buf[512] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, log);
    std::fclose(log);
    EXPECT_EQ(std::string(buf, n), "solmet-cli range: 1/4 samples done\n"
                                   "solmet-cli range: 2/4 samples done\n"
                                   "solmet-cli range: 3/4 samples done\n"
                                   "solmet-cli range: 4/4 samples done\n");
}

#ifndef _WIN32
// What a progress of four samples draws on a pseudo-terminal whose TERM is
// `term` (nullptr: unset), read back from the terminal's other end, raw (no
// line feed turned into CR LF).
std::string progress_on_a_terminal(const char* term) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pty";
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    std::FILE* terminal = fdopen(slave, "w");
    std::optional<std::string> old_term;
    if (const char* t = std::getenv("TERM")) old_term = t;
    if (term) {
        solmet::testing::set_environment("TERM", term);
    } else {
        solmet::testing::unset_environment("TERM");
    }
    {
        solmet::cli::Progress progress(terminal, "samples", 4);
        progress.lines_every(std::chrono::milliseconds(1), "solmet-cli range: ");
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            progress.advance();
        }
    }
    if (old_term) {
        solmet::testing::set_environment("TERM", old_term->c_str());
    } else {
        solmet::testing::unset_environment("TERM");
    }
    std::fclose(terminal);
    std::string drawn;
    char buf[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        drawn.append(buf, static_cast<std::size_t>(n));
    close(master);
    return drawn;
}

// A terminal that cannot go back over a line (TERM=dumb: Emacs' shell, some
// CI consoles) shows every carriage return and escape as text: it gets the
// log's whole lines instead of the bar; any other terminal gets the bar.
TEST(RangeProgress, PlainLinesOnADumbTerminal) {
    EXPECT_EQ(progress_on_a_terminal("dumb"), "solmet-cli range: 1/4 samples done\n"
                                              "solmet-cli range: 2/4 samples done\n"
                                              "solmet-cli range: 3/4 samples done\n"
                                              "solmet-cli range: 4/4 samples done\n");
    for (const char* term : {"xterm-256color", static_cast<const char*>(nullptr)}) {
        const std::string drawn = progress_on_a_terminal(term);
        EXPECT_NE(drawn.find("\r[##########"), std::string::npos) << (term ? term : "unset");
        EXPECT_NE(drawn.find("\033[K"), std::string::npos) << (term ? term : "unset");
        EXPECT_EQ(drawn.find("samples done\n"), std::string::npos) << drawn;
    }
}
#endif

} // namespace
