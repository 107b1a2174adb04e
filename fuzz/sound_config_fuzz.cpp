// libFuzzer harness for the sound configuration (ORLEK#2.CFG): any bytes as the file. The
// reader either takes seven settings with a device it knows or refuses the file and detects
// the card instead; it never ends the run for a file it could read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos_files.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "sound/library.h"
#include "sound/reset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "orlek-cfg-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Only what the reader uses: a whole machine's reset costs a thousand times the read. The
    // console's transcript too, or ten million refusals fill the memory.
    pc::dos::Reset();
    pc::terminal::Reset();
    sound::Reset();
    std::ofstream("orlek#2.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    sound::SetDefaults();
    try {
        sound::LoadConfig("orlek#2.cfg");
    } catch (const pc::process::ExitRequest&) {
        std::abort();
    }
    int device = sound::Device();
    if (device < sound::device::gravis_ultrasound || device > sound::device::silent) std::abort();
    return 0;
}
