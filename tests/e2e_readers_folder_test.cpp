// The reader's folder and the run's outputs, end to end: the magazine's own temporary items never
// meet a reader's files or another run in the same folder, a full disk keeps what was saved
// before, and a shot or a recording that cannot be written is reported, fails the run and
// leaves no part of itself.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Wait;

// The gallery's first picture (its module and picture are copied out to be played and shown),
// then back and quit.
std::string GalleryVisit() {
    return e2e::ToMenu() + Key("Down Down Down Down Enter") + Wait(3000) + Key("Enter") +
           Wait(4000) + Key("Esc") + Wait(3000) + Key("Esc") + Wait(1000) +
           std::string(e2e::quit_script);
}

// The letters from "Other stuff", saved with S.
std::string SaveLetters() {
    return e2e::ToMenu() + Key("Down Down Down Down Down Down Enter") + Wait(2500) +
           Key("Down Enter") + Wait(3000) + Key("s") + Wait(3000) + Key("Esc") + Wait(3000) +
           Key("Esc") + Wait(3500) + std::string(e2e::quit_script);
}

std::string ShotOfTheMenu() {
    return e2e::ToMenu() + e2e::TakeShot("menu") + std::string(e2e::quit_script);
}

const std::string old_letters(3000, 'L');

struct FolderCase {
    const char* name;
    e2e::RunSpec spec;
    int dir_kb = 0;    // a tmpfs of this size on the run's directory (a full disk)
    int shots_kb = 0;  // and on its shot folder
    std::vector<std::string> shot_folders = {};  // folders standing under a shot file's name
    std::string recording = "";                  // a recording in the shot folder
    int exit_code = 0;
    std::string err_has = "";  // "" for no error at all
    std::string out_has = "";
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<FolderCase> Cases() {
    return {
        {.name = "ReadersOwnPictureAndModuleStayAsTheyWere",
         .spec = {.script = GalleryVisit(),
                  .audio = true,
                  .files = {{"CHAMBER.GIF", "the reader's own picture"},
                            {"fuckd.s3m", "the reader's own module"}}}},
        {.name = "FullDiskKeepsTheLettersSavedBefore",
         .spec = {.script = SaveLetters(), .files = {{"letter.txt", old_letters}}},
         .dir_kb = 8,
         .exit_code = 101,
         .out_has = "Runtime error 101 at write letter.txt."},
        {.name = "FullDiskForAShotIsReportedAndLeavesNoPartOfIt",
         .spec = {.script = ShotOfTheMenu()},
         .shots_kb = 4,
         .exit_code = 74,
         .err_has = "menu.png: No space left on device"},
        {.name = "FolderUnderAShotsNameIsReportedAndNoOtherFileOfItWritten",
         .spec = {.script = ShotOfTheMenu()},
         .shot_folders = {"menu.png"},
         .exit_code = 74,
         .err_has = "menu.png: Is a directory"},
        // The recording keeps what fitted, under a header that says so.
        {.name = "RecordingOnAFullDiskIsReportedAndKeepsATrueHeader",
         .spec = {.script = GalleryVisit(), .env = {{"ORLEK_AUDIO", "../shots/take.wav"}}},
         .shots_kb = 64,
         .recording = "take.wav",
         .exit_code = 74,
         .err_has = "take.wav: No space left on device"},
    };
}

// Whether this test may mount a tmpfs (root in a system that lets it); "" when it may.
std::string CannotMount(const fs::path& scratch) {
    if (geteuid() != 0) return "mounting a small tmpfs as a full disk needs root";
    fs::create_directories(scratch);
    if (mount("tmpfs", scratch.c_str(), "tmpfs", 0, "size=4k") != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    umount2(scratch.c_str(), MNT_DETACH);
    return "";
}

class E2eReadersFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(E2eReadersFolder, EndsAsExpectedWithNothingLostOrLeft) {
    const FolderCase& c = GetParam();
    e2e::Sandbox box;
    if (c.dir_kb || c.shots_kb) {
        std::string why = CannotMount(box.Directory("scratch"));
        if (!why.empty()) GTEST_SKIP() << why;
    }
    e2e::RunSpec spec = c.spec;
    std::vector<fs::path> mounted;
    spec.prepare = [&](const fs::path& dir, const fs::path& shots) {
        for (auto [where, kb] : {std::pair{dir, c.dir_kb}, std::pair{shots, c.shots_kb}}) {
            if (!kb) continue;
            std::string size = "size=" + std::to_string(kb) + "k";
            ASSERT_EQ(mount("tmpfs", where.c_str(), "tmpfs", 0, size.c_str()), 0)
                << std::strerror(errno);
            mounted.push_back(where);
        }
        for (const std::string& name : c.shot_folders) fs::create_directory(shots / name);
    };
    e2e::Outcome run = box.Run(spec);

    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.err_has.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.err_has.empty() ? 0 : 1)
        << "one line for the failure: " << run.err;
    EXPECT_NE(e2e::StripAnsi(run.out).find(c.out_has), std::string::npos) << run.out;
    for (const auto& [name, bytes] : c.spec.files)
        EXPECT_EQ(e2e::ReadAll(run.dir / name), bytes) << name << " was changed or deleted";
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
    EXPECT_TRUE(run.temporary_leftovers.empty())
        << "left in TMPDIR: " << run.temporary_leftovers.front();
    if (c.exit_code == 74) {
        for (const auto& e : fs::directory_iterator(run.shots)) {
            std::string name = e.path().filename().string();
            bool expected = name == c.recording ||
                            std::find(c.shot_folders.begin(), c.shot_folders.end(), name) !=
                                c.shot_folders.end();
            EXPECT_TRUE(expected) << "a part of a shot is left: " << name;
        }
    }
    if (!c.recording.empty()) {
        std::string wav = e2e::ReadAll(run.shots / c.recording);
        ASSERT_GE(wav.size(), 44u);
        auto le32 = [&](std::size_t at) {
            return std::uint32_t(std::uint8_t(wav[at])) |
                   std::uint32_t(std::uint8_t(wav[at + 1])) << 8 |
                   std::uint32_t(std::uint8_t(wav[at + 2])) << 16 |
                   std::uint32_t(std::uint8_t(wav[at + 3])) << 24;
        };
        EXPECT_GT(wav.size(), 44u + 4096) << "the recording kept nothing";
        EXPECT_EQ(le32(40), wav.size() - 44) << "the header's data size";
        EXPECT_EQ(le32(4), wav.size() - 8) << "the header's RIFF size";
    }
    for (const fs::path& where : mounted) umount2(where.c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Cases, E2eReadersFolder, testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Three runs at once in one folder, each through the title tune and a gallery picture: none
// sees another's temporary items, each ends as if alone.
TEST(E2eReadersFolderShared, RunsAtOnceInOneFolderNeverMeet) {
    e2e::Sandbox box;
    std::vector<e2e::Outcome> runs = box.RunTogether({.script = GalleryVisit(), .audio = true}, 3);
    for (const e2e::Outcome& run : runs) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("Thanx to all writers"), std::string::npos) << run.out;
        EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
        EXPECT_TRUE(run.temporary_leftovers.empty())
            << "left in TMPDIR: " << run.temporary_leftovers.front();
    }
}

}  // namespace
