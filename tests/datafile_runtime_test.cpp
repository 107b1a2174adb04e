// The data file at run time: reading texts out of the scrambled block and copying items out,
// against data files that the build's own tool makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_directory.h"
#include "content/datafile.h"
#include "content/datafile_format.h"
#include "pc/dos_files.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "support/e2e.h"
#include "support/machine.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::ExitCodeOf;

namespace {

// Runs the content reader against data files that the build's tool writes moments before. Each
// test calls Build, then the reader's functions, and compares the result with the source text or
// with what the tool itself reads back. The reader and the pc layer keep state that outlives a
// test, so both SetUp and TearDown reset it. The data file is found by its bare name, which works
// only while the test directory is the current directory; extracted items go under a TMPDIR of the
// test's own.
class DataFileRuntime : public ::testing::Test {
protected:
    // A text is generated for every row, because the builder refuses a folder in which one is
    // missing.
    void SetUp() override {
        pc::ResetMachine();
        content::ResetDataFile();
        fs::create_directories(dir_ / "texts");
        for (const auto& item : content::content_directory)
            Tool("fixture-text " + Quote(std::string(item.saveName)) + " -o " +
                 Quote((dir_ / "texts" / item.saveName).string()));
    }
    // Runs before the members are destroyed, so the shared state is reset while the test directory
    // still exists.
    void TearDown() override {
        content::ResetDataFile();
        pc::dos::Reset();
    }

    // Where an extracted item lives: the run's own temporary folder, under TMPDIR.
    static fs::path Item(const std::string& name) {
        return fs::path(pc::dos::TemporaryFolder()) / name;
    }

    // Adds quotes but escapes nothing, so the string must not hold a single quote itself.
    static std::string Quote(const std::string& s) { return "'" + s + "'"; }
    // Some commands, such as "item", write their result to standard output, so a caller who wants
    // it names a file in `out`. A failed ASSERT leaves only this function; the calling test runs
    // on, marked as failed.
    static void Tool(const std::string& args, const std::string& out = "/dev/null") {
        std::string cmd = std::string(ORLEK_DAT_TOOL) + " " + args + " > " + Quote(out);
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // Builds orlek#2.dat in the test directory with the given item sources (NAME=@SIZE).
    void Build(const std::string& items) {
        // The items go in unquoted, so that the shell splits one string into several --item
        // options. An empty string gives a file whose items are all stored empty.
        Tool("build --texts " + Quote((dir_ / "texts").string()) + " " + items + " -o " +
             Quote((dir_ / "orlek#2.dat").string()));
    }

    // The order of these members matters, since they are initialised from top to bottom: the
    // directory, its path, the path of "tmp", the folder itself, and last the variable that points
    // to it.
    testing_support::TempDir tmp_;  // the current directory
    fs::path dir_ = tmp_.path();
    fs::path tmpdir_ = dir_ / "tmp";
    // The flag is kept only so that its initialiser makes the folder before TMPDIR names it.
    bool made_tmpdir_ = fs::create_directory(tmpdir_);
    testing_support::ScopedEnv tmpdir_env_{"TMPDIR", tmpdir_.string()};
};

TEST_F(DataFileRuntime, ReadBlockReadsTheFirstAndTheLastTextInPlain) {
    Build("");
    content::OpenRunHandle();
    std::vector<std::uint8_t> buffer(content::article_buffer_bytes, 0xEE);
    // Rows 0 and 24 are the two ends of the 25-row directory.
    for (int row : {0, 24}) {
        const auto& item = content::content_directory[row];
        content::ReadBlock(content::RunHandle(), buffer.data(), item.offset, item.length);
        std::vector<std::uint8_t> file = e2e::ReadBytes(dir_ / "texts" / item.saveName);
        // The builder pads a short text up to item.length, so the source may be shorter than what
        // was read and only its own bytes are compared.
        ASSERT_LE(file.size(), item.length);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin())) << item.saveName;
    }
    // The last text ends exactly at the end of the file.
    EXPECT_EQ(fs::file_size(dir_ / "orlek#2.dat"), content::data_file_min_size);
}

TEST_F(DataFileRuntime, ReadBlockLeavesTheBytesAfterTheTextAlone) {
    Build("");
    content::OpenRunHandle();
    // The filler 0xEE makes a byte that no read has written recognisable, which the last check
    // below relies on.
    std::vector<std::uint8_t> buffer(content::article_buffer_bytes, 0xEE);
    const auto& longer = content::content_directory[17];  // Letters, 10770 bytes
    const auto& shorter = content::content_directory[9];  // Stars Effect, 2022 bytes
    // The longer text has to come first: after the second read, bytes 2022 to 10769 must still
    // hold the longer text. A reader that cleared the rest of the buffer would change them.
    content::ReadBlock(content::RunHandle(), buffer.data(), longer.offset, longer.length);
    std::vector<std::uint8_t> before = buffer;
    content::ReadBlock(content::RunHandle(), buffer.data(), shorter.offset, shorter.length);
    EXPECT_TRUE(
        std::equal(buffer.begin() + shorter.length, buffer.end(), before.begin() + shorter.length));
    // Neither of the two reads may reach the end of the buffer.
    EXPECT_EQ(buffer[content::article_buffer_bytes - 1], 0xEE);
}

