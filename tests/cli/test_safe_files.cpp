// Files named on the command line, written and read safely: `run --save` and
// `report -o` replace only a regular file or make a new one, never a device,
// a pipe, a socket or the case being reported; `open` and `report` never wait
// on a pipe nor read a device without end; whatever is saved opens again; and
// the window's reader gives the same verdict as `open` (tests/casefile and
// tests/app test it there).

#include "case_file.hpp"
#include "cli_process.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using solmet::cli::testing::Args;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::RunningCli;
using solmet::cli::testing::with;

using solmet::cli::testing::read_file;
using solmet::cli::testing::write_file;

const Args drop = {"run", "--shape", "circle", "--radius", "25",  "--product",  "6",  "--rate",
                   "4",   "--width", "12",     "--depth",  "1.5", "--velocity", "0.8"};

// Whether this solmet-cli was built with the window, whose report it writes.
bool has_report() {
    static const bool built = [] {
        const Outcome o = run_cli({"report", "/nonexistent.solmet", "-o", "/nonexistent.pdf"});
        return o.err.find("not available") == std::string::npos;
    }();
    return built;
}

// A directory of the test's own with a saved case and the odd files a user
// can name: a named pipe, a socket, a character device of its own where the
// system lets a test make one, links that loop or lead nowhere.
class Targets : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("solmet-safe-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const Outcome saved = run_cli(with(drop, {"--save", path("case.solmet")}));
        ASSERT_EQ(saved.status, 0) << saved.err;
        the_case = read_file(path("case.solmet"));
        ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
        fs::create_symlink("loop-b", dir / "loop-a");
        fs::create_symlink("loop-a", dir / "loop-b");
        fs::create_symlink("no-such-folder/x", dir / "dangling");
        fs::create_symlink("case.solmet", dir / "link.solmet");
        fs::create_hard_link(dir / "case.solmet", dir / "hard.solmet");
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path("socket").size() < sizeof address.sun_path) {
            path("socket").copy(address.sun_path, path("socket").size());
            have_socket = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        ::close(s);
        // /dev/null's numbers: replacing this node harms nothing, unlike
        // the system's own /dev/null, which an earlier --save replaced.
        have_device = ::mknod(path("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
    std::string the_case;
    bool have_socket = false;
    bool have_device = false;
};

struct Refused {
    const char* name;
    const char* why; // after "cannot save PATH: "; DIR stands for the directory
};

class WritingRefuses : public Targets, public ::testing::WithParamInterface<Refused> {};

// `run --save` and `report -o` refuse alike, with the same words, and leave
// what is at the name as it was.
TEST_P(WritingRefuses, WhatIsNotARegularFileOrANewName) {
    const Refused& r = GetParam();
    const std::string name = r.name;
    if (name == "socket" && !have_socket) GTEST_SKIP() << "no socket here";
    if (name == "device" && !have_device) GTEST_SKIP() << "no device node here";
    std::string why = r.why;
    if (const auto at = why.find("DIR"); at != std::string::npos) why.replace(at, 3, dir.string());
    const auto type = fs::symlink_status(path(name)).type();

    const Outcome saved = run_cli(with(drop, {"--save", path(name)}));
    EXPECT_EQ(saved.status, 1);
    EXPECT_EQ(saved.err, "solmet-cli run: cannot save " + path(name) + ": " + why + "\n");
    EXPECT_NE(saved.out.find("affected reach length"), std::string::npos) << "results still shown";
    EXPECT_EQ(fs::symlink_status(path(name)).type(), type);

    if (!has_report()) return;
    const Outcome reported = run_cli({"report", path("case.solmet"), "-o", path(name)});
    EXPECT_EQ(reported.status, 1);
    EXPECT_EQ(reported.err, "solmet-cli report: cannot write " + path(name) + ": " + why + "\n");
    EXPECT_EQ(reported.out, "");
    EXPECT_EQ(fs::symlink_status(path(name)).type(), type);
    EXPECT_EQ(read_file(path("case.solmet")), the_case);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WritingRefuses,
    ::testing::Values(
        Refused{"pipe", "it is a named pipe, not a regular file"},
        Refused{"socket", "it is a socket, not a regular file"},
        Refused{"device", "it is a character device, not a regular file"},
        Refused{"loop-a", "it is a symbolic link that leads round in a loop"},
        Refused{"dangling", "it is a symbolic link to DIR/no-such-folder/x, whose folder does not "
                            "exist"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// `report CASE -o CASE` wrote the PDF over the case and said nothing; now the
// case is the one name a report is never written to, however it is reached.
TEST_F(Targets, ReportNeverReplacesItsCase) {
    if (!has_report()) GTEST_SKIP() << "solmet-cli built without the window";
    for (const char* name : {"case.solmet", "link.solmet", "hard.solmet"}) {
        SCOPED_TRACE(name);
        const Outcome o = run_cli({"report", path("case.solmet"), "-o", path(name)});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "solmet-cli report: cannot write " + path(name) + ": it is " +
                             path("case.solmet") +
                             " itself, the file being read, which it would replace\n");
        EXPECT_EQ(read_file(path("case.solmet")), the_case);
        EXPECT_TRUE(fs::is_symlink(path("link.solmet")));
    }
}

// Standard output is written into where the user names it ("-" or
// /dev/stdout), whatever it is (a file, a pipe): the report, or the case in
// place of the results, which it holds.
TEST_F(Targets, StandardOutputIsWrittenIntoWhenNamed) {
    for (const char* name : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(name);
        const Outcome saved = run_cli(with(drop, {"--save", name}));
        EXPECT_EQ(saved.status, 0) << saved.err;
        EXPECT_EQ(saved.out, the_case);
        RunningCli piped_save(with(drop, {"--save", name}));
        const Outcome piped_case = piped_save.wait();
        EXPECT_EQ(piped_case.status, 0) << piped_case.err;
        EXPECT_EQ(piped_case.out, the_case);
        if (!has_report()) continue;

        const Outcome to_file = run_cli({"report", path("case.solmet"), "-o", name});
        EXPECT_EQ(to_file.status, 0) << to_file.err;
        EXPECT_EQ(to_file.out.rfind("%PDF-", 0), 0u);
        EXPECT_NE(to_file.out.find("%%EOF"), std::string::npos);

        RunningCli to_pipe({"report", path("case.solmet"), "-o", name});
        const Outcome piped = to_pipe.wait();
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out.rfind("%PDF-", 0), 0u);
    }
}

// Reading: at once, saying what the name is.
TEST_F(Targets, OpenNeverWaitsAndReadsOnlyARegularFile) {
    struct Row {
        std::string name;
        std::string said;
    };
    std::vector<Row> rows{
        {path("pipe"), "It is a named pipe, not a case file."},
        {"/dev/zero", "It is a character device, not a case file."},
        {dir.string(), "It is a folder, not a case file."},
        {path("loop-a"), "The file cannot be opened: Too many levels of symbolic links."}};
    if (have_device) rows.push_back({path("device"), "It is a character device, not a case file."});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const char* command : {"open", "report"}) {
            if (std::string(command) == "report" && !has_report()) continue;
            // Refused from what the name is, before a byte is read: a reader
            // that waited on the pipe or the device would never return (and
            // ctest's time-out ends the test), and one that read first would
            // say something else than the kind of file.
            const Outcome o = std::string(command) == "open"
                                  ? run_cli({"open", r.name})
                                  : run_cli({"report", r.name, "-o", path("r.pdf")});
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.err,
                      "solmet-cli " + std::string(command) + ": " + r.name + ": " + r.said + "\n");
            EXPECT_FALSE(fs::exists(path("r.pdf")));
        }
    }
    // Standard input, by "-".
    const Outcome from_stdin = run_cli({"open", "-", "--json"}, the_case);
    EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
    EXPECT_EQ(json::parse(from_stdin.out).at("reach_length_text"),
              json::parse(run_cli(with(drop, {"--json"})).out).at("reach_length_text"));
}

