/*
 * Keeps registers, video memory and fonts in one State, which port writes, A000 accesses and BIOS
 * calls change and the display side reads. The registers steer the A000 accesses: chain 4, the map
 * mask and the read map select decide which plane a byte belongs to. Graphics writes stamp a
 * damage mark on the 64-byte granules they store into, and a reader compares it with a mark it
 * took earlier. The beam is not stepped: status bits and frame numbers are computed from machine
 * time and the current mode's timing. SetMode() or Reset() has to size the planes and the frame
 * buffer before they are used.
 */
#include "pc/vga.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc/ports.h"
#include "pc/timer.h"

namespace pc::vga {
namespace {

// 28.322 MHz dot clock, 900 dots a line (720 visible), 449 lines: 70.09 Hz.
constexpr Timing vga_timing{449, 400, 412, 900 / 28.322, 720 / 28.322};
// 25.175 MHz, 800 dots a line (640 visible), 525 lines: 59.94 Hz.
constexpr Timing vesa_timing{525, 480, 490, 800 / 25.175, 640 / 25.175};
// 327680 bytes, of which the picture takes 307200; the rest can still be written through the fifth
// window.
constexpr std::uint32_t vesa_bytes = 5 * 65536;  // 640x480 rounded up to whole windows

State state;

// Each granule of the planes' address space and of the VESA frame buffer keeps the mark that
// was current at its last write. It outlives Reset(), so that a reader's mark stays valid.
constexpr std::uint32_t damage_granule = 64;
struct Damage {
    // Starts above 0, so a granule still at 0 counts as unwritten for a reader with a real mark,
    // while a reader with mark 0 sees everything as written.
    std::uint32_t mark = 1;
    std::array<std::uint32_t, plane_bytes / damage_granule> planes{};
    std::array<std::uint32_t, vesa_bytes / damage_granule> vesa{};
} damage;

void DamagePlanes(std::uint32_t offset) {
    damage.planes[(offset & 0xFFFF) / damage_granule] = damage.mark;
}

// The count must not be 0, since first + count - 1 would then fall before first, or wrap when
// first is 0. Callers also keep the range inside the frame buffer, as the index is not checked
// here.
void DamageVesa(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t g = first / damage_granule; g <= (first + count - 1) / damage_granule; ++g)
        damage.vesa[g] = damage.mark;
}

// Also gives the planes and the frame buffer their size, as they start out as empty vectors. Every
// granule gets the current mark, so a reader with any mark taken so far redraws the whole picture.
void ClearMemory() {
    state.text.fill(0);
    for (auto& p : state.planes) p.assign(plane_bytes, 0);
    state.vesa.assign(vesa_bytes, 0);
    state.vesa_window_base = 0;
    damage.planes.fill(damage.mark);
    damage.vesa.fill(damage.mark);
}

// Where font map n lies in plane 2: the maps 4-7 sit in the second 8 KB of each 16 KB.
std::size_t MapOffset(int map) {
    // Map 1 starts at 16384, map 4 at 8192 and map 5 at 16384 + 8192 = 24576.
    return std::size_t(map & 3) * 2 * font_map_bytes + std::size_t(map >> 2) * font_map_bytes;
}

bool Chained() {
    return state.seq[seq::memory_mode] & seq::chain4;
}

// The next machine time after t (in µs within the frame, f) at which a status bit in mask
// may change.
double NextEdge(double f, std::uint8_t mask) {
    const Timing& tm = CurrentTiming();
    double best = tm.FrameUs();
    auto consider = [&](double edge) {
        if (edge > f && edge < best) best = edge;
    };
    int line = int(f / tm.line_us);
    if ((mask & status_display_disabled) && line < tm.visible_lines) {
        consider(line * tm.line_us + tm.active_us);
        consider((line + 1) * tm.line_us);
    }
    if (mask & status_vertical_retrace) {
        consider(tm.retrace_first_line * tm.line_us);
        consider((tm.retrace_first_line + 2) * tm.line_us);
    }
    // Offered whatever the mask, so the result may be a time at which no wanted bit changes.
    // Callers therefore test the status again and go on from there.
    consider(tm.visible_lines * tm.line_us);
    return best;
}

}  // namespace

