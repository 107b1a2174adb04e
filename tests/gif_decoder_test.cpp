// The picture decoder against giflib: pictures giflib wrote, code streams built by hand for the
// LZW corners giflib's encoder never produces, and real pictures from elsewhere. Every pixel of
// the VESA frame buffer and every DAC register is compared with giflib's own decode.
#include "pictures/gif_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "pictures/vesa.h"
#include "support/e2e.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::uint8_t Pattern(int x, int y) {
    return std::uint8_t(((x / 7) ^ (y / 5)) * 3 + (x * y) % 13);
}

std::vector<GifColorType> TestColours() {
    std::vector<GifColorType> c(256);
    for (int i = 0; i < 256; ++i)
        c[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t((i * 37) & 0xFF)};
    return c;
}

struct Picture {
    int width, height, left = 0, top = 0;
    bool interlaced = false;
    std::function<std::uint8_t(int, int)> pixel = Pattern;
};

// giflib's encoder, with the layout the magazine's pictures have: the global table of 256
// colours, the image descriptor straight after it.
void WriteWithGiflib(const fs::path& path, const Picture& p) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    auto colours = TestColours();
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    ASSERT_EQ(EGifPutScreenDesc(gif, 640, 480, 8, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, p.left, p.top, p.width, p.height, p.interlaced, nullptr),
              GIF_OK);
    std::vector<int> order;
    if (p.interlaced) {
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < p.height; y += step) order.push_back(y);
    } else {
        for (int y = 0; y < p.height; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(p.width);
    for (int y : order) {
        for (int x = 0; x < p.width; ++x) line[x] = p.pixel(x, y);
        ASSERT_EQ(EGifPutLine(gif, line.data(), p.width), GIF_OK);
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

// A code stream written code by code, its widths following the decoder's table as it grows.
class CodeWriter {
public:
    explicit CodeWriter(int minimum) : minimum_(minimum) {}

    int clear() const { return 1 << minimum_; }
    int end() const { return clear() + 1; }
    int next_free() const { return next_free_; }
    bool after_clear() const { return after_clear_; }

    void Put(int code) {
        Bits(code);
        if (code == clear()) {
            size_ = minimum_ + 1;
            next_free_ = end() + 1;
            after_clear_ = true;
            return;
        }
        if (code == end()) return;
        if (!after_clear_ && next_free_ < 4096) {
            ++next_free_;
            if (next_free_ == 1 << size_ && size_ < 12) ++size_;
        }
        after_clear_ = false;
    }
    Bytes Finish(int minimum_size_byte, int block_size) {
        if (used_) bytes_.push_back(std::uint8_t(accumulator_));
        Bytes out{std::uint8_t(minimum_size_byte)};
        for (std::size_t i = 0; i < bytes_.size(); i += std::size_t(block_size)) {
            std::size_t n = std::min(std::size_t(block_size), bytes_.size() - i);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), bytes_.begin() + std::ptrdiff_t(i),
                       bytes_.begin() + std::ptrdiff_t(i + n));
        }
        out.push_back(0);
        return out;
    }

private:
    void Bits(int code) {
        accumulator_ |= std::uint32_t(code) << used_;
        used_ += size_;
        while (used_ >= 8) {
            bytes_.push_back(std::uint8_t(accumulator_));
            accumulator_ >>= 8;
            used_ -= 8;
        }
    }
    int minimum_;
    int size_ = minimum_ + 1;
    int next_free_ = (1 << minimum_) + 2;
    bool after_clear_ = true;
    std::uint32_t accumulator_ = 0;
    int used_ = 0;
    Bytes bytes_;
};

// The fixed layout around a code stream: header, screen descriptor, 256 colours, descriptor.
Bytes Wrap(int width, int height, std::uint8_t flags, const Bytes& data, int left = 0,
           int top = 0) {
    Bytes b = {'G', 'I', 'F', '8', '7', 'a', 0x80, 0x02, 0xE0, 0x01, 0xF7, 0, 0};
    for (const GifColorType& c : TestColours()) b.insert(b.end(), {c.Red, c.Green, c.Blue});
    b.insert(b.end(), {0x2C, std::uint8_t(left), std::uint8_t(left >> 8), std::uint8_t(top),
                       std::uint8_t(top >> 8), std::uint8_t(width), std::uint8_t(width >> 8),
                       std::uint8_t(height), std::uint8_t(height >> 8), flags});
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(';');
    return b;
}

struct StreamOptions {
    int pixels;
    int clears_at_start = 1;
    double table_code_share = 0.7;  // how often a defined code rather than a root comes
    bool force_kwkwk = false;
    int clear_after_codes = 0;  // 0: never clear again (the table fills and stays full)
    int block_size = 255;
    bool fills_table = false;  // the stream must define code 4095 and go on with it full
};

// Random valid codes until exactly `pixels` pixels are made.
Bytes RandomStream(const StreamOptions& o) {
    CodeWriter w(8);
    std::mt19937 random(12345);
    std::vector<int> length(4096, 1);
    int old = -1, made = 0, codes = 0, codes_when_full = 0;
    for (int i = 0; i < o.clears_at_start; ++i) w.Put(w.clear());
    while (made < o.pixels) {
        int left = o.pixels - made;
        int code = int(random() % 256);
        if (!w.after_clear() && old >= 0) {
            bool table = std::uniform_real_distribution<>(0, 1)(random) < o.table_code_share;
            int top = std::min(w.next_free(), 4095);
            if (o.force_kwkwk && w.next_free() < 4096 && random() % 4 == 0)
                code = w.next_free();
            else if (table && top > 258)
                code = 258 + int(random() % unsigned(top - 258));
        }
        int len = code == w.next_free() ? length[old] + 1 : code < 256 ? 1 : length[code];
        if (len > left) code = 0, len = 1;
        if (!w.after_clear() && old >= 0 && w.next_free() < 4096)
            length[w.next_free()] = length[old] + 1;
        w.Put(code);
        old = code;
        made += len;
        if (w.next_free() == 4096) ++codes_when_full;
        if (o.clear_after_codes && ++codes % o.clear_after_codes == 0 && made < o.pixels) {
            w.Put(w.clear());
            old = -1;
        }
    }
    if (o.fills_table) {
        EXPECT_GT(codes_when_full, 100) << "the table never filled";
    }
    w.Put(w.end());
    return w.Finish(8, o.block_size);
}

struct GifCase {
    std::string name;
    std::function<void(const fs::path&)> make;
};
void PrintTo(const GifCase& c, std::ostream* os) {
    *os << c.name;
}

std::string GeneratedItem(const char* name) {
    return std::string(ORLEK_GEN) + "/items/" + name;
}

void Copy(const char* from, const fs::path& to) {
    WriteFile(to, e2e::ReadBytes(GeneratedItem(from)));
}

std::vector<GifCase> Cases() {
    auto giflib = [](Picture p) { return [p](const fs::path& path) { WriteWithGiflib(path, p); }; };
    auto stream = [](int w, int h, StreamOptions o, std::uint8_t flags = 0) {
        o.pixels = w * h;
        return [=](const fs::path& path) { WriteFile(path, Wrap(w, h, flags, RandomStream(o))); };
    };
    return {
        {"chamber", [](const fs::path& p) { Copy("chamber.gif", p); }},
        {"scehne", [](const fs::path& p) { Copy("scehne.gif", p); }},
        {"spirit", [](const fs::path& p) { Copy("spirit.gif", p); }},
        {"interlaced_full_screen", giflib({640, 480, 0, 0, true})},
        {"interlaced_five_rows", giflib({33, 5, 0, 0, true})},
        {"narrower_than_the_screen", giflib({200, 90})},
        {"left_and_top_not_zero", giflib({120, 60, 300, 200})},
        {"one_colour_runs", giflib({640, 40, 0, 0, false, [](int, int) { return 7; }})},
        {"two_clear_codes_in_a_row", stream(160, 50, {.pixels = 0, .clears_at_start = 2})},
        {"kwkwk_codes", stream(160, 50, {.pixels = 0, .force_kwkwk = true})},
        {"table_fills_to_4096_and_stays_full",
         stream(640, 120, {.pixels = 0, .fills_table = true})},
        {"table_full_then_clear_codes",
         stream(640, 120, {.pixels = 0, .clear_after_codes = 5000, .fills_table = true})},
        {"codes_straddle_short_sub_blocks",
         stream(300, 40, {.pixels = 0, .force_kwkwk = true, .block_size = 3})},
        {"one_byte_sub_blocks", stream(100, 30, {.pixels = 0, .block_size = 1})},
        {"interlaced_hand_made", stream(64, 21, {.pixels = 0}, 0x40)},
    };
}

class GifDecoderTest : public ::testing::TestWithParam<GifCase> {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        pictures::ResetVesa();
        pictures::ResetGif();
    }
    testing_support::TempDir dir_;
};

