// Layout of orlek#2.dat, shared by the magazine and the tool that builds the file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace content {

inline constexpr std::string_view data_file_name = "orlek#2.dat";

// 30 leading bytes the magazine never reads, then five 20-byte directory entries.
inline constexpr std::uint32_t directory_offset = 30;
inline constexpr std::uint32_t directory_entry_size = 20;
inline constexpr int directory_entries = 5;
inline constexpr int entry_name_size = 12;

// The 25 texts lie back to back, scrambled, at a fixed place.
inline constexpr std::uint32_t text_block_offset = 674550;
inline constexpr std::uint32_t text_block_size = 117447;
inline constexpr std::uint32_t data_file_min_size = text_block_offset + text_block_size;

// Every byte of the text block is stored as K - p (mod 256); the same turns it back.
inline constexpr std::uint8_t scramble_key = 0xA7;
inline constexpr std::uint8_t Scramble(std::uint8_t b) {
    return std::uint8_t(scramble_key - b);
}

// Directory entry numbers and the names the items are written out under.
enum Entry : int {
    title_tune = 0,
    second_tune = 1,
    spirit_picture = 2,
    chamber_picture = 3,
    scehne_picture = 4
};
inline constexpr std::array<std::string_view, directory_entries> entry_names = {
    "fuckd.s3m", "galaxy.s3m", "spirit.gif", "chamber.gif", "scehne.gif"};

}  // namespace content
