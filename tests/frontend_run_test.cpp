// Whole headless runs in process: a small program drawn with the toolkit, a key script, shots,
// exit codes and the terminal.
#include <gtest/gtest.h>
#include <png.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/run.h"
#include "pc/bios_video.h"
#include "pc/dos_files.h"
#include "pc/dos_program.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "support/e2e.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;
namespace console = screen::console;
using testing_support::ScopedEnv;

// Each test passes a small program to RunHeadless, which runs it through frontend::Run inside the
// test process with a key script. The test then examines the exit code, the captured output and
// the files left in the temporary folder.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        // Values inherited from the caller's environment would otherwise reach the runs.
        unsetenv("ORLEK_AUDIO");
        unsetenv("ORLEK_CLOCK");
        // The relative name lands in the temporary folder: dir is built before SetUp runs, and
        // RunHeadless finds the same place through dir.path().
        fs::create_directory("shots");
    }
    void TearDown() override {
        unsetenv("ORLEK_FRONTEND");
        unsetenv("ORLEK_SCRIPT");
        unsetenv("ORLEK_SHOTS");
    }

    // Runs `program` headless with `script`; stdout is captured into `out`.
    int RunHeadless(const std::string& script, const std::function<void()>& program,
                    std::vector<std::string> args = {}) {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before the run reads it.
        std::ofstream("script.txt") << script;
        // The three settings last until this function returns, so they hold for the whole run.
        ScopedEnv frontend("ORLEK_FRONTEND", "headless");
        ScopedEnv script_env("ORLEK_SCRIPT", (dir.path() / "script.txt").string());
        ScopedEnv shots("ORLEK_SHOTS", (dir.path() / "shots").string());
        std::vector<std::string> words = {"orlek2"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers are taken only after the last word is in, since a growing vector could move
        // its strings. words must outlive the call to Run.
        for (auto& w : words) argv.push_back(w.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = frontend::Run(int(argv.size()), argv.data(), program);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return code;
    }

    testing_support::TempDir dir;
    std::string out, err;
};

// A width and height of 0 mean that the picture could not be read.
struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Png ReadPng(const fs::path& p) {
    Png img;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.c_str())) return img;
    image.format = PNG_FORMAT_RGBA;
    img.rgba.resize(PNG_IMAGE_SIZE(image));
    // The size is filled in only after the decoding has succeeded, so a damaged file is reported
    // as 0 by 0 even though rgba already has its full length.
    if (png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr)) {
        img.width = int(image.width);
        img.height = int(image.height);
    }
    png_image_free(&image);
    return img;
}

// The toolkit program of these runs: a text screen with a pulsing register 1 until a key.
void PulseUntilKey() {
    screen::SetVideoMode(3);
    screen::WriteDirect(1, 1, 0x1F, "Hello from Gnilovsk");
    screen::WriteDirect(80, 25, 0x4E, "\xdb");
    int level = 0, step = 1;
    while (!console::KeyPressed()) {
        screen::WaitRetrace(8);
        screen::SetDacRegister(1, 0, 0, std::uint8_t(level));
        level += step;
        // Turns round at both ends, so the level swings between 0 and 63, the range of a DAC
        // component.
        if (level == 0 || level == 63) step = -step;
    }
    // Esc ends the program with code 9, while any other key lets it return normally.
    if (console::ReadKey() == 27) pc::process::Exit(9);
}

