// End-to-end runs of the built magazine: the real binary, headless, in a fresh directory of its
// own, driven by a key script in machine time; its terminal output, exit code, shots and audio
// are read back for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/vga.h"
#include "support/temp_dir.h"

namespace e2e {

namespace fs = std::filesystem;

// Machine-time landmarks of a run without a set-up (frames at 70 Hz). The start-up fades out
// (64 frames, ending at 912 ms) and the intro zooms open, one frame a retrace, full size after
// 100 frames; a key at intro_key_ms is seen at the end of its frame 113, and the intro fades
// out (64 frames). Then the menu's reveal scrolls the menu in (25), sweeps the bar (40), types
// the banner (5 + 57 * 3 + 6) and ramps registers 2 and 4 (42 + 63).
inline constexpr double frame_ms = 1000.0 / 70;
inline constexpr int intro_key_ms = 2500;
inline constexpr int intro_frames = 113;
// How much later the menu's reveal starts than it would without the intro: whole frames.
inline constexpr double intro_ms = (intro_frames - 1 + 64) * frame_ms;
// The reveal ends at 5943 ms + intro_ms. The menu's first pass, one animation step later,
// takes the character of the key that ended the intro; the second pass finds no key in the
// BIOS buffer: the menu waits for the next one, and there a script's `wait keys` ends. Scripts
// wait for that; this machine time is for the tests that work out when later things happen.
inline constexpr int menu_ready_ms = 6267 + int(intro_ms);
// From the key that ends the intro to the menu's loop.
inline constexpr double intro_key_to_menu_ms = menu_ready_ms - intro_key_ms;
// One pass of the menu's animation: a retrace wait and a 150 ms delay, 11 frames in all.
inline constexpr double menu_step_ms = 11 * frame_ms;
// The quit dialog is drawn after its 42-frame red fade; this leaves a margin.
inline constexpr int dialog_ready_ms = 900;
// After confirming the quit (Enter released) the menu fades out (64 frames) and the end scroller
// rises; Esc this long after cuts it short.
inline constexpr int scroller_esc_ms = 1500;
// From that Esc to the end of the run: the scroller's last step, its one-second pause and fade
// (64 frames), the DOS screen's scroll back (25).
inline constexpr double esc_to_end_ms = 1000 + (1 + 64 + 25) * frame_ms;

// From the confirming Enter's release to the end of the run when nothing cuts the end scroller
// short: the fade (64 frames), the 75 lines (21 * 32 + 42 * 17 + 12 * 32 steps), its pause and
// fade (1 s and 64 frames) and the DOS screen's scroll back (25).
inline constexpr int end_scroller_steps = 21 * 32 + 42 * 17 + 12 * 32;
inline constexpr double full_quit_ms = (64 + end_scroller_steps + 64 + 25) * frame_ms + 1000;

// With -S the set-up comes first, and these scripts type Esc ahead: the card screen slides in
// (341 frames), its prompt blinks once (2 frames and 600 ms) and takes the Esc, and the abort
// melts and shows ".Aborted." (33 frames and 600 ms). The intro follows at once, without the
// start-up's fade-out; its key comes when the picture has grown.
inline constexpr double setup_abort_ms = (341 + 2 + 33) * frame_ms + 1200;
inline constexpr int intro_growth_ms = 1600;

// Lines of a key script (whole milliseconds of machine time).
inline std::string Wait(double ms) {
    return "wait " + std::to_string(std::int64_t(ms)) + "\n";
}
inline std::string Key(std::string_view keys) {
    return "key " + std::string(keys) + "\n";
}
inline std::string TakeShot(std::string_view name) {
    return "shot " + std::string(name) + "\n";
}
// Until the screen takes keys: the program looks for one and finds none.
inline std::string WaitKeys() {
    return "wait keys\n";
}

// Whether a command line asks for the set-up: only the first argument counts.
inline bool AsksSetup(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "-S" || args[0] == "-s");
}

// Machine time from the start at which the key that ends the intro goes down in ToMenu(args).
inline int IntroKeyMs(const std::vector<std::string>& args = {}) {
    return AsksSetup(args) ? int(setup_abort_ms) + intro_growth_ms : intro_key_ms;
}
// Machine time from the start at which ToMenu(args) ends.
inline int MenuReadyMs(const std::vector<std::string>& args = {}) {
    return IntroKeyMs(args) + int(intro_key_to_menu_ms);
}

// From the intro to the menu: Space ends the intro (the menu takes the character and finds
// the key released), then the intro's fade-out and the menu's reveal, until the menu waits for
// the next key.
inline std::string IntroToMenu() {
    return "key Space\nwait keys\n";
}

// For a script that times its keys against the menu's reveal itself: it ends the intro (no
// set-up) and is through_intro_ms into the run.
inline constexpr int through_intro_ms = intro_key_ms + 200;
inline std::string ThroughIntro() {
    return "wait " + std::to_string(intro_key_ms) + "\nkey Space\n";
}

