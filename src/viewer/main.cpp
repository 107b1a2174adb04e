// orlek-view: ANSI, AVATAR and BIN art on the magazine's own text screen, interpreter and
// ANSI music, in the window or, for scripts, straight into PNG, BIN, text and WAV files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ansi/music.h"
#include "ansi/video_services.h"
#include "assets/fonts.h"
#include "frontend/cell_colours.h"
#include "frontend/exit_signals.h"
#include "frontend/font_letters.h"
#include "frontend/hosts.h"
#include "frontend/run.h"
#include "frontend/wav.h"
#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/text.h"
#include "viewer/draw.h"
#include "viewer/fonts.h"
#include "viewer/gif_out.h"
#include "viewer/options.h"
#include "viewer/output.h"
#include "viewer/picture.h"
#include "viewer/progress.h"
#include "viewer/rgb_view.h"

namespace viewer {
namespace {

namespace console = screen::console;

constexpr int bad_usage_exit_code = 2;
constexpr std::uint8_t esc_key = 27, backspace_key = 8;

std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A SAUCE field as text for a terminal: code page 437, control characters shown as '?' so
// that a field can never reach the terminal as a command.
std::string Field(const std::string& cp437) {
    std::string out;
    for (char c : cp437) {
        auto b = std::uint8_t(c);
        out += b < 0x20 || b == 0x7F ? std::string("?") : pc::terminal::Cp437ToUtf8(b);
    }
    return out;
}

// A file name as it is, but for control characters.
std::string Plain(std::string s) {
    for (char& c : s)
        if (std::uint8_t(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(const std::string& s, std::size_t at) {
    const auto b = std::uint8_t(s[at]);
    const std::size_t n = b < 0x80                ? 1
                          : b >= 0xC2 && b < 0xE0 ? 2
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xF0 && b < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || at + n > s.size()) return 0;
    char32_t u = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = std::uint8_t(s[at + i]);
        if ((c & 0xC0) != 0x80) return 0;
        u = u << 6 | (c & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < least[n] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return 0;
    return n;
}

// A JSON string. A file name need not be UTF-8: each byte that is not stands as U+FFFD.
std::string Json(const std::string& utf8) {
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t n = Utf8Length(utf8, at);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (utf8[at] == '"' || utf8[at] == '\\') out += '\\';
        out.append(utf8, at, n);
        at += n;
    }
    return out + "\"";
}

void PrintInfo(const ArtFile& art, const Canvas* picture, bool json) {
    const std::optional<Sauce>& sauce = art.sauce;
    std::vector<std::pair<std::string, std::string>> fields;  // name, JSON value
    auto text = [&](const char* name, const std::string& v) { fields.push_back({name, Json(v)}); };
    auto number = [&](const char* name, long v) { fields.push_back({name, std::to_string(v)}); };
    text("file", Plain(art.path));
    text("kind", std::string(KindName(art.kind)));
    if (picture) {
        number("columns", picture->width);
        number("rows", picture->Rows());
    }
    if (sauce) {
        const Sauce& s = *sauce;
        text("title", Field(s.title));
        text("author", Field(s.author));
        text("group", Field(s.group));
        text("date", Field(s.date));
        number("size", long(s.file_size));
        text("type", Field(TypeName(s)));
        number("width", s.tinfo[0]);
        number("height", s.tinfo[1]);
        int dots = s.LetterDots();
        text("flags", std::string(s.IceColours() ? "iCE colours" : "blink") +
                          (dots ? ", " + std::to_string(dots) + "-dot letters" : ""));
        text("font", Field(s.font));
    }
    if (json) {
        std::string out = "{";
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? ", " : "") + Json(fields[i].first) + ": " + fields[i].second;
        out += ", \"sauce\": " + std::string(sauce ? "true" : "false");
        if (sauce) {
            out += ", \"comments\": [";
            for (std::size_t i = 0; i < sauce->comments.size(); ++i)
                out += (i ? ", " : "") + Json(Field(sauce->comments[i]));
            out += "]";
        }
        std::printf("%s}\n", out.c_str());
        return;
    }
    std::printf("%s\n", Plain(art.path).c_str());
    std::printf("  %-8s %s\n", "kind:", std::string(KindName(art.kind)).c_str());
    if (picture) std::printf("  %-8s %dx%d\n", "picture:", picture->width, picture->Rows());
    if (!sauce) {
        std::printf("  no SAUCE record\n");
        return;
    }
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (fields[i].first == "columns" || fields[i].first == "rows" || fields[i].first == "kind")
            continue;
        std::string v = fields[i].second;
        if (!v.empty() && v[0] == '"') {
            // Back from JSON: only quotes and backslashes were escaped.
            std::string plain;
            for (std::size_t k = 1; k + 1 < v.size(); ++k) {
                if (v[k] == '\\') ++k;
                plain += v[k];
            }
            v = plain;
        }
        std::printf("  %-8s %s\n", (fields[i].first + ":").c_str(), v.c_str());
    }
    for (const std::string& c : sauce->comments)
        std::printf("  %-8s %s\n", "comment:", Field(c).c_str());
}

// The font SAUCE names, where we have it; else IBM VGA, said once a run.
// The font an XBIN without a font of its own was drawn with, as its header's letter height
// says: 8 rows for 50 lines on a VGA, 14 for an EGA; else none.
std::string XbinFontName(const ArtFile& art) {
    constexpr std::size_t font_height_at = 9, flags_at = 10;
    constexpr std::uint8_t has_font = 0x02;
    if (art.kind != Kind::xbin || art.content.size() <= flags_at ||
        (art.content[flags_at] & has_font))
        return "";
    switch (art.content[font_height_at]) {
        case 8:
            return "IBM VGA50";
        case 14:
            return "IBM EGA";
    }
    return "";
}

FontChoice ArtFontOf(const ArtFile& art) {
    static bool told = false;
    std::string name = art.sauce ? art.sauce->font : "";
    if (name.empty()) name = XbinFontName(art);
    FontChoice choice = FontNamed(name);
    if (!choice.known && !told) {
        told = true;
        std::fprintf(stderr, "orlek-view: %s: no font '%s' here; drawn with IBM VGA\n",
                     Plain(art.path).c_str(), Field(name).c_str());
    }
    return choice;
}

// Puts a font on the VGA as a DOS viewer does, through the BIOS: its height makes the rows
// (50 of 8-line letters on the 400 lines), and a font of 512 letters fills two blocks, the
// second shown where the attribute's bit 3 is set.
void LoadScreenFont(const ArtFont& font) {
    constexpr std::uint8_t high_font_in_block_1 = 0x04;  // map A: block 1; map B: block 0
    const int h = font.height;
    const std::size_t half = std::size_t(256) * std::size_t(std::max(h, 0));
    if (h < 1 || h > pc::vga::max_glyph_rows || font.bits.size() < half) return;
    pc::bios::LoadUserFont(font.bits.data(), 0, 256, h, 0);
    const bool two = font.glyphs > 256 && font.bits.size() >= 2 * half;
    if (two) pc::bios::LoadUserFont(font.bits.data() + half, 0, 256, h, 1);
    pc::bios::SetFontBlocks(two ? high_font_in_block_1 : 0);
}

// The terminal draws letters of its own, 25 rows of them: another height would only take rows
// away from the view there.
bool KeepsLetterHeight(const ArtFont& font) {
    return font.height == pc::vga::glyph_rows || !frontend::ShowsCharacters();
}

// The art's font, whose letters the terminal shows.
void LoadArtFont(const ArtFile& art) {
    FontChoice choice = ArtFontOf(art);
    frontend::SetFontLetters(LettersOfCodePage(choice.code_page));
    if (!KeepsLetterHeight(choice.font))
        choice = FontNamed("IBM VGA " + std::to_string(choice.code_page));
    LoadScreenFont(choice.font);
}

// The text screen as this file wants it: font, letter width and blink or bright backgrounds,
// set on the VGA's own registers.
void SetLook(const Options& o, const ArtFile& art) {
    // The magazine's fonts are told apart by their glyphs; the art's font says its letters.
    frontend::SetFontLetters(std::nullopt);
    pc::bios::SetFontBlocks(0);  // one font of 256 letters until a file brings 512
    switch (o.font) {
        case FontName::art:
            LoadArtFont(art);
            break;
        case FontName::rom:
            pc::bios::LoadUserFont(assets::font_rom, 0, 256, pc::vga::glyph_rows);
            break;
        case FontName::burning:
            screen::LoadFont(assets::font_burning);
            break;
        case FontName::medieval:
            screen::LoadFont(assets::font_medieval);
            break;
        case FontName::broadway:
            screen::LoadFont(assets::font_broadway);
            break;
    }
    screen::HideCursor();
    int dots = o.dots ? o.dots : art.sauce && art.sauce->LetterDots() ? art.sauce->LetterDots() : 9;
    namespace vga = pc::vga;
    std::uint8_t clocking = pc::InIndexed(pc::port::seq_index, vga::seq::clocking_mode);
    pc::OutIndexed(pc::port::seq_index, vga::seq::clocking_mode,
                   dots == 8 ? clocking | vga::seq::eight_dots : clocking & ~vga::seq::eight_dots);
    bool ice = o.ice || (art.sauce && art.sauce->IceColours());
    pc::In(pc::port::input_status);  // the attribute controller's next write is an index
    pc::Out(pc::port::attr_write, vga::attr::palette_address_source | vga::attr::mode_control);
    std::uint8_t mode = pc::In(pc::port::attr_read);
    pc::Out(pc::port::attr_write,
            ice ? mode & ~vga::attr::blink_enable : mode | vga::attr::blink_enable);
}

// A binary kind's own palette and font (of any height, 256 or 512 letters) on the VGA, and its
// bright backgrounds, so that the window shows what its PNG shows; art without them gets the BIOS's
// colours back.
void SetCanvasLook(const Canvas& picture) {
    // The DAC registers the attribute controller gives the 16 text colours in mode 3.
    static constexpr std::uint8_t dac_of_colour[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                       56, 57, 58, 59, 60, 61, 62, 63};
    const std::array<Rgb, 16>& palette = picture.palette ? *picture.palette : VgaPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        pc::Out(pc::port::dac_write_index, dac_of_colour[i]);
        for (std::uint8_t part : {palette[i].r, palette[i].g, palette[i].b})
            pc::Out(pc::port::dac_data, std::uint8_t(part >> 2));
    }
    // The art's own font wins over --font, as in its PNG.
    if (picture.font && KeepsLetterHeight(*picture.font)) LoadScreenFont(*picture.font);
    if (picture.ice) {
        namespace attr = pc::vga::attr;
        pc::In(pc::port::input_status);  // the attribute controller's next write is an index
        pc::Out(pc::port::attr_write, attr::palette_address_source | attr::mode_control);
        std::uint8_t mode = pc::In(pc::port::attr_read);
        pc::Out(pc::port::attr_write, mode & ~attr::blink_enable);
    }
}

// The magazine's own 16-row font that --font asks for, if any.
const std::uint8_t* MagazineFont(const Options& o) {
    switch (o.font) {
        case FontName::rom:
            return assets::font_rom;
        case FontName::burning:
            return assets::font_burning;
        case FontName::medieval:
            return assets::font_medieval;
        case FontName::broadway:
            return assets::font_broadway;
        case FontName::art:
            break;
    }
    return nullptr;
}

struct FileLook {
    ArtFont font;
    DrawSettings settings;
    int code_page = 437;  // of the letters above 127
};

// How files show this art: the font, letter width, iCE colours and scale.
void MakeFileLook(const Options& o, const ArtFile& art, FileLook& look) {
    if (const std::uint8_t* bits = MagazineFont(o)) {
        look.font.height = pc::vga::glyph_rows;
        look.font.glyphs = 256;
        look.font.bits.assign(bits, bits + assets::font_bytes);
        look.code_page = o.font == FontName::rom ? 866 : 437;
    } else {
        FontChoice choice = ArtFontOf(art);
        look.font = std::move(choice.font);
        look.code_page = choice.code_page;
    }
    look.settings.font = &look.font;
    int sauce_dots = art.sauce ? art.sauce->LetterDots() : 0;
    look.settings.dots = o.dots ? o.dots : sauce_dots ? sauce_dots : 9;
    look.settings.ice = o.ice || (art.sauce && art.sauce->IceColours());
    look.settings.scale = o.scale;
}

// The same drawing in plain RGB, for frames whose colours are not known in advance.
Look RgbLook(const Canvas& picture, const DrawSettings& settings) {
    Look look = LookOf(picture, settings);
    look.indexed = false;
    look.colours.clear();
    look.index_of.clear();
    return look;
}

void StartScreen() {
    pc::bios::SetVideoMode(3);
    ansi::DetectTextScreen();
}

// --- without a window ---

class RecordingHost : public pc::Host {
public:
    bool Record(const std::string& path) {
        wav_.KeepQuiet();
        return recording_ = wav_.Open(path);
    }
    // False with the reason when the recording could not be written whole.
    bool Finish(std::string& why) {
        if (!recording_ || wav_.Close()) return true;
        why = wav_.Error().empty() ? "cannot be written" : wav_.Error();
        return false;
    }
    void Sync(std::int64_t) override {}
    bool AudioOutputAvailable() override { return recording_; }
    bool HearsAudio() override { return recording_; }
    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        if (recording_) wav_.Append(stereo, frames);
    }

private:
    frontend::WavRecorder wav_;
    bool recording_ = false;
};

int Fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "orlek-view: %s: %s\n", Plain(file).c_str(), why.c_str());
    return 1;
}

std::string Why(const std::string& fallback) {
    return errno ? std::strerror(errno) : fallback;
}

// The first row (or column) of the view that keeps the cursor's row (or column) in sight.
int Follow(int first, int cursor, int view) {
    if (cursor < first) return cursor;
    if (cursor >= first + view) return cursor - view + 1;
    return first;
}

// The picture's PNG, its progress on a terminal wiped before any failure is told.
bool DrawPng(const std::string& path, const ArtFile& art, const Canvas& picture,
             const FileLook& look, std::string& why) {
    ProgressLine progress(art.path, "drawing", std::uint64_t(picture.Rows()),
                          art.content.size() > progress_bytes);
    // A signal stops the drawing where it is; the run then ends with it, and the
    // outputs' parts are removed on the way out.
    auto at_row = [&](int row) {
        progress.At(std::uint64_t(row));
        return pc::timer::StopRequested() == 0;
    };
    return WriteCanvasPng(path, picture, look.settings, why, at_row);
}

int WriteOutputs(const Options& o, const ArtFile& art) {
    std::string why;
    // A binary file's cells are its picture, drawn where they are rather than from a copy
    // (a 16 MB BIN has 8 million of them); text art is read into `read`.
    Canvas read;
    if (!IsBinaryKind(art.kind) && !ReadArt(art, read, why)) return Fail(art.path, why);
    const Canvas& picture = IsBinaryKind(art.kind) ? art.canvas : read;
    const bool plays = !o.wav.empty() || !o.gif.empty() || o.baud > 0;
    if (plays && MusicMs(art) > max_music_ms)
        return Fail(art.path, "has music that would play for over 1 hour");
    // A recording grows with the time the file takes to arrive.
    const std::int64_t arrival_ms = ArrivalMs(art, o.baud);
    const std::string at_baud = " to arrive at " + std::to_string(o.baud) + " baud, ";
    if (!o.gif.empty() && arrival_ms > max_gif_arrival_ms)
        return Fail(art.path, "would take over 10 minutes" + at_baud + "too long for a GIF");
    if (!o.wav.empty() && arrival_ms > max_wav_arrival_ms)
        return Fail(art.path, "would take over 1 hour" + at_baud + "too long for a WAV");

    struct Out {
        const std::string& path;
        PendingOutput pending;
    };
    std::vector<std::unique_ptr<Out>> outs;
    for (const std::string* p : {&o.png, &o.bin, &o.txt, &o.wav, &o.gif}) {
        if (p->empty()) continue;
        outs.push_back(std::make_unique<Out>(Out{*p, {}}));
        if (!outs.back()->pending.Reserve(*p, why)) return Fail(*p, why);
    }
    auto pending = [&](const std::string& path) -> PendingOutput& {
        for (auto& out : outs)
            if (&out->path == &path) return out->pending;
        return outs.front()->pending;
    };

    RecordingHost host;
    pc::SetHost(&host);
    errno = 0;
    if (!o.wav.empty() && !host.Record(pending(o.wav).WorkPath()))
        return Fail(o.wav, Why("cannot be written"));
    FileLook file_look;
    MakeFileLook(o, art, file_look);
    if (plays) {
        StartScreen();
        SetLook(o, art);
        // Nobody can press a key here: the music plays to its end.
        ansi::SetMusicListensForKeys(false);
        std::optional<GifRecorder> gif;
        const int view_rows = std::min(screen_rows, picture.Rows());
        const Look gif_look = RgbLook(picture, file_look.settings);
        errno = 0;
        if (!o.gif.empty() && !gif.emplace().Open(pending(o.gif).WorkPath()))
            return Fail(o.gif, Why("cannot be written"));
        int top = 0;
        std::int64_t last_change_us = pc::timer::NowUs();
        if (gif)
            gif->Frame(last_change_us,
                       DrawRows(Canvas{picture.width, {}, {}, {}, false}, gif_look, 0, view_rows));
        bool ok = PlayArt(
            art, o.baud,
            [&](const Canvas& canvas, int, int cursor_row) {
                top = Follow(top, cursor_row, view_rows);
                last_change_us = pc::timer::NowUs();
                if (gif && gif->Due(last_change_us))
                    gif->Frame(last_change_us, DrawRows(canvas, gif_look, top, view_rows));
            },
            [] {
                pc::timer::EndIfStopRequested();
                return true;
            },
            read, why);
        if (!ok) return Fail(art.path, why);
        if (gif) {
            // The last frame is the picture's last view, and lasts until the music ends.
            top = std::max(0, std::min(top, picture.Rows() - view_rows));
            errno = 0;
            if (!gif->Finish(last_change_us, pc::timer::NowUs(),
                             DrawRows(picture, gif_look, top, view_rows)))
                return Fail(o.gif, Why("cannot be written"));
        }
    }
    if (!host.Finish(why)) return Fail(o.wav, why);
    pc::SetHost(nullptr);

    if (!o.bin.empty() && !WriteBytes(pending(o.bin).WorkPath(), CanvasBin(picture), why))
        return Fail(o.bin, why);
    if (!o.txt.empty()) {
        std::string text = CanvasText(picture, file_look.code_page);
        if (!WriteBytes(pending(o.txt).WorkPath(), text, why)) return Fail(o.txt, why);
    }
    if (!o.png.empty() && !DrawPng(pending(o.png).WorkPath(), art, picture, file_look, why)) {
        pc::timer::EndIfStopRequested();
        return Fail(o.png, why);
    }
    // Nothing takes its place when a signal came while it was made.
    pc::timer::EndIfStopRequested();
    for (auto& out : outs)
        if (!out->pending.Commit(why)) return Fail(out->path, why);
    return 0;
}