TEST_F(RunTest, ScriptedRunWritesShotsOfWhatTheProgramDrew) {
    // The shot comes before the key, so the program is still pulsing when it is taken. Exit code 9
    // then shows that the scripted Esc arrived.
    int code = RunHeadless("wait 1000\nshot menu\nkey Esc\n", PulseUntilKey);
    EXPECT_EQ(code, 9);

    Png png = ReadPng(dir.path() / "shots/menu.png");
    EXPECT_EQ(png.width, 720);
    EXPECT_EQ(png.height, 400);
    ASSERT_FALSE(png.rgba.empty());
    // The top left pixel is the blue background of the first cell (register 1, pulsing).
    EXPECT_EQ(png.rgba[3], 255);

    std::string txt = e2e::ReadAll(dir.path() / "shots/menu.txt");
    std::vector<std::string> rows;
    std::istringstream lines(txt);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    // The 19 characters of the greeting and 61 blanks fill the 80 columns.
    EXPECT_EQ(rows[0], "Hello from Gnilovsk" + std::string(61, ' '));
    // The full block is byte 0xDB in text memory and three bytes of UTF-8 in the text shot.
    EXPECT_EQ(rows[24], std::string(79, ' ') + "\xe2\x96\x88");  // blanks kept

    std::string scr = e2e::ReadAll(dir.path() / "shots/menu.screen");
    // 80 * 25 cells of two bytes are 4000, followed by 256 palette registers of three bytes, 768.
    ASSERT_EQ(scr.size(), 4768u);
    // The literal is split because in one piece the 'e' would be read as another digit of the
    // hexadecimal escape.
    EXPECT_EQ(scr.substr(0, 4),
              "H\x1f"
              "e\x1f");
    EXPECT_EQ(std::uint8_t(scr[3999]), 0x4E);
    // 1 s of frames moved the blue of register 1 off its start, within 0..63.
    int blue = std::uint8_t(scr[pc::vga::text_screen_bytes + 3 * 1 + 2]);
    EXPECT_GT(blue, 0);
    EXPECT_LE(blue, 63);
    // Register 4 is still the EGA red.
    EXPECT_EQ(std::uint8_t(scr[pc::vga::text_screen_bytes + 3 * 4]), 42);
    // The PNG and the screen dump must show the same moment of the pulse. The 6-bit blue is
    // widened as the renderer does it: 20 becomes 80 + 1 = 81.
    EXPECT_EQ(std::uint8_t(png.rgba[2]), (blue << 2) | (blue >> 4));
}

TEST_F(RunTest, ProgramThatNeverEndsStops60sAfterTheScript) {
    int code = RunHeadless("wait 500\n", [] {
        screen::SetVideoMode(3);
        for (;;) screen::WaitRetrace(8);
    });
    EXPECT_EQ(code, 124);
    EXPECT_NE(err.find("script ended"), std::string::npos) << err;
    // The limit counts from the end of the script: 0.5 s of waiting plus 60 s, with a tenth of a
    // second allowed above that.
    EXPECT_GE(pc::timer::NowUs(), 60'500'000);
    EXPECT_LT(pc::timer::NowUs(), 60'600'000);
}

TEST_F(RunTest, ExitCodeIsTheProgramsOwn) {
    EXPECT_EQ(RunHeadless("", [] {}), 0);
    EXPECT_EQ(RunHeadless("", [] { pc::process::Exit(3); }), 3);
    // The temporary folder has no such file, so the checked open ends the run with runtime error
    // 2, which also becomes the exit code.
    EXPECT_EQ(RunHeadless("", [] { pc::dos::CheckedOpen("orlek#2.dat"); }), 2);
    EXPECT_NE(out.find("Runtime error 2 at "), std::string::npos) << out;
}

TEST_F(RunTest, RunWithoutADisplayWritesItsConsoleTextLive) {
    bool live = false;
    int code = RunHeadless("", [&] {
        console::TextColor(14);
        console::WriteLn("Usage: orlek2 [-S]");
        // Looked up while the program is still running, so text held back until the end would not
        // pass.
        live = pc::terminal::Transcript().find("Usage: orlek2 [-S]") != std::string::npos;
        pc::process::Exit(1);
    });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(live);
    EXPECT_FALSE(pc::terminal::DisplayStarted());
    // Captured stdout is no terminal: the text comes without colour sequences.
    EXPECT_EQ(out, "Usage: orlek2 [-S]\n");
    // Printed once: no window, so no last screen repeated at the end.
    EXPECT_EQ(out.find("Usage", out.find("Usage") + 1), std::string::npos) << out;
}

