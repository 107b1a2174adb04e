// orlek-view: ANSI, AVATAR and BIN art on the magazine's own text screen, interpreter and
// ANSI music, in the window or, for scripts, straight into PNG, BIN, text and WAV files.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ansi/music.h"
#include "ansi/video_services.h"
#include "assets/fonts.h"
#include "frontend/hosts.h"
#include "frontend/wav.h"
#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/text.h"
#include "viewer/options.h"
#include "viewer/output.h"
#include "viewer/picture.h"

namespace viewer {
namespace {

namespace console = screen::console;

constexpr int bad_usage_exit_code = 2;
constexpr std::uint8_t esc_key = 27;

std::string Utf8(const std::string& cp437) {
    std::string out;
    for (char c : cp437) out += pc::terminal::Cp437ToUtf8(std::uint8_t(c));
    return out;
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PrintInfo(const ArtFile& art) {
    std::printf("%s\n", art.path.c_str());
    std::printf("  %-8s %s\n", "kind:", std::string(KindName(art.kind)).c_str());
    if (IsBinaryKind(art.kind))
        std::printf("  %-8s %d x %d\n", "cells:", art.canvas.width, art.canvas.Rows());
    if (!art.sauce) {
        std::printf("  no SAUCE record\n");
        return;
    }
    const Sauce& s = *art.sauce;
    auto line = [](const char* name, const std::string& v) {
        std::printf("  %-8s %s\n", name, v.c_str());
    };
    line("title:", Utf8(s.title));
    line("author:", Utf8(s.author));
    line("group:", Utf8(s.group));
    line("date:", s.date);
    line("size:", std::to_string(s.file_size));
    line("type:", TypeName(s));
    line("width:", std::to_string(s.tinfo[0]));
    line("height:", std::to_string(s.tinfo[1]));
    int dots = s.LetterDots();
    line("flags:", std::string(s.IceColours() ? "iCE colours" : "blink") +
                       (dots ? ", " + std::to_string(dots) + "-dot letters" : ""));
    line("font:", Utf8(s.font));
    for (const std::string& c : s.comments) line("comment:", Utf8(c));
}

// The text screen as this file wants it: font, letter width and blink or bright backgrounds,
// set on the VGA's own registers.
void SetLook(const Options& o, const ArtFile& art) {
    switch (o.font) {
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
    pc::Out(0x3C4, pc::vga::seq::clocking_mode);
    std::uint8_t clocking = pc::In(0x3C5);
    pc::Out(0x3C5,
            dots == 8 ? clocking | pc::vga::seq::eight_dots : clocking & ~pc::vga::seq::eight_dots);
    bool ice = o.ice || (art.sauce && art.sauce->IceColours());
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x20 | pc::vga::attr::mode_control);  // bit 5 keeps the screen on
    std::uint8_t mode = pc::In(0x3C1);
    pc::Out(0x3C0, ice ? mode & ~pc::vga::attr::blink_enable : mode | pc::vga::attr::blink_enable);
}

bool Ice(const Options& o, const ArtFile& art) {
    return o.ice || (art.sauce && art.sauce->IceColours());
}

void StartScreen() {
    pc::bios::SetVideoMode(3);
    ansi::DetectTextScreen();
}

// --- without a window ---

class RecordingHost : public pc::Host {
public:
    bool Record(const std::string& path) { return recording_ = wav_.Open(path); }
    bool Finish() { return !recording_ || wav_.Close(); }
    void Sync(std::int64_t) override {}
    bool AudioOutputAvailable() override { return recording_; }
    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        if (recording_) wav_.Append(stereo, frames);
    }

private:
    frontend::WavRecorder wav_;
    bool recording_ = false;
};

int Fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "orlek-view: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

int WriteOutputs(const Options& o, const ArtFile& art) {
    struct Out {
        const std::string& path;
        PendingOutput pending;
    };
    std::vector<std::unique_ptr<Out>> outs;
    std::string why;
    for (const std::string* p : {&o.png, &o.bin, &o.txt, &o.wav}) {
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
    if (!o.wav.empty() && !host.Record(pending(o.wav).WorkPath()))
        return Fail(o.wav, "cannot be written");
    StartScreen();
    SetLook(o, art);
    Picture picture = ShowArt(art, o.baud, Ice(o, art), [] { return true; });
    if (!host.Finish()) return Fail(o.wav, "cannot be written");
    pc::SetHost(nullptr);

    if (!o.bin.empty() && !WriteBytes(pending(o.bin).WorkPath(), picture.cells))
        return Fail(o.bin, "cannot be written");
    if (!o.txt.empty()) {
        std::string text = PictureText(picture, o.font == FontName::rom);
        if (!WriteBytes(pending(o.txt).WorkPath(), {text.begin(), text.end()}))
            return Fail(o.txt, "cannot be written");
    }
    if (!o.png.empty() && !WritePicturePng(pending(o.png).WorkPath(), picture))
        return Fail(o.png, "cannot be written");
    for (auto& out : outs)
        if (!out->pending.Commit(why)) return Fail(out->path, why);
    return 0;
}

// --- in the window ---

enum class Step { stay, next, previous, quit };

// Esc, Space and the arrows while a file arrives or is browsed; 0 then the scan code for an
// extended key.
Step StepOfKey(std::uint8_t ch) {
    if (ch == esc_key) return Step::quit;
    if (ch == ' ') return Step::next;
    if (ch == 0) {
        std::uint8_t scan = console::ReadKey();
        if (scan == pc::keyboard::scan::right) return Step::next;
        if (scan == pc::keyboard::scan::left) return Step::previous;
    }
    return Step::stay;
}

Step Browse(const Picture& picture, int top) {
    const int last_top = std::max(0, picture.Rows() - screen_rows);
    for (;;) {
        top = std::clamp(top, 0, last_top);
        ShowRows(picture, top);
        std::uint8_t ch = console::ReadKey();
        if (ch == esc_key) return Step::quit;
        if (ch == ' ') return Step::next;
        if (ch != 0) continue;
        switch (console::ReadKey()) {
            case pc::keyboard::scan::up:
                --top;
                break;
            case pc::keyboard::scan::down:
                ++top;
                break;
            case pc::keyboard::scan::pgup:
                top -= screen_rows;
                break;
            case pc::keyboard::scan::pgdn:
                top += screen_rows;
                break;
            case pc::keyboard::scan::home:
                top = 0;
                break;
            case pc::keyboard::scan::end:
                top = last_top;
                break;
            case pc::keyboard::scan::right:
                return Step::next;
            case pc::keyboard::scan::left:
                return Step::previous;
        }
    }
}

std::string Title(const ArtFile& art) {
    std::string t = "orlek-view - " + BaseName(art.path);
    if (art.sauce && !art.sauce->title.empty()) t += " - " + Utf8(art.sauce->title);
    if (art.sauce && !art.sauce->author.empty()) t += " by " + Utf8(art.sauce->author);
    return t;
}

void ShowInWindow(const Options& o, const std::vector<ArtFile>& arts,
                  frontend::FrontendHost& host) {
    // A key ends the music that is playing and is then taken as a key.
    ansi::SetMusicStopHook([](bool& stop) { stop = true; });
    StartScreen();
    std::size_t i = 0;
    for (;;) {
        const ArtFile& art = arts[i];
        host.SetTitle(Title(art));
        SetLook(o, art);
        Step step = Step::stay;
        Picture picture = ShowArt(art, o.baud, Ice(o, art), [&] {
            while (step == Step::stay && console::KeyPressed())
                step = StepOfKey(console::ReadKey());
            return step == Step::stay;
        });
        if (step == Step::stay) step = Browse(picture, o.baud ? picture.Rows() : 0);
        if (step == Step::quit) return;
        if (step == Step::next && i + 1 < arts.size()) ++i;
        if (step == Step::previous && i > 0) --i;
    }
}

// The window, or the magazine's headless runner with its key script when ORLEK_FRONTEND
// asks for it (for scripted checks of the keys).
int RunWindow(const Options& o, const std::vector<ArtFile>& arts) {
    std::string why;
    std::optional<frontend::Settings> settings = frontend::ReadSettings(why);
    if (!settings) {
        std::fprintf(stderr, "orlek-view: %s\n", why.c_str());
        return bad_usage_exit_code;
    }
    std::unique_ptr<frontend::FrontendHost> host = settings->headless
                                                       ? frontend::MakeHeadlessHost(*settings)
                                                       : frontend::MakeWindowHost(*settings);
    pc::SetHost(host.get());
    int code = 0;
    try {
        ShowInWindow(o, arts, *host);
    } catch (const pc::process::ExitRequest& e) {
        code = e.code;
    }
    host->Close();
    pc::SetHost(nullptr);
    return code;
}

void OnSignal(int sig) {
    pc::timer::RequestStop(sig);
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
    std::vector<ArtFile> arts;
    for (const std::string& f : o.files) {
        std::optional<ArtFile> art = LoadArt(f, o.kind, o.columns, why);
        if (!art) return Fail(f, why);
        arts.push_back(std::move(*art));
    }
    if (o.info)
        for (const ArtFile& art : arts) PrintInfo(art);
    if (o.info && !o.WantsOutput()) return 0;

    pc::ResetMachine();
    pc::timer::SetStartTimeOfDay(12 * 3600);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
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
    return code;
}

}  // namespace
}  // namespace viewer

int main(int argc, char** argv) {
    return viewer::Main(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
