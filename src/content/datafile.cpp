#include "content/datafile.h"

#include <cstring>
#include <string>

#include "content/datafile_format.h"
#include "pc/dos_files.h"
#include "pc/process.h"

namespace content {
namespace {

struct State {
    int run_handle = -1;
    pc::memory::Block article_buffer;
} state;

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void Copy(int from, int to, std::uint8_t* buffer, std::uint32_t count) {
    pc::dos::CheckedRead(from, buffer, count);
    pc::dos::CheckedWrite(to, buffer, count);
}

}  // namespace

bool FileExists(std::string_view name) {
    return pc::dos::Exists(name);
}

void DeleteFile(std::string_view name) {
    pc::dos::CheckedDelete(name);
}

void OpenRunHandle() {
    state.run_handle = pc::dos::CheckedOpen(data_file_name);
}

void CloseRunHandle() {
    if (state.run_handle >= 0) pc::dos::CheckedClose(state.run_handle);
    state.run_handle = -1;
}

int RunHandle() {
    return state.run_handle;
}

void TakeArticleBuffer() {
    state.article_buffer = pc::memory::GetMem(article_buffer_bytes);
}
void FreeArticleBuffer() {
    state.article_buffer.reset();
}
std::uint8_t* ArticleBuffer() {
    return state.article_buffer.get();
}

void ReadBlock(int handle, std::uint8_t* destination, std::uint32_t offset, std::uint16_t length) {
    pc::dos::CheckedSeek(handle, text_block_offset + offset);
    pc::dos::CheckedRead(handle, destination, length);
    for (std::uint16_t i = 0; i < length; ++i) destination[i] = Scramble(destination[i]);
}

void ExtractItem(std::string_view data_file, int entry) {
    pc::memory::Block buffer = pc::memory::GetMem(copy_block_bytes);
    int in = pc::dos::CheckedOpen(data_file);
    pc::dos::CheckedSeek(in, directory_offset + directory_entry_size * std::uint32_t(entry));
    std::uint8_t field[entry_name_size + 8];
    pc::dos::CheckedRead(in, field, sizeof field);
    // The name is the characters before the first NUL of its 12-byte field.
    std::string name(reinterpret_cast<const char*>(field),
                     strnlen(reinterpret_cast<const char*>(field), entry_name_size));
    // An entry that names the data file itself would stand for the data file while its copy
    // lives: such an entry is a damaged directory.
    if (pc::dos::SameName(name, data_file) || pc::dos::SameName(name, data_file_name))
        pc::process::RuntimeError(pc::dos::error::disk_read, "read " + std::string(data_file));
    // The item is only read back by the run itself: it goes to the run's own folder.
    int out = pc::dos::CheckedCreateTemporary(name);
    // A negative length is an impossible item; it reads as nothing rather than as 4 GB.
    std::int32_t signed_length = std::int32_t(Le32(field + entry_name_size));
    std::uint32_t length = signed_length < 0 ? 0 : std::uint32_t(signed_length);
    std::uint32_t end = Le32(field + entry_name_size + 4);
    if (end < length)
        pc::process::RuntimeError(pc::dos::error::disk_read, "seek " + std::string(data_file_name));
    pc::dos::CheckedSeek(in, end - length);
    if (length < copy_block_bytes) {
        Copy(in, out, buffer.get(), length);
    } else {
        std::uint32_t blocks = length / copy_block_bytes;
        std::uint32_t rest = length - copy_block_bytes * blocks;
        for (std::uint32_t i = 0; i < blocks; ++i) Copy(in, out, buffer.get(), copy_block_bytes);
        Copy(in, out, buffer.get(), rest);
    }
    pc::dos::CheckedClose(in);
    pc::dos::CheckedClose(out);
}

void ResetDataFile() {
    if (state.run_handle >= 0) pc::dos::Close(state.run_handle);
    state = State{};
}

}  // namespace content
