// The sound library: loads S3M modules and plays them in the background through the machine's
// audio output, as a Sound Blaster, Gravis UltraSound, Pro Audio Spectrum or Windows Sound
// System card would, or not at all on the silent device. Modules are rendered by libxmp.
//
// No caller checks a result: an operation that fails closes the library, sets text mode 3,
// prints "MIDAS Error: " and the reason, and ends the run with exit code 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pc/audio.h"

namespace sound {

// Device numbers, as the configuration file stores them.
namespace device {
inline constexpr int gravis_ultrasound = 0, pro_audio_spectrum = 1, windows_sound_system = 2,
                     sound_blaster = 3, silent = 4;
inline constexpr int none = -1;  // after SetDefaults: nothing chosen yet
}  // namespace device

// Output mode bits; 6 is 8-bit stereo, what the detection path asks for.
namespace mode {
inline constexpr int mono = 1, stereo = 2, bits8 = 4, bits16 = 8;
}

inline constexpr int default_mixing_rate_hz = pc::audio::output_rate_hz;
// The configuration file: seven 16-bit little-endian words in the order of Settings.
inline constexpr std::size_t config_size = 14;

// The library's one set of sound settings. Card type, port, IRQ and DMA are kept for the
// set-up and have no effect on playback; 0 means not set.
struct Settings {
    int device = device::none;
    int card_type = 0;
    int port = 0;
    int irq = 0;
    int dma = 0;
    int mixing_rate = default_mixing_rate_hz;  // Hz; 0 (not asked) plays at the default
    int output_mode = 0;                       // 0: the card's best, 16-bit stereo
};

const Settings& CurrentSettings();
void SetSettings(const Settings& settings);
int Device();
void SetDevice(int number);

// Module handles start at 1; a freed handle is never given out again.
using ModuleHandle = int;

void SetDefaults();
// Reads the seven settings from the file `name` in the current directory (any case). A file
// of the wrong size or with an unknown device number is refused with a line on the console,
// and the device is detected instead.
void LoadConfig(std::string_view name);
// Sound Blaster when an audio output can be opened, else the silent device.
void DetectDevice();
void SetOutputMode(int output_mode);
void Init();
// Reads the whole file, so that it may be deleted as soon as this returns.
ModuleHandle LoadModule(std::string_view file_name);
// Plays from the module's start until stopped; a module already playing is stopped first.
// Extra effect channels are accepted and unused.
void PlayModule(ModuleHandle handle, int extra_channels = 0);
void StopModule(ModuleHandle handle);
void FreeModule(ModuleHandle handle);
// Stops the music and releases every module; harmless when nothing was initialised.
void Close();

// Whether a module is sounding through the machine's audio output now (never on the silent
// device).
bool Playing();

// Back to the power-on state, releasing every module (tests).
void ResetLibrary();

namespace testing {
// Makes the next close report `message` as its failure, to exercise that fatal path.
void FailNextClose(std::string message);
}  // namespace testing

}  // namespace sound
