/*
 * Asks for a sound card and its port, IRQ, DMA channel and mixing rate on a graphics screen, and
 * saves the answers. RunSoundSetup gathers them in a shared record, and WriteSoundConfig turns
 * that record into bytes unless Esc ended the questions. Letters are drawn sharp into a text
 * buffer, copied to the virtual screen, smoothed there and then shown row by row. RunSoundSetup
 * creates both buffers before the first question and releases them at the end.
 */
#include "sound/setup.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

#include "pc/dos_files.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "sound/library.h"

namespace sound {
namespace {

namespace con = screen::console;
using screen::Target;

constexpr int width = screen::graphics_width;
constexpr int glyph_rows = 16;
constexpr std::uint8_t text_colour = 60;
constexpr std::uint8_t esc_key = 27;
constexpr std::uint8_t retrace_mask = 8;
constexpr std::uint8_t mode_320x200 = 19;

constexpr int title_row = 1, underline_row = 16, first_entry_row = 32, entry_spacing = 16;
constexpr int prompt_x = 120;
constexpr int slide_first_x = 302, slide_second_x = 310;  // two characters enter per frame
// As wide as the two 8-pixel characters each frame adds, so successive pairs join without a gap.
constexpr int slide_step = 16;                            // pixels per frame
constexpr int melt_frames = 15;
constexpr int blink_ms = 300;

struct Question {
    std::string_view title;
    std::string_view underline;
    std::span<const std::string_view> entries;
    std::string_view prompt;
    // One blank line below the entries: 7 entries from row 32 end before row 144, so their prompt
    // is at 160.
    int prompt_row;
};

// Digit i + 1 picks element i of the value table that goes with a list, so both must keep the same
// order and length. The padding to 28 characters or more matters too: see SlideInLine.
constexpr std::array<std::string_view, 7> card_entries = {
    "1) Sound Blaster Pro (stereo) ", "2) Sound Blaster 16 (stereo) ",
    "3) Sound Blaster (mono)      ",  "4) Gravis UltraSound         ",
    "5) Pro Audio Spectrum        ",  "6) Windows Sound System      ",
    "7) No Sound                  "};
constexpr std::array<std::string_view, 4> pas_port_entries = {
    "1) 388h                      ", "2) 384h                      ",
    "3) 38Ch                      ", "4) 288h                      "};
constexpr std::array<std::string_view, 4> wss_port_entries = {
    "1) 530h                      ", "2) 604h                      ",
    "3) E80h                      ", "4) F40h                      "};
constexpr std::array<std::string_view, 4> sb_port_entries = {
    "1) 210h                      ", "2) 220h                      ",
    "3) 230h                      ", "4) 240h                      "};
constexpr std::array<std::string_view, 5> irq_entries = {
    "1) 3                         ", "2) 5                         ",
    "3) 7                         ", "4) 9                         ",
    "5) 10                        "};
constexpr std::array<std::string_view, 4> dma_entries = {
    "1) 0                         ", "2) 1                         ",
    "3) 3                         ", "4) 5                         "};
constexpr std::array<std::string_view, 4> rate_entries = {
    "1) 8000 Hz                   ", "2) 11025 Hz                  ",
    "3) 22050 Hz                  ", "4) 44100 Hz                  "};

constexpr std::string_view card_prompt = " Your Choice: [ ]            ";
constexpr std::string_view prompt = " Your Choice: [ ]           ";

struct Card {
    std::uint16_t device, card_type;
};
// Card types: 4 Sound Blaster Pro, 5 Sound Blaster 16, 1 the plain one and every other card.
constexpr std::array<Card, 7> cards = {{{device::sound_blaster, 4},
                                        {device::sound_blaster, 5},
                                        {device::sound_blaster, 1},
                                        {device::gravis_ultrasound, 1},
                                        {device::pro_audio_spectrum, 1},
                                        {device::windows_sound_system, 1},
                                        {device::silent, 1}}};
constexpr std::array<std::uint16_t, 4> pas_ports = {0x388, 0x384, 0x38C, 0x288};
constexpr std::array<std::uint16_t, 4> wss_ports = {0x530, 0x604, 0xE80, 0xF40};
constexpr std::array<std::uint16_t, 4> sb_ports = {0x210, 0x220, 0x230, 0x240};
constexpr std::array<std::uint16_t, 5> irqs = {3, 5, 7, 9, 10};
constexpr std::array<std::uint16_t, 4> dmas = {0, 1, 3, 5};
constexpr std::array<std::uint16_t, 4> rates = {8000, 11025, 22050, 44100};

// `config` stays readable after a run; `text` is held only during one, which is how SlideInLine
// knows that the set-up is running.
struct State {
    SoundConfig config;
    pc::memory::Block text;  // the sharp text, one byte a pixel; the virtual screen smooths it
} state;

const std::uint8_t* Font() {
    return screen::FontOfChoice(1);
}

// Draws text into the sharp text buffer the way DrawScaledText draws at normal size: the
// text's top left pixel is (x + 1, y + 1).
void PutText(int x, int y, std::string_view text) {
    std::uint8_t* buffer = state.text.get();
    for (int r = 0; r < glyph_rows; ++r) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::uint8_t bits = Font()[std::uint8_t(text[i]) * glyph_rows + r];
            for (int b = 0; b < 8; ++b) {
                // Clear dots are skipped, not written, so new text merges with whatever the buffer
                // already holds there.
                if (!(bits & (0x80 >> b))) continue;
                int px = x + 8 * int(i) + b + 1, py = y + r + 1;
                // Clips at the right and bottom only; x and y must not be negative.
                if (px < width && py < screen::graphics_height)
                    buffer[py * width + px] = text_colour;
            }
        }
    }
}

