#pragma once
// What a text is, byte for byte, when a case keeps it: well-formed UTF-8 as
// it is, and each byte that is not part of well-formed UTF-8 (a stray
// continuation byte, a lead byte without its tail, an overlong form) as one
// U+FFFD. The case file's writer writes texts so, and its limits count the
// characters of texts so, on writing and on reading alike: a text that was
// let through can always be read back. Plain C++, no Qt.

#include <cstddef>
#include <string>
#include <string_view>

namespace solmet::text {

// The length of the well-formed UTF-8 sequence of two or more bytes at
// text[i], or 0 (RFC 3629: no overlong forms, no surrogates, at most U+10FFFF).
std::size_t utf8_sequence_at(std::string_view text, std::size_t i);

// `text` with each byte that is not part of well-formed UTF-8 replaced by
// U+FFFD: valid UTF-8, unchanged when `text` already is.
std::string replaced_utf8(std::string_view text);

// The characters (code points) of replaced_utf8(text): one for each
// well-formed sequence or ASCII byte, one for each stray byte.
std::size_t utf8_characters(std::string_view text);

} // namespace solmet::text
