// The window frontend: SDL2 video and audio. Machine time follows the wall clock; the display
// keeps 4:3 whatever the mode, scaled with nearest pixels; Alt+Enter toggles full screen and F12
// writes a PNG screen shot into the current directory, native and as the window shows it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontend/audio_device.h"
#include "frontend/exit_signals.h"
#include "frontend/keys.h"
#include "frontend/paced_host.h"
#include "frontend/quiet_stderr.h"
#include "frontend/render.h"
#include "frontend/shot.h"
#include "frontend/x11_image.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/timer.h"
#include "pc/vga.h"

namespace frontend {
namespace {

// A window destroyed from outside (xdotool windowclose) turns SDL's next request on it into an
// X error, which Xlib's default handler answers by ending the program with 1. Errors about our
// own window are taken for its end instead, and the run ends as after a close.
// A sleep waits on the X connection itself: SDL's own wait pumps every event source it has (a
// dozen reads of the socket) before and after each sleep, at every frame, even when nothing
// came.
struct {
    XErrorHandler previous = nullptr;
    unsigned long window = 0;
    bool lost = false;
    Display* display = nullptr;
} x11;

int OnXError(Display* display, XErrorEvent* e) {
    if (x11.window && e->resourceid == x11.window &&
        (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        x11.lost = true;
        return 0;
    }
    return x11.previous ? x11.previous(display, e) : 0;
}

// Watches for the window's loss and finds the connection its events come in on.
void WatchX11(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    x11.window = info.info.x11.window;
    x11.lost = false;
    XErrorHandler before = XSetErrorHandler(OnXError);
    if (before != OnXError) x11.previous = before;
    x11.display = info.info.x11.display;
}

// Whether an event waits in SDL's queue (one from another of its threads), leaving out the
// marker SDL_PollEvent leaves at the end of a round.
bool SdlEventQueued() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) ||
           SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT);
}

// Sleeps on the X connection and on exit_signals' pipe until one has something to read or
// `ms` passed; true when an event is there (read by Xlib already, or on the way) or a signal
// woke it.
bool WaitForX11(int ms) {
    if (SdlEventQueued() || XPending(x11.display) > 0) return true;
    pollfd fds[2] = {{ConnectionNumber(x11.display), POLLIN, 0},
                     {exit_signals::WakeFd(), POLLIN, 0}};
    int n = poll(fds, 2, ms);
    if (n > 0 && (fds[1].revents & POLLIN)) exit_signals::TakeWakes();
    return n > 0;
}

// The key table is indexed by USB HID usage, which SDL's scancodes are by definition.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_RALT == 230);

class WindowHost : public PacedHost {
public:
    static constexpr std::int64_t unwatched_sleep_us = 15'000;  // a frame at 70 Hz, and a bit

    explicit WindowHost(Settings s) : PacedHost(s), wheel_scrolls_(s.wheel_scrolls) {}
    ~WindowHost() override { Close(); }

    void DisplayStarted() override { OpenWindow(); }

    void SetTitle(const std::string& utf8) override {
        title_ = utf8;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        FrontendHost::AudioOut(stereo, frames);
        if (audio_) audio_->Play(stereo, frames);
    }

    bool AudioOutputAvailable() override { return OpenAudio() || Recording(); }
    // Asked first when something sounds: a card chosen by the configuration file opens the
    // device only then.
    bool HearsAudio() override { return OpenAudio() || Recording(); }

    void Close() override {
        FrontendHost::Close();
        audio_.reset();
        // A window destroyed from outside is gone: destroying it again, or closing the display
        // with such requests pending, is an X error that ends the program (SDL has put Xlib's
        // own handler back by then). The run is ending: the connection goes with the process.
        if (!x11.lost) {
            image_.reset();
            if (window_) SDL_DestroyWindow(window_);
            if (sdl_started_) SDL_Quit();
        } else if (image_) {
            image_->Forget();
            image_.reset();
        }
        window_ = nullptr;
        x11.display = nullptr;
        sdl_started_ = false;
    }

private:
    bool Showing() const override { return window_ != nullptr; }