void TextToVirtualScreen() {
    // Each smoothing needs a fresh sharp copy; smoothing the previous frame again would blur the
    // text more and more.
    std::memcpy(screen::VirtualScreen(), state.text.get(), screen::graphics_bytes);
}

// Copies pixel rows y to y + 15 of the virtual screen to the display.
void ShowRows(int y) {
    pc::vga::WriteA000Block(std::uint32_t(y * width), screen::VirtualScreen() + y * width,
                            glyph_rows * width);
}

void SmoothRows(int first, int last, Target target) {
    // `last` is included: rows 1 to 198 are 198 * 320 = 63360 pixels from offset 320.
    screen::SmoothPixels(first * width, (last - first + 1) * width, target);
}

// A divisor of 0 leaves that part dark; otherwise colour i gets i / divisor, wrapped to the DAC's
// 0 to 63. With (0, 2, 0) the text colour 60 becomes green 30, and colour 128 starts again at 0.
// Colour 0 is not touched.
void SetRamp(std::uint8_t r_div, std::uint8_t g_div, std::uint8_t b_div) {
    for (int i = 1; i < 256; ++i)
        screen::SetDacRegister(std::uint8_t(i), r_div ? std::uint8_t(i / r_div % 64) : 0,
                               g_div ? std::uint8_t(i / g_div % 64) : 0,
                               b_div ? std::uint8_t(i / b_div % 64) : 0);
}

// The old screen melts away in smoothed frames.
void Melt() {
    screen::CopyScreen(Target::display, Target::virtual_screen);
    for (int i = 0; i < melt_frames; ++i) {
        SmoothRows(1, 198, Target::virtual_screen);
        screen::CopyScreen(Target::virtual_screen, Target::display);
        screen::WaitRetrace(retrace_mask);
    }
    // Only the display is cleared. The sharp text buffer keeps the last question, so on a row that
    // is used again the old line slides out to the left as the new one enters.
    screen::ClearScreen(Target::display, 0);
}

std::uint8_t Ask(const Question& q) {
    SlideInLine(title_row, q.title);
    SlideInLine(underline_row, q.underline);
    for (std::size_t i = 0; i < q.entries.size(); ++i)
        SlideInLine(first_entry_row + int(i) * entry_spacing, q.entries[i]);
    SlideInLine(q.prompt_row, q.prompt);
    return PromptKey(prompt_x, q.prompt_row);
}

// The answer's index for digit keys 1 to count, or -1.
int Choice(std::uint8_t key, std::size_t count) {
    // With 4 entries '3' gives 2, while '0', '5' and letters give -1.
    return key >= '1' && key < '1' + int(count) ? key - '1' : -1;
}

template <std::size_t N>
void Apply(std::uint8_t key, const std::array<std::uint16_t, N>& values, std::uint16_t& field) {
    // A key that is no choice leaves the field at the 0 it started with: not set, or for the rate
    // the library's default.
    if (int i = Choice(key, N); i >= 0) field = values[std::size_t(i)];
}

