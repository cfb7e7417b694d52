#pragma once
// Ctrl-C (SIGINT) and a polite kill (SIGTERM) during a batch. A signal
// handler can do next to nothing safely, so the signals are not handled at
// all: they are blocked, and a thread of their own waits for them and may
// then take locks and write, as any thread can. On Windows the console's
// Ctrl+C and Ctrl+Break stand for SIGINT, its closing (and logoff and
// shutdown) for SIGTERM (interrupt_windows.cpp).

#include <functional>
#include <thread>

namespace solmet::cli {

class InterruptWatch {
  public:
    // Blocks SIGINT and SIGTERM (those not ignored from the start) in the
    // calling thread, and so in every thread it starts afterwards. Create the watch before any
    // other thread starts (the model's worker threads included); a signal that arrives before
    // start() waits for it.
    InterruptWatch();
    ~InterruptWatch(); // finish()
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Waits for SIGINT or SIGTERM on a thread of its own and calls
    // `on_signal(signal)` there on the first; `on_signal` must end the
    // process.
    void start(std::function<void(int signal)> on_signal);

    // The work is done. A signal that came before this call is still acted
    // on (and this never returns); one that comes after is left unanswered.
    void finish();

  private:
    std::thread thread_;
};

} // namespace solmet::cli
