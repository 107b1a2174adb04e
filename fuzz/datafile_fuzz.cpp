// libFuzzer harness for the data file's directory and items: any bytes as orlek#2.dat. Every
// item is copied out as the magazine does it; a damaged entry may end the run with the
// runtime's read error, but the data file itself is never changed and nothing is left behind
// once the temporary files are removed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/datafile.h"
#include "content/datafile_format.h"
#include "magazine.h"
#include "pc/dos_files.h"
#include "pc/process.h"

namespace fs = std::filesystem;

namespace {

std::vector<char> Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (fs::temp_directory_path() / "orlek-dat-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetMagazine();
    const std::string name(content::data_file_name);
    const std::vector<char> original(data, data + size);
    std::ofstream(name, std::ios::binary).write(original.data(), std::streamsize(size));
    for (int entry = 0; entry < content::directory_entries; ++entry) {
        try {
            content::ExtractItem(name, entry);
        } catch (const pc::process::ExitRequest&) {
            // A damaged entry: the run would end here with the runtime's report.
        }
    }
    pc::dos::RemoveTemporaryFiles();
    pc::dos::Reset();
    if (Contents(name) != original) std::abort();
    for (const auto& e : fs::directory_iterator(".")) {
        if (e.path().filename() == name) continue;
        std::abort();  // an item outlived the run
    }
    return 0;
}
