// The loaders of art stored as cells (BIN, XBIN, ArtWorx, iCE Draw, TundraDraw) on small files
// made here: widths, headers, palettes, fonts, compression, colour codes; how a file's kind is
// told; and one line of why for every file that is not art of its kind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "viewer/binary_art.h"
#include "viewer/draw.h"
#include "viewer/kind.h"
#include "viewer/sauce.h"

namespace {

using viewer::Canvas;
using viewer::Kind;
using viewer::LoadContext;
using Bytes = std::vector<std::uint8_t>;

// Builds small art files byte by byte and checks what the viewer makes of them. The helpers return
// byte vectors, which operator+ joins into headers, palettes, fonts, cells and SAUCE records. Load
// separates the SAUCE record from the content and calls the loader, and Letters turns the
// resulting canvas into strings that are easy to compare. Most tests walk a table of cases and
// name the current one with SCOPED_TRACE. The last three write files into a temporary folder and
// run orlek-view itself, so they need a built program in ORLEK_BINARY_DIR.
Bytes Str(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The left side is taken by value and extended, so long chains can be written without changing the
// named pieces in them.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Low byte first, as the SAUCE, XBIN and iCE Draw fields here want it: 4097 becomes 01 10. Bits
// above the lowest 16 are lost.
Bytes Word(int v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8)};
}

Bytes Repeat(std::size_t n, std::uint8_t v) {
    return Bytes(n, v);
}

// A SAUCE record (with the ^Z before it) of the given data and file type and width.
Bytes Sauce(std::uint8_t data_type, std::uint8_t file_type, int width = 0, std::uint8_t flags = 0) {
    // The record must come to exactly 128 bytes: 94 up to here, 2 for the types, 8 for the four
    // words, 2 for comments and flags, and 22 of filler. A change to one piece has to be made up
    // in another.
    Bytes r = Str("SAUCE00") + Repeat(35 + 20 + 20, ' ') + Str("19960101") + Repeat(4, 0);
    r.push_back(data_type);
    r.push_back(file_type);
    // The width is the first of the four words; the others stay 0.
    r = r + Word(width) + Word(0) + Word(0) + Word(0);
    r.push_back(0);  // comments
    r.push_back(flags);
    r = r + Repeat(22, 0);
    return Bytes{0x1A} + r;
}

// What a load gave: `why` is the reason when `ok` is false.
struct Loaded {
    bool ok;
    Canvas canvas;
    std::string why;
};

// Loads `file` (SAUCE and all) as its kind says.
Loaded Load(Kind kind, const Bytes& file, int columns = 0) {
    std::optional<viewer::Sauce> sauce = viewer::ReadSauce(file);
    LoadContext context;
    // Points into the local optional, which must stay alive until LoadBinaryArt has returned.
    context.sauce = sauce ? &*sauce : nullptr;
    context.columns = columns;
    Loaded l;
    // With SAUCE, the content ends at `content_bytes`, so the record's own bytes are not taken for
    // cells. Without it, the whole file is content.
    l.ok = viewer::LoadBinaryArt(
        kind, viewer::Bytes(file.data(), sauce ? sauce->content_bytes : file.size()), context,
        l.canvas, l.why);
    return l;
}

// The characters of a canvas, a row a string, '.' for blanks.
std::vector<std::string> Letters(const Canvas& c) {
    std::vector<std::string> rows;
    for (int r = 0; r < c.Rows(); ++r) {
        std::string s;
        for (int x = 0; x < c.width; ++x) {
            // Cells lie row after row, so column x of row r is at r * width + x.
            std::uint8_t ch = c.cells[std::size_t(r * c.width + x)].ch;
            s += ch == ' ' ? '.' : char(ch);
        }
        rows.push_back(s);
    }
    return rows;
}

// Writes pairs of character and attribute with one attribute throughout: "Hi" with 0x8C gives 'H',
// 8C, 'i', 8C.
Bytes Cells(const std::string& letters, std::uint8_t attr) {
    Bytes b;
    for (char ch : letters) b = b + Bytes{std::uint8_t(ch), attr};
    return b;
}

