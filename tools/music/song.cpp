/*
 * Compiles the text source of a song into a module in one pass from top to bottom. The text is cut
 * into numbered lines of words, each unindented line is run as a statement together with the
 * indented lines below it, and the parser fills its module and name tables as it goes. Phrases
 * become lists of cells, patterns copy altered phrases into channels, and orders list patterns, so
 * a name must be defined above the line that uses it. Errors found here end the parse with an
 * exception that carries the line number.
 */
#include "song.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "synth.h"

namespace tune {
namespace {

using Rows = std::vector<s3m::Cell>;

struct Line {
    int number;
    bool indented;
    std::vector<std::string> words;
};

[[noreturn]] void Fail(int line, const std::string& what) {
    throw SourceError("line " + std::to_string(line) + ": " + what);
}

// Splits a line into words; "quoted text" is one word; a # at the start of a word ends it.
std::vector<std::string> Words(const std::string& text, int number) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '#') break;
        std::string w;
        bool quoted = false;
        // Quote marks switch the state anywhere in a word and are dropped, so name="Deep bass"
        // gives the single word name=Deep bass. A # further into a word is kept, which lets C#4
        // through.
        while (i < text.size() && (quoted || !std::isspace(static_cast<unsigned char>(text[i])))) {
            if (text[i] == '"')
                quoted = !quoted;
            else
                w += text[i];
            ++i;
        }
        if (quoted) Fail(number, "unclosed quote");
        words.push_back(w);
    }
    return words;
}

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    std::istringstream in{std::string(text)};
    std::string s;
    for (int n = 1; std::getline(in, s); ++n) {
        Line l{n, !s.empty() && (s[0] == ' ' || s[0] == '\t'), {}};
        // Brackets of phrase groups are words of their own.
        std::string spaced;
        // Without the added spaces (C-4 D-4)*2 would split into (C-4 and D-4)*2; with them it
        // gives (, C-4, D-4, ) and *2. Unindented lines use the raw text, so brackets in a title
        // stay as typed.
        for (char c : s) {
            if (c == '(' || c == ')')
                spaced += std::string(" ") + c + " ";
            else
                spaced += c;
        }
        l.words = Words(l.indented ? spaced : s, n);
        if (!l.words.empty()) lines.push_back(std::move(l));
    }
    return lines;
}

// The whole string must be used up, so 12x and 4.5 are refused rather than cut to 12 and 4. A
// value too large for int is reported as not a number too.
int Number(const std::string& s, int line, int low, int high) {
    std::size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        Fail(line, "not a number: " + s);
    }
    if (used != s.size()) Fail(line, "not a number: " + s);
    if (v < low || v > high)
        Fail(line, s + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return v;
}

bool IsNameChar(char c) {
    return std::islower(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c)) || c == '_';
}

// The position in the string is the semitone: C is 0, E 4, F 5 and B 11, with dots holding the
// places of the sharps.
int NoteIndex(char letter) {
    static const std::string letters = "C.D.EF.G.A.B";
    const auto at = letters.find(letter);
    return at == std::string::npos ? -1 : int(at);
}

class Parser {
public:
    s3m::Module Parse(std::string_view text) {
        const auto lines = Lines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.indented) Fail(l.number, "indented line outside a phrase or pattern");
            std::vector<const Line*> body;
            while (i + 1 < lines.size() && lines[i + 1].indented) body.push_back(&lines[++i]);
            Statement(l, body);
        }
        if (module_.orders.empty()) Fail(lines.empty() ? 0 : lines.back().number, "no order");
        return module_;
    }

