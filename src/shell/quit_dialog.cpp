/*
 * Asks the quit question and keeps the run's random generator. AskQuit fades the screen to dark
 * red on black, draws a box, lets Random pick one of the question sets, and loops on the keyboard
 * until Enter or Esc. The selected answer is drawn in colour 1 and made to pulse by rewriting that
 * palette register, so no text is redrawn while it glows. Randomize and Random share one seed,
 * which each Random call advances.
 */
#include "shell/quit_dialog.h"

#include <array>
#include <string_view>

#include "content/options.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace shell {
namespace {

namespace scan = pc::keyboard::scan;
namespace con = screen::console;

constexpr std::uint8_t key_esc = scan::esc, key_enter = scan::enter, key_left = scan::left,
                       key_right = scan::right;
// The box spans columns 25 to 61; the answers fill columns 29 to 38 and 49 to 58 inside it.
constexpr int answer_row = 13, left_column = 29, right_column = 49;

struct QuitSet {
    std::string_view question;  // 34 characters
    std::string_view left;      // 10 characters: quit
    std::string_view right;     // 10 characters: stay
};

// The fifth set is never offered (the choice runs 1 to 4), but it stays in the table.
constexpr std::array<QuitSet, 5> sets = {{
    {"        Orlek of the Vyrn         ", "  Sucks   ", "  Rulez   "},
    {" You think you can easly quit?! =E", "  Yeph    ", "  Nope    "},
    {"      You tired already? =E       ", "  Yees!   ", " No! =E   "},
    {"         You wanna die in         ", "  Glory   ", "  Pain    "},
    {"              Suck?!              ", "  Dunno   ", "  Nope    "},
}};
constexpr int sets_offered = 4;

struct State {
    std::uint32_t rand_seed = 0;
} state;

void DrawAnswer(const QuitSet& set, bool left, int colour) {
    con::TextColor(colour);
    con::GotoXY(left ? left_column : right_column, answer_row);
    con::Write(left ? set.left : set.right);
}

void DrawBox() {
    con::TextBackground(0);
    con::TextColor(12);
    auto row = [](int r, char first, char fill, char last) {
        con::GotoXY(25, r);
        con::WriteChar(std::uint8_t(first));
        for (int i = 0; i < 35; ++i) con::WriteChar(std::uint8_t(fill));
        con::WriteChar(std::uint8_t(last));
    };
    row(10, '\xDA', '\xCD', '\xBF');
    for (int r = 11; r <= 13; ++r) row(r, '\xB3', ' ', '\xB3');
    row(14, '\xC0', '\xCD', '\xD9');
}

}  // namespace

void Randomize() {
    state.rand_seed = pc::timer::TicksSinceMidnight();
}

int Random(int n) {
    // The runtime's linear congruential generator: the high bits are the good ones.
    state.rand_seed = state.rand_seed * 134775813u + 1;
    // Scales the 32-bit seed to 0..n-1 by taking the top half of a 64-bit product: a seed of
    // 0x80000000 with n = 4 gives 2. In 32 bits the product would overflow and lose that half.
    return int((std::uint64_t(state.rand_seed) * std::uint64_t(n)) >> 32);
}

// Returns true only when Enter confirms the left answer. The screen underneath and palette
// register 1 are not put back; that is left to the caller.
bool AskQuit() {
    Randomize();
    con::TextColor(0);
    con::GotoXY(1, 1);
    screen::SetDacRegister(0, 42, 0, 0);
    std::uint8_t* text = screen::TextScreen();
    // Odd bytes are the attributes, so the characters stay and just their colours change.
    for (int i = 1; i < screen::screen_bytes; i += 2) text[i] = 4;
    // One step for each vertical retrace takes the background from red down to black.
    for (int v = 41; v >= 0; --v) {
        screen::SetDacRegister(0, std::uint8_t(v), 0, 0);
        screen::WaitRetrace(pc::vga::status_vertical_retrace);
    }
    con::GotoXY(25, 10);
    Randomize();
    DrawBox();
    const QuitSet& set = sets[Random(sets_offered)];
    con::GotoXY(26, 11);
    con::TextColor(15);
    con::Write(set.question);
    con::GotoXY(left_column, answer_row);
    con::TextColor(8);
    con::Write(set.left);
    // The cursor stands at column 39 after the 10-character left answer, so 10 more reaches
    // right_column, 49. An answer of another length would shift the right one.
    con::GotoXY(con::WhereX() + 10, answer_row);
    con::Write(set.right);

    // The dialog opens on the staying answer, so a hasty Enter does not quit.
    bool left = false;
    screen::SetDacRegister(1, 63, 63, 0);
    // Level and direction live outside the loop, so the pulse carries on where it was after a key
    // press.
    int level = 63;
    bool falling = true;
    for (;;) {
        DrawAnswer(set, left, 1);
        if (content::CurrentOptions().flashing) {
            do {
                screen::SetDacRegister(1, std::uint8_t(level), std::uint8_t(level), 0);
                screen::WaitRetrace(pc::vga::status_vertical_retrace);
                screen::PulseUpStep(level, falling, 20, 63);
            } while (!con::KeyPressed());
        } else {
            screen::SetDacRegister(1, 63, 63, 0);
            level = 63;
            falling = true;
        }
        con::ReadKey();
        // The arrow keys leave their second character pending; the next pass takes it.
        if (pc::ReadKeyboardPort() == key_left && !left) {
            left = true;
            // Only the answer losing the selection is dimmed here; the next pass lights the other.
            DrawAnswer(set, false, 8);
        }
        if (pc::ReadKeyboardPort() == key_right && left) {
            left = false;
            DrawAnswer(set, true, 8);
        }
        // Esc means stay, whichever answer is selected.
        if (pc::ReadKeyboardPort() == key_esc) {
            left = false;
            break;
        }
        if (pc::ReadKeyboardPort() == key_enter) break;
    }
    return left;
}

void ResetQuitDialog() {
    state = State{};
}

}  // namespace shell
