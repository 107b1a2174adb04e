/*
 * Checks the text-mode art, the scroller's fonts and palette, and the scroll and credit texts
 * built into the program. Art is tested in two steps: pages::ArtOf cuts the drawable bytes out of
 * a saved file and fills in the SAUCE fields, and pages::AnsiToScreen turns bytes into a screen of
 * character and attribute pairs. Small literal inputs pin both down, then the logo sources on disk
 * are held to the same format. The finished pages and fonts are plain byte arrays, so ExpectPages
 * and WalkFont step through them by their layout. The tests share no changing state, but the logo
 * source test needs the source tree at ORLEK_SOURCE_DIR.
 */
#include "assets/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "../tools/pages/ansi_screen.h"
#include "../tools/pages/scroller_source.h"
#include "assets/credits.h"
#include "assets/scroller.h"
#include "pc/vga.h"
#include "support/e2e.h"

namespace {

// One expected cell. The low four bits of attr are the text colour, bits 4 to 6 the background and
// bit 7 blink, so 0x14 is colour 4 on colour 1.
struct Cell {
    int col, row;  // from 1
    char ch;
    std::uint8_t attr;
};

// expect lists only the cells that tell a right result from a wrong one; cells left out of it are
// not checked.
struct AnsiCase {
    const char* name;
    std::string src;
    std::vector<Cell> expect;
};

// The relative moves case in steps: down 3 puts A at row 4, up 2 puts B at row 2 column 2, back 3
// stops at column 1 for C, and back 9 stops there again, so D overwrites C and only D is expected.
// The full row case needs the wrap to happen at once: after 80 dashes the cursor is already on row
// 2, so CR LF takes X to row 3.
TEST(AnsiToScreen, DrawsWhatTheArtSays) {
    const std::vector<AnsiCase> cases = {
        {"plain text in light grey", "Hi", {{1, 1, 'H', 0x07}, {2, 1, 'i', 0x07}}},
        // ANSI red (31) is PC colour 4, ANSI blue (44) is PC colour 1; yellow 33 is brown 6.
        {"colour order swaps red and blue",
         "\x1b[31;44mR\x1b[33;46mY",
         {{1, 1, 'R', 0x14}, {2, 1, 'Y', 0x36}}},
        {"bold makes the text bright",
         "\x1b[1;36mC\x1b[0;36mc",
         {{1, 1, 'C', 0x0b}, {2, 1, 'c', 0x03}}},
        {"blink sets bit 7", "\x1b[5;37;40mB", {{1, 1, 'B', 0x87}}},
        {"reset with empty parameters",
         "\x1b[1;31mA\x1b[mB",
         {{1, 1, 'A', 0x0c}, {2, 1, 'B', 0x07}}},
        {"cursor forward skips cells",
         "A\x1b[5CB\x1b[CC",
         {{1, 1, 'A', 7}, {7, 1, 'B', 7}, {9, 1, 'C', 7}}},
        {"cursor forward stops at column 80", "\x1b[200CZ", {{80, 1, 'Z', 7}}},
        {"CR LF starts the next row", "ab\r\ncd", {{1, 2, 'c', 7}, {2, 2, 'd', 7}, {1, 1, 'a', 7}}},
        {"LF alone keeps the column", "ab\ncd", {{3, 2, 'c', 7}}},
        {"positioning is row then column", "\x1b[3;10HX\x1b[fY", {{10, 3, 'X', 7}, {1, 1, 'Y', 7}}},
        {"text wraps after column 80",
         std::string(pc::vga::text_columns, '-') + "W",
         {{80, 1, '-', 7}, {1, 2, 'W', 7}}},
        {"a full row followed by CR LF leaves a blank row",
         std::string(pc::vga::text_columns, '-') + "\r\nX",
         {{1, 2, ' ', 7}, {1, 3, 'X', 7}}},
        {"the art ends at the SAUCE marker",
         "A\x1a"
         "B",
         {{1, 1, 'A', 7}, {2, 1, ' ', 7}}},
        {"text below row 25 is dropped", "\x1b[25;1HL\r\nM", {{1, 25, 'L', 7}}},
        {"relative moves up, down and back",
         "\x1b[3BA\x1b[2AB\x1b[3DC\x1b[9DD",
         {{1, 4, 'A', 7}, {2, 2, 'B', 7}, {1, 2, 'D', 7}}},
        {"moves stop at the screen's edges",
         "\x1b[99AU\x1b[99BV",
         {{1, 1, 'U', 7}, {2, 25, 'V', 7}}},
    };
    for (const auto& c : cases) {
        const auto screen = pages::AnsiToScreen(c.src);
        for (const auto& e : c.expect) {
            // Cells lie row by row, two bytes each, character first. Column 10 of row 3 is at (2 *
            // 80 + 9) * 2 = 338.
            const int at = ((e.row - 1) * pc::vga::text_columns + e.col - 1) * 2;
            EXPECT_EQ(screen[at], static_cast<std::uint8_t>(e.ch)) << c.name << " at " << e.col;
            EXPECT_EQ(screen[at + 1], e.attr) << c.name << " at " << e.col;
        }
    }
}

// An ANSI editor's save: the art, ^Z, then a comment block and the record, or the record
// straight after the art when the editor left the end-of-file byte out.
std::string SauceRecord(int comments, int width) {
    // The fields have fixed widths and no separators: 7 bytes of tag, then 35, 20, 20 and 8 reach
    // offset 90, and the whole comes to 128. A field of another length would shift everything
    // after it.
    std::string r = "SAUCE00";
    // The padding is counted by hand, 6 + 29 = 35 here, so a longer title needs fewer blanks.
    r += std::string("Kvazar") + std::string(29, ' ');
    r += std::string("Vedma") + std::string(15, ' ');
    r += std::string("Orlek of the VyrN") + std::string(3, ' ');
    r += "19960412";
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first. The art size it states, 16, is larger than the art in the cases below, so a cut made
    // by this field would give the wrong end.
    r += std::string("\x10\x00\x00\x00", 4);
    r += "\x01\x01";  // character art, ANSI
    // Low byte first: a width of 132 is stored as 0x84, 0x00.
    r += char(width & 255);
    r += char(width >> 8);
    r += std::string("\x18\x00\x00\x00\x00\x00", 6);
    // Number of comment lines in the COMNT block before the record, 0 when there is no such block.
    r += char(comments);
    r += '\0';
    r += std::string(22, '\0');
    return r;
}

TEST(SavedArt, TheArtEndsWhereTheEditorsRecordsBegin) {
    // A comment block is the 5-byte tag and 64 bytes per line. The one line here is 17 + 47 bytes,
    // so the block takes 69 and goes with SauceRecord(1, ...).
    const std::string comment = "COMNT" + std::string("drawn in the dark") + std::string(47, ' ');
    struct Case {
        const char* name;
        std::string file;
        std::string_view art;
    } cases[] = {
        {"end-of-file byte and record", "AB\r\n\x1a" + SauceRecord(0, 80), "AB\r\n"},
        {"comment block too", "AB\x1a" + comment + SauceRecord(1, 80), "AB"},
        {"no end-of-file byte", "AB" + SauceRecord(0, 80), "AB"},
        {"no end-of-file byte, a comment block", "AB" + comment + SauceRecord(1, 80), "AB"},
        {"no record",
         "AB\x1a"
         "junk",
         "AB"},
        {"neither", "AB", "AB"},
    };
    for (const auto& c : cases) {
        pages::Sauce sauce;
        EXPECT_EQ(pages::ArtOf(c.file, &sauce), c.art) << c.name;
        // Nothing of the record is drawn: the cells after the art stay blank.
        const auto screen = pages::AnsiToScreen(c.file);
        // Starts at cell 2 because A and B fill the first two cells in each case; the CR LF in the
        // first case draws nothing.
        for (int cell = 2; cell < 80 * 25; ++cell)
            ASSERT_EQ(screen[cell * 2], ' ') << c.name << " cell " << cell;
    }
    pages::Sauce sauce;
    // A width other than the usual 80 shows that it is read from the record. The text fields must
    // come back without the blanks that pad them.
    pages::ArtOf("x\x1a" + SauceRecord(0, 132), &sauce);
    EXPECT_EQ(sauce.title, "Kvazar");
    EXPECT_EQ(sauce.author, "Vedma");
    EXPECT_EQ(sauce.group, "Orlek of the VyrN");
    EXPECT_EQ(sauce.date, "19960412");
    EXPECT_EQ(sauce.width, 132);
}

// The logo pages are kept as an ANSI editor saves them, so that one opens them as they are: the
// cursor moved only relative to where it stands, CR LF line ends, ^Z, and a SAUCE record that
// names the piece and gives the size of the art before it.
TEST(SavedArt, LogoSourcesAreSavedAsAnEditorSavesThem) {
    for (const char* name : {"logo1_kvazar", "logo2_moonbyte", "logo3_tundra", "logo4_sinewave",
                             "logo5_polaris", "logo6_orlek"}) {
        SCOPED_TRACE(name);
        const std::string file =
            e2e::ReadAll(std::string(ORLEK_SOURCE_DIR) + "/assets/pages/" + name + ".ans");
        // The record is taken as the last 128 bytes. For a shorter file the subtraction would wrap
        // and substr would throw, so the test has to stop here first.
        ASSERT_GT(file.size(), pages::sauce_bytes + 1);
        const std::string_view record = std::string_view(file).substr(file.size() - 128);
        ASSERT_EQ(record.substr(0, 7), "SAUCE00");
        pages::Sauce sauce;
        const std::string_view art = pages::ArtOf(file, &sauce);
        // The art starts at the beginning of the file, so its length is also the offset of the
        // first byte after it, which has to be ^Z.
        EXPECT_EQ(file[art.size()], pages::end_of_file);
        EXPECT_FALSE(sauce.title.empty());
        EXPECT_FALSE(sauce.author.empty());
        EXPECT_FALSE(sauce.group.empty());
        ASSERT_EQ(sauce.date.size(), 8u);
        EXPECT_EQ(sauce.date.substr(0, 4), "1996");
        EXPECT_EQ(sauce.width, 80);
        // Going through uint8_t keeps bytes above 127 from turning negative and spoiling the size
        // put together below.
        const auto byte = [&](std::size_t at) { return std::uint8_t(record[at]); };
        // Four bytes, lowest first: 0x10, 0x27, 0, 0 would give 0x2710, or 10000.
        const std::size_t size = byte(90) | byte(91) << 8 | byte(92) << 16 | byte(93) << 24;
        EXPECT_EQ(size, art.size());
        for (std::size_t i = 0; i < art.size(); ++i) {
            // A line feed as the very first byte fails too; i > 0 is tested first so that art[i -
            // 1] is never read before the start.
            if (art[i] == '\n') {
                ASSERT_TRUE(i > 0 && art[i - 1] == '\r') << "bare LF at " << i;
            }
            if (art[i] != 27) continue;
            // Skips ESC and the bracket, then the digits and semicolons, to reach the letter that
            // names the command. With ESC[12C at offset 100, end starts at 102 and stops at 104,
            // on the C.
            std::size_t end = i + 2;
            while (end < art.size() && (std::isdigit(art[end]) || art[end] == ';')) ++end;
            // A sequence cut off by the end of the art fails here, before art[end] is read.
            ASSERT_LT(end, art.size());
            EXPECT_EQ(std::string("HfJ").find(art[end]), std::string::npos)
                << "absolute placing or clearing at " << i;
        }
    }
}

// The pages sit under a status line on row 25, so the art must keep that row empty.
void ExpectPages(const std::uint8_t* pages, std::size_t size, std::size_t count) {
    // ASSERT leaves only this helper, but that is enough to keep the loops below inside the array
    // when the size is wrong.
    ASSERT_EQ(size, count * assets::page_bytes);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t* page = pages + p * assets::page_bytes;
        int drawn = 0;
        // Counts the cells of rows 1 to 24 that show something. A blank on a coloured background
        // counts as drawn; 0x70 picks out the background and ignores the blink bit.
        for (int cell = 0; cell < 24 * pc::vga::text_columns; ++cell)
            drawn += page[cell * 2] != ' ' || (page[cell * 2 + 1] & 0x70);
        EXPECT_GT(drawn, 400) << "page " << p + 1 << " is nearly empty";
        // Row 25 begins at cell 24 * 80 = 1920. Only its characters are checked, not its
        // attributes.
        for (int col = 0; col < pc::vga::text_columns; ++col)
            EXPECT_EQ(page[(24 * pc::vga::text_columns + col) * 2], ' ')
                << "page " << p + 1 << " column " << col + 1;
    }
}

