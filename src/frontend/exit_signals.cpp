#include "frontend/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace frontend::exit_signals {
namespace {

constexpr int max_cleanups = 8;

std::atomic<Action> stop_action{nullptr};
std::atomic<int> wake_read{-1}, wake_write{-1};
std::atomic<Cleanup> cleanups[max_cleanups];

void OnEnding(int sig) {
    int saved_errno = errno;
    if (Action stop = stop_action.load()) stop(sig);
    Wake();
    errno = saved_errno;
}

void OnCrash(int sig) {
    for (int i = max_cleanups - 1; i >= 0; --i)
        if (Cleanup c = cleanups[i].exchange(nullptr)) c();
    // The default action, with the signal unblocked: the program dies of it, and a core dump
    // or the shell's report says which.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(sig, &plain, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void Set(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

void Install(Action stop) {
    stop_action = stop;
    // Made before any handler runs, so that no signal's wake is lost to a pipe not there yet.
    WakeFd();
    for (int sig : ending) Set(sig, OnEnding, SA_RESTART);
    // SA_NODEFER: a fault inside a clean-up still ends the program.
    for (int sig : crashes) Set(sig, OnCrash, SA_NODEFER | SA_RESETHAND);
}

void Uninstall() {
    for (int sig : ending) Set(sig, SIG_DFL, 0);
    for (int sig : crashes) Set(sig, SIG_DFL, 0);
    stop_action = nullptr;
    for (auto& c : cleanups) c = nullptr;
}

int WakeFd() {
    if (wake_read < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
        wake_write = fds[1];
        wake_read = fds[0];
    }
    return wake_read;
}

void Wake() {
    int fd = wake_write.load();
    if (fd < 0) return;
    char byte = 1;
    // A full pipe already wakes the sleep.
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
}

void TakeWakes() {
    int fd = wake_read.load();
    if (fd < 0) return;
    char buf[64];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

void AddCrashCleanup(Cleanup cleanup) {
    for (auto& c : cleanups)
        if (c.load() == cleanup) return;
    for (auto& c : cleanups) {
        Cleanup empty = nullptr;
        if (c.compare_exchange_strong(empty, cleanup)) return;
    }
}

void RemoveCrashCleanup(Cleanup cleanup) {
    for (auto& c : cleanups) {
        Cleanup same = cleanup;
        c.compare_exchange_strong(same, nullptr);
    }
}

}  // namespace frontend::exit_signals
