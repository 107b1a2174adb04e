// The window frontend: SDL2 video and audio. Machine time follows the wall clock; the display
// keeps 4:3 whatever the mode, scaled with nearest pixels; Alt+Enter toggles full screen and F12
// writes a PNG screen shot into the current directory.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>  // the types only: the functions are those of the libX11 SDL loaded
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontend/hosts.h"
#include "frontend/keys.h"
#include "frontend/render.h"
#include "frontend/shot.h"
#include "pc/audio.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/timer.h"
#include "pc/vga.h"

namespace frontend {
namespace {

using Clock = std::chrono::steady_clock;

// Behind the wall clock by more than this (a long computation), the machine gives up
// catching up rather than racing.
constexpr std::int64_t max_lag_us = 250'000;
// Sleeps shorter than this are not worth a system call.
constexpr std::int64_t min_sleep_us = 1000;
// How far machine time may run ahead of the wall clock while no window is open yet.
constexpr std::int64_t max_lead_before_window_us = 50'000;
constexpr std::int64_t input_poll_us = 10000;
// No single wait in the event queue is longer, so that a stop request is seen in time.
constexpr std::int64_t max_wait_ms = 100;
// A key tapped more briefly is held this long in machine time: the menus look at port 0x60
// only every 157 ms and take a key released before that for no key at all, as on the PC; a
// keyboard tap lasts 50 to 100 ms. The key scripts hold keys as long.
constexpr std::int64_t min_key_hold_us = 200'000;
constexpr int audio_prefill_ms = 100;
constexpr std::uint32_t max_queued_audio_bytes =
    pc::audio::output_rate_hz * 4 / 2;  // half a second

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA prints its own complaints on stderr while SDL looks
// for a device; the magazine then simply plays nothing, so they only confuse. SDL has loaded
// the library by now, if it uses it.
void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaMessage);
    dlclose(alsa);
}

// A window destroyed from outside (xdotool windowclose) turns SDL's next request on it into an
// X error, which Xlib's default handler answers by ending the program with 1. Errors about our
// own window are taken for its end instead, and the run ends as after a close.
struct {
    XErrorHandler previous = nullptr;
    unsigned long window = 0;
    bool lost = false;
} x11;

int OnXError(Display* display, XErrorEvent* e) {
    if (x11.window && e->resourceid == x11.window &&
        (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        x11.lost = true;
        return 0;
    }
    return x11.previous ? x11.previous(display, e) : 0;
}

void WatchForWindowLoss(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using Set = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<Set>(dlsym(xlib, "XSetErrorHandler"))) {
        x11.window = info.info.x11.window;
        x11.lost = false;
        XErrorHandler before = set(OnXError);
        if (before != OnXError) x11.previous = before;
    }
    dlclose(xlib);
}

// The key table is indexed by USB HID usage, which SDL's scancodes are by definition.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_RALT == 230);

class WindowHost : public FrontendHost {
public:
    explicit WindowHost(Settings s)
        : settings_(std::move(s)),
          player_(settings_.script ? std::move(*settings_.script) : Script{}, settings_.shots),
          origin_(Clock::now()) {
        if (!settings_.audio_file.empty()) wav_.Open(settings_.audio_file);  // reports a failure
    }
    ~WindowHost() override { Close(); }

    void DisplayStarted() override { OpenWindow(); }

