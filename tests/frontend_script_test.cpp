// Key scripts: what parses, what is refused, and when the events happen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/script.h"
#include "pc/keyboard.h"

namespace {

using frontend::ScriptEvent;
namespace scan = pc::keyboard::scan;

// Each string goes to the parser as a whole script of its own with no closing newline, so a last
// line that lacks one must parse too. Empty text, bare blanks and a lone comment are valid
// scripts, and zero is a valid wait.
TEST(ScriptTest, GoodLinesParse) {
    const char* good[] = {
        "",
        "# only a comment",
        "   ",
        "wait 0",
        "wait 100   # trailing comment",
        "\twait 5",
        "key Esc",
        "key Enter Space Tab Up Down Left Right Home End PgUp PgDn Delete Tilde",
        "key a z A Z 0 9",
        "key F1 F2 F9 F10 F11 F12",
        "hold Enter 300",
        "hold B 1",
        "type Hello, world!",
        "type ~`|",
        "shot main-menu_1.v2",
    };
    for (const char* line : good) {
        std::string error;
        EXPECT_TRUE(frontend::ParseScript(line, error).has_value()) << line << ": " << error;
    }
}

// Commands and key names are case-sensitive: `Wait 5` and `key esc` fail where `wait 5` and `key
// Esc` pass. Numbers take no sign or unit, function keys run from F1 to F12, and a shot name may
// hold no slash.
TEST(ScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    // A word too many is refused rather than dropped: "wait 100 key Esc" never types its Esc.
    const char* bad[] = {
        "jump 5",   "Wait 5",    "wait",     "wait x",           "wait -5",      "wait 5ms",
        "key",      "key Foo",   "key esc",  "key F0",           "key F13",      "key aa",
        "key .",    "hold a",    "hold a b", "hold Nope 10",     "shot",         "shot ../x",
        "shot a/b", "type \x80", "wait 5 6", "wait 100 key Esc", "hold a 10 20", "shot a b",
    };
    for (const char* line : bad) {
        std::string error;
        // The bad line comes third, after a good line and an empty one, so the expected number 3
        // also proves that empty lines are counted.
        std::string text = std::string("wait 1\n\n") + line + "\n";
        EXPECT_FALSE(frontend::ParseScript(text, error).has_value()) << line;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: it gives 0 for a match and npos otherwise.
        EXPECT_EQ(error.rfind("line 3:", 0), 0u) << line << ": " << error;
    }
}

struct NameCase {
    const char* name;
    std::uint8_t scan;
    bool shift;
};

TEST(ScriptTest, KeyNamesGiveScanCodesAndCapitalsShift) {
    const NameCase cases[] = {
        {"Esc", scan::esc, false}, {"Tilde", 41, false}, {"a", 30, false},   {"A", 30, true},
        {"q", 16, false},          {"M", 50, true},      {"1", 2, false},    {"0", 11, false},
        {"F1", 59, false},         {"F10", 68, false},   {"F11", 87, false}, {"F12", 88, false},
        {"Delete", 83, false},     {"PgDn", 81, false},
    };
    for (const NameCase& c : cases) {
        // Starts as the opposite of the expected answer, so a lookup that leaves `shift` unwritten
        // fails, for unshifted keys as well as for capitals.
        bool shift = !c.shift;
        auto sc = frontend::ScanCodeOfName(c.name, shift);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(sc.has_value()) << c.name;
        EXPECT_EQ(*sc, c.scan) << c.name;
        EXPECT_EQ(shift, c.shift) << c.name;
    }
}

struct Ev {
    ScriptEvent::Kind kind;
    std::int64_t at_ms;
    int scan;
    bool operator==(const Ev&) const = default;
};

// Flattens a parsed script into comparable events in milliseconds. A script that fails to parse is
// reported and gives an empty list, with `end_ms` left unwritten. The check is an EXPECT because
// googletest's ASSERT macros cannot be used in a function that returns a value.
std::vector<Ev> Events(const std::string& text, std::int64_t* end_ms = nullptr) {
    std::string error;
    auto s = frontend::ParseScript(text, error);
    EXPECT_TRUE(s.has_value()) << error;
    std::vector<Ev> out;
    if (!s) return out;
    for (const ScriptEvent& e : s->events) {
        // Guards the division below, which would otherwise hide a fraction: 200,500 us would pass
        // as 200 ms.
        EXPECT_EQ(e.at_us % 1000, 0);
        out.push_back({e.kind, e.at_us / 1000, e.scan_code});
    }
    if (end_ms) *end_ms = s->end_us / 1000;
    return out;
}

// A running clock places each event: `a` takes 0 to 200, `b` 200 to 400, the wait moves the clock
// to 500, and Esc ends at 700, which is also the script's end.
TEST(ScriptTest, KeysHold200MsEachInTurnAndWaitsAdd) {
    std::int64_t end = 0;
    auto ev = Events("key a b\nwait 100\nkey Esc\n", &end);
    const std::vector<Ev> want = {
        {ScriptEvent::press, 0, 30},   {ScriptEvent::release, 200, 30},
        {ScriptEvent::press, 200, 48}, {ScriptEvent::release, 400, 48},
        {ScriptEvent::press, 500, 1},  {ScriptEvent::release, 700, 1},
    };
    EXPECT_EQ(ev, want);
    EXPECT_EQ(end, 700);
}

// Shift and B share the same times, so only their order in the list puts Shift down first and up
// last. The vector comparison checks that order.
TEST(ScriptTest, CapitalLettersHoldShiftAroundTheKey) {
    auto ev = Events("wait 10\nkey B");
    const std::vector<Ev> want = {
        {ScriptEvent::press, 10, scan::left_shift},
        {ScriptEvent::press, 10, 48},
        {ScriptEvent::release, 210, 48},
        {ScriptEvent::release, 210, scan::left_shift},
    };
    EXPECT_EQ(ev, want);
}

// A shot takes no time: the first falls at 1500, when the hold ends, and the second 20 ms later,
// which is then the end of the script.
TEST(ScriptTest, HoldAndShotTimes) {
    std::int64_t end = 0;
    auto ev = Events("hold Down 1500\nshot menu\nwait 20\nshot later", &end);
    const std::vector<Ev> want = {
        {ScriptEvent::press, 0, scan::down},
        {ScriptEvent::release, 1500, scan::down},
        {ScriptEvent::shot, 1500, 0},
        {ScriptEvent::shot, 1520, 0},
    };
    EXPECT_EQ(ev, want);
    EXPECT_EQ(end, 1520);
}

TEST(ScriptTest, TypeStrokesEachCharacterWithShiftWhereNeeded) {
    auto ev = Events("type a!");
    // The count covers press and release of `a`, then Shift down, 1 down, 1 up and Shift up. It
    // must hold before the list is indexed.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0], (Ev{ScriptEvent::press, 0, 30}));
    EXPECT_EQ(ev[1].kind, ScriptEvent::release);
    EXPECT_LE(ev[1].at_ms, ev[2].at_ms);
    // The time is compared with itself, so this line checks only the kind and the key; the last
    // check requires it to be later than the first press.
    EXPECT_EQ(ev[2], (Ev{ScriptEvent::press, ev[2].at_ms, scan::left_shift}));
    EXPECT_EQ(ev[3].scan, 2);  // '!' is Shift+1
    EXPECT_GT(ev[2].at_ms, ev[0].at_ms);
}

}  // namespace
