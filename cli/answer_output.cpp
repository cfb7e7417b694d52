#include "answer_output.hpp"

#include <cerrno>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#endif

namespace solmet::cli {

namespace {

// The error of the write that just failed. Windows tells of a pipe whose
// reader has gone with ERROR_NO_DATA, which not every C runtime turns into
// EPIPE (wine's says EINVAL); it is the same event as SIGPIPE's on Linux.
int write_error() {
#ifdef _WIN32
    const DWORD error = GetLastError();
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) return EPIPE;
#endif
    return errno;
}

using Clock = std::chrono::steady_clock;
constexpr auto flush_period = std::chrono::seconds(1);
// How often the flusher looks for answers held back: twice a period, so none
// waits much longer than a period however the wake-ups fall.
constexpr auto flusher_wake = flush_period / 2;
// Held text beyond this goes on to the stream at once (still whole lines), so
// a fast batch holds little between flushes.
constexpr std::size_t held_limit = std::size_t{1} << 16;

} // namespace

AnswerOutput::AnswerOutput(std::ostream& out)
    : out_(out), last_flush_(Clock::now()),
      flusher_([this](std::stop_token stop) { keep_flushing(stop); }) {}

AnswerOutput::~AnswerOutput() {
    flusher_.request_stop();
    flusher_.join();
    flush();
}

void AnswerOutput::keep_flushing(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        wake_.wait_for(lock, stop, flusher_wake, [] { return false; });
        if (unflushed_ && Clock::now() - last_flush_ >= flusher_wake) flush_locked();
    }
}

void AnswerOutput::write(std::string_view lines, std::size_t answers) {
    const std::lock_guard lock(mutex_);
    if (failed_ || closed_) return;
    held_ += lines;
    answers_ += answers;
    unflushed_ = true;
    if (Clock::now() - last_flush_ >= flush_period) {
        flush_locked();
    } else if (held_.size() >= held_limit) {
        out_.write(held_.data(), static_cast<std::streamsize>(held_.size()));
        held_.clear();
        if (!out_) {
            failed_ = true;
            error_ = write_error();
        }
    }
}

void AnswerOutput::flush_locked() {
    if (failed_) return;
    errno = 0;
    out_.write(held_.data(), static_cast<std::streamsize>(held_.size()));
    held_.clear();
    out_.flush();
    last_flush_ = Clock::now();
    unflushed_ = false;
    if (!out_) {
        failed_ = true;
        error_ = write_error();
    }
}

void AnswerOutput::flush() {
    const std::lock_guard lock(mutex_);
    if (!closed_) flush_locked();
}

std::size_t AnswerOutput::close() {
    const std::lock_guard lock(mutex_);
    if (!closed_) flush_locked();
    closed_ = true;
    return answers_;
}

bool AnswerOutput::failed() const {
    const std::lock_guard lock(mutex_);
    return failed_;
}

int AnswerOutput::error() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

std::size_t AnswerOutput::answers() const {
    const std::lock_guard lock(mutex_);
    return answers_;
}

} // namespace solmet::cli
