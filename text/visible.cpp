#include "visible.hpp"

#include "utf8_text.hpp"

#include <cstdio>

namespace solmet::text {

namespace {

bool is_bidi_control(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

EscapedPoint escaped_point_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    // C1 controls: C2 80 .. C2 9F.
    if (byte(i) == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F)
        return {2, static_cast<char32_t>(byte(i + 1))};
    // U+2000 .. U+20BF: E2 80 xx and E2 81 xx.
    if (byte(i) == 0xE2 && (byte(i + 1) == 0x80 || byte(i + 1) == 0x81) && byte(i + 2) >= 0x80 &&
        byte(i + 2) <= 0xBF) {
        const char32_t c = 0x2000 + ((byte(i + 1) & 0x3F) << 6) + (byte(i + 2) & 0x3F);
        if (c == 0x2028 || c == 0x2029 || is_bidi_control(c)) return {3, c};
    }
    return {};
}

namespace {

std::string escaped(std::string_view text, bool invalid_utf8_too) {
    std::string out;
    out.reserve(text.size());
    char buf[12];
    for (std::size_t i = 0; i < text.size();) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x20 || u == 0x7F) {
            switch (u) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                std::snprintf(buf, sizeof buf, "\\x%02X", u);
                out += buf;
            }
            ++i;
            continue;
        }
        if (const EscapedPoint p = escaped_point_at(text, i); p.bytes != 0) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(p.code_point));
            out += buf;
            i += p.bytes;
            continue;
        }
        if (u >= 0x80 && invalid_utf8_too) {
            const std::size_t n = utf8_sequence_at(text, i);
            if (n == 0) {
                std::snprintf(buf, sizeof buf, "\\x%02X", u);
                out += buf;
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

} // namespace

std::string visible(std::string_view text) {
    return escaped(text, false);
}

std::string visible_utf8(std::string_view text) {
    return escaped(text, true);
}

} // namespace solmet::text
