// The sound set-up of -S: full-screen questions in the 320x200 mode for the sound card, its
// port, IRQ, DMA channel and mixing rate, stored in ORLEK#2.CFG for the sound library.
#pragma once

#include <cstdint>
#include <string_view>

namespace sound {

inline constexpr std::string_view config_file_name = "ORLEK#2.CFG";

// The configuration record: seven 16-bit little-endian words, in this order.
struct SoundConfig {
    std::uint16_t deviceNumber = 0;
    std::uint16_t cardType = 0;
    std::uint16_t port = 0;
    std::uint16_t irq = 0;
    std::uint16_t dma = 0;
    std::uint16_t mixingRate = 0;
    std::uint16_t outputMode = 0;
};

// Asks the questions and writes ORLEK#2.CFG, unless Esc aborts them (then the file, if any,
// stays as it was). Returns with the display still in the 320x200 mode.
void RunSoundSetup();
// Creates or truncates ORLEK#2.CFG with the answers; an I/O failure ends the run.
void WriteSoundConfig();
// Slides one line of text in from the right edge at pixel row `row` (while the set-up runs;
// without its buffers it does nothing).
void SlideInLine(int row, std::string_view text);
// Blinks a question mark at (x, y) until a key is pending; returns its character.
std::uint8_t PromptKey(int x, int y);

// The answers so far.
const SoundConfig& CurrentSoundConfig();
void ResetSoundSetup();

}  // namespace sound