    void SetTitle(const std::string& utf8) override {
        title_ = utf8;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    void Sync(std::int64_t now_us) override {
        player_.RunDue(now_us);
        ReleaseDueKeys(now_us);
        if (window_) {
            std::int64_t frame = pc::vga::FrameAt(now_us);
            if (frame != last_frame_) {
                last_frame_ = frame;
                Present(now_us);
            }
        }
        Pace(now_us);
    }

    std::int64_t NextEventUs() const override {
        std::int64_t next =
            std::min(player_.NextEventUs(), NextFrameWhileAKeyIsDown(pc::timer::NowUs()));
        for (const HeldKey& k : held_) next = std::min(next, k.release_us);
        return next;
    }

    // A program waiting for a key sleeps in the event queue until input arrives, the wall
    // clock reaches until_us, or the next frame is due (a blinking cursor, sound to queue).
    std::int64_t Idle(std::int64_t now_us, std::int64_t until_us) override {
        if (!window_) return until_us;
        std::int64_t target = std::min(until_us, NextFrameUs(now_us));
        for (std::int64_t ahead = target - WallUs(); ahead >= min_sleep_us;
             ahead = target - WallUs()) {
            pc::timer::EndIfStopRequested();
            int wait_ms = int(std::min<std::int64_t>(ahead / 1000, max_wait_ms));
            if (SDL_WaitEventTimeout(nullptr, wait_ms)) {
                poll_now_ = true;  // the event is taken at the machine time it arrived
                return std::clamp(WallUs(), now_us, target);
            }
        }
        return target;
    }

    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        wav_.Append(stereo, frames);
        if (audio_ && SDL_GetQueuedAudioSize(audio_) < max_queued_audio_bytes)
            SDL_QueueAudio(audio_, stereo, std::uint32_t(frames * 4));
    }

    bool AudioOutputAvailable() override { return OpenAudio() || !settings_.audio_file.empty(); }
    // Asked first when something sounds: a card chosen by the configuration file opens the
    // device only then.
    bool HearsAudio() override { return OpenAudio() || !settings_.audio_file.empty(); }

    void Close() override {
        wav_.Close();
        if (audio_) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        // A window destroyed from outside is gone: destroying it again, or closing the display
        // with such requests pending, is an X error that ends the program (SDL has put Xlib's
        // own handler back by then). The run is ending: the connection goes with the process.
        if (x11.lost) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            if (window_) SDL_DestroyWindow(window_);
            if (sdl_started_) SDL_Quit();
        }
        window_ = nullptr;
        sdl_started_ = false;
    }

