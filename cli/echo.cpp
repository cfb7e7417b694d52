#include "echo.hpp"

#include "visible.hpp"

namespace solmet::cli {

std::string echo(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continues_a_character = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continues_a_character && ++characters > echo_length)
            return text::visible(text.substr(0, i)) + "...";
    }
    return text::visible(text);
}

std::string quoted_echo(std::string_view text) {
    std::string out(1, '"');
    out += echo(text);
    out.push_back('"');
    return out;
}

} // namespace solmet::cli
