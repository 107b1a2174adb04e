// libFuzzer harness for the picture decoder: any bytes as a picture file, decoded onto the
// VESA screen. It must end (libFuzzer's -timeout catches a hang), stay inside its tables
// (the fuzz build bounds-checks every std::array access) and write nothing past the 640x480
// screen. An input whose first byte is even gets the fixed header and 256 colours put in front
// of the rest, so that the fuzzer spends its time on the image descriptor and the code stream.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pictures/gif_decoder.h"
#include "pictures/vesa.h"

namespace {

// The decoder reads its picture from the current directory: a folder of the run's own, gone
// when the run ends.
std::string work_dir;

void RemoveWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(work_dir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    work_dir = (std::filesystem::temp_directory_path() / "orlek-gif-fuzz-XXXXXX").string();
    if (!mkdtemp(work_dir.data()) || chdir(work_dir.c_str()) != 0) std::abort();
    std::atexit(RemoveWorkDir);
    pc::ResetMachine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file;
    if (size > 0 && data[0] % 2 == 0) {
        file = {'G', 'I', 'F', '8', '7', 'a', 0x80, 0x02, 0xE0, 0x01, 0xF7, 0, 0};
        for (int i = 0; i < 768; ++i) file.push_back(std::uint8_t(i * 5));
        file.insert(file.end(), data + 1, data + size);
    } else {
        file.assign(data, data + size);
    }
    std::ofstream("fuzz.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // Alternate the two window granularities the bank arithmetic knows.
    pc::vesa::SetGranularityKb(size % 3 == 0 ? 4 : 64);
    pictures::VesaInit(pc::vesa::mode_640x480x256);
    pictures::GifOpen("fuzz.gif");
    pictures::GifSetPalette();
    pictures::GifStartData();
    pictures::GifDecode();
    pictures::GifClose();
    const auto& frame = pc::vga::Display().vesa;
    for (std::size_t i = 640 * 480; i < frame.size(); ++i)
        if (frame[i] != 0) std::abort();
    return 0;
}
