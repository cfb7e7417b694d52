#include "progress.hpp"

#include <unistd.h>

namespace solmet::cli {

Progress::Progress(std::FILE* stream)
    : stream_(stream != nullptr && isatty(fileno(stream)) ? stream : nullptr) {}

Progress::~Progress() {
    if (!stream_ || done_ == 0) return;
    // Wipe the count so the shell prompt comes back on a clean line.
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
}

void Progress::advance(std::size_t count) {
    done_ += count;
    if (!stream_) return;
    // A redraw costs a write to the terminal; ten a second is plenty.
    const auto now = std::chrono::steady_clock::now();
    if (now - last_draw_ < std::chrono::milliseconds(100)) return;
    last_draw_ = now;
    draw();
}

void Progress::draw() {
    std::fprintf(stream_, "\r%zu scenarios answered", done_);
    std::fflush(stream_);
}

} // namespace solmet::cli
