// A batch under hostile and careless input: lines crafted to break the
// parser, lines too long to hold, spreadsheet formulas in ids, unreadable
// input, signals and a reader that goes away. Whatever comes in, every line
// gets one whole answer and the exit status tells the truth.

#include "cli_process.hpp"
#include "csv.hpp"
#include "csv_records.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::RunningCli;
using solmet::cli::testing::TempFile;
using namespace std::chrono_literals;

const std::string good_line =
    R"({"load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, )"
    R"("misapplication_length_ft": 30, "toxicity_mg_l": 100})";

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct HostileLine {
    const char* name;
    std::string line;
    std::string error; // part of the line's error
};

class CliHostileLine : public ::testing::TestWithParam<HostileLine> {};

// The line sits between two good ones: it gets its own error answer, and the
// batch goes on to answer the line after it.
TEST_P(CliHostileLine, GetsItsOwnErrorAndTheBatchGoesOn) {
    const HostileLine& c = GetParam();
    const TempFile file(good_line + "\n" + c.line + "\n" + good_line + "\n");
    const Outcome o = run_cli({"batch", "--jobs", "2", file.path()});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> answers = lines_of(o.out);
    ASSERT_EQ(answers.size(), 3u) << o.out.substr(0, 2000);
    for (const std::size_t good : {0u, 2u}) {
        EXPECT_EQ(json::parse(answers[good]).at("reach_length_text"), "281");
    }
    ASSERT_LE(answers[1].size(), 400u) << "an error repeats little of its line";
    const json bad = json::parse(answers[1]);
    EXPECT_FALSE(bad.contains("id"));
    const std::string error = bad.at("error");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    for (const char ch : error) {
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CliHostileLine,
    ::testing::Values(
        // Once a stack overflow (exit 139) that lost every other answer.
        HostileLine{"DeepArrayAsId", R"({"id": )" + nested(70000) + "}", "nested more than 32"},
        HostileLine{"DeepObjectAsShape",
                    [] {
                        std::string line = R"({"shape": )";
                        for (int i = 0; i < 70000; ++i)
                            line += R"({"a": )";
                        return line + "1" + std::string(70001, '}');
                    }(),
                    "nested more than 32"},
        HostileLine{"DeepArrayAlone", nested(70000), "nested more than 32"},
        HostileLine{"ShallowArrayAsId", R"({"id": [1, 2], "load_lb": 20})",
                    "id must be a text, a number or null, not an array"},
        HostileLine{"ObjectAsId", R"({"id": {"site": "A"}})",
                    "id must be a text, a number or null, not an object"},
        HostileLine{"BooleanAsId", R"({"id": true})", "not a boolean"},
        HostileLine{"DuplicateKey",
                    R"({"load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, )"
                    R"("misapplication_length_ft": 30, "toxicity_mg_l": 100, "load_lb": 2000})",
                    "the key \"load_lb\" is given twice"},
        HostileLine{"DuplicateId", R"({"id": "a", "id": "b"})", "the key \"id\" is given twice"},
        HostileLine{"LongerThanOneMebibyte",
                    R"({"id": ")" + std::string(std::size_t{1} << 20, 'x') + R"("})",
                    "longer than 1 MiB"},
        HostileLine{"LongTokenInBrokenJson", "[\"" + std::string(500000, 'x'), "xxxxxxxx..."},
        HostileLine{"EscapeSequenceInAKey", "{\"\\u001b[2J" + std::string(300, 'k') + "\": 1}",
                    "unknown key \"\\x1B[2Jkkk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliBatchInput, ALineExactlyAtTheLimitIsRead) {
    // The cap counts the line's bytes, its line feed left out.
    std::string id(std::size_t{1} << 20, 'x');
    const std::string frame = R"({"id": ""})";
    id.resize(id.size() - frame.size());
    const std::string line = R"({"id": ")" + id + R"("})";
    ASSERT_EQ(line.size(), std::size_t{1} << 20);
    const Outcome o = run_cli({"batch"}, line + "\n" + line + "y\n");
    const std::vector<std::string> answers = lines_of(o.out);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(json::parse(answers[0]).at("id"), id);
    EXPECT_NE(json::parse(answers[1]).at("error").get<std::string>().find("longer than 1 MiB"),
              std::string::npos);
}

TEST(CliBatchInput, AnswersStayInOrderAcrossChunks) {
    // Far more lines than one chunk holds, good and bad mixed, on two threads.
    std::string input;
    const std::size_t count = 1000;
    for (std::size_t i = 0; i < count; ++i) {
        input += i % 250 == 7 ? good_line.substr(0, good_line.size() - 1) + R"(, "id": )" +
                                    std::to_string(i) + "}\n"
                              : R"({"id": )" + std::to_string(i) + "}\n";
    }
    const Outcome o = run_cli({"batch", "--jobs", "2"}, input);
    EXPECT_EQ(o.status, 1);
    const std::vector<std::string> answers = lines_of(o.out);
    ASSERT_EQ(answers.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const json a = json::parse(answers[i]);
        ASSERT_EQ(a.at("id"), i);
        EXPECT_EQ(a.contains("error"), i % 250 != 7) << answers[i];
    }
}

struct Unreadable {
    const char* name;
    std::vector<std::string> args;
    const char* in_path; // standard input
    std::string message;
};

class CliUnreadable : public ::testing::TestWithParam<Unreadable> {};

TEST_P(CliUnreadable, IsAFailureThatSaysWhy) {
    const Unreadable& c = GetParam();
#ifdef _WIN32
    if (c.in_path) GTEST_SKIP() << "Windows cannot give a folder as a program's standard input";
#endif
    const Outcome o = run_cli(c.args, {}, nullptr, c.in_path);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "solmet-cli batch: " + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliUnreadable,
    ::testing::Values(
        Unreadable{"DirectoryAsFile", {"batch", "/"}, nullptr, "cannot read /: Is a directory"},
        Unreadable{"DirectoryAsCsvFile",
                   {"batch", "--format", "csv", "/"},
                   nullptr,
                   "cannot read /: Is a directory"},
        Unreadable{"DirectoryAsStandardInput",
                   {"batch"},
                   "/",
                   "cannot read standard input: Is a directory"},
        // As `open` fails on a missing case: status 1, the file's fault.
        Unreadable{"NoSuchFile",
                   {"batch", "/nonexistent/scenarios.jsonl"},
                   nullptr,
                   "cannot read /nonexistent/scenarios.jsonl: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliBatchCsv, IdsThatLookLikeFormulasComeBackAsText) {
    const std::vector<std::pair<std::string, std::string>> ids = {
        {"=1+1", "'=1+1"},
        {"+SUM(A1)", "'+SUM(A1)"},
        {"-2+3", "'-2+3"},
        {"@cmd", "'@cmd"},
        // A plain number is no formula: its sign stays its own.
        {"-3", "-3"},
        {"+2.5", "+2.5"},
        {"-1.5e-3", "-1.5e-3"},
        {"-1e", "'-1e"},
        {"-", "'-"},
        {"-.", "'-."},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"site 4", "site 4"},
        {"a=b", "a=b"},
        {"bell\x07"
         "esc\x1b[31m",
         "bell\\x07esc\\x1B[31m"},
        // C1 controls, the line and paragraph separators and the
        // bidirectional controls, as the text and JSON answers write them.
        {"next\xC2\x85line", "next\\u0085line"},
        {"csi\xC2\x9B"
         "31m",
         "csi\\u009B31m"},
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a\\u2028b\\u2029c"},
        {"site\xE2\x80\xAE"
         "4 etis",
         "site\\u202E4 etis"},
        {"\xE2\x81\xA6"
         "x\xE2\x81\xA9",
         "\\u2066x\\u2069"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"he said \"hi\", twice", "he said \"hi\", twice"},
    };
    std::string csv = "id,load_lb,width_ft,depth_ft,velocity_ft_s,misapplication_length_ft,"
                      "toxicity_mg_l\n";
    for (const auto& id : ids)
        csv += solmet::cli::csv_field(id.first) + ",20,10,1,1,30,100\n";
    const Outcome o = run_cli({"batch", "--format", "csv"}, csv);
    EXPECT_EQ(o.status, 0) << o.err;
    for (const char c : o.out) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_FALSE((u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7F)
            << "a raw control character " << int(u);
    }
    const std::vector<solmet::cli::CsvRecord> records = solmet::test::csv_records(o.out);
    ASSERT_EQ(records.size(), ids.size() + 1) << o.out;
    ASSERT_EQ(records[0].fields.at(1), "id_raw");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::vector<std::string>& cells = records[i + 1].fields;
        EXPECT_EQ(cells.at(0), ids[i].second);
        // id_raw, for joins: the id without the formula guard, its control
        // characters escaped as in the id column.
        const std::string& guarded = ids[i].second;
        EXPECT_EQ(cells.at(1), guarded.starts_with('\'') ? guarded.substr(1) : guarded);
    }
}

TEST(CliBatchCsv, ARowLongerThanTheLimitIsAnErrorAndTheNextRowIsRead) {
    const std::string csv = "id,load_lb,width_ft,depth_ft,velocity_ft_s,misapplication_length_ft,"
                            "toxicity_mg_l\n"
                            "\"long" +
                            std::string(std::size_t{1} << 20, 'x') + "\n" + std::string(1000, ',') +
                            "\",20,10,1,1,30,100\n"
                            "good,20,10,1,1,30,100\n";
    const Outcome o = run_cli({"batch", "--format", "csv"}, csv);
    EXPECT_EQ(o.status, 1);
    const std::vector<solmet::cli::CsvRecord> records = solmet::test::csv_records(o.out);
    ASSERT_EQ(records.size(), 3u) << o.out.substr(0, 2000);
    const std::string& error = records[1].fields.back();
    EXPECT_NE(error.find("longer than 1 MiB"), std::string::npos) << error;
    EXPECT_NE(error.find("(line 2)"), std::string::npos) << error;
    EXPECT_EQ(records[2].fields.front(), "good");
    EXPECT_EQ(records[2].fields.back(), "");
}

// Answers reach a reader while the input is still coming, and a signal ends
// the batch after its last whole answer with the shell's status for it.
struct Interruption {
    const char* name;
    int signal;
    int status;
    const char* said;
};

class CliInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(CliInterrupted, WritesTheAnswersDoneAndEndsOnAWholeLine) {
#ifdef _WIN32
    GTEST_SKIP() << "no POSIX signals on Windows (its console's Ctrl+C needs a console)";
#endif
    const Interruption& c = GetParam();
    RunningCli cli({"batch", "--jobs", "2"});
    for (int i = 0; i < 3; ++i) {
        cli.write(good_line + "\n");
        const std::optional<std::string> answer = cli.read_line(20s);
        ASSERT_TRUE(answer) << "no answer while the input stays open";
        EXPECT_EQ(json::parse(*answer).at("reach_length_text"), "281");
    }
    cli.signal(c.signal);
    const Outcome o = cli.wait();
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "") << "nothing after the answers already read";
    EXPECT_EQ(o.err, std::string("solmet-cli batch: interrupted by ") + c.said +
                         ": the first 3 answers were written\n");
}

TEST_P(CliInterrupted, MidChunkLeavesOnlyWholeAnswers) {
#ifdef _WIN32
    GTEST_SKIP() << "no POSIX signals on Windows (its console's Ctrl+C needs a console)";
#endif
    const Interruption& c = GetParam();
    std::string input;
    for (int i = 0; i < 400; ++i)
        input += good_line + "\n";
    RunningCli cli({"batch", "--jobs", "2"});
    cli.write(input); // the input stays open: the batch waits for more
    ASSERT_TRUE(cli.read_line(20s));
    cli.signal(c.signal);
    const Outcome o = cli.wait();
    EXPECT_EQ(o.status, c.status);
    ASSERT_TRUE(o.out.empty() || o.out.back() == '\n') << "a cut line";
    for (const std::string& line : lines_of(o.out)) {
        EXPECT_EQ(json::parse(line).at("reach_length_text"), "281");
    }
    EXPECT_NE(o.err.find("interrupted by"), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupted,
                         ::testing::Values(Interruption{"Interrupt", SIGINT, 130, "SIGINT"},
                                           Interruption{"Terminate", SIGTERM, 143, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

class CliClosedPipe : public ::testing::TestWithParam<bool> {};

// `| head -1`: once the reader has gone the batch stops, quietly and with a
// status that is not success, whether SIGPIPE ends it or it sees EPIPE.
TEST_P(CliClosedPipe, StopsQuietlyWithAFailureStatus) {
    const bool sigpipe_ignored = GetParam();
#ifdef _WIN32
    if (!sigpipe_ignored) GTEST_SKIP() << "Windows has no SIGPIPE: a write to a closed pipe fails";
    const int killed_by_sigpipe = -1;
#else
    const int killed_by_sigpipe = 128 + SIGPIPE;
#endif
    std::string input;
    for (int i = 0; i < 200000; ++i)
        input += "{}\n";
    const TempFile file(input);
    RunningCli cli({"batch", "--jobs", "2"}, file.path().c_str(), sigpipe_ignored);
    ASSERT_TRUE(cli.read_line(20s));
    cli.close_output();
    const Outcome o = cli.wait();
    EXPECT_EQ(o.status, sigpipe_ignored ? 1 : killed_by_sigpipe);
    EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(Sigpipe, CliClosedPipe, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "Ignored" : "Default");
                         });

} // namespace