TEST(Pages, AdvertsAndLogosAreWholeScreensWithRow25Free) {
    ExpectPages(assets::pages_adverts, assets::pages_adverts_size, assets::advert_page_count);
    ExpectPages(assets::pages_logos, assets::pages_logos_size, assets::logo_page_count);
}

// The page viewer lends DAC register 5 to the colour of the caller's highlight (it moves the
// caller's colour-1 cells there), so art drawn in colour 5 would show in the gallery's pulsing
// yellow. Blanks do not show their text colour.
TEST(Pages, LogosLeaveColour5ToTheViewer) {
    for (std::size_t p = 0; p < assets::logo_page_count; ++p) {
        const std::uint8_t* page = assets::pages_logos + p * assets::page_bytes;
        for (int cell = 0; cell < 24 * pc::vga::text_columns; ++cell) {
            const std::uint8_t ch = page[cell * 2], attr = page[cell * 2 + 1];
            // Only text colour 5 itself is barred; bright 13 passes, since all four bits are
            // compared.
            if (ch != ' ' && ch != 0) {
                EXPECT_NE(attr & 0x0F, 5) << "page " << p + 1 << " cell " << cell;
            }
            // A full block (0xDB) covers its cell, so its background cannot show. The mask drops
            // the blink bit: 0xD7 gives 0xD & 7 = 5 and fails like 0x57.
            if (ch != 0xDB) {
                EXPECT_NE(attr >> 4 & 7, 5) << "page " << p + 1 << " cell " << cell;
            }
        }
    }
}