// The start of every script that goes to the main menu: it ends with the menu in its loop.
// Scripts reach the menu through this and leave through quit_script, so that what stands
// before the menu (or after the quit) changes in one place. A run with -S gets its set-up
// cut short by Esc, so that it writes nothing.
inline std::string ToMenu(const std::vector<std::string>& args = {}) {
    std::string before = AsksSetup(args) ? "key Esc\nwait " + std::to_string(IntroKeyMs(args) - 200)
                                         : "wait " + std::to_string(IntroKeyMs(args));
    return before + "\n" + IntroToMenu();
}

// What follows the confirming Enter: Esc in the end scroller.
inline std::string AfterQuit() {
    return "wait " + std::to_string(scroller_esc_ms) + "\nkey Esc\n";
}

// Ends a script by quitting: Esc opens the dialog, Left picks the quit answer, Enter confirms,
// Esc ends the end scroller.
inline constexpr std::string_view quit_script =
    "key Esc\nwait keys\nkey Left Enter\nwait 1500\nkey Esc\nwait 3000\n";

struct RunSpec {
    std::vector<std::string> args = {};
    std::string script;              // the key script; end it by quitting
    std::string clock = "12:00:00";  // ORLEK_CLOCK
    bool data_file = true;           // put orlek#2.dat into the run's directory
    bool audio = false;              // record ORLEK_AUDIO into audio.wav
    std::vector<std::pair<std::string, std::string>> files =
        {};  // more files for the run directory
    // Symbolic links (name, target) for the run directory; a relative target is taken from it.
    std::vector<std::pair<std::string, std::string>> links = {};
    // More environment, or a replacement of the run's own ORLEK_ values.
    std::vector<std::pair<std::string, std::string>> env = {};
    // Stdout on a terminal (a pseudo-terminal), as for a user at the prompt; else a file.
    bool terminal = true;
    // The command that runs the magazine (before its arguments); the native orlek2 when empty.
    std::vector<std::string> program = {};
    // Called with the run's directory and shot folder while they are still empty (a test
    // mounts a small file system there).
    std::function<void(const fs::path& dir, const fs::path& shots)> prepare = {};
};

struct Outcome {
    int exit_code = -1;  // the exit status, or 128 + signal
    std::string out;     // stdout as written
    std::string err;
    fs::path dir;    // the run's current directory
    fs::path shots;  // ORLEK_SHOTS
    fs::path audio;  // ORLEK_AUDIO, when recorded
    // What the run left in its directory besides the files it was given.
    std::vector<std::string> leftovers;
    // What the run left in its own TMPDIR (each run gets an empty one).
    std::vector<std::string> temporary_leftovers;
};

// A shot as the frontend writes it: NAME.screen (text memory and DAC) and NAME.txt.
struct Shot {
    std::array<std::uint8_t, pc::vga::text_screen_bytes> text{};
    std::array<std::uint8_t, 768> dac{};
    std::vector<std::string> rows;  // the 25 rows of NAME.txt, UTF-8; none in graphics modes

    std::uint8_t Char(int column, int row) const {
        return text[(row - 1) * pc::vga::text_row_bytes + (column - 1) * 2];
    }
    std::uint8_t Attr(int column, int row) const {
        return text[(row - 1) * pc::vga::text_row_bytes + (column - 1) * 2 + 1];
    }
    std::array<int, 3> Register(int index) const {
        return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]};
    }
};

// A temporary directory that holds every run of one test; removed at the end of the test.
// Each test has its own, so tests may run concurrently.
class Sandbox {
public:
    Sandbox() = default;

    // Runs the magazine once in a fresh subdirectory and waits for it to end.
    Outcome Run(const RunSpec& spec);
    // Starts `count` runs of `spec` at once in one fresh directory (stdout to files) and waits
    // for all of them; each has its own script, shots, TMPDIR and output files.
    std::vector<Outcome> RunTogether(const RunSpec& spec, int count);
    // A fresh empty directory inside the sandbox.
    fs::path Directory(std::string_view name);

private:
    testing_support::TempDir dir_{testing_support::TempDir::stay};
    fs::path root_ = dir_.path();
    int runs_ = 0;
};

// The bytes of a file; empty when it cannot be read. The one file reader of the tests.
std::string ReadAll(const fs::path& file);
std::vector<std::uint8_t> ReadBytes(const fs::path& file);
// Reads NAME.screen and NAME.txt (absent for a graphics screen: no rows) from a run's shots;
// nothing when the shot was not taken.
std::optional<Shot> ReadShot(const Outcome& run, std::string_view name);
// Width and height from the IHDR chunk of a PNG file; nothing when it is not a PNG.
std::optional<std::pair<int, int>> PngSize(const fs::path& file);

// A test-name-safe spelling of a command line or a key list ("-S -?" -> "minus_S_minus_query").
std::string CaseName(const std::vector<std::string>& words);

// Terminal output: lines without their line ends, and the text without ANSI sequences.
std::vector<std::string> Lines(std::string_view text);
std::string StripAnsi(std::string_view text);
// The foreground colour (the SGR code in force: 30-37, 90-97) of each character of a line.
std::vector<int> Foregrounds(std::string_view line);

// The 16-bit samples of a WAV file's data chunk; nothing when there is no data chunk.
std::optional<std::vector<std::int16_t>> WavSamples(const fs::path& file);

}  // namespace e2e