TEST_F(RunTest, RunWithADisplayPrintsTheLastScreenAtTheEnd) {
    int code = RunHeadless("", [] {
        // Setting a video mode is what sets this run apart from the previous one, where no display
        // was started and the text went out directly.
        screen::SetVideoMode(3);
        console::WriteLn("See you in issue #3");
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("See you in issue #3"), std::string::npos) << out;
}

TEST_F(RunTest, ProgramStartsOnTheDosPromptWithItsCommandLine) {
    std::string row1, arg;
    int cursor_row = -1;
    RunHeadless("",
                [&] {
                    // Takes every second byte, the characters without their attributes. The 18
                    // cells are the exact length of the expected line.
                    for (int c = 0; c < 18; ++c) row1 += char(screen::TextScreen()[c * 2]);
                    cursor_row = pc::bios::CursorPosition().row;
                    arg = pc::dos::ParamStr(1);
                },
                {"-S"});
    EXPECT_EQ(row1, "C:\\ORLEK>orlek2 -S");
    // Rows count from 0 here, so the program starts on the line below the prompt.
    EXPECT_EQ(cursor_row, 1);
    EXPECT_EQ(arg, "-S");
}

TEST_F(RunTest, TemporaryFilesAreRemovedWhenTheRunEnds) {
    std::string folder;
    int code = RunHeadless("", [&] {
        int h = pc::dos::CheckedCreateTemporary("galaxy.s3m");
        pc::dos::CheckedClose(h);
        // The name is copied out during the run, since the folder should be gone once the run has
        // ended.
        folder = pc::dos::TemporaryFolder();
        pc::process::Exit(5);
    });
    EXPECT_EQ(code, 5);
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder)) << "the run's temporary folder outlived it";
    EXPECT_FALSE(fs::exists(dir.path() / "galaxy.s3m"));
}

// Signals by name: each ends the run with 128 + the signal, whether it comes while the program
// runs on or while it is already on its way out.
TEST_F(RunTest, EverySignalThatEndsAProgramEndsTheRunWith128PlusIt) {
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE}) {
        int code = RunHeadless("", [sig] {
            // Raised inside the program, while Run is in charge. By default these signals would
            // end the whole test process.
            raise(sig);
            pc::timer::DelayMs(1);
        });
        // SIGINT, which is 2, gives 130.
        EXPECT_EQ(code, 128 + sig) << strsignal(sig);
        code = RunHeadless("", [sig] { raise(sig); });
        EXPECT_EQ(code, 128 + sig) << strsignal(sig) << " on the way out";
    }
}

TEST_F(RunTest, RefusedSettingsEndTheRunBeforeItStarts) {
    // RunHeadless leaves this variable alone, so the impossible hour reaches Run and must be
    // refused there.
    ScopedEnv bad("ORLEK_CLOCK", "25:00:00");
    bool ran = false;
    int code = RunHeadless("", [&] { ran = true; });
    EXPECT_NE(code, 0);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find("ORLEK_CLOCK"), std::string::npos) << err;
}

TEST_F(RunTest, HeadlessClockStartsAtNoon) {
    pc::timer::TimeOfDay t{};
    // SetUp has removed ORLEK_CLOCK, so this is the time a headless run begins with by default.
    RunHeadless("", [&] { t = pc::timer::GetTime(); });
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 0);
}

}  // namespace

namespace {

// Does not use RunTest, whose helper would select the headless frontend. Run must refuse with code
// 2 before it calls the program, and the message must name the setting that does work.
TEST(RunWithoutWindow, AProgramWithoutTheWindowLibraryRefusesTheWindowFrontend) {
    testing_support::ScopedEnv frontend("ORLEK_FRONTEND", "window");
    char name[] = "orlek2";
    char* argv[] = {name};
    bool ran = false;
    testing::internal::CaptureStderr();
    int code = frontend::Run(1, argv, [&] { ran = true; });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find("ORLEK_FRONTEND=headless"), std::string::npos) << err;
}

}  // namespace
