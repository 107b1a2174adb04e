// A sound device for a frontend that has no window of its own (the terminal): the machine's
// mix, 44100 Hz interleaved stereo, played as it comes. The device is the window's (a
// PulseAudio stream, or SDL audio without video), in the orlek_window library; a program that
// links it says so with SetAudioOpener, so that the frontends library itself needs no SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace frontend {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(const std::int16_t* stereo, std::size_t frames) = 0;
    // How long the device can play on from what it holds, without more samples and without a
    // gap: the machine may step that much less often while it waits for a key.
    virtual std::int64_t SpareUs() const { return 0; }
};

using AudioOpener = std::unique_ptr<AudioDevice> (*)();
void SetAudioOpener(AudioOpener opener);
// The device, or nothing when no opener was set or no device opens.
std::unique_ptr<AudioDevice> OpenAudioDevice();

// In orlek_window: SDL's default output device; nothing when only SDL's dummy or disk
// drivers would take it, as they play to nobody.
std::unique_ptr<AudioDevice> OpenSdlAudio();
// In orlek_window: a stream of the PulseAudio (or PipeWire) server, written from the main loop
// with no thread of its own; nothing when no server answers.
std::unique_ptr<AudioDevice> OpenPulseAudio();
// The server's stream when there is one and SDL_AUDIODRIVER names no driver, otherwise SDL's.
std::unique_ptr<AudioDevice> OpenSoundOutput();

}  // namespace frontend