private:
    bool StartSdl(Uint32 subsystem) {
        if (!sdl_started_) {
            // Our own SIGINT and SIGTERM handlers end the run cleanly.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_Init(0) != 0) return false;
            sdl_started_ = true;
        }
        return SDL_WasInit(subsystem) || SDL_InitSubSystem(subsystem) == 0;
    }

    bool OpenAudio() {
        if (audio_) return true;
        if (audio_failed_ || !StartSdl(SDL_INIT_AUDIO)) return audio_failed_ = true, false;
        QuietAlsa();
        SDL_AudioSpec want{}, have{};
        want.freq = pc::audio::output_rate_hz;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        // About 93 ms a buffer: the audio thread wakes 11 times a second, and menu music
        // does not mind the latency.
        want.samples = 4096;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // SDL's dummy and disk drivers play to nobody.
        const char* driver = SDL_GetCurrentAudioDriver();
        if (audio_ && driver &&
            (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)) {
            SDL_CloseAudioDevice(audio_);
            audio_ = 0;
        }
        if (!audio_) {
            // Without a device the sound libraries and their threads would only sit there.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return audio_failed_ = true, false;
        }
        // A little silence ahead, so that the device never starves between two frames.
        std::vector<std::uint8_t> silence(pc::audio::output_rate_hz * 4 * audio_prefill_ms / 1000,
                                          0);
        SDL_QueueAudio(audio_, silence.data(), std::uint32_t(silence.size()));
        SDL_PauseAudioDevice(audio_, 0);
        return true;
    }

    // Without a display SDL falls back to its offscreen driver, whose window nobody sees;
    // that counts as no display unless SDL_VIDEODRIVER asked for it.
    static bool OnlyInvisibleDisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) return true;
        std::string d = driver;
        return (d == "offscreen" || d == "dummy") && !std::getenv("SDL_VIDEODRIVER");
    }

    void OpenWindow() {
        if (window_) return;
        // The picture is scaled here and goes to the window's own surface (shared memory
        // under X11): nothing to gain from a GPU for a 720x400 picture, and SDL must not load
        // OpenGL to find out whether there is one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        bool started = StartSdl(SDL_INIT_VIDEO);
        if (!started || OnlyInvisibleDisplay()) {
            std::fprintf(stderr,
                         "orlek2: no display to open a window on (%s); run it headless with "
                         "ORLEK_FRONTEND=headless\n",
                         started ? "no DISPLAY" : SDL_GetError());
            pc::process::Exit(1);
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   960, 720, SDL_WINDOW_RESIZABLE);
        if (!window_ || !Surface()) {
            std::fprintf(stderr,
                         "orlek2: cannot open a window (%s); run it headless with "
                         "ORLEK_FRONTEND=headless\n",
                         SDL_GetError());
            pc::process::Exit(1);
        }
        Clear(nullptr);
        SDL_UpdateWindowSurface(window_);
        WatchForWindowLoss(window_);
    }

    // The window's surface; a new one after the window changed size.
    SDL_Surface* Surface() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface && surface->format->BytesPerPixel != 4) {
            std::fprintf(stderr, "orlek2: the display needs 32-bit pixels\n");
            pc::process::Exit(1);
        }
        return surface;
    }

    void Clear(SDL_Surface* surface) {
        if (!surface) surface = Surface();
        if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }

    // The largest 4:3 rectangle that fits the window, centred.
    static SDL_Rect Viewport(const SDL_Surface* surface) {
        int w = surface->w, h = surface->h;
        int vw = std::min(w, h * 4 / 3), vh = std::min(h, w * 3 / 4);
        return {(w - vw) / 2, (h - vh) / 2, vw, vh};
    }

    // Draws what changed since the last frame: in the text mode one rectangle for each text
    // row with a changed cell, scaled straight into the window's surface.
    void Present(std::int64_t now_us, bool whole = false) {
        std::uint64_t sig = FrameSignature(now_us);
        if (!whole && sig == last_signature_) return;
        last_signature_ = sig;
        SDL_Surface* surface = Surface();
        if (!surface) return;
        const SDL_PixelFormat* f = surface->format;
        PixelOrder order{f->Rshift, f->Gshift, f->Bshift, f->Amask};
        SDL_Rect view = Viewport(surface);
        const Image& before = cache_.image();
        int width = before.width, height = before.height;
        if (whole || view.w != view_.w || view.h != view_.h || view.x != view_.x ||
            view.y != view_.y) {
            whole = true;
            cache_.Invalidate();
            Clear(surface);
        }
        view_ = view;
        const std::vector<RowBand>& bands = cache_.Update(now_us, order);
        const Image& image = cache_.image();
        if (image.width != width || image.height != height) whole = true;
        if (bands.empty() || view.w <= 0 || view.h <= 0) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                       std::ptrdiff_t(view.y) * surface->pitch + view.x * 4;
        rects_.clear();
        for (const RowBand& band : bands) {
            RowBand rows = ScaledRows(band, image.height, view.h);
            ScaleNearestRows(image, view.w, view.h, origin, surface->pitch, rows.first, rows.last);
            if (rows.last > rows.first)
                rects_.push_back({view.x, view.y + rows.first, view.w, rows.last - rows.first});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (whole)
            SDL_UpdateWindowSurface(window_);
        else if (!rects_.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    void Screenshot(std::int64_t now_us) {
        Image image;
        RenderFrame(now_us, image);
        char name[32];
        for (int i = 1; i < 10000; ++i) {
            std::snprintf(name, sizeof name, "orlek2-%04d.png", i);
            if (WritePng(name, image, Existing::keep)) return;
            if (errno != EEXIST) break;
        }
        std::fprintf(stderr, "orlek2: cannot write %s\n", name);
    }

    void PollInput(std::int64_t now_us) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e, now_us);
        if (x11.lost) pc::process::Exit(0);  // as a close
    }

    void Handle(const SDL_Event& e, std::int64_t now_us) {
        switch (e.type) {
            case SDL_QUIT:
                pc::process::Exit(0);
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    Present(now_us, true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(e.key, now_us);
                break;
        }
    }

    void Key(const SDL_KeyboardEvent& k, std::int64_t now_us) {
        bool down = k.type == SDL_KEYDOWN;
        if (down && k.keysym.scancode == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT)) {
            if (!k.repeat) {
                bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            return;
        }
        if (k.keysym.scancode == SDL_SCANCODE_F12) {
            if (down && !k.repeat) Screenshot(now_us);
            return;
        }
        // The machine's own typematic repeats held keys.
        if (k.repeat) return;
        std::uint8_t sc = ScanCodeOfUsbUsage(k.keysym.scancode);
        if (!sc) return;
        auto held = std::find_if(held_.begin(), held_.end(),
                                 [sc](const HeldKey& k) { return k.scan_code == sc; });
        if (down) {
            // Tapped again while still held from the last tap: that one ends first.
            if (held != held_.end()) {
                pc::keyboard::Release(sc);
                held_.erase(held);
            }
            pc::keyboard::Press(sc);
            pressed_us_[sc & 0x7F] = now_us;
        } else if (now_us - pressed_us_[sc & 0x7F] < min_key_hold_us) {
            held_.push_back({sc, pressed_us_[sc & 0x7F] + min_key_hold_us});
        } else {
            pc::keyboard::Release(sc);
        }
    }

    void ReleaseDueKeys(std::int64_t now_us) {
        for (auto k = held_.begin(); k != held_.end();) {
            if (k->release_us > now_us) {
                ++k;
                continue;
            }
            pc::keyboard::Release(k->scan_code);
            k = held_.erase(k);
        }
    }

    // One bounded sleep, in the event queue when there is a window. However long the wait
    // asked for, a signal that asks the run to end is seen within max_wait_ms.
    void Wait(std::int64_t us, std::int64_t now_us) {
        pc::timer::EndIfStopRequested();
        us = std::clamp<std::int64_t>(us, min_sleep_us, max_wait_ms * 1000);
        SDL_Event e;
        if (window_ && SDL_WaitEventTimeout(&e, int(us / 1000)))
            Handle(e, now_us);
        else if (!window_)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
        pc::timer::EndIfStopRequested();
    }

    std::int64_t WallUs() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - origin_)
            .count();
    }

    void Pace(std::int64_t now_us) {
        auto wall_us = [&] { return WallUs(); };
        std::int64_t ahead = now_us - wall_us();
        // A machine that fell far behind (a stall, a stopped process) starts over from the wall
        // clock instead of racing to catch up: the origin moves forward by the excess lag.
        if (ahead < -max_lag_us) {
            origin_ += std::chrono::microseconds(-ahead - max_lag_us);
            ahead = -max_lag_us;
        }
        // Before the window opens nothing is shown: a short lead (the start-up's first wait for
        // the retrace) is caught up after the first frame rather than delaying it.
        std::int64_t lead_us = window_ ? min_sleep_us : max_lead_before_window_us;
        if (ahead < lead_us) ahead = 0;
        // Wait for the wall clock; a window sleeps in the event queue, so that a key wakes it.
        while (ahead >= min_sleep_us) {
            Wait(ahead, now_us);
            ahead = now_us - wall_us();
        }
        if (window_ && (poll_now_ || now_us - last_poll_us_ >= input_poll_us)) {
            poll_now_ = false;
            last_poll_us_ = now_us;
            PollInput(now_us);
        }
    }

    Settings settings_;
    std::string title_ = "Orlek of the VyrN - Issue #2";
    ScriptPlayer player_;
    Clock::time_point origin_;
    WavRecorder wav_;
    bool sdl_started_ = false, audio_failed_ = false, poll_now_ = false;
    SDL_AudioDeviceID audio_ = 0;
    SDL_Window* window_ = nullptr;
    FrameCache cache_;
    SDL_Rect view_{};
    std::vector<SDL_Rect> rects_;
    std::int64_t last_frame_ = -1, last_poll_us_ = 0;
    std::uint64_t last_signature_ = 0;
    struct HeldKey {
        std::uint8_t scan_code;
        std::int64_t release_us;
    };
    std::vector<HeldKey> held_;  // released by the reader, held on to their shortest hold
    std::array<std::int64_t, 128> pressed_us_{};
};

}  // namespace

std::unique_ptr<FrontendHost> MakeWindowHost(Settings settings) {
    return std::make_unique<WindowHost>(std::move(settings));
}

}  // namespace frontend
