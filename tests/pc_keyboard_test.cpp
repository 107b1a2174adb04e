// The keyboard: port 0x60, the BIOS buffer, the US layout with Shift, and the typematic.
#include <gtest/gtest.h>

#include <string>

#include "pc/keyboard.h"
#include "pc/ports.h"
#include "screen/console.h"
#include "support/machine.h"

namespace {

namespace kb = pc::keyboard;
namespace console = screen::console;

// Feeds scan codes to the keyboard and checks the two places where a program can see them. A press
// or release changes what port 0x60 returns at once; a press can also put a key in the BIOS
// buffer, which KeyPressed and ReadKey then empty in order. The timed tests queue their events on
// a fake host instead, so those keys arrive only as machine time advances.
class KeyboardTest : public testing_support::MachineTest {};

void Stroke(std::uint8_t scan) {
    kb::Press(scan);
    kb::Release(scan);
}

TEST_F(KeyboardTest, Port60HoldsTheMakeCodeThenTheBreakCode) {
    kb::Press(kb::scan::esc);
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 1);
    EXPECT_TRUE(kb::IsDown(kb::scan::esc));
    kb::Press(kb::scan::up);
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 72);
    // Port 0x60 follows the last event, not the keys still held: the up key stays down, yet the
    // port goes from 72 to 129 when Esc comes up.
    kb::Release(kb::scan::esc);
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 1 + 128);
    EXPECT_FALSE(kb::IsDown(kb::scan::esc));
    // A write goes to the keyboard as a command: the main menu's 0 after each key must not
    // hide the scan code it reads next.
    pc::Out(pc::port::keyboard_data, 0);
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 1 + 128);
    EXPECT_EQ(kb::LastWrittenPort60(), 0);
    kb::Release(kb::scan::up);
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 72 + 128);
}

TEST_F(KeyboardTest, TheBiosBufferHolds16KeysAndDropsThe17th) {
    const std::string keys = "qwertyuiopasdfghj";  // 17 letters
    for (char c : keys) {
        // Finds the letter's key among scan codes 1 to 57 by its unshifted character. The search
        // goes on after a hit, so a second code with the same character would buffer an extra key
        // and spoil the count of 17.
        for (std::uint8_t sc = 1; sc < 58; ++sc)
            if (kb::CharacterOf(sc, false) == c) Stroke(sc);
    }
    std::string got;
    while (console::KeyPressed()) got += char(console::ReadKey());
    // The newest key is lost, not the oldest: 'q' is still first and the final 'j' is missing.
    EXPECT_EQ(got, keys.substr(0, 16));
    // Port 0x60 still saw the 17th.
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 36 + 128);
}

TEST_F(KeyboardTest, ExtendedKeysGiveZeroThenTheScanCode) {
    for (std::uint8_t sc : {kb::scan::up, kb::scan::down, kb::scan::pgdn, kb::scan::f1,
                            kb::scan::home, kb::scan::del, kb::scan::f12}) {
        Stroke(sc);
        ASSERT_TRUE(console::KeyPressed());
        EXPECT_EQ(console::ReadKey(), 0) << int(sc);
        // The zero and the scan code are two separate reads, so a key must still be reported
        // between them.
        ASSERT_TRUE(console::KeyPressed()) << int(sc);
        EXPECT_EQ(console::ReadKey(), sc);
        EXPECT_FALSE(console::KeyPressed());
    }
}

struct CharCase {
    std::uint8_t scan;
    bool shift;
    char character;
};

TEST_F(KeyboardTest, CharactersFollowTheUsLayoutWithShift) {
    const CharCase cases[] = {
        {30, false, 'a'},  {30, true, 'A'},    {44, true, 'Z'}, {2, false, '1'},
        {3, true, '@'},    {11, true, ')'},    {12, true, '_'}, {13, false, '='},
        {41, false, '`'},  {41, true, '~'},    {43, true, '|'}, {39, true, ':'},
        {40, true, '"'},   {51, true, '<'},    {53, true, '?'}, {26, true, '{'},
        {28, false, '\r'}, {1, false, '\x1b'}, {57, true, ' '}, {14, false, '\b'},
        {15, false, '\t'},
    };
    for (const CharCase& c : cases) {
        testing_support::ResetAll();
        if (c.shift) kb::Press(kb::scan::right_shift);
        Stroke(c.scan);
        if (c.shift) kb::Release(kb::scan::right_shift);
        ASSERT_TRUE(console::KeyPressed()) << int(c.scan);  // Shift itself buffers nothing
        EXPECT_EQ(console::ReadKey(), std::uint8_t(c.character)) << int(c.scan) << c.shift;
        EXPECT_FALSE(console::KeyPressed()) << int(c.scan);
    }
}

TEST_F(KeyboardTest, ReadKeyWaitsInMachineTimeForAKey) {
    testing_support::FakeHost host;
    host.PressAt(250'000, 30);
    host.ReleaseAt(300'000, 30);
    EXPECT_EQ(console::ReadKey(), 'a');
    EXPECT_GE(pc::timer::NowUs(), 250'000);
    EXPECT_LT(pc::timer::NowUs(), 252'000);
}

TEST_F(KeyboardTest, HeldKeysRepeatAfterHalfASecondAtTheTypematicRate) {
    testing_support::FakeHost host;
    host.PressAt(1'000'000, 32);
    host.ReleaseAt(1'000'000 + 500'000 + 1'000'000, 32);
    // Steps the clock by 1 ms and empties the buffer after each step, so repeats cannot pile up to
    // the 16-key limit. The result counts only the keys since the previous call.
    auto keys_until = [](std::int64_t t) {
        int n = 0;
        while (pc::timer::NowUs() < t) {
            pc::timer::AdvanceBy(1000);
            while (console::KeyPressed()) {
                EXPECT_EQ(console::ReadKey(), 'd');
                ++n;
            }
        }
        return n;
    };
    // The first repeat is due at 1'500'000, 1 ms after this call ends.
    EXPECT_EQ(keys_until(1'000'000 + 499'000), 1);  // the make code only
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 32);
    // One second of repeats at 10.9 a second.
    int repeats = keys_until(1'000'000 + 500'000 + 1'000'000);
    // Repeats come about 92 ms apart. Ten gaps take about 0.92 s, so eleven repeats can fit in the
    // second and a twelfth cannot.
    EXPECT_GE(repeats, 10);
    EXPECT_LE(repeats, 11);
    EXPECT_EQ(pc::In(pc::port::keyboard_data), 32 + 128);
    EXPECT_EQ(keys_until(5'000'000), 0);  // released: no more
}

TEST_F(KeyboardTest, FlushBufferDropsPendingKeys) {
    Stroke(30);
    Stroke(31);
    kb::FlushBuffer();
    EXPECT_FALSE(console::KeyPressed());
}

}  // namespace
