#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/hosts.h"

namespace frontend {
namespace {

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool ParseClock(const std::string& s, int& seconds) {
    int h, m, sec;
    char c1, c2, extra;
    std::istringstream in(s);
    if (!(in >> h >> c1 >> m >> c2 >> sec) || c1 != ':' || c2 != ':' || (in >> extra)) return false;
    if (s.size() != 8 || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}

}  // namespace

std::optional<Settings> ReadSettings(std::string& error) {
    Settings s;
    if (const char* f = Env("ORLEK_FRONTEND")) {
        std::string v = f;
        if (v == "headless")
            s.headless = true;
        else if (v != "window") {
            error = "ORLEK_FRONTEND must be 'window' or 'headless', not '" + v + "'";
            return std::nullopt;
        }
    }
    if (const char* path = Env("ORLEK_SCRIPT")) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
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
