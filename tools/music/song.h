// The composition source: a small text language that describes a module in phrases.
//
//   title NAME...            module name (28 characters at most)
//   speed N / tempo N        initial ticks per row / beats per minute
//   global N / master N      global volume (0..64) / master volume (16..127)
//   channels N               channel count
//   pan P1 P2 ...            panning per channel, 0 left .. 15 right
//   sample ID KIND key=value... name="TEXT"
//                            a synthesised sample (see synth.h), numbered in order from 1
//   def ID = TOKEN           shorthand: a token that starts with ID starts with TOKEN instead
//   phrase ID [SAMPLE]       rows of one channel; the indented lines below are its tokens
//   pattern ID               one indented line per used channel: CHANNEL PIECE PIECE ...
//   order ID ID ...          the order list (repeatable; ID*N repeats)
//
// Phrase tokens, each one row unless said otherwise:
//   .                an empty row
//   C-4 F#2 ^^       a note (or a note cut); suffixes @SAMPLE (this note only), /VOL (0..64)
//                    and effects such as J37 or D0F (letter, two hex digits), in any order
//   /VOL, J37        a row with only a volume or an effect
//   @SAMPLE          (no row) the sample of the notes that follow
//   TOKEN:N          the token, then empty rows up to N rows in all
//   TOKEN*N          the token N times;  ( TOKENS )*N  a group N times
// Pattern pieces: PHRASE with modifiers +N/-N (transpose), *N (repeat), >N (start N rows
// later, same length), ~V (scale the volumes by V/64, for echoes) and @SAMPLE (other sample);
// pieces follow each other and fill at most 64 rows. A # that starts a word begins a comment.
#pragma once

#include <stdexcept>
#include <string_view>

#include "s3m_writer.h"

namespace tune {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a composition and synthesises its samples. Throws SourceError with the line number.
s3m::Module ParseSong(std::string_view text);

}  // namespace tune
