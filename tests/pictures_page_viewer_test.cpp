// The page viewer in process: the page that the arrows slide in, cell for cell, and the
// caller's screen and colours given back on Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/options.h"
#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "pictures/page_viewer.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

namespace scan = pc::keyboard::scan;

constexpr int page_bytes = pc::vga::text_screen_bytes, row_bytes = pc::vga::text_row_bytes;
// Keys are held as the frontends hold them: the viewer looks at port 0x60 only after a pulse
// step of more than 100 ms, and a key already up by then is not seen there.
constexpr std::int64_t key_gap_us = 500'000, held_us = 200'000;

// Every cell of every page differs from its neighbours and from the other pages, so a cell
// taken from the wrong column or page shows. No attribute is 1 or 5, which the viewer swaps.
std::vector<std::uint8_t> Pages(int count) {
    std::vector<std::uint8_t> pages(std::size_t(count) * page_bytes);
    for (int p = 0; p < count; ++p)
        for (int cell = 0; cell < page_bytes / 2; ++cell) {
            pages[std::size_t(p * page_bytes + cell * 2)] = std::uint8_t(cell * 3 + p * 101);
            pages[std::size_t(p * page_bytes + cell * 2 + 1)] = std::uint8_t(0x20 + p);
        }
    return pages;
}

struct ViewerCase {
    const char* name;
    int count;
    std::vector<std::uint8_t> keys;  // pressed one after the other before Esc
    int shown;                       // the page on screen before Esc
    int flashing;
};
void PrintTo(const ViewerCase& c, std::ostream* os) {
    *os << c.name;
}

class PageViewerTest : public ::testing::TestWithParam<ViewerCase> {
protected:
    void SetUp() override { testing_support::ResetAll(); }
    void TearDown() override { testing_support::ResetAll(); }
};

TEST_P(PageViewerTest, ShowsThePageTheArrowsReachAndGivesTheCallersScreenBack) {
    const ViewerCase& c = GetParam();
    content::CurrentOptions().flashing = c.flashing;
    std::vector<std::uint8_t> pages = Pages(c.count);
    // The caller's screen, with cells in colour 1 that the viewer takes over while it is open.
    std::uint8_t* text = screen::TextScreen();
    for (int i = 0; i < page_bytes; i += 2) {
        text[i] = std::uint8_t(i / 2 + 7);
        text[i + 1] = i % 6 == 0 ? 1 : 0x4E;
    }
    std::array<std::uint8_t, page_bytes> caller;
    std::copy_n(text, page_bytes, caller.begin());
    screen::SetDacRegister(1, 50, 50, 11);
    screen::SetDacRegister(2, 21, 21, 21);

    testing_support::FakeHost host;
    std::int64_t at = pc::timer::NowUs() + key_gap_us;
    for (std::uint8_t key : c.keys) {
        host.PressAt(at, key);
        host.ReleaseAt(at + held_us, key);
        at += key_gap_us;
    }
    std::int64_t look_at = at - held_us;
    std::vector<std::uint8_t> before_esc;
    const std::int64_t give_up = at + 60'000'000;
    host.on_sync = [&](std::int64_t now) {
        if (now > give_up) throw std::runtime_error("the viewer did not end on Esc");
        if (before_esc.empty() && now >= look_at)
            before_esc.assign(screen::TextScreen(), screen::TextScreen() + page_bytes);
    };
    host.PressAt(at, scan::esc);
    host.ReleaseAt(at + held_us, scan::esc);

    const std::string status(72 - 2, '-');
    pictures::PageViewer(pages.data(), std::uint8_t(c.count), 0, 7, status + "[0");

    ASSERT_EQ(before_esc.size(), std::size_t(page_bytes));
    const std::uint8_t* page = pages.data() + (c.shown - 1) * page_bytes;
    for (int row = 1; row <= 24; ++row)
        EXPECT_TRUE(std::equal(page + (row - 1) * row_bytes, page + row * row_bytes,
                               before_esc.begin() + (row - 1) * row_bytes))
            << "row " << row;
    std::string number;
    for (int column = 71; column <= 77; ++column)
        number += char(before_esc[std::size_t(24 * row_bytes + (column - 1) * 2)]);
    char expected[8];
    std::snprintf(expected, sizeof expected, "[%02d/%02d]", c.shown, c.count);
    EXPECT_EQ(number, expected);

    EXPECT_TRUE(std::equal(caller.begin(), caller.end(), screen::TextScreen()));
    const auto& dac = pc::dac::Registers();
    EXPECT_EQ(dac[1], (pc::dac::Rgb{50, 50, 11}));
    EXPECT_EQ(dac[2], (pc::dac::Rgb{21, 21, 21}));
    EXPECT_EQ(dac[3], (pc::dac::Rgb{63, 63, 63}));
    EXPECT_EQ(dac[5], (pc::dac::Rgb{50, 50, 11})) << "colour 1 as found, for the cells of 5";
    if (!c.flashing) {
        EXPECT_EQ(dac[4], (pc::dac::Rgb{42, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PageViewerTest,
    ::testing::Values(
        ViewerCase{"opens_on_page_1", 3, {}, 1, 1},
        ViewerCase{"right_slides_page_2_in", 3, {scan::right}, 2, 1},
        ViewerCase{
            "right_stops_at_the_last_page", 3, {scan::right, scan::right, scan::right}, 3, 1},
        ViewerCase{"left_slides_back", 3, {scan::right, scan::right, scan::left}, 2, 1},
        ViewerCase{"left_on_the_first_page_stays", 3, {scan::left}, 1, 1},
        ViewerCase{"one_page_ignores_the_arrows", 1, {scan::right, scan::left}, 1, 1},
        ViewerCase{"without_flashing", 3, {scan::right}, 2, 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