// The port, IRQ, DMA and rate screens; false when Esc aborts.
bool AskAfterCard() {
    SoundConfig& c = state.config;
    Melt();
    // The Sound Blaster ports also serve the Gravis UltraSound. `entries` and `ports` must be
    // switched together, or the number shown would not be the one stored.
    std::span<const std::string_view> entries = sb_port_entries;
    const std::array<std::uint16_t, 4>* ports = &sb_ports;
    if (c.deviceNumber == device::pro_audio_spectrum) {
        entries = pas_port_entries;
        ports = &pas_ports;
    } else if (c.deviceNumber == device::windows_sound_system) {
        entries = wss_port_entries;
        ports = &wss_ports;
    }
    std::uint8_t key =
        Ask({"Please select a port:       ", "~~~~~~~~~~~~~~~~~~~~        ", entries, prompt, 112});
    if (key == esc_key) return false;
    Apply(key, *ports, c.port);
    // The Gravis UltraSound is asked for its port alone; IRQ, DMA and mixing rate stay 0 in its
    // record.
    if (c.deviceNumber == device::gravis_ultrasound) return true;

    Melt();
    key = Ask(
        {"Please select IRQ number:   ", "~~~~~~~~~~~~~~~~~~~~~~~     ", irq_entries, prompt, 128});
    if (key == esc_key) return false;
    Apply(key, irqs, c.irq);

    Melt();
    key = Ask(
        {"Please select DMA channel:  ", "~~~~~~~~~~~~~~~~~~~~~~~     ", dma_entries, prompt, 112});
    if (key == esc_key) return false;
    Apply(key, dmas, c.dma);

    Melt();
    key = Ask({"Please select mixing rate:  ", "~~~~~~~~~~~~~~~~~~~~~~~~~   ", rate_entries, prompt,
               112});
    if (key == esc_key) return false;
    Apply(key, rates, c.mixingRate);
    return true;
}

void ShowAborted() {
    SetRamp(2, 0, 0);
    Melt();
    screen::ClearScreen(Target::display, 0);
    screen::ClearScreen(Target::virtual_screen, 0);
    // The virtual screen is not cleared between the words, so each pass smooths the earlier ones
    // again: the word at row 10 three times, the one at row 90 once.
    for (int row : {10, 50, 90}) {
        screen::DrawScaledText(80, row, text_colour, 2, 2, ".Aborted.", Font(),
                               Target::virtual_screen);
        SmoothRows(10, 198, Target::virtual_screen);
        screen::CopyScreen(Target::virtual_screen, Target::display);
        screen::WaitRetrace(retrace_mask);
        con::Delay(200);
    }
    for (int i = 0; i < melt_frames; ++i) {
        SmoothRows(1, 197, Target::virtual_screen);
        screen::CopyScreen(Target::virtual_screen, Target::display);
        screen::WaitRetrace(retrace_mask);
    }
    screen::ClearScreen(Target::display, 0);
}

void ShowComplete() {
    SetRamp(0, 2, 0);
    Melt();
    screen::ClearScreen(Target::display, 0);
    screen::ClearScreen(Target::virtual_screen, 0);
    screen::DrawScaledText(70, 80, text_colour, 1, 2, "INSTALLATION  COMPLETE", Font(),
                           Target::virtual_screen);
    SmoothRows(32, 111, Target::virtual_screen);
    screen::CopyScreen(Target::virtual_screen, Target::display);
    con::Delay(1000);
    for (int i = 0; i < melt_frames; ++i) {
        SmoothRows(1, 198, Target::virtual_screen);
        screen::CopyScreen(Target::virtual_screen, Target::display);
        screen::WaitRetrace(retrace_mask);
    }
}

}  // namespace

void RunSoundSetup() {
    state.config = SoundConfig{};
    // No question sets this field: it is 2 | 4 = 6 whatever the card.
    state.config.outputMode = mode::stereo | mode::bits8;
    // Both buffers must exist before the first question: without them SlideInLine draws nothing
    // and PromptKey would wait on an empty screen.
    state.text = pc::memory::GetMem(screen::graphics_bytes);
    screen::NewVirtualScreen();
    screen::SetVideoMode(mode_320x200);
    std::memset(state.text.get(), 0, screen::graphics_bytes);
    SetRamp(0, 1, 1);  // cyan, repeating every 64 colours
    screen::SetDacRegister(0, 0, 0, 0);

    SoundConfig& c = state.config;
    std::uint8_t key = Ask({"Please select your sound card: ", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
                            card_entries, card_prompt, 160});
    // Another key leaves the device number 0, the Gravis UltraSound, so unless that key was Esc
    // the port question follows.
    if (int i = Choice(key, cards.size()); i >= 0) {
        c.deviceNumber = cards[std::size_t(i)].device;
        c.cardType = cards[std::size_t(i)].card_type;
    }
    bool aborted = false;
    // The silent device needs nothing more.
    if (c.deviceNumber != device::silent) aborted = key == esc_key || !AskAfterCard();

    if (aborted) {
        ShowAborted();
    } else {
        // Written before the message: a failed write ends the run, so the completion screen
        // appears only for a stored record.
        WriteSoundConfig();
        ShowComplete();
    }
    screen::FreeVirtualScreen();
    state.text.reset();
}

