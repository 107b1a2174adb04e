// Text art (ANSI, AVATAR, PCBoard) read as the scene's art tools drew it: onto a canvas as wide
// as the art and as tall as it grows, where cursor moves only move and stop at the edges, and
// rows that a 25-row screen would have scrolled away can be drawn into again. The magazine's
// own interpreter (src/ansi) keeps the rules its articles were written for; these are the
// rules of art drawn for BBSes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/canvas.h"

namespace viewer {

// ANSI escapes everywhere; AVATAR/0+ codes only in AVATAR files (in ANSI files ^V and ^Y are
// characters); PCBoard's `@X` colours and `@CLS@` in PCBoard files.
enum class TextRules { ansi, avatar, pcboard };

struct TextArt {
    TextRules rules = TextRules::ansi;
    Canvas canvas;
    int col = 0, row = 0;  // 0-based cursor
    int saved_col = 0, saved_row = 0;
    std::uint8_t attr = 0x07;
    bool inverse = false;
    bool has_fg_rgb = false, has_bg_rgb = false;
    Rgb fg_rgb, bg_rgb;
    int last_row = -1;            // the lowest row written so far
    bool too_tall = false;        // something was drawn beyond max_art_rows or max_art_cells
    bool too_many_cells = false;  // within the rows but beyond the cells
    std::uint64_t changes = 0;    // counts every change of the canvas, for playback

    // The byte stream's place.
    enum class Mode : std::uint8_t {
        text,
        escape,
        csi,
        music,
        repeat_char,  // AVATAR ^Y
        repeat_count,
        avatar,       // after ^V
        avatar_attr,  // after ^V^A
        avatar_args,  // collecting a command's argument bytes
        pcb_at,       // after '@' in a PCBoard file
    } mode = Mode::text;
    std::vector<int> params;
    bool param_started = false;
    char csi_private = 0;  // '?', '=', '>' or 0
    std::uint8_t avatar_code = 0;
    int args_left = 0;
    std::vector<std::uint8_t> args;
    std::string pcb;  // what followed '@' so far
    std::string music;
    bool music_start = false;  // right after `ESC[M`, where F or B names the kind of music
    bool insert = false;

    // Called with each piece of ANSI music where it ends in the stream.
    std::function<void(std::string_view)> on_music;
};

void StartTextArt(TextArt& art, int width, TextRules rules);
void FeedTextArt(TextArt& art, std::uint8_t byte);
void FeedTextArt(TextArt& art, const std::uint8_t* bytes, std::size_t n);
// Hands over music that the file left open.
void FinishTextArt(TextArt& art);

// The picture: rows from the first to the last one written (one blank row for a file that
// writes nothing), at the art's width.
Canvas TextArtPicture(const TextArt& art);
Canvas TextArtPicture(TextArt&& art);  // taking the canvas, not copying it

// The whole file at once, music ignored.
Canvas ReadTextArt(const std::vector<std::uint8_t>& bytes, int width, TextRules rules,
                   bool& too_tall);

}  // namespace viewer
