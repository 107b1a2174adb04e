// DOS files in the current directory, the runtime's I/O check, and the heap.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos_files.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "support/machine.h"

using testing_support::ExitCodeOf;

namespace {

namespace dos = pc::dos;
namespace fs = std::filesystem;

// The tests use bare file names and Entries() lists the whole current directory, so they rely on
// dir to make a fresh, empty folder the current one.
class DosTest : public testing_support::MachineTest {
protected:
    // Open files are kept by pc::dos, not by the fixture, and some tests end with handles still
    // open; without Reset they would carry over into the next test. dir is destroyed only after
    // TearDown, so the folder still exists here.
    void TearDown() override {
        dos::Reset();
        MachineTest::TearDown();
    }
    testing_support::TempDir dir;
};

// Writes through the host's own library, so a file gets exactly the letter case given here,
// whatever pc::dos does with names.
void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// Gives names in their real case, directories included. Sorted because directory_iterator promises
// no order.
std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosTest, NamesMatchWithoutRegardToCase) {
    int h = dos::CheckedCreate("ORLEK#2.CFG");
    // The third byte is zero, so lengths are given here and in the comparison at the end; a plain
    // string would stop after two bytes.
    dos::CheckedWrite(h, "\x03\x00\x20\x02", 4);
    dos::CheckedClose(h);
    EXPECT_TRUE(dos::Exists("orlek#2.cfg"));
    EXPECT_TRUE(dos::Exists("Orlek#2.Cfg"));
    EXPECT_FALSE(dos::Exists("orlek#2.cf"));
    h = dos::CheckedOpen("orlek#2.cfg");
    char buf[4];
    dos::CheckedRead(h, buf, 4);
    dos::CheckedClose(h);
    EXPECT_EQ(std::string(buf, 4), std::string("\x03\x00\x20\x02", 4));
}

TEST_F(DosTest, CreateTruncatesAFileDifferingOnlyInCase) {
    Put("ORLEK#2.CFG", "fourteen bytes");
    int h = dos::CheckedCreate("orlek#2.cfg");
    dos::CheckedWrite(h, "ab", 2);
    dos::CheckedClose(h);
    // On a host that tells case apart, a plain create would leave two files. The one entry keeps
    // its old spelling, and its size of 2 shows that the fourteen old bytes are gone.
    EXPECT_EQ(Entries(), std::vector<std::string>{"ORLEK#2.CFG"});
    EXPECT_EQ(fs::file_size("ORLEK#2.CFG"), 2u);
}

TEST_F(DosTest, SeekReadAndDelete) {
    Put("data.bin", "0123456789");
    int h = dos::CheckedOpen("DATA.BIN");
    dos::CheckedSeek(h, 6);
    char buf[3];
    dos::CheckedRead(h, buf, 3);
    EXPECT_EQ(std::string(buf, 3), "678");
    dos::CheckedClose(h);
    dos::CheckedDelete("Data.Bin");
    EXPECT_TRUE(Entries().empty());
}

// call is a plain function pointer, so the lambdas cannot capture anything and declare their own
// handle and buffer.
struct ErrorCase {
    const char* name;
    int error;
    int (*call)();
};

