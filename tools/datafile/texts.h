// The rules an article text must keep to be packed into the text block, and the finer checks
// of how its lines will look in the viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/content_directory.h"

namespace datafile {

using Bytes = std::vector<std::uint8_t>;

// Body lines start at column 2 and the viewer blanks up to column 79; the by-line starts at
// column 28 of a row that ends at column 80.
inline constexpr int body_width = 78;
inline constexpr int byline_width = 53;
inline constexpr int line_slot_chars = 255;  // a line table slot keeps no more
inline constexpr int byline_chars = 128;     // the by-line copy keeps no more

// Lines ended by CR, as the viewer splits them: LF bytes are dropped wherever they stand.
// A last line without its CR is returned too; `complete` says whether it had one.
struct SplitText {
    std::vector<std::string> lines;
    bool complete = true;
};
SplitText SplitLines(const Bytes& text);

// Fits an author's text into its exact length: checks that it holds the by-line and N body
// lines within the length, ends an unfinished last line with CR LF, and pads the rest with
// blank lines (CR LF pairs, a single blank first when an odd byte is left). The padding lies
// after every line of the text, so lines 0 to N are unchanged. Returns the reasons it cannot,
// each beginning with the save name; none on success.
std::vector<std::string> FitText(const content::ContentItem& item, const Bytes& text,
                                 Bytes& fitted);

// A placeholder text of the item's exact length and line count, made for texts not written yet.
Bytes PlaceholderText(const content::ContentItem& item);

// Every problem of a text, each as "NAME:LINE: what" (LINE counts the by-line as line 1):
// the build rules above, plus the look of lines 0 to N in the viewer: width after escape
// sequences, AVATAR codes and ANSI music are taken out, bytes that are not drawn as glyphs,
// and lines the line table would cut.
std::vector<std::string> CheckText(const content::ContentItem& item, const Bytes& text);

}  // namespace datafile
