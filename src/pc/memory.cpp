/*
 * Keeps a byte count for a simulated DOS heap: GetMem charges it and the returned Block's deleter
 * gives the bytes back.
 */
#include "pc/memory.h"

#include "pc/process.h"

namespace pc::memory {
namespace {

struct State {
    std::size_t size = default_heap_bytes;
    std::size_t used = 0;
} state;

}  // namespace

void Release::operator()(std::uint8_t* p) const {
    delete[] p;
    // A block freed after Reset may exceed the count, which then stops at 0 instead of wrapping.
    state.used = size <= state.used ? state.used - size : 0;
}

Block GetMem(std::size_t size) {
    if (size > HeapFree()) process::RuntimeError(heap_overflow_error, "GetMem");
    state.used += size;
    return Block(new std::uint8_t[size](), Release{size});
}

std::size_t HeapFree() {
    return state.size - state.used;
}

void SetHeapSize(std::size_t bytes) {
    state.size = bytes;
}

void Reset() {
    state = State{};
}

}  // namespace pc::memory
