// The signals that end a program with a frontend (orlek2, orlek-view), in one place. A signal
// that asks the program to end (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, PIPE) calls the
// program's stop request, so that it leaves as on any other way out, everything cleaned up,
// and ends with 128 + the signal. A crash (SEGV, BUS, FPE, ILL, ABRT) cannot unwind: it runs
// the emergency clean-ups (terminal back, temporary items and partial outputs gone, the
// recording's header made true), then dies of the signal as it would have.
#pragma once

#include <csignal>

namespace frontend::exit_signals {

inline constexpr int ending[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                 SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};
inline constexpr int crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Called inside a signal handler: only async-signal-safe work.
using Action = void (*)(int signal_number);
using Cleanup = void (*)();

// Installs the handlers; `stop` is called for an ending signal.
void Install(Action stop);
// Back to the default actions; the clean-ups are forgotten.
void Uninstall();
// A pipe that every ending signal, after `stop`, writes a byte into: a frontend that sleeps in
// poll watches it as well and wakes at once, so that no sleep needs a limit for a stop request
// to be seen in time. Made by Install or at the first call, non-blocking, kept for the
// process; -1 when no pipe could be made.
int WakeFd();
// Writes the byte; safe in a signal handler (a frontend's own signals wake it the same way).
void Wake();
// Empties the pipe after a wake.
void TakeWakes();
// An emergency clean-up for a crash, run newest first; adding one that is there does nothing.
void AddCrashCleanup(Cleanup cleanup);
void RemoveCrashCleanup(Cleanup cleanup);

}  // namespace frontend::exit_signals