// Whatever `run --save` writes opens again: the incident texts are limited
// where they are typed, the limit in the message, and a case with every
// text at its limit (each character one JSON escapes) saves and opens.
TEST_F(Targets, IncidentTextsAtTheirLimitsSaveAndOpen) {
    const std::string quotes_500(500, '"');
    const std::string notes(20000, '"');
    Args args = with(drop, {"--save", path("full.solmet")});
    for (const char* key : {"name", "datetime", "stream", "reporter"})
        args = with(args, {"--incident", std::string(key) + "=" + quotes_500});
    args = with(args, {"--incident", "notes=" + notes, "--incident",
                       "latitude=" + std::string(497, ' ') + "4.5"});
    const Outcome saved = run_cli(args);
    ASSERT_EQ(saved.status, 0) << saved.err.substr(0, 500);
    const Outcome opened = run_cli({"open", path("full.solmet")});
    EXPECT_EQ(opened.status, 0) << opened.err.substr(0, 500);
    EXPECT_EQ(solmet::casefile::read_case(read_file(path("full.solmet"))).incident.notes, notes);

    struct Over {
        std::string item;
        std::string said;
    };
    for (const Over& o :
         {Over{"notes=" + notes + "x", "--incident notes: 20001 characters, more than the 20000 a "
                                       "case keeps"},
          Over{"name=" + quotes_500 + "\xF0\x9F\x94\xA5",
               "--incident name: 501 characters, more than the 500 a case keeps"}}) {
        const Outcome refused =
            run_cli(with(drop, {"--save", path("over.solmet"), "--incident", o.item}));
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err,
                  "solmet-cli run: " + o.said + "\nRun with --help for more information.\n");
        EXPECT_FALSE(fs::exists(path("over.solmet")));
    }
}

