// SAUCE records at the end of art files: where the art ends, and what the record says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/sauce.h"

namespace {

std::string Record(std::uint8_t data_type, std::uint8_t file_type, int comments,
                   std::uint8_t flags) {
    // The fields have fixed widths and add up to 128 bytes. The title is padded to 35 with spaces
    // and the author to 20 with zero bytes, so reading them back tests that both kinds of padding
    // are cut off.
    std::string r = "SAUCE00";
    r += std::string("Title") + std::string(30, ' ');
    r += std::string("Author") + std::string(14, '\0');
    r += std::string(20, ' ') + "19961224";
    // The length is passed because the literal contains zero bytes, at which a plain conversion to
    // a string would stop.
    r += std::string("\x10\x00\x00\x00", 4);
    r += char(data_type);
    r += char(file_type);
    // Four 16-bit numbers, low byte first: 0x50 is 80 and 0x19 is 25, the values the table test
    // expects in `tinfo`.
    r += std::string("\x50\x00\x19\x00\x00\x00\x00\x00", 8);
    r += char(comments);
    r += char(flags);
    r += std::string("IBM VGA") + std::string(15, '\0');
    return r;
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

struct SauceCase {
    const char* name;
    std::string file;
    bool has_record;
    std::size_t content_bytes;
    std::vector<std::string> comments;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const SauceCase& c, std::ostream* os) {
    *os << c.name;
}

class SauceTable : public ::testing::TestWithParam<SauceCase> {};

TEST_P(SauceTable, FindsWhereTheArtEnds) {
    const SauceCase& c = GetParam();
    std::optional<viewer::Sauce> s = viewer::ReadSauce(Bytes(c.file));
    ASSERT_EQ(s.has_value(), c.has_record);
    // Cases without a record end here, so their `content_bytes` and `comments` are not compared.
    if (!s) return;
    EXPECT_EQ(s->content_bytes, c.content_bytes);
    EXPECT_EQ(s->comments, c.comments);
    EXPECT_EQ(s->title, "Title");
    EXPECT_EQ(s->author, "Author");
    EXPECT_EQ(s->date, "19961224");
    EXPECT_EQ(s->tinfo[0], 80);
    EXPECT_EQ(s->tinfo[1], 25);
    EXPECT_EQ(s->font, "IBM VGA");
}

// The mark is followed by two lines of 64 characters, 5 + 59 and 6 + 58, which matches a comment
// count of 2 in the record.
const std::string comment_block =
    "COMNT" + std::string("first") + std::string(59, ' ') + "second" + std::string(58, ' ');

INSTANTIATE_TEST_SUITE_P(
    Viewer, SauceTable,
    ::testing::Values(
        SauceCase{"no_record", "plain text\r\n", false, 0, {}},
        SauceCase{"shorter_than_a_record", "SAUCE00", false, 0, {}},
        SauceCase{"record_after_end_of_file_byte", "art\x1A" + Record(1, 1, 0, 0), true, 3, {}},
        SauceCase{"record_without_end_of_file_byte", "art" + Record(1, 1, 0, 0), true, 3, {}},
        SauceCase{"comment_block",
                  "art\x1A" + comment_block + Record(1, 1, 2, 0),
                  true,
                  3,
                  {"first", "second"}},
        // A count that no block matches leaves the bytes before the record to the art.
        SauceCase{"comment_count_without_block", "art\x1A" + Record(1, 1, 2, 0), true, 3, {}},
        SauceCase{"record_alone", Record(5, 40, 0, 0), true, 0, {}}),
    [](const ::testing::TestParamInfo<SauceCase>& test) { return std::string(test.param.name); });

TEST(Sauce, FlagsGiveIceColoursAndLetterWidth) {
    // Dereferences the result unchecked, which relies on `Record` giving a readable record for
    // every flag value.
    auto flags = [](std::uint8_t f) { return *viewer::ReadSauce(Bytes(Record(1, 1, 0, f))); };
    EXPECT_TRUE(flags(0x01).IceColours());
    // 0x12 has bits 1 and 4 set but not bit 0, the only one that asks for iCE colours.
    EXPECT_FALSE(flags(0x12).IceColours());
    EXPECT_EQ(flags(0x02).LetterDots(), 8);
    EXPECT_EQ(flags(0x04).LetterDots(), 9);
    // With neither width bit set the record states no width, reported as 0.
    EXPECT_EQ(flags(0x00).LetterDots(), 0);
    EXPECT_EQ(viewer::TypeName(flags(0)), "Character/ANSi");
}

}  // namespace
