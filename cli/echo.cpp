#include "echo.hpp"

#include <cstdio>

namespace solmet::cli {

namespace {

bool continues_a_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void put_escaped(std::string& out, char c) {
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
        out += buf;
    }
}

} // namespace

std::string echo(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!continues_a_character(c) && ++characters > echo_length) {
            out += "...";
            break;
        }
        if (is_control(c)) {
            put_escaped(out, c);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string quoted_echo(std::string_view text) {
    std::string out(1, '"');
    out += echo(text);
    out.push_back('"');
    return out;
}

} // namespace solmet::cli
