// A PulseAudio server's stream (PipeWire's serves the same), for the window and the terminal
// frontends. The main loop writes the music straight into the server's buffer at its own
// wake-ups, a tenth of a second at a time, so that no thread of ours wakes for the sound: SDL's
// audio thread woke at every request of the server, 8 to 40 times a second.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "frontend/audio_device.h"
#include "frontend/quiet_stderr.h"
#include "pc/audio.h"

namespace frontend {
namespace {

constexpr std::size_t bytes_per_frame = 4;  // 16-bit stereo

constexpr std::size_t BytesOfMs(int ms) {
    return std::size_t(pc::audio::output_rate_hz) * bytes_per_frame * std::size_t(ms) / 1000;
}

// Silence written before the music: the server plays on through a main loop that is busy this
// long (a picture's decode), and it is the sound's whole latency, which menu music does not
// mind.
constexpr int ahead_ms = 300;
// What the main loop gathers before it writes: fewer writes wake the server less often.
constexpr int batch_ms = 100;
// Further ahead than this (a server that stopped playing, clocks that drift), a batch is
// dropped, so that sound keeps up with the screen.
constexpr int max_ahead_ms = 600;
// How long the program waits for a server that does not answer.
constexpr auto connect_timeout = std::chrono::seconds(2);

struct Connection {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;

    ~Connection() {
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_mainloop_free(loop);
    }
};

// Runs the loop until `done` says yes (true) or no (false), or the server has not answered in
// connect_timeout (false).
template <typename Done>
bool RunUntil(pa_mainloop* loop, Done done) {
    auto deadline = std::chrono::steady_clock::now() + connect_timeout;
    for (;;) {
        if (int d = done(); d >= 0) return d == 1;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        if (pa_mainloop_prepare(loop, int(us)) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
            return false;
    }
}

int ContextDone(pa_context* context) {
    pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return 1;
    return PA_CONTEXT_IS_GOOD(state) ? -1 : 0;
}

int StreamDone(pa_stream* stream) {
    pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) return 1;
    return PA_STREAM_IS_GOOD(state) ? -1 : 0;
}

bool Connect(Connection& c) {
    c.loop = pa_mainloop_new();
    if (!c.loop) return false;
    c.context = pa_context_new(pa_mainloop_get_api(c.loop), "Orlek of the VyrN");
    // No server of our own starting up: without one the frontend takes SDL's device.
    if (!c.context || pa_context_connect(c.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (!RunUntil(c.loop, [&] { return ContextDone(c.context); })) return false;
    pa_sample_spec spec{PA_SAMPLE_S16LE, std::uint32_t(pc::audio::output_rate_hz), 2};
    c.stream = pa_stream_new(c.context, "Music", &spec, nullptr);
    if (!c.stream) return false;
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(BytesOfMs(max_ahead_ms));
    // The server starts playing once the silence ahead is in, and again after running dry.
    attr.prebuf = std::uint32_t(BytesOfMs(ahead_ms));
    attr.minreq = std::uint32_t(BytesOfMs(batch_ms));
    attr.fragsize = std::uint32_t(-1);
    // Timing kept up to date and carried on between the server's reports: SpareUs reads it.
    auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(c.stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return false;
    return RunUntil(c.loop, [&] { return StreamDone(c.stream); });
}

class PulseAudio : public AudioDevice {
public:
    explicit PulseAudio(std::unique_ptr<Connection> c) : c_(std::move(c)) {
        std::vector<std::uint8_t> silence(BytesOfMs(ahead_ms), 0);
        Write(silence.data(), silence.size());
    }

    void Play(const std::int16_t* stereo, std::size_t frames) override {
        if (failed_) return;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(stereo);
        batch_.insert(batch_.end(), bytes, bytes + frames * bytes_per_frame);
        if (batch_.size() < BytesOfMs(batch_ms)) return;
        // The server's requests and timing wait in the socket until now.
        pa_mainloop_iterate(c_->loop, 0, nullptr);
        if (pa_context_get_state(c_->context) != PA_CONTEXT_READY ||
            pa_stream_get_state(c_->stream) != PA_STREAM_READY) {
            failed_ = true;  // the server went away: the run goes on without sound
            return;
        }
        // The server asks for nothing more once max_ahead_ms are waiting in it.
        if (pa_stream_writable_size(c_->stream) > 0) Write(batch_.data(), batch_.size());
        batch_.clear();
    }

    // What the server holds ahead of what it plays, and the batch not yet written.
    std::int64_t SpareUs() const override {
        if (failed_) return 0;
        pa_usec_t ahead = 0;
        int negative = 0;
        if (pa_stream_get_latency(c_->stream, &ahead, &negative) < 0 || negative) ahead = 0;
        auto batch_frames = std::int64_t(batch_.size() / bytes_per_frame);
        return std::int64_t(ahead) + batch_frames * 1'000'000 / pc::audio::output_rate_hz;
    }

private:
    void Write(const std::uint8_t* data, std::size_t size) {
        if (pa_stream_write(c_->stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            failed_ = true;
    }

    std::unique_ptr<Connection> c_;
    std::vector<std::uint8_t> batch_;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenPulseAudio() {
    auto c = std::make_unique<Connection>();
    if (!WithoutStrayStderr([&] { return Connect(*c); })) return nullptr;
    return std::make_unique<PulseAudio>(std::move(c));
}

std::unique_ptr<AudioDevice> OpenSoundOutput() {
    // A driver the user chose for SDL is SDL's to open.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || !*driver) {
        if (auto pulse = OpenPulseAudio()) return pulse;
    }
    return OpenSdlAudio();
}

}  // namespace frontend
