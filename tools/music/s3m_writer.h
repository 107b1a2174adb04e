// A Scream Tracker 3 module in memory and the writer that turns it into an .s3m file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace s3m {

inline constexpr int rows_per_pattern = 64;
inline constexpr int max_channels = 32;

// Note byte of a cell: high nibble octave, low nibble semitone; two special values.
inline constexpr std::uint8_t no_note = 255;
inline constexpr std::uint8_t note_cut = 254;
inline constexpr std::uint8_t no_volume = 255;

constexpr std::uint8_t Note(int octave, int semitone) {
    return std::uint8_t(octave << 4 | semitone);
}

struct Cell {
    std::uint8_t note = no_note;
    std::uint8_t instrument = 0;  // 1-based; 0 keeps the channel's instrument
    std::uint8_t volume = no_volume;
    char effect = 0;  // 'A'..'Z', 0 for none
    std::uint8_t param = 0;

    bool empty() const {
        return note == no_note && instrument == 0 && volume == no_volume && effect == 0;
    }
};

struct Pattern {
    // rows[row][channel]; every row has the module's channel count.
    std::vector<std::vector<Cell>> rows;
};

struct Sample {
    std::string name;                // up to 28 characters
    std::string filename;            // up to 12 characters, DOS style
    std::vector<std::uint8_t> data;  // 8-bit unsigned, 128 is silence
    bool loop = false;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_end = 0;  // one past the last looped sample
    std::uint8_t volume = 64;
    std::uint32_t c2spd = 8363;  // playback rate of note C-4
};

struct Module {
    std::string name;  // up to 28 characters
    int channels = 4;
    std::uint8_t global_volume = 64;
    std::uint8_t initial_speed = 6;
    std::uint8_t initial_tempo = 125;
    std::uint8_t master_volume = 48;                   // 16..127; the file always says stereo
    std::array<std::uint8_t, max_channels> panning{};  // 0 left .. 15 right, per channel
    std::vector<std::uint8_t> orders;                  // pattern numbers
    std::vector<Sample> samples;
    std::vector<Pattern> patterns;
};

// An empty pattern of 64 rows for the module's channels.
Pattern EmptyPattern(int channels);

// The module as the bytes of an .s3m file. Throws std::invalid_argument when the module
// does not fit the format (too many channels, a pattern of the wrong size, a bad loop).
std::vector<std::uint8_t> Write(const Module& module);

}  // namespace s3m
