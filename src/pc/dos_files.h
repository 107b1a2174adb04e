// DOS file services in the current directory. Names match without regard to case, as on
// DOS. The Checked* calls are what the runtime's I/O check makes of them: a failure ends
// the run with "Runtime error N at PLACE." and exit code N.
//
// The files the program writes only to read them back (the modules and pictures it copies out
// of its data file) live in a folder of the run's own instead, so that two runs in one folder
// never meet and a reader's file of the same name is never touched. The program still names
// them as plain files: a name created with CreateTemporary is found there until it is deleted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::dos {

// DOS error numbers.
namespace error {
inline constexpr int none = 0, file_not_found = 2, path_not_found = 3, too_many_open_files = 4,
                     access_denied = 5, disk_read = 100, disk_write = 101, file_not_open = 103;
}
inline constexpr int max_open_files = 15;

// Whether two names name the same file (DOS ignores case).
bool SameName(std::string_view a, std::string_view b);
bool Exists(std::string_view name);

// The plain calls return a DOS error number (0 on success).
int Open(std::string_view name, int& handle);    // for reading
int Create(std::string_view name, int& handle);  // create or truncate, for writing
// Creates a file that takes the place of `name` only once it is complete: it is written under
// a temporary name beside it, Close puts it in place in one step, and Abandon removes it. A
// failure at any point leaves the file that was there as it was.
int CreateReplacement(std::string_view name, int& handle);
void Abandon(int handle);
int Read(int handle, void* buffer, std::uint32_t count, std::uint32_t& done);
int Write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& done);
int Seek(int handle, std::uint32_t position);
int Close(int handle);
int Delete(std::string_view name);

// The I/O-checked forms. A short read is error 100 and a short write error 101.
int CheckedOpen(std::string_view name);
int CheckedCreate(std::string_view name);
int CheckedCreateReplacement(std::string_view name);
void CheckedRead(int handle, void* buffer, std::uint32_t count);
void CheckedWrite(int handle, const void* buffer, std::uint32_t count);
void CheckedSeek(int handle, std::uint32_t position);
void CheckedClose(int handle);
void CheckedDelete(std::string_view name);

// Creates (or truncates) a file that only lives during the run, in the run's temporary
// folder; Open, Exists and Delete find it by this name until it is deleted.
int CreateTemporary(std::string_view name, int& handle);
int CheckedCreateTemporary(std::string_view name);
// The run's temporary folder: made under TMPDIR (default /tmp) at the first CreateTemporary;
// "" until then.
std::string TemporaryFolder();
// Removes the temporary folder with whatever is left in it, and a replacement still being
// written (every exit does this).
void RemoveTemporaryFiles();
// The same, safe in a signal handler (a crash): no allocation, no lock.
void RemoveTemporaryFilesNow();

// A folder where files the current directory lacks are found for reading (the installed data
// file), or "" for none. Nothing is ever written there. It outlasts Reset: it is where the
// drive's files live, not the machine's state.
void SetReadOnlyFolder(std::string folder);

// Closes every handle (power-on state).
void Reset();

}  // namespace pc::dos
