// SAUCE, the record that art tools append to a file: 128 bytes at the very end, "SAUCE00"
// first, optionally preceded by a comment block ("COMNT" and 64-byte lines) and an end-of-file
// byte (^Z). Strings are code page 437, padded with blanks or NULs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

inline constexpr std::size_t sauce_bytes = 128;
inline constexpr std::size_t sauce_comment_line_bytes = 64;

struct Sauce {
    std::string title, author, group, date;  // trailing padding removed
    std::uint32_t file_size = 0;
    std::uint8_t data_type = 0, file_type = 0;
    std::uint16_t tinfo[4] = {};
    std::uint8_t flags = 0;
    std::string font;  // TInfoS
    std::vector<std::string> comments;
    std::size_t content_bytes = 0;  // bytes of the file before the comment block and record

    // Data type 1 is character art, 5 binary text (BIN, whose file type is half its width).
    static constexpr std::uint8_t character = 1, binary_text = 5;
    // Flags: bit 0 iCE colours; bits 1-2 letter spacing (1: 8 dots, 2: 9 dots).
    bool IceColours() const { return flags & 0x01; }
    int LetterDots() const;  // 8, 9, or 0 when the record leaves it open
};

std::optional<Sauce> ReadSauce(const std::vector<std::uint8_t>& file);

// A readable name of the data and file type, such as "Character/ANSi".
std::string TypeName(const Sauce& sauce);

}  // namespace viewer