// One font record: three header bytes, then w * h pixel bytes. pixels points into the font array
// and owns nothing.
struct Glyph {
    int code, w, h;
    const std::uint8_t* pixels;
};

// The records follow one another with no index, so the length of one is the only way to find the
// next: a 3 by 2 glyph takes 3 + 6 = 9 bytes. One wrong width or height shifts all the records
// after it.
std::vector<Glyph> WalkFont(const std::uint8_t* font, std::size_t size) {
    std::vector<Glyph> glyphs;
    std::size_t at = 0;
    while (at + 3 <= size) {
        const Glyph g{font[at], font[at + 1], font[at + 2], font + at + 3};
        glyphs.push_back(g);
        at += 3 + g.w * g.h;
    }
    // Also fails when one or two stray bytes are left, too few for a header. It is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(at, size) << "the last record runs past the end of the font";
    return glyphs;
}

// Palette indices the fonts may use: those the scroller palette gives a colour.
std::set<int> LitIndices() {
    std::set<int> lit;
    // Index 0 is left out because ExpectFont takes a zero pixel as no ink.
    for (int i = 1; i < 256; ++i)
        if (assets::scroller_palette[i * 3] || assets::scroller_palette[i * 3 + 1] ||
            assets::scroller_palette[i * 3 + 2])
            lit.insert(i);
    return lit;
}

