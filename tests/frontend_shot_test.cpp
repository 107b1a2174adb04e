// F12's shots: the native picture and beside it the 4:3 picture the window shows.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/render.h"
#include "frontend/shot.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every pixel its own opaque colour, so that a pixel taken from the wrong place shows.
frontend::Image Pattern(int width, int height) {
    frontend::Image image{width, height, {}};
    // Pixels are stored row by row, with x in the low 12 bits, y above it and full alpha on top: x
    // 5, y 2 gives 0xFF002005. The position can be read back from the colour as long as x and y
    // stay below 4096.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | std::uint32_t(y) << 12 | std::uint32_t(x));
    return image;
}

// Any failure gives a 0 by 0 image, which the size checks of the caller then catch.
frontend::Image ReadPng(const fs::path& path) {
    frontend::Image out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format. It
    // counts bytes, hence the division by 4 for whole pixels.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint32_t> pixels(PNG_IMAGE_SIZE(image) / 4);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        out = {int(image.width), int(image.height), std::move(pixels)};
    // Releases what libpng still holds when the read stops early; after a completed read there is
    // nothing left to free.
    png_image_free(&image);
    return out;
}

struct ModeCase {
    const char* name;
    int width, height;
};

class FourByThreeShot : public testing::TestWithParam<ModeCase> {};

// Each target pixel must be an exact copy of one native pixel, so any blending of neighbours would
// fail.
TEST_P(FourByThreeShot, IsTheNativePictureScaledTo960By720) {
    frontend::Image native = Pattern(GetParam().width, GetParam().height);
    frontend::Image wide = frontend::FourByThree(native);
    ASSERT_EQ(wide.width, 960);
    ASSERT_EQ(wide.height, 720);
    ASSERT_EQ(wide.pixels.size(), 960u * 720u);
    // Mismatches are counted so that a broken scaler gives one failure instead of up to 691,200.
    int wrong = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 960; ++x) {
            // The division rounds down. With a 320x200 picture, x 959 maps to 959 * 320 / 960 =
            // 319 and y 719 to 199, so the last column and row are reached without stepping
            // outside.
            int sx = x * native.width / 960, sy = y * native.height / 720;
            if (wide.pixels[std::size_t(y) * 960 + x] !=
                native.pixels[std::size_t(sy) * native.width + sx])
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // Nothing of the picture is lost: every native pixel shows somewhere.
    std::vector<bool> shown(native.pixels.size());
    // Each colour is turned back into its native index: 10 bits of y from bit 12 and 12 bits of x,
    // with the alpha masked off. This works because the modes tested have at most 480 rows and 720
    // columns.
    for (std::uint32_t p : wide.pixels)
        shown[std::size_t((p >> 12 & 0x3FF) * native.width + (p & 0xFFF))] = true;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FourByThreeShot,
                         testing::Values(ModeCase{"text_720x400", 720, 400},
                                         ModeCase{"vesa_640x480", 640, 480},
                                         ModeCase{"mode13_320x200", 320, 200},
                                         ModeCase{"vesa_640x400", 640, 400}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(NumberedShot, WritesTheNativeAndThe4x3PngUnderTheFirstFreeNumber) {
    testing_support::TempDir dir(testing_support::TempDir::stay);
    std::ofstream(dir.path() / "orlek2-0001.png") << "an earlier shot";
    // A 4:3 file alone does not take up its number. With no orlek2-0002.png present, 2 is still
    // free, and this file is replaced, as the read further down shows.
    std::ofstream(dir.path() / "orlek2-0002-4x3.png") << "a 4:3 shot left alone";
    frontend::Image native = Pattern(720, 400);
    std::string failed;
    ASSERT_TRUE(frontend::WriteNumberedShot(dir.path().string(), "orlek2", native, failed))
        << failed;
    // The earlier shot is kept; the new one takes the next number.
    std::ifstream old(dir.path() / "orlek2-0001.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "an earlier shot");
    frontend::Image got = ReadPng(dir.path() / "orlek2-0002.png");
    EXPECT_EQ(got.width, 720);
    EXPECT_EQ(got.height, 400);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel vectors.
    EXPECT_TRUE(got.pixels == native.pixels);
    frontend::Image wide = ReadPng(dir.path() / "orlek2-0002-4x3.png");
    EXPECT_EQ(wide.width, 960);
    EXPECT_EQ(wide.height, 720);
    EXPECT_TRUE(wide.pixels == frontend::FourByThree(native).pixels);
}

// With no folder there is no earlier shot to skip, so the path reported is that of number 1.
TEST(NumberedShot, AnUnwritableFolderNamesTheFileThatFailed) {
    std::string failed;
    EXPECT_FALSE(
        frontend::WriteNumberedShot("/nonexistent/folder", "orlek2", Pattern(8, 8), failed));
    EXPECT_EQ(failed, "/nonexistent/folder/orlek2-0001.png");
}

// A folder where the 4:3 picture would go: neither picture is left, and the failure says why.
TEST(NumberedShot, BothOrNeither) {
    testing_support::TempDir dir(testing_support::TempDir::stay);
    fs::create_directory(dir.path() / "orlek2-0001-4x3.png");
    std::string failed;
    // Cleared first, so that an EISDIR found afterwards must come from this call and not from
    // earlier work.
    errno = 0;
    EXPECT_FALSE(frontend::WriteNumberedShot(dir.path().string(), "orlek2", Pattern(8, 8), failed));
    // Checked before the file system is queried again, since later calls may change errno. It also
    // means that removing the native picture must not overwrite the reason for the failure.
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(failed, (dir.path() / "orlek2-0001-4x3.png").string());
    EXPECT_FALSE(fs::exists(dir.path() / "orlek2-0001.png"));
}

}  // namespace
