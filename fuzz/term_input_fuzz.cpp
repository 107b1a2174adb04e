// libFuzzer harness for the terminal frontend's key parser: any bytes a terminal (or a paste,
// or a program writing to the terminal) may send. The bytes go in pieces whose sizes the input
// chooses, as reads from the terminal split them; the events must be the same as for the bytes
// in one piece, every key must name a key of the PC's keyboard table or none the parser knows,
// and after the flush nothing is pending.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontend/keys.h"
#include "frontend/term_input.h"

namespace {

using frontend::term::KeyParser;
using frontend::term::TermEvent;

std::vector<TermEvent> Parse(std::string_view bytes, std::string_view piece_sizes) {
    KeyParser parser;
    std::vector<TermEvent> events;
    std::size_t at = 0, next_size = 0;
    while (at < bytes.size()) {
        std::size_t n = piece_sizes.empty()
                            ? bytes.size()
                            : 1 + std::uint8_t(piece_sizes[next_size++ % piece_sizes.size()]);
        n = std::min(n, bytes.size() - at);
        parser.Feed(bytes.substr(at, n), events);
        at += n;
    }
    parser.Flush(events);
    if (parser.Pending()) std::abort();
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how many of the next bytes are piece sizes.
    if (size == 0) return 0;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t sizes = std::min<std::size_t>(std::uint8_t(all[0]) % 16, all.size() - 1);
    std::string_view piece_sizes = all.substr(1, sizes), bytes = all.substr(1 + sizes);

    const std::vector<TermEvent> whole = Parse(bytes, {});
    const std::vector<TermEvent> pieces = Parse(bytes, piece_sizes);
    if (whole != pieces) std::abort();
    for (const TermEvent& e : whole) {
        if (e.type != TermEvent::Type::key) continue;
        // Names are the parser's own constants, never a view into the bytes it was fed.
        if (e.code.empty() || e.code.size() > 16) std::abort();
        for (char c : e.code)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                std::abort();
        frontend::ScanCodeOfCode(e.code);
    }
    return 0;
}
