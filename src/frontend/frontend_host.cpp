/*
 * Carries out what the frontends share: console text goes straight to stdout, and sound goes to a
 * recorder opened at construction.
 */
#include <cstdio>

#include "frontend/hosts.h"

namespace frontend {

// Moves the script out of `s`, so afterwards `s.script` still has a value, but a moved-from one.
FrontendHost::FrontendHost(Settings& s)
    : player_(s.script ? std::move(*s.script) : Script{}, s.shots, s.program),
      program_(s.program),
      audio_file_(s.audio_file) {
    if (Recording()) wav_.Open(audio_file_);  // reports a failure
}

void FrontendHost::Close() {
    wav_.Close();
}

void FrontendHost::ConsoleText(std::string_view utf8, bool flush) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    if (flush) std::fflush(stdout);
}

void FrontendHost::AudioOut(const std::int16_t* stereo, std::size_t frames) {
    wav_.Append(stereo, frames);
}

}  // namespace frontend
