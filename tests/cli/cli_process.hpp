#pragma once
// Runs the built solmet-cli as its users do: a separate process with its own
// standard input, output and error. A solmet-cli built for another
// architecture runs under the emulator that SOLMET_CLI_EMULATOR names, with
// its arguments ("qemu-aarch64 -L /").

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace solmet::cli::testing {

// A command line, the program's name left out.
using Args = std::vector<std::string>;

// args followed by more.
Args with(Args args, const Args& more);

struct Outcome {
    int status = -1; // exit status; 128 + signal number when killed
    std::string out; // standard output
    std::string err; // standard error
};

// solmet-cli with `args`, `input` on its standard input. Standard output goes
// to `out_path` instead of being captured when one is given; standard input
// comes from `in_path` instead of `input` when one is given.
Outcome run_cli(const std::vector<std::string>& args, std::string_view input = {},
                const char* out_path = nullptr, const char* in_path = nullptr);

// Every JSON answer in `out` of solmet-cli run with `args` (with --json,
// --format json, or a batch in JSON Lines) checked against the JSON Schema
// shipped with the program: a test fails on any answer outside it. run_cli
// and RunningCli check all they see.
void check_json_output(const std::vector<std::string>& args, const std::string& out);

// The lines of a text, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

// A file's bytes, and a file made of `content` (replacing it), for the tests'
// own files.
std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);

// A file in the temporary directory, removed again when the object goes.
class TempFile {
  public:
    explicit TempFile(std::string_view content = {});
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    std::string content() const;

  private:
    std::string path_;
};

// solmet-cli running with pipes on its standard input and output, for what
// happens while it runs: answers arriving before the input ends, signals, a
// reader that goes away. Standard error goes to a file.
class RunningCli {
  public:
    // `input_path`: standard input from that file instead of a pipe.
    // `sigpipe_ignored`: the program starts with SIGPIPE ignored, as under a
    // parent that ignores it; otherwise with its default action.
    explicit RunningCli(const std::vector<std::string>& args, const char* input_path = nullptr,
                        bool sigpipe_ignored = false);
    ~RunningCli();
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    void write(std::string_view text); // to its standard input
    void close_input();
    void close_output(); // the reader of its output goes away

    // The next line of its standard output, without the line feed; nullopt
    // when none is complete within `timeout` or the output has ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);

    // A POSIX signal to the program (not on Windows, which has none).
    void signal(int number);

    // Waits for the end; `out` holds what was not read by read_line.
    Outcome wait();

  private:
    std::vector<std::string> args_;
#ifdef _WIN32
    void* process_ = nullptr; // the process's HANDLE, and those of the two pipes
    void* in_ = nullptr;
    void* out_ = nullptr;
#else
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
#endif
    std::string pending_;
    TempFile err_;
};

} // namespace solmet::cli::testing
