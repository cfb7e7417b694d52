#include "line_input.hpp"

#include <cerrno>
#include <unistd.h>

namespace solmet::cli {

FileInput::FileInput(int fd, bool owned) : fd_(fd), owned_(owned), buffer_(std::size_t{1} << 16) {
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

FileInput::~FileInput() {
    if (owned_) ::close(fd_);
}

FileInput::int_type FileInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (error_ != 0) return traits_type::eof();
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) error_ = errno;
    if (n <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
}

bool read_line(std::streambuf& in, Line& line, std::size_t limit) {
    using traits = std::streambuf::traits_type;
    line.text.clear();
    line.too_long = false;
    traits::int_type c = in.sbumpc();
    if (c == traits::eof()) return false;
    while (c != traits::eof() && c != '\n') {
        if (line.text.size() < limit) {
            line.text.push_back(traits::to_char_type(c));
        } else {
            line.too_long = true;
        }
        c = in.sbumpc();
    }
    return true;
}

} // namespace solmet::cli
