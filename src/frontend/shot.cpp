#include "frontend/shot.h"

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
