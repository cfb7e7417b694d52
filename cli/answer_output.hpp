#pragma once
// Where a batch writes its answers: whole lines only, passed on to the stream
// at least once a second and whenever asked, so that a program reading the
// output (`| head -1`, a pipe to a plotter) sees answers as they come, and an
// interrupted batch ends after its last whole answer.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace solmet::cli {

class AnswerOutput {
  public:
    explicit AnswerOutput(std::ostream& out);
    ~AnswerOutput(); // flushes what is held
    AnswerOutput(const AnswerOutput&) = delete;
    AnswerOutput& operator=(const AnswerOutput&) = delete;

    // Takes `lines` (whole lines, each ending with "\n") holding `answers`
    // answers. Thread-safe. Ignored once the output has failed or is closed.
    void write(std::string_view lines, std::size_t answers);

    // Passes everything held on to the stream and flushes it. Thread-safe.
    void flush();

    // Flushes, then takes no more: for a batch that is being stopped. Returns
    // the number of answers written in all. Thread-safe.
    std::size_t close();

    // The stream refused a write (a full disk, a closed pipe); `error()` is
    // the errno seen then (0 when the stream gave none).
    bool failed() const;
    int error() const;

    std::size_t answers() const;

  private:
    void flush_locked();
    void keep_flushing(std::stop_token stop);

    std::ostream& out_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::string held_; // whole lines not yet handed to the stream
    bool unflushed_ = false;
    bool failed_ = false;
    bool closed_ = false;
    int error_ = 0;
    std::size_t answers_ = 0;
    std::chrono::steady_clock::time_point last_flush_;
    std::jthread flusher_; // last: it uses everything above
};

} // namespace solmet::cli
