// Bad input and a hostile folder, end to end: planted links, a damaged data file, refused
// controls and arguments. Each costs at most a clear refusal: no file outside the magazine's own
// is written, the data file survives, and the message says what was wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view victim_text = "a file the magazine must never write\n";
// A link target naming the file outside the run's directory that a planted link points to.
constexpr std::string_view victim = "@victim";

// ORLEK#2.CFG: device, card type, port, IRQ, DMA, mixing rate, output mode; 16-bit words.
std::string Config(int device) {
    std::string bytes;
    for (int word : {device, 0, 0x220, 7, 1, 44100, 6}) {
        bytes += char(word & 0xFF);
        bytes += char(word >> 8 & 0xFF);
    }
    return bytes;
}

// The data file with the title tune's directory entry renamed.
std::string DataFileWithFirstEntryNamed(const std::string& name) {
    std::string bytes = e2e::ReadAll(fs::path(ORLEK_BINARY_DIR) / "orlek#2.dat");
    constexpr std::size_t first_entry = 30, name_field = 12;
    bytes.replace(first_entry, name_field, std::string(name_field, '\0'));
    bytes.replace(first_entry, name.size(), name);
    return bytes;
}

struct HostileCase {
    const char* name;
    e2e::RunSpec spec;
    int exit_code;        // -1: any
    std::string err_has;  // a fragment stderr must hold ("" for none)
    std::string out_has;  // a fragment stdout must hold
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<HostileCase> Cases() {
    const std::string menu_and_quit = e2e::ToMenu() + std::string(e2e::quit_script);
    std::string damaged_own_name = DataFileWithFirstEntryNamed("ORLEK#2.DAT");
    return {
        // The title tune is extracted when there is an audio output (a recording), into the
        // run's own folder: a link under its name in the reader's folder is never looked at.
        {"LinkPlantedAsTheTemporaryModuleIsNeverTouched",
         {.script = menu_and_quit, .audio = true, .links = {{"FUCKD.S3M", std::string(victim)}}},
         0,
         "",
         ""},
        {"DanglingLinkAsTheTemporaryModuleIsNeverTouched",
         {.script = menu_and_quit, .audio = true, .links = {{"fuckd.s3m", "nowhere/new-file"}}},
         0,
         "",
         ""},
        // The editorial opens from the menu's first entry; S saves it as editor.txt.
        {"LinkPlantedAsTheSavedArticleIsNotFollowed",
         {.script = e2e::ToMenu() + "key Enter\nwait 1500\nkey s\nwait 3000\n",
          .links = {{"EDITOR.TXT", std::string(victim)}}},
         5,
         "",
         "Runtime error 5 at create editor.txt."},
        // A refused shot or recording fails the run once it is over.
        {"LinkPlantedAsAShotIsNotFollowed",
         {.script = e2e::ToMenu() + "shot menu\n" + std::string(e2e::quit_script),
          .links = {{"../shots/menu.png", std::string(victim)}}},
         74,
         "menu.png: Too many levels of symbolic links",
         ""},
        {"LinkPlantedAsTheRecordingIsNotFollowed",
         {.script = menu_and_quit,
          .links = {{"take.wav", std::string(victim)}},
          .env = {{"ORLEK_AUDIO", "take.wav"}}},
         74,
         "cannot write take.wav: Too many levels of symbolic links",
         ""},
        // Extracting it would truncate the data file and the clean-up would delete it.
        {"DirectoryEntryNamingTheDataFileIsAReadError",
         {.script = "",
          .data_file = false,
          .audio = true,
          .files = {{"orlek#2.dat", damaged_own_name}}},
         100,
         "",
         "Runtime error 100 at read orlek#2.dat."},
        {"ScriptNamingAFolderIsRefusedLikeAMissingFile",
         {.script = "", .env = {{"ORLEK_SCRIPT", "."}}},
         2,
         "ORLEK_SCRIPT: cannot read '.'",
         ""},
        {"ScriptWaitingLongerThanMachineTimeIsRefused",
         {.script = "wait 1000000000000000\nwait 1000000000000000\n"},
         2,
         "line 2: the script runs longer than machine time can count",
         ""},
        {"ScriptWaitTooLongToCountIsRefused",
         {.script = "wait 99999999999999999999999\n"},
         2,
         "line 1: the script runs longer than machine time can count",
         ""},
        {"ClockWithABlankIsRefused",
         {.script = "", .clock = " 9:30:00"},
         2,
         "ORLEK_CLOCK must be HH:MM:SS",
         ""},
        {"ClockWithSignsIsRefused",
         {.script = "", .clock = "+9:+3:00"},
         2,
         "ORLEK_CLOCK must be HH:MM:SS",
         ""},
        // The bad byte becomes '?', the letters after it stay.
        {"ArgumentThatIsNotUtf8KeepsTheValidBytesAfterTheBadOne",
         {.args = {"\xc3"
                   "Az"},
          .script = ""},
         1,
         "",
         "?Az!"},
        // On the screen it falls on a faded-out frame that is wiped a frame later.
        {"DamagedConfigurationIsReportedOnStderr",
         {.script = menu_and_quit, .files = {{"ORLEK#2.CFG", Config(4).substr(0, 9)}}},
         0,
         "orlek2: orlek#2.cfg: 9 bytes, a sound configuration has 14; detecting the sound "
         "card instead\n",
         ""},
    };
}

class E2eHostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(E2eHostileInput, CostsAClearRefusalAndNothingElse) {
    const HostileCase& c = GetParam();
    e2e::Sandbox box;
    fs::path victim_file = box.Directory("outside") / "victim";
    std::ofstream(victim_file, std::ios::binary) << victim_text;
    e2e::RunSpec spec = c.spec;
    for (auto& [name, target] : spec.links)
        if (target == victim) target = victim_file.string();
    std::vector<std::pair<std::string, std::string>> given = spec.files;

    e2e::Outcome run = box.Run(spec);
    if (c.exit_code >= 0) {
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    }
    if (c.err_has.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    }
    EXPECT_NE(e2e::StripAnsi(run.out).find(c.out_has), std::string::npos) << run.out;

    EXPECT_EQ(e2e::ReadAll(victim_file), victim_text) << "the file a link points to was written";
    for (const auto& [name, target] : spec.links) {
        EXPECT_TRUE(fs::is_symlink(run.dir / name)) << name << " was removed";
        if (target != victim_file.string()) {
            EXPECT_FALSE(fs::exists(run.dir / target)) << target << " was created";
        }
    }
    for (const auto& [name, bytes] : given)
        EXPECT_EQ(e2e::ReadAll(run.dir / name), bytes) << name << " was changed or deleted";
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
    EXPECT_TRUE(run.temporary_leftovers.empty())
        << "left in TMPDIR: " << run.temporary_leftovers.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, E2eHostileInput, testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