// Decodes `name` onto the VESA screen as the gallery does.
void DecodeOurs(const std::string& name) {
    ASSERT_TRUE(pictures::VesaInit(pc::vesa::mode_640x480x256));
    pictures::GifOpen(name);
    pictures::GifSetPalette();
    pictures::GifStartData();
    pictures::GifDecode();
    pictures::GifClose();
}

// giflib's decode against the frame buffer and the DAC: the picture at (0, 0), whatever its
// left and top, and the rest of the screen untouched.
void ExpectSameAsGiflib(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    const SavedImage& image = gif->SavedImages[0];
    int w = image.ImageDesc.Width, h = image.ImageDesc.Height;
    const auto& fb = pc::vga::Display().vesa;
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int want = x < w && y < h ? image.RasterBits[y * w + x] : 0;
            if (fb[std::size_t(y * 640 + x)] != want && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(fb[y * 640 + x])
                              << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
    const ColorMapObject* map = gif->SColorMap;
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < map->ColorCount; ++i) {
        const pc::dac::Rgb& r = pc::dac::Registers()[i];
        EXPECT_EQ(r, (pc::dac::Rgb{std::uint8_t(map->Colors[i].Red >> 2),
                                   std::uint8_t(map->Colors[i].Green >> 2),
                                   std::uint8_t(map->Colors[i].Blue >> 2)}))
            << "colour " << i;
    }
    DGifCloseFile(gif, &error);
}