TEST_F(DataFileRuntime, ExtractItemCopiesItemsOfEverySizeWhole) {
    // 65499 takes the single copy; 65500 and 131000 whole blocks and an empty last block;
    // 200000 three blocks and a rest of 3500.
    Build(
        "--item fuckd.s3m=@65499 --item galaxy.s3m=@65500 --item spirit.gif=@131000 "
        "--item chamber.gif=@200000 --item scehne.gif=@1");
    // `entry` is the item's index in the file's directory, which ExtractItem takes in place of a
    // name.
    const struct {
        int entry;
        const char* name;
        std::uintmax_t size;
    } cases[] = {{0, "fuckd.s3m", 65499},
                 {1, "galaxy.s3m", 65500},
                 {2, "spirit.gif", 131000},
                 {3, "chamber.gif", 200000},
                 {4, "scehne.gif", 1}};
    for (const auto& c : cases) {
        content::ExtractItem(content::data_file_name, c.entry);
        ASSERT_TRUE(fs::exists(Item(c.name))) << c.name;
        EXPECT_FALSE(fs::exists(dir_ / c.name)) << c.name << " in the current directory";
        EXPECT_EQ(fs::file_size(Item(c.name)), c.size) << c.name;
        std::string reference = (dir_ / (std::string("ref-") + c.name)).string();
        // The tool's own extraction is the reference, so the contents are compared and not just
        // the sizes. The relative file name again needs the test directory as current directory.
        Tool("item 'orlek#2.dat' " + std::string(c.name), reference);
        EXPECT_EQ(e2e::ReadBytes(Item(c.name)), e2e::ReadBytes(reference)) << c.name;
        // DeleteFile gets the bare name, yet it must remove the copy in the temporary folder.
        content::DeleteFile(c.name);
        EXPECT_FALSE(fs::exists(Item(c.name)));
    }
}

TEST_F(DataFileRuntime, ANameWithTrailingNulsMakesThePlainName) {
    Build("--item galaxy.s3m=@100");
    // galaxy.s3m fills 10 of its 12 name bytes; the two NULs are not part of the file name.
    std::vector<std::uint8_t> dat = e2e::ReadBytes(dir_ / "orlek#2.dat");
    // Entry 1 begins one entry size after the directory's start. With the directory at 30 and 20
    // bytes an entry, its name starts at 50, "galaxy.s3m" fills 50 to 59, and byte 60 is the first
    // NUL.
    ASSERT_EQ(dat[content::directory_offset + content::directory_entry_size + 10], 0);
    content::ExtractItem(content::data_file_name, content::second_tune);
    EXPECT_TRUE(fs::exists(Item("galaxy.s3m")));
    EXPECT_EQ(fs::file_size(Item("galaxy.s3m")), 100u);
}

TEST_F(DataFileRuntime, FileExistsLooksInTheCurrentDirectoryOnly) {
    Build("");
    fs::create_directories(dir_ / "other");
    fs::rename(dir_ / "orlek#2.dat", dir_ / "other" / "orlek#2.dat");
    EXPECT_FALSE(content::FileExists("orlek#2.dat"));
    // The file is there at this moment, but a name with a folder in it must not find it.
    EXPECT_FALSE(content::FileExists("other/orlek#2.dat"));
    // Back in the current directory under capitals, the file must be found by its lower-case name:
    // the lookup ignores case.
    fs::rename(dir_ / "other" / "orlek#2.dat", dir_ / "ORLEK#2.DAT");
    EXPECT_TRUE(content::FileExists("orlek#2.dat"));
}

