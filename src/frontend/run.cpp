#include "frontend/run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "frontend/exit_signals.h"
#include "frontend/hosts.h"
#include "frontend/output_file.h"
#include "pc/dos_files.h"
#include "pc/dos_program.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "pc/timer.h"

namespace frontend {
namespace {

constexpr int internal_error_exit_code = 70;

// The frontend of the run in progress, for SetTitle.
FrontendHost* running = nullptr;

// Colour sequences only for a terminal, and not when the user asked for none (NO_COLOR).
bool ColoursWanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) && !(no_colour && *no_colour);
}

// Without a display to open a window on, a run in a terminal shows the magazine there.
bool TerminalWithoutDisplay() {
#ifdef __EMSCRIPTEN__
    return false;  // a page's console passes for a terminal, but it is none
#endif
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return !set("ORLEK_FRONTEND") && !set("DISPLAY") && !set("WAYLAND_DISPLAY") &&
           isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

int LocalSecondsAfterMidnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace

void SetTitle(const std::string& utf8) {
    if (running) running->SetTitle(utf8);
}

bool ShowsCharacters() {
    return running && running->ShowsCharacters();
}

int Run(int argc, char** argv, const std::function<void()>& program, WindowFactory make_window,
        const Identity& who) {
    const char* name = who.name;
    std::string error;
    std::optional<Settings> settings = ReadSettings(error);
    if (settings && !settings->headless && !settings->terminal && TerminalWithoutDisplay()) {
        settings->terminal = true;
        std::fprintf(stderr, "%s: no display; showing %s in this terminal\n", name, who.shows);
    }
    if (settings && !settings->headless && !settings->terminal && !make_window) {
        settings.reset();
        error = "this program has no window; run it with ORLEK_FRONTEND=headless";
    }
    if (!settings) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    settings->program = name;
    settings->shows = who.shows;
    settings->wheel_scrolls = who.wheel_scrolls;
    pc::ResetMachine();
    StartOutputReports(name);
    pc::terminal::UseColours(ColoursWanted());
    pc::timer::SetStartTimeOfDay(settings->clock_seconds >= 0 ? settings->clock_seconds
                                                              : LocalSecondsAfterMidnight());
    std::unique_ptr<FrontendHost> host = settings->headless ? MakeHeadlessHost(std::move(*settings))
                                         : settings->terminal
                                             ? MakeTerminalHost(std::move(*settings))
                                             : make_window(std::move(*settings));
    pc::SetHost(host.get());
    running = host.get();
    // A signal ends the run as any other way out does; a crash at least takes the temporary
    // items with it.
    exit_signals::Install(pc::timer::RequestStop);
    exit_signals::AddCrashCleanup(pc::dos::RemoveTemporaryFilesNow);

    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    pc::dos::StartProgram(name, args);

    int code = 0;
    try {
        program();
    } catch (const pc::process::ExitRequest& e) {
        code = e.code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: internal error: %s\n", name, e.what());
        code = internal_error_exit_code;
    }
    try {
        pc::process::RunExitHooks();
    } catch (const pc::process::ExitRequest&) {
        // A hook that ends the run again changes nothing: the run is ending.
    }
    pc::dos::RemoveTemporaryFiles();
    pc::dos::Reset();
    host->Close();
    // A shot or a recording that was asked for and not written fails the run.
    if (code == 0 && AnOutputFailed()) code = output_failed_exit_code;
    pc::terminal::Flush();
    pc::SetHost(nullptr);
    running = nullptr;
    exit_signals::Uninstall();
    // A signal that came while the run was ending (a closed pipe refusing the closing text)
    // still ends it with 128 + the signal.
    try {
        pc::timer::EndIfStopRequested();
    } catch (const pc::process::ExitRequest& e) {
        if (code == 0) code = e.code;
    }
    return code;
}

}  // namespace frontend
