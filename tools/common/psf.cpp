/*
 * Loads a console font into memory: it unpacks the whole file, tells PSF1 from PSF2 by the first
 * bytes, cuts out the glyph bitmaps and then reads the Unicode table if the header announces one.
 * The glyphs have to come first, because the table readers take one table entry per glyph in
 * font.glyphs and store that index. A table that stops early just leaves the later glyphs without
 * code points.
 */
#include "psf.h"

#include <zlib.h>

#include <stdexcept>

namespace tools {
namespace {

std::vector<std::uint8_t> ReadGz(const std::string& path) {
    // zlib hands over a file without a gzip header as it is, so plain fonts take the same path.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    gzclose(f);
    if (n < 0) throw std::runtime_error("cannot decompress " + path);
    return bytes;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

void ReadGlyphs(PsfFont& font, const std::vector<std::uint8_t>& b, std::size_t at, int count) {
    const std::size_t size = std::size_t(font.height) * font.bytes_per_row;
    if (at + size * count > b.size()) throw std::runtime_error("truncated font");
    for (int i = 0; i < count; ++i, at += size)
        font.glyphs.emplace_back(b.begin() + at, b.begin() + at + size);
}

// PSF1 table: per glyph little-endian 16-bit code points, 0xFFFE starts a combining
// sequence (which we skip), 0xFFFF ends the glyph's entry.
void ReadPsf1Table(PsfFont& font, const std::vector<std::uint8_t>& b, std::size_t at) {
    for (int g = 0; g < int(font.glyphs.size()) && at + 1 < b.size(); ++g) {
        bool in_sequence = false;
        while (at + 1 < b.size()) {
            const unsigned u = b[at] | b[at + 1] << 8;
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE)
                in_sequence = true;
            else if (!in_sequence)
                font.glyph_of.emplace(u, g);
        }
    }
}

// PSF2 table: per glyph UTF-8 code points, 0xFE starts a sequence, 0xFF ends the entry.
void ReadPsf2Table(PsfFont& font, const std::vector<std::uint8_t>& b, std::size_t at) {
    for (int g = 0; g < int(font.glyphs.size()) && at < b.size(); ++g) {
        bool in_sequence = false;
        while (at < b.size()) {
            const std::uint8_t c = b[at];
            if (c == 0xFF) {
                ++at;
                break;
            }
            if (c == 0xFE) {
                in_sequence = true;
                ++at;
                continue;
            }
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // The lead byte keeps its low 5, 4 or 3 bits when 1, 2 or 3 bytes follow: C3 A9 gives
            // 3, then 3 << 6 | 0x29 = 0xE9.
            char32_t u = extra ? c & (0x3F >> extra) : c;
            ++at;
            for (; extra > 0 && at < b.size(); --extra) u = u << 6 | (b[at++] & 0x3F);
            if (!in_sequence) font.glyph_of.emplace(u, g);
        }
    }
}

}  // namespace

PsfFont LoadPsf(const std::string& path) {
    const std::vector<std::uint8_t> b = ReadGz(path);
    PsfFont font;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        const int mode = b[2];
        font.width = 8;
        font.height = b[3];
        font.bytes_per_row = 1;
        ReadGlyphs(font, b, 4, mode & 1 ? 512 : 256);
        // The table follows the 4-byte header and the glyphs: 256 glyphs of height 16 put it at 4
        // + 4096 = 4100.
        if (mode & 2) ReadPsf1Table(font, b, 4 + font.glyphs.size() * font.height);
    } else if (b.size() >= 32 && Le32(b, 0) == 0x864ab572) {
        const std::uint32_t header = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16);
        font.height = int(Le32(b, 24));
        font.width = int(Le32(b, 28));
        font.bytes_per_row = (font.width + 7) / 8;
        // ReadGlyphs steps by height * bytes_per_row while the table offset uses the stored size,
        // so the two have to agree.
        if (Le32(b, 20) != std::uint32_t(font.height * font.bytes_per_row))
            throw std::runtime_error("odd glyph size in " + path);
        ReadGlyphs(font, b, header, int(count));
        if (flags & 1) ReadPsf2Table(font, b, header + std::size_t(count) * Le32(b, 20));
    } else {
        throw std::runtime_error(path + " is not a PSF font");
    }
    return font;
}

}  // namespace tools
