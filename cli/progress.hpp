#pragma once
// Progress on standard error, drawn only when that is a terminal, so
// redirected output and logs stay clean: a bar when the total is known (the
// samples of a range), a running count when it is not (a batch streams its
// input).

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace solmet::cli {

class Progress {
  public:
    // Draws nothing unless `stream` is a terminal (nullptr: no stream at all).
    // `what` names the things counted ("scenarios", "samples"); total 0: no
    // total known.
    explicit Progress(std::FILE* stream, const char* what = "scenarios", std::size_t total = 0);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `count` more done. Not thread-safe: the caller serialises.
    void advance(std::size_t count = 1);

  private:
    void draw();

    std::size_t total_;
    std::size_t done_ = 0;
    std::FILE* stream_; // nullptr when not drawing
    const char* what_;
    std::chrono::steady_clock::time_point last_draw_{};
};

} // namespace solmet::cli
