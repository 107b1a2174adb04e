// The reader of the gallery's GIF pictures. It takes the header fields from fixed offsets (a
// 256-entry global colour table, the image descriptor right after it, no local table) and
// decodes the first image's LZW data straight onto the VESA screen, one row at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pictures {

inline constexpr int gif_table_size = 4096;
inline constexpr int gif_row_bytes = 802;

struct GifState {
    int file = -1;
    bool opened = false;
    std::array<std::uint8_t, 7> screen_descriptor{};
    std::array<std::uint8_t, 10> image_descriptor{};
    std::uint8_t interlaced = 0;
    std::uint8_t pass = 0;
    std::uint8_t minimum_code_size = 0;
    int code_size = 0;
    int clear_code = 0;
    int end_code = 0;
    int highest_root = 0;
    int next_free = 0;
    int code_limit = 0;
    int bits_left = 0;
    int bytes_left = 0;
    int block_index = 0;
    std::uint8_t current_byte = 0;
    bool data_ended = false;  // the sub-blocks ran out, or broke the code rules
    int row = 0;
    std::array<std::uint8_t, 256> block{};
    std::array<std::uint8_t, 4096> input{};  // the file's image data, read ahead
    std::uint32_t input_at = 0, input_end = 0;
    std::array<std::uint8_t, gif_table_size> stack{};
    int stack_pointer = 0;
    std::array<std::uint16_t, gif_table_size> prefix{};
    std::array<std::uint8_t, gif_table_size> suffix{};
    std::array<std::uint8_t, gif_row_bytes> row_buffer{};
};

GifState& Gif();

// Opens the picture and reads its two descriptors. A file that cannot be opened leaves the
// decoder with nothing to draw; every later call then does nothing.
void GifOpen(std::string_view name);
// Loads the 256 colours of the global table into the DAC and leaves the file at the data.
void GifSetPalette();
void GifStartData();
// Decodes until the end code, or until the data runs out or breaks the code rules; the rows
// finished by then are on the screen.
void GifDecode();
void GifClose();

int GifWidth();
int GifHeight();

void ResetGif();

}  // namespace pictures
