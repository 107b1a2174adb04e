#include "viewer/rgb_view.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frontend/cell_colours.h"
#include "pc/ports.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "viewer/picture.h"

namespace viewer {
namespace {

constexpr int screen_width = 640, screen_height = 480;
constexpr int max_colours = 256;

DrawSettings ViewSettings(const DrawSettings& settings) {
    DrawSettings s = settings;
    s.dots = 8;  // 80 letters of 8 dots are the screen's 640
    s.scale = 1;
    return s;
}

int LetterLines(const Canvas& canvas, const DrawSettings& settings) {
    const ArtFont* font = canvas.font ? &*canvas.font : settings.font;
    return font && font->height >= 1 ? font->height : 16;
}

// The view's cells as a canvas of their own: 80 columns, blank past the art's ends.
Canvas ViewCanvas(const Canvas& canvas, int top, int left, int rows) {
    Canvas view{columns, {}, canvas.palette, canvas.font, canvas.ice};
    view.cells.resize(std::size_t(columns) * std::size_t(rows));
    for (int r = 0; r < rows && top + r < canvas.Rows(); ++r)
        for (int c = 0; c < columns && left + c < canvas.width; ++c)
            view.cells[std::size_t(r * columns + c)] =
                canvas.cells[std::size_t(top + r) * std::size_t(canvas.width) +
                             std::size_t(left + c)];
    return view;
}

int Distance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Past 256 colours the DAC has no room: the 16 of the palette and the first 240 of the cells'
// own stay, and the later ones take the nearest of those 240 (each colour worked out once).
void KeepTo256Colours(Canvas& view) {
    std::vector<Rgb> kept;
    std::unordered_map<std::uint32_t, Rgb> shown_as;
    auto fit = [&](Rgb& c) {
        const std::uint32_t key = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        if (auto known = shown_as.find(key); known != shown_as.end()) {
            c = known->second;
            return;
        }
        if (int(kept.size()) < max_colours - 16) {
            kept.push_back(c);
        } else {
            c = *std::min_element(kept.begin(), kept.end(),
                                  [&](Rgb a, Rgb b) { return Distance(a, c) < Distance(b, c); });
        }
        shown_as[key] = c;
    };
    for (Cell& cell : view.cells) {
        if (cell.has_fg_rgb) fit(cell.fg_rgb);
        if (cell.has_bg_rgb) fit(cell.bg_rgb);
    }
}

void SetDac(const std::vector<Rgb>& colours) {
    for (std::size_t i = 0; i < colours.size() && i < std::size_t(max_colours); ++i) {
        pc::Out(pc::port::dac_write_index, std::uint8_t(i));
        for (std::uint8_t part : {colours[i].r, colours[i].g, colours[i].b})
            pc::Out(pc::port::dac_data, std::uint8_t(part >> 2));
    }
}

// The BIOS's window over the frame buffer, as its mode information describes it.
struct Window {
    std::uint32_t function = 0;  // far pointer to the routine that moves it
    int granularity_kb = 64;
    int bank = -1;
} window;

int Le16(const pc::vesa::ModeInfo& info, int at) {
    return info[std::size_t(at)] | info[std::size_t(at) + 1] << 8;
}

// Copies a line of the screen through the 64 KB window, moving it where a bank begins.
void PutLine(int y, const std::uint8_t* pixels) {
    std::uint32_t at = std::uint32_t(y) * screen_width, left = screen_width;
    while (left > 0) {
        const int bank = int(at >> 16);
        if (bank != window.bank) {
            pc::vesa::CallWindowFunction(window.function, 0, 0,
                                         std::uint16_t(bank * 64 / window.granularity_kb));
            window.bank = bank;
        }
        const std::uint32_t count = std::min(left, 0x10000 - (at & 0xFFFF));
        pc::vga::WriteA000Block(at & 0xFFFF, pixels, count);
        pixels += count;
        at += count;
        left -= count;
    }
}

}  // namespace

bool HasRgbCells(const Canvas& canvas) {
    return std::any_of(canvas.cells.begin(), canvas.cells.end(),
                       [](const Cell& c) { return c.has_fg_rgb || c.has_bg_rgb; });
}

bool OpenRgbScreen() {
    if (pc::vesa::SetMode(pc::vesa::mode_640x480x256) != pc::vesa::success) return false;
    pc::vesa::ModeInfo info{};
    if (pc::vesa::GetModeInfo(pc::vesa::mode_640x480x256, info) != pc::vesa::success) return false;
    namespace f = pc::vesa::info;
    window.function = std::uint32_t(Le16(info, f::window_function)) |
                      std::uint32_t(Le16(info, f::window_function + 2)) << 16;
    window.granularity_kb = std::max(1, Le16(info, f::granularity_kb));
    window.bank = -1;
    return window.function != 0;
}

int RgbViewRows(const Canvas& canvas, const DrawSettings& settings) {
    return std::max(1, screen_height / LetterLines(canvas, settings));
}

void ShowRgbRows(const Canvas& canvas, const DrawSettings& settings, int top, int left) {
    const int rows = RgbViewRows(canvas, settings);
    Canvas view = ViewCanvas(canvas, top, left, rows);
    const DrawSettings s = ViewSettings(settings);
    Look look = LookOf(view, s);
    if (!look.indexed) {
        KeepTo256Colours(view);
        look = LookOf(view, s);
    }
    if (!look.indexed) return;
    Pixels px = DrawRows(view, look, 0, rows);
    SetDac(look.colours);
    std::vector<std::uint8_t> black(screen_width, 0);
    for (int y = 0; y < screen_height; ++y)
        PutLine(y, y < px.height ? &px.data[std::size_t(y) * std::size_t(px.width)] : black.data());
}

void ShowExactColours(const Canvas& canvas, const DrawSettings& settings, int top, int left,
                      int rows) {
    // Only the colours: a playback asks for every byte that changes the picture.
    Look look;
    look.palette = canvas.palette ? *canvas.palette : VgaPalette();
    look.ice = canvas.ice || settings.ice;
    auto pack = [](Rgb c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; };
    // Past the art's ends the blank cells keep their attributes' colours.
    std::vector<frontend::CellColours> exact(std::size_t(columns) * std::size_t(rows));
    for (int r = 0; r < rows && top + r < canvas.Rows(); ++r)
        for (int c = 0; c < columns && left + c < canvas.width; ++c) {
            const CellRgb rgb =
                ColoursOf(look, canvas.cells[std::size_t(top + r) * std::size_t(canvas.width) +
                                             std::size_t(left + c)]);
            exact[std::size_t(r * columns + c)] = {true, pack(rgb.fg), pack(rgb.bg)};
        }
    frontend::SetCellColours(std::move(exact));
}

}  // namespace viewer
