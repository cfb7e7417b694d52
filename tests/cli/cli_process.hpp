#pragma once
// Runs the built solmet-cli as its users do: a separate process with its own
// standard input, output and error.

#include <string>
#include <string_view>
#include <vector>

namespace solmet::cli::testing {

struct Outcome {
    int status = -1; // exit status; 128 + signal number when killed
    std::string out; // standard output
    std::string err; // standard error
};

// solmet-cli with `args`, `input` on its standard input. Standard output goes
// to `out_path` instead of being captured when one is given.
Outcome run_cli(const std::vector<std::string>& args, std::string_view input = {},
                const char* out_path = nullptr);

// The lines of a text, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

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

} // namespace solmet::cli::testing
