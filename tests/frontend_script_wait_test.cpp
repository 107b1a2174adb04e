// The key script's `wait keys`: it ends when the program looks for a key and finds none, what
// follows is timed from there, and a program that never looks fails the run with one line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frontend/hosts.h"
#include "frontend/script.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "screen/console.h"
#include "support/machine.h"

namespace {

namespace scan = pc::keyboard::scan;

constexpr std::int64_t ms = 1000;

struct WaitCase {
    const char* name;
    std::function<void()> look;  // what the program does 1 s into the run
    std::int64_t answered_us;    // when `wait keys` ends; -1 for never
};

class ScriptWaitKeys : public testing_support::MachineTest,
                       public testing::WithParamInterface<WaitCase> {};

// The headless frontend plays the script while the program looks as the case says and then
// watches for the script's `a`.
TEST_P(ScriptWaitKeys, EndsAtTheFirstLookThatFindsNoKeyAndTimesTheRestFromThere) {
    const WaitCase& c = GetParam();
    std::string error;
    frontend::Settings settings;
    settings.script = frontend::ParseScript("wait 10\nwait keys 5000\nwait 300\nkey a\n", error);
    ASSERT_TRUE(settings.script) << error;
    std::unique_ptr<frontend::FrontendHost> host = frontend::MakeHeadlessHost(std::move(settings));
    pc::SetHost(host.get());
    std::int64_t a_down_us = -1;
    testing::internal::CaptureStderr();
    int code = testing_support::ExitCodeOf([&] {
        pc::timer::DelayMs(1000);
        c.look();
        for (;;) {
            pc::timer::AdvanceBy(0);  // the script's events due now
            if (pc::keyboard::IsDown(scan::a)) break;
            pc::timer::AdvanceBy(ms);
        }
        a_down_us = pc::timer::NowUs();
    });
    std::string err = testing::internal::GetCapturedStderr();
    host->Close();
    pc::SetHost(nullptr);
    if (c.answered_us < 0) {
        EXPECT_EQ(code, frontend::script_failed_exit_code);
        EXPECT_EQ(err, "orlek2: script line 2: the program did not ask for a key within 5000 ms\n");
        EXPECT_EQ(pc::timer::NowUs(), (10 + 5000) * ms);
    } else {
        EXPECT_EQ(code, -1) << err;
        EXPECT_EQ(a_down_us, c.answered_us + 300 * ms);
        EXPECT_EQ(err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ScriptWaitKeys,
    testing::Values(
        // The menus: the BIOS buffer is empty.
        WaitCase{"empty_bios_buffer", [] { pc::keyboard::KeyAvailable(); }, 1000 * ms},
        WaitCase{"console_poll",
                 [] {
                     pc::timer::DelayMs(7);
                     screen::console::KeyPressed();
                 },
                 1007 * ms + 10},
        // The intro: the port polled again later, still a release.
        WaitCase{"port_polled_twice",
                 [] {
                     pc::In(pc::port::keyboard_data);
                     pc::timer::DelayMs(5);
                     pc::In(pc::port::keyboard_data);
                 },
                 1005 * ms},
        // One read is no poll; a read right after taking a key only tells which key it was.
        WaitCase{"port_read_once", [] { pc::In(pc::port::keyboard_data); }, -1},
        WaitCase{"port_read_after_a_key_was_taken",
                 [] {
                     pc::In(pc::port::keyboard_data);
                     pc::keyboard::Press(scan::b);
                     pc::keyboard::Release(scan::b);
                     pc::timer::DelayMs(5);
                     pc::keyboard::TakeKey();
                     pc::In(pc::port::keyboard_data);
                 },
                 -1},
        // A key that is there is no fruitless look.
        WaitCase{"key_in_the_buffer",
                 [] {
                     pc::keyboard::Press(scan::b);
                     pc::keyboard::KeyAvailable();
                 },
                 -1}),
    [](const testing::TestParamInfo<WaitCase>& c) { return std::string(c.param.name); });

TEST(ScriptWaitKeysLines, ParseWithAnOptionalTimeoutAndRefuseTheRest) {
    struct Line {
        const char* text;
        std::int64_t timeout_ms;  // -1: refused
    };
    const Line lines[] = {{"wait keys", 60000}, {"wait keys 250", 250}, {"wait keys  0 # now", 0},
                          {"wait keys x", -1},  {"wait keys 5 6", -1},  {"wait Keys", -1},
                          {"wait keys -5", -1}};
    for (const Line& l : lines) {
        std::string error;
        std::optional<frontend::Script> s =
            frontend::ParseScript(std::string("key a\n") + l.text, error);
        if (l.timeout_ms < 0) {
            EXPECT_FALSE(s) << l.text;
            EXPECT_EQ(error.rfind("line 2:", 0), 0u) << l.text << ": " << error;
            continue;
        }
        ASSERT_TRUE(s) << l.text << ": " << error;
        ASSERT_EQ(s->events.size(), 3u) << l.text;
        const frontend::ScriptEvent& e = s->events.back();
        EXPECT_EQ(e.kind, frontend::ScriptEvent::await_keys) << l.text;
        EXPECT_EQ(e.at_us, 200 * ms) << l.text;
        EXPECT_EQ(e.timeout_us, l.timeout_ms * ms) << l.text;
        EXPECT_EQ(e.line, 2) << l.text;
        EXPECT_EQ(s->end_us, 200 * ms) << l.text;
    }
}

}  // namespace
