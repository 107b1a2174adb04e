// The data-file builder, run as the build runs it: the layout it writes, the texts and items
// it refuses, reading files back, and the checks on article lines.
#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xmp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/content_directory.h"
#include "content/datafile_format.h"
#include "support/e2e.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// Holds real texts for some of the directory's rows only; SetUp generates the others.
const fs::path fixtures = fs::path(ORLEK_SOURCE_DIR) / "tests/fixtures/texts";
// The first item follows the 30-byte header and five directory entries of 20 bytes: 30 + 5 * 20 =
// 130.
constexpr std::uint32_t items_start = 130;

// Replaces a file that is already there. The folder must exist, and a failed write isn't reported
// here.
void Write(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Reads four bytes, lowest first: DC FF 00 00 gives 0xDC + 0xFF00 = 65500. The top byte is widened
// to unsigned before the shift, since a value of 0x80 or more would not fit a signed int. The
// caller must make sure that at + 3 lies inside `b`.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// Returns a reference into the shared table. An unknown name throws, so a mistyped row stops the
// test at once.
const content::ContentItem& Row(std::string_view name) {
    for (const auto& row : content::content_directory)
        if (row.saveName == name) return row;
    throw std::runtime_error("no row " + std::string(name));
}

struct ToolRun {
    int code;  // exit code, or -1 when the tool did not exit normally (a crash)
    std::string out, err;
};

// Gives each test a folder with a complete set of texts in "texts" and an empty "out" for the
// built file. Tests change the texts, call Build or Tool, and judge the exit code, the two output
// streams and the bytes written. Paths are built from `dir`, so the tool doesn't depend on the
// current directory.
class DataFileTool : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "texts");
        fs::create_directories(dir / "out");
        for (const auto& row : content::content_directory) {
            if (fs::exists(fixtures / row.saveName)) {
                // copy_file throws when the target exists, so SetUp can run a second time only
                // after TearDown has emptied the folder.
                fs::copy_file(fixtures / row.saveName, dir / "texts" / row.saveName);
            } else {
                ASSERT_EQ(Tool({"fixture-text", std::string(row.saveName), "-o",
                                (dir / "texts" / row.saveName).string()})
                              .code,
                          0);
            }
        }
    }

    static std::string Quote(const std::string& s) {
        std::string q = "'";
        // A single quote can't be escaped inside single quotes. The string is closed, an escaped
        // quote added and the string opened again: it's becomes 'it'\''s'.
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    // Runs the tool through the shell and collects both streams. They pass through two fixed files
    // that the next run overwrites, so they are read back before returning.
    ToolRun Tool(const std::vector<std::string>& args) {
        std::string cmd = Quote(ORLEK_DAT_TOOL);
        for (const auto& a : args) cmd.append(" ").append(Quote(a));
        cmd.append(" >").append(Quote((dir / "stdout").string()));
        cmd.append(" 2>").append(Quote((dir / "stderr").string()));
        int status = std::system(cmd.c_str());
        Bytes out = e2e::ReadBytes(dir / "stdout"), err = e2e::ReadBytes(dir / "stderr");
        // std::system returns a wait status, not the exit code, so it has to be unpacked with
        // these macros.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
                std::string(err.begin(), err.end())};
    }

    // Every item becomes an --item option with its own argument. A refusal is returned like a
    // success, and the caller checks the code.
    ToolRun Build(std::vector<std::string> items) {
        std::vector<std::string> args = {"build", "--texts", (dir / "texts").string()};
        for (auto& i : items) args.insert(args.end(), {"--item", i});
        args.insert(args.end(), {"-o", out().string()});
        return Tool(args);
    }

    // The data file has a folder to itself, so a test can count the entries there and notice
    // leftovers.
    fs::path out() const { return dir / "out" / "orlek#2.dat"; }
    fs::path text(std::string_view name) const { return dir / "texts" / name; }

    // Empties the folder, so that a case can start afresh with TearDown() and SetUp().
    void TearDown() override {
        // Only the contents go; the folder itself belongs to `tmp`, and SetUp needs it again.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }

    testing_support::TempDir tmp{testing_support::TempDir::stay};
    fs::path dir = tmp.path();
};

