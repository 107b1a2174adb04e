// The VGA card: video memory (text at B800, planes behind A000), sequencer, graphics
// controller, CRT controller, the text font and cursor, and the input status register that
// follows the beam.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc::vga {

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int text_row_bytes = text_columns * 2;  // a character and its attribute
inline constexpr int text_screen_bytes = text_rows * text_row_bytes;
inline constexpr int text_cells = text_columns * text_rows;
inline constexpr int plane_bytes = 65536;
inline constexpr int glyph_rows = 16;
inline constexpr int font_bytes = 256 * glyph_rows;

// Sequencer (0x3C4/0x3C5).
namespace seq {
inline constexpr int clocking_mode = 1;  // bit 0: 8-dot characters, bit 5: screen off
inline constexpr int map_mask = 2;       // planes a CPU write reaches
inline constexpr int memory_mode = 4;    // bit 3: chain 4, bit 2: odd/even off
inline constexpr std::uint8_t screen_off = 0x20, chain4 = 0x08, eight_dots = 0x01;
}  // namespace seq
// Attribute controller (0x3C0 index and data through one flip-flop, which a read of 0x3DA
// puts back to index; 0x3C1 reads).
namespace attr {
inline constexpr int mode_control = 0x10;  // bit 2: line graphics, bit 3: blink
inline constexpr std::uint8_t line_graphics = 0x04, blink_enable = 0x08;
}  // namespace attr
// CRT controller (0x3D4/0x3D5).
namespace crtc {
inline constexpr int cursor_start = 0x0A;  // bit 5: cursor off
inline constexpr int cursor_end = 0x0B;
inline constexpr int start_high = 0x0C, start_low = 0x0D;
inline constexpr int cursor_high = 0x0E, cursor_low = 0x0F;
inline constexpr int offset = 0x13;
inline constexpr int underline = 0x14;     // bit 6: doubleword addressing
inline constexpr int mode_control = 0x17;  // bit 6: byte mode
inline constexpr std::uint8_t cursor_off = 0x20;
}  // namespace crtc

enum class Mode { text80x25, graphics320x200, vesa640x480 };

// Beam timing of a mode: 70 Hz with 449 lines for the VGA modes, 60 Hz with 525 for VESA.
struct Timing {
    int total_lines;
    int visible_lines;
    int retrace_first_line;  // vertical retrace: this line and the next
    double line_us;
    double active_us;  // the visible part of a line
    double FrameUs() const { return total_lines * line_us; }
};
const Timing& CurrentTiming();

// Input status register 1 (0x3DA): bit 0 display disabled (any blanking), bit 3 vertical
// retrace.
inline constexpr std::uint8_t status_display_disabled = 0x01, status_vertical_retrace = 0x08;
std::uint8_t InputStatus(std::int64_t t_us);
// What reading 0x3DA does to the attribute controller: its next write is an index.
void ResetAttributeFlipFlop();
// Lets machine time run until (status & mask) is non-zero (want_set) or zero.
void WaitInputStatus(std::uint8_t mask, bool want_set);
// The first whole microsecond after t_us at which the status register reads differently.
std::int64_t NextStatusChangeUs(std::int64_t t_us);
// Frame number at a machine time (a new frame begins at the start of each retrace).
std::int64_t FrameAt(std::int64_t t_us);
// The first whole microsecond of frame n.
std::int64_t FrameStartUs(std::int64_t n);

// Port access for 0x3C0/1, 0x3C4/5, 0x3CE/F, 0x3D4/5 and 0x3DA.
void WritePort(std::uint16_t port, std::uint8_t value);
std::uint8_t ReadPort(std::uint16_t port);

// Text memory at B800: 32 KB, the visible screen at offset 0.
std::uint8_t* TextMemory();
// CPU access to segment A000, routed by the mode (chain 4, map mask, VESA window).
void WriteA000(std::uint32_t offset, std::uint8_t value);
std::uint8_t ReadA000(std::uint32_t offset);
void WriteA000Block(std::uint32_t offset, const std::uint8_t* data, std::uint32_t count);

// The display side.
struct State {
    Mode mode = Mode::text80x25;
    int bios_mode = 3;
    std::array<std::uint8_t, 0x8000> text{};
    std::array<std::vector<std::uint8_t>, 4> planes;
    std::vector<std::uint8_t> vesa;  // the linear frame buffer of 640x480
    std::uint32_t vesa_window_base = 0;
    std::array<std::uint8_t, 8> seq{};
    std::array<std::uint8_t, 9> gc{};
    std::array<std::uint8_t, 25> crtc{};
    std::array<std::uint8_t, 21> attr{};
    std::uint8_t seq_index = 0, gc_index = 0, crtc_index = 0, attr_index = 0;
    bool attr_data_next = false;
    std::array<std::uint8_t, font_bytes> font{};
};
const State& Display();

// Used by the video BIOS.
void SetMode(Mode mode, int bios_mode);
void LoadFont(const std::uint8_t* glyphs, int first, int count, int bytes_per_glyph);
// The cursor's cell (CRTC registers 0x0E/0x0F) in a display state.
std::uint16_t CursorLocation(const State& s);
void SetCursorLocation(std::uint16_t cell);
void SetVesaWindow(std::uint32_t base);

void Reset();

}  // namespace pc::vga
