// The data file at run time: finding files, reading a text out of the scrambled text block,
// and copying a module or picture out into a file of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/memory.h"

namespace content {

inline constexpr int article_buffer_bytes = 65000;
inline constexpr std::uint32_t copy_block_bytes = 65500;

// True when a file of that name is in the current directory (no other directory is searched).
bool FileExists(std::string_view name);
// Deletes the file; a failure ends the run through the I/O check.
void DeleteFile(std::string_view name);

// Opens orlek#2.dat for reading for the rest of the run (record size 1) and closes it.
void OpenRunHandle();
void CloseRunHandle();
int RunHandle();

// The buffer every text is read into, taken at start-up and given back at shut-down.
void TakeArticleBuffer();
void FreeArticleBuffer();
std::uint8_t* ArticleBuffer();

// Reads `length` bytes of the text block from `offset` into `destination` and turns them back
// into plain text; the bytes after them are left as they were.
void ReadBlock(int handle, std::uint8_t* destination, std::uint32_t offset, std::uint16_t length);
// Copies file item `entry` (0..4) of `data_file` into a new temporary file of the run (see
// pc::dos::CreateTemporary) under the name the entry gives; it is opened and deleted by that
// name.
void ExtractItem(std::string_view data_file, int entry);

void ResetDataFile();

}  // namespace content
