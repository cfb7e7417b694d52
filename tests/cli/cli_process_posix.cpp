// cli_process.hpp on Linux: posix_spawn, pipes and signals.

#include "cli_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace solmet::cli::testing {

namespace {

// The words of SOLMET_CLI_EMULATOR, the program that runs a solmet-cli built
// for another architecture (the arm64 check sets "qemu-aarch64 -L /"); none
// when the program runs here as it is.
std::vector<std::string> emulator() {
    std::vector<std::string> words;
    const char* named = std::getenv("SOLMET_CLI_EMULATOR");
    std::istringstream in(named ? named : "");
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Starts solmet-cli with `args`; SIGPIPE ignored or at its default action.
pid_t spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions,
            bool sigpipe_ignored) {
    std::vector<std::string> argv_strings = emulator();
    const bool emulated = !argv_strings.empty();
    argv_strings.push_back(SOLMET_CLI);
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // An ignored signal stays ignored across exec. The test process may
    // ignore SIGPIPE (see RunningCli): the program gets it back at its
    // default action unless asked to start with it ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, sigpipe_ignored ? &none : &pipe_signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned =
        emulated ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                 : posix_spawn(&pid, SOLMET_CLI, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw std::runtime_error("cannot start " SOLMET_CLI);
    return pid;
}

// The exit status; 128 + the signal number when a signal ended it.
int wait_for(pid_t pid) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

} // namespace

Outcome run_cli(const std::vector<std::string>& args, std::string_view input, const char* out_path,
                const char* in_path) {
    // Files rather than pipes: the child can write any amount while the test
    // waits, and nothing can deadlock.
    const TempFile in(input);
    const TempFile out;
    const TempFile err;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_path ? in_path : in.path().c_str(), O_RDONLY,
                                     0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path ? out_path : out.path().c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);

    const pid_t pid = spawn(args, actions, false);
    posix_spawn_file_actions_destroy(&actions);

    Outcome outcome;
    outcome.status = wait_for(pid);
    outcome.out = out.content();
    outcome.err = err.content();
    check_json_output(args, outcome.out);
    return outcome;
}

RunningCli::RunningCli(const std::vector<std::string>& args, const char* input_path,
                       bool sigpipe_ignored)
    : args_(args) {
    // Writing to a program that has ended must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int to_child[2] = {-1, -1};
    int from_child[2] = {-1, -1};
    if (!input_path && pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input_path) {
        posix_spawn_file_actions_addopen(&actions, 0, input_path, O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    }
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_.path().c_str(), O_WRONLY | O_TRUNC, 0);
    pid_ = spawn(args, actions, sigpipe_ignored);
    posix_spawn_file_actions_destroy(&actions);
    if (!input_path) {
        close(to_child[0]);
        in_ = to_child[1];
    }
    close(from_child[1]);
    out_ = from_child[0];
}

RunningCli::~RunningCli() {
    close_input();
    close_output();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait_for(pid_);
    }
}

void RunningCli::write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(in_, text.data(), text.size());
        if (n <= 0) throw std::runtime_error("cannot write to solmet-cli");
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void RunningCli::close_input() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

void RunningCli::close_output() {
    if (out_ >= 0) close(out_);
    out_ = -1;
}

std::optional<std::string> RunningCli::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            check_json_output(args_, line);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

void RunningCli::signal(int number) {
    kill(pid_, number);
}

Outcome RunningCli::wait() {
    close_input();
    Outcome outcome;
    outcome.out = std::move(pending_);
    pending_.clear();
    if (out_ >= 0) {
        char buf[4096];
        for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;)
            outcome.out.append(buf, static_cast<std::size_t>(n));
    }
    outcome.status = wait_for(pid_);
    pid_ = -1;
    outcome.err = err_.content();
    check_json_output(args_, outcome.out);
    return outcome;
}

} // namespace solmet::cli::testing