const Timing& CurrentTiming() {
    return state.mode == Mode::vesa640x480 ? vesa_timing : vga_timing;
}

std::uint8_t InputStatus(std::int64_t t_us) {
    const Timing& tm = CurrentTiming();
    double f = std::fmod(double(t_us), tm.FrameUs());
    int line = int(f / tm.line_us);
    double x = f - line * tm.line_us;
    std::uint8_t s = 0;
    if (line >= tm.visible_lines || x >= tm.active_us) s |= status_display_disabled;
    if (line >= tm.retrace_first_line && line < tm.retrace_first_line + 2)
        s |= status_vertical_retrace;
    return s;
}

// Searches ahead with a local time and moves the machine clock once, at the end. If the condition
// already holds, the clock is asked to go no further than now.
void WaitInputStatus(std::uint8_t mask, bool want_set) {
    if (mask == 0) {
        if (want_set) timer::AdvanceBy(1);  // can never be met; the real loop would hang
        return;
    }
    const Timing& tm = CurrentTiming();
    std::int64_t t = timer::NowUs();
    while (((InputStatus(t) & mask) != 0) != want_set) {
        double frame_start = double(t) - std::fmod(double(t), tm.FrameUs());
        double f = double(t) - frame_start;
        // Rounding up lands on or after the edge rather than just before it. The t + 1 guarantees
        // progress when floating-point rounding puts the edge at or before t.
        t = std::max(t + 1, std::int64_t(std::ceil(frame_start + NextEdge(f, mask))));
    }
    timer::AdvanceTo(t);
}

std::int64_t NextStatusChangeUs(std::int64_t t_us) {
    const Timing& tm = CurrentTiming();
    const std::uint8_t now = InputStatus(t_us);
    const std::uint8_t all = status_display_disabled | status_vertical_retrace;
    std::int64_t t = t_us;
    // Takes at least one step, then passes over edges that leave both bits as they were, such as
    // the end of the last visible line, already blanked since its visible part ended.
    do {
        double frame_start = double(t) - std::fmod(double(t), tm.FrameUs());
        double f = double(t) - frame_start;
        t = std::max(t + 1, std::int64_t(std::ceil(frame_start + NextEdge(f, all))));
    } while (InputStatus(t) == now);
    return t;
}

std::int64_t FrameAt(std::int64_t t_us) {
    const Timing& tm = CurrentTiming();
    return std::int64_t(
               std::floor((double(t_us) - tm.retrace_first_line * tm.line_us) / tm.FrameUs())) +
           1;
}

// The inverse of FrameAt(): the two loops move the computed time until FrameAt(t) has reached n
// and FrameAt(t - 1) has not, so both functions agree to the microsecond.
std::int64_t FrameStartUs(std::int64_t n) {
    const Timing& tm = CurrentTiming();
    auto t =
        std::int64_t(std::ceil(tm.retrace_first_line * tm.line_us + double(n - 1) * tm.FrameUs()));
    while (FrameAt(t) < n) ++t;  // rounding at the boundary
    while (FrameAt(t - 1) >= n) --t;
    return t;
}

void ResetAttributeFlipFlop() {
    state.attr_data_next = false;
}

void WritePort(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case port::attr_write:
            // One port takes index and data in turn, so a caller unsure of the turn must first
            // read the input status port. Index 0x30 selects register 0x10, as the mask drops bit
            // 5; the remainder keeps indexes 21 to 31 inside the array.
            if (state.attr_data_next)
                state.attr[state.attr_index] = value;
            else
                state.attr_index = std::uint8_t((value & attr::index_bits) % state.attr.size());
            state.attr_data_next = !state.attr_data_next;
            break;
        case port::seq_index:
            state.seq_index = value % state.seq.size();
            break;
        case port::seq_data:
            state.seq[state.seq_index] = value;
            break;
        case port::gc_index:
            state.gc_index = value % state.gc.size();
            break;
        case port::gc_data:
            state.gc[state.gc_index] = value;
            break;
        case port::crtc_index:
            state.crtc_index = value % state.crtc.size();
            break;
        case port::crtc_data:
            state.crtc[state.crtc_index] = value;
            break;
    }
}

