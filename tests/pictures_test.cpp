// The generated pictures must keep the exact layout the magazine's readers expect: the GIF
// reader takes its fields from fixed offsets, and the intro reads the PCX without looking at
// its header.
#include "assets/pictures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

int u16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

const char* const gallery[] = {"chamber.gif", "scehne.gif", "spirit.gif"};

std::string item_path(const char* name) {
    return std::string(ORLEK_GEN) + "/items/" + name;
}

TEST(GalleryPictures, RawLayoutPutsTheImageDescriptorRightAfterTheGlobalTable) {
    for (const char* name : gallery) {
        SCOPED_TRACE(name);
        auto bytes = e2e::ReadBytes(item_path(name));
        ASSERT_GT(bytes.size(), 792u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "GIF");
        EXPECT_EQ(u16(&bytes[6]), 640);
        EXPECT_EQ(u16(&bytes[8]), 480);
        EXPECT_EQ(bytes[10] & 0x87, 0x87) << "global table present, 256 entries";
        EXPECT_EQ(bytes[781], ',') << "no extension block before the image";
        EXPECT_EQ(u16(&bytes[786]), 640);
        EXPECT_EQ(u16(&bytes[788]), 480);
        EXPECT_EQ(bytes[790] & 0x80, 0) << "no local colour table";
        EXPECT_EQ(bytes[791], 8) << "LZW minimum code size for 256 colours";
        EXPECT_EQ(bytes.back(), ';');
        // The modules and the pictures share a fixed space in the data file.
        EXPECT_LE(bytes.size(), 174080u);
    }
}

TEST(GalleryPictures, DecodeAsFullScreenPicturesWithTheirOwnPalettes) {
    bool any_interlaced = false;
    for (const char* name : gallery) {
        SCOPED_TRACE(name);
        int error = 0;
        GifFileType* gif = DGifOpenFileName(item_path(name).c_str(), &error);
        ASSERT_NE(gif, nullptr) << GifErrorString(error);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
        EXPECT_EQ(gif->SWidth, 640);
        EXPECT_EQ(gif->SHeight, 480);
        ASSERT_NE(gif->SColorMap, nullptr);
        EXPECT_EQ(gif->SColorMap->ColorCount, 256);
        EXPECT_EQ(gif->ExtensionBlockCount, 0);
        ASSERT_EQ(gif->ImageCount, 1);
        const SavedImage& image = gif->SavedImages[0];
        EXPECT_EQ(image.ImageDesc.Left, 0);
        EXPECT_EQ(image.ImageDesc.Top, 0);
        EXPECT_EQ(image.ImageDesc.Width, 640);
        EXPECT_EQ(image.ImageDesc.Height, 480);
        EXPECT_EQ(image.ImageDesc.ColorMap, nullptr);
        EXPECT_EQ(image.ExtensionBlockCount, 0);
        any_interlaced |= image.ImageDesc.Interlace;
        // A render spreads over most of its palette, a broken quantiser does not; the pixel
        // art keeps to its few hand-built ramps but still uses every one of them.
        std::set<int> used(image.RasterBits, image.RasterBits + 640 * 480);
        EXPECT_GE(used.size(), std::string(name) == "scehne.gif" ? 40u : 200u);
        DGifCloseFile(gif, &error);
    }
    EXPECT_TRUE(any_interlaced);
}

// Decodes the RLE pixel data the way the intro does: a byte of 192 or more is a run.
std::vector<std::uint8_t> decode_pcx_pixels(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> pixels;
    for (std::size_t i = 128; i < size - 769; ++i) {
        if (data[i] >= 0xC0) {
            if (i + 1 >= size - 769) break;
            pixels.insert(pixels.end(), data[i] & 0x3F, data[i + 1]);
            ++i;
        } else {
            pixels.push_back(data[i]);
        }
    }
    return pixels;
}

TEST(IntroPicture, HeaderRleAndPaletteFollowThePcxLayout) {
    const std::uint8_t* pcx = assets::intro_pcx;
    const std::size_t size = assets::intro_pcx_size;
    ASSERT_GT(size, 128u + 769u);
    EXPECT_EQ(pcx[0], 10);  // manufacturer
    EXPECT_EQ(pcx[1], 5);   // version
    EXPECT_EQ(pcx[2], 1);   // RLE
    EXPECT_EQ(pcx[3], 8);   // bits per pixel
    EXPECT_EQ(u16(pcx + 4), 0);
    EXPECT_EQ(u16(pcx + 6), 0);
    EXPECT_EQ(u16(pcx + 8), 319);
    EXPECT_EQ(u16(pcx + 10), 199);
    EXPECT_EQ(pcx[65], 1);  // planes
    EXPECT_EQ(u16(pcx + 66), 320);
    EXPECT_EQ(pcx[size - 769], 12);

    auto pixels = decode_pcx_pixels(pcx, size);
    EXPECT_EQ(pixels.size(), 64000u);
    std::set<int> used(pixels.begin(), pixels.end());
    EXPECT_GE(used.size(), 24u) << "the intro is pixel art in a few ramps, but not that few";
    // Screen column 0 of the zoom is never drawn and shows entry 0: it must be black.
    const std::uint8_t* palette = pcx + size - 768;
    EXPECT_EQ(palette[0] | palette[1] | palette[2], 0);
}

// The PCX article gives the intro picture's size in bytes; it must be the picture we carry.
TEST(IntroPicture, PcxArticleStatesItsSize) {
    const auto text = e2e::ReadBytes(std::string(ORLEK_SOURCE_DIR) + "/content/texts/pcx.txt");
    const std::string article(text.begin(), text.end());
    const std::string lead = "The intro picture of this issue: ";
    const std::size_t at = article.find(lead);
    ASSERT_NE(at, std::string::npos);
    const std::string rest = article.substr(at + lead.size());
    EXPECT_EQ(rest.substr(0, rest.find(' ')), std::to_string(assets::intro_pcx_size));
}

TEST(IntroPicture, EmbeddedCopyIsTheGeneratedFile) {
    auto file = e2e::ReadBytes(std::string(ORLEK_GEN) + "/intro.pcx");
    ASSERT_EQ(file.size(), assets::intro_pcx_size);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), assets::intro_pcx));
}

}  // namespace
