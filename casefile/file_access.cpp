#include "file_access.hpp"

#include "visible.hpp"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace solmet::casefile {

namespace {

// Symbolic links followed before a name is taken for a loop, as the kernel
// counts them.
constexpr int max_links = 40;

std::string reason(int error) {
    return std::strerror(error);
}

// What a file that is neither a regular file nor a folder is, for a message.
const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How long a case file opened without blocking may keep its reader waiting
// for its next bytes: a regular file answers at once, but some that look
// regular (/proc/kmsg) wait for data that may never come.
constexpr int file_wait_seconds = 2;

// Reads up to `limit` bytes from `fd` into `out`; returns 0 or the errno,
// EAGAIN when `wait` (nullptr: for ever) passes with nothing to read.
int read_up_to(int fd, std::size_t limit, std::string& out, const timeval* wait = nullptr) {
    out.assign(limit, '\0');
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::read(fd, out.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) { // without blocking: wait for it, as long as `wait`
                fd_set set;
                FD_ZERO(&set);
                FD_SET(fd, &set);
                timeval left = wait ? *wait : timeval{};
                if (::select(fd + 1, &set, nullptr, nullptr, wait ? &left : nullptr) == 0)
                    return EAGAIN;
                continue;
            }
            return errno;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return 0;
}

int write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The permissions a new file gets from the process's umask.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name a dangling symbolic link leads to, following a chain of links;
// throws FileError for a loop or a folder that does not exist.
std::string dangling_target(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < max_links; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) throw FileError(reason(errno));
            if (hops == 0) return at; // a new name: its folder is the writer's to find
            struct stat folder {};
            if (::stat(parent_of(at).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
                throw FileError("it is a symbolic link to " + text::visible(at) +
                                ", whose folder does not exist");
            return at;
        }
        if (!S_ISLNK(info.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n < 0) throw FileError(reason(errno));
        const std::string next(target, static_cast<std::size_t>(n));
        const std::string folder = parent_of(at);
        at = next.starts_with('/') || folder == "." ? next : folder + "/" + next;
    }
    throw FileError("it is a symbolic link that leads round in a loop");
}

} // namespace

Case read_case_file(const std::string& path) {
    if (path.empty()) throw CaseFileError("The file name is empty.");
    std::string bytes;
    if (path == "-") {
        const int error = read_up_to(STDIN_FILENO, max_bytes + 1, bytes);
        if (error != 0)
            throw CaseFileError("Standard input cannot be read: " + reason(error) + ".");
        if (bytes.size() > max_bytes)
            throw CaseFileError("Standard input holds more than " + byte_count(max_bytes) +
                                ": larger than a case file can be.");
        return read_case(bytes);
    }
    // Without blocking: opening a named pipe that no one writes to returns
    // at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw CaseFileError("The file cannot be opened: " + reason(errno) + ".");
    const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw CaseFileError("The file cannot be read: " + reason(errno) + ".");
    if (!S_ISREG(info.st_mode))
        throw CaseFileError("It is " + std::string(kind_of(info.st_mode)) + ", not a case file.");
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes)
        throw CaseFileError("The file is " + byte_count(static_cast<std::uintmax_t>(info.st_size)) +
                            ": larger than a case file can be (at most " + byte_count(max_bytes) +
                            ").");
    // One byte past the limit is enough for read_case to refuse a file that
    // grew while it was read.
    const timeval wait{file_wait_seconds, 0};
    if (const int error = read_up_to(fd, max_bytes + 1, bytes, &wait); error != 0) {
        if (error == EAGAIN)
            throw CaseFileError("The file does not answer: nothing came from it for " +
                                std::to_string(file_wait_seconds) +
                                " seconds (it waits for data, as a device does; no case file "
                                "does).");
        throw CaseFileError("The file cannot be read: " + reason(error) + ".");
    }
    return read_case(bytes);
}

OutputTarget output_target(const std::string& path, const OutputRules& rules) {
    if (path.empty()) throw FileError("no file name");
    if (path == "-") {
        if (!rules.standard_output)
            throw FileError("\"-\" names standard output, which carries the results: give a "
                            "file name");
        return {true, {}};
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ELOOP) throw FileError("it is a symbolic link that leads round in a loop");
        if (errno != ENOENT) throw FileError(reason(errno));
        // A new name, or a link to one: written where the link leads.
        return {false, dangling_target(path)};
    }
    struct stat out {};
    const bool is_output = ::fstat(STDOUT_FILENO, &out) == 0 && same_file(info, out);
    if (is_output && rules.standard_output) return {true, {}};
    if (!rules.input.empty()) {
        struct stat input {};
        if (rules.input != "-" && ::stat(rules.input.c_str(), &input) == 0 &&
            same_file(info, input))
            throw FileError("it is " + text::visible(rules.input) +
                            " itself, the file being read, which it would replace");
    }
    if (S_ISDIR(info.st_mode)) throw FileError("it is a directory");
    if (!S_ISREG(info.st_mode))
        throw FileError("it is " + std::string(kind_of(info.st_mode)) + ", not a regular file");
    // Through symbolic links the file they lead to is replaced, not the link.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) throw FileError(reason(errno));
    return {false, resolved};
}

void write_output(const OutputTarget& target, std::string_view bytes) {
    if (target.standard_output) {
        if (const int error = write_all(STDOUT_FILENO, bytes); error != 0)
            throw FileError(reason(error));
        return;
    }
    if (file_name_of(target.path).empty() || target.path.ends_with("/."))
        throw FileError("it names a directory, not a file");
    struct stat existing {};
    const bool exists = ::stat(target.path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw FileError("it is a directory");

    const std::string dir = parent_of(target.path);
    std::string temp = dir + "/." + file_name_of(target.path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw FileError(reason(errno));

    int error = write_all(fd, bytes);
    const mode_t mode =
        exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : new_file_mode();
    if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw FileError(reason(error));
    }
    // The rename itself reaches the disk with the directory.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace solmet::casefile