TEST_F(DosTest, FailuresCarryDosErrorNumbers) {
    Put("present.txt", "x");
    // One directory in small letters and one in capitals, so that the cases asking for the other
    // spelling go both ways.
    fs::create_directory("subdir");
    fs::create_directory("SOMEDIR");
    // This file exists, so error 3 can only come from the path in the name; a failed lookup would
    // be 2.
    Put("subdir/inner.txt", "x");
    const ErrorCase cases[] = {
        {"open missing", 2,
         [] {
             int h;
             return dos::Open("missing.dat", h);
         }},
        {"delete missing", 2, [] { return dos::Delete("missing.dat"); }},
        {"open with a path", 3,
         [] {
             int h;
             return dos::Open("subdir/inner.txt", h);
         }},
        {"open with a DOS path", 3,
         [] {
             int h;
             return dos::Open("subdir\\inner.txt", h);
         }},
        {"open a drive", 3,
         [] {
             int h;
             return dos::Open("C:present.txt", h);
         }},
        {"create with a path", 3,
         [] {
             int h;
             return dos::Create("../escape.txt", h);
         }},
        {"delete with a path", 3, [] { return dos::Delete("/tmp/present.txt"); }},
        {"open a directory", 5,
         [] {
             int h;
             return dos::Open("subdir", h);
         }},
        {"open a directory, other case", 5,
         [] {
             int h;
             return dos::Open("somedir", h);
         }},
        {"create over a directory", 5,
         [] {
             int h;
             return dos::Create("SUBDIR", h);
         }},
        {"delete a directory", 5, [] { return dos::Delete("subdir"); }},
        {"read unopened", 103,
         [] {
             // Handle 3 is not open at this point; -1 and 99 below could never be handed out. All
             // of them must give the same number.
             std::uint32_t n;
             char b;
             return dos::Read(3, &b, 1, n);
         }},
        {"write unopened", 103,
         [] {
             std::uint32_t n;
             return dos::Write(-1, "x", 1, n);
         }},
        {"seek unopened", 103, [] { return dos::Seek(99, 0); }},
        {"close twice", 103,
         [] {
             int h;
             // The first Close succeeds and gives up the handle, so the second meets the same
             // error as one never opened.
             dos::Open("present.txt", h);
             dos::Close(h);
             return dos::Close(h);
         }},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(c.call(), c.error) << c.name;
    // A refused call must also have no effect: nothing inside the subfolder is lost and nothing
    // appears above the current one.
    EXPECT_TRUE(fs::exists("subdir/inner.txt"));
    EXPECT_FALSE(fs::exists("../escape.txt"));
}

TEST_F(DosTest, SixteenthOpenFileIsError4) {
    Put("a.txt", "x");
    std::vector<int> handles;
    // The same file is opened again and again, so the limit counts open handles, not different
    // files.
    for (int i = 0; i < dos::max_open_files; ++i) {
        int h = -1;
        ASSERT_EQ(dos::Open("a.txt", h), 0) << i;
        handles.push_back(h);
    }
    int h = -1;
    EXPECT_EQ(dos::Open("a.txt", h), dos::error::too_many_open_files);
    EXPECT_EQ(dos::Create("b.txt", h), dos::error::too_many_open_files);
    EXPECT_EQ(ExitCodeOf([] { dos::CheckedOpen("a.txt"); }), 4);
    // Freeing a handle from the middle is enough: the place is used again, not only the last one.
    dos::Close(handles[3]);
    EXPECT_EQ(dos::Open("a.txt", h), 0);
}

TEST_F(DosTest, ShortReadIsRuntimeError100) {
    Put("short.dat", "0123456789");
    int h = dos::CheckedOpen("short.dat");
    char buf[20];
    // Asks for 20 bytes of a 10-byte file. ExitCodeOf returns the code the run would have ended
    // with, and the test goes on.
    EXPECT_EQ(ExitCodeOf([&] { dos::CheckedRead(h, buf, 20); }), 100);
    const std::string& out = pc::terminal::Transcript();
    EXPECT_NE(out.find("Runtime error 100 at "), std::string::npos) << out;
    EXPECT_NE(out.find("short.dat."), std::string::npos) << out;
    // A plain read of the rest is no error: it just says how much came.
    dos::Seek(h, 8);
    // From offset 8 of 10 only two bytes are left.
    std::uint32_t done = 0;
    EXPECT_EQ(dos::Read(h, buf, 20, done), 0);
    EXPECT_EQ(done, 2u);
}

TEST_F(DosTest, FullDiskIsRuntimeError101) {
    // A file size limit makes writes fail as a full disk would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that pc::dos can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be put back without special rights.
    // 1000 is below the 4000 bytes written, so the write cannot complete.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int h = dos::CheckedCreate("big.txt");
    std::vector<char> data(4000, 'x');
    int code = ExitCodeOf([&] { dos::CheckedWrite(h, data.data(), std::uint32_t(data.size())); });
    // The limit holds for the whole test process, so it is lifted before the results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(code, 101);
    EXPECT_NE(pc::terminal::Transcript().find("Runtime error 101 at "), std::string::npos);
}

TEST_F(DosTest, UncheckedErrorsOfCheckedCallsEndTheRunWithTheirNumber) {
    EXPECT_EQ(ExitCodeOf([] { dos::CheckedOpen("nothing.here"); }), 2);
    EXPECT_EQ(ExitCodeOf([] { dos::CheckedOpen("a/b"); }), 3);
    EXPECT_EQ(ExitCodeOf([] { dos::CheckedClose(7); }), 103);
    EXPECT_EQ(ExitCodeOf([] { dos::CheckedDelete("nothing.here"); }), 2);
    // The transcript keeps the messages of the runs above, so the first and the third are both
    // still found in it.
    const std::string& out = pc::terminal::Transcript();
    EXPECT_NE(out.find("Runtime error 2 at "), std::string::npos) << out;
    EXPECT_NE(out.find("Runtime error 103 at "), std::string::npos) << out;
}

TEST_F(DosTest, TemporaryFilesLiveInTheRunsOwnFolderAndLeaveTheReadersAlone) {
    // Must not become the current directory: Entries() below still has to list the reader's
    // folder.
    testing_support::TempDir base(testing_support::TempDir::stay);
    testing_support::ScopedEnv tmpdir("TMPDIR", base.path().string());
    // Differs from the temporary name only in case, so it would be overwritten if that name were
    // looked up in the current directory.
    Put("CHAMBER.GIF", "the reader's own picture");
    Put("keep.txt", "x");
    int h = dos::CheckedCreateTemporary("chamber.gif");
    dos::CheckedWrite(h, "item", 4);
    dos::CheckedClose(h);
    h = dos::CheckedCreateTemporary("temp.s3m");
    dos::CheckedClose(h);
    // Kept in a variable because TemporaryFolder() is empty once the files have been removed.
    fs::path folder = dos::TemporaryFolder();
    EXPECT_EQ(folder.parent_path(), base.path());

    // The program finds its copy by the name it gave, in any case; the reader's stays.
    EXPECT_TRUE(dos::Exists("Chamber.Gif"));
    // Both folders now hold a match for this name; reading "item" shows that the temporary copy is
    // taken first.
    h = dos::CheckedOpen("chamber.gif");
    char buf[4];
    dos::CheckedRead(h, buf, 4);
    dos::CheckedClose(h);
    EXPECT_EQ(std::string(buf, 4), "item");
    dos::CheckedDelete("CHAMBER.gif");
    EXPECT_FALSE(fs::exists(folder / "chamber.gif"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"CHAMBER.GIF", "keep.txt"}));
    std::ifstream reader("CHAMBER.GIF");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "the reader's own picture");

    dos::RemoveTemporaryFiles();  // temp.s3m is still there
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(base.path()));
    EXPECT_EQ(dos::TemporaryFolder(), "");
}

