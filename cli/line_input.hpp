#pragma once
// Reading a batch: standard input or a file through a buffer that keeps the
// reason a read failed, and lines of bounded length, so that no input, however
// long its lines or however many, can make the batch hold more than a chunk
// of it at a time.

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

namespace solmet::cli {

// Longest line (or CSV record) a batch reads, in bytes. A scenario line is a
// few hundred bytes; anything near this is not a scenario.
inline constexpr std::size_t line_limit = std::size_t{1} << 20;

// A file descriptor as a stream buffer. Unlike a std::filebuf it tells a
// failed read (a directory, an I/O error) apart from the end of the input.
class FileInput : public std::streambuf {
  public:
    // Reads `fd`; closes it at the end when `owned`.
    FileInput(int fd, bool owned);
    ~FileInput() override;
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // The errno of the read that failed; 0 while none has.
    int error() const { return error_; }

  protected:
    int_type underflow() override;

  private:
    int fd_;
    bool owned_;
    int error_ = 0;
    std::vector<char> buffer_;
};

// One line of the input, without its line feed.
struct Line {
    std::string text;      // at most the limit
    bool too_long = false; // the line went on; the rest of it was skipped
};

// Reads the next line, keeping at most `limit` bytes of it; false at the end
// of the input (a last line without a line feed still counts as a line).
bool read_line(std::streambuf& in, Line& line, std::size_t limit = line_limit);

} // namespace solmet::cli
