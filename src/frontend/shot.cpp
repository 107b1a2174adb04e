#include "frontend/shot.h"

#include <cerrno>
#include <cstdio>

#include "pc/terminal.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace frontend {

namespace {

bool WriteFile(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* f = CreateOutputFile(path);
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

Image FourByThree(const Image& native) {
    Image out;
    out.width = shot_4x3_width;
    out.height = shot_4x3_height;
    out.pixels.resize(std::size_t(out.width) * out.height);
    ScaleNearest(native, out.width, out.height, reinterpret_cast<std::uint8_t*>(out.pixels.data()),
                 out.width * 4);
    return out;
}

bool WriteNumberedShot(const std::string& folder, const std::string& prefix, const Image& native,
                       std::string& failed) {
    std::string base = (folder.empty() ? std::string(".") : folder) + "/" + prefix + "-";
    char number[8];
    for (int i = 1; i < 10000; ++i) {
        std::snprintf(number, sizeof number, "%04d", i);
        // The native file claims the number; a 4:3 one left from an earlier run is replaced.
        failed = base + number + ".png";
        if (WritePng(failed, native, Existing::keep)) {
            failed = base + number + "-4x3.png";
            return WritePng(failed, FourByThree(native));
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

std::string TextRows() {
    std::string out;
    const std::uint8_t* text = pc::vga::TextMemory();
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col)
            out += pc::terminal::Cp437ToUtf8(text[(row * pc::vga::text_columns + col) * 2]);
        out += '\n';
    }
    return out;
}

bool WriteShot(const std::string& folder, const std::string& name, std::int64_t now_us) {
    std::string base = (folder.empty() ? std::string(".") : folder) + "/" + name;
    Image image;
    RenderFrame(now_us, image);
    bool ok = WritePng(base + ".png", image);
    if (pc::vga::Display().mode == pc::vga::Mode::text80x25) {
        std::string rows = TextRows();
        ok = WriteFile(base + ".txt", rows.data(), rows.size()) && ok;
    }
    std::string screen(reinterpret_cast<const char*>(pc::vga::TextMemory()),
                       pc::vga::text_screen_bytes);
    screen.append(reinterpret_cast<const char*>(pc::dac::Registers().data()), 768);
    return WriteFile(base + ".screen", screen.data(), screen.size()) && ok;
}

}  // namespace frontend
