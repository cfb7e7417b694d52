// cli_process.hpp on Windows: CreateProcessW with the standard handles
// given (files, or anonymous pipes), the exit code from GetExitCodeProcess.

#include "cli_process.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace solmet::cli::testing {

namespace {

// Longest a run may take before the test gives up on it and ends it.
constexpr DWORD run_limit_ms = 10 * 60 * 1000;

std::wstring wide(const std::string& utf8) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as the C runtime's command-line parser reads it back:
// quoted, with a quote and the backslashes before a quote escaped.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

// The program's path with Windows' separators and its drive (the build gives
// it with slashes, from the root of the drive the tests start on), fixed
// before main: a test that moves the working directory to another drive (the
// temporary folder) still starts the program it built.
const std::wstring program_path = [] {
    std::wstring p = wide(SOLMET_CLI);
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    return std::filesystem::absolute(p).wstring();
}();

std::wstring program() {
    return program_path;
}

HANDLE inheritable_file(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const HANDLE h =
        CreateFileW(wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                    write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    return h;
}

// Starts solmet-cli with `args` and the three standard handles, which must be
// inheritable; every other handle of the test stays its own.
HANDLE spawn(const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err) {
    const std::wstring exe = program();
    std::wstring line = quoted(exe);
    for (const std::string& a : args)
        line += L" " + quoted(wide(a));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // Under wine, with another suite running beside, a start now and then
    // fails at once and succeeds when tried again: three tries before the
    // test fails, and the system's error code in the message.
    DWORD error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &si, &pi)) {
            error = 0;
            break;
        }
        error = GetLastError();
        Sleep(200);
    }
    if (error != 0)
        throw std::runtime_error("cannot start " SOLMET_CLI " (Windows error " +
                                 std::to_string(error) + ")");
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The exit code, once the process has ended (within the limit).
int wait_for(HANDLE process) {
    if (WaitForSingleObject(process, run_limit_ms) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "solmet-cli still running after " << run_limit_ms / 1000 << " s";
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    }
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

void close(void*& h) {
    if (h != nullptr) CloseHandle(h);
    h = nullptr;
}

} // namespace

Outcome run_cli(const std::vector<std::string>& args, std::string_view input, const char* out_path,
                const char* in_path) {
    // Files rather than pipes: the child can write any amount while the test
    // waits, and nothing can deadlock.
    const TempFile in(input);
    const TempFile out;
    const TempFile err;
    // Under wine a solmet-cli process has been seen, now and then (3 times in
    // 6 runs of this suite, about 900 starts each), never to end, where the
    // same call ends in milliseconds when run again; not seen on Linux or
    // under qemu. Such a
    // run is stopped after hang_limit_ms and run once more, which is said on
    // standard error; a second hang fails the test.
    constexpr DWORD hang_limit_ms = 120'000;
    Outcome outcome;
    for (int attempt = 1;; ++attempt) {
        const HANDLE in_h = inheritable_file(in_path ? in_path : in.path(), false);
        const HANDLE out_h = inheritable_file(out_path ? out_path : out.path(), true);
        const HANDLE err_h = inheritable_file(err.path(), true);
        HANDLE process = nullptr;
        try {
            process = spawn(args, in_h, out_h, err_h);
        } catch (...) {
            CloseHandle(in_h), CloseHandle(out_h), CloseHandle(err_h);
            throw;
        }
        CloseHandle(in_h), CloseHandle(out_h), CloseHandle(err_h);
        if (attempt == 1 && WaitForSingleObject(process, hang_limit_ms) != WAIT_OBJECT_0) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, INFINITE);
            CloseHandle(process);
            std::cerr << "solmet-cli still running after " << hang_limit_ms / 1000
                      << " s: stopped and run once more\n";
            continue;
        }
        outcome.status = wait_for(process);
        break;
    }
    outcome.out = out.content();
    outcome.err = err.content();
    check_json_output(args, outcome.out);
    return outcome;
}

RunningCli::RunningCli(const std::vector<std::string>& args, const char* input_path,
                       bool /*sigpipe_ignored: Windows has no SIGPIPE*/)
    : args_(args) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE child_in = nullptr;
    HANDLE child_out = nullptr;
    HANDLE parent_in = nullptr;
    HANDLE parent_out = nullptr;
    if (input_path) {
        child_in = inheritable_file(input_path, false);
    } else {
        if (!CreatePipe(&child_in, &parent_in, &sa, 0)) throw std::runtime_error("pipe");
        SetHandleInformation(parent_in, HANDLE_FLAG_INHERIT, 0);
    }
    if (!CreatePipe(&parent_out, &child_out, &sa, 0)) throw std::runtime_error("pipe");
    SetHandleInformation(parent_out, HANDLE_FLAG_INHERIT, 0);
    const HANDLE err = inheritable_file(err_.path(), true);
    process_ = spawn(args, child_in, child_out, err);
    CloseHandle(child_in), CloseHandle(child_out), CloseHandle(err);
    in_ = parent_in;
    out_ = parent_out;
}

RunningCli::~RunningCli() {
    close_input();
    close_output();
    if (process_ != nullptr) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, INFINITE);
        CloseHandle(process_);
    }
}

void RunningCli::write(std::string_view text) {
    while (!text.empty()) {
        DWORD n = 0;
        if (!WriteFile(in_, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) || n == 0)
            throw std::runtime_error("cannot write to solmet-cli");
        text.remove_prefix(n);
    }
}

void RunningCli::close_input() {
    close(in_);
}

void RunningCli::close_output() {
    close(out_);
}

std::optional<std::string> RunningCli::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            check_json_output(args_, line);
            return line;
        }
        if (out_ == nullptr) return std::nullopt;
        // An anonymous pipe cannot be waited on with a timeout: look, and
        // read only what is there.
        DWORD available = 0;
        if (!PeekNamedPipe(out_, nullptr, 0, nullptr, &available, nullptr)) return std::nullopt;
        if (available == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        char buf[4096];
        DWORD n = 0;
        if (!ReadFile(out_, buf, std::min<DWORD>(available, sizeof buf), &n, nullptr) || n == 0)
            return std::nullopt;
        pending_.append(buf, n);
    }
}

void RunningCli::signal(int number) {
    ADD_FAILURE() << "no POSIX signal " << number << " on Windows";
}

Outcome RunningCli::wait() {
    close_input();
    Outcome outcome;
    outcome.out = std::move(pending_);
    pending_.clear();
    if (out_ != nullptr) {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(out_, buf, sizeof buf, &n, nullptr) && n > 0)
            outcome.out.append(buf, n);
    }
    outcome.status = wait_for(process_);
    process_ = nullptr;
    outcome.err = err_.content();
    check_json_output(args_, outcome.out);
    return outcome;
}

} // namespace solmet::cli::testing