// A font has a record for each code from 32 on, in order, including characters it does not draw;
// those have an empty record of three bytes. That keeps record i tied to code 32 + i.
void ExpectFont(const std::uint8_t* font, std::size_t size, std::size_t bytes,
                std::string_view charset, int w, int h) {
    EXPECT_EQ(size, bytes);
    const auto glyphs = WalkFont(font, size);
    ASSERT_EQ(glyphs.size(), assets::scroller_font_records);
    const auto lit = LitIndices();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        EXPECT_EQ(g.code, static_cast<int>(32 + i));
        const bool listed = charset.find(static_cast<char>(g.code)) != std::string_view::npos;
        if (!listed) {
            EXPECT_EQ(g.w * g.h, 0) << "code " << g.code << " should be empty";
            continue;
        }
        // These have to stop the test, because the pixel loop runs over w * h and would read into
        // the next record if the glyph were smaller.
        ASSERT_EQ(g.w, w) << "code " << g.code;
        ASSERT_EQ(g.h, h) << "code " << g.code;
        int ink = 0;
        for (int p = 0; p < w * h; ++p) {
            if (!g.pixels[p]) continue;
            ++ink;
            EXPECT_TRUE(lit.count(g.pixels[p])) << "code " << g.code << " uses a black index";
        }
        // A listed space is the one glyph that must have no ink; a blank glyph for another
        // character would leave a gap in the text.
        if (g.code == ' ')
            EXPECT_EQ(ink, 0) << "the space is blank";
        else
            EXPECT_GT(ink, 0) << "code " << g.code << " draws nothing";
    }
}

