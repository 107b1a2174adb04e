#include "pictures/gif_decoder.h"

#include <algorithm>
#include <cstring>

#include "pc/dos_files.h"
#include "pc/ports.h"
#include "pictures/vesa.h"

namespace pictures {
namespace {

constexpr std::uint32_t screen_descriptor_at = 6, colour_table_at = 13, image_descriptor_at = 781,
                        code_size_at = 791;
constexpr std::uint8_t interlace_flag = 0x40;
constexpr int max_code_bits = 12;

constexpr std::array<std::uint16_t, max_code_bits + 1> masks = {
    0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F,
    0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF, 0x0FFF};

GifState state;

// Short reads leave zeros: a cut-off header decodes as an empty picture, not as stale bytes.
void Read(void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    pc::dos::Read(state.file, buffer, count, done);
    std::fill(static_cast<std::uint8_t*>(buffer) + done, static_cast<std::uint8_t*>(buffer) + count,
              0);
}

int Le16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

// The image data comes through a buffer of its own: one DOS read per 4 KB instead of two per
// sub-block. Returns how many of the `count` bytes the file still had.
std::uint32_t TakeData(std::uint8_t* to, std::uint32_t count) {
    std::uint32_t got = 0;
    while (got < count) {
        if (state.input_at == state.input_end) {
            std::uint32_t done = 0;
            pc::dos::Read(state.file, state.input.data(), std::uint32_t(state.input.size()), done);
            state.input_at = 0;
            state.input_end = done;
            if (done == 0) break;
        }
        std::uint32_t n = std::min(count - got, state.input_end - state.input_at);
        std::memcpy(to + got, state.input.data() + state.input_at, n);
        state.input_at += n;
        got += n;
    }
    return got;
}

// A zero length is the data's terminator, and end of file means the same: either way there
// are no more codes to take.
void GifReadBlock() {
    std::uint8_t n = 0;
    TakeData(&n, 1);  // stays 0 at the end of the file
    std::uint32_t done = n > 0 ? TakeData(&state.block[1], n) : 0;
    if (done == 0) state.data_ended = true;
    state.block_index = 1;
    state.bytes_left = int(done);
}

// Takes the next byte of the sub-blocks, reading another block when this one is used up.
bool NextByte() {
    if (state.bytes_left <= 0) GifReadBlock();
    if (state.data_ended) return false;
    state.current_byte = state.block[state.block_index++];
    --state.bytes_left;
    return true;
}

int GifReadCode() {
    if (state.bits_left <= 0) {
        if (!NextByte()) return state.end_code;
        state.bits_left = 8;
    }
    std::uint32_t accumulator = std::uint32_t(state.current_byte) >> (8 - state.bits_left);
    int n = state.bits_left;
    while (state.code_size > n) {
        if (!NextByte()) return state.end_code;
        accumulator |= std::uint32_t(state.current_byte) << n;
        n += 8;
    }
    state.bits_left = n - state.code_size;
    return int(accumulator & masks[state.code_size]);
}

// Pushes the code's string, its first pixel ending on top; returns that pixel. Works on
// locals: the byte stores would otherwise make the compiler reload the state each step.
std::uint8_t GifExpandCode(int code) {
    std::uint8_t* stack = state.stack.data();
    const std::uint8_t* suffix = state.suffix.data();
    const std::uint16_t* prefix = state.prefix.data();
    int sp = state.stack_pointer;
    const int highest_root = state.highest_root;
    while (code > highest_root && sp < gif_table_size - 1) {
        stack[sp++] = suffix[code];
        code = prefix[code];
    }
    stack[sp++] = std::uint8_t(code);
    state.stack_pointer = sp;
    return std::uint8_t(code);
}

std::uint8_t FirstPixel(int code) {
    for (int steps = 0; code > state.highest_root && steps < gif_table_size; ++steps)
        code = state.prefix[code];
    return std::uint8_t(code);
}

void GifOutputRow() {
    const VesaState& vesa = Vesa();
    // Rows and columns beyond the screen are dropped rather than run on into the next row or
    // past the frame buffer.
    int width = std::min({GifWidth(), gif_row_bytes, int(vesa.stride)});
    if (width > 0 && state.row >= 0 && state.row < vesa.rows) {
        if (!VesaPutRow(0, state.row, width - 1, state.row_buffer.data()))
            for (int x = 0; x < width; ++x) VesaPutPixel(x, state.row, state.row_buffer[x]);
    }
    ++state.row;
    if (!state.interlaced) return;
    static constexpr int further[4] = {7, 7, 3, 1};
    if (state.pass < 4) state.row += further[state.pass];
    // A pass that starts below the picture's last row has no rows: pictures under eight
    // rows high go straight on to the next pass.
    static constexpr int first_row[4] = {0, 4, 2, 1};
    while (state.row >= GifHeight() && state.pass < 4) {
        ++state.pass;
        if (state.pass < 4) state.row = first_row[state.pass];
    }
}

void AddEntry(std::uint8_t first, int old) {
    state.suffix[state.next_free] = first;
    state.prefix[state.next_free] = std::uint16_t(old);
    ++state.next_free;
}

void Widen() {
    if (state.next_free >= state.code_limit && state.code_size < max_code_bits) {
        state.code_limit *= 2;
        ++state.code_size;
    }
}

void ResetTable() {
    state.code_size = state.minimum_code_size + 1;
    state.next_free = state.end_code + 1;
    state.code_limit = 1 << state.code_size;
}

// Pops the stacked pixels into the row, handing each finished row to the screen. Pixels past
// the row buffer's 802 are dropped; a picture of width 0 has no rows and drops them all.
void Emit(int& x, int& pixels_left) {
    int sp = state.stack_pointer;
    const std::uint8_t* stack = state.stack.data();
    std::uint8_t* row = state.row_buffer.data();
    while (sp > 0) {
        if (pixels_left <= 0) {
            sp = 0;
            break;
        }
        int n = std::min(sp, pixels_left);
        int kept = std::clamp(gif_row_bytes - x, 0, n);
        for (int i = 0; i < kept; ++i) row[x + i] = stack[sp - 1 - i];
        sp -= n;
        x += n;
        pixels_left -= n;
        if (pixels_left == 0) {
            GifOutputRow();
            x = 0;
            pixels_left = GifWidth();
        }
    }
    state.stack_pointer = 0;
}

}  // namespace

GifState& Gif() {
    return state;
}

int GifWidth() {
    return Le16(&state.image_descriptor[5]);
}
int GifHeight() {
    return Le16(&state.image_descriptor[7]);
}

void GifOpen(std::string_view name) {
    state.opened = pc::dos::Open(name, state.file) == pc::dos::error::none;
    state.screen_descriptor.fill(0);
    state.image_descriptor.fill(0);
    if (!state.opened) return;
    pc::dos::Seek(state.file, screen_descriptor_at);
    Read(state.screen_descriptor.data(), 7);
    pc::dos::Seek(state.file, image_descriptor_at);
    Read(state.image_descriptor.data(), 10);
    if (state.image_descriptor[9] & interlace_flag) {
        state.interlaced = 1;
        state.pass = 0;
    } else {
        // The state lives on between pictures: a plain picture after an interlaced one must
        // not inherit its row order.
        state.interlaced = 0;
    }
}

void GifSetPalette() {
    if (!state.opened) return;
    std::array<std::uint8_t, 768> table;
    pc::dos::Seek(state.file, colour_table_at);
    Read(table.data(), 768);
    for (int i = 0; i < 256; ++i) {
        pc::Out(pc::port::dac_write_index, std::uint8_t(i));
        for (int k = 0; k < 3; ++k) pc::Out(pc::port::dac_data, table[i * 3 + k] >> 2);
    }
    pc::dos::Seek(state.file, code_size_at);
}

void GifStartData() {
    state.data_ended = !state.opened;
    state.input_at = state.input_end = 0;
    if (state.opened && TakeData(&state.minimum_code_size, 1) == 0) state.minimum_code_size = 0;
    // Pixels are bytes, and the codes must leave room to grow up to 12 bits.
    if (state.minimum_code_size < 1 || state.minimum_code_size > 8) state.data_ended = true;
    int m = std::clamp(int(state.minimum_code_size), 1, 8);
    state.code_size = m + 1;
    state.clear_code = 1 << m;
    state.end_code = state.clear_code + 1;
    state.highest_root = state.clear_code - 1;
    state.bits_left = 0;
    state.bytes_left = 0;
    state.row = 0;
    // Data that does not begin with a clear code would otherwise decode with the table of
    // the picture before.
    state.minimum_code_size = std::uint8_t(m);
    ResetTable();
}

void GifDecode() {
    if (state.data_ended) return;
    int old = 0;
    state.stack_pointer = 0;
    int pixels_left = GifWidth();
    int x = 0;
    for (int code = GifReadCode(); code != state.end_code && !state.data_ended;
         code = GifReadCode()) {
        if (code == state.clear_code) {
            ResetTable();
            do code = GifReadCode();
            while (code == state.clear_code && !state.data_ended);
            if (code == state.end_code || state.data_ended) break;
            if (code >= state.next_free) code = 0;
            old = code;
            GifExpandCode(code);
        } else if (code < state.next_free) {
            std::uint8_t first = GifExpandCode(code);
            if (state.next_free < gif_table_size) {
                AddEntry(first, old);
                old = code;
            }
            Widen();
        } else if (code == state.next_free) {
            // The code being defined by this very code: old's string and its first pixel.
            std::uint8_t first = FirstPixel(old);
            if (state.next_free < gif_table_size) AddEntry(first, old);
            Widen();
            GifExpandCode(code);
            old = code;
        } else {
            // A code that no encoder can have written: the rest of the data is not a picture.
            state.data_ended = true;
            break;
        }
        Emit(x, pixels_left);
    }
}

void GifClose() {
    if (state.opened) pc::dos::Close(state.file);
    state.opened = false;
    state.file = -1;
}

void ResetGif() {
    if (state.opened) pc::dos::Close(state.file);
    state = GifState{};
}

}  // namespace pictures
