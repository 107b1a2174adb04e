// Key scripts (ORLEK_SCRIPT): one command a line, '#' starts a comment.
//   wait MS          lets MS milliseconds of machine time pass
//   key NAME...      presses each key in turn, holds it 200 ms, releases it
//   hold NAME MS     holds one key for MS milliseconds
//   type TEXT        types the characters of TEXT
//   shot NAME        writes NAME.png, NAME.txt and NAME.screen into ORLEK_SHOTS
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

struct ScriptEvent {
    enum Kind { press, release, shot } kind;
    std::int64_t at_us;
    std::uint8_t scan_code = 0;
    std::string shot_name;
};

struct Script {
    std::vector<ScriptEvent> events;  // in time order
    std::int64_t end_us = 0;          // when the last command is done
};

// The longest a script may run: machine time counts microseconds in 64 bits, and the run
// goes on a while after the script.
inline constexpr std::int64_t max_script_us = std::int64_t(1) << 60;

// Parses a script; on failure returns nothing and sets `error` to a one-line reason.
std::optional<Script> ParseScript(const std::string& text, std::string& error);
// The scan code of a key name (Esc, Enter, ..., a-z, 0-9, F1-F12); capital letters need Shift.
std::optional<std::uint8_t> ScanCodeOfName(const std::string& name, bool& shift);

// Plays a script into the machine as its time passes.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, std::string shot_folder)
        : script_(std::move(script)), shots_(std::move(shot_folder)) {}
    // Runs every event due at now_us.
    void RunDue(std::int64_t now_us);
    std::int64_t NextEventUs() const;
    bool Finished() const { return next_ >= script_.events.size(); }
    std::int64_t EndUs() const { return script_.end_us; }

private:
    Script script_;
    std::string shots_;
    std::size_t next_ = 0;
};

}  // namespace frontend
