/*
 * Runs the magazine from start to exit. RunMagazine saves the DOS screen, checks for the data
 * file, settles the sound device, and plays the intro before taking the buffers the menu works
 * with. Once the menu returns it shows the end scroller, stops the sound, scrolls the DOS screen
 * back in, and releases everything before the closing message.
 */
#include "shell/startup.h"

#include <cstring>

#include "ansi/interpreter.h"
#include "ansi/video_services.h"
#include "content/article_viewer.h"
#include "content/datafile.h"
#include "content/datafile_format.h"
#include "content/options.h"
#include "effects/end_scroller.h"
#include "effects/intro.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "shell/command_line.h"
#include "shell/main_menu.h"
#include "sound/library.h"
#include "sound/setup.h"
#include "sound/title_module.h"

namespace shell {
namespace {

namespace con = screen::console;

constexpr std::string_view config_name = "orlek#2.cfg";
constexpr int missing_data_exit_code = 1;

struct State {
    pc::memory::Block dos_screen;
} state;

}  // namespace

void RunMagazine() {
    ansi::DetectTextScreen();
    ansi::ResetAnsiInterpreter();

    state.dos_screen = pc::memory::GetMem(screen::screen_bytes);
    // Copied before anything is drawn; the shut-down scrolls this picture back in.
    std::memcpy(state.dos_screen.get(), screen::TextScreen(), screen::screen_bytes);

    if (!content::FileExists(content::data_file_name)) {
        con::TextColor(14);
        con::WriteLn("Error: where the fuck is \"orlek#2.dat\" ? =E ");
        pc::process::Exit(missing_data_exit_code);
    }
    if (ReadCommandLine())
        sound::RunSoundSetup();
    else
        screen::FadeOut();

    content::Options& options = content::CurrentOptions();
    options = content::Options{1, 1, 1};

    bool configured = content::FileExists(config_name);
    sound::SetDefaults();
    if (configured) {
        // A file of the wrong size or with an unknown device number makes LoadConfig detect the
        // card itself, so the device is tested only after both branches.
        sound::LoadConfig(config_name);
    } else {
        sound::SetDevice(sound::device::sound_blaster);
        sound::DetectDevice();
        sound::SetOutputMode(6);
    }
    if (sound::Device() == sound::device::silent) {
        options.music = 3;
    } else {
        sound::Init();
        content::ExtractItem(content::data_file_name, content::title_tune);
        sound::SetTitleModule(sound::LoadModule(content::entry_names[content::title_tune]));
        // LoadModule has read the whole file into memory, so the extracted copy can go at once.
        content::DeleteFile(content::entry_names[content::title_tune]);
        sound::PlayModule(sound::TitleModule(), 0);
    }

    effects::RunIntro();
    content::OpenRunHandle();
    content::TakeArticleBuffer();
    content::TakeLineTable();
    TakeMenuBuffer();

    RunMainMenu();

    // The menu's last picture is kept here because the end scroller and the mode change both
    // overwrite the screen.
    std::memcpy(MenuBuffer(), screen::TextScreen(), screen::screen_bytes);
    screen::FadeOut();
    effects::RunEndScroller(true);
    // The title module was loaded only if the device was not silent, so its release has the same
    // condition.
    if (sound::Device() != sound::device::silent) {
        sound::StopModule(sound::TitleModule());
        sound::FreeModule(sound::TitleModule());
    }
    sound::Close();
    screen::SetVideoMode(3);
    std::memcpy(screen::TextScreen(), MenuBuffer(), screen::screen_bytes);
    screen::ScrollInFromBottom(state.dos_screen.get());
    FreeMenuBuffer();
    state.dos_screen.reset();
    content::FreeLineTable();
    content::FreeArticleBuffer();
    content::CloseRunHandle();
    ShowClosingMessage();
    pc::process::Exit(0);
}

void ResetStartup() {
    // Replacing the state also lets go of the saved screen, if one is still held.
    state = State{};
}

}  // namespace shell