    void Service(std::int64_t now_us, bool poll) override {
        if (poll) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) Handle(e, now_us);
        }
        if (x11.lost) pc::process::Exit(0);  // as a close
    }

    std::int64_t IdleWakeUs(std::int64_t now_us) const override {
        return audio_ ? SoundDueUs(now_us, audio_->SpareUs()) : PacedHost::IdleWakeUs(now_us);
    }

    // Only a sleep in poll on the X connection watches for signals; before the window, and
    // with other video drivers, the sleep is SDL's or a plain one.
    std::int64_t LongestSleepUs() const override {
        return window_ && x11.display ? woken_sleep_us : max_sleep_us;
    }

    // Waits in the event queue, so that a key wakes it; the event stays there for Service.
    bool WaitForInput(std::int64_t us) override {
        if (!window_) {
            std::this_thread::sleep_for(std::chrono::microseconds(us));
            return false;
        }
        int ms = int(std::max<std::int64_t>(us / 1000, 1));
        // The server's word that it read a large put would end the sleep at once, a second
        // wake at every frame of a moving picture: a sleep of a frame or less leaves the
        // connection alone and looks at what came once it is over (a key waits no longer than
        // that frame).
        if (image_ && image_->Busy() && us <= unwatched_sleep_us) {
            std::this_thread::sleep_for(std::chrono::microseconds(us));
            image_->TakeWord();
            return SdlEventQueued() || XEventsQueued(x11.display, QueuedAlready) > 0;
        }
        return x11.display ? WaitForX11(ms) : SDL_WaitEventTimeout(nullptr, ms) != 0;
    }

    bool StartSdl(Uint32 subsystem) {
        if (!sdl_started_) {
            // Our own handlers (exit_signals.h) end the run cleanly on every signal.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_Init(0) != 0) return false;
            sdl_started_ = true;
        }
        return SDL_WasInit(subsystem) ||
               WithoutStrayStderr([&] { return SDL_InitSubSystem(subsystem); }) == 0;
    }

    bool OpenAudio() {
        if (audio_) return true;
        if (audio_failed_) return false;
        audio_ = OpenSoundOutput();
        audio_failed_ = !audio_;
        return !audio_failed_;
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
                         "%s: no display to open a window on (%s); run it headless with "
                         "ORLEK_FRONTEND=headless\n",
                         Program().c_str(), started ? "no DISPLAY" : SDL_GetError());
            pc::process::Exit(1);
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   960, 720, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::fprintf(stderr,
                         "%s: cannot open a window (%s); run it headless with "
                         "ORLEK_FRONTEND=headless\n",
                         Program().c_str(), SDL_GetError());
            pc::process::Exit(1);
        }
        WatchX11(window_);
        // The X server's word that it read a put comes as an event SDL has no use for.
        if (x11.display) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        Target t;
        if (!TargetOf(t)) return;
        Clear(t);
        Release();
        Show(t, {}, true);
    }

    // Where the picture is drawn: our own image of the window's size under X11, else the
    // window's SDL surface (a new one after the window changed size).
    struct Target {
        std::uint8_t* pixels = nullptr;
        int pitch = 0, width = 0, height = 0;
        PixelOrder order;
    };

    bool TargetOf(Target& t) {
        if (x11.display && !x11_failed_) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            if (!image_ || image_->width() != w || image_->height() != h) {
                image_.reset();
                image_ = X11Image::Open(x11.display, x11.window, w, h);
                x11_failed_ = !image_;
            }
            if (image_) {
                image_->WaitUntilRead();
                t = {image_->pixels(), image_->pitch(), w, h, image_->order()};
                return true;
            }
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return false;
        const SDL_PixelFormat* f = surface->format;
        if (f->BytesPerPixel != 4) {
            std::fprintf(stderr, "%s: the display needs 32-bit pixels\n", Program().c_str());
            pc::process::Exit(1);
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        t = {static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
             PixelOrder{f->Rshift, f->Gshift, f->Bshift, f->Amask}};
        return true;
    }

    void Release() {
        if (image_) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }

    // Shows what was drawn: the given rectangles, or all of it.
    void Show(const Target& t, const std::vector<SDL_Rect>& rects, bool whole) {
        if (image_) {
            puts_.clear();
            if (whole)
                puts_.push_back({0, 0, t.width, t.height});
            else
                for (const SDL_Rect& r : rects) puts_.push_back({r.x, r.y, r.w, r.h});
            if (!puts_.empty()) image_->Put(puts_);
        } else if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else if (!rects.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
        }
    }

    static void Clear(const Target& t) {
        for (int y = 0; y < t.height; ++y)
            std::memset(t.pixels + std::ptrdiff_t(y) * t.pitch, 0, std::size_t(t.width) * 4);
    }

    // The largest 4:3 rectangle that fits the window, centred.
    static SDL_Rect Viewport(int w, int h) {
        int vw = std::min(w, h * 4 / 3), vh = std::min(h, w * 3 / 4);
        return {(w - vw) / 2, (h - vh) / 2, vw, vh};
    }

    // Draws what changed since the last frame, one rectangle for each band of changed rows
    // (as wide as its changed columns), scaled straight into the window's picture; a frame
    // like the last one draws nothing.
    void Present(std::int64_t now_us, bool new_frame) override {
        if (new_frame) Draw(now_us);
    }

    void Draw(std::int64_t now_us, bool whole = false) {
        Target t;
        if (!TargetOf(t)) return;
        SDL_Rect view = Viewport(t.width, t.height);
        const Image& before = cache_.image();
        int width = before.width, height = before.height;
        if (whole || view.w != view_.w || view.h != view_.h || view.x != view_.x ||
            view.y != view_.y) {
            whole = true;
            cache_.Invalidate();
            Clear(t);
        }
        view_ = view;
        const std::vector<RowBand>& bands = cache_.Update(now_us, t.order);
        const Image& image = cache_.image();
        if (image.width != width || image.height != height) whole = true;
        rects_.clear();
        if (!bands.empty() && view.w > 0 && view.h > 0) {
            auto* origin = t.pixels + std::ptrdiff_t(view.y) * t.pitch + view.x * 4;
            ScaleBands(image, bands, view.w, view.h, origin, t.pitch, drawn_);
            for (const RowBand& out : drawn_)
                rects_.push_back({view.x + out.left, view.y + out.first, out.right - out.left,
                                  out.last - out.first});
        }
        Release();
        Show(t, rects_, whole);
    }

    void Screenshot(std::int64_t now_us) {
        Image image;
        RenderFrame(now_us, image);
        std::string failed;
        if (!WriteNumberedShot(".", "orlek2", image, failed))
            std::fprintf(stderr, "%s: cannot write %s: %s\n", Program().c_str(), failed.c_str(),
                         std::strerror(errno));
    }

    void Handle(const SDL_Event& e, std::int64_t now_us) {
        switch (e.type) {
            case SDL_QUIT:
                pc::process::Exit(0);
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    Draw(now_us, true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(e.key, now_us);
                break;
            case SDL_MOUSEWHEEL:
                if (wheel_scrolls_) Wheel(e.wheel, now_us);
                break;
            case SDL_SYSWMEVENT:
                if (image_ && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11)
                    image_->Seen(e.syswm.msg->msg.x11.event);
                break;
        }
    }

    // A notch of the wheel is a tap of an arrow key: up and down, left and right for a wheel
    // that tilts. A fast spin counts as a few taps, not as many as it reports.
    void Wheel(const SDL_MouseWheelEvent& w, std::int64_t now_us) {
        constexpr int max_taps = 3;
        int dy = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
        int dx = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.x : w.x;
        auto tap = [&](SDL_Scancode code, int times) {
            for (int i = 0; i < std::min(times, max_taps); ++i) {
                SDL_KeyboardEvent k{};
                k.keysym.scancode = code;
                k.type = SDL_KEYDOWN;
                Key(k, now_us);
                k.type = SDL_KEYUP;
                Key(k, now_us);
            }
        };
        tap(dy > 0 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN, std::abs(dy));
        tap(dx > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT, std::abs(dx));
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
        if (down)
            taps_.Down(sc, now_us);
        else
            taps_.Up(sc, now_us);
    }

    bool wheel_scrolls_ = false;
    std::string title_ = "Orlek of the VyrN - Issue #2";
    bool sdl_started_ = false, audio_failed_ = false;
    std::unique_ptr<AudioDevice> audio_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<X11Image> image_;
    bool x11_failed_ = false;
    std::vector<PutRect> puts_;
    FrameCache cache_;
    SDL_Rect view_{};
    std::vector<RowBand> drawn_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<FrontendHost> MakeWindowHost(Settings settings) {
    return std::make_unique<WindowHost>(std::move(settings));
}

}  // namespace frontend
