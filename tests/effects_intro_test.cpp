// The intro zoom: its mapping tables, the PCX decoder under it, and runs in machine time that
// end on a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "effects/intro.h"
#include "effects/pcx.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "support/e2e.h"
#include "support/machine.h"

namespace {

using Table = std::vector<std::uint16_t>;

Table Mapping(int a, int b, int n) {
    Table t(std::size_t(n) + 1, 0xBEEF);
    effects::BuildMapping(t.data(), a, b, n);
    return t;
}

TEST(IntroMapping, ColumnsOfTheFirstFrameStepBy546Times320Over65536) {
    Table t = Mapping(0, 319, 120);
    EXPECT_EQ(Table(t.begin(), t.begin() + 8), (Table{0, 2, 5, 7, 10, 13, 15, 18}));
    EXPECT_EQ(t.back(), 319);
}

struct LastEntryCase {
    const char* name;
    int b, n;
    std::uint16_t last;
};

class IntroMappingLast : public ::testing::TestWithParam<LastEntryCase> {};

// The truncated quotient 65536 div n: some widths fall short of the range's end, powers of two
// land one past it.
TEST_P(IntroMappingLast, LastEntry) {
    const LastEntryCase& c = GetParam();
    EXPECT_EQ(Mapping(0, c.b, c.n).back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, IntroMappingLast,
    ::testing::Values(LastEntryCase{"w128", 319, 128, 320}, LastEntryCase{"w226", 319, 226, 318},
                      LastEntryCase{"w230", 319, 230, 318}, LastEntryCase{"w256", 319, 256, 320},
                      LastEntryCase{"w318", 319, 318, 319}, LastEntryCase{"h200", 199, 200, 199},
                      LastEntryCase{"h4", 199, 4, 200}, LastEntryCase{"h128", 199, 128, 200}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IntroMapping, SmallCountsHaveTheirOwnSteps) {
    // n = 2: span * 0x7FFF in 16.16, just short of half the span.
    EXPECT_EQ(Mapping(0, 199, 2), (Table{0, 99, 199}));
    // n = 1: exactly b - a.
    EXPECT_EQ(Mapping(10, 30, 1), (Table{10, 30}));
    // n = 0: the table is left as it is.
    EXPECT_EQ(Mapping(0, 199, 0), (Table{0xBEEF}));
    // For H = 200 the drawn rows (entries 0 to 199) end at picture row 198.
    EXPECT_EQ(Mapping(0, 199, 200)[199], 198);
}

std::vector<std::uint8_t> PcxFile(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> file(effects::pcx_header_bytes + data.size(), 0);
    std::copy(data.begin(), data.end(), file.begin() + effects::pcx_header_bytes);
    return file;
}

TEST(IntroPcx, RunsCrossRowEndsAndHighValuesComeAsRuns) {
    std::vector<std::uint8_t> data(318, 5);
    for (std::uint8_t b : {0xC4, 9, 0xC1, 200, 0xC0, 7, 3}) data.push_back(b);
    std::vector<std::uint8_t> file = PcxFile(data);
    std::vector<std::uint8_t> picture(65535, 0xEE);
    EXPECT_EQ(effects::DecodePcxPixels(file.data(), file.size(), picture.data(), picture.size()),
              318u + 4 + 1 + 1);
    EXPECT_EQ(picture[317], 5);
    // The run of four: the last two pixels of row 0, the first two of row 1.
    EXPECT_EQ((std::vector<std::uint8_t>(picture.begin() + 318, picture.begin() + 325)),
              (std::vector<std::uint8_t>{9, 9, 9, 9, 200, 3, 0xEE}));
}

TEST(IntroPcx, ShortAndDamagedFilesStopAtTheirEndAndInsideTheBuffer) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t capacity;
        std::size_t written;
    };
    std::vector<std::uint8_t> full_then_run = PcxFile(std::vector<std::uint8_t>(63999, 1));
    full_then_run.push_back(0xFF);
    full_then_run.push_back(2);
    const Case cases[] = {
        {"nothing", {}, 65535, 0},
        {"header cut short", std::vector<std::uint8_t>(60, 0xFF), 65535, 0},
        {"run without its value", PcxFile({1, 2, 0xC5}), 65535, 2},
        // The last row's run goes on into the buffer's spare bytes, up to its end.
        {"last run past the picture", full_then_run, 65535, 63999 + 63},
        {"last run past a tight buffer", full_then_run, 64000, 64000},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> picture(c.capacity + 16, 0xEE);
        EXPECT_EQ(
            effects::DecodePcxPixels(c.file.data(), c.file.size(), picture.data(), c.capacity),
            c.written)
            << c.name;
        for (std::size_t i = c.capacity; i < picture.size(); ++i)
            ASSERT_EQ(picture[i], 0xEE) << c.name << " wrote past the buffer at " << i;
    }
}

TEST(IntroPcx, PaletteComesFromTheLast768BytesDividedBy4) {
    std::vector<std::uint8_t> file = PcxFile({1, 2, 3, 12});
    for (int i = 0; i < 768; ++i) file.push_back(std::uint8_t(i));
    std::array<std::uint8_t, 768> dac{};
    effects::PcxPalette(file.data(), file.size(), dac.data());
    EXPECT_EQ(dac[0], 0);
    EXPECT_EQ(dac[7], 1);
    EXPECT_EQ(dac[767], 255 >> 2);
    std::vector<std::uint8_t> tiny(100, 0xFF);
    effects::PcxPalette(tiny.data(), tiny.size(), dac.data());
    EXPECT_EQ(dac, (std::array<std::uint8_t, 768>{}));
}

class IntroPcxFiles : public ::testing::TestWithParam<const char*> {};

// Real 320x200 pictures from elsewhere: their pixel data ends right at the palette's marker.
TEST_P(IntroPcxFiles, PixelsEndAtThePaletteMarker) {
    const std::filesystem::path file = std::filesystem::path(ORLEK_TESTDATA) / "pcx" / GetParam();
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    std::vector<std::uint8_t> bytes = e2e::ReadBytes(file);
    const std::size_t marker = bytes.size() - effects::pcx_palette_bytes - 1;
    ASSERT_EQ(bytes.at(marker), 12);
    std::vector<std::uint8_t> picture(65535, 0);
    EXPECT_EQ(effects::DecodePcxPixels(bytes.data(), marker, picture.data(), picture.size()),
              effects::pcx_picture_bytes);
    EXPECT_LT(effects::DecodePcxPixels(bytes.data(), marker - 1, picture.data(), picture.size()),
              effects::pcx_picture_bytes);
}

INSTANTIATE_TEST_SUITE_P(Testdata, IntroPcxFiles, ::testing::Values("mysha.pcx", "allegro.pcx"),
                         [](const auto& test) {
                             std::string name = test.param;
                             return name.substr(0, name.find('.'));
                         });

class IntroRun : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        effects::ResetIntro();
        pc::SetHost(&host);
    }
    static std::uint8_t Pixel(std::uint32_t page, int x, int y) {
        return pc::vga::Display().planes[x & 3][page + std::uint32_t(y * 80 + x / 4)];
    }
    static std::uint32_t StartAddress() {
        const auto& crtc = pc::vga::Display().crtc;
        return std::uint32_t(crtc[pc::vga::crtc::start_high] << 8 | crtc[pc::vga::crtc::start_low]);
    }
    testing_support::FakeHost host;
};

