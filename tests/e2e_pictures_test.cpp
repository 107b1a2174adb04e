// The gallery, its pictures and logo pages, and "Other stuff", end to end: headless runs of the
// magazine driven by key scripts, read back through their shots.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "assets/credits.h"
#include "pc/vga.h"
#include "shell/main_menu.h"
#include "support/e2e.h"

namespace {

using e2e::Key;
using e2e::TakeShot;
using e2e::Wait;

using e2e::Shot;

// Each screen is waited for until it takes keys; the end scroller of the credits, in machine time.
constexpr int credits_ms = 180000;        // the whole end scroller, with room to grow
constexpr int credits_running_ms = 4000;  // the scroller is on the 320x200 screen by then
// An Esc that cut the scroller short would have it back in text mode 2.5 s later (its 1 s pause
// and the fade); the whole scroller takes far longer.

std::string CellText(const Shot& s, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += char(s.Char(c, row));
    return text;
}

struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

std::optional<Rgba> ReadPng(const e2e::fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Rgba out{int(image.width), int(image.height), {}};
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return std::nullopt;
    return out;
}

// What the screen shows of a 6-bit DAC component.
std::uint32_t Shown(int v) {
    return std::uint32_t((v << 2) | (v >> 4));
}

// A run's shot must exist; the test stops otherwise.
#define SHOT(var, run, name)                                   \
    auto var##_shot = e2e::ReadShot(run, name);                \
    ASSERT_TRUE(var##_shot.has_value()) << "no shot " << name; \
    const Shot& var = *var##_shot

// A picture in 640x480 with its own colours, pixel for pixel as giflib decodes the file; Esc
// back to the gallery as it was, a second Esc back to the main menu as it was.
TEST(E2ePictures, ChamberShowsAsGiflibDecodesItAndEscGoesBackOneScreenAtATime) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + Key("Down Down Down Down") + Wait(500) + TakeShot("menu") +
                         Key("Enter") + e2e::WaitKeys() + TakeShot("gallery") + Key("Enter") +
                         e2e::WaitKeys() + TakeShot("picture") + Key("Esc") + e2e::WaitKeys() +
                         TakeShot("gallery_again") + Key("Esc") +
                         // Back in the menu, past its step's sparkle, as it was shot before.
                         e2e::WaitKeys() + Wait(100) + TakeShot("menu_again") +
                         std::string(e2e::quit_script);
    e2e::Outcome run = box.Run({.script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    auto png = ReadPng(run.shots / "picture.png");
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, 640);
    ASSERT_EQ(png->height, 480);
    int error = 0;
    std::string source = std::string(ORLEK_GEN) + "/items/chamber.gif";
    GifFileType* gif = DGifOpenFileName(source.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    const SavedImage& image = gif->SavedImages[0];
    ASSERT_EQ(image.ImageDesc.Width, 640);
    ASSERT_EQ(image.ImageDesc.Height, 480);
    int wrong = 0;
    for (int i = 0; i < 640 * 480; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[image.RasterBits[i]];
        std::uint32_t want =
            Shown(c.Red >> 2) | Shown(c.Green >> 2) << 8 | Shown(c.Blue >> 2) << 16 | 0xFF000000u;
        if (png->pixels[std::size_t(i)] != want) ++wrong;
    }
    DGifCloseFile(gif, &error);
    EXPECT_EQ(wrong, 0) << "pixels unlike giflib's decode";

    SHOT(gallery, run, "gallery");
    SHOT(gallery_again, run, "gallery_again");
    const int title_at = int(assets::gallery_caption_chamber.find("\"Chamber\""));
    EXPECT_EQ(CellText(gallery, 11 + title_at, 16, 9), "\"Chamber\"");
    EXPECT_EQ(gallery.Attr(11, 16), 0x30) << "the first entry highlighted";
    EXPECT_EQ(gallery_again.text, gallery.text);
    for (int i : {0, 2, 3, 4, 5, 6, 7})  // register 1 pulses
        EXPECT_EQ(gallery_again.Register(i), gallery.Register(i)) << "register " << i;

    SHOT(menu, run, "menu");
    SHOT(menu_again, run, "menu_again");
    EXPECT_EQ(menu_again.text, menu.text);
    EXPECT_FALSE(e2e::fs::exists(run.dir / "chamber.gif"));
}

// The logo pages: the number follows Right and Left and stops at both ends; the Esc that
// closes the options box leaves the viewer open; Esc gives the gallery back as it was.
TEST(E2ePictures, LogoPageNumbersFollowTheArrowsAndStopAtTheEnds) {
    e2e::Sandbox box;
    std::string script =
        e2e::ToMenu() + Key("Down Down Down Down Enter") + e2e::WaitKeys() + Key("Down Down Down") +
        Wait(300) + TakeShot("gallery") + Key("Enter") + e2e::WaitKeys() + TakeShot("p1") +
        Key("Left") + Wait(300) + TakeShot("left_on_first") + Key("Right") + Wait(300) +
        TakeShot("p2") + Key("Right Right Right Right") + Wait(300) + TakeShot("p6") +
        Key("Right") + Wait(300) + TakeShot("right_on_last") + Key("Left") + Wait(300) +
        TakeShot("p5") + Key("Tilde") + e2e::WaitKeys() + Key("Esc") + e2e::WaitKeys() +
        TakeShot("after_options") + Key("Esc") + e2e::WaitKeys() + TakeShot("gallery_again") +
        Key("Esc") + e2e::WaitKeys() + std::string(e2e::quit_script);
    e2e::Outcome run = box.Run({.script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (auto [name, status] : {std::pair{"p1", "[01/06]"},
                                {"left_on_first", "[01/06]"},
                                {"p2", "[02/06]"},
                                {"p6", "[06/06]"},
                                {"right_on_last", "[06/06]"},
                                {"p5", "[05/06]"},
                                {"after_options", "[05/06]"}}) {
        SHOT(shot, run, name);
        EXPECT_EQ(CellText(shot, 71, 25, 7), status) << name;
        EXPECT_EQ(CellText(shot, 33, 25, 30), "[~] - options  [arrows] - move") << name;
    }
    SHOT(gallery, run, "gallery");
    SHOT(gallery_again, run, "gallery_again");
    EXPECT_EQ(gallery.Attr(11, 19), 0x30) << "the logos entry highlighted";
    EXPECT_EQ(gallery_again.text, gallery.text);
}

constexpr std::array<std::string_view, 5> other_labels = {
    " Group Info            ", " Letters               ", " Advertisement         ",
    " Credits               ", " Group E-Mail List     "};
constexpr std::uint8_t highlight = 0x16, plain = 0x08;

int HighlightedRow(const Shot& s, int first, int last) {
    int found = 0;
    for (int row = first; row <= last; ++row)
        if (s.Attr(31, row) == highlight) found = found ? -1 : row;
    return found;
}

void ExpectOtherStuff(const Shot& s, int selected, const char* name) {
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CellText(s, 31, 16 + i, 22), other_labels[i].substr(0, 22)) << name;
    EXPECT_EQ(HighlightedRow(s, 16, 23), 15 + selected) << name;
}

// Other stuff: its five entries, Up on the first changing nothing, the advertisement pages,
// the letters in the viewer, the credits with the three blocks after them, and Esc bringing
// the main menu's entries back with "Other stuff" highlighted.
TEST(E2eOtherStuff, EntriesOpenTheirScreensAndEscBringsTheMainMenuBack) {
    e2e::Sandbox box;
    std::string script =
        e2e::ToMenu() + Key("Down Down Down Down Down Down Enter") + e2e::WaitKeys() +
        TakeShot("other") + Key("Up") + Wait(300) + TakeShot("up_on_first") + Key("Down Enter") +
        e2e::WaitKeys() + TakeShot("letters") + Key("Esc") + e2e::WaitKeys() +
        TakeShot("after_letters") + Key("Down Enter") + e2e::WaitKeys() + TakeShot("a1") +
        Key("Right Right Right") + Wait(300) + TakeShot("a3") + Key("Left") + Wait(300) +
        TakeShot("a2") + Key("Esc") + e2e::WaitKeys() + TakeShot("after_adverts") +
        Key("Down Enter") + Wait(credits_running_ms) + Key("Esc") + Wait(2500) +
        TakeShot("credits_after_esc") + Wait(credits_ms) + TakeShot("after_credits") + Key("Esc") +
        e2e::WaitKeys() + TakeShot("menu") + std::string(e2e::quit_script);
    e2e::Outcome run = box.Run({.script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    SHOT(other, run, "other");
    ExpectOtherStuff(other, 1, "other");
    for (int row = 21; row <= 23; ++row)
        EXPECT_EQ(CellText(other, 1, row, 80), std::string(pc::vga::text_columns, '\0'));
    SHOT(up_on_first, run, "up_on_first");
    EXPECT_EQ(up_on_first.text, other.text);

    SHOT(letters, run, "letters");
    bool titled = false;
    for (const std::string& row : letters.rows)
        titled |= row.find("L e t t e r s") != std::string::npos ||
                  row.find("Letters") != std::string::npos;
    EXPECT_TRUE(titled) << "the letters in the viewer";
    SHOT(after_letters, run, "after_letters");
    ExpectOtherStuff(after_letters, 2, "after the letters");

    for (auto [name, status] : {std::pair{"a1", "[01/03]"}, {"a3", "[03/03]"}, {"a2", "[02/03]"}}) {
        SHOT(shot, run, name);
        EXPECT_EQ(
            CellText(shot, 1, 25, 77),
            std::string(" [~] - options  [arrows] - move adverts  [esc] - exit to main menu    ") +
                status)
            << name;
    }
    SHOT(after_adverts, run, "after_adverts");
    ExpectOtherStuff(after_adverts, 3, "after the adverts");
    EXPECT_EQ(CellText(after_adverts, 1, 25, 80), CellText(other, 1, 25, 80));

    EXPECT_EQ(e2e::PngSize(run.shots / "credits_after_esc.png"), std::make_pair(320, 200))
        << "Esc cut the credits short";
    SHOT(after_credits, run, "after_credits");
    ExpectOtherStuff(after_credits, 4, "after the credits");
    EXPECT_EQ(CellText(after_credits, 77, 25, 3), "\xDB\xDB\xDB");
    for (int c = 77; c <= 79; ++c) EXPECT_EQ(after_credits.Attr(c, 25), 0x08) << c;
    EXPECT_EQ(CellText(after_credits, 1, 25, 76), CellText(other, 1, 25, 76));

    SHOT(menu, run, "menu");
    for (int item = 1; item <= 8; ++item) {
        EXPECT_EQ(CellText(menu, 31, 15 + item, 22), shell::MenuLabel(item).substr(0, 22)) << item;
        if (item != 7) {
            EXPECT_EQ(menu.Attr(31, 15 + item), plain) << item;
        }
    }
    EXPECT_EQ(HighlightedRow(menu, 16, 23), 22) << "Other stuff highlighted";
}

}  // namespace
