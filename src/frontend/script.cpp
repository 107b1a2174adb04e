/*
 * Turns a script's text into a list of timed key presses, releases, shots and waits, and plays
 * that list against machine time. ParseScript advances one clock through the lines and stamps
 * events with it, counting a wait for keys as taking no time. RunDue plays what has fallen due in
 * list order and adds the time such waits really took to a shift that moves all later events.
 * NextEventUs tells when RunDue next has work. Parsing stops at the first bad line, so a script
 * with a mistake yields no events at all.
 */
#include "frontend/script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "frontend/key_hold.h"
#include "frontend/shot.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/timer.h"

namespace frontend {
namespace {

namespace scan = pc::keyboard::scan;
constexpr std::int64_t key_hold_us = min_key_hold_us;
constexpr std::int64_t type_hold_us = 50'000;

// Holds only the names that have no rule of their own: ScanCodeOfName works out F1 to F10, letters
// and digits itself.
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
    // The lowest scan code wins and the unshifted form is tried first, so a character found on two
    // keys gets the same one every time.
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
    // One millisecond count above the limit: times 1000 it exceeds max_script_us, so Later refuses
    // it. When a word is refused midway, ms keeps the digits read so far ("12x" leaves 12), so it
    // counts only after a true result.
    constexpr std::int64_t beyond = max_script_us / 1000 + 1;
    ms = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        ms = std::min(ms * 10 + (c - '0'), beyond);
    }
    return true;
}

// Moves t on to the release, leaving no gap before the next stroke. Shift and key share their
// times, so it is the order in the list that puts Shift down before the key and up after it.
// Callers check the hold with Later first.
void Stroke(Script& s, std::int64_t& t, std::uint8_t sc, bool shift, std::int64_t hold) {
    if (shift) s.events.push_back({ScriptEvent::press, t, scan::left_shift, {}});
    s.events.push_back({ScriptEvent::press, t, sc, {}});
    t += hold;
    s.events.push_back({ScriptEvent::release, t, sc, {}});
    if (shift) s.events.push_back({ScriptEvent::release, t, scan::left_shift, {}});
}

// Whether `step` more still fits in what machine time can hold.
bool Later(std::int64_t t, std::int64_t step) {
    // Subtracting keeps the test from overflowing as t + step could. It relies on t never having
    // passed max_script_us, which holds because each advance is checked before it is made.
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
    // Both consist of permitted characters, so the loop lets them through, yet they name
    // directories.
    return name != "." && name != "..";
}

}  // namespace

std::optional<std::uint8_t> ScanCodeOfName(const std::string& name, bool& shift) {
    shift = false;
    auto it = NamedKeys().find(name);
    if (it != NamedKeys().end()) return it->second;
    // "F5" gives f1 + 4. "F" alone is too short for this and becomes the letter with Shift below;
    // "F13" fails the range and ends as unknown.
    if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
        std::int64_t n;
        if (ParseMs(name.substr(1), n) && n >= 1 && n <= 10) return std::uint8_t(scan::f1 + n - 1);
    }
    if (name.size() == 1) {
        char c = name[0];
        // "A" sets shift and is looked up as "a", whose key is found unshifted; the caller adds
        // the Shift from the flag.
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
        // A '#' starts a comment anywhere, also in the text of a type command: "type a#b" types
        // only "a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) continue;
        if (command == "wait") {
            std::string w;
            std::int64_t ms;
            if (words >> w && w == "keys") {
                ms = default_key_wait_us / 1000;
                // With no number after "keys" the read fails and ms keeps the default.
                if (words >> w && !ParseMs(w, ms)) return fail("wait keys takes milliseconds");
                if (!AtEnd(words)) return fail("wait keys takes milliseconds");
                // Measured from 0 because this wait does not advance t; only its own time limit
                // has to fit.
                if (!Later(0, ms * 1000)) return fail(too_long);
                s.events.push_back({ScriptEvent::await_keys, t, 0, {}, ms * 1000, number});
                continue;
            }
            if (w.empty() || !ParseMs(w, ms) || !AtEnd(words))
                return fail("wait takes milliseconds or 'keys'");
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
            // Only the blank that separates the command goes; further leading blanks and trailing
            // ones are typed.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            for (char c : rest) {
                auto k = KeyOfChar(c);
                if (!k) return fail(std::string("cannot type '") + c + "'");
                // Each character takes a hold and an equal pause, 100,000 us together: in "type
                // ab" the a goes down at 0 and up at 50,000, and the b goes down at 100,000.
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
    // Time spent waiting for keys is not in this figure.
    s.end_us = t;
    return s;
}

bool ScriptPlayer::Answered() const {
    // Strictly more than when the wait began, so looks made earlier do not answer it.
    return pc::keyboard::FruitlessLooks() > looks_at_start_;
}

void ScriptPlayer::RunDue(std::int64_t now_us) {
    for (;;) {
        if (waiting_) {
            // Tested before the time limit, so an answer seen right at the deadline still counts.
            if (Answered()) {
                waiting_ = false;
                // Afterwards the shift equals now_us less the wait's scripted time. A wait
                // scripted at 1,000,000 and answered at 1,300,000 gives 300,000, so an event
                // scripted 50,000 after it falls due 50,000 from now.
                shift_us_ += now_us - waiting_since_us_;
            } else if (now_us >= waiting_until_us_) {
                std::fprintf(
                    stderr,
                    "%s: script line %d: the program did not ask for a key within %lld ms\n",
                    program_.c_str(), waiting_line_,
                    static_cast<long long>((waiting_until_us_ - waiting_since_us_) / 1000));
                // The loop relies on this call not returning: waiting_ is still set.
                pc::process::Exit(script_failed_exit_code);
            } else {
                return;
            }
        }
        if (next_ >= script_.events.size() || script_.events[next_].at_us + shift_us_ > now_us)
            return;
        // Stepping on before acting means an event whose action throws is not played again.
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
            case ScriptEvent::await_keys:
                waiting_ = true;
                // Counted from when the wait was due, not from now_us, so a late call shortens the
                // time left; "wait keys 0" fails on the next pass of the loop.
                waiting_since_us_ = e.at_us + shift_us_;
                waiting_until_us_ = waiting_since_us_ + e.timeout_us;
                waiting_line_ = e.line;
                looks_at_start_ = pc::keyboard::FruitlessLooks();
                break;
        }
    }
}

std::int64_t ScriptPlayer::NextEventUs() const {
    // An answer can come well before the deadline given here, so the result has to be asked for
    // afresh, not kept.
    if (waiting_) return Answered() ? pc::timer::NowUs() : waiting_until_us_;
    if (next_ >= script_.events.size()) return std::numeric_limits<std::int64_t>::max();
    return script_.events[next_].at_us + shift_us_;
}

}  // namespace frontend
