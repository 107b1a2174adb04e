// The window frontend: SDL2 video and audio. Machine time follows the wall clock; the display
// keeps 4:3 whatever the mode, scaled sharply; Alt+Enter toggles full screen and F12 writes a
// PNG screen shot into the current directory.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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
constexpr std::int64_t input_poll_us = 10000;
// No single wait in the event queue is longer, so that a stop request is seen in time.
constexpr std::int64_t max_wait_ms = 100;
constexpr int audio_prefill_ms = 60;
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

// The key table is indexed by USB HID usage, which SDL's scancodes are by definition.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_RALT == 230);

class WindowHost : public FrontendHost {
public:
    explicit WindowHost(Settings s)
        : settings_(std::move(s)),
          player_(settings_.script ? std::move(*settings_.script) : Script{}, settings_.shots),
          origin_(Clock::now()) {
        if (!settings_.audio_file.empty() && !wav_.Open(settings_.audio_file))
            std::fprintf(stderr, "orlek2: cannot write %s\n", settings_.audio_file.c_str());
    }
    ~WindowHost() override { Close(); }

    void DisplayStarted() override { OpenWindow(); }

    void SetTitle(const std::string& utf8) override {
        title_ = utf8;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    void Sync(std::int64_t now_us) override {
        player_.RunDue(now_us);
        if (window_) {
            std::int64_t frame = pc::vga::FrameAt(now_us);
            if (frame != last_frame_) {
                last_frame_ = frame;
                Present(now_us);
            }
        }
        Pace(now_us);
    }

    std::int64_t NextEventUs() const override { return player_.NextEventUs(); }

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

    void Close() override {
        wav_.Close();
        if (audio_) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        if (texture_) SDL_DestroyTexture(texture_);
        if (scaled_) SDL_DestroyTexture(scaled_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = scaled_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (sdl_started_) SDL_Quit();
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
        want.samples = 1024;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio_) return audio_failed_ = true, false;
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

    // Whether the renderer's OpenGL is a software rasteriser. A renderer the user chose with
    // SDL_RENDER_DRIVER is kept.
    bool RendersOnTheCpu() {
        SDL_RendererInfo info;
        if (std::getenv("SDL_RENDER_DRIVER") || SDL_GetRendererInfo(renderer_, &info) != 0)
            return false;
        if (std::strncmp(info.name, "opengl", 6) != 0) return false;
        constexpr unsigned gl_renderer = 0x1F01;
        using GetString = const unsigned char* (*)(unsigned);
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        auto name = get_string ? reinterpret_cast<const char*>(get_string(gl_renderer)) : nullptr;
        if (!name) return false;
        for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
            if (std::strstr(name, soft)) return true;
        return false;
    }

    void OpenWindow() {
        if (window_) return;
        bool started = StartSdl(SDL_INIT_VIDEO);
        if (!started || OnlyInvisibleDisplay()) {
            std::fprintf(stderr,
                         "orlek2: no display to open a window on (%s); run it headless with "
                         "ORLEK_FRONTEND=headless\n",
                         started ? "no DISPLAY" : SDL_GetError());
            pc::process::Exit(1);
        }
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   960, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && RendersOnTheCpu()) {
            // OpenGL without a GPU (llvmpipe, as under Xvfb) costs far more CPU per frame than
            // SDL's own software renderer drawing into the X11 window directly.
            SDL_DestroyRenderer(renderer_);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            software_ = true;
        }
        if (!window_ || !renderer_) {
            std::fprintf(stderr,
                         "orlek2: cannot open a window (%s); run it headless with "
                         "ORLEK_FRONTEND=headless\n",
                         SDL_GetError());
            pc::process::Exit(1);
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

    // The largest 4:3 rectangle that fits the window, centred.
    SDL_Rect Viewport() {
        int w, h;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int vw = std::min(w, h * 4 / 3), vh = std::min(h, w * 3 / 4);
        return {(w - vw) / 2, (h - vh) / 2, vw, vh};
    }

    void EnsureTextures(int w, int h, const SDL_Rect& view) {
        if (!texture_ || w != tex_w_ || h != tex_h_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STREAMING, w, h);
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            tex_w_ = w;
            tex_h_ = h;
        }
        // Sharp scaling: blow the picture up by whole numbers with nearest pixels, then let a
        // linear filter take it the rest of the way, so that no pixel row looks doubled.
        int kx = std::max(1, (view.w + w - 1) / w), ky = std::max(1, (view.h + h - 1) / h);
        if (!scaled_ || kx * w != scaled_w_ || ky * h != scaled_h_) {
            if (scaled_) SDL_DestroyTexture(scaled_);
            scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_TARGET, kx * w, ky * h);
            if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
            scaled_w_ = kx * w;
            scaled_h_ = ky * h;
        }
    }

    void Present(std::int64_t now_us, bool force = false) {
        std::uint64_t sig = FrameSignature(now_us);
        if (!force && sig == last_signature_) return;
        last_signature_ = sig;
        RenderFrame(now_us, image_);
        SDL_Rect view = Viewport();
        if (software_) {
            PresentScaledHere(view, force);
            return;
        }
        EnsureTextures(image_.width, image_.height, view);
        SDL_UpdateTexture(texture_, nullptr, image_.pixels.data(), image_.width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        bool exact = view.w % image_.width == 0 && view.h % image_.height == 0;
        if (scaled_ && !exact && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, scaled_, nullptr, &view);
        } else {
            SDL_RenderCopy(renderer_, texture_, nullptr, &view);
        }
        SDL_RenderPresent(renderer_);
    }

    // Without a GPU the picture is scaled here, once, straight into a texture of the view's
    // size, so that SDL only has to copy it: the sharp two-pass scaling, or even SDL's own
    // stretch, costs several times the CPU.
    void PresentScaledHere(const SDL_Rect& view, bool whole_window) {
        if (!texture_ || view.w != tex_w_ || view.h != tex_h_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STREAMING, view.w, view.h);
            tex_w_ = view.w;
            tex_h_ = view.h;
            whole_window = true;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        ScaleNearest(image_, view.w, view.h, static_cast<std::uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(texture_);
        if (whole_window) {
            // The bars around a 4:3 view need drawing only when the window changed.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, &view);
        SDL_RenderPresent(renderer_);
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
        if (down)
            pc::keyboard::Press(sc);
        else
            pc::keyboard::Release(sc);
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

    static std::int64_t NextFrameUs(std::int64_t now_us) {
        return pc::vga::FrameStartUs(pc::vga::FrameAt(now_us) + 1);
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
    bool sdl_started_ = false, audio_failed_ = false, software_ = false, poll_now_ = false;
    SDL_AudioDeviceID audio_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0, scaled_w_ = 0, scaled_h_ = 0;
    Image image_;
    std::int64_t last_frame_ = -1, last_poll_us_ = 0;
    std::uint64_t last_signature_ = 0;
};

}  // namespace

std::unique_ptr<FrontendHost> MakeWindowHost(Settings settings) {
    return std::make_unique<WindowHost>(std::move(settings));
}

}  // namespace frontend
