// libFuzzer harness for orlek-view's reading of a file: any bytes as ANSI, as BIN and as the
// kind their SAUCE record names. The SAUCE reader must stay inside the file, the picture must
// be whole rows, and text memory past the screen must stay untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "ansi/video_services.h"
#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "viewer/output.h"
#include "viewer/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int screen_bytes = 4000;
    constexpr std::uint8_t guard_byte = 0xA5;
    static bool started = false;
    if (!started) {
        pc::ResetMachine();
        pc::bios::SetVideoMode(3);
        ansi::DetectTextScreen();
        started = true;
    }
    std::uint8_t* text = pc::vga::TextMemory();
    const std::size_t text_size = pc::vga::Display().text.size();
    std::memset(text + screen_bytes, guard_byte, text_size - screen_bytes);

    const std::vector<std::uint8_t> bytes(data, data + size);
    for (std::optional<viewer::Kind> kind :
         {std::optional<viewer::Kind>(), std::optional(viewer::Kind::bin),
          std::optional(viewer::Kind::ansi)}) {
        viewer::ArtFile art = viewer::ArtFromBytes("fuzz.ans", bytes, kind);
        if (art.sauce && art.sauce->content_bytes > size) std::abort();
        viewer::Picture picture = viewer::ShowArt(art, 0, true, [] { return true; });
        if (picture.cells.size() % viewer::row_bytes != 0 || picture.Rows() < 1) std::abort();
        viewer::PictureText(picture, false);
    }
    for (std::size_t i = screen_bytes; i < text_size; ++i)
        if (text[i] != guard_byte) std::abort();
    return 0;
}
