#pragma once
// A progress bar for long batches, drawn on standard error and only when that
// is a terminal, so redirected output and logs stay clean.

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace solmet::cli {

class Progress {
  public:
    // Draws nothing unless `stream` is a terminal (nullptr: no stream at all).
    // `what` names the things counted ("scenarios", "samples").
    Progress(std::size_t total, std::FILE* stream, const char* what = "scenarios");
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One more scenario done. Not thread-safe: the caller serialises.
    void advance();

  private:
    void draw();

    std::size_t total_;
    std::size_t done_ = 0;
    std::FILE* stream_; // nullptr when not drawing
    const char* what_;
    std::chrono::steady_clock::time_point last_draw_{};
};

} // namespace solmet::cli
