// The program as DOS started it: its command line, and the prompt screen it was typed on.
#pragma once

#include <string>
#include <vector>

namespace pc::dos {

inline constexpr const char* prompt = "C:\\ORLEK>";

// Sets the arguments and draws the DOS screen the program starts on: the prompt with the
// command line as typed, and the cursor on the next line.
void StartProgram(const std::string& program_name, const std::vector<std::string>& args);
int ParamCount();
// Argument i from 1, "" beyond the last.
std::string ParamStr(int i);
// Forgets the arguments (part of the machine's reset).
void ResetProgram();

}  // namespace pc::dos
