// The content directory: where each of the 25 texts lies in the text block, how many body
// lines follow its by-line, and the names the viewer and the saver show.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace content {

struct ContentItem {
    std::uint32_t offset;    // from the start of the text block
    std::uint16_t length;    // bytes in the data file, at most 65000
    std::int16_t lineCount;  // body lines after the by-line
    std::string_view title;
    std::string_view heading;
    std::string_view saveName;
};

inline constexpr std::string_view coders_heading = "C o d e r s   C o r n e r";
inline constexpr std::string_view articles_heading = "A r t i c l e s";
inline constexpr std::string_view interviews_heading = "I n t e r v i e w z";
inline constexpr std::string_view info_heading = "I n f o r m a t i o n";
inline constexpr std::string_view group_heading = "G r o u p  I n f o";

// In text-block order; each text begins where the one before it ends.
inline constexpr std::array<ContentItem, 25> content_directory = {{
    {0, 6382, 126, "ASM Beginners - part#2", coders_heading, "asm#2.txt"},
    {6382, 5982, 149, "Beginners in Demomaking - part#1", coders_heading, "begd#1.txt"},
    {12364, 2418, 57, "More pallette effects", coders_heading, "paleff.txt"},
    {14782, 3550, 74, "Pascal for Beginners - part#1", coders_heading, "pascal#1.txt"},
    {18332, 4343, 80, "3D Stuff - part#2", coders_heading, "3d#2.txt"},
    {22675, 4465, 141, "Pallette routinez", coders_heading, "palrout.txt"},
    {27140, 3316, 83, "Scrolling - part 1", coders_heading, "scroll#1.txt"},
    {30456, 5305, 131, "Dealing with PCX Files", coders_heading, "pcx.txt"},
    {35761, 2803, 73, "Waving Effect", coders_heading, "wave.txt"},
    {38564, 2022, 50, "Stars Effect", coders_heading, "starz.txt"},
    {40586, 3508, 49, "History of Tundra Vision", articles_heading, "tundra.txt"},
    {44094, 5745, 93, "Interesting WWW Pages", articles_heading, "www.txt"},
    {49839, 4618, 58, "Hard DayZ", articles_heading, "dayz.txt"},
    {54457, 4057, 56, "Scene - Durdom?", articles_heading, "durdom.txt"},
    {58514, 4104, 59, "Interview with Zorg of Kvazar", interviews_heading, "zorg.txt"},
    {62618, 7369, 89, "Interview with Blinky of Moonbyte", interviews_heading, "blinky.txt"},
    {69987, 2143, 39, "Demos,introz names", articles_heading, "intnames.txt"},
    {72130, 10770, 171, "Letters", info_heading, "letter.txt"},
    {82900, 3980, 48, "Official Demo Group E-mail List", info_heading, "e-mail.txt"},
    {86880, 3398, 45, "Interview with Shaman of Tundra", interviews_heading, "shaman.txt"},
    {90278, 6346, 99, "Kvazar", group_heading, "kvazar.txt"},
    {96624, 4424, 61, "Moonbyte", group_heading, "moonbyte.txt"},
    {101048, 9016, 74, "Sinewave Brotherhood", "G r o u p  I n f o ", "sinewave.txt"},
    {110064, 4226, 73, "Editorial", "O l d   t a l e s", "editor.txt"},
    {114290, 3157, 43, "Scene NewZ", "D e m o   S c e n e", "sc_newz.txt"},
}};

}  // namespace content
