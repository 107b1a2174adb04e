// Saving the open article as a plain text file in the current directory.
#pragma once

#include <string>
#include <string_view>

namespace content {

// Writes the by-line, the title and the body lines of the open article under `save_name`,
// with a notice in row 24 for the time of the write and two seconds after. A failure to
// create or write the file ends the run with the runtime error and leaves no part of the file.
void SaveArticle(std::string_view save_name, std::string_view title);

// The by-line as saved: each sequence from ESC to the next "m" dropped.
std::string PlainByLine(std::string_view by_line);
// A body line as saved: colour sequences dropped, ESC [ n C and ESC [ nn C as n blanks.
std::string PlainBodyLine(std::string_view line);
// The whole file: header and body lines, each ended by CR LF.
std::string SavedText(std::string_view by_line, std::string_view title, int lines);

}  // namespace content
