#pragma once
// Setting and removing a variable of the process's environment, for tests that
// change it around a call: POSIX's setenv and unsetenv, Windows' _putenv_s
// (where an empty value removes the variable). And what std::system returns.

#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace solmet::testing {

inline void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void unset_environment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// The exit status of a program run by std::system; -1 when a signal ended it.
// (Windows' std::system returns the exit status itself.)
inline int system_exit_status(int status) {
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

} // namespace solmet::testing
