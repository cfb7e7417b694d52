// Files the user names, read and written safely: reading never waits on a
// pipe nor reads a device without end; writing replaces only a regular file
// or makes a new one, and never the file being read.

#include "file_access.hpp"
#include "file_test_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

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

// A directory of the test's own, with the odd files a user can name.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = solmet::test::fresh_test_dir();
        std::ofstream(dir / "case.solmet") << a_case;
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        fs::create_symlink("loop-b", dir / "loop-a");
        fs::create_symlink("loop-a", dir / "loop-b");
        fs::create_symlink("no-such-folder/new.solmet", dir / "dangling-far");
        fs::create_symlink("new.solmet", dir / "dangling-near");
        fs::create_symlink("case.solmet", dir / "link.solmet");
        fs::create_hard_link(dir / "case.solmet", dir / "hard.solmet");
        fs::create_directory(dir / "folder");
        // A socket, and a character device of its own (/dev/null's numbers)
        // where the system lets a test make one.
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socket_path = (dir / "socket").string();
        if (socket_path.size() < sizeof address.sun_path) {
            socket_path.copy(address.sun_path, socket_path.size());
            have_socket = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        ::close(s);
        have_device = ::mknod((dir / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    bool have_socket = false;
    bool have_device = false;
};

// Reading: each name gets its own words, at once.
TEST_F(Files, ReadingSaysWhatTheNameIs) {
    const std::string big = path("big.solmet");
    std::ofstream(big) << std::string(solmet::casefile::max_bytes + 1, ' ');
    struct Row {
        std::string name;
        std::string message;
    };
    std::vector<Row> rows{
        {"", "The file name is empty."},
        {path("missing.solmet"), "The file cannot be opened: No such file or directory."},
        {path("folder"), "It is a folder, not a case file."},
        // Opened without blocking: no writer is waited for.
        {path("pipe"), "It is a named pipe, not a case file."},
        {"/dev/zero", "It is a character device, not a case file."},
        {big, "The file is 1048577 bytes: larger than a case file can be (at most 1048576 "
              "bytes)."},
        {path("loop-a"), "The file cannot be opened: Too many levels of symbolic links."},
    };
    if (have_socket)
        rows.push_back({path("socket"), "The file cannot be opened: No such device or address."});
    // A file that says it is regular but waits for data on reading, the
    // kernel's log as root: given up on, not waited for.
    if (const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK); fd >= 0) {
        ::close(fd);
        if (fs::is_regular_file("/proc/kmsg"))
            rows.push_back({"/proc/kmsg", "The file does not answer: nothing came from it for 2 "
                                          "seconds (it waits for data, as a device does; no "
                                          "case file does)."});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            read_case_file(r.name);
            ADD_FAILURE() << "read";
        } catch (const CaseFileError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
    EXPECT_EQ(read_case_file(path("case.solmet")).program, "SOLMET 1");
    EXPECT_EQ(read_case_file(path("link.solmet")).program, "SOLMET 1");
}

struct Target {
    const char* name;                   // in the directory; "-" as it is
    const char* input;                  // the file being read, in the directory; "" none
    bool standard_output_allowed;       // OutputRules::standard_output
    std::optional<std::string> refusal; // nullopt: written
    const char* lands = "";             // where a written file lands
    bool standard_output = false;       // written into standard output
};

class OutputTargets : public Files, public ::testing::WithParamInterface<Target> {};

TEST_P(OutputTargets, OnlyARegularFileOrANewNameIsReplaced) {
    const Target& t = GetParam();
    if (std::string(t.name) == "socket" && !have_socket) GTEST_SKIP() << "no socket here";
    if (std::string(t.name) == "device" && !have_device) GTEST_SKIP() << "no device node here";
    const std::string name = std::string(t.name) == "-" ? "-" : path(t.name);
    OutputRules rules;
    rules.standard_output = t.standard_output_allowed;
    if (*t.input) rules.input = path(t.input);
    const auto before = fs::symlink_status(name).type();
    try {
        const auto target = output_target(name, rules);
        ASSERT_FALSE(t.refusal) << "not refused";
        EXPECT_EQ(target.standard_output, t.standard_output);
        if (t.standard_output) return;
        EXPECT_EQ(fs::path(target.path), fs::weakly_canonical(dir / t.lands));
        write_output(target, "written");
        EXPECT_EQ(contents(dir / t.lands), "written");
        EXPECT_EQ(fs::symlink_status(name).type(), before == fs::file_type::not_found
                                                       ? fs::file_type::regular
                                                       : before); // a link stays a link
    } catch (const FileError& e) {
        ASSERT_TRUE(t.refusal) << e.what();
        std::string expected = *t.refusal;
        if (const auto at = expected.find("DIR"); at != std::string::npos)
            expected.replace(at, 3, dir.string());
        EXPECT_EQ(std::string(e.what()), expected);
        EXPECT_EQ(fs::symlink_status(name).type(), before) << "left as it was";
    }
    if (std::string(t.lands) != "case.solmet") {
        EXPECT_EQ(contents(dir / "case.solmet"), a_case) << "the case is never lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputTargets,
    ::testing::Values(
        Target{"new.solmet", "", false, std::nullopt, "new.solmet"},
        Target{"case.solmet", "", false, std::nullopt, "case.solmet"},
        Target{"link.solmet", "", false, std::nullopt, "case.solmet"},
        Target{"dangling-near", "", false, std::nullopt, "new.solmet"},
        Target{"pipe", "", false, "it is a named pipe, not a regular file"},
        Target{"socket", "", false, "it is a socket, not a regular file"},
        Target{"device", "", false, "it is a character device, not a regular file"},
        Target{"folder", "", false, "it is a directory"},
        Target{"loop-a", "", false, "it is a symbolic link that leads round in a loop"},
        Target{"dangling-far", "", false,
               "it is a symbolic link to DIR/no-such-folder/new.solmet, whose folder does not "
               "exist"},
        Target{"case.solmet", "case.solmet", false,
               "it is DIR/case.solmet itself, the file being read, which it would replace"},
        Target{"link.solmet", "case.solmet", false,
               "it is DIR/case.solmet itself, the file being read, which it would replace"},
        Target{"hard.solmet", "case.solmet", false,
               "it is DIR/case.solmet itself, the file being read, which it would replace"},
        Target{"case.solmet", "link.solmet", false,
               "it is DIR/link.solmet itself, the file being read, which it would replace"},
        Target{"new.solmet", "case.solmet", false, std::nullopt, "new.solmet"},
        Target{"-", "", false,
               "\"-\" names standard output, which carries the results: give a file name"},
        Target{"-", "", true, std::nullopt, "", true}),
    [](const auto& info) {
        std::string name = std::string(info.param.name) +
                           (*info.param.input ? "_reading_" + std::string(info.param.input) : "") +
                           (info.param.standard_output_allowed ? "_allowed" : "");
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A failed write (here the file size limit, as a full disk fails it) leaves
// the file whole and no temporary file behind.
TEST_F(Files, AFailedWriteLeavesTheFileWhole) {
    const auto target = output_target(path("case.solmet"));
    const auto entries = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
            ++n;
        return n;
    }();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        write_output(target, std::string(100000, 'x'));
        ADD_FAILURE() << "written past the limit";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File too large");
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(contents(dir / "case.solmet"), a_case);
    std::size_t now = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++now;
    EXPECT_EQ(now, entries);
}

} // namespace
