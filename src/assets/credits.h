// Who made the magazine, as the gallery, the help screen, the closing message and a saved
// article put it. Plain ASCII (code page 437 has the same bytes there).
#pragma once

#include <string_view>

namespace assets {

// Gallery entries: 60 characters, each caption centred.
inline constexpr std::string_view gallery_caption_chamber =
    "      \"Chamber\"  traced by Vedma of Orlek of the VyrN       ";
inline constexpr std::string_view gallery_caption_scehne =
    "          \"Scehne\"  by Blinky of Moonbyte (guest)           ";
inline constexpr std::string_view gallery_caption_spirit =
    "    \"My Spirit Lives On\"  by Vedma of Orlek of the VyrN     ";
inline constexpr std::string_view gallery_caption_logos =
    "         Ansi logos  by Vedma of Orlek of the VyrN          ";
static_assert(gallery_caption_chamber.size() == 60);
static_assert(gallery_caption_scehne.size() == 60);
static_assert(gallery_caption_spirit.size() == 60);
static_assert(gallery_caption_logos.size() == 60);

// Columns 1 to 26 of the logo pages' status line.
inline constexpr std::string_view logo_status_credit = " Ansi logos by Vedma/OTV  ";
static_assert(logo_status_credit.size() == 26);

// The help screen's credit lines.
inline constexpr std::string_view help_credit_code = " Code : Zhuk & Morok ";
inline constexpr std::string_view help_credit_graphics = " Graphics: Vedma ";
inline constexpr std::string_view help_credit_music = " Music: Tsar Pulse ";

// The closing message, lines 1 to 5 (capacity 60 each); line 1 ends in the maker's notice,
// and the 42 tildes of line 2 rule it off.
inline constexpr std::string_view maker_notice = "(c) 1996 OTV";
inline constexpr std::string_view closing_line_1 = " Orlek of the VyrN - [issue#2] (c) 1996 OTV";
inline constexpr std::string_view closing_line_2 = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ";
inline constexpr std::string_view closing_line_3 = "  Code: Zhuk & Morok";
inline constexpr std::string_view closing_line_4 = "  Graphics: Vedma";
inline constexpr std::string_view closing_line_5 = "  Music: Tsar Pulse";
static_assert(closing_line_1.ends_with(maker_notice));
static_assert(closing_line_2.size() == 43);
static_assert(closing_line_1.size() <= 60 && closing_line_3.size() <= 60 &&
              closing_line_4.size() <= 60 && closing_line_5.size() <= 60);

// Line 3 of a saved article: 72 characters, matching the rule of 72 characters 247 under
// it, with the year and maker at its end.
inline constexpr std::string_view saved_notice = "(c) 1996 Orlek of the VyrN, Gnilovsk";
inline constexpr std::string_view saved_line_3 =
    "Saved from Orlek of the VyrN #2     (c) 1996 Orlek of the VyrN, Gnilovsk";
static_assert(saved_line_3.size() == 72);
static_assert(saved_line_3.ends_with(saved_notice));

}  // namespace assets
