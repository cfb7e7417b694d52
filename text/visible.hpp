#pragma once
// Text a user or a file gave, made safe to show back in a message. A file name
// or a value can hold anything: line breaks that split a message, terminal
// escape sequences, C1 controls that some terminals obey, the line and
// paragraph separators that split a line for JSON readers, and the
// bidirectional controls that make a name read backwards over the message
// around it ("Trojan source"). Each of these is written as a visible escape;
// every other byte is kept (invalid UTF-8 included: a JSON writer replaces
// it, a terminal shows it as it does). Plain C++, no Qt: the window's boxes
// and the command line's messages show the same escapes.

#include <cstddef>
#include <string>
#include <string_view>

namespace solmet::text {

// `text` with each control written visibly:
//   C0 controls: \n, \r, \t, or \xNN ("\x1B");  DEL: \x7F;
//   C1 controls U+0080..U+009F, U+2028, U+2029, and the bidirectional
//   controls U+202A..U+202E and U+2066..U+2069: \uNNNN ("\u202E").
// Nothing is cut: the caller bounds the length.
std::string visible(std::string_view text);

// visible(), and each byte that is not part of well-formed UTF-8 written as
// \xNN too: for messages shown where a stray byte would garble the text (a
// window's box, a message about a file that may hold anything).
std::string visible_utf8(std::string_view text);

// The UTF-8 sequence starting at text[i] when it is one that visible()
// escapes as \uNNNN: its length in bytes (2 or 3) and its code point;
// {0, 0} otherwise.
struct EscapedPoint {
    std::size_t bytes = 0;
    char32_t code_point = 0;
};
EscapedPoint escaped_point_at(std::string_view text, std::size_t i);

} // namespace solmet::text