TEST(ScrollerFonts, HoldExactlyTheListedGlyphs) {
    ExpectFont(assets::scroller_font_large, assets::scroller_font_large_size,
               assets::scroller_font_large_bytes, assets::scroller_large_charset,
               assets::scroller_large_width, assets::scroller_large_height);
    ExpectFont(assets::scroller_font_small, assets::scroller_font_small_size,
               assets::scroller_font_small_bytes, assets::scroller_small_charset,
               assets::scroller_small_width, assets::scroller_small_height);
}

TEST(ScrollerFonts, PixelsLieColumnByColumn) {
    // A single inked cell at the top left: only the first column carries the ink.
    std::istringstream src(
        "width 3\nheight 2\ngrid 1 1\ncell 1 1\ntop 0\ngradient 1 2\nshadow 9\nhighlight 8\n"
        "= a\n#\n");
    const auto font = scroller_source::ParseFont(src);
    // Codes 32 to 96 take three bytes each, so the record for 'a' starts at 65 * 3 = 195.
    const std::size_t a = ('a' - 32) * 3;  // every record before it is empty
    ASSERT_EQ(font[a], 'a');
    ASSERT_EQ(font[a + 1], 3);
    ASSERT_EQ(font[a + 2], 2);
    // column 0: highlight, blank; column 1: blank, shadow; column 2: blank
    const std::vector<std::uint8_t> pixels(font.begin() + a + 3, font.begin() + a + 9);
    // The highlight 8 is at the top left and the shadow 9 one column right and one row down.
    // Stored row by row the same glyph would read 8, 0, 0, 0, 9, 0, so the two orders cannot be
    // confused.
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{8, 0, 0, 9, 0, 0}));
}

TEST(ScrollerPalette, IsSixBitAndLightsTheFonts) {
    ASSERT_EQ(assets::scroller_palette_size, assets::scroller_palette_bytes);
    // The VGA's DAC takes six bits for each of red, green and blue, so 63 is full brightness.
    for (std::size_t i = 0; i < assets::scroller_palette_size; ++i)
        EXPECT_LE(assets::scroller_palette[i], 63) << "component " << i;
    EXPECT_EQ(
        assets::scroller_palette[0] + assets::scroller_palette[1] + assets::scroller_palette[2], 0)
        << "colour 0 is the backdrop";
}

