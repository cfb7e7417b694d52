#pragma once
// A running count of the scenarios a batch has answered, drawn on standard
// error and only when that is a terminal, so redirected output and logs stay
// clean. A batch streams its input, so the count has no total.

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace solmet::cli {

class Progress {
  public:
    // Draws nothing unless `stream` is a terminal (nullptr: no stream at all).
    explicit Progress(std::FILE* stream);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `count` more scenarios answered. Not thread-safe: the caller serialises.
    void advance(std::size_t count);

  private:
    void draw();

    std::size_t done_ = 0;
    std::FILE* stream_; // nullptr when not drawing
    std::chrono::steady_clock::time_point last_draw_{};
};

} // namespace solmet::cli