TEST_P(GifDecoderTest, DrawsEveryPixelAndColourAsGiflibDecodesThem) {
    GetParam().make("case.gif");
    if (HasFatalFailure()) return;
    DecodeOurs("case.gif");
    ExpectSameAsGiflib("case.gif");
}

INSTANTIATE_TEST_SUITE_P(Pictures, GifDecoderTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

// A second picture decodes the same after a first one left its table and row order behind.
TEST(GifDecoderState, APictureAfterAnotherDecodesAsOnItsOwn) {
    testing_support::ResetAll();
    testing_support::TempDir dir;
    WriteWithGiflib("first.gif", {640, 480, 0, 0, true});
    WriteWithGiflib("second.gif",
                    {300, 200, 0, 0, false, [](int x, int y) { return std::uint8_t(x + 3 * y); }});
    DecodeOurs("first.gif");
    DecodeOurs("second.gif");
    ExpectSameAsGiflib("second.gif");
}

// The window position is the bank in units of the granularity; the frame buffer ends up the
// same whichever the card has, for rows in order and in interlaced order alike.
struct BankCase {
    const char* name;
    int granularity_kb;
    bool interlaced;
};
void PrintTo(const BankCase& c, std::ostream* os) {
    *os << c.name;
}

class VesaBankTest : public ::testing::TestWithParam<BankCase> {};

TEST_P(VesaBankTest, MovesTheWindowInGranularityUnitsAndDrawsRowsAcrossBanks) {
    testing_support::ResetAll();
    pictures::ResetVesa();
    testing_support::TempDir dir;
    pc::vesa::SetGranularityKb(GetParam().granularity_kb);
    ASSERT_TRUE(pictures::VesaInit(pc::vesa::mode_640x480x256));
    EXPECT_EQ(pictures::Vesa().granularity, GetParam().granularity_kb);
    for (int bank : {3, 0, 4, 1}) {
        pictures::VesaSetBank(std::uint8_t(bank));
        EXPECT_EQ(pc::vga::Display().vesa_window_base, std::uint32_t(bank) * 65536) << bank;
        EXPECT_EQ(pictures::Vesa().current_bank, bank);
    }
    // Row 102 runs from offset 65280 to 65919: across the first bank boundary.
    std::vector<std::uint8_t> row(640);
    for (int x = 0; x < 640; ++x) row[x] = std::uint8_t(x * 7);
    EXPECT_FALSE(pictures::VesaPutRow(0, 102, 639, row.data()));
    EXPECT_TRUE(pictures::VesaPutRow(0, 101, 639, row.data()));
    // A run whose last byte is a bank's last byte counts as crossing.
    EXPECT_FALSE(pictures::VesaPutRow(0, 102, 255, row.data()));
    EXPECT_TRUE(pictures::VesaPutRow(0, 102, 254, row.data()));

    WriteWithGiflib("banks.gif", {640, 480, 0, 0, GetParam().interlaced});
    pictures::ResetGif();
    DecodeOurs("banks.gif");
    ExpectSameAsGiflib("banks.gif");
}

INSTANTIATE_TEST_SUITE_P(Granularity, VesaBankTest,
                         ::testing::Values(BankCase{"64KB_rows_in_order", 64, false},
                                           BankCase{"64KB_interlaced", 64, true},
                                           BankCase{"4KB_rows_in_order", 4, false},
                                           BankCase{"4KB_interlaced", 4, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Without mode information there is no window to move: nothing is drawn, nothing divides by
// the zero granularity.
TEST(VesaWithoutModeInformation, InitFailsAndWritesGoNowhere) {
    testing_support::ResetAll();
    pictures::ResetVesa();
    EXPECT_FALSE(pictures::VesaInit(0x103));
    EXPECT_EQ(pictures::Vesa().granularity, 0);
    pictures::VesaSetBank(3);
    pictures::VesaPutPixel(5, 300, 9);
    std::uint8_t row[4] = {1, 2, 3, 4};
    EXPECT_TRUE(pictures::VesaPutRow(0, 0, 3, row));
    EXPECT_EQ(pc::vga::Display().vesa_window_base, 0u);
}

// Real pictures from elsewhere, with the indices and palettes their sources give. Those with
// blocks before the image are first laid out as the decoder needs them (extensions dropped).
fs::path TestData() {
    return fs::path(ORLEK_TESTDATA) / "gif";
}

Bytes FixedLayout(const Bytes& gif) {
    if (gif.size() < 800 || (gif[10] & 0x87) != 0x87) return {};
    std::size_t at = 781;
    while (at < gif.size() && gif[at] == 0x21) {
        at += 2;
        while (at < gif.size() && gif[at] != 0) at += gif[at] + 1u;
        ++at;
    }
    if (at + 10 > gif.size() || gif[at] != 0x2C || (gif[at + 9] & 0x80)) return {};
    Bytes out(gif.begin(), gif.begin() + 781);
    out.insert(out.end(), gif.begin() + std::ptrdiff_t(at), gif.end());
    return out;
}

struct RealCase {
    const char* file;
    const char* expected;  // .indexes and .palette beside the picture, or nullptr: giflib
};
void PrintTo(const RealCase& c, std::ostream* os) {
    *os << c.file;
}

class RealGifTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealGifTest, DecodesAsItsSourceSays) {
    fs::path source = TestData() / GetParam().file;
    if (!fs::exists(source)) GTEST_SKIP() << "no " << source;
    testing_support::ResetAll();
    pictures::ResetVesa();
    pictures::ResetGif();
    testing_support::TempDir dir;
    Bytes fixed = FixedLayout(e2e::ReadBytes(source));
    ASSERT_FALSE(fixed.empty()) << "has a local colour table or no 256-colour global table";
    WriteFile("real.gif", fixed);
    DecodeOurs("real.gif");
    ExpectSameAsGiflib("real.gif");
    if (!GetParam().expected) return;
    Bytes indexes = e2e::ReadBytes(TestData() / (std::string(GetParam().expected) + ".indexes"));
    Bytes palette = e2e::ReadBytes(TestData() / (std::string(GetParam().expected) + ".palette"));
    int w = fixed[786] | fixed[787] << 8, h = fixed[788] | fixed[789] << 8;
    ASSERT_EQ(indexes.size(), std::size_t(w * h));
    const auto& fb = pc::vga::Display().vesa;
    for (int y = 0; y < h; ++y)
        ASSERT_TRUE(std::equal(indexes.begin() + y * w, indexes.begin() + (y + 1) * w,
                               fb.begin() + y * 640))
            << "row " << y;
    ASSERT_EQ(palette.size(), 1024u);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* bgra = &palette[std::size_t(i) * 4];
        EXPECT_EQ(pc::dac::Registers()[i],
                  (pc::dac::Rgb{std::uint8_t(bgra[2] >> 2), std::uint8_t(bgra[1] >> 2),
                                std::uint8_t(bgra[0] >> 2)}))
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(TestData, RealGifTest,
                         ::testing::Values(RealCase{"bricks-dither.gif", "bricks-dither"},
                                           RealCase{"bricks-nodither.gif", "bricks-nodither"},
                                           RealCase{"hippopotamus.interlaced.gif", nullptr},
                                           RealCase{"hippopotamus.regular.gif", nullptr},
                                           RealCase{"PIC003.GIF", nullptr},
                                           RealCase{"HILLBACK.GIF", nullptr}),
                         [](const auto& test) {
                             std::string n = test.param.file;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

}  // namespace

namespace {

// Damaged pictures: the decoder ends, keeps the rows it finished and draws nothing else.
// `full_rows` of the damaged picture must equal the same rows of the undamaged one (decoded
// alongside); everything from row `blank_from` on stays black.
struct BadCase {
    std::string name;
    std::function<Bytes(const Bytes& good)> damage;
    int min_full_rows;  // at least these rows as in the good picture
    int blank_from;     // from this row on, nothing is drawn
    int width = 300;    // of the good picture, 60 rows high
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::size_t data_at = 792;  // first sub-block length byte

// The good picture's data with sub-blocks of one byte each, so that cuts are easy to place.
Bytes OneBytePicture(int width) {
    return Wrap(width, 60, 0, RandomStream({.pixels = width * 60, .block_size = 1}));
}

std::vector<BadCase> BadCases() {
    return {
        {"file_missing", [](const Bytes&) { return Bytes{}; }, 0, 0},
        {"cut_inside_the_colour_table",
         [](const Bytes& g) { return Bytes(g.begin(), g.begin() + 300); }, 0, 0},
        {"data_ends_before_the_end_code",
         [](const Bytes& g) {
             return Bytes(g.begin(),
                          g.begin() + std::ptrdiff_t(data_at + (g.size() - data_at) / 2));
         },
         10, 59},
        {"zero_length_block_in_the_middle",
         [](const Bytes& g) {
             Bytes b = g;
             b[data_at + 1 + 2 * ((b.size() - data_at) / 4)] = 0;
             return b;
         },
         10, 59},
        {"code_above_the_next_free_code",
         [](const Bytes& g) {
             Bytes b = g;
             // With one-byte blocks every other byte is data: fill a stretch with ones, codes
             // far above anything defined so early.
             for (std::size_t i = data_at + 2 + 2 * 60; i < data_at + 2 + 2 * 70; i += 2)
                 b[i] = 0xFF;
             return b;
         },
         0, 1},
        {"minimum_code_size_12",
         [](const Bytes& g) {
             Bytes b = g;
             b[data_at - 1] = 12;
             return b;
         },
         0, 0},
        {"wider_than_the_row_buffer", [](const Bytes& g) { return g; }, 60, 60, 1000},
    };
}

class GifBadDataTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(GifBadDataTest, EndsKeepingTheRowsFinishedAndDrawsNothingElse) {
    const BadCase& c = GetParam();
    testing_support::ResetAll();
    pictures::ResetVesa();
    pictures::ResetGif();
    testing_support::TempDir dir;
    Bytes good = OneBytePicture(c.width);
    WriteFile("good.gif", good);
    DecodeOurs("good.gif");
    std::vector<std::uint8_t> want = pc::vga::Display().vesa;
    ExpectSameAsGiflib("good.gif");  // wider than the screen: its first 640 columns

    Bytes bad = c.damage(good);
    if (!bad.empty()) WriteFile("bad.gif", bad);
    pictures::ResetGif();
    DecodeOurs("bad.gif");
    const auto& fb = pc::vga::Display().vesa;
    int full = 0;
    while (full < 480 &&
           std::equal(fb.begin() + full * 640, fb.begin() + (full + 1) * 640,
                      want.begin() + full * 640) &&
           std::any_of(fb.begin() + full * 640, fb.begin() + (full + 1) * 640,
                       [](std::uint8_t p) { return p != 0; }))
        ++full;
    EXPECT_GE(full, c.min_full_rows);
    EXPECT_TRUE(std::all_of(fb.begin() + std::ptrdiff_t(c.blank_from) * 640, fb.end(),
                            [](std::uint8_t p) { return p == 0; }))
        << "drawn from row " << c.blank_from << " on";
}

INSTANTIATE_TEST_SUITE_P(Damaged, GifBadDataTest, ::testing::ValuesIn(BadCases()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