// Only the input status port has a side effect: the next attribute write is taken as an index.
// Ports not listed read as 0xFF.
std::uint8_t ReadPort(std::uint16_t port) {
    switch (port) {
        case port::attr_write:
            return state.attr_index;
        case port::attr_read:
            return state.attr[state.attr_index];
        case port::seq_index:
            return state.seq_index;
        case port::seq_data:
            return state.seq[state.seq_index];
        case port::gc_index:
            return state.gc_index;
        case port::gc_data:
            return state.gc[state.gc_index];
        case port::crtc_index:
            return state.crtc_index;
        case port::crtc_data:
            return state.crtc[state.crtc_index];
        case port::input_status:
            ResetAttributeFlipFlop();
            return InputStatus(timer::NowUs());
    }
    return 0xFF;
}

// Writes through this pointer leave no damage mark. It stays valid across SetMode() and Reset(),
// since the text array is part of the one static State.
std::uint8_t* TextMemory() {
    return state.text.data();
}

void WriteA000(std::uint32_t offset, std::uint8_t value) {
    offset &= 0xFFFF;
    switch (state.mode) {
        case Mode::text80x25:
            break;
        case Mode::graphics320x200:
            // Offset 0x1235 goes to plane 1 at address 0x1234. The map mask plays no part here.
            if (Chained()) {
                // Chain 4: the low two address bits pick the plane.
                state.planes[offset & 3][offset & ~3u] = value;
            } else {
                std::uint8_t mask = state.seq[seq::map_mask];
                for (int p = 0; p < 4; ++p)
                    if (mask & (1 << p)) state.planes[p][offset] = value;
            }
            // The unrounded offset will do for chain 4 too, as clearing its low two bits never
            // leaves the 64-byte granule.
            DamagePlanes(offset);
            break;
        case Mode::vesa640x480: {
            std::uint32_t at = state.vesa_window_base + offset;
            // A window can reach past the end of the frame buffer; writes there are dropped, and
            // ReadA000() returns 0xFF.
            if (at < state.vesa.size()) {
                state.vesa[at] = value;
                DamageVesa(at, 1);
            }
            break;
        }
    }
}

std::uint8_t ReadA000(std::uint32_t offset) {
    offset &= 0xFFFF;
    switch (state.mode) {
        case Mode::text80x25:
            return 0xFF;
        case Mode::graphics320x200:
            if (Chained()) return state.planes[offset & 3][offset & ~3u];
            return state.planes[state.gc[gc::read_map_select] & gc::read_map_bits][offset];
        case Mode::vesa640x480: {
            std::uint32_t at = state.vesa_window_base + offset;
            return at < state.vesa.size() ? state.vesa[at] : 0xFF;
        }
    }
    return 0xFF;
}

