// The DOS heap the program's buffers come from. Running out ends the run with runtime
// error 203, as the runtime's heap manager does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pc::memory {

inline constexpr int heap_overflow_error = 203;
// What a 640 KB machine leaves free with DOS, drivers and the program loaded.
inline constexpr std::size_t default_heap_bytes = 480 * 1024;

struct Release {
    std::size_t size;
    void operator()(std::uint8_t* p) const;
};
using Block = std::unique_ptr<std::uint8_t[], Release>;

// A zero-filled block of `size` bytes; ends the run with error 203 when the heap is full.
Block GetMem(std::size_t size);
std::size_t HeapFree();
void SetHeapSize(std::size_t bytes);

void Reset();

}  // namespace pc::memory