TEST_F(DosTest, TemporaryFolderThatCannotBeMadeIsARuntimeError) {
    // Names a folder that is never created, so making the run's own folder inside it fails with
    // error 2.
    testing_support::ScopedEnv tmpdir("TMPDIR", (fs::current_path() / "missing").string());
    EXPECT_EQ(ExitCodeOf([] { dos::CheckedCreateTemporary("fuckd.s3m"); }), 2);
    EXPECT_NE(pc::terminal::Transcript().find("Runtime error 2 at create fuckd.s3m."),
              std::string::npos);
    // There is no falling back to the current directory: it stays empty.
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(DosTest, GetMemBeyondTheHeapIsRuntimeError203) {
    pc::memory::SetHeapSize(100'000);
    auto a = pc::memory::GetMem(64'000);
    EXPECT_EQ(pc::memory::HeapFree(), 36'000u);
    // 64,000 bytes do not fit in the 36,000 left. The full 100,000 free after a.reset() shows that
    // the failed request took nothing.
    EXPECT_EQ(ExitCodeOf([] { auto b = pc::memory::GetMem(64'000); }), 203);
    EXPECT_NE(pc::terminal::Transcript().find("Runtime error 203 at "), std::string::npos);
    a.reset();
    EXPECT_EQ(pc::memory::HeapFree(), 100'000u);
    auto c = pc::memory::GetMem(64'000);
    // Reads the last byte of the block, which must be zero without having been written.
    EXPECT_EQ(c[63'999], 0);
}

}  // namespace
