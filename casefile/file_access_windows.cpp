// file_access.hpp on Windows: the same rules as on Linux, with the Win32
// calls that keep them. Names arrive as UTF-8 and are opened by their wide
// (UTF-16) form, so any name Windows can hold works whatever the code page.
// Only a disk file is read or replaced: the console (CON), NUL, serial ports
// and named pipes are refused by their type (GetFileType). Replacing is a
// temporary file beside the target, flushed to the disk, then moved over it
// with MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which
// returns once the move itself is on the disk.

#include "file_access.hpp"

#include "visible.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace solmet::casefile {

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

// Why a call failed: the errors a user meets in the C library's words, as on
// Linux ("No such file or directory"), others in the system's own, without
// the full stop and line break FormatMessage ends them with.
std::string reason(DWORD error = GetLastError()) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::strerror(ENOSPC);
    case ERROR_WRITE_PROTECT:
        return std::strerror(EROFS);
    default:
        break;
    }
    std::string text = std::system_category().message(static_cast<int>(error));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (ok()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

// Opens `path` only to ask what it is (a folder too), sharing it with every
// other reader and writer.
HANDLE open_to_inspect(const std::string& path, DWORD access = 0) {
    return CreateFileW(wide(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What a handle that is not a disk file or folder is, for a message; nullptr
// for a disk file.
const char* kind_of(HANDLE h) {
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
        return nullptr;
    case FILE_TYPE_PIPE:
        return "a named pipe";
    case FILE_TYPE_CHAR:
        return "a character device";
    default:
        return "not a regular file";
    }
}

bool is_folder(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The identity of a file: its volume and its index there (hard links share it).
bool same_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

std::string::size_type last_separator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string parent_of(const std::string& path) {
    const auto slash = last_separator(path);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
    const auto slash = last_separator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads up to `limit` bytes from the handle; returns 0 or the Win32 error. A
// pipe's writer closing is its end, as on Linux.
DWORD read_up_to(HANDLE h, std::size_t limit, std::string& out) {
    out.assign(limit, '\0');
    std::size_t done = 0;
    while (done < limit) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(limit - done, 1 << 20));
        if (!ReadFile(h, out.data() + done, ask, &n, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            return error;
        }
        if (n == 0) break;
        done += n;
    }
    out.resize(done);
    return 0;
}

DWORD write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!WriteFile(h, bytes.data(), ask, &n, nullptr)) return GetLastError();
        bytes.remove_prefix(n);
    }
    return 0;
}

// The full name of an open file, links and junctions followed, without the
// \\?\ prefix where the name needs none.
std::string final_name(HANDLE h, const std::string& fallback) {
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
    if (n >= name.size()) {
        name.resize(n);
        n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
    }
    if (n == 0 || n >= name.size()) return fallback;
    name.resize(n);
    if (name.starts_with(L"\\\\?\\") && name.size() < MAX_PATH + 4 && name.size() > 6 &&
        name[5] == L':')
        name.erase(0, 4);
    return utf8(name);
}

} // namespace

Case read_case_file(const std::string& path) {
    if (path.empty()) throw CaseFileError("The file name is empty.");
    std::string bytes;
    if (path == "-") {
        const auto in = reinterpret_cast<HANDLE>(_get_osfhandle(0));
        if (const DWORD error = read_up_to(in, max_bytes + 1, bytes); error != 0)
            throw CaseFileError("Standard input cannot be read: " + reason(error) + ".");
        if (bytes.size() > max_bytes)
            throw CaseFileError("Standard input holds more than " + byte_count(max_bytes) +
                                ": larger than a case file can be.");
        return read_case(bytes);
    }
    const Handle file(open_to_inspect(path, GENERIC_READ));
    if (!file.ok()) throw CaseFileError("The file cannot be opened: " + reason() + ".");
    if (const char* kind = kind_of(file.get()))
        throw CaseFileError("It is " + std::string(kind) + ", not a case file.");
    if (is_folder(file.get())) throw CaseFileError("It is a folder, not a case file.");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw CaseFileError("The file cannot be read: " + reason() + ".");
    if (static_cast<std::uintmax_t>(size.QuadPart) > max_bytes)
        throw CaseFileError(
            "The file is " + byte_count(static_cast<std::uintmax_t>(size.QuadPart)) +
            ": larger than a case file can be (at most " + byte_count(max_bytes) + ").");
    if (const DWORD error = read_up_to(file.get(), max_bytes + 1, bytes); error != 0)
        throw CaseFileError("The file cannot be read: " + reason(error) + ".");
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
    const Handle file(open_to_inspect(path));
    if (!file.ok()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {false, path}; // a new name
        if (error == ERROR_CANT_RESOLVE_FILENAME)
            throw FileError("it is a symbolic link that leads round in a loop");
        throw FileError(reason(error));
    }
    const auto out = reinterpret_cast<HANDLE>(_get_osfhandle(1));
    const bool is_output = out != INVALID_HANDLE_VALUE && same_file(file.get(), out);
    if (is_output && rules.standard_output) return {true, {}};
    if (!rules.input.empty() && rules.input != "-") {
        const Handle input(open_to_inspect(rules.input));
        if (input.ok() && same_file(file.get(), input.get()))
            throw FileError("it is " + text::visible(rules.input) +
                            " itself, the file being read, which it would replace");
    }
    if (const char* kind = kind_of(file.get()))
        throw FileError("it is " + std::string(kind) + ", not a regular file");
    if (is_folder(file.get())) throw FileError("it is a directory");
    // Through symbolic links the file they lead to is replaced, not the link.
    return {false, final_name(file.get(), path)};
}

void write_output(const OutputTarget& target, std::string_view bytes) {
    if (target.standard_output) {
        if (const DWORD error = write_all(reinterpret_cast<HANDLE>(_get_osfhandle(1)), bytes);
            error != 0)
            throw FileError(reason(error));
        return;
    }
    if (file_name_of(target.path).empty() || target.path.ends_with("/.") ||
        target.path.ends_with("\\."))
        throw FileError("it names a directory, not a file");
    const DWORD attributes = GetFileAttributesW(wide(target.path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw FileError("it is a directory");

    // A new name beside the target, made by this call alone (CREATE_NEW).
    static std::atomic<unsigned> count{0};
    const std::string prefix = parent_of(target.path) + "\\." + file_name_of(target.path) + "." +
                               std::to_string(GetCurrentProcessId()) + ".";
    std::string temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && created == INVALID_HANDLE_VALUE; ++tries) {
        temp = prefix + std::to_string(++count);
        created = CreateFileW(wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (created == INVALID_HANDLE_VALUE) throw FileError(reason());

    DWORD error = write_all(created, bytes);
    if (error == 0 && !FlushFileBuffers(created)) error = GetLastError();
    if (!CloseHandle(created) && error == 0) error = GetLastError();
    if (error == 0 && !MoveFileExW(wide(temp).c_str(), wide(target.path).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(wide(temp).c_str());
        throw FileError(reason(error));
    }
}

} // namespace solmet::casefile
