/*
 * Holds one optional letter table for the whole process; a set replaces it, and readers get a
 * reference.
 */
#include "frontend/font_letters.h"

namespace frontend {
namespace {

std::optional<FontLetters> letters_set;

}  // namespace

void SetFontLetters(const std::optional<FontLetters>& letters) {
    letters_set = letters;
}

const std::optional<FontLetters>& FontLettersSet() {
    return letters_set;
}

}  // namespace frontend