// One PNG a file into a folder, each named after its file; a file that fails is reported
// and the others go on.
int WritePngDir(const Options& o, const std::vector<std::string>& files) {
    struct stat st;
    if (stat(o.png_dir.c_str(), &st) != 0) return Fail(o.png_dir, std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return Fail(o.png_dir, "is not a directory");
    int code = 0;
    // Two files of one name in different folders would share a PNG: the second is refused.
    std::map<std::string, std::string> written;  // PNG name -> its file
    for (const std::string& f : files) {
        const std::string name = (f == "-" ? std::string("stdin") : BaseName(f)) + ".png";
        if (auto earlier = written.find(name); earlier != written.end()) {
            code = Fail(f, "its PNG would replace the one of " + Plain(earlier->second));
            continue;
        }
        std::string why;
        std::optional<ArtFile> art = LoadArt(f, o.kind, o.columns, why);
        if (!art) {
            code = Fail(f, why);
            continue;
        }
        written[name] = f;
        Options one = o;
        one.png_dir.clear();
        one.png = o.png_dir + "/" + name;
        if (WriteOutputs(one, *art) != 0) code = 1;
    }
    return code;
}

// --- in the window ---

enum class Step { stay, next, previous, quit };

// The rows of the view that show whole: 25 of 16-line letters, 28 of 14, 50 of 8.
int WindowRows() {
    return pc::vga::WholeTextRows(pc::vga::Display());
}

// Esc, Space, Backspace and the arrows while a file arrives; 0 then the scan code for an
// extended key.
Step StepOfKey(std::uint8_t ch) {
    if (ch == esc_key) return Step::quit;
    if (ch == ' ') return Step::next;
    if (ch == backspace_key) return Step::previous;
    if (ch == 0) {
        std::uint8_t scan = console::ReadKey();
        if (scan == pc::keyboard::scan::right) return Step::next;
        if (scan == pc::keyboard::scan::left) return Step::previous;
    }
    return Step::stay;
}

// How a view goes on the screen: its rows, and what shows it from a top row and left column.
struct ScreenView {
    int rows;
    std::function<void(int top, int left)> show;
};

// Scrolls the picture both ways; Left and Right turn to the files beside it where the art
// fits the window's width.
Step Browse(const Canvas& picture, int top, int left, const ScreenView& view) {
    const int view_rows = view.rows;
    const int last_top = std::max(0, picture.Rows() - view_rows);
    const int last_left = std::max(0, picture.width - columns);
    for (;;) {
        top = std::clamp(top, 0, last_top);
        left = std::clamp(left, 0, last_left);
        view.show(top, left);
        std::uint8_t ch = console::ReadKey();
        if (ch == esc_key) return Step::quit;
        if (ch == ' ') return Step::next;
        if (ch == backspace_key) return Step::previous;
        if (ch != 0) continue;
        switch (console::ReadKey()) {
            case pc::keyboard::scan::up:
                --top;
                break;
            case pc::keyboard::scan::down:
                ++top;
                break;
            case pc::keyboard::scan::pgup:
                top -= view_rows;
                break;
            case pc::keyboard::scan::pgdn:
                top += view_rows;
                break;
            case pc::keyboard::scan::home:
                top = 0;
                left = 0;
                break;
            case pc::keyboard::scan::end:
                top = last_top;
                break;
            case pc::keyboard::scan::right:
                if (last_left == 0) return Step::next;
                left += columns / 4;
                break;
            case pc::keyboard::scan::left:
                if (last_left == 0) return Step::previous;
                left -= columns / 4;
                break;
        }
    }
}

std::string Title(const ArtFile& art) {
    std::string t = "orlek-view - " + Plain(BaseName(art.path));
    if (art.sauce && !art.sauce->title.empty()) t += " - " + Field(art.sauce->title);
    if (art.sauce && !art.sauce->author.empty()) t += " by " + Field(art.sauce->author);
    return t;
}

// The VESA screen for a view of 24-bit colours, where the screen shows pixels; where the BIOS
// lacks the mode the text screen comes back.
bool OpenRgbView(const Options& o, const ArtFile& art) {
    if (frontend::ShowsCharacters()) return false;
    if (OpenRgbScreen()) return true;
    StartScreen();
    SetLook(o, art);
    return false;
}

// Whether a file's picture has 24-bit colours, read ahead of its playback.
// A binary kind's cells are read already; text art is read again only where its bytes hold a
// sequence that ends in `t` (PabloDraw's colours), so that a large file does not wait twice.
bool PlaysRgb(const ArtFile& art) {
    if (IsBinaryKind(art.kind)) return HasRgbCells(art.canvas);
    const std::vector<std::uint8_t>& b = art.content;
    bool may = false;
    for (std::size_t i = 0; i + 2 < b.size() && !may; ++i) {
        if (b[i] != 0x1B || b[i + 1] != '[') continue;
        std::size_t k = i + 2;
        while (k < b.size() && ((b[k] >= '0' && b[k] <= '9') || b[k] == ';')) ++k;
        may = k < b.size() && b[k] == 't';
    }
    Canvas whole;
    std::string ignored;
    return may && ReadArt(art, whole, ignored) && HasRgbCells(whole);
}

void ShowInWindow(const Options& o, const std::vector<ArtFile>& arts) {
    // A key ends the music that is playing and is then taken as a key.
    ansi::SetMusicStopHook([](bool& stop) { stop = true; });
    StartScreen();
    std::size_t i = 0;
    for (;;) {
        const ArtFile& art = arts[i];
        frontend::SetTitle(Title(art));
        if (pc::vga::Display().mode != pc::vga::Mode::text80x25) StartScreen();
        SetLook(o, art);
        FileLook file_look;
        MakeFileLook(o, art, file_look);
        // 24-bit colours are drawn as the PNG draws them, at a modem's speed as well.
        bool rgb =
            o.baud > 0 && !frontend::ShowsCharacters() && PlaysRgb(art) && OpenRgbView(o, art);
        // The terminal's letters take any colour: there 24-bit art stays text, in its own.
        frontend::SetCellColours({});
        bool exact = o.baud > 0 && frontend::ShowsCharacters() && PlaysRgb(art);
        auto show_text = [&](const Canvas& canvas, int t, int l) {
            ShowRows(canvas, t, l);
            if (exact) ShowExactColours(canvas, file_look.settings, t, l, WindowRows());
        };
        std::int64_t drawn_frame = -1;
        Step step = Step::stay;
        Canvas picture;
        std::string why;
        int top = 0, left = 0;
        bool ok = PlayArt(
            art, o.baud,
            [&](const Canvas& canvas, int cursor_col, int cursor_row) {
                if (o.baud <= 0) return;
                top = Follow(top, cursor_row,
                             rgb ? RgbViewRows(canvas, file_look.settings) : WindowRows());
                left = Follow(left, cursor_col, columns);
                if (!rgb) {
                    show_text(canvas, top, left);
                    return;
                }
                // Pixels once a frame: drawn for every byte they would cost more than it.
                std::int64_t frame = pc::vga::FrameAt(pc::timer::NowUs());
                if (frame == drawn_frame) return;
                drawn_frame = frame;
                ShowRgbRows(canvas, file_look.settings, top, left);
            },
            [&] {
                while (step == Step::stay && console::KeyPressed())
                    step = StepOfKey(console::ReadKey());
                return step == Step::stay;
            },
            picture, why);
        if (!ok) {
            Fail(art.path, why);
            picture = Canvas{};
            picture.cells.resize(std::size_t(picture.width));
        }
        if (!rgb) SetCanvasLook(picture);
        if (!rgb && step == Step::stay && HasRgbCells(picture)) {
            rgb = OpenRgbView(o, art);
            if (!rgb) SetCanvasLook(picture);  // on a text screen that may be new
        }
        exact = frontend::ShowsCharacters() && HasRgbCells(picture);
        ScreenView view{WindowRows(), [&](int t, int l) { show_text(picture, t, l); }};
        if (rgb)
            view = {RgbViewRows(picture, file_look.settings),
                    [&](int t, int l) { ShowRgbRows(picture, file_look.settings, t, l); }};
        // Without a modem's speed the picture opens at its top.
        if (step == Step::stay) step = Browse(picture, o.baud ? top : 0, o.baud ? left : 0, view);
        if (step == Step::quit) return;
        if (step == Step::next && i + 1 < arts.size()) ++i;
        if (step == Step::previous && i > 0) --i;
    }
}

// The window, the terminal (with --terminal, or where there is no display), or the magazine's
// headless runner with its key script when ORLEK_FRONTEND asks for it (for scripted checks of
// the keys), started as the magazine is.
int RunWindow(const Options& o, const std::vector<ArtFile>& arts) {
    if (o.terminal) setenv("ORLEK_FRONTEND", "terminal", 1);
    char name[] = "orlek-view";
    char* argv[] = {name, nullptr};
    frontend::Identity who{"orlek-view", "the art"};
    who.wheel_scrolls = true;
    return frontend::Run(
        1, argv, [&] { ShowInWindow(o, arts); }, frontend::MakeWindowHost, who);
}

int Main(const std::vector<std::string>& args) {
    Options o;
    std::string why;
    if (!ParseOptions(args, o, why)) {
        if (why == "help") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (why == "version") {
            std::printf("orlek-view %s\n", ORLEK_VERSION);
            return 0;
        }
        std::fprintf(stderr, "orlek-view: %s (see orlek-view --help)\n", why.c_str());
        return bad_usage_exit_code;
    }
    pc::ResetMachine();
    pc::timer::SetStartTimeOfDay(12 * 3600);
    // An ending signal stops the work where it is and the run leaves with it, its parts
    // removed on the way out; a crash removes them in its handler.
    frontend::exit_signals::Install(pc::timer::RequestStop);
    if (!o.png_dir.empty()) {
        try {
            return WritePngDir(o, o.files);
        } catch (const pc::process::ExitRequest& e) {
            return e.code;
        }
    }
    // A file that cannot be read is reported and left out; the others are still shown.
    std::vector<ArtFile> arts;
    int failed = 0;
    for (const std::string& f : o.files) {
        std::optional<ArtFile> art = LoadArt(f, o.kind, o.columns, why);
        if (!art) {
            failed = Fail(f, why);
            continue;
        }
        arts.push_back(std::move(*art));
        pc::timer::EndIfStopRequested();
    }
    if (arts.empty() || (failed && o.WantsOutput())) return failed;
    if (o.info) {
        int code = 0;
        for (const ArtFile& art : arts) {
            Canvas picture;
            bool read = ReadArt(art, picture, why);
            PrintInfo(art, read ? &picture : nullptr, o.json);
            if (!read) code = Fail(art.path, why);
        }
        // A reader that went away (SIGPIPE) or a Ctrl+C ends the run with its signal.
        std::fflush(stdout);
        pc::timer::EndIfStopRequested();
        if (!o.WantsOutput() || code || failed) return code ? code : failed;
    }

    int code;
    if (o.WantsOutput()) {
        try {
            code = WriteOutputs(o, arts[0]);
        } catch (const pc::process::ExitRequest& e) {
            code = e.code;
        }
        pc::SetHost(nullptr);
    } else {
        code = RunWindow(o, arts);
    }
    return code ? code : failed;
}

}  // namespace
}  // namespace viewer

int main(int argc, char** argv) {
    // A signal while the files are read ends the run from wherever the reading is.
    try {
        return viewer::Main(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const pc::process::ExitRequest& e) {
        return e.code;
    }
}
