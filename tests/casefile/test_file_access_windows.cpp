// Files the user names on Windows, read and written safely: only a disk file
// is read or replaced (never the console, NUL or a folder), a file is
// replaced whole or not at all, and never the file being read. (The odd files
// of POSIX, named pipes in the file system, sockets, device nodes and
// symbolic link loops, are test_file_access.cpp's.)

#include "file_access.hpp"
#include "file_test_dir.hpp"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using solmet::casefile::CaseFileError;
using solmet::casefile::FileError;
using solmet::casefile::output_target;
using solmet::casefile::OutputRules;
using solmet::casefile::read_case_file;
using solmet::casefile::write_output;

using solmet::test::a_case;
using solmet::test::contents;

// A folder of the test's own, with a case, a hard link to it and a folder.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = solmet::test::fresh_test_dir();
        std::ofstream(dir / "case.solmet", std::ios::binary) << a_case;
        fs::create_hard_link(dir / "case.solmet", dir / "hard.solmet");
        fs::create_directory(dir / "folder");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(Files, ReadingSaysWhatTheNameIs) {
    const std::string big = path("big.solmet");
    std::ofstream(big, std::ios::binary) << std::string(solmet::casefile::max_bytes + 1, ' ');
    const std::vector<std::pair<std::string, std::string>> rows{
        {"", "The file name is empty."},
        {path("missing.solmet"), "The file cannot be opened: No such file or directory."},
        {path("folder"), "It is a folder, not a case file."},
        {"NUL", "It is a character device, not a case file."},
        {big, "The file is 1048577 bytes: larger than a case file can be (at most 1048576 "
              "bytes)."},
    };
    for (const auto& [name, message] : rows) {
        SCOPED_TRACE(name);
        try {
            read_case_file(name);
            ADD_FAILURE() << "read";
        } catch (const CaseFileError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_EQ(read_case_file(path("case.solmet")).program, "SOLMET 1");
    EXPECT_EQ(read_case_file(path("hard.solmet")).program, "SOLMET 1");
}

struct Target {
    const char* name;                   // in the folder; "-" and devices as they are
    const char* input;                  // the file being read, in the folder; "" none
    std::optional<std::string> refusal; // nullopt: written
};

class OutputTargets : public Files, public ::testing::WithParamInterface<Target> {};

TEST_P(OutputTargets, OnlyADiskFileOrANewNameIsReplaced) {
    const Target& t = GetParam();
    const std::string n = t.name;
    if (n == "CON" && GetConsoleWindow() == nullptr)
        GTEST_SKIP() << "CON is the console, and this process has none";
    const std::string name = n == "NUL" || n == "CON" || n == "-" ? n : path(t.name);
    OutputRules rules;
    if (*t.input) rules.input = path(t.input);
    try {
        const auto target = output_target(name, rules);
        ASSERT_FALSE(t.refusal) << "not refused";
        ASSERT_FALSE(target.standard_output);
        EXPECT_EQ(fs::path(target.path), fs::canonical(dir) / t.name);
        write_output(target, "written");
        EXPECT_EQ(contents(dir / t.name), "written");
    } catch (const FileError& e) {
        ASSERT_TRUE(t.refusal) << e.what();
        std::string expected = *t.refusal;
        if (const auto at = expected.find("DIR"); at != std::string::npos)
            expected.replace(at, 3, dir.string());
        EXPECT_EQ(std::string(e.what()), expected);
    }
    if (std::string(t.name) != "case.solmet") {
        EXPECT_EQ(contents(dir / "case.solmet"), a_case) << "the case is never lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputTargets,
    ::testing::Values(
        Target{"new.solmet", "", std::nullopt}, Target{"case.solmet", "", std::nullopt},
        Target{"NUL", "", "it is a character device, not a regular file"},
        Target{"CON", "", "it is a character device, not a regular file"},
        Target{"folder", "", "it is a directory"},
        Target{"case.solmet", "case.solmet",
               "it is DIR\\case.solmet itself, the file being read, which it would replace"},
        Target{"hard.solmet", "case.solmet",
               "it is DIR\\case.solmet itself, the file being read, which it would replace"},
        Target{"new.solmet", "case.solmet", std::nullopt},
        Target{"-", "",
               "\"-\" names standard output, which carries the results: give a file "
               "name"}),
    [](const auto& info) {
        std::string name = std::string(info.param.name) +
                           (*info.param.input ? "_reading_" + std::string(info.param.input) : "");
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Replacing leaves the whole new bytes (CR LF and Ctrl+Z as written: no text
// mode) and no temporary file beside them.
TEST_F(Files, ReplacingWritesEveryByteAndLeavesNoTemporaryFile) {
    const std::string bytes = std::string("line\r\nnext\n\x1a after") + std::string(100000, 'x');
    write_output(output_target(path("case.solmet")), bytes);
    EXPECT_EQ(contents(dir / "case.solmet"), bytes);
    EXPECT_EQ(listing(), (std::vector<std::string>{"case.solmet", "folder", "hard.solmet"}));
}

// A failed write (here: a folder that does not exist) leaves nothing behind
// and says why in the C library's words, as on Linux.
TEST_F(Files, AFailedWriteSaysWhyAndLeavesNothing) {
    try {
        write_output(output_target(path("no-such-folder\\new.solmet")), "written");
        ADD_FAILURE() << "written";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "No such file or directory");
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"case.solmet", "folder", "hard.solmet"}));
}

// Names are UTF-8 and reach Windows as such, whatever the code page.
TEST_F(Files, NamesAreUtf8) {
    // The name's bytes made here from a wide path: a narrow path's bytes
    // would be read in the ANSI code page, not as UTF-8.
    const fs::path file = dir / fs::u8path("r\xC3\xAD"
                                           "o-\xE6\xB2\xB3.solmet"); // río-河
    const std::u8string utf8 = file.u8string();
    const std::string name(utf8.begin(), utf8.end());
    write_output(output_target(name), a_case);
    EXPECT_EQ(read_case_file(name).program, "SOLMET 1");
    EXPECT_TRUE(fs::exists(file));
}

} // namespace
