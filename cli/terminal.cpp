#include "terminal.hpp"

#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace solmet::cli {

bool is_terminal(std::FILE* stream) {
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
    // Windows 10 and later read "\033[K" once asked to; where they cannot,
    // the escape shows as text, which is harmless.
    SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return true;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool redraws_lines(std::FILE* stream) {
    if (!is_terminal(stream)) return false;
    const char* term = std::getenv("TERM");
    return term == nullptr || std::string_view(term) != "dumb";
}

void wipe_line(std::FILE* stream) {
    std::fputs("\r\033[K", stream);
}

} // namespace solmet::cli
