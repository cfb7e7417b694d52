#include "utf8_text.hpp"

namespace solmet::text {

std::size_t utf8_sequence_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    const unsigned b0 = byte(i);
    const auto tail = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) return tail(i + 1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned b1 = byte(i + 1);
        const bool ok = (b0 == 0xE0 ? b1 >= 0xA0 : true) && (b0 == 0xED ? b1 <= 0x9F : true);
        return ok && tail(i + 1) && tail(i + 2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned b1 = byte(i + 1);
        const bool ok = (b0 == 0xF0 ? b1 >= 0x90 : true) && (b0 == 0xF4 ? b1 <= 0x8F : true);
        return ok && tail(i + 1) && tail(i + 2) && tail(i + 3) ? 4 : 0;
    }
    return 0;
}

namespace {

// Calls `character` with each character of the text as a case keeps it: a
// well-formed sequence or ASCII byte as it is, a stray byte as U+FFFD.
template <class F> void for_each_character(std::string_view text, F&& character) {
    for (std::size_t i = 0; i < text.size();) {
        const auto u = static_cast<unsigned char>(text[i]);
        const std::size_t n = u < 0x80 ? 1 : utf8_sequence_at(text, i);
        character(n == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(i, n));
        i += n == 0 ? 1 : n;
    }
}

} // namespace

std::string replaced_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_character(text, [&](std::string_view c) { out += c; });
    return out;
}

std::size_t utf8_characters(std::string_view text) {
    std::size_t count = 0;
    for_each_character(text, [&](std::string_view) { ++count; });
    return count;
}

} // namespace solmet::text
