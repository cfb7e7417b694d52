#pragma once
// What a message repeats of the user's input. A batch line or a CSV cell can
// hold anything: a megabyte of text, terminal escape sequences, line breaks.
// A message quotes at most a short, printable piece of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace solmet::cli {

// Most characters (UTF-8 code points) a message repeats of one input.
inline constexpr std::size_t echo_length = 80;

// `text` made safe to print: cut after echo_length characters, never inside
// a UTF-8 sequence, with "..." marking the cut, and every control written as
// a visible escape by text::visible (\n, \x1B, \u0085, \u202E). Bytes that
// are not UTF-8 are kept: the JSON writer replaces them, a terminal shows them
// as it does.
std::string echo(std::string_view text);

// echo() in double quotes: how a message shows a value.
std::string quoted_echo(std::string_view text);

// True for the bytes echo() escapes.
constexpr bool is_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

} // namespace solmet::cli
