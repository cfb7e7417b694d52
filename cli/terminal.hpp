#pragma once
// Whether a stream is the user's terminal, and wiping the line a progress
// count was drawn on. On Windows a terminal is a console (the NUL device also
// passes _isatty, so the console itself is asked), and the console is told to
// read the escape that wipes a line, as terminals on Linux do.

#include <cstdio>

namespace solmet::cli {

bool is_terminal(std::FILE* stream);

// Whether a progress bar may be drawn on `stream` by going back over its line
// ("\r" and the escape that wipes it): a terminal whose TERM is not "dumb"
// (Emacs' shell buffers, some CI consoles), which show every "\r" and escape
// as text. A dumb terminal gets whole lines, as a log does.
bool redraws_lines(std::FILE* stream);

// Back to the start of the line and clear it, so the shell's prompt or the
// next message starts on a clean line.
void wipe_line(std::FILE* stream);

} // namespace solmet::cli
