// The host keys that reach the machine: USB usages (SDL's scancodes) and browser code names
// both find the PC scan code the keyboard controller would send.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>

#include "frontend/keys.h"
#include "pc/keyboard.h"

namespace {

namespace scan = pc::keyboard::scan;

// Checks the table that turns host keys into PC scan codes, from both ends. Sample keys are looked
// up by USB usage and by browser code name and must give the same scan code, and keys without a PC
// counterpart must give 0. A last test walks the whole table for duplicates, for codes out of
// range, and for letters and digits that would type the wrong character.
struct KeyCase {
    const char* code;
    int usb_usage;
    std::uint8_t scan_code;
};

// GoogleTest finds this by argument lookup and prints the key's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.code;
}

class HostKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HostKeyTable, BothNamesGiveThePcScanCode) {
    const KeyCase& c = GetParam();
    // Several host keys may share a scan code: Enter (usage 40) and NumpadEnter (usage 88) both
    // give 28, and both Control keys give 29.
    EXPECT_EQ(frontend::ScanCodeOfUsbUsage(c.usb_usage), c.scan_code);
    EXPECT_EQ(frontend::ScanCodeOfCode(c.code), c.scan_code);
}

// Scan codes as the PC keyboard sends them, one case for each row and kind of key.
INSTANTIATE_TEST_SUITE_P(
    Keys, HostKeyTable,
    ::testing::Values(
        KeyCase{"KeyA", 4, 30}, KeyCase{"KeyQ", 20, 16}, KeyCase{"KeyZ", 29, 44},
        KeyCase{"KeyM", 16, 50}, KeyCase{"Digit1", 30, 2}, KeyCase{"Digit0", 39, 11},
        KeyCase{"Escape", 41, 1}, KeyCase{"Enter", 40, 28}, KeyCase{"NumpadEnter", 88, 28},
        KeyCase{"Backspace", 42, 14}, KeyCase{"Tab", 43, 15}, KeyCase{"Space", 44, 57},
        KeyCase{"Backquote", 53, 41}, KeyCase{"Backslash", 49, 43}, KeyCase{"Slash", 56, 53},
        KeyCase{"F1", 58, 59}, KeyCase{"F10", 67, 68}, KeyCase{"F11", 68, 87},
        KeyCase{"F12", 69, 88}, KeyCase{"ArrowUp", 82, 72}, KeyCase{"ArrowDown", 81, 80},
        KeyCase{"ArrowLeft", 80, 75}, KeyCase{"ArrowRight", 79, 77}, KeyCase{"PageUp", 75, 73},
        KeyCase{"PageDown", 78, 81}, KeyCase{"Home", 74, 71}, KeyCase{"End", 77, 79},
        KeyCase{"Insert", 73, 82}, KeyCase{"Delete", 76, 83}, KeyCase{"ShiftLeft", 225, 42},
        KeyCase{"ShiftRight", 229, 54}, KeyCase{"ControlLeft", 224, 29},
        KeyCase{"ControlRight", 228, 29}, KeyCase{"AltRight", 230, 56}, KeyCase{"CapsLock", 57, 58},
        KeyCase{"NumpadMultiply", 85, 55}),
    [](const auto& test) { return std::string(test.param.code); });

// Zero is the answer for "no such key", which is why the walk over the table below insists that no
// entry carries it as its scan code.
TEST(HostKeys, KeysThePcLacksGiveNothing) {
    EXPECT_EQ(frontend::ScanCodeOfUsbUsage(0), 0);
    EXPECT_EQ(frontend::ScanCodeOfUsbUsage(227), 0);  // the left "Windows" key
    EXPECT_EQ(frontend::ScanCodeOfCode("MetaLeft"), 0);
    EXPECT_EQ(frontend::ScanCodeOfCode(""), 0);
}

TEST(HostKeys, EachNameAppearsOnceAndEveryLetterAndDigitTypesItsCharacter) {
    std::set<int> usages;
    std::set<std::string> codes;
    for (const frontend::HostKey& k : frontend::HostKeys()) {
        // insert reports false in second when the value was there already, so a repeated usage or
        // name fails at its second entry. Scan codes are not held to this, since some keys share
        // one.
        EXPECT_TRUE(usages.insert(k.usb_usage).second) << k.code;
        EXPECT_TRUE(codes.insert(std::string(k.code)).second) << k.code;
        EXPECT_NE(k.scan_code, 0) << k.code;
        // The keyboard sends a key's release as its scan code with the break bit set, so a code at
        // or above that bit would read as a release.
        EXPECT_LT(k.scan_code, scan::break_bit) << k.code;
        std::string code(k.code);
        // The length check keeps this to names such as "KeyA", whose fourth character, lowered to
        // 'a', is what the scan code must type.
        if (code.size() == 4 && code.rfind("Key", 0) == 0) {
            EXPECT_EQ(pc::keyboard::CharacterOf(k.scan_code, false), std::tolower(code[3]));
        }
        // For "Digit1" the sixth character is '1', and scan code 2 must type it.
        if (code.size() == 6 && code.rfind("Digit", 0) == 0) {
            EXPECT_EQ(pc::keyboard::CharacterOf(k.scan_code, false), code[5]);
        }
    }
}

}  // namespace