TEST(ScrollText, EveryCharacterHasAGlyphInItsLinesFont) {
    for (std::size_t i = 0; i < assets::scroll_text.size(); ++i) {
        const std::size_t line = i + 1;
        const auto charset = assets::ScrollLineIsLarge(line) ? assets::scroller_large_charset
                                                             : assets::scroller_small_charset;
        const auto text = assets::scroll_text[i];
        // A line is either empty or padded to the full width; anything between is an error.
        EXPECT_TRUE(text.empty() || text.size() == assets::scroll_line_capacity) << line;
        for (char ch : text) {
            // "#" in the issue line has no glyph on purpose: it vanishes.
            if (line == 3 && ch == '#') continue;
            EXPECT_NE(charset.find(ch), std::string_view::npos) << "line " << line << ": " << ch;
        }
    }
}

TEST(ScrollText, FixedLinesAndCentredNames) {
    const auto& t = assets::scroll_text;
    EXPECT_EQ(t[1], "  orlek of the vyrn  ");
    EXPECT_EQ(t[2], "     : issue #2 :    ");
    EXPECT_EQ(t[4].substr(0, 8), " code:  ");
    EXPECT_EQ(t[7].substr(0, 8), " gfx:   ");
    EXPECT_EQ(t[9].substr(0, 8), " music: ");
    EXPECT_EQ(t[65], "  all korvane  dudez ");
    EXPECT_EQ(t[71], "       the end       ");
    std::set<std::string_view> greeted;
    for (std::size_t i = 21; i < 63; ++i) {
        const auto name = t[i];
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        // A blank line has no first letter, and the sums below would then work on npos.
        ASSERT_NE(first, std::string_view::npos) << "line " << i + 1;
        // Blanks on either side of a name in a 21-character line. Six letters leave 15 blanks, 7
        // on the left and 8 on the right: the odd one has to be on the right.
        const std::size_t left = first, right = 20 - last;
        EXPECT_TRUE(left == right || left + 1 == right) << "line " << i + 1 << " is not centred";
        greeted.insert(name);
    }
    EXPECT_EQ(greeted.size(), 42u) << "a greeting is repeated";
}

TEST(Credits, LinesFitTheirFields) {
    for (auto caption : {assets::gallery_caption_chamber, assets::gallery_caption_scehne,
                         assets::gallery_caption_spirit, assets::gallery_caption_logos}) {
        // The trailing blanks are counted back from index 59, which is right only for 60
        // characters.
        ASSERT_EQ(caption.size(), 60u);
        const auto left = caption.find_first_not_of(' ');
        const auto right = 59 - caption.find_last_not_of(' ');
        // The odd blank may be on either side here, unlike in the greetings. Taking the smaller
        // from the larger avoids wrapping below zero, as both are unsigned.
        EXPECT_LE(std::max(left, right) - std::min(left, right), 1u) << caption;
    }
    EXPECT_EQ(assets::logo_status_credit.size(), 26u);
    // Only the labels are pinned down here, so the names after them can change without touching
    // this test.
    EXPECT_TRUE(assets::help_credit_code.starts_with(" Code : "));
    EXPECT_TRUE(assets::help_credit_graphics.starts_with(" Graphics: "));
    EXPECT_TRUE(assets::help_credit_music.starts_with(" Music: "));
    for (auto line :
         {assets::help_credit_code, assets::help_credit_graphics, assets::help_credit_music})
        EXPECT_TRUE(line.ends_with(" ")) << line;
    EXPECT_EQ(assets::closing_line_2, std::string(42, '~') + " ");
    EXPECT_TRUE(assets::closing_line_3.starts_with("  Code: "));
    EXPECT_TRUE(assets::closing_line_4.starts_with("  Graphics: "));
    EXPECT_TRUE(assets::closing_line_5.starts_with("  Music: "));
    EXPECT_EQ(assets::saved_line_3.size(), 72u);
}

}  // namespace
