// The drawn pictures are text files edited by hand; the reader must take a good one cell for
// cell and refuse a slip of the hand with the line it is on, never guess what was meant.
#include "pictures/pixmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pictures::PixmapError;
using pictures::ReadPixmap;

// The coarse layer is 2 by 2 cells at scale 2, so it fills the whole 4 by 4 picture with 0011,
// 0011, 1100, 1100. The fine layer starts at (1, 1) with scale 1 and puts its two o cells on (1,
// 1) and (2, 2). Its _ cells leave the ground showing. The row that begins with # must be read as
// cells, although the first line of the text begins with # as a comment.
TEST(PixelMap, LayersPaintCellsAtTheirScaleAndClearCellsKeepWhatLiesBelow) {
    const auto picture = ReadPixmap(
        "# two colours, a coarse ground and a fine brush over it\n"
        "size 4 4\n"
        "colour . 000000\n"
        "colour # ff8000\n"
        "colour o 102030\n"
        "layer 0 0 2 2 2\n"
        ".#\r\n"  // an editor's CR LF line end is fine
        "#.\n"
        "layer 1 1 1 2 2 _\n"
        "o_\n"
        "_o\n");
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 4);
    // Each digit is a palette index, and indices follow the order of the colour lines: . is 0, #
    // is 1 and o is 2.
    const std::string expected =
        "0011"
        "0211"
        "1120"
        "1100";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(picture.pixels[i], expected[i] - '0') << "pixel " << i;
    // The entries are compared as full 8-bit values, with red, green and blue each probed at a
    // different place so that swapped channels would show.
    EXPECT_EQ(picture.palette[0].r, 0);
    EXPECT_EQ(picture.palette[1].r, 0xff);
    EXPECT_EQ(picture.palette[1].g, 0x80);
    EXPECT_EQ(picture.palette[2].b, 0x30);
}

struct BadMap {
    const char* what;
    const char* text;
    const char* error;  // a part of the message
};

class PixelMapRefuses : public testing::TestWithParam<BadMap> {};

TEST_P(PixelMapRefuses, WithTheLineAndTheFault) {
    try {
        ReadPixmap(GetParam().text);
        // Reached only when nothing was thrown; an exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "read without complaint";
    } catch (const PixmapError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelMapRefuses,
    testing::Values(
        BadMap{"ShortRow", "size 2 2\ncolour . 000000\nlayer 0 0 1 2 2\n..\n.\n",
               "line 5: row is 1 cells wide, not 2"},
        BadMap{"LongRow", "size 2 2\ncolour . 000000\nlayer 0 0 1 2 2\n...\n..\n",
               "line 4: row is 3 cells wide, not 2"},
        BadMap{"TrailingBlank", "size 2 2\ncolour . 000000\nlayer 0 0 1 2 2\n.. \n..\n",
               "row is 3 cells wide"},
        BadMap{"MissingRows", "size 2 2\ncolour . 000000\nlayer 0 0 1 2 2\n..\n",
               "layer ends after 1 rows"},
        BadMap{"UnknownColour", "size 2 2\ncolour . 000000\nlayer 0 0 1 2 2\n..\n.x\n",
               "line 5: no colour named 'x' (column 2)"},
        BadMap{"ColourNamedTwice", "size 2 2\ncolour . 000000\ncolour . 111111\n",
               "line 3: colour '.' is named twice"},
        BadMap{"BadHex", "size 2 2\ncolour . 00zz00\n", "colour needs a character and RRGGBB"},
        BadMap{"LayerOutside", "size 2 2\ncolour . 000000\nlayer 1 0 1 2 2\n..\n..\n",
               "layer reaches outside the picture"},
        BadMap{"ScaledLayerOutside", "size 2 2\ncolour . 000000\nlayer 0 0 2 2 1\n..\n",
               "layer reaches outside the picture"},
        BadMap{"Unpainted", "size 2 2\ncolour . 000000\nlayer 0 0 1 2 2 _\n._\n..\n",
               "pixel (1, 0) is painted by no layer"},
        BadMap{"LayerBeforeSize", "colour . 000000\nlayer 0 0 1 1 1\n.\n", "layer before size"},
        BadMap{"NoSize", "colour . 000000\n", "no size given"},
        BadMap{"UnknownWord", "size 2 2\nfill .\n", "line 2: unknown word 'fill'"}),
    [](const testing::TestParamInfo<BadMap>& test) { return std::string(test.param.what); });

}  // namespace