void WriteSoundConfig() {
    const SoundConfig& c = state.config;
    // This order is the file's format. A further word also needs a larger config_size, or the loop
    // would write past `bytes`.
    const std::array<std::uint16_t, 7> words = {c.deviceNumber, c.cardType,   c.port,      c.irq,
                                                c.dma,          c.mixingRate, c.outputMode};
    std::array<std::uint8_t, config_size> bytes{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Low byte first: port 220h is stored as 20h, 02h and the rate 44100 (AC44h) as 44h, ACh.
        bytes[2 * i] = std::uint8_t(words[i] & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(words[i] >> 8);
    }
    // The new record takes the old one's place only when complete: a short record would be
    // refused at every later start, and a failed set-up keeps the card that worked before.
    int handle = pc::dos::CheckedCreateReplacement(config_file_name);
    std::uint32_t done = 0;
    int e = pc::dos::Write(handle, bytes.data(), std::uint32_t(bytes.size()), done);
    // A write can report no error and still store fewer bytes, as DOS does on a full disk; that
    // counts as a failure.
    if (!e && done < bytes.size()) e = pc::dos::error::disk_write;
    if (e) {
        // Must come before RuntimeError, which ends the run, so that the partial record is given
        // up first.
        pc::dos::Abandon(handle);
        pc::process::RuntimeError(e, "write " + std::string(config_file_name));
    }
    if (int closed = pc::dos::Close(handle))
        pc::process::RuntimeError(closed, "close " + std::string(config_file_name));
}

// Frame f adds characters 2f - 2 and 2f - 1 at the right and moves the row 16 pixels left. Further
// frames carry the text off the left edge, and then the whole line is drawn in its place. A
// 28-character line takes 33 frames: its last pair enters in frame 14 and moves 20 times, 320
// pixels in all. A much shorter line would leave letters in the buffer under the final text.
void SlideInLine(int row, std::string_view text) {
    if (!state.text || !screen::VirtualScreen()) return;  // only inside RunSoundSetup
    const int n = int(text.size());
    std::uint8_t* buffer = state.text.get();
    for (int f = 1; f <= n + 5; ++f) {
        if (2 * f - 1 < n) {
            PutText(slide_first_x, row, text.substr(std::size_t(2 * f - 2), 1));
            PutText(slide_second_x, row, text.substr(std::size_t(2 * f - 1), 1));
        }
        // One row more than a letter is high, because PutText starts one row below `row`.
        for (int y = row; y <= row + glyph_rows && y < screen::graphics_height; ++y) {
            std::uint8_t* line = buffer + y * width;
            std::memmove(line, line + slide_step, width - slide_step);
            // Blanks pixels 303 to 318 for the next pair; the move leaves most of the old pair
            // standing there.
            std::memset(line + 303, 0, 16);
        }
        TextToVirtualScreen();
        SmoothRows(row, row + glyph_rows - 1, Target::virtual_screen);
        ShowRows(row);
        // Without a pause of its own the slide would be over before the eye sees it.
        screen::WaitRetrace(retrace_mask);
    }
    PutText(1, row, text);
    TextToVirtualScreen();
    SmoothRows(1, 199, Target::virtual_screen);
    ShowRows(row);
}

std::uint8_t PromptKey(int x, int y) {
    screen::DrawScaledText(x, y, text_colour, 1, 1, "?", Font(), Target::display);
    for (int r = 0; r < glyph_rows; ++r)
        screen::SmoothPixels((y + r) * width + x + 1, 8, Target::display);
    std::array<std::array<std::uint8_t, 8>, glyph_rows> image{};
    for (int r = 0; r < glyph_rows; ++r)
        for (int c = 0; c < 8; ++c) image[r][c] = screen::GetPixel(x + c, y + r, Target::display);
    // Keys are looked at only after a full on and off phase, so the mark shows at least once even
    // with a key waiting, an answer can take about 600 ms to be noticed, and the mark is dark on
    // return.
    do {
        for (int r = 0; r < glyph_rows; ++r)
            for (int c = 0; c < 8; ++c)
                screen::PutPixel(x + 1 + c, y + r, image[r][c], Target::display);
        screen::WaitRetrace(retrace_mask);
        con::Delay(blink_ms);
        for (int r = 0; r < glyph_rows; ++r)
            for (int c = 0; c < 8; ++c) screen::PutPixel(x + 1 + c, y + r, 0, Target::display);
        screen::WaitRetrace(retrace_mask);
        con::Delay(blink_ms);
    } while (!con::KeyPressed());
    return con::ReadKey();
}

const SoundConfig& CurrentSoundConfig() {
    return state.config;
}

// Drops the text buffer with the answers; the virtual screen is left alone.
void ResetSoundSetup() {
    state = State{};
}

}  // namespace sound
