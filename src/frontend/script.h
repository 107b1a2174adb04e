// Key scripts (ORLEK_SCRIPT): one command a line, '#' starts a comment.
//   wait MS          lets MS milliseconds of machine time pass
//   wait keys [MS]   waits until the program next looks for a key and finds none (it is
//                    ready to take one); after MS (default 60000) of machine time the run
//                    fails with one line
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
    enum Kind { press, release, shot, await_keys } kind;
    // Script time: from the start, or from the last `wait keys` that the program answered.
    std::int64_t at_us;
    std::uint8_t scan_code = 0;
    std::string shot_name;
    std::int64_t timeout_us = 0;  // await_keys: how long the program may take
    int line = 0;                 // await_keys: the script's line, for the failure
};

struct Script {
    std::vector<ScriptEvent> events;  // in time order
    std::int64_t end_us = 0;          // when the last command is done, in script time
};

// How long `wait keys` waits without a timeout of its own.
inline constexpr std::int64_t default_key_wait_us = 60'000'000;
// The exit code of a run whose script gave up: a `wait keys` the program never answered.
inline constexpr int script_failed_exit_code = 124;

// The longest a script may run: machine time counts microseconds in 64 bits, and the run
// goes on a while after the script.
inline constexpr std::int64_t max_script_us = std::int64_t(1) << 60;

// Parses a script; on failure returns nothing and sets `error` to a one-line reason.
std::optional<Script> ParseScript(const std::string& text, std::string& error);
// The scan code of a key name (Esc, Enter, ..., a-z, 0-9, F1-F12); capital letters need Shift.
std::optional<std::uint8_t> ScanCodeOfName(const std::string& name, bool& shift);

// Plays a script into the machine as its time passes. Script time runs with machine time,
// except that a `wait keys` holds it until the program looks for a key and finds none: what
// follows then happens that much later.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, std::string shot_folder, std::string program = "orlek2")
        : script_(std::move(script)),
          shots_(std::move(shot_folder)),
          program_(std::move(program)) {}
    // Runs every event due at now_us; a `wait keys` that timed out ends the run.
    void RunDue(std::int64_t now_us);
    // The machine time of the next event: now when the program has just answered a `wait
    // keys`, the largest time when nothing is left.
    std::int64_t NextEventUs() const;
    bool Finished() const { return next_ >= script_.events.size() && !waiting_; }
    // The machine time at which the last command is done (as far as known while waiting).
    std::int64_t EndUs() const { return script_.end_us + shift_us_; }

private:
    bool Answered() const;

    Script script_;
    std::string shots_, program_;
    std::size_t next_ = 0;
    std::int64_t shift_us_ = 0;  // machine time minus script time
    // The `wait keys` in force: since when, until when, and the looks counted at its start.
    bool waiting_ = false;
    std::int64_t waiting_since_us_ = 0, waiting_until_us_ = 0;
    std::uint64_t looks_at_start_ = 0;
    int waiting_line_ = 0;
};

}  // namespace frontend
