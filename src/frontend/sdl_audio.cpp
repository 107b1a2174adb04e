// SDL's default sound device, for the window and the terminal frontends.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/audio_device.h"
#include "frontend/quiet_stderr.h"
#include "pc/audio.h"

namespace frontend {
namespace {

// A little silence ahead, so that the device never starves between two frames, and no more
// than half a second queued, so that sound keeps up with the screen.
constexpr int margin_ms = 100;
constexpr int max_queued_ms = 500;
constexpr std::uint32_t max_queued_bytes = pc::audio::output_rate_hz * 4 * max_queued_ms / 1000;
// The server's own buffer that SDL's PulseAudio driver is asked for.
constexpr const char* pulse_buffer_ms = "300";

class SdlAudio : public AudioDevice {
public:
    SdlAudio(SDL_AudioDeviceID device, int piece_frames)
        : device_(device), piece_frames_(piece_frames) {}
    ~SdlAudio() override {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The terminal's device is all of SDL there is: then SDL lets go of everything.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    void Play(const std::int16_t* stereo, std::size_t frames) override {
        if (SDL_GetQueuedAudioSize(device_) < max_queued_bytes)
            SDL_QueueAudio(device_, stereo, std::uint32_t(frames * 4));
    }
    // SDL's audio thread takes a whole piece at once, and fills what the queue lacks with
    // silence: only what is queued beyond a piece is to spare.
    std::int64_t SpareUs() const override {
        std::int64_t frames = std::int64_t(SDL_GetQueuedAudioSize(device_)) / 4 - piece_frames_;
        return std::max<std::int64_t>(frames, 0) * 1'000'000 / pc::audio::output_rate_hz;
    }

private:
    SDL_AudioDeviceID device_;
    int piece_frames_;
};

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA prints its own complaints on stderr whenever SDL
// looks for a device; the magazine then simply plays nothing, so they only confuse. SDL has
// loaded the library by now, if it uses it.
void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaMessage);
    dlclose(alsa);
}

bool NobodyHears(const char* driver) {
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
}

// SDL gives a PulseAudio server (or PipeWire's) one device buffer as the stream's whole target
// length, and the server asks for more each time a quarter of it has played: with 4,096
// samples the audio thread and the server both wake 38 times a second. A 300 ms target on
// the server's side wakes them about 8 times a second, and the music plays on through 300 ms
// of a busy main loop instead of 100. The client library reads this when the stream connects;
// a user's own setting stays.
void AskPulseForALongBuffer() {
    setenv("PULSE_LATENCY_MSEC", pulse_buffer_ms, 0);
}

// A device that starts takes its whole buffer at once: the server's target with PulseAudio,
// otherwise SDL's two periods. Unless that much silence is queued before the music, SDL fills
// the rest with silence of its own between the first pieces of music, which stutters.
int StartingBufferMs(const SDL_AudioSpec& have) {
    if (std::strcmp(SDL_GetCurrentAudioDriver(), "pulseaudio") == 0) {
        const char* ms = std::getenv("PULSE_LATENCY_MSEC");
        return ms ? std::atoi(ms) : 0;
    }
    return 2 * have.samples * 1000 / have.freq;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudio() {
    // The program's own handlers (exit_signals.h) end the run cleanly on every signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    AskPulseForALongBuffer();
    if (WithoutStrayStderr([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) return nullptr;
    QuietAlsa();
    SDL_AudioSpec want{}, have{};
    want.freq = pc::audio::output_rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // SDL takes the queued music in pieces of about 93 ms; the server's own buffer is longer
    // (AskPulseForALongBuffer), and menu music does not mind the latency.
    want.samples = 4096;
    SDL_AudioDeviceID device =
        WithoutStrayStderr([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); });
    if (device && NobodyHears(SDL_GetCurrentAudioDriver())) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (!device) {
        // Without a device the sound libraries and their threads would only sit there.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int prefill_ms = std::clamp(StartingBufferMs(have) + margin_ms, margin_ms, max_queued_ms - 50);
    std::vector<std::uint8_t> silence(std::size_t(have.freq * 4 * prefill_ms / 1000), 0);
    SDL_QueueAudio(device, silence.data(), std::uint32_t(silence.size()));
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudio>(device, have.samples);
}

}  // namespace frontend
