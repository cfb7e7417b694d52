#pragma once
// Whether a stream is the user's terminal, and wiping the line a progress
// count was drawn on. On Windows a terminal is a console (the NUL device also
// passes _isatty, so the console itself is asked), and the console is told to
// read the escape that wipes a line, as terminals on Linux do.

#include <cstdio>

namespace solmet::cli {

bool is_terminal(std::FILE* stream);

// Back to the start of the line and clear it, so the shell's prompt or the
// next message starts on a clean line.
void wipe_line(std::FILE* stream);

} // namespace solmet::cli
