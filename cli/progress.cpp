#include "progress.hpp"

#include <string>
#include <unistd.h>

namespace solmet::cli {

Progress::Progress(std::size_t total, std::FILE* stream, const char* what)
    : total_(total),
      stream_(total > 0 && stream != nullptr && isatty(fileno(stream)) ? stream : nullptr),
      what_(what) {}

Progress::~Progress() {
    if (!stream_) return;
    // Wipe the bar so the shell prompt comes back on a clean line.
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
}

void Progress::advance() {
    ++done_;
    if (!stream_) return;
    // A redraw costs a write to the terminal; ten a second is plenty.
    const auto now = std::chrono::steady_clock::now();
    if (done_ < total_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
    last_draw_ = now;
    draw();
}

void Progress::draw() {
    constexpr std::size_t width = 40;
    const std::size_t filled = done_ * width / total_;
    std::string bar(filled, '#');
    bar.append(width - filled, '.');
    std::fprintf(stream_, "\r[%s] %zu/%zu %s", bar.c_str(), done_, total_, what_);
    std::fflush(stream_);
}

} // namespace solmet::cli