TEST(ViewerBinaryArt, ABinIsAsWideAsSauceSaysElse160OrAsTheCallerInsists) {
    struct Case {
        const char* name;
        Bytes sauce;
        int columns;
        int width;
    };
    // For binary text (data type 5), SAUCE holds half the width in the file type, so 40 means 80
    // columns and 66 means 132. Character data (type 1) gives the width in its own field, here 3.
    // `columns` of 0 stands for a caller who asks for no width.
    const Case cases[] = {
        {"no SAUCE: 160", {}, 0, 160},
        {"binary text file type 40: 80", Sauce(5, 40), 0, 80},
        {"binary text file type 66: 132", Sauce(5, 66), 0, 132},
        {"--columns over SAUCE", Sauce(5, 40), 4, 4},
        {"--columns without SAUCE", {}, 2, 2},
        {"character SAUCE width", Sauce(1, 1, 3), 0, 3},
    };
    const Bytes cells = Cells("ABCDEFGH", 0x1F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SAUCE goes last, since it is a record at the end of a file.
        Loaded l = Load(Kind::bin, cells + c.sauce, c.columns);
        ASSERT_TRUE(l.ok) << l.why;
        EXPECT_EQ(l.canvas.width, c.width);
        // Rounds up, so a part row counts: 8 cells at width 3 make (8 + 2) / 3 = 3 rows, and at
        // width 160 one row.
        EXPECT_EQ(l.canvas.Rows(), (8 + c.width - 1) / c.width);
        EXPECT_EQ(l.canvas.cells[1].ch, 'B');
        EXPECT_EQ(l.canvas.cells[1].attr, 0x1F);
        // The last row is filled out with blanks.
        EXPECT_EQ(l.canvas.cells.back().ch,
                  c.width == 8 || c.width == 4 || c.width == 2 ? 'H' : ' ');
    }
    // File type 2 gives 4 columns, and the lowest bit of the flags asks for iCE colours.
    Loaded ice = Load(Kind::bin, cells + Sauce(5, 2, 0, 0x01));
    EXPECT_TRUE(ice.canvas.ice);
    EXPECT_EQ(Letters(ice.canvas), (std::vector<std::string>{"ABCD", "EFGH"}));
}

// An XBIN's header: width, height, font height, flags.
Bytes XbinHeader(int width, int height, int font_height, std::uint8_t flags) {
    // Eleven bytes: the five of the mark, two words, the font height and the flags. The flag bits
    // used below are 0x01 palette, 0x02 font, 0x04 compressed cells, 0x08 iCE colours and 0x10 for
    // 512 letters.
    return Str("XBIN\x1A") + Word(width) + Word(height) + Bytes{std::uint8_t(font_height), flags};
}