// Splits at each CR and drops each LF, so texts with CR LF and with CR alone compare equal. The
// result has exactly `count` lines: "a", CR, LF, "b" with a count of 3 gives "a", "b" and an empty
// line.
std::vector<std::string> PlainLines(const Bytes& text, std::size_t count) {
    std::vector<std::string> lines(1);
    for (std::uint8_t b : text) {
        // An extra line has been started, so the wanted ones are complete and the padding behind
        // them is never looked at.
        if (lines.size() > count) break;
        if (b == 13)
            lines.emplace_back();
        else if (b != 10)
            lines.back() += char(b);
    }
    // Drops the extra line, or fills up with empty lines when the text was too short.
    lines.resize(count);
    return lines;
}

TEST_F(DataFileTool, LaysOutDirectoryItemsAndScrambledTextBlock) {
    Bytes picture(1000);
    // Multiplying by 7 runs through all 256 byte values before repeating, so a picture stored a
    // few bytes off would not match.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(i * 7);
    Write(dir / "picture.gif", picture);
    ToolRun r = Build({"fuckd.s3m=@65499", "galaxy.s3m=@65500",
                       "spirit.gif=" + (dir / "picture.gif").string(), "chamber.gif=@131000",
                       "scehne.gif=@200000"});
    ASSERT_EQ(r.code, 0) << r.err;
    Bytes f = e2e::ReadBytes(out());
    ASSERT_EQ(f.size(), 791997u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 7), "ORLEK#2");

    const std::uint32_t sizes[] = {65499, 65500, 1000, 131000, 200000};
    // Running end of the items so far. It goes from 130 to 65629, 131129, 132129, 263129 and
    // finally 463129.
    std::uint32_t end = items_start;
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        // An entry is 20 bytes: 12 for the name, padded with NULs, then the size at +12 and the
        // end at +16, both low byte first.
        std::size_t at = 30 + 20 * n;
        std::string name(content::entry_names[n]);
        EXPECT_EQ(std::string(f.begin() + at, f.begin() + at + name.size()), name);
        for (std::size_t i = name.size(); i < 12; ++i) EXPECT_EQ(f[at + i], 0) << i;
        end += sizes[n];
        EXPECT_EQ(Le32(f, at + 12), sizes[n]);
        // The file stores where an item ends, not where it starts. The start is the end less the
        // size, for entry 1 131129 - 65500 = 65629, and items lie back to back without gaps.
        EXPECT_EQ(Le32(f, at + 16), end);
        ToolRun item = Tool({"item", out().string(), name});
        ASSERT_EQ(item.code, 0) << item.err;
        EXPECT_EQ(ToBytes(item.out), Bytes(f.begin() + end - sizes[n], f.begin() + end));
        EXPECT_EQ(item.out.size(), sizes[n]);
    }
    EXPECT_TRUE(
        std::equal(picture.begin(), picture.end(), f.begin() + items_start + 65499 + 65500));
    // The space between the last item and the text block must be zeros.
    for (std::size_t i = end; i < content::text_block_offset; ++i) ASSERT_EQ(f[i], 0) << i;

    // Every text at its offset, stored as K - p, its source bytes first and the by-line and N
    // body lines intact; the padding adds nothing but blanks and line ends.
    for (const auto& row : content::content_directory) {
        SCOPED_TRACE(row.saveName);
        Bytes source = e2e::ReadBytes(text(row.saveName));
        Bytes plain(row.length);
        // Undoes the scrambling by the same subtraction that made it, modulo 256: "M" (0x4D) is
        // stored as 0x5A, and 0xA7 - 0x5A is 0x4D again.
        for (std::size_t i = 0; i < row.length; ++i)
            plain[i] = std::uint8_t(0xA7 - f[content::text_block_offset + row.offset + i]);
        ASSERT_LE(source.size(), plain.size());
        EXPECT_TRUE(std::equal(source.begin(), source.end(), plain.begin()));
        for (std::size_t i = source.size(); i < plain.size(); ++i)
            ASSERT_THAT(std::string(" \r\n"), HasSubstr(std::string(1, char(plain[i])))) << i;
        EXPECT_EQ(PlainLines(plain, row.lineCount + 1), PlainLines(source, row.lineCount + 1));
    }
}

