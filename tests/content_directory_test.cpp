// The content directory against the data file's layout: the texts fill the text block end to end.
#include "content/content_directory.h"

#include <gtest/gtest.h>

#include "content/datafile_format.h"

TEST(ContentDirectory, TextsLieBackToBackAndFillTheBlock) {
    std::uint32_t at = 0;
    for (const auto& item : content::content_directory) {
        EXPECT_EQ(item.offset, at) << item.saveName;
        at += item.length;
    }
    EXPECT_EQ(at, content::text_block_size);
}
