// InterruptWatch on Windows: the console's control events (Ctrl+C,
// Ctrl+Break, the console window closed, logoff, shutdown) stand for SIGINT
// and SIGTERM. Windows calls a console control handler on a thread of its
// own, so the handler may take locks and write, as the POSIX watch thread
// does; no thread of ours waits.

#include "interrupt.hpp"

#include <csignal>
#include <mutex>

#include <windows.h>

namespace solmet::cli {

namespace {

// One watch at a time: the handler is a plain function.
std::mutex watch_mutex;
std::function<void(int)> watch_action;
bool watching = false;

BOOL WINAPI on_console_event(DWORD event) {
    // Held while the action ends the process, so that finish() cannot return
    // once an event is being answered.
    const std::lock_guard lock(watch_mutex);
    if (!watching) return TRUE; // after finish(): left unanswered, as a blocked signal
    watch_action(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
    return TRUE;
}

} // namespace

InterruptWatch::InterruptWatch() = default;

InterruptWatch::~InterruptWatch() {
    finish();
}

void InterruptWatch::start(std::function<void(int signal)> on_signal) {
    {
        const std::lock_guard lock(watch_mutex);
        watch_action = std::move(on_signal);
        watching = true;
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void InterruptWatch::finish() {
    {
        const std::lock_guard lock(watch_mutex);
        if (!watching) return;
        watching = false;
    }
    SetConsoleCtrlHandler(on_console_event, FALSE);
}

} // namespace solmet::cli
