#pragma once
// Progress on standard error, drawn only when that is a terminal that can go
// back over a line (not TERM=dumb), so redirected output, logs and dumb
// terminals stay clean: a bar when the total is known (the
// samples of a range), a running count when it is not (a batch streams its
// input).

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace solmet::cli {

class Progress {
  public:
    // Draws nothing unless `stream` is a terminal that redraws lines (nullptr:
    // no stream at all).
    // `what` names the things counted ("scenarios", "samples"); total 0: no
    // total known.
    explicit Progress(std::FILE* stream, const char* what = "scenarios", std::size_t total = 0);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Where `stream` is not such a terminal (a log, a pipe, TERM=dumb), writes a whole line
    // "PREFIX 1200/100000 samples done" every `interval` (none for 0), so
    // that a long run seen through a log still shows it is going.
    void lines_every(std::chrono::milliseconds interval, std::string prefix);

    // `count` more done. Not thread-safe: the caller serialises.
    void advance(std::size_t count = 1);

  private:
    void draw();
    void line();

    std::size_t total_;
    std::size_t done_ = 0;
    std::FILE* stream_; // nullptr when not drawing
    const char* what_;
    std::chrono::steady_clock::time_point last_draw_{};
    std::FILE* line_stream_ = nullptr; // a non-terminal that gets lines
    std::chrono::milliseconds line_interval_{0};
    std::string line_prefix_;
    std::chrono::steady_clock::time_point last_line_{};
};

} // namespace solmet::cli
