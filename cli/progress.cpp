#include "progress.hpp"

#include "terminal.hpp"

#include <algorithm>
#include <string>

namespace solmet::cli {

Progress::Progress(std::FILE* stream, const char* what, std::size_t total)
    : total_(total), stream_(stream != nullptr && redraws_lines(stream) ? stream : nullptr),
      what_(what), line_stream_(stream != nullptr && !redraws_lines(stream) ? stream : nullptr) {}

void Progress::lines_every(std::chrono::milliseconds interval, std::string prefix) {
    line_interval_ = interval;
    line_prefix_ = std::move(prefix);
    last_line_ = std::chrono::steady_clock::now();
}

Progress::~Progress() {
    if (!stream_ || done_ == 0) return;
    // Wipe the line so the shell prompt comes back on a clean one.
    wipe_line(stream_);
    std::fflush(stream_);
}

void Progress::advance(std::size_t count) {
    done_ += count;
    if (line_stream_ && line_interval_.count() > 0) line();
    if (!stream_) return;
    // A redraw costs a write to the terminal; ten a second is plenty.
    const auto now = std::chrono::steady_clock::now();
    if ((total_ == 0 || done_ < total_) && now - last_draw_ < std::chrono::milliseconds(100))
        return;
    last_draw_ = now;
    draw();
}

void Progress::line() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_line_ < line_interval_) return;
    last_line_ = now;
    if (total_ == 0) {
        std::fprintf(line_stream_, "%s%zu %s answered\n", line_prefix_.c_str(), done_, what_);
    } else {
        std::fprintf(line_stream_, "%s%zu/%zu %s done\n", line_prefix_.c_str(), done_, total_,
                     what_);
    }
    std::fflush(line_stream_);
}

void Progress::draw() {
    if (total_ == 0) {
        std::fprintf(stream_, "\r%zu %s answered", done_, what_);
    } else {
        constexpr std::size_t width = 40;
        const std::size_t filled = std::min(done_, total_) * width / total_;
        std::string bar(filled, '#');
        bar.append(width - filled, '.');
        std::fprintf(stream_, "\r[%s] %zu/%zu %s", bar.c_str(), done_, total_, what_);
    }
    std::fflush(stream_);
}

} // namespace solmet::cli
