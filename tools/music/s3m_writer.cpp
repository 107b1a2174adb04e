/*
 * Turns a checked module into the byte image of an S3M file. Everything is appended to one growing
 * buffer in file order: header, order list, pointer tables, instrument headers, packed patterns
 * and last the sample data. Positions that are not known yet go in as zeros and are overwritten
 * once the block they point to has been placed. The module is checked before the first byte is
 * written, since the packing code indexes without further tests.
 */
#include "s3m_writer.h"

#include <algorithm>
#include <stdexcept>

namespace s3m {
namespace {

constexpr std::uint16_t tracker_version = 0x1320;  // Scream Tracker 3.20
constexpr std::uint16_t unsigned_samples = 2;
constexpr std::uint8_t default_pan_follows = 252;
constexpr std::uint8_t order_end = 255;

class Bytes {
public:
    void u8(std::uint8_t v) { out.push_back(v); }
    void u16(std::uint16_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Writes exactly width bytes: a short string is filled up with zeros, a longer one is cut, and
    // one that fills the field gets no terminator.
    void text(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? std::uint8_t(s[i]) : 0);
    }
    void tag(const char* t) { text(t, 4); }
    // Parapointers count 16-byte paragraphs, so every block starts on one.
    std::uint32_t align() {
        while (out.size() % 16) u8(0);
        return std::uint32_t(out.size());
    }
    // Both bytes must already exist, so a placeholder has to be appended first.
    void put16(std::size_t at, std::uint16_t v) {
        out[at] = v & 0xFF;
        out[at + 1] = v >> 8;
    }
    std::vector<std::uint8_t> out;
};

void Check(bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(what);
}

// Throws at the first broken rule. Instruments are 1-based, so a cell may equal the sample count,
// while order entries are 0-based and must stay below the pattern count.
void CheckModule(const Module& m) {
    Check(m.channels >= 1 && m.channels <= max_channels, "channel count out of range");
    Check(!m.orders.empty() && m.orders.size() < 255, "order list empty or too long");
    Check(m.samples.size() < 100 && m.patterns.size() < 100, "too many samples or patterns");
    for (auto o : m.orders) Check(o < m.patterns.size(), "order names a missing pattern");
    for (const auto& p : m.patterns) {
        Check(p.rows.size() == rows_per_pattern, "pattern without 64 rows");
        for (const auto& row : p.rows) {
            Check(int(row.size()) == m.channels, "row with the wrong channel count");
            for (const auto& c : row) {
                Check(c.instrument <= m.samples.size(), "cell names a missing sample");
                Check(c.volume == no_volume || c.volume <= 64, "volume above 64");
                Check(c.effect == 0 || (c.effect >= 'A' && c.effect <= 'Z'), "bad effect");
            }
        }
    }
    for (const auto& s : m.samples) {
        Check(!s.loop || (s.loop_start < s.loop_end && s.loop_end <= s.data.size()),
              "sample loop outside the sample");
        Check(s.volume <= 64, "sample volume above 64");
    }
}

// Each non-empty cell starts with a byte holding the channel in its low five bits and flags for
// what follows. Channel 2 with a note and an effect but no volume gives 2 + 32 + 128 = 162. A
// written cell has at least one flag set, so this byte cannot be mistaken for the 0 that ends a
// row.
void PackPattern(Bytes& b, const Pattern& p) {
    const std::size_t start = b.out.size();
    b.u16(0);  // packed length, filled in below
    for (const auto& row : p.rows) {
        for (std::size_t ch = 0; ch < row.size(); ++ch) {
            const Cell& c = row[ch];
            if (c.empty()) continue;
            // Note and instrument travel together: a cell with just one of them still writes both,
            // the other as its empty value.
            const bool note = c.note != no_note || c.instrument != 0;
            const bool volume = c.volume != no_volume;
            const bool effect = c.effect != 0;
            b.u8(std::uint8_t(ch | (note ? 32 : 0) | (volume ? 64 : 0) | (effect ? 128 : 0)));
            if (note) {
                b.u8(c.note);
                b.u8(c.instrument);
            }
            if (volume) b.u8(c.volume);
            if (effect) {
                b.u8(std::uint8_t(c.effect - 'A' + 1));
                b.u8(c.param);
            }
        }
        b.u8(0);  // end of row
    }
    // The length counts its own two bytes.
    b.put16(start, std::uint16_t(b.out.size() - start));
}

}  // namespace

Pattern EmptyPattern(int channels) {
    Pattern p;
    p.rows.assign(rows_per_pattern, std::vector<Cell>(channels));
    return p;
}

std::vector<std::uint8_t> Write(const Module& m) {
    CheckModule(m);
    Bytes b;
    // Scream Tracker wants an even order count; the spare entries mark the end.
    std::vector<std::uint8_t> orders = m.orders;
    // Three orders plus one end mark make four entries; four orders need two marks to reach six.
    orders.push_back(order_end);
    if (orders.size() % 2) orders.push_back(order_end);

    b.text(m.name, 28);
    b.u8(0x1A);
    b.u8(16);  // type: S3M module
    b.u16(0);
    b.u16(std::uint16_t(orders.size()));
    b.u16(std::uint16_t(m.samples.size()));
    b.u16(std::uint16_t(m.patterns.size()));
    b.u16(0);  // flags
    b.u16(tracker_version);
    b.u16(unsigned_samples);
    b.tag("SCRM");
    b.u8(m.global_volume);
    b.u8(m.initial_speed);
    b.u8(m.initial_tempo);
    // The top bit marks stereo and the low seven hold the volume: 48 is written as 176.
    b.u8(std::uint8_t(0x80 | std::clamp<int>(m.master_volume, 16, 127)));
    b.u8(16);  // ultra-click removal: only read by Gravis cards
    b.u8(default_pan_follows);
    for (int i = 0; i < 8; ++i) b.u8(0);
    b.u16(0);  // no special data
    // Channel settings: 0-7 are left channels, 8-15 right, 255 unused.
    for (int ch = 0; ch < max_channels; ++ch) {
        if (ch >= m.channels) {
            b.u8(255);
            continue;
        }
        const bool right = m.panning[ch] >= 8;
        // The side comes from the panning, the slot from the channel number: channel index 3
        // panned to 12 gives 8 + 3 = 11.
        b.u8(std::uint8_t((right ? 8 : 0) + ch % 8));
    }
    for (auto o : orders) b.u8(o);
    const std::size_t instrument_pointers = b.out.size();
    for (std::size_t i = 0; i < m.samples.size(); ++i) b.u16(0);
    const std::size_t pattern_pointers = b.out.size();
    for (std::size_t i = 0; i < m.patterns.size(); ++i) b.u16(0);
    for (int ch = 0; ch < max_channels; ++ch)
        b.u8(ch < m.channels ? std::uint8_t(0x20 | (m.panning[ch] & 15)) : 0);

    std::vector<std::size_t> sample_pointer_at;
    for (std::size_t i = 0; i < m.samples.size(); ++i) {
        const Sample& s = m.samples[i];
        // align() pads before the position is taken, so a block at byte 288 is stored as 18.
        b.put16(instrument_pointers + 2 * i, std::uint16_t(b.align() / 16));
        b.u8(1);  // sampled instrument
        b.text(s.filename, 12);
        sample_pointer_at.push_back(b.out.size());
        b.u8(0);
        b.u16(0);  // sample data parapointer, filled in below
        b.u32(std::uint32_t(s.data.size()));
        b.u32(s.loop ? s.loop_start : 0);
        b.u32(s.loop ? s.loop_end : 0);
        b.u8(s.volume);
        b.u8(0);
        b.u8(0);  // not packed
        b.u8(s.loop ? 1 : 0);
        b.u32(s.c2spd);
        for (int k = 0; k < 12; ++k) b.u8(0);
        b.text(s.name, 28);
        b.tag("SCRS");
    }
    for (std::size_t i = 0; i < m.patterns.size(); ++i) {
        b.put16(pattern_pointers + 2 * i, std::uint16_t(b.align() / 16));
        PackPattern(b, m.patterns[i]);
    }
    for (std::size_t i = 0; i < m.samples.size(); ++i) {
        const std::uint32_t para = b.align() / 16;
        // This pointer has 24 bits, with the high byte first and then the low word in
        // little-endian order: paragraph 0x12345 becomes 01 45 23.
        b.out[sample_pointer_at[i]] = std::uint8_t(para >> 16);
        b.put16(sample_pointer_at[i] + 1, std::uint16_t(para & 0xFFFF));
        b.out.insert(b.out.end(), m.samples[i].data.begin(), m.samples[i].data.end());
    }
    return b.out;
}

}  // namespace s3m
