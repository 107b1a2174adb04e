#include "frontend/script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "frontend/shot.h"
#include "pc/keyboard.h"

namespace frontend {
namespace {

namespace scan = pc::keyboard::scan;
constexpr std::int64_t key_hold_us = 200'000;
constexpr std::int64_t type_hold_us = 50'000;

const std::map<std::string, std::uint8_t>& NamedKeys() {
    static const std::map<std::string, std::uint8_t> keys = {
        {"Esc", scan::esc},    {"Enter", scan::enter}, {"Space", scan::space},
        {"Tab", scan::tab},    {"Up", scan::up},       {"Down", scan::down},
        {"Left", scan::left},  {"Right", scan::right}, {"Home", scan::home},
        {"End", scan::end},    {"PgUp", scan::pgup},   {"PgDn", scan::pgdn},
        {"Delete", scan::del}, {"Tilde", scan::tilde}, {"F11", scan::f11},
        {"F12", scan::f12}};
    return keys;
}

// The key and Shift state that type a character on the US layout.
std::optional<std::pair<std::uint8_t, bool>> KeyOfChar(char c) {
    for (int sc = 1; sc < 58; ++sc) {
        for (bool shift : {false, true}) {
            if (pc::keyboard::CharacterOf(std::uint8_t(sc), shift) == std::uint8_t(c))
                return std::make_pair(std::uint8_t(sc), shift);
        }
    }
    return std::nullopt;
}

// Milliseconds as digits. A count past what a script may last stops growing just beyond it,
// so that it cannot overflow and is refused as too long.
bool ParseMs(const std::string& word, std::int64_t& ms) {
    if (word.empty()) return false;
    constexpr std::int64_t beyond = max_script_us / 1000 + 1;
    ms = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        ms = std::min(ms * 10 + (c - '0'), beyond);
    }
    return true;
}

void Stroke(Script& s, std::int64_t& t, std::uint8_t sc, bool shift, std::int64_t hold) {
    if (shift) s.events.push_back({ScriptEvent::press, t, scan::left_shift, {}});
    s.events.push_back({ScriptEvent::press, t, sc, {}});
    t += hold;
    s.events.push_back({ScriptEvent::release, t, sc, {}});
    if (shift) s.events.push_back({ScriptEvent::release, t, scan::left_shift, {}});
}

// Whether `step` more still fits in what machine time can hold.
bool Later(std::int64_t t, std::int64_t step) {
    return step <= max_script_us - t;
}

// Whether nothing but blanks is left on the line: a word too many is a typo, not a comment.
bool AtEnd(std::istringstream& words) {
    std::string more;
    return !(words >> more);
}

bool ValidShotName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return name != "." && name != "..";
}

}  // namespace

std::optional<std::uint8_t> ScanCodeOfName(const std::string& name, bool& shift) {
    shift = false;
    auto it = NamedKeys().find(name);
    if (it != NamedKeys().end()) return it->second;
    if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
        std::int64_t n;
        if (ParseMs(name.substr(1), n) && n >= 1 && n <= 10) return std::uint8_t(scan::f1 + n - 1);
    }
    if (name.size() == 1) {
        char c = name[0];
        if (std::isupper(static_cast<unsigned char>(c))) {
            shift = true;
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        if (std::islower(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c)))
            if (auto k = KeyOfChar(c)) return k->first;
    }
    return std::nullopt;
}

std::optional<Script> ParseScript(const std::string& text, std::string& error) {
    const std::string too_long = "the script runs longer than machine time can count";
    Script s;
    std::int64_t t = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) continue;
        if (command == "wait") {
            std::string w;
            std::int64_t ms;
            if (!(words >> w) || !ParseMs(w, ms) || !AtEnd(words))
                return fail("wait takes milliseconds");
            if (!Later(t, ms * 1000)) return fail(too_long);
            t += ms * 1000;
        } else if (command == "key") {
            std::string name;
            int keys = 0;
            while (words >> name) {
                bool shift;
                auto sc = ScanCodeOfName(name, shift);
                if (!sc) return fail("unknown key '" + name + "'");
                if (!Later(t, key_hold_us)) return fail(too_long);
                Stroke(s, t, *sc, shift, key_hold_us);
                ++keys;
            }
            if (!keys) return fail("key takes key names");
        } else if (command == "hold") {
            std::string name, w;
            std::int64_t ms;
            bool shift;
            if (!(words >> name >> w) || !ParseMs(w, ms) || !AtEnd(words))
                return fail("hold takes a key and milliseconds");
            auto sc = ScanCodeOfName(name, shift);
            if (!sc) return fail("unknown key '" + name + "'");
            if (!Later(t, ms * 1000)) return fail(too_long);
            Stroke(s, t, *sc, shift, ms * 1000);
        } else if (command == "type") {
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            for (char c : rest) {
                auto k = KeyOfChar(c);
                if (!k) return fail(std::string("cannot type '") + c + "'");
                if (!Later(t, 2 * type_hold_us)) return fail(too_long);
                Stroke(s, t, k->first, k->second, type_hold_us);
                t += type_hold_us;
            }
        } else if (command == "shot") {
            std::string name;
            if (!(words >> name) || !ValidShotName(name) || !AtEnd(words))
                return fail("shot takes a name of letters, digits, '-', '_' and '.'");
            s.events.push_back({ScriptEvent::shot, t, 0, name});
        } else {
            return fail("unknown command '" + command + "'");
        }
    }
    s.end_us = t;
    return s;
}

void ScriptPlayer::RunDue(std::int64_t now_us) {
    while (next_ < script_.events.size() && script_.events[next_].at_us <= now_us) {
        const ScriptEvent& e = script_.events[next_++];
        switch (e.kind) {
            case ScriptEvent::press:
                pc::keyboard::Press(e.scan_code);
                break;
            case ScriptEvent::release:
                pc::keyboard::Release(e.scan_code);
                break;
            case ScriptEvent::shot:
                WriteShot(shots_, e.shot_name, now_us);  // a failure is reported there
                break;
        }
    }
}

std::int64_t ScriptPlayer::NextEventUs() const {
    return Finished() ? std::numeric_limits<std::int64_t>::max() : script_.events[next_].at_us;
}

}  // namespace frontend
