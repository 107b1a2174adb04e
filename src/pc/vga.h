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
inline constexpr int glyph_rows = 16;  // of the text mode's own font
inline constexpr int font_bytes = 256 * glyph_rows;
// Plane 2 holds the text fonts: eight maps of 256 glyphs, each glyph in a 32-byte slot of
// which the first (rows per character) bytes show.
inline constexpr int font_maps = 8;
inline constexpr int glyph_slot_bytes = 32;
inline constexpr int max_glyph_rows = glyph_slot_bytes;
inline constexpr int font_map_bytes = 256 * glyph_slot_bytes;
inline constexpr int font_memory_bytes = plane_bytes;
// The scan lines a text mode shows, whatever the letters' height: 400.
inline constexpr int text_scan_lines = 400;
// The most text rows the 32 KB at B800 hold at 80 columns.
inline constexpr int max_text_rows = 0x8000 / text_row_bytes;

// The registers behind the index/data ports, by index, and the bits of them the program
// uses, by mask. The display state keeps each controller's registers as an array indexed so.

// Sequencer (ports seq_index/seq_data).
namespace seq {
inline constexpr std::uint8_t clocking_mode = 1;    // eight_dots, screen_off
inline constexpr std::uint8_t map_mask = 2;         // planes a CPU write reaches, bit n plane n
inline constexpr std::uint8_t char_map_select = 3;  // the fonts attribute bit 3 picks
inline constexpr std::uint8_t memory_mode = 4;      // extended_memory, odd_even_off, chain4
inline constexpr int count = 8;
inline constexpr std::uint8_t eight_dots = 0x01, screen_off = 0x20;
inline constexpr std::uint8_t extended_memory = 0x02, odd_even_off = 0x04, chain4 = 0x08;
inline constexpr std::uint8_t all_planes = 0x0F;
}  // namespace seq
// Graphics controller (ports gc_index/gc_data).
namespace gc {
inline constexpr std::uint8_t read_map_select = 4;  // the plane a CPU read sees (bits 0-1)
inline constexpr std::uint8_t mode = 5;             // host_odd_even
inline constexpr std::uint8_t misc = 6;             // chain_odd_even
inline constexpr int count = 9;
inline constexpr std::uint8_t read_map_bits = 0x03;
inline constexpr std::uint8_t host_odd_even = 0x10, chain_odd_even = 0x02;
}  // namespace gc
// Attribute controller (index and data both through attr_write, one flip-flop choosing which,
// put back to index by a read of input_status; attr_read reads).
namespace attr {
inline constexpr std::uint8_t mode_control = 0x10;  // line_graphics, blink_enable
inline constexpr int count = 21;
inline constexpr std::uint8_t index_bits = 0x1F;
// Set in an index write: the controller hands the palette to the display, which stays on.
inline constexpr std::uint8_t palette_address_source = 0x20;
inline constexpr std::uint8_t line_graphics = 0x04, blink_enable = 0x08;
}  // namespace attr
// CRT controller (ports crtc_index/crtc_data).
namespace crtc {
inline constexpr std::uint8_t max_scan_line = 0x09;  // rows per character - 1 (bits 0-4)
inline constexpr std::uint8_t cursor_start = 0x0A;   // first scan line (bits 0-4), cursor_off
inline constexpr std::uint8_t cursor_end = 0x0B;     // last scan line (bits 0-4)
inline constexpr std::uint8_t start_high = 0x0C, start_low = 0x0D;
inline constexpr std::uint8_t cursor_high = 0x0E, cursor_low = 0x0F;
inline constexpr std::uint8_t offset = 0x13;        // words (or doublewords) a line
inline constexpr std::uint8_t underline = 0x14;     // underline scan line (bits 0-4), doubleword
inline constexpr std::uint8_t mode_control = 0x17;  // byte_mode
inline constexpr int count = 25;
inline constexpr std::uint8_t cursor_off = 0x20, scan_line_bits = 0x1F;
inline constexpr std::uint8_t doubleword = 0x40, byte_mode = 0x40;
// What the BIOS sets in every mode: sync on, address wrap, and the CGA and Hercules row maps.
inline constexpr std::uint8_t bios_mode_control = 0xA3;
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

// Input status register 1 (port input_status): bit 0 display disabled (any blanking), bit 3
// vertical retrace.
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

// Port access for the attribute controller, sequencer, graphics controller, CRT controller
// and input status ports.
void WritePort(std::uint16_t port, std::uint8_t value);
std::uint8_t ReadPort(std::uint16_t port);

// Text memory at B800: 32 KB, the visible screen at offset 0.
std::uint8_t* TextMemory();
// CPU access to segment A000, routed by the mode (chain 4, map mask, VESA window).
void WriteA000(std::uint32_t offset, std::uint8_t value);
std::uint8_t ReadA000(std::uint32_t offset);
void WriteA000Block(std::uint32_t offset, const std::uint8_t* data, std::uint32_t count);
// What `count` WriteA000 calls at offset, offset + stride, offset + 2 * stride... write: a
// column of an unchained picture in one call. Bytes it leaves as they were count as not
// written.
void WriteA000Strided(std::uint32_t offset, std::uint32_t stride, const std::uint8_t* data,
                      std::uint32_t count);

// Damage marks: which parts of video memory CPU writes reached, so that the display side
// redraws only those lines. TakeDamageMark() returns the mark that the writes after it carry;
// a reader that keeps it sees those writes as written since that mark. Mark 0 is before
// everything.
std::uint32_t TakeDamageMark();
// Any of `count` plane addresses from `first` (wrapping at 64 KB) written since `mark`.
bool PlanesWrittenSince(std::uint32_t mark, std::uint32_t first, std::uint32_t count);
// Any of `count` bytes of the VESA frame buffer from `first` written since `mark`.
bool VesaWrittenSince(std::uint32_t mark, std::uint32_t first, std::uint32_t count);

// The display side.
struct State {
    Mode mode = Mode::text80x25;
    int bios_mode = 3;
    std::array<std::uint8_t, 0x8000> text{};
    std::array<std::vector<std::uint8_t>, 4> planes;
    std::vector<std::uint8_t> vesa;  // the linear frame buffer of 640x480
    std::uint32_t vesa_window_base = 0;
    std::array<std::uint8_t, seq::count> seq{};
    std::array<std::uint8_t, gc::count> gc{};
    std::array<std::uint8_t, crtc::count> crtc{};
    std::array<std::uint8_t, attr::count> attr{};
    std::uint8_t seq_index = 0, gc_index = 0, crtc_index = 0, attr_index = 0;
    bool attr_data_next = false;
    std::array<std::uint8_t, font_memory_bytes> font_memory{};  // plane 2: font_maps maps
    // Map 0's glyphs cut to 16 rows: the 4096-byte form the fonts come in, for what reads the
    // letters rather than draws them.
    std::array<std::uint8_t, font_bytes> font{};
    // Changes with every load of the fonts (and never comes back to a value of another load),
    // so that the display side sees a new font without comparing its bytes.
    std::uint32_t font_version = 0;
};
const State& Display();

// The text mode's letters: their height in scan lines (the maximum scan line register), the
// rows of text that show on the 400 lines (the last one cut short where the height does not
// divide 400), and those that show whole.
int CellHeight(const State& s);
int TextRows(const State& s);
int WholeTextRows(const State& s);
// The font map that attribute bit 3 set (map A) or clear (map B) selects, 0 to 7.
int FontMapOf(const State& s, bool bit3);
// The glyph of character `ch` in font map `map`: CellHeight() bytes, the top row first.
const std::uint8_t* Glyph(const State& s, int map, std::uint8_t ch);

// Used by the video BIOS.
void SetMode(Mode mode, int bios_mode);
// Copies glyphs into font map `map`; rows past bytes_per_glyph in their slots are cleared.
void LoadFont(const std::uint8_t* glyphs, int first, int count, int bytes_per_glyph, int map = 0);
// The cursor's cell (CRTC registers 0x0E/0x0F) in a display state.
std::uint16_t CursorLocation(const State& s);
void SetCursorLocation(std::uint16_t cell);
void SetVesaWindow(std::uint32_t base);

void Reset();

}  // namespace pc::vga