TEST_F(IntroRun, AKeyHeldAtTheStartEndsItAfterTheFirstFrame) {
    host.PressAt(0, pc::keyboard::scan::space);
    std::size_t heap = pc::memory::HeapFree();
    effects::RunIntro();
    EXPECT_EQ(effects::IntroFramesDrawn(), 1);
    EXPECT_EQ(pc::memory::HeapFree(), heap);
    // The key is still there for the menu.
    EXPECT_TRUE(pc::keyboard::KeyAvailable());
    // The first frame shows the black page; the strip went into the other one.
    EXPECT_EQ(StartAddress(), 0u);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(0, x, 99), 0) << x;
    EXPECT_NE(Pixel(16384, 160, 99), 0);
    EXPECT_EQ(Pixel(16384, 160, 98), 0);
    EXPECT_EQ(Pixel(16384, 99, 99), 0);
    // Unchained, and faded out but for register 0.
    EXPECT_FALSE(pc::vga::Display().seq[pc::vga::seq::memory_mode] & pc::vga::seq::chain4);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(pc::dac::Registers()[i], (pc::dac::Rgb{0, 0, 0})) << i;
}

TEST_F(IntroRun, AKeyReleasedBeforeThePortIsReadDoesNotEndIt) {
    const double frame_us = pc::vga::CurrentTiming().FrameUs();
    host.PressAt(500'000, pc::keyboard::scan::space);
    host.ReleaseAt(501'000, pc::keyboard::scan::space);
    host.PressAt(3'000'000, pc::keyboard::scan::enter);
    effects::RunIntro();
    EXPECT_NEAR(effects::IntroFramesDrawn(), 3'000'000 / frame_us, 1.5);

    // Grown to full size: column 0 stays black, and the last screen row shows picture row 198.
    std::vector<std::uint8_t> picture(65535, 0);
    effects::DecodePcxPixels(assets::intro_pcx, assets::intro_pcx_size, picture.data(),
                             picture.size());
    for (std::uint32_t page : {0u, 16384u}) {
        for (int y = 0; y < 200; ++y) ASSERT_EQ(Pixel(page, 0, y), 0) << y;
        EXPECT_EQ(Pixel(page, 1, 0), picture[0]);
        EXPECT_EQ(Pixel(page, 1, 199), picture[198 * 320]);
    }
    // And both pages hold that same whole picture.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(Pixel(0, x, y), Pixel(16384, x, y)) << x << "," << y;
}

}  // namespace
