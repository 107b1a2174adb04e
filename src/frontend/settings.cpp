/*
 * Turns the ORLEK_ environment variables into one Settings value, or into a one-line error and no
 * value. ReadSettings takes them one after another and stops at the first bad one. The front end
 * has to be settled before the clock, because the clock's default depends on it.
 */
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/hosts.h"

namespace frontend {
namespace {

// A variable that is set but empty counts as unset, so callers test only for null.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The caller guarantees that at + 1 lies inside `s`; `value` changes only on success.
bool TwoDigits(const std::string& s, std::size_t at, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(s[at])) ||
        !std::isdigit(static_cast<unsigned char>(s[at + 1])))
        return false;
    value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

// Exactly HH:MM:SS in digits: no signs, blanks or other separators.
bool ParseClock(const std::string& s, int& seconds) {
    int h, m, sec;
    // The length test comes first, since the indexing after it relies on eight characters.
    if (s.size() != 8 || s[2] != ':' || s[5] != ':' || !TwoDigits(s, 0, h) || !TwoDigits(s, 3, m) ||
        !TwoDigits(s, 6, sec))
        return false;
    if (h > 23 || m > 59 || sec > 59) return false;
    // 12:34:56 gives 43200 + 2040 + 56 = 45296; the largest result is 86399.
    seconds = h * 3600 + m * 60 + sec;
    return true;
}

bool IsFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<Settings> ReadSettings(std::string& error) {
    Settings s;
    if (const char* f = Env("ORLEK_FRONTEND")) {
        std::string v = f;
        if (v == "headless")
            s.headless = true;
        else if (v == "terminal")
            s.terminal = true;
        else if (v != "window") {
            error = "ORLEK_FRONTEND must be 'window', 'terminal' or 'headless', not '" + v + "'";
            return std::nullopt;
        }
    }
    if (const char* path = Env("ORLEK_SCRIPT")) {
        // A folder opens as a stream that reads nothing, which would pass for an empty script.
        std::ifstream in(path, std::ios::binary);
        if (IsFolder(path) || !in) {
            error = std::string("ORLEK_SCRIPT: cannot read '") + path + "'";
            return std::nullopt;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        s.script = ParseScript(text.str(), why);
        if (!s.script) {
            error = std::string("ORLEK_SCRIPT ") + path + ", " + why;
            return std::nullopt;
        }
    }
    if (const char* dir = Env("ORLEK_SHOTS")) s.shots = dir;
    if (const char* wav = Env("ORLEK_AUDIO")) {
        s.audio_file = wav;
        // At least one character must precede ".wav". The size test also keeps size() - 4 from
        // wrapping round on a shorter name.
        if (s.audio_file.size() < 5 || s.audio_file.substr(s.audio_file.size() - 4) != ".wav") {
            error = "ORLEK_AUDIO must name a .wav file, not '" + s.audio_file + "'";
            return std::nullopt;
        }
    }
    if (const char* clock = Env("ORLEK_CLOCK")) {
        if (!ParseClock(clock, s.clock_seconds)) {
            error = std::string("ORLEK_CLOCK must be HH:MM:SS, not '") + clock + "'";
            return std::nullopt;
        }
    } else if (s.headless) {
        s.clock_seconds = 12 * 3600;  // headless runs repeat exactly
    }
    return s;
}

}  // namespace frontend