TEST_F(DataFileTool, PadsShortTextsAfterTheirLastLine) {
    const auto& row = Row("wave.txt");
    std::string t = "Zhuk\r";  // CR-only line ends, last line without its CR: ends in CR LF
    // Starts at 1 because "last" is the remaining body line, which makes exactly lineCount of
    // them.
    for (int i = 1; i < row.lineCount; ++i) t += "line\r";
    t += "last";
    Write(text("wave.txt"), ToBytes(t));
    ASSERT_EQ(Build({}).code, 0);
    ToolRun r = Tool({"text", out().string(), "wave.txt"});
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.out.size(), row.length);
    std::string expect = t + "\r\n";
    // Padding is done in pairs of CR LF, so an odd remainder needs one blank first. With 5 bytes
    // left that makes a blank and two pairs.
    if ((row.length - expect.size()) % 2) expect += ' ';
    while (expect.size() < row.length) expect += "\r\n";
    EXPECT_EQ(r.out, expect);
}

TEST_F(DataFileTool, ItemsNotGivenAreStoredEmpty) {
    ASSERT_EQ(Build({"galaxy.s3m=@10"}).code, 0);
    Bytes f = e2e::ReadBytes(out());
    EXPECT_EQ(Le32(f, 30 + 12), 0u);
    // An empty item still gets an end, equal to the end of the item before it. Entry 0 stays at
    // 130; entries 1 (at 50) and 4 (at 110) both say 140, since the 10 bytes of entry 1 are the
    // only ones stored.
    EXPECT_EQ(Le32(f, 30 + 16), items_start);
    EXPECT_EQ(Le32(f, 50 + 16), items_start + 10);
    EXPECT_EQ(Le32(f, 110 + 16), items_start + 10);
}

TEST_F(DataFileTool, RefusesAndLeavesNoFileBehind) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> setup;
        std::vector<std::string> items;
        const char* message;
    };
    // Makes a by-line and `body` lines, then grows the text to `size` by inserting letters at
    // index 9, the start of the first body line. The number of lines is unaffected, so lines(50,
    // 2023) breaks the size limit and nothing else.
    auto lines = [](int body, std::size_t size = 0) {
        std::string t = "Pryanik\r\n";
        for (int i = 0; i < body; ++i) t += "a line\r\n";
        while (t.size() < size) t.insert(t.begin() + 9, 'x');
        return ToBytes(t);
    };
    const Case cases[] = {
        {"too long",
         [&](const fs::path& t) { Write(t / "starz.txt", lines(50, 2023)); },
         {},
         "starz.txt: 2023 bytes, longer than its 2022"},
        {"too few lines",
         [&](const fs::path& t) { Write(t / "pcx.txt", lines(120)); },
         {},
         "pcx.txt: 120 body lines, needs 131"},
        {"bare LF",
         [](const fs::path& t) { Write(t / "wave.txt", ToBytes("by\r\none\ntwo\r\n")); },
         {},
         "wave.txt: line 2 has an LF without a CR"},
        {"missing text",
         [](const fs::path& t) { fs::remove(t / "www.txt"); },
         {},
         "www.txt: missing"},
        {"unreadable text",
         [](const fs::path& t) {
             // A folder under the text's name exists but can't be read as a file. Unlike a change
             // of permissions, this also works when the tests run as root.
             fs::remove(t / "dayz.txt");
             fs::create_directory(t / "dayz.txt");
         },
         {},
         "dayz.txt: cannot read"},
        {"items too big",
         [](const fs::path&) {},
         {"fuckd.s3m=@400000", "scehne.gif=@300000"},
         "items: 700000 bytes (fuckd.s3m 400000, scehne.gif 300000), only 674420 fit"},
        {"unreadable item",
         [](const fs::path&) {},
         {"spirit.gif=/nonexistent/spirit.gif"},
         "spirit.gif: cannot read /nonexistent/spirit.gif"},
        {"unknown item",
         [](const fs::path&) {},
         {"music.mod=@5"},
         "no directory entry is named music.mod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils the texts in its own way, so the next must start from a full, good set.
        TearDown();
        SetUp();
        // A refused build must leave this file as it was, and may not put a half-written one
        // beside it.
        Write(out(), ToBytes("an older data file"));
        c.setup(dir / "texts");
        ToolRun r = Build(c.items);
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(e2e::ReadBytes(out()), ToBytes("an older data file"));
        // One entry means that the older file is alone and no temporary output was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), {}), 1);
    }
}

