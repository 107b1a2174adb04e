// The signals that end a program: each ending signal reaches the program's stop request (and
// the program goes on to leave by itself), each crash runs the emergency clean-ups and still
// dies of its signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "frontend/exit_signals.h"
#include "support/temp_dir.h"

namespace {

namespace sig = frontend::exit_signals;

struct SignalCase {
    const char* name;
    int number;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

volatile std::sig_atomic_t stopped_by = 0;
void Stop(int number) {
    stopped_by = number;
}

// Whether the wake pipe has a byte for a sleep in poll.
bool WakeWaiting() {
    pollfd fd{sig::WakeFd(), POLLIN, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
}

class EndingSignal : public testing::TestWithParam<SignalCase> {
protected:
    void TearDown() override { sig::Uninstall(); }
};

TEST_P(EndingSignal, AsksTheProgramToStopAndWakesIt) {
    stopped_by = 0;
    sig::Install(Stop);
    ASSERT_GE(sig::WakeFd(), 0);
    sig::TakeWakes();
    ASSERT_FALSE(WakeWaiting());
    raise(GetParam().number);
    EXPECT_EQ(stopped_by, GetParam().number);
    EXPECT_TRUE(WakeWaiting());
    sig::TakeWakes();
    EXPECT_FALSE(WakeWaiting());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(SignalCase{"HUP", SIGHUP}, SignalCase{"INT", SIGINT},
                                         SignalCase{"QUIT", SIGQUIT}, SignalCase{"TERM", SIGTERM},
                                         SignalCase{"USR1", SIGUSR1}, SignalCase{"USR2", SIGUSR2},
                                         SignalCase{"ALRM", SIGALRM}, SignalCase{"PIPE", SIGPIPE}),
                         [](const auto& test) { return std::string(test.param.name); });

// Where the crash's clean-ups leave their marks, as plain bytes for the handler.
char first_mark[4096], second_mark[4096];
void MarkFirst() {
    ::close(::open(first_mark, O_WRONLY | O_CREAT, 0600));
}
void MarkSecond() {
    // Newest first: the first clean-up's mark is not there yet.
    if (::access(first_mark, F_OK) != 0) ::close(::open(second_mark, O_WRONLY | O_CREAT, 0600));
}

class CrashSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(CrashSignal, RunsTheCleanupsNewestFirstAndDiesOfTheSignal) {
    testing_support::TempDir dir(testing_support::TempDir::stay);
    std::string first = (dir.path() / "first").string(), second = (dir.path() / "second").string();
    first_mark[first.copy(first_mark, sizeof first_mark - 1)] = '\0';
    second_mark[second.copy(second_mark, sizeof second_mark - 1)] = '\0';
    const int number = GetParam().number;
    EXPECT_EXIT(
        {
            sig::Install(Stop);
            sig::AddCrashCleanup(MarkFirst);
            sig::AddCrashCleanup(MarkSecond);
            sig::AddCrashCleanup(MarkSecond);  // once is enough
            raise(number);
        },
        testing::KilledBySignal(number), "");
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashSignal,
                         testing::Values(SignalCase{"SEGV", SIGSEGV}, SignalCase{"BUS", SIGBUS},
                                         SignalCase{"FPE", SIGFPE}, SignalCase{"ILL", SIGILL},
                                         SignalCase{"ABRT", SIGABRT}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