// The fast paths take only blocks that neither wrap at 64 KB nor leave the frame buffer. Anything
// else goes byte by byte through WriteA000(), which wraps, drops or routes each byte.
void WriteA000Block(std::uint32_t offset, const std::uint8_t* data, std::uint32_t count) {
    if (state.mode == Mode::graphics320x200 && Chained() && offset + count <= 65536) {
        // A whole screen copied at once: one plane a byte, no routing per byte; each four
        // bytes from a multiple of four share one address in the four planes.
        std::uint32_t i = 0;
        // Single bytes up to a multiple of four, then groups of four, then the rest. Offset 2 with
        // 10 bytes stores 2 and 3 here and 4 to 11 in two groups.
        for (; i < count && ((offset + i) & 3); ++i) {
            std::uint32_t a = offset + i;
            state.planes[a & 3][a & ~3u] = data[i];
        }
        std::uint8_t *p0 = state.planes[0].data(), *p1 = state.planes[1].data(),
                     *p2 = state.planes[2].data(), *p3 = state.planes[3].data();
        for (; i + 4 <= count; i += 4) {
            std::uint32_t a = offset + i;
            p0[a] = data[i];
            p1[a] = data[i + 1];
            p2[a] = data[i + 2];
            p3[a] = data[i + 3];
        }
        for (; i < count; ++i) {
            std::uint32_t a = offset + i;
            state.planes[a & 3][a & ~3u] = data[i];
        }
        // The test of count keeps an empty block from marking anything, and from wrapping the end
        // when offset is 0 too.
        for (std::uint32_t g = offset / damage_granule;
             count && g <= (offset + count - 1) / damage_granule; ++g)
            damage.planes[g] = damage.mark;
        return;
    }
    if (state.mode == Mode::vesa640x480 && offset + count <= 65536) {
        std::uint32_t at = state.vesa_window_base + offset;
        if (at + count <= state.vesa.size()) {
            std::memcpy(&state.vesa[at], data, count);
            if (count) DamageVesa(at, count);
            return;
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) WriteA000(offset + i, data[i]);
}

void WriteA000Strided(std::uint32_t offset, std::uint32_t stride, const std::uint8_t* data,
                      std::uint32_t count) {
    if (state.mode != Mode::graphics320x200 || Chained()) {
        for (std::uint32_t i = 0; i < count; ++i) WriteA000(offset + i * stride, data[i]);
        return;
    }
    // Unchained: the map mask stays for the whole column, so each plane it names takes the
    // column in one pass. A picture drawn again over itself (the zoom at full size, every
    // frame) changes no byte: only bytes that change are stored and marked.
    const std::uint8_t mask = state.seq[seq::map_mask];
    for (int p = 0; p < 4; ++p) {
        if (!(mask & (1 << p))) continue;
        std::uint8_t* plane = state.planes[p].data();
        for (std::uint32_t i = 0; i < count; ++i) {
            // Wraps at 64 KB as WriteA000() does, so both paths reach the same addresses.
            std::uint32_t a = (offset + i * stride) & 0xFFFF;
            if (plane[a] == data[i]) continue;
            plane[a] = data[i];
            DamagePlanes(a);
        }
    }
}

// Raises the mark first, so earlier writes carry a lower one: if this returns 2, writes up to now
// carry at most 1 and later ones carry 2.
std::uint32_t TakeDamageMark() {
    return ++damage.mark;
}

// Works by whole granules, so it can report a write to a neighbouring address but does not miss a
// marked one. The remainder wraps the range: 100 addresses from 65500 check granules 1023 and 0.
bool PlanesWrittenSince(std::uint32_t mark, std::uint32_t first, std::uint32_t count) {
    if (count == 0) return false;
    std::uint32_t g0 = first / damage_granule, g1 = (first + count - 1) / damage_granule;
    for (std::uint32_t g = g0; g <= g1; ++g)
        if (damage.planes[g % damage.planes.size()] >= mark) return true;
    return false;
}

// Unlike the planes, the frame buffer does not wrap: the range is cut at its end.
bool VesaWrittenSince(std::uint32_t mark, std::uint32_t first, std::uint32_t count) {
    if (count == 0 || first >= vesa_bytes) return false;
    std::uint32_t last = std::min(first + count, vesa_bytes) - 1;
    for (std::uint32_t g = first / damage_granule; g <= last / damage_granule; ++g)
        if (damage.vesa[g] >= mark) return true;
    return false;
}

const State& Display() {
    return state;
}

// Clears memory and registers but keeps the loaded fonts and the selected port indexes. Memory is
// cleared after the mode is stored and before the blank text screen is filled in.
void SetMode(Mode mode, int bios_mode) {
    state.mode = mode;
    state.bios_mode = bios_mode;
    ClearMemory();
    state.seq = {};
    state.gc = {};
    state.crtc = {};
    state.attr = {};
    state.attr_data_next = false;
    state.seq[seq::map_mask] = seq::all_planes;
    state.crtc[crtc::offset] = 40;
    if (mode == Mode::text80x25) {
        state.seq[seq::memory_mode] = seq::extended_memory;
        // 16 scan lines a row, and bit 9 of the line compare register, as mode 3 sets them.
        state.crtc[crtc::max_scan_line] = 0x40 | (glyph_rows - 1);
        state.crtc[crtc::cursor_start] = 13;
        state.crtc[crtc::cursor_end] = 14;
        state.crtc[crtc::underline] = crtc::scan_line_bits;  // no underline
        state.crtc[crtc::mode_control] = crtc::bios_mode_control;
        state.attr[attr::mode_control] = attr::line_graphics | attr::blink_enable;
        // A blank text screen is spaces in light grey, as the BIOS leaves it.
        for (int i = 0; i < int(state.text.size()); i += 2) {
            state.text[i] = ' ';
            state.text[i + 1] = 0x07;
        }
    } else {
        // Both graphics modes start chained; a program gets separate planes in 320x200 by clearing
        // the chain4 bit through the sequencer ports.
        state.seq[seq::memory_mode] = seq::extended_memory | seq::odd_even_off | seq::chain4;
        state.crtc[crtc::underline] = crtc::doubleword;
        state.crtc[crtc::mode_control] = crtc::bios_mode_control;
        state.crtc[crtc::cursor_start] = crtc::cursor_off;
    }
}

// A byte offset into the frame buffer, stored unchecked; the A000 accesses compare against the
// buffer's size.
void SetVesaWindow(std::uint32_t base) {
    state.vesa_window_base = base;
}

void LoadFont(const std::uint8_t* glyphs, int first, int count, int bytes_per_glyph, int map) {
    static std::uint32_t loads = 0;  // outlives Reset(), as the versions it hands out must
    // Counts from 1, so version 0 means that no font was loaded since the last Reset().
    state.font_version = ++loads;
    map &= font_maps - 1;
    // Glyphs taller than 32 rows are cut to their slot, while the source still advances by the
    // full bytes_per_glyph.
    int rows = std::clamp(bytes_per_glyph, 0, glyph_slot_bytes);
    for (int c = 0; c < count && first + c < 256; ++c) {
        // Characters outside 0 to 255 are skipped, yet their glyphs still take up their place in
        // the source.
        if (first + c < 0) continue;
        std::uint8_t* dst =
            &state.font_memory[MapOffset(map) + std::size_t(first + c) * glyph_slot_bytes];
        std::memset(dst, 0, glyph_slot_bytes);
        std::memcpy(dst, glyphs + std::ptrdiff_t(c) * bytes_per_glyph, std::size_t(rows));
        // The slot was cleared first, so an 8-row glyph gets 8 blank rows in the 16-row copy.
        if (map == 0)
            std::memcpy(&state.font[std::size_t(first + c) * glyph_rows], dst, glyph_rows);
    }
}

int CellHeight(const State& s) {
    return (s.crtc[crtc::max_scan_line] & crtc::scan_line_bits) + 1;
}

// Rounds up: height 14 gives 29 rows, of which WholeTextRows() counts 28. Height 1 would give 400,
// so the cap of 204 keeps the rows inside text memory.
int TextRows(const State& s) {
    int h = CellHeight(s);
    return std::min((text_scan_lines + h - 1) / h, max_text_rows);
}

int WholeTextRows(const State& s) {
    return std::min(text_scan_lines / CellHeight(s), max_text_rows);
}

// A register value of 0x24 (bits 5 and 2) selects map 5 for bit 3 set and map 0 for bit 3 clear.
int FontMapOf(const State& s, bool bit3) {
    // Map A (bit 3 set): bits 5, 3-2; map B (clear): bits 4, 1-0.
    std::uint8_t v = s.seq[seq::char_map_select];
    return bit3 ? (v >> 3 & 4) | (v >> 2 & 3) : (v >> 2 & 4) | (v & 3);
}

// Points into the font memory of s, so a later LoadFont() into that state changes the bytes behind
// it.
const std::uint8_t* Glyph(const State& s, int map, std::uint8_t ch) {
    return &s.font_memory[MapOffset(map & (font_maps - 1)) + std::size_t(ch) * glyph_slot_bytes];
}

std::uint16_t CursorLocation(const State& s) {
    return std::uint16_t(s.crtc[crtc::cursor_high] << 8 | s.crtc[crtc::cursor_low]);
}

void SetCursorLocation(std::uint16_t cell) {
    state.crtc[crtc::cursor_high] = std::uint8_t(cell >> 8);
    state.crtc[crtc::cursor_low] = std::uint8_t(cell);
}

// The new State has empty planes and zeroed registers, so memory must be sized again at once. Text
// memory holds zeros, not spaces, until SetMode() runs.
void Reset() {
    state = State{};
    ClearMemory();
}

}  // namespace pc::vga