TEST_F(DataFileTool, ListAndTextReadBackWhatWasBuilt) {
    ASSERT_EQ(Build({"fuckd.s3m=@65500"}).code, 0);
    ToolRun list = Tool({"list", out().string()});
    ASSERT_EQ(list.code, 0) << list.err;
    // The columns after the name are size, start and end: 65500 bytes from 130 up to 65630.
    EXPECT_THAT(list.out, ::testing::ContainsRegex("fuckd\\.s3m +65500 +130 +65630"));
    EXPECT_THAT(list.out, HasSubstr("Stars Effect"));
    EXPECT_THAT(list.out, HasSubstr("50/50"));
    EXPECT_THAT(list.out, HasSubstr("Morok / Orlek of the VyrN"));  // colours left out

    // Texts are numbered from 1 here, so number 10 is row 9 of the table, starz.txt. With 25 rows,
    // 26 is the first number refused.
    ToolRun by_number = Tool({"text", out().string(), "10"});
    ToolRun by_name = Tool({"text", out().string(), "starz.txt"});
    ASSERT_EQ(by_number.code, 0);
    EXPECT_EQ(by_number.out, by_name.out);
    Bytes source = e2e::ReadBytes(fixtures / "starz.txt");
    // Only the beginning is compared, because the stored text may carry padding after the source.
    EXPECT_EQ(by_name.out.substr(0, source.size()), std::string(source.begin(), source.end()));
    EXPECT_EQ(Tool({"text", out().string(), "26"}).code, 1);
}