TEST(ViewerBinaryArt, XbinCompressionRunsOfEveryKindAndAcrossRows) {
    struct Case {
        const char* name;
        Bytes data;
        std::vector<std::string> letters;
        std::uint8_t last_attr;
    };
    // The top two bits of a run's first byte give its kind and the low six its length less one. So
    // 0x45 is six cells that share a character: 'x' once, then six attributes. 0x85 shares the
    // attribute, which comes before the six characters, and 0xC5 repeats one whole cell six times.
    // The picture is 3 by 2, so a run of six crosses from the first row into the second. 0xFF asks
    // for 64 cells, of which six are used.
    const Case cases[] = {
        {"plain run", Bytes{0x05} + Cells("ABCDEF", 0x1E), {"ABC", "DEF"}, 0x1E},
        {"same character", Bytes{0x45, 'x', 1, 2, 3, 4, 5, 6}, {"xxx", "xxx"}, 6},
        {"same attribute", Bytes{0x85, 0x2C} + Str("abcdef"), {"abc", "def"}, 0x2C},
        {"same cell", Bytes{0xC5, '#', 0x4F}, {"###", "###"}, 0x4F},
        {"runs of every kind in a row",
         Bytes{0x00, 'A', 1, 0x41, 'B', 2, 3, 0x80, 4, 'C', 0xC1, 'D', 5},
         {"ABB", "CDD"},
         5},
        {"a run longer than the picture ends it", Bytes{0xFF, '=', 7}, {"===", "==="}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0x04 marks the cells as compressed and promises neither palette nor font, so both must
        // stay unset in the canvas.
        Loaded l = Load(Kind::xbin, XbinHeader(3, 2, 16, 0x04) + c.data);
        ASSERT_TRUE(l.ok) << l.why;
        EXPECT_EQ(Letters(l.canvas), c.letters);
        // The last attribute shows that the shared and the single bytes were told apart up to the
        // end: "same character" ends in 6, its sixth attribute.
        EXPECT_EQ(l.canvas.cells.back().attr, c.last_attr);
        EXPECT_FALSE(l.canvas.palette);
        EXPECT_FALSE(l.canvas.font);
        EXPECT_FALSE(l.canvas.ice);
    }
}

TEST(ViewerBinaryArt, XbinPaletteFontsOf256And512LettersAndAnyHeight) {
    Bytes palette;
    // Sixteen colours of three 6-bit values. Each byte is its own index, so a wrong offset shows,
    // except that the last is 63 to test the top of the range.
    for (int i = 0; i < 48; ++i) palette.push_back(std::uint8_t(i == 47 ? 63 : i));
    struct Case {
        const char* name;
        std::uint8_t flags;
        int font_height, glyphs;
    };
    // The flags add up: 0x0B is palette, font and iCE; 0x12 is font and 512 letters; 0x13 adds the
    // palette to that.
    const Case cases[] = {
        {"palette, 16-row font, iCE", 0x0B, 16, 256},
        {"1-row font", 0x02, 1, 256},
        {"32-row font of 512 letters", 0x12, 32, 512},
        {"8-row font of 512 letters and a palette", 0x13, 8, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes font;
        // Every row of a glyph holds the glyph's number modulo 256, so glyph 300 is filled with
        // 44. A font read from the wrong place or cut to another height does not compare equal.
        for (int i = 0; i < c.glyphs * c.font_height; ++i)
            font.push_back(std::uint8_t(i / c.font_height));
        // The parts must follow in this order: header, palette if flagged, font, cells.
        Bytes file = XbinHeader(2, 1, c.font_height, c.flags);
        if (c.flags & 0x01) file = file + palette;
        file = file + font + Cells("AB", 0x9A);
        Loaded l = Load(Kind::xbin, file);
        ASSERT_TRUE(l.ok) << l.why;
        EXPECT_EQ(Letters(l.canvas), std::vector<std::string>{"AB"});
        EXPECT_EQ(l.canvas.ice, (c.flags & 0x08) != 0);
        ASSERT_EQ(l.canvas.palette.has_value(), (c.flags & 0x01) != 0);
        if (l.canvas.palette) {
            // The 6-bit values are spread over 0 to 255: the expected numbers fit v * 4 + v / 16,
            // so 3 gives 12, 45 gives 182 and 63 gives 255.
            EXPECT_EQ((*l.canvas.palette)[1], (viewer::Rgb{12, 16, 20}));      // 3 4 5
            EXPECT_EQ((*l.canvas.palette)[15], (viewer::Rgb{182, 186, 255}));  // 45 46 63
        }
        ASSERT_TRUE(l.canvas.font);
        EXPECT_EQ(l.canvas.font->height, c.font_height);
        EXPECT_EQ(l.canvas.font->glyphs, c.glyphs);
        EXPECT_EQ(l.canvas.font->bits, font);
    }
}

TEST(ViewerBinaryArt, ArtWorxTakesTheTextColoursOfItsEgaPaletteAndItsFont) {
    Bytes ega;
    // Red is the index of the EGA colour and blue its complement, so the colour that reaches the
    // canvas tells which of the 64 it was.
    for (int i = 0; i < 64; ++i) ega = ega + Bytes{std::uint8_t(i), 0, std::uint8_t(63 - i)};
    Bytes font;
    for (int i = 0; i < 4096; ++i) font.push_back(std::uint8_t(i));
    // The file is a version byte, 192 palette bytes, a font of 256 letters by 16 rows, then the
    // cells. Two cells at a width of 80 still make one full row.
    Loaded l = Load(Kind::adf, Bytes{1} + ega + font + Cells("Hi", 0x8C) + Sauce(1, 1, 80));
    ASSERT_TRUE(l.ok) << l.why;
    ASSERT_EQ(l.canvas.width, 80);
    ASSERT_EQ(l.canvas.Rows(), 1);
    EXPECT_EQ(l.canvas.cells[1].ch, 'i');
    EXPECT_EQ(l.canvas.cells[1].attr, 0x8C);
    EXPECT_TRUE(l.canvas.ice);
    // Text colour 6 is EGA colour 20, 8-15 are 56-63.
    ASSERT_TRUE(l.canvas.palette);
    EXPECT_EQ((*l.canvas.palette)[5].r, viewer::Expand6(5));
    EXPECT_EQ((*l.canvas.palette)[6].r, viewer::Expand6(20));
    EXPECT_EQ((*l.canvas.palette)[7].r, viewer::Expand6(7));
    EXPECT_EQ((*l.canvas.palette)[8].r, viewer::Expand6(56));
    // EGA colour 63 has a blue of 63 - 63 = 0, so this checks the other end of the ramp.
    EXPECT_EQ((*l.canvas.palette)[15].b, viewer::Expand6(0));
    ASSERT_TRUE(l.canvas.font);
    EXPECT_EQ(l.canvas.font->bits, font);
}

// Builds an iCE Draw file whose window starts at column 0, so its width is x2 + 1. No field gives
// the length of the cell data; it ends where the last 4144 bytes, font and palette, begin.
Bytes IdfFile(int x2, const Bytes& data, std::uint8_t mark = 0x42) {
    Bytes font = Repeat(4096, 0);
    // Marks the top row of letter 0x41, at 16 bytes a letter, so that a test can see that the font
    // was found at the right place.
    font[0x41 * 16] = mark;
    Bytes palette = Repeat(48, 0);
    // The last palette byte is the blue of colour 15; 63 becomes 255 in the canvas.
    palette[47] = 63;
    return Bytes{0x04} + Str("1.4") + Word(0) + Word(0) + Word(x2) + Word(0) + data + font +
           palette;
}

TEST(ViewerBinaryArt, IceDrawRunsItsWidthFontAndPalette) {
    struct Case {
        const char* name;
        int x2;
        Bytes data;
        std::vector<std::string> letters;
    };
    // The bytes 1, 0 start a run: a count word, then the character and attribute to repeat. In "a
    // run", one 'a', five 'z' and one 'b' make seven cells, and at width 4 the eighth is filled
    // with a blank. A count of 0 still uses up its character and attribute, so 'q' lands in the
    // first cell. With no data at all, one blank row remains.
    const Case cases[] = {
        {"plain cells", 2, Cells("abcdef", 7), {"abc", "def"}},
        {"a run",
         3,
         Cells("a", 7) + Bytes{1, 0} + Word(5) + Bytes{'z', 7} + Cells("b", 7),
         {"azzz", "zzb."}},
        {"a run of none", 1, Bytes{1, 0} + Word(0) + Bytes{'z', 7} + Cells("q", 7), {"q."}},
        {"nothing", 4, {}, {"....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = Load(Kind::idf, IdfFile(c.x2, c.data));
        ASSERT_TRUE(l.ok) << l.why;
        EXPECT_EQ(Letters(l.canvas), c.letters);
        EXPECT_TRUE(l.canvas.ice);
        ASSERT_TRUE(l.canvas.palette && l.canvas.font);
        EXPECT_EQ((*l.canvas.palette)[15].b, 255);
        EXPECT_EQ(l.canvas.font->bits[0x41 * 16], 0x42);
    }
}

// A colour in TundraDraw takes four bytes, with red, green and blue after the first.
Bytes Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {0xFF, r, g, b};
}

// High byte first, the other way round from Word, as TundraDraw's cursor moves need it: 2 becomes
// 0, 0, 0, 2.
Bytes BigEndian(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

TEST(ViewerBinaryArt, TundraDrawCursorMovesAndItsOwn24BitColours) {
    const Bytes head = Bytes{0x18} + Str("TUNDRA24");
    // Code 2 is a character with a new foreground, 4 one with a new background, 6 one with both,
    // foreground first. Other letters keep the colours in force: 'd' still has the foreground 1,
    // 2, 3 set by 'c'. Code 1 moves to row 2, column 1, so "gh" fills cells 7 and 8 and cell 6
    // stays blank.
    Loaded l = Load(Kind::tnd, head + Str("ab") + Bytes{2, 'c'} + Argb(1, 2, 3) + Str("d") +
                                   Bytes{4, 'e'} + Argb(4, 5, 6) + Bytes{6, 'f'} + Argb(7, 8, 9) +
                                   Argb(10, 11, 12) + Bytes{1} + BigEndian(2) + BigEndian(1) +
                                   Str("gh") + Sauce(1, 8, 3));
    ASSERT_TRUE(l.ok) << l.why;
    ASSERT_EQ(l.canvas.width, 3);
    EXPECT_EQ(Letters(l.canvas), (std::vector<std::string>{"abc", "def", ".gh"}));
    struct Want {
        int cell;
        viewer::Rgb fg, bg;
    };
    // The colours in force before the file sets its own.
    const viewer::Rgb grey{170, 170, 170}, black{0, 0, 0};
    // Samples a cell after each colour change; cell 8 comes after the cursor move and shows that
    // the move keeps the colours.
    for (const Want& w : {Want{0, grey, black}, Want{2, {1, 2, 3}, black},
                          Want{3, {1, 2, 3}, black}, Want{4, {1, 2, 3}, {4, 5, 6}},
                          Want{5, {7, 8, 9}, {10, 11, 12}}, Want{8, {7, 8, 9}, {10, 11, 12}}}) {
        SCOPED_TRACE(w.cell);
        const viewer::Cell& c = l.canvas.cells[std::size_t(w.cell)];
        EXPECT_TRUE(c.has_fg_rgb && c.has_bg_rgb);
        EXPECT_EQ(c.fg_rgb, w.fg);
        EXPECT_EQ(c.bg_rgb, w.bg);
    }
    EXPECT_TRUE(l.canvas.ice);
    // The attributes give the nearest of the 16 colours, for the text screen.
    Loaded near = Load(Kind::tnd, head + Bytes{6, 'x'} + Argb(250, 90, 80) + Argb(0, 10, 160) +
                                      Bytes{6, 'y'} + Argb(80, 80, 80) + Argb(255, 250, 90));
    ASSERT_TRUE(near.ok) << near.why;
    // The background is the high half and the foreground the low: 250, 90, 80 is nearest to colour
    // 12 and 0, 10, 160 to colour 1, which gives 0x1C.
    EXPECT_EQ(near.canvas.cells[0].attr, 0x1C);  // light red on blue
    // Yellow is colour 14, so its background sets the top bit, which stands for brightness here
    // because the canvas uses iCE colours.
    EXPECT_EQ(near.canvas.cells[1].attr, 0xE8);  // dark grey on yellow
    // Without SAUCE it is 80 wide; a column past the edge is in the rows below.
    Loaded wide = Load(Kind::tnd, head + Bytes{1} + BigEndian(0) + BigEndian(161) + Str("x"));
    ASSERT_TRUE(wide.ok) << wide.why;
    EXPECT_EQ(wide.canvas.width, 80);
    // 161 is 2 * 80 + 1, so the letter is in the third row, second column.
    EXPECT_EQ(wide.canvas.Rows(), 3);
    EXPECT_EQ(wide.canvas.cells[161].ch, 'x');
}

TEST(ViewerBinaryArt, AFilesKindComesFromSauceThenItsHeaderThenItsName) {
    const Bytes xbin = XbinHeader(1, 1, 16, 0) + Cells("a", 7);
    const Bytes tnd = Bytes{0x18} + Str("TUNDRA24") + Str("a");
    // Matches no header, so in the cases that use it the SAUCE record and the name alone decide.
    const Bytes text = Str("hello");
    struct Case {
        const char* name;
        std::string path;
        Bytes bytes;
        Kind kind;
    };
    // A specific SAUCE type wins over the name. Plain ANSi in SAUCE is weaker: it beats the name
    // .bin, but not an XBIN header nor the extensions .adf and .idf. Without SAUCE a known header
    // wins over the name. Extensions match in either case, the dot in a folder's name does not
    // count, a name that is just ".bin" has no extension, and what is left over is ANSI.
    const Case cases[] = {
        {"SAUCE binary text over the name", "a.ans", text + Sauce(5, 40), Kind::bin},
        {"SAUCE XBin", "a", text + Sauce(6, 0), Kind::xbin},
        {"SAUCE PCBoard", "a.ans", text + Sauce(1, 4), Kind::pcboard},
        {"SAUCE Avatar", "a.txt", text + Sauce(1, 5), Kind::avatar},
        {"SAUCE TundraDraw", "a.ans", text + Sauce(1, 8), Kind::tnd},
        {"SAUCE ANSi over the name .bin", "A.BIN", text + Sauce(1, 1), Kind::ansi},
        {"SAUCE ANSi but an XBIN header", "a.ans", xbin + Sauce(1, 1), Kind::xbin},
        {"SAUCE ANSi of an ArtWorx file", "a.adf", text + Sauce(1, 1), Kind::adf},
        {"SAUCE ANSi of an iCE Draw file", "a.IDF", text + Sauce(1, 1), Kind::idf},
        {"XBIN header over the name", "a.ans", xbin, Kind::xbin},
        {"TUNDRA24 header over the name", "a.bin", tnd, Kind::tnd},
        {".bin", "dir.x/A.Bin", text, Kind::bin},
        {".xb without its header is still XBIN", "a.xb", text, Kind::xbin},
        {".adf", "a.adf", text, Kind::adf},
        {".idf", "a.idf", text, Kind::idf},
        {".tnd", "a.tnd", text, Kind::tnd},
        {".avt", "a.avt", text, Kind::avatar},
        {".pcb", "a.pcb", text, Kind::pcboard},
        {".nfo", "a.nfo", text, Kind::ansi},
        {".diz", "file_id.diz", text, Kind::ansi},
        {"no extension", "README", text, Kind::ansi},
        {"only an extension", "x/.bin", text, Kind::ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes passed still include the SAUCE record, unlike those that Load gives to the
        // loader.
        EXPECT_EQ(viewer::DetectKind(c.path, viewer::ReadSauce(c.bytes), c.bytes), c.kind);
    }
    // Every kind's name must lead back to the same kind, so a new kind needs an entry on both
    // sides.
    for (Kind k : {Kind::ansi, Kind::avatar, Kind::pcboard, Kind::bin, Kind::xbin, Kind::adf,
                   Kind::idf, Kind::tnd})
        EXPECT_EQ(viewer::KindNamed(viewer::KindName(k)), k);
    EXPECT_FALSE(viewer::KindNamed("gif"));
}

TEST(ViewerBinaryArt, EveryFileThatIsNotArtOfItsKindSaysWhy) {
    // Whole pieces of the right size, for cases in which a different part is to fail.
    const Bytes palette = Repeat(48, 0), font16 = Repeat(4096, 0);
    struct Case {
        const char* name;
        Kind kind;
        Bytes file;
        int columns;
        // A piece of the expected message, looked for anywhere in it, so the wording around it may
        // change.
        const char* why;
    };
    // Many cases sit one step beyond a limit, so that an off-by-one shows: 4097 columns, 47 of 48
    // palette bytes, 4095 of 4096 font bytes. A font of 512 letters by 8 rows also needs 4096. The
    // compressed picture of 4 by 2 wants 8 cells, and 0xC6 gives 7. The iCE Draw window from 5 to
    // 3 is 3 - 5 + 1 = -1 columns wide, and its two runs of 65535 at width 1 make 131070 rows.
    // Moving to row 100000, counted from 0, asks for one row too many.
    const Case cases[] = {
        {".xb without the XBIN header", Kind::xbin, Str("XBIM\x1A") + Repeat(20, 0), 0,
         "has no XBIN header"},
        {"XBIN shorter than its header", Kind::xbin, Str("XBIN\x1A\x01"), 0,
         "its XBIN header is cut short"},
        {"empty .xb", Kind::xbin, {}, 0, "has no XBIN header"},
        {"XBIN of width 0", Kind::xbin, XbinHeader(0, 1, 16, 0), 0,
         "the XBIN header gives a width of 0 columns"},
        {"XBIN over 4096 columns", Kind::xbin, XbinHeader(4097, 1, 16, 0), 0,
         "the XBIN header gives a width of 4097 columns, more than 4096"},
        {"XBIN of no rows", Kind::xbin, XbinHeader(80, 0, 16, 0), 0, "gives no rows"},
        {"XBIN of too many cells", Kind::xbin, XbinHeader(4096, 65535, 16, 4), 0,
         "more than 16777216 cells"},
        {"truncated XBIN palette", Kind::xbin, XbinHeader(1, 1, 16, 1) + Repeat(47, 0), 0,
         "XBIN palette is cut short"},
        {"truncated XBIN font", Kind::xbin, XbinHeader(1, 1, 16, 2) + Repeat(4095, 0), 0,
         "XBIN font is cut short"},
        {"truncated 512-letter XBIN font", Kind::xbin,
         XbinHeader(1, 1, 8, 0x13) + palette + Repeat(4095, 0), 0, "XBIN font is cut short"},
        {"XBIN font of 0 rows", Kind::xbin, XbinHeader(1, 1, 0, 2), 0, "font is 0 rows high"},
        {"XBIN font of 33 rows", Kind::xbin, XbinHeader(1, 1, 33, 2) + Repeat(33 * 256, 0), 0,
         "font is 33 rows high"},
        {"compressed cells run short", Kind::xbin, XbinHeader(4, 2, 16, 4) + Bytes{0xC6, 'a', 7}, 0,
         "compressed XBIN cells run short"},
        {"compressed run cut inside", Kind::xbin, XbinHeader(4, 1, 16, 4) + Bytes{0x03, 'a', 7}, 0,
         "compressed XBIN cells run short"},
        {"compressed run without its shared byte", Kind::xbin,
         XbinHeader(4, 1, 16, 4) + Bytes{0x43}, 0, "compressed XBIN cells run short"},
        {"plain cells run short", Kind::xbin, XbinHeader(2, 2, 16, 0) + Cells("abc", 7), 0,
         "XBIN cells run short"},
        {"SAUCE width of 0", Kind::bin, Cells("ab", 7) + Sauce(5, 0), 0,
         "SAUCE gives a width of 0 columns"},
        {"SAUCE width over 4096", Kind::bin, Cells("ab", 7) + Sauce(1, 1, 4097), 0,
         "SAUCE gives a width of 4097 columns, more than 4096"},
        {"more than 100,000 rows", Kind::bin, Cells(std::string(100001, 'a'), 7), 1,
         "is taller than 100000 rows"},
        {"truncated ArtWorx palette", Kind::adf, Bytes{1} + Repeat(191, 0), 0,
         "ArtWorx palette is cut short"},
        {"truncated ArtWorx font", Kind::adf, Bytes{1} + Repeat(192 + 4095, 0), 0,
         "ArtWorx font is cut short"},
        {"iCE Draw without its header", Kind::idf,
         Str("\x04"
             "2.0") +
             Repeat(5000, 0),
         0, "has no iCE Draw header"},
        {"truncated iCE Draw font", Kind::idf, Bytes{4} + Str("1.4") + Repeat(8 + 4000, 0), 0,
         "iCE Draw font or palette is cut short"},
        {"iCE Draw window ending left of its start", Kind::idf,
         Bytes{4} + Str("1.4") + Word(5) + Word(0) + Word(3) + Word(0) + font16 + palette, 0,
         "the iCE Draw header gives a width of -1 columns"},
        {"iCE Draw run cut short", Kind::idf, IdfFile(79, Bytes{1, 0, 9, 0}), 0,
         "iCE Draw cells end inside a run"},
        {"iCE Draw runs past 100,000 rows", Kind::idf,
         IdfFile(0, Bytes{1, 0, 0xFF, 0xFF, 'a', 7} + Bytes{1, 0, 0xFF, 0xFF, 'a', 7}), 0,
         "is taller than 100000 rows"},
        {"TundraDraw without its header", Kind::tnd, Str("\x18TUNDRA25abc"), 0,
         "has no TUNDRA24 header"},
        {"TundraDraw move cut short", Kind::tnd, Str("\x18TUNDRA24\x01") + Repeat(7, 0), 0,
         "TundraDraw cursor move is cut short"},
        {"TundraDraw colour cut short", Kind::tnd, Str("\x18TUNDRA24\x06") + Repeat(8, 0), 0,
         "TundraDraw colour code is cut short"},
        {"TundraDraw move past 100,000 rows", Kind::tnd,
         Str("\x18TUNDRA24\x01") + BigEndian(100000) + BigEndian(0) + Str("a"), 0,
         "is taller than 100000 rows"},
        {"TundraDraw SAUCE width over 4096", Kind::tnd, Str("\x18TUNDRA24a") + Sauce(1, 8, 5000), 0,
         "SAUCE gives a width of 5000 columns, more than 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = Load(c.kind, c.file, c.columns);
        EXPECT_FALSE(l.ok);
        EXPECT_NE(l.why.find(c.why), std::string::npos) << l.why;
        // The reason is printed as a single line after the file's name, so it must not hold a line
        // break.
        EXPECT_EQ(l.why.find('\n'), std::string::npos);
    }
}

// In the window (the headless runner and its key script), an XBIN shows its own palette on the
// VGA, and the next file, which has none, the BIOS's colours again.
TEST(ViewerBinaryArtWindow, ShowsTheArtsOwnPaletteAndGivesTheBiosColoursBack) {
    // The test keeps its own current folder; the command changes into the new one by itself.
    testing_support::TempDir dir(testing_support::TempDir::stay);
    Bytes palette = Repeat(48, 0);
    for (std::size_t i = 0; i < 3; ++i) {
        // Three bytes a colour: colour 1 starts at byte 3 and colour 6 at byte 18.
        palette[3 + i] = Bytes{60, 2, 30}[i];  // colour 1
        palette[18 + i] = Bytes{1, 2, 3}[i];   // colour 6
    }
    // The stream is a temporary, so the file is closed when the statement ends, before orlek-view
    // reads it.
    auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(dir.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // Attribute 0x16 is colour 6 on colour 1, the two that the palette changes.
    write("a.xb", XbinHeader(2, 1, 16, 0x01) + palette + Cells("XB", 0x16));
    // File type 1 makes this file 2 columns wide, so "BN" is one row.
    write("b.bin", Cells("BN", 0x16) + Sauce(5, 1));
    // The first picture is taken before Space moves on to b.bin, the second after it; Esc ends the
    // run so that std::system can return.
    write("keys.txt", Str("wait 200\nshot a\nkey Space\nwait 100\nshot b\nkey Esc\n"));
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && ORLEK_FRONTEND=headless ORLEK_SCRIPT=keys.txt '" +
                            ORLEK_BINARY_DIR + "/orlek-view' a.xb b.bin >out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    struct Want {
        const char* shot;
        std::uint8_t ch;
        Bytes colour1, colour6;  // DAC registers 1 and 20
    };
    // The file's palette is expected in the registers as it was stored, in 6-bit values. For b.bin
    // they must hold the BIOS defaults again, blue and brown.
    for (const Want& w :
         {Want{"a", 'X', {60, 2, 30}, {1, 2, 3}}, Want{"b", 'B', {0, 0, 42}, {42, 21, 0}}}) {
        SCOPED_TRACE(w.shot);
        std::ifstream in(dir.path() / (std::string(w.shot) + ".screen"), std::ios::binary);
        const Bytes screen{std::istreambuf_iterator<char>(in), {}};
        // A .screen file is the 80 by 25 cells at two bytes each, then 256 DAC registers at three
        // bytes each.
        ASSERT_EQ(screen.size(), 4000u + 768u);
        EXPECT_EQ(screen[0], w.ch);
        EXPECT_EQ(screen[1], 0x16);
        EXPECT_EQ(Bytes(screen.begin() + 4000 + 3, screen.begin() + 4000 + 6), w.colour1);
        // Text colour 6 is shown through DAC register 20, so its bytes start at 4000 + 3 * 20.
        EXPECT_EQ(Bytes(screen.begin() + 4000 + 60, screen.begin() + 4000 + 63), w.colour6);
    }
}

// From the command line: a file of a binary kind that is not art of its kind gets one line
// naming it and why, exit code 1, and no PNG (nor any part of one).
TEST(ViewerBinaryArtCommandLine, ABadFileSaysWhyAndLeavesNothing) {
    struct Case {
        const char* name;
        const char* file;
        Bytes bytes;
        // The whole of stderr, line end included; any further output would fail the comparison.
        const char* line;
    };
    const Case cases[] = {
        {"xb without its header", "a.xb", Str("hello"), "orlek-view: a.xb: has no XBIN header\n"},
        {"adf cut short", "a.adf", Bytes{1, 2, 3},
         "orlek-view: a.adf: its ArtWorx palette is cut short\n"},
        {"idf without its header", "a.idf", Str("hello"),
         "orlek-view: a.idf: has no iCE Draw header\n"},
        {"tnd without its header", "a.tnd", Str("hello"),
         "orlek-view: a.tnd: has no TUNDRA24 header\n"},
        {"bin whose SAUCE gives no width", "a.bin", Cells("ab", 7) + Sauce(5, 0),
         "orlek-view: a.bin: SAUCE gives a width of 0 columns\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, since the files in it are counted at the end.
        testing_support::TempDir dir(testing_support::TempDir::stay);
        std::ofstream(dir.path() / c.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        // Just stderr goes to err.txt, which the shell creates even if nothing is written to it.
        const std::string cmd = "cd '" + dir.path().string() + "' && '" + ORLEK_BINARY_DIR +
                                "/orlek-view' --png out.png " + c.file + " 2>err.txt";
        const int status = std::system(cmd.c_str());
        // The exit code has a meaning only if the process ended normally, so that is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << cmd;
        std::ifstream err(dir.path() / "err.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), c.line);
        // Counts everything in the folder, so a PNG or a partial file under another name would be
        // noticed as a third entry.
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 2);  // the file and err.txt
    }
}

// An XBIN without a font of its own is drawn with the default font of the letter height its
// header gives (8 rows: VGA50, 14: EGA, else 16); its own font's height wins over that.
TEST(ViewerBinaryArtCommandLine, AnXbinIsDrawnAtItsHeadersLetterHeight) {
    struct Case {
        const char* name;
        int font_height;
        std::uint8_t flags;
        Bytes font;
        // Two rows of letters, so twice the height that a letter is drawn at.
        int png_height;
    };
    // Without a font, 8, 14 and 16 choose a default font of that height, and 10 falls back to 16,
    // so the picture is 32 pixels high. With a font, its own 5 rows are kept, which gives 10
    // pixels.
    const Case cases[] = {
        {"8 rows, no font", 8, 0, {}, 2 * 8},
        {"14 rows, no font", 14, 0, {}, 2 * 14},
        {"16 rows, no font", 16, 0, {}, 2 * 16},
        {"10 rows, no font: the VGA's 16", 10, 0, {}, 2 * 16},
        {"its own font of 8 rows", 8, 0x02, Repeat(256 * 8, 0x18), 2 * 8},
        {"its own font of 5 rows", 5, 0x02, Repeat(256 * 5, 0x18), 2 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir(testing_support::TempDir::stay);
        // Three columns by two rows. A font holds one byte per letter row, so 256 letters of 8
        // rows take 2048 bytes, between the header and the cells.
        const Bytes file = XbinHeader(3, 2, c.font_height, c.flags) + c.font + Cells("ABCDEF", 7);
        std::ofstream(dir.path() / "a.xb", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        const std::string cmd = "cd '" + dir.path().string() + "' && '" + ORLEK_BINARY_DIR +
                                "/orlek-view' --8dot --png out.png a.xb";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir.path() / "out.png", std::ios::binary);
        const Bytes png{std::istreambuf_iterator<char>(in), {}};
        // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
        // type, then two 4-byte numbers.
        ASSERT_GE(png.size(), 24u);
        // The IHDR chunk: width and height, high byte first, from byte 16.
        auto word32 = [&](std::size_t at) {
            return int(png[at]) << 24 | int(png[at + 1]) << 16 | int(png[at + 2]) << 8 |
                   int(png[at + 3]);
        };
        // With --8dot a letter is 8 pixels wide, so three columns give 24.
        EXPECT_EQ(word32(16), 3 * 8);
        EXPECT_EQ(word32(20), c.png_height);
    }
}

}  // namespace