TEST_F(DataFileRuntime, FailuresEndTheRunWithTheRuntimeErrorAndItsNumber) {
    Build("--item fuckd.s3m=@5000");
    // Cuts the file 100 bytes into the text block. The directory and the item before the block
    // stay whole, so opening works and only the read of the last text runs out of data.
    fs::resize_file(dir_ / "orlek#2.dat", content::text_block_offset + 100);
    content::OpenRunHandle();
    std::vector<std::uint8_t> buffer(content::article_buffer_bytes);
    const auto& last = content::content_directory[24];
    EXPECT_EQ(ExitCodeOf([&] {
                  content::ReadBlock(content::RunHandle(), buffer.data(), last.offset, last.length);
              }),
              100);
    EXPECT_NE(pc::terminal::Transcript().find("Runtime error 100 at read orlek#2.dat."),
              std::string::npos);

    // Deleting a file that isn't there ends the run with code 2 instead of passing silently.
    EXPECT_EQ(ExitCodeOf([] { content::DeleteFile("nothing.here"); }), 2);

    if (::geteuid() != 0) {  // root writes into any directory
        // Without write permission nothing can be made inside TMPDIR, so creating the item must
        // end in error 5. The message names the item, not its full path.
        fs::permissions(tmpdir_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(ExitCodeOf([] { content::ExtractItem(content::data_file_name, 0); }), 5);
        EXPECT_NE(pc::terminal::Transcript().find("Runtime error 5 at create fuckd.s3m."),
                  std::string::npos);
    }
}

TEST_F(DataFileRuntime, AnItemThatCannotBeCreatedIsARuntimeError) {
    Build("--item fuckd.s3m=@10");
    // A file stands where the temporary folder would be made.
    fs::remove(tmpdir_);
    // TMPDIR now names a plain file, so no folder can be made below it. That gives error 3, where
    // a folder without write permission gives 5. The remove above works because the folder is
    // still empty.
    std::ofstream(tmpdir_) << "not a folder";
    EXPECT_EQ(ExitCodeOf([] { content::ExtractItem(content::data_file_name, 0); }), 3);
    EXPECT_NE(pc::terminal::Transcript().find("Runtime error 3 at create fuckd.s3m."),
              std::string::npos);
}

TEST_F(DataFileRuntime, ReadersFilesOfAnItemsNameAreNeverTouched) {
    Build("--item fuckd.s3m=@10 --item chamber.gif=@20");
    // The reader's own picture and a folder under the items' names.
    std::ofstream(dir_ / "CHAMBER.GIF") << "the reader's picture";
    // A folder of this name would block the item if it were created in the current directory. The
    // picture in capitals would likewise be hit by a lookup that ignores case.
    fs::create_directory(dir_ / "fuckd.s3m");
    content::ExtractItem(content::data_file_name, 0);
    content::ExtractItem(content::data_file_name, content::chamber_picture);
    EXPECT_EQ(fs::file_size(Item("chamber.gif")), 20u);
    // Both deletes must act on the extracted copies and pass over the reader's entries of the same
    // names.
    content::DeleteFile("chamber.gif");
    content::DeleteFile("fuckd.s3m");
    std::vector<std::uint8_t> reader = e2e::ReadBytes(dir_ / "CHAMBER.GIF");
    EXPECT_EQ(std::string(reader.begin(), reader.end()), "the reader's picture");
    EXPECT_TRUE(fs::is_directory(dir_ / "fuckd.s3m"));
}

TEST_F(DataFileRuntime, ExtractedItemsLeftBehindAreRemovedAtTheEnd) {
    Build("--item spirit.gif=@10");
    // No DeleteFile follows, so the clean-up alone has to remove the item and the run's folder
    // with it; TMPDIR itself stays.
    content::ExtractItem(content::data_file_name, content::spirit_picture);
    ASSERT_TRUE(fs::exists(Item("spirit.gif")));
    pc::dos::RemoveTemporaryFiles();
    EXPECT_TRUE(fs::is_empty(tmpdir_)) << "the run's temporary folder outlived it";
}

}  // namespace

namespace {

// Every text of the build's own data file reads back with its by-line and N body lines.
TEST(BuiltDataFile, EveryTextReadsBackWithItsLines) {
    pc::ResetMachine();
    content::ResetDataFile();
    fs::path old = fs::current_path();
    // OpenRunHandle takes no path, so the test moves to where the build left its data file. The
    // loop uses only EXPECT, so that a failed check still reaches the lines that restore the old
    // directory.
    fs::current_path(ORLEK_BINARY_DIR);
    content::OpenRunHandle();
    std::vector<std::uint8_t> buffer(content::article_buffer_bytes);
    for (const auto& item : content::content_directory) {
        content::ReadBlock(content::RunHandle(), buffer.data(), item.offset, item.length);
        int lines = 0;
        for (int i = 0; i < item.length; ++i) lines += buffer[i] == '\r';
        // The by-line and each body line end in a CR, which makes lineCount + 1 the minimum.
        // Padding may add more line ends, so the count isn't compared for equality.
        EXPECT_GE(lines, item.lineCount + 1) << item.saveName;
        std::string by_line(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\r'));
        EXPECT_FALSE(by_line.empty()) << item.saveName;
    }
    content::ResetDataFile();
    fs::current_path(old);
}

}  // namespace