TEST_F(DataFileTool, ReadsShortAndCorruptFilesWithoutCrashing) {
    ASSERT_EQ(Build({"fuckd.s3m=@100"}).code, 0);
    Bytes good = e2e::ReadBytes(out());
    // Returns a copy of the good file with four bytes replaced at `at`, low byte first. `good`
    // stays unchanged for the other cases.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::string> command;
        const char* message;
    };
    // The patched cases alter entry 0, whose size is at 42 and end at 46. 0xFFFFFFF0 is -16 as a
    // signed number; an end of 900000 lies beyond the 791997 bytes of the file; an end of 50 with
    // a size of 100 puts the start at -50. In the file of all ones each size reads as -1.
    const Case cases[] = {
        {"empty file", {}, {"list"}, "0 bytes, too short for the directory"},
        {"cut in the directory",
         Bytes(good.begin(), good.begin() + 100),
         {"item", "0"},
         "too short for the directory"},
        {"cut in the text block",
         Bytes(good.begin(), good.end() - 1),
         {"text", "25"},
         "791996 bytes, too short for the text block"},
        {"negative length",
         patched(30 + 12, 0xFFFFFFF0u),
         {"item", "fuckd.s3m"},
         "negative length"},
        {"end past the file", patched(30 + 16, 900000), {"item", "0"}, "ends past the file"},
        {"start before the file", patched(30 + 16, 50), {"item", "0"}, "starts before the file"},
        {"all ones", Bytes(791997, 0xFF), {"item", "4"}, "negative length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path bad = dir / "bad.dat";
        Write(bad, c.file);
        std::vector<std::string> args = {c.command[0], bad.string()};
        // The file's path goes between the command and its own argument, as in "item bad.dat 0".
        args.insert(args.end(), c.command.begin() + 1, c.command.end());
        ToolRun r = Tool(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // Whether "list" accepts the damaged file is left open; it only has to exit normally.
        EXPECT_NE(Tool({"list", bad.string()}).code, -1);
    }
    EXPECT_EQ(Tool({"list", (dir / "none.dat").string()}).code, 1);
}

TEST_F(DataFileTool, PlaceholderItemsLoadAsModuleAndPicture) {
    for (std::string name : {"fuckd.s3m", "galaxy.s3m"}) {
        fs::path p = dir / name;
        ASSERT_EQ(Tool({"fixture-item", name, "-o", p.string()}).code, 0);
        xmp_context ctx = xmp_create_context();
        // Loading with libxmp proves that the placeholder is a real module; zero means success.
        EXPECT_EQ(xmp_load_module(ctx, const_cast<char*>(p.c_str())), 0) << name;
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    for (std::string name : {"spirit.gif", "chamber.gif", "scehne.gif"}) {
        SCOPED_TRACE(name);
        fs::path p = dir / name;
        ASSERT_EQ(Tool({"fixture-item", name, "-o", p.string()}).code, 0);
        Bytes g = e2e::ReadBytes(p);
        // The gallery reads the descriptor and the code size at fixed places.
        ASSERT_GT(g.size(), 792u);
        // The top bit says that a global table follows, and the low three bits give its size as 2
        // to the power 7 + 1, or 256 colours.
        EXPECT_EQ(g[10] & 0x87, 0x87);  // a global table of 256 colours
        // The signature (6 bytes), the screen descriptor (7) and the table (768) add up to 781,
        // where the image separator must stand. The image descriptor takes 10 bytes, so the code
        // size is at 791.
        EXPECT_EQ(g[781], ',');
        EXPECT_EQ(g[791], 8);
        int error = 0;
        GifFileType* gif = DGifOpenFileName(p.c_str(), &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        EXPECT_EQ(gif->ImageCount, 1);
        EXPECT_EQ(gif->SavedImages[0].ImageDesc.Width, 160);
        EXPECT_EQ(gif->SavedImages[0].ImageDesc.Height, 120);
        // The pixels lie row by row, 160 to a row, so index 121 is still in row 0: (121 + 0) * 2 =
        // 242.
        EXPECT_EQ(gif->SavedImages[0].RasterBits[121], 242);  // (x + y) * 2 at (121, 0)
        DGifCloseFile(gif, &error);
    }
}

// A text for the starz.txt row whose line 3 (the second body line) is `line`.
Bytes StarzWith(const std::string& line, const std::string& tail = "") {
    std::string t = "Morok\r\nfirst\r\n" + line + "\r\n";
    for (int i = 3; i <= Row("starz.txt").lineCount; ++i) t += "more\r\n";
    return ToBytes(t + tail);
}

TEST_F(DataFileTool, CheckMeasuresLinesAsTheViewerShowsThem) {
    const std::string esc = "\x1b";
    struct Case {
        const char* what;
        Bytes text;
        const char* problem;  // nullptr: no problem
    };
    // Widths are worked out as follows: "a", 77 columns forward and "b" make 79; 78 letters, 5
    // back and 5 more stay at 78; the repeat count 0x4F is 79; the pattern count 0x1B is 27, times
    // three letters 81. The pattern's literal is split because "abc" would otherwise be taken as
    // further hex digits of \x02. The text with the NUL passes its length, or the string would end
    // at that byte.
    const Case cases[] = {
        {"78 columns fit", StarzWith(std::string(78, 'x')), nullptr},
        {"79 columns", StarzWith(std::string(79, 'x')), "starz.txt:3: 79 columns, wider than 78"},
        {"colours take no room", StarzWith(esc + "[1;31m" + std::string(78, 'x') + esc + "[0m"),
         nullptr},
        {"cursor forward counts its columns", StarzWith("a" + esc + "[77Cb"),
         "starz.txt:3: 79 columns"},
        {"cursor back gives room", StarzWith(std::string(78, 'x') + esc + "[5D" + "yyyyy"),
         nullptr},
        {"ANSI music takes no room", StarzWith(esc + "[MFT120L8CDE\x0e" + std::string(78, 'x')),
         nullptr},
        {"repeat counts its characters", StarzWith("\x19-\x4f"), "starz.txt:3: 79 columns"},
        {"AVATAR pattern counts its characters",
         StarzWith("\x16\x19\x02"
                   "abc\x1b"),
         "starz.txt:3: 81 columns"},  // 27 times "abc"; the count byte is no escape
        {"AVATAR attribute takes no room", StarzWith("\x16\x01\x1e" + std::string(78, 'x')),
         nullptr},
        {"by-line wider than its row", ToBytes(std::string(54, 'b') + "\r\n"),
         "starz.txt:1: 54 columns, wider than 53"},
        {"TAB", StarzWith("a\tb"), "starz.txt:3: TAB byte"},
        {"NUL", StarzWith(std::string("a\0b", 3)), "starz.txt:3: NUL byte"},
        {"end-of-file mark", StarzWith("a\x1a"), "starz.txt:3: byte 0x1A"},
        {"form feed", StarzWith("\x0c"), "starz.txt:3: form feed clears the screen"},
        {"broken escape", StarzWith(esc + "[?7h"), "starz.txt:3: escape sequence ended by '?'"},
        {"line the table cuts", StarzWith(std::string(256, ' ')),
         "starz.txt:3: 256 bytes, the viewer keeps 255"},
        {"text never shown", StarzWith("ok", "\r\nlost words\r\n"),
         "starz.txt:53: text after line 51 is never shown"},
        {"build rules too", ToBytes("Morok\r\nshort\r\n"), "starz.txt: 1 body lines, needs 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder holds starz.txt alone, so the other 24 rows count as placeholders and the
        // problem reported can only come from this text.
        fs::remove_all(dir / "check");
        fs::create_directories(dir / "check");
        Write(dir / "check/starz.txt", c.text);
        ToolRun r = Tool({"check", "--texts", (dir / "check").string()});
        if (c.problem) {
            EXPECT_EQ(r.code, 1);
            // "check" reports its problems on standard output, whereas a refused build writes to
            // standard error.
            EXPECT_THAT(r.out, HasSubstr(c.problem));
        } else {
            EXPECT_EQ(r.code, 0) << r.out;
            EXPECT_THAT(r.out, HasSubstr("1 texts checked, 24 placeholders, 0 problems"));
        }
    }
}

TEST_F(DataFileTool, FixtureAndPlaceholderTextsPassTheCheck) {
    // Several --texts folders can be given in one run. The fixtures alone don't cover every row,
    // but the second folder does, so no placeholder is counted.
    ToolRun r = Tool({"check", "--texts", fixtures.string(), "--texts", (dir / "texts").string()});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("25 texts checked, 0 placeholders, 0 problems"));
}

// Texts land one by one; the ones not written yet are placeholders, not failures.
TEST(DataFileTexts, EveryWrittenTextPassesTheCheck) {
    // The source directory must be defined as a string literal, as it is joined to its neighbours
    // at compile time.
    std::string cmd =
        std::string("'") + ORLEK_DAT_TOOL + "' check --texts '" ORLEK_SOURCE_DIR "/content/texts'";
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // Called only after everything has been read. Like std::system, pclose returns a wait status
    // that needs unpacking.
    int status = pclose(p);
    // Printed on success too, so the log shows how many texts are still placeholders.
    std::printf("%s", out.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

// Looks at the file the build has already made and builds nothing itself. The items' area has a
// fixed size and the texts come last, so the length is the same whatever items are inside.
TEST(DataFileTexts, BuildMadeACompleteDataFile) {
    fs::path f = fs::path(ORLEK_BINARY_DIR) / content::data_file_name;
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(fs::file_size(f), content::data_file_min_size);
}

}  // namespace

namespace {

TEST_F(DataFileTool, PlaceholdersStandInForWhatIsNotMadeAndAreNamed) {
    fs::remove(text("www.txt"));
    // Build has no way to pass the extra flag, so the command is spelled out. Of the items only
    // fuckd.s3m is given.
    ToolRun r = Tool({"build", "--texts", (dir / "texts").string(), "--item", "fuckd.s3m=@500",
                      "--placeholders", "-o", out().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // What was filled in is named on one line, items first and then texts, while the exit code
    // stays 0.
    EXPECT_EQ(r.out,
              "orlek#2.dat: placeholders for galaxy.s3m spirit.gif chamber.gif scehne.gif "
              "www.txt\n");
    ToolRun item = Tool({"item", out().string(), "spirit.gif"});
    EXPECT_EQ(item.out.substr(0, 6), "GIF87a") << item.err;
    // Without the flag the same folder is refused.
    ToolRun refused = Build({});
    // The refusal is due to the text alone: items that aren't given are simply stored empty.
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.err, HasSubstr("www.txt: missing"));
}

}  // namespace
