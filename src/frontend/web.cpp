// The browser frontend: a canvas and Web Audio, through emscripten's html5.h and the page's
// script (web/page.js). Machine time follows the wall clock as in the window; every wait
// sleeps in the browser's event loop (emscripten_sleep under ASYNCIFY), so that the page
// stays alive and the keys arrive. The canvas holds the mode's own pixels; the page scales it
// to 4:3 with sharp pixels. F12 downloads a PNG, Alt+Enter asks for the full screen.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frontend/keys.h"
#include "frontend/paced_host.h"
#include "frontend/render.h"
#include "pc/audio.h"
#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/vga.h"

// The page's side, in web/page.js: Module.orlek.
// `bands` holds `count` RowBands, four 32-bit integers each (rows [first, last), columns
// [left, right)): one call a changed frame, however many bands of it changed.
EM_JS(void, js_draw, (const void* pixels, int width, int height, const void* bands, int count),
      { Module.orlek.draw(HEAPU8, pixels, width, height, HEAP32, bands, count); });
EM_JS(void, js_play, (const std::int16_t* stereo, int frames),
      { Module.orlek.play(HEAP16, stereo, frames); });
EM_JS(int, js_has_audio, (), { return Module.orlek.hasAudio() ? 1 : 0; });
EM_JS(void, js_close_audio, (), { Module.orlek.closeAudio(); });
EM_JS(void, js_show_display, (), { Module.orlek.showDisplay(); });
EM_JS(void, js_set_title, (const char* utf8), { document.title = UTF8ToString(utf8); });
EM_JS(void, js_toggle_full_screen, (), { Module.orlek.toggleFullScreen(); });
EM_JS(void, js_download_shot, (), { Module.orlek.downloadShot(); });
EM_JS(void, js_lagged, (double ms), { Module.orlek.lagged(ms); });
// How often the program looked for a key and found none, for a page driver's `wait keys`.
EM_JS(void, js_key_looks, (double n), { window.orlekKeyLooks = n; });

namespace frontend {
namespace {

// However busy the machine is, the browser gets control this often (keys, drawing, audio).
constexpr double max_busy_ms = 50;
// Audio goes to the page in blocks of this many frames (about 46 ms): one Web Audio buffer
// each.
constexpr std::size_t audio_block_frames = 2048;

struct KeyEvent {
    std::uint8_t scan_code;
    bool down;
};

class WebHost : public PacedHost {
public:
    explicit WebHost(Settings s) : PacedHost(s), last_yield_ms_(emscripten_get_now()) {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, OnKey);
    }
    ~WebHost() override { Close(); }

    void DisplayStarted() override {
        display_ = true;
        js_show_display();
    }

    void SetTitle(const std::string& utf8) override { js_set_title(utf8.c_str()); }

    bool AudioOutputAvailable() override { return audio_ = js_has_audio(); }
    bool HearsAudio() override { return audio_ = js_has_audio(); }

    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        if (!audio_) return;
        audio_block_.insert(audio_block_.end(), stereo, stereo + frames * 2);
        if (audio_block_.size() >= audio_block_frames * 2) {
            js_play(audio_block_.data(), int(audio_block_.size() / 2));
            audio_block_.clear();
        }
    }

    void Close() override {
        if (closed_) return;
        closed_ = true;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
        js_close_audio();
        FrontendHost::Close();
    }

private:
    bool Showing() const override { return display_; }

    // Keys reach the machine at the machine time of the step that takes them, in the order
    // they came, through the same hold as the window's.
    void Service(std::int64_t now_us, bool) override {
        if (std::uint64_t looks = pc::keyboard::FruitlessLooks(); looks != looks_shown_) {
            looks_shown_ = looks;
            js_key_looks(double(looks));
        }
        for (const KeyEvent& k : keys_) {
            if (k.down)
                taps_.Down(k.scan_code, now_us);
            else
                taps_.Up(k.scan_code, now_us);
        }
        keys_.clear();
    }

    void Present(std::int64_t now_us, bool new_frame) override {
        if (!new_frame) return;
        // Only the rows that changed, none for a frame like the last one.
        const std::vector<RowBand>& bands = cache_.Update(now_us, PixelOrder{});
        if (bands.empty()) return;
        const Image& image = cache_.image();
        static_assert(sizeof(RowBand) == 4 * sizeof(std::int32_t));
        js_draw(image.pixels.data(), image.width, image.height, bands.data(), int(bands.size()));
    }

    // Every sleep goes through the browser's event loop, where the keys arrive.
    // Sound to queue wakes a key wait at every frame: the page holds little ahead.
    std::int64_t IdleWakeUs(std::int64_t now_us) const override {
        return audio_ ? SoundDueUs(now_us, 0) : PacedHost::IdleWakeUs(now_us);
    }

    bool WaitForInput(std::int64_t us) override {
        if (keys_.empty()) Yield(double(us) / 1000);
        return !keys_.empty();
    }

    void Lagged(std::int64_t us) override { js_lagged(double(us) / 1000); }

    void Busy() override {
        if (emscripten_get_now() - last_yield_ms_ >= max_busy_ms) Yield(0);
    }

    void Yield(double ms) {
        emscripten_sleep(unsigned(std::max(0.0, ms)));
        last_yield_ms_ = emscripten_get_now();
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto* host = static_cast<WebHost*>(self);
        bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        std::string_view code = e->code;
        // Both need the browser's own key event: full screen and downloads are only granted
        // while one is handled.
        if (code == "Enter" && e->altKey) {
            if (down && !e->repeat) js_toggle_full_screen();
            return EM_TRUE;
        }
        if (code == "F12") {
            if (down && !e->repeat) js_download_shot();
            return EM_TRUE;
        }
        std::uint8_t sc = ScanCodeOfCode(code);
        if (!sc) return EM_FALSE;
        // The machine's own typematic repeats held keys.
        if (!e->repeat) host->keys_.push_back({sc, down});
        // The browser's shortcuts stay with the browser.
        return !(e->ctrlKey || e->metaKey);
    }

    double last_yield_ms_;
    std::vector<KeyEvent> keys_;
    std::vector<std::int16_t> audio_block_;
    FrameCache cache_;
    std::uint64_t looks_shown_ = 0;
    bool display_ = false, audio_ = false, closed_ = false;
};
}  // namespace

std::unique_ptr<FrontendHost> MakeWebHost(Settings settings) {
    return std::make_unique<WebHost>(std::move(settings));
}

}  // namespace frontend
