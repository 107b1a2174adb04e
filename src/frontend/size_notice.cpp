#include "frontend/size_notice.h"

#include <algorithm>
#include <sstream>

namespace frontend::term {
namespace {

// `text` broken into lines of at most `width` characters at its blanks (a longer word is
// cut), or nothing when that takes more than `rows` lines.
std::vector<std::string> Wrap(const std::string& text, int width, int rows) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    auto put = [&](const std::string& l) {
        lines.push_back(l);
        return int(lines.size()) <= rows;
    };
    while (words >> word) {
        while (int(word.size()) > width) {
            if (!line.empty() && !put(line)) return {};
            line.clear();
            if (!put(word.substr(0, std::size_t(width)))) return {};
            word.erase(0, std::size_t(width));
        }
        if (line.empty())
            line = word;
        else if (int(line.size() + 1 + word.size()) <= width)
            line += " " + word;
        else {
            if (!put(line)) return {};
            line = word;
        }
    }
    if (!line.empty() && !put(line)) return {};
    return lines;
}

}  // namespace

std::vector<std::string> SizeNotice(int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    // The two lines as they always were, where they fit; else fewer words.
    std::vector<std::string> two = {"The terminal is " + size + ".",
                                    "Please enlarge it to at least 80x25."};
    if (rows >= 2 && int(std::max(two[0].size(), two[1].size())) <= columns) return two;
    for (const std::string& text :
         {"The terminal is " + size + ". Please enlarge it to at least 80x25.",
          size + ": enlarge it to 80x25.", std::string("Enlarge to 80x25"), std::string("80x25")}) {
        std::vector<std::string> lines = Wrap(text, columns, rows);
        if (!lines.empty()) return lines;
    }
    return {"!"};
}

}  // namespace frontend::term
