// The end scroller's data: its palette, its two glyph fonts and the text that rises.
// A glyph font is a run of records for the codes 32 to 255 in order: code, width w,
// height h, then w * h palette indices column by column (each column top to bottom);
// 0 is transparent, and a record with no pixels draws nothing and takes no room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace assets {

inline constexpr std::size_t scroller_palette_bytes = 768;  // 256 x (r, g, b), 6 bits each
inline constexpr std::size_t scroller_font_records = 224;   // codes 32 to 255

inline constexpr int scroller_large_width = 15;
inline constexpr int scroller_large_height = 30;
inline constexpr std::size_t scroller_large_glyphs = 48;
inline constexpr std::size_t scroller_font_large_bytes =
    scroller_font_records * 3 +
    scroller_large_glyphs * scroller_large_width * scroller_large_height;

inline constexpr int scroller_small_width = 15;
inline constexpr int scroller_small_height = 15;
inline constexpr std::size_t scroller_small_glyphs = 41;
inline constexpr std::size_t scroller_font_small_bytes =
    scroller_font_records * 3 +
    scroller_small_glyphs * scroller_small_width * scroller_small_height;

static_assert(scroller_font_large_bytes == 22272);
static_assert(scroller_font_small_bytes == 9897);

// The characters each font draws; every other code has an empty record.
inline constexpr std::string_view scroller_large_charset =
    " !\"()+,-./0123456789:?abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view scroller_small_charset =
    " !+-.0123456789abcdefghijklmnopqrstuvwxyz";
static_assert(scroller_large_charset.size() == scroller_large_glyphs);
static_assert(scroller_small_charset.size() == scroller_small_glyphs);

extern const std::uint8_t scroller_palette[];
extern const std::size_t scroller_palette_size;
extern const std::uint8_t scroller_font_large[];
extern const std::size_t scroller_font_large_size;
extern const std::uint8_t scroller_font_small[];
extern const std::size_t scroller_font_small_size;

inline constexpr std::size_t scroll_line_capacity = 21;

// Lines 1 to 21 and 64 to 75 are set in the large font, 22 to 63 (the greetings) in the small.
constexpr bool ScrollLineIsLarge(std::size_t line) {
    return line <= 21 || line >= 64;
}

// Small letters only: capitals have no glyphs. "#" in line 3 has none either and vanishes.
inline constexpr std::array<std::string_view, 75> scroll_text = {
    "---------------------",
    "  orlek of the vyrn  ",
    "     : issue #2 :    ",
    "---------------------",
    " code:  zhuk         ",
    "        morok        ",
    "                     ",
    " gfx:   vedma        ",
    "                     ",
    " music: tsar pulse   ",
    "                     ",
    "---------------------",
    " articles by:        ",
    "---------------------",
    "       dyatel        ",
    "       pryanik       ",
    "       lesovik       ",
    "        ...          ",
    "---------------------",
    " greetz goes to:     ",
    "---------------------",
    // 22 to 63: the greetings, each with a word for its friend, and what "korvane" is
    "zorg - thanx 4 modem ",
    "nyx - teach tsar st3 ",
    "iskra - more colours ",
    "lom - fix the player ",
    " sova - go to sleep! ",
    "moonbyte - get modem ",
    "blinky - draw dragon ",
    " pashtet - dark side ",
    " tuman - nice tunez  ",
    "murka - off the crt! ",
    "shaman - dead tundra ",
    "kurgan - write more! ",
    "sneg and vorona - hi ",
    "ferrit - sleep by day",
    " dr. oscillo - sine! ",
    "rezistor - ohm sweet ",
    "kondensator - charge ",
    " polaris nine - kewl ",
    " kompas - which way  ",
    " bzik - pay the bill ",
    "rusty pixel - hi krot",
    "kefir crew - wake up ",
    " gvozd - hold on!!!  ",
    " lopata - read mail  ",
    "zgf - full moon soon ",
    "  shurik - float on  ",
    " pivo squad - ahoj!  ",
    " knedlik - send pivo ",
    " mokraya yama - ours ",
    " tsvetok - 2nd line  ",
    "alyona and vasya - hi",
    "  melodia - keep on  ",
    "  radio club - 73!   ",
    " sinusoida the horse ",
    "all readers - write! ",
    " mum - sorry 4 phone ",
    "   what is korvane   ",
    " knedlik painted it  ",
    " on the party bus we ",
    "  all slept in - he  ",
    "  meant v karavane   ",
    "so greetz to all the ",
    // 64 to 75
    "         ...         ",
    "",
    "  all korvane  dudez ",
    "         ...         ",
    "",
    "",
    "",
    "",
    "       the end       ",
    "",
    "",
    "",
};

constexpr bool ScrollTextLengthsHold() {
    for (std::size_t i = 0; i < scroll_text.size(); ++i) {
        const std::size_t line = i + 1;
        const bool empty = line == 65 || (line >= 68 && line <= 71) || line >= 73;
        if (scroll_text[i].size() != (empty ? 0 : scroll_line_capacity)) return false;
    }
    return true;
}
static_assert(ScrollTextLengthsHold(), "scroll lines are empty or exactly 21 characters");

}  // namespace assets
