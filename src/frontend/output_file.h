// Files the frontend writes (recordings, screen shots) beside files it did not make.
#pragma once

#include <cstdio>
#include <string>

namespace frontend {

enum class Existing { replace, keep };

// Opens `path` for writing, creating it. A symbolic link in its place is never followed, so
// that a link planted under the name cannot make the run overwrite what it points to; with
// Existing::keep a file that already exists is left alone. Null on failure, with errno set.
std::FILE* CreateOutputFile(const std::string& path, Existing existing = Existing::replace);

// An output the run was asked for (a script's shot, the recording) that could not be written:
// one line on stderr, "PROGRAM: cannot write WHAT: why", and the run, if it would end with 0,
// ends with output_failed_exit_code instead.
inline constexpr int output_failed_exit_code = 74;
void ReportOutputFailure(const std::string& what, int error);
bool AnOutputFailed();
// A run starts with no failure, its reports under its program's name.
void StartOutputReports(const std::string& program);

}  // namespace frontend
