// The terminal frontend's key-byte parser: what terminals send for keys, legacy and kitty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/term_input.h"

namespace {

using frontend::term::KeyKind;
using frontend::term::KeyParser;
using frontend::term::TermEvent;
using Type = TermEvent::Type;

// Builds the key event a case expects; the defaults stand for a plain press, so a case names shift
// or kind only where they differ.
TermEvent K(std::string_view code, bool shift = false, KeyKind kind = KeyKind::press) {
    return {Type::key, code, shift, kind};
}

// An event that is no key, such as interrupt. Its code is empty and its kind is press, and
// Describe prints both, so the parser has to leave those fields the same way.
TermEvent Only(Type type) {
    return {type, {}, false, KeyKind::press};
}

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<TermEvent> events;
};

// googletest finds this by argument-dependent lookup, so it must stay in ParseCase's namespace; a
// failure then prints the case's name, not its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Both sides of a comparison go through this text, so a mismatch reads as a list of keys. A
// shifted Z gives its type number, ":KeyZ+shift:", then its kind number. No events give an empty
// string, which is what the cases with {} compare against.
std::string Describe(const std::vector<TermEvent>& events) {
    std::string s;
    for (const TermEvent& e : events)
        s += std::to_string(int(e.type)) + ":" + std::string(e.code) + (e.shift ? "+shift" : "") +
             ":" + std::to_string(int(e.kind)) + " ";
    return s;
}

class KeyBytes : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyBytes, GiveTheirKeys) {
    const ParseCase& c = GetParam();
    KeyParser parser;
    std::vector<TermEvent> got;
    parser.Feed(c.bytes, got);
    // Each case has to end on a finished sequence. A lone ESC would still be pending here, so it
    // has its own test below.
    EXPECT_FALSE(parser.Pending());
    EXPECT_EQ(Describe(got), Describe(c.events));
}

// The same bytes split anywhere give the same keys: a read may end inside a sequence.
TEST_P(KeyBytes, GiveTheSameKeysByteByByte) {
    const ParseCase& c = GetParam();
    KeyParser parser;
    std::vector<TermEvent> got;
    // One parser takes all the bytes, so it must carry a half-read sequence from call to call, and
    // Feed must add to got rather than replace it.
    for (char b : c.bytes) parser.Feed(std::string(1, b), got);
    EXPECT_EQ(Describe(got), Describe(c.events));
}

