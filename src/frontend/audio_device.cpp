/*
 * Keeps one opener function and calls it on request, giving null without one.
 */
#include "frontend/audio_device.h"

namespace frontend {
namespace {

AudioOpener opener = nullptr;

}  // namespace

void SetAudioOpener(AudioOpener o) {
    opener = o;
}

std::unique_ptr<AudioDevice> OpenAudioDevice() {
    return opener ? opener() : nullptr;
}

}  // namespace frontend