// A typed text so long that the case would be larger than a case file can
// be is not saved: the run says so and names it, and prints its results.
// (An argument holds at most 128 KiB; tabs, which the number rule passes
// over, take two bytes each in JSON.)
TEST_F(Targets, ACaseTooLargeToOpenIsNotSaved) {
    const std::string tabs(130000, '\t');
    const Args args{"run",         "--shape",      "rectangle",       "--drop-length",
                    tabs + "\t30", "--drop-width", tabs + "10",       "--product",
                    "6",           "--rate",       tabs + "4",        "--width",
                    tabs + "12",   "--depth",      tabs + "1.5",      "--velocity",
                    "0.8",         "--save",       path("big.solmet")};
    const Outcome o = run_cli(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("solmet-cli run: cannot save " + path("big.solmet") +
                         ": inputs.drop_length_ft: 130003 characters: the case would be "),
              std::string::npos)
        << o.err.substr(0, 300);
    EXPECT_NE(o.err.find(", larger than a case file can be (at most 1048576 bytes)"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(path("big.solmet")));
    EXPECT_NE(o.out.find("affected reach length"), std::string::npos);
}

// With --json the answer stays one object: a save that failed adds its
// error to the results.
TEST_F(Targets, JsonRunWhoseSaveFailsIsOneObject) {
    const Outcome o = run_cli(with(drop, {"--json", "--save", path("pipe")}));
    EXPECT_EQ(o.status, 1);
    ASSERT_EQ(lines_of(o.out).size(), 1u) << o.out;
    const json answer = json::parse(o.out);
    EXPECT_EQ(answer.at("error"),
              "cannot save " + path("pipe") + ": it is a named pipe, not a regular file");
    EXPECT_TRUE(answer.contains("reach_length_text"));
}

// The report is laid out on the offscreen platform whatever the environment
// names: an X11 platform without a display once aborted it (SIGABRT), an
// unknown one too, and "minimal" laid it out otherwise.
TEST_F(Targets, ReportIsTheSameWhateverQtPlatformIsNamed) {
    if (!has_report()) GTEST_SKIP() << "solmet-cli built without the window";
    std::optional<std::string> platform, display;
    if (const char* p = std::getenv("QT_QPA_PLATFORM")) platform = p;
    if (const char* d = std::getenv("DISPLAY")) display = d;
    ::unsetenv("DISPLAY");
    const auto layout = [&](const std::string& pdf) {
        // The pages, their fonts and their words; the time of the report
        // left out.
        const std::string info = path("info.txt");
        std::system(("pdfinfo '" + pdf + "' | grep -E '^(Pages|Page size):' > '" + info +
                     "'; pdffonts '" + pdf + "' >> '" + info + "'; pdftotext -layout '" + pdf +
                     "' - >> '" + info + "'")
                        .c_str());
        return std::regex_replace(read_file(info), std::regex("report of [0-9: -]+"), "");
    };
    std::optional<std::string> reference;
    for (const char* name : {"offscreen", "xcb", "minimal", "no-such-platform"}) {
        SCOPED_TRACE(name);
        ::setenv("QT_QPA_PLATFORM", name, 1);
        const std::string pdf = path(std::string(name) + ".pdf");
        const Outcome o = run_cli({"report", path("case.solmet"), "-o", pdf});
        EXPECT_EQ(o.status, 0) << o.err;
        const std::string seen = layout(pdf);
        EXPECT_NE(seen.find("Pages:"), std::string::npos) << seen;
        if (!reference) reference = seen;
        EXPECT_EQ(seen, *reference);
    }
    if (platform)
        ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
    else
        ::unsetenv("QT_QPA_PLATFORM");
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
}

// The longest unbroken word a case holds, its notes at their limit: the
// layout of a word that could not be broken once took 316 s (on a case of
// a megabyte of notes, which the reader now refuses as over the notes' limit,
// as the writer does). How long a report takes is measured in
// bench/report_bench.cpp (BM_ReportLongWord, up to a megabyte), not here,
// where a busy builder would make any bound on the clock fail; this holds
// that the report is made whole.
TEST_F(Targets, ReportOfTheLongestWordACaseHoldsIsMadeWhole) {
    if (!has_report()) GTEST_SKIP() << "solmet-cli built without the window";
    json doc = json::parse(the_case);
    doc["incident"]["notes"] = std::string(solmet::casefile::max_notes_chars, 'x');
    write_file(path("limit.solmet"), doc.dump(2) + "\n");
    const Outcome o = run_cli({"report", path("limit.solmet"), "-o", path("limit.pdf")});
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(fs::exists(path("limit.pdf")));
    EXPECT_GT(fs::file_size(path("limit.pdf")), 10000u);
}

} // namespace
