/*
 * Reads the record from the end of the file backwards: the fixed 128 bytes, then the comment
 * block, whose start follows from the record's line count, then one end-of-file byte. Each part
 * found shortens content_bytes, so what remains at the end is the length of the art itself.
 */
#include "viewer/sauce.h"

#include <cstring>

namespace viewer {
namespace {

constexpr std::size_t comment_id_bytes = 5;

// Only trailing padding goes; blanks inside the text stay, and a field of nothing but padding
// becomes an empty string.
std::string Field(const std::uint8_t* at, std::size_t n) {
    std::string s(reinterpret_cast<const char*>(at), n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Low byte first: 0x50 then 0x01 gives 0x0150, which is 336.
std::uint16_t Word(const std::uint8_t* at) {
    return std::uint16_t(at[0] | at[1] << 8);
}

}  // namespace

int Sauce::LetterDots() const {
    switch ((flags >> 1) & 3) {
        case 1:
            return 8;
        case 2:
            return 9;
    }
    return 0;
}

std::optional<Sauce> ReadSauce(const std::vector<std::uint8_t>& file) {
    if (file.size() < sauce_bytes) return std::nullopt;
    const std::uint8_t* r = file.data() + file.size() - sauce_bytes;
    if (std::memcmp(r, "SAUCE00", 7) != 0) return std::nullopt;
    Sauce s;
    s.title = Field(r + 7, 35);
    s.author = Field(r + 42, 20);
    s.group = Field(r + 62, 20);
    s.date = Field(r + 82, 8);
    // The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 would
    // not fit a signed int.
    s.file_size = std::uint32_t(r[90] | r[91] << 8 | r[92] << 16 | std::uint32_t(r[93]) << 24);
    s.data_type = r[94];
    s.file_type = r[95];
    for (int i = 0; i < 4; ++i) s.tinfo[i] = Word(r + 96 + 2 * i);
    s.flags = r[105];
    s.font = Field(r + 106, 22);
    s.content_bytes = file.size() - sauce_bytes;
    // A comment count that does not match a comment block is taken as no comments.
    std::size_t lines = r[104];
    // Two comment lines, for example, make a block of 5 + 2 * 64 = 133 bytes.
    std::size_t block = comment_id_bytes + lines * sauce_comment_line_bytes;
    // The size is compared before the subtraction, so the block cannot begin before the file does.
    if (lines > 0 && s.content_bytes >= block &&
        std::memcmp(file.data() + s.content_bytes - block, "COMNT", comment_id_bytes) == 0) {
        const std::uint8_t* c = file.data() + s.content_bytes - block + comment_id_bytes;
        for (std::size_t i = 0; i < lines; ++i)
            s.comments.push_back(Field(c + i * sauce_comment_line_bytes, sauce_comment_line_bytes));
        s.content_bytes -= block;
    }
    // Tested last because ^Z stands before the comment block; only one such byte is dropped.
    if (s.content_bytes > 0 && file[s.content_bytes - 1] == 0x1A) --s.content_bytes;
    return s;
}

std::string TypeName(const Sauce& s) {
    static const char* const character_types[] = {"ASCII",      "ANSi",    "ANSiMation",
                                                  "RIP script", "PCBoard", "Avatar",
                                                  "HTML",       "Source",  "TundraDraw"};
    static const char* const data_types[] = {"None",   "Character", "Bitmap",
                                             "Vector", "Audio",     "BinaryText",
                                             "XBin",   "Archive",   "Executable"};
    // Numbers past the tables are printed as they are, as in "type 9".
    std::string out =
        s.data_type < 9 ? data_types[s.data_type] : "type " + std::to_string(s.data_type);
    if (s.data_type == Sauce::character)
        out += std::string("/") + (s.file_type < 9 ? character_types[s.file_type]
                                                   : std::to_string(s.file_type).c_str());
    return out;
}

}  // namespace viewer