private:
    void Statement(const Line& l, const std::vector<const Line*>& body) {
        const auto& w = l.words;
        const std::string& key = w[0];
        auto arg = [&](std::size_t k) -> const std::string& {
            if (k >= w.size()) Fail(l.number, key + " needs more arguments");
            return w[k];
        };
        if (key == "title") {
            std::string name;
            for (std::size_t k = 1; k < w.size(); ++k) name += (k > 1 ? " " : "") + w[k];
            if (name.size() > 28) Fail(l.number, "title longer than 28 characters");
            module_.name = name;
        } else if (key == "speed") {
            module_.initial_speed = std::uint8_t(Number(arg(1), l.number, 1, 31));
        } else if (key == "tempo") {
            module_.initial_tempo = std::uint8_t(Number(arg(1), l.number, 33, 255));
        } else if (key == "global") {
            module_.global_volume = std::uint8_t(Number(arg(1), l.number, 0, 64));
        } else if (key == "master") {
            module_.master_volume = std::uint8_t(Number(arg(1), l.number, 16, 127));
        } else if (key == "channels") {
            // Patterns are sized with the count in force when they are read, so this has to come
            // before the first of them; a different count set later leaves rows that s3m::Write
            // refuses.
            module_.channels = Number(arg(1), l.number, 1, s3m::max_channels);
        } else if (key == "pan") {
            for (std::size_t k = 1; k < w.size() && k <= s3m::max_channels; ++k)
                module_.panning[k - 1] = std::uint8_t(Number(w[k], l.number, 0, 15));
        } else if (key == "sample") {
            SampleLine(l);
        } else if (key == "def") {
            if (arg(2) != "=") Fail(l.number, "def ID = TOKEN");
            // A repeated def replaces the text for later phrases; earlier ones already hold
            // finished cells.
            aliases_[arg(1)] = arg(3);
        } else if (key == "phrase") {
            PhraseBlock(l, body);
        } else if (key == "pattern") {
            PatternBlock(l, body);
        } else if (key == "order") {
            // Each order line adds to the list, and a*3 plays pattern a three times in a row.
            for (std::size_t k = 1; k < w.size(); ++k) {
                std::string name = w[k];
                int times = 1;
                if (auto star = name.find('*'); star != std::string::npos) {
                    times = Number(name.substr(star + 1), l.number, 1, 64);
                    name.resize(star);
                }
                auto it = pattern_ids_.find(name);
                if (it == pattern_ids_.end()) Fail(l.number, "unknown pattern " + name);
                for (int t = 0; t < times; ++t) module_.orders.push_back(std::uint8_t(it->second));
            }
        } else {
            Fail(l.number, "unknown statement " + key);
        }
        if (!body.empty() && key != "phrase" && key != "pattern")
            Fail(body[0]->number, "indented line outside a phrase or pattern");
    }

    void SampleLine(const Line& l) {
        const auto& w = l.words;
        if (w.size() < 3) Fail(l.number, "sample ID KIND ...");
        Params params;
        std::string name = w[1];
        for (std::size_t k = 3; k < w.size(); ++k) {
            const auto eq = w[k].find('=');
            if (eq == std::string::npos) Fail(l.number, "expected key=value: " + w[k]);
            const std::string key = w[k].substr(0, eq), value = w[k].substr(eq + 1);
            if (key == "name") {
                name = value;
                continue;
            }
            try {
                params[key] = std::stod(value);
            } catch (const std::exception&) {
                Fail(l.number, "not a number: " + value);
            }
        }
        if (name.size() > 28) Fail(l.number, "sample name longer than 28 characters");
        s3m::Sample s;
        try {
            s = Synthesize(w[2], params);
        } catch (const std::invalid_argument& e) {
            Fail(l.number, e.what());
        }
        s.name = name;
        // Eight characters plus .SMP fill the 12-byte name field: bass_drum1 becomes BASS_DRU.SMP.
        // Two ids with the same first eight characters share a file name.
        std::string file = w[1].substr(0, 8);
        for (char& c : file) c = char(std::toupper(static_cast<unsigned char>(c)));
        s.filename = file + ".SMP";
        if (sample_ids_.count(w[1])) Fail(l.number, "sample defined twice: " + w[1]);
        module_.samples.push_back(std::move(s));
        // Taken after the push, so ids start at 1 and 0 is free to mean no sample.
        sample_ids_[w[1]] = int(module_.samples.size());
    }

    int SampleId(const std::string& name, int line) {
        auto it = sample_ids_.find(name);
        if (it == sample_ids_.end()) Fail(line, "unknown sample " + name);
        return it->second;
    }

    // One cell token without its :N or *N; `current` is the phrase's sample.
    s3m::Cell Cell(std::string t, int current, int line) {
        // A lowercase start means shorthand. The longest matching name wins: with k and kh
        // defined, kh/40 uses kh and keeps /40 as its tail. The text is put in once, so a def that
        // begins with another shorthand is not expanded again.
        if (!t.empty() && std::islower(static_cast<unsigned char>(t[0]))) {
            std::size_t best = 0;
            std::string expansion;
            for (const auto& [id, text] : aliases_)
                if (id.size() > best && t.compare(0, id.size(), id) == 0) {
                    best = id.size();
                    expansion = text;
                }
            if (!best) Fail(line, "unknown shorthand in " + t);
            t = expansion + t.substr(best);
        }
        s3m::Cell c;
        std::size_t i = 0;
        int instrument = current;
        if (t.compare(0, 2, "^^") == 0) {
            c.note = s3m::note_cut;
            i = 2;
        } else if (t.size() >= 3 && NoteIndex(t[0]) >= 0 && (t[1] == '-' || t[1] == '#') &&
                   std::isdigit(static_cast<unsigned char>(t[2]))) {
            // B# is the one sharp that leaves the octave: 11 + 1 = 12, so B#4 is first set to
            // semitone 0 of octave 4 and then moved to C of octave 5.
            const int semitone = NoteIndex(t[0]) + (t[1] == '#' ? 1 : 0);
            c.note = s3m::Note(t[2] - '0', semitone % 12);
            if (semitone == 12) c.note = s3m::Note(t[2] - '0' + 1, 0);
            i = 3;
        }
        // The parts after the note may come in any order, and a repeated one replaces the earlier.
        // Sample names stop at an uppercase letter, so C-4@bass/48D02 and C-4/48@bassD02 both read
        // sample bass, volume 48 and effect D with parameter 2.
        while (i < t.size()) {
            if (t[i] == '@') {
                std::size_t j = i + 1;
                while (j < t.size() && IsNameChar(t[j])) ++j;
                instrument = SampleId(t.substr(i + 1, j - i - 1), line);
                i = j;
            } else if (t[i] == '/') {
                std::size_t j = i + 1;
                while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
                c.volume = std::uint8_t(Number(t.substr(i + 1, j - i - 1), line, 0, 64));
                i = j;
            } else if (std::isupper(static_cast<unsigned char>(t[i])) && i + 2 < t.size() &&
                       std::isxdigit(static_cast<unsigned char>(t[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(t[i + 2]))) {
                c.effect = t[i];
                c.param = std::uint8_t(std::stoi(t.substr(i + 1, 2), nullptr, 16));
                i += 3;
            } else {
                Fail(line, "cannot read token " + t);
            }
        }
        // Only real notes store the sample: a cell such as /32 or ^^ leaves the channel's
        // instrument alone.
        if (c.note != s3m::no_note && c.note != s3m::note_cut) {
            if (!instrument) Fail(line, "note without a sample: " + t);
            c.instrument = std::uint8_t(instrument);
        }
        return c;
    }

    // Reads tokens from `at` up to a closing bracket (or the end) into `out`.
    void Tokens(const std::vector<std::pair<std::string, int>>& tokens, std::size_t& at,
                int& current, Rows& out, bool in_group) {
        // The position and current sample are shared with nested calls, so a sample set inside a
        // group still holds after it. Repeats copy finished cells: in ( C-4 @b D-4 )*2 the second
        // C-4 keeps the sample of the first.
        while (at < tokens.size()) {
            const auto [t, line] = tokens[at++];
            if (t == ")") {
                if (!in_group) Fail(line, "unmatched )");
                return;
            }
            if (t == "(") {
                Rows group;
                Tokens(tokens, at, current, group, true);
                int times = 1;
                if (at < tokens.size() && tokens[at].first[0] == '*')
                    times = Number(tokens[at++].first.substr(1), line, 1, 64);
                for (int k = 0; k < times; ++k) out.insert(out.end(), group.begin(), group.end());
                continue;
            }
            // A word made up of just @ and a name takes no row and changes the sample for what
            // follows.
            if (t[0] == '@') {
                current = SampleId(t.substr(1), line);
                continue;
            }
            std::string body = t;
            int length = 1, times = 1;
            // The repeat is cut off before the length, so the length has to be written first:
            // C-4:4*2 gives a note and three empty rows, twice, eight rows in all, while C-4*2:4
            // fails in Number.
            if (auto star = body.find('*'); star != std::string::npos) {
                times = Number(body.substr(star + 1), line, 1, 64);
                body.resize(star);
            }
            if (auto colon = body.find(':'); colon != std::string::npos) {
                length = Number(body.substr(colon + 1), line, 1, 64);
                body.resize(colon);
            }
            const s3m::Cell c = body == "." ? s3m::Cell{} : Cell(body, current, line);
            for (int k = 0; k < times; ++k) {
                out.push_back(c);
                out.insert(out.end(), length - 1, s3m::Cell{});
            }
        }
        if (in_group) Fail(tokens.back().second, "unclosed (");
    }

    void PhraseBlock(const Line& l, const std::vector<const Line*>& body) {
        if (l.words.size() < 2) Fail(l.number, "phrase ID [SAMPLE]");
        int current = l.words.size() > 2 ? SampleId(l.words[2], l.number) : 0;
        // Words of all body lines are joined first, so a group can run over several lines; each
        // word keeps its line number for errors.
        std::vector<std::pair<std::string, int>> tokens;
        for (const Line* b : body)
            for (const auto& w : b->words) tokens.emplace_back(w, b->number);
        Rows rows;
        std::size_t at = 0;
        Tokens(tokens, at, current, rows, false);
        if (rows.size() > s3m::rows_per_pattern)
            Fail(l.number,
                 l.words[1] + " is " + std::to_string(rows.size()) + " rows long, more than 64");
        // A second phrase with this name replaces the first, while patterns already built keep
        // their copies.
        phrases_[l.words[1]] = rows;
    }

    // A phrase reference with its modifiers, as the rows it puts into a channel.
    Rows Piece(const std::string& piece, int line) {
        std::size_t i = 0;
        while (i < piece.size() && (IsNameChar(piece[i]) || std::isupper(piece[i] & 0xFF))) ++i;
        auto it = phrases_.find(piece.substr(0, i));
        if (it == phrases_.end()) Fail(line, "unknown phrase " + piece.substr(0, i));
        // Plus and minus add up, so +12-5 raises by 7; the other modifiers keep their last value.
        // riff+12>3~32 plays riff an octave up, three rows late and at half volume.
        int transpose = 0, times = 1, delay = 0, scale = 64, instrument = 0;
        while (i < piece.size()) {
            const char op = piece[i++];
            if (op == '@') {
                std::size_t j = i;
                while (j < piece.size() && IsNameChar(piece[j])) ++j;
                instrument = SampleId(piece.substr(i, j - i), line);
                i = j;
                continue;
            }
            std::size_t j = i;
            while (j < piece.size() && std::isdigit(static_cast<unsigned char>(piece[j]))) ++j;
            const int v = Number(piece.substr(i, j - i), line, 0, 96);
            i = j;
            switch (op) {
                case '+':
                    transpose += v;
                    break;
                case '-':
                    transpose -= v;
                    break;
                case '*':
                    times = v;
                    break;
                case '>':
                    delay = v;
                    break;
                case '~':
                    scale = v;
                    break;
                default:
                    Fail(line, "unknown modifier in " + piece);
            }
        }
        // Delay puts empty rows in front, and the same number is cut from the end after repeating:
        // 16 rows with >3 give 3 empty rows and then the first 13.
        Rows rows(delay);
        for (int k = 0; k < times; ++k) {
            for (s3m::Cell c : it->second) {
                if (c.note != s3m::no_note && c.note != s3m::note_cut) {
                    if (instrument) c.instrument = std::uint8_t(instrument);
                    // The note byte is turned into a plain semitone count so that a transposition
                    // can cross octaves: 0x49 is 4 * 12 + 9 = 57, and +5 gives 62, which is 0x52.
                    const int n = (c.note >> 4) * 12 + (c.note & 15) + transpose;
                    if (n < 0 || n >= 96) Fail(line, "transposed out of range: " + piece);
                    c.note = s3m::Note(n / 12, n % 12);
                }
                if (scale != 64 && (c.note != s3m::no_note || c.volume != s3m::no_volume)) {
                    // The base is the cell's own volume, else the default of its sample, after any
                    // @ change, else 64. With a default of 48, ~32 gives 24 and ~96 gives 72, held
                    // at 64.
                    const int base = c.volume != s3m::no_volume ? c.volume
                                     : c.instrument ? module_.samples[c.instrument - 1].volume
                                                    : 64;
                    c.volume = std::uint8_t(std::min(64, base * scale / 64));
                }
                rows.push_back(c);
            }
        }
        // A delayed piece keeps its length: an echo's tail falls off the end.
        rows.resize(rows.size() - delay);
        return rows;
    }

    // The first word of a body line is the 1-based channel, and the rest are phrase pieces laid
    // end to end from row 0.
    void PatternBlock(const Line& l, const std::vector<const Line*>& body) {
        if (l.words.size() != 2) Fail(l.number, "pattern ID");
        s3m::Pattern p = s3m::EmptyPattern(module_.channels);
        for (const Line* b : body) {
            const int ch = Number(b->words[0], b->number, 1, module_.channels) - 1;
            Rows rows;
            for (std::size_t k = 1; k < b->words.size(); ++k) {
                const Rows piece = Piece(b->words[k], b->number);
                rows.insert(rows.end(), piece.begin(), piece.end());
            }
            if (rows.size() > s3m::rows_per_pattern)
                Fail(b->number,
                     "channel has " + std::to_string(rows.size()) + " rows, more than 64");
            // Rows past the end of the pieces stay empty. A second line for the same channel
            // overwrites from row 0, empty cells included.
            for (std::size_t r = 0; r < rows.size(); ++r) p.rows[r][ch] = rows[r];
        }
        if (pattern_ids_.count(l.words[1])) Fail(l.number, "pattern defined twice");
        // Taken before the push, so pattern ids start at 0, as order entries need.
        pattern_ids_[l.words[1]] = int(module_.patterns.size());
        module_.patterns.push_back(std::move(p));
    }

    s3m::Module module_;
    std::map<std::string, int> sample_ids_, pattern_ids_;
    std::map<std::string, std::string> aliases_;
    std::map<std::string, Rows> phrases_;
};

}  // namespace

// Each call uses a new Parser, so no names or settings carry over between songs.
s3m::Module ParseSong(std::string_view text) {
    return Parser().Parse(text);
}

}  // namespace tune
