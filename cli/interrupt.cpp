#include "interrupt.hpp"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace solmet::cli {

namespace {

// How finish() tells the watch that the work is done. Sent to the process,
// it queues behind a SIGINT or SIGTERM already there: Linux hands out the
// lowest-numbered pending signal first, and real-time signals come after
// every standard one.
int done_signal() {
    return SIGRTMIN;
}

bool ignored(int signal) {
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler == SIG_IGN;
}

// SIGINT and SIGTERM unless the program was started with them ignored (a
// background job of a script, nohup): those stay ignored, as in any program.
sigset_t watched() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM}) {
        if (!ignored(signal)) sigaddset(&signals, signal);
    }
    sigaddset(&signals, done_signal());
    return signals;
}

} // namespace

InterruptWatch::InterruptWatch() {
    const sigset_t signals = watched();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

InterruptWatch::~InterruptWatch() {
    finish();
}

void InterruptWatch::start(std::function<void(int signal)> on_signal) {
    thread_ = std::thread([on_signal = std::move(on_signal)] {
        const sigset_t signals = watched();
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        if (signal != done_signal()) on_signal(signal);
    });
}

void InterruptWatch::finish() {
    if (!thread_.joinable()) return;
    kill(getpid(), done_signal());
    thread_.join();
}

} // namespace solmet::cli