// In the kitty cases the modifier parameter is one more than the modifier bits: 2 is shift (1 +
// 1), 5 is ctrl (1 + 4). After the colon, 1 is press, 2 repeat, 3 release. The flags answer 11 is
// 8 + 2 + 1 and holds the event-types bit 2; the answer 1 does not, so it gives no event. Some
// literals are split because a hex escape takes every hex digit after it: an unsplit \x1ba would
// be one escape. Names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Terminal, KeyBytes,
    ::testing::Values(
        ParseCase{"Letters", "aZ", {K("KeyA"), K("KeyZ", true)}},
        ParseCase{"DigitsAndShiftedDigits", "1!0", {K("Digit1"), K("Digit1", true), K("Digit0")}},
        ParseCase{"Tilde", "~`", {K("Backquote", true), K("Backquote")}},
        ParseCase{"ControlCodes",
                  "\r\n\t\x7f ",
                  {K("Enter"), K("Enter"), K("Tab"), K("Backspace"), K("Space")}},
        ParseCase{"CtrlCAndCtrlZ", "\x03\x1a", {Only(Type::interrupt), Only(Type::suspend)}},
        ParseCase{"CtrlBackslashInsideTypedText",
                  "a\x1c"
                  "b",
                  {K("KeyA"), Only(Type::quit), K("KeyB")}},
        ParseCase{"CsiArrows",
                  "\x1b[A\x1b[B\x1b[C\x1b[D",
                  {K("ArrowUp"), K("ArrowDown"), K("ArrowRight"), K("ArrowLeft")}},
        ParseCase{"Ss3ArrowsAndF1", "\x1bOA\x1bOB\x1bOP", {K("ArrowUp"), K("ArrowDown"), K("F1")}},
        ParseCase{"CsiHomeEndWithShift", "\x1b[H\x1b[1;2F", {K("Home"), K("End", true)}},
        ParseCase{"TildeCodes",
                  "\x1b[5~\x1b[6~\x1b[3~\x1b[2~\x1b[1~\x1b[4~",
                  {K("PageUp"), K("PageDown"), K("Delete"), K("Insert"), K("Home"), K("End")}},
        ParseCase{"FunctionKeys", "\x1b[15~\x1b[21~\x1b[24~", {K("F5"), K("F10"), K("F12")}},
        ParseCase{
            "KittyPressRepeatRelease",
            "\x1b[97u\x1b[97;1:2u\x1b[97;1:3u",
            {K("KeyA"), K("KeyA", false, KeyKind::repeat), K("KeyA", false, KeyKind::release)}},
        ParseCase{"KittyShiftedLetter", "\x1b[115;2u", {K("KeyS", true)}},
        ParseCase{"KittyEnterEscTabBackspace",
                  "\x1b[13u\x1b[27u\x1b[9u\x1b[127u",
                  {K("Enter"), K("Escape"), K("Tab"), K("Backspace")}},
        ParseCase{"KittyArrowRelease",
                  "\x1b[1;1:3B\x1b[5;1:3~",
                  {K("ArrowDown", false, KeyKind::release), K("PageUp", false, KeyKind::release)}},
        ParseCase{"KittyCtrlC", "\x1b[99;5u", {Only(Type::interrupt)}},
        ParseCase{"KittyCtrlBackslash", "\x1b[92;5u", {Only(Type::quit)}},
        ParseCase{"KittyModifierKeysAlone", "\x1b[57441u\x1b[57441;2:3u", {}},
        ParseCase{"KittyFlagsAnswer", "\x1b[?11u", {Only(Type::releases_reported)}},
        ParseCase{"KittyFlagsWithoutEventTypes", "\x1b[?1u", {}},
        ParseCase{"CursorPositionReportIsNoKey", "\x1b[12;40R", {}},
        ParseCase{"EscThenAKey",
                  "\x1b"
                  "a",
                  {K("Escape"), K("KeyA")}},
        ParseCase{"UnknownSequenceIsDropped", "\x1b[200~x", {K("KeyX")}},
        ParseCase{"Utf8TypesNothing", "\xc3\xa9z", {K("KeyZ")}}),
    [](const auto& test) { return std::string(test.param.name); });

// ESC may be the key itself or the start of a sequence; only further bytes or a Flush can settle
// which.
TEST(KeyParser, LoneEscWaitsUntilFlushed) {
    KeyParser parser;
    std::vector<TermEvent> got;
    parser.Feed("\x1b", got);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(parser.Pending());
    parser.Flush(got);
    EXPECT_EQ(Describe(got), Describe({K("Escape")}));
    EXPECT_FALSE(parser.Pending());
}

TEST(KeyParser, ASequenceLongerThanAnyKeysIsDroppedAsItGrows) {
    // A paste of ESC [ and a megabyte of digits: nothing waits for its end.
    KeyParser parser;
    std::vector<TermEvent> got;
    parser.Feed("\x1b[", got);
    const std::string digits(1 << 20, '1');
    // 1 << 20 digits in pieces of 512 make 2048 calls, so the parser's limit has to hold across
    // calls, not just within one.
    for (std::size_t at = 0; at < digits.size(); at += 512)
        parser.Feed(std::string_view(digits).substr(at, 512), got);
    EXPECT_FALSE(parser.Pending());
    // What is left after the dropped start types as digits, as after any broken sequence.
    ASSERT_FALSE(got.empty());
    // The first event is a digit, not Escape: an overlong sequence loses its ESC too, unlike an
    // unfinished one that is flushed.
    EXPECT_EQ(got.front().code, "Digit1");
    // Together the two bounds say that at least 1 and at most 99 of the 1048576 digits went with
    // the dropped start.
    EXPECT_LT(got.size(), digits.size());
    EXPECT_GT(got.size(), digits.size() - 100);
}

TEST(KeyParser, UnfinishedSequenceFlushesAsEsc) {
    KeyParser parser;
    std::vector<TermEvent> got;
    parser.Feed("\x1b[1;", got);
    // The flush gives one Escape for the whole of ESC [ 1 ; and types none of the rest. The b that
    // follows must then be read as a fresh key, not as the sequence's final byte.
    parser.Flush(got);
    parser.Feed("b", got);
    EXPECT_EQ(Describe(got), Describe({K("Escape"), K("KeyB")}));
}

}  // namespace
