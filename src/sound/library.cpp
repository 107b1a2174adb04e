#include "sound/library.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "pc/audio.h"
#include "pc/dos_files.h"
#include "pc/host.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "screen/console.h"
#include "screen/palette.h"

namespace sound {
namespace {

using Bytes = std::vector<std::uint8_t>;

// libxmp renders this many frames at a time at the mixing rate.
constexpr std::size_t source_block_frames = 512;

struct Frame {
    int left = 0, right = 0;
};

// The module that sounds now, rendered at the mixing rate and stretched to the machine's
// 44100 Hz by linear interpolation between the two source frames around each output frame.
struct Playback {
    ModuleHandle handle = 0;  // 0: nothing plays
    xmp_context context = nullptr;
    int rate = default_mixing_rate_hz;
    bool mono = false, eight_bit = false;
    std::vector<std::int16_t> source;  // interleaved stereo at the mixing rate
    std::size_t next = 0;              // next sample in `source`
    Frame previous, current;
    int phase = 0;  // position between previous and current, in 1/44100 of a source frame
};

struct State {
    Settings settings;
    bool initialised = false;
    // Indexed by handle - 1; a freed module leaves a null entry so its handle stays dead.
    std::vector<xmp_context> modules;
    Playback playback;
    std::string close_failure;
} state;

const char* DosErrorText(int code) {
    switch (code) {
        case pc::dos::error::file_not_found:
            return "file not found";
        case pc::dos::error::path_not_found:
            return "path not found";
        case pc::dos::error::too_many_open_files:
            return "too many open files";
        case pc::dos::error::access_denied:
            return "access denied";
        case pc::dos::error::disk_read:
            return "disk read error";
        default:
            return "file error";
    }
}

const char* XmpErrorText(int code) {
    switch (code) {
        case XMP_ERROR_FORMAT:
            return "module format not recognized";
        case XMP_ERROR_LOAD:
            return "error loading module";
        case XMP_ERROR_DEPACK:
            return "error unpacking module";
        case XMP_ERROR_SYSTEM:
            return "system error";
        case XMP_ERROR_INVALID:
            return "invalid parameter";
        case XMP_ERROR_STATE:
            return "invalid player state";
        default:
            return "internal error";
    }
}

void FreeContext(xmp_context context) {
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

void StopPlayback() {
    if (state.playback.handle == 0) return;
    pc::audio::SetCardSource(nullptr);
    if (state.playback.context) xmp_end_player(state.playback.context);
    state.playback = Playback{};
}

// Stops the music and releases every module and the device. Returns the failure to report,
// if any (the run is ending either way, so the release itself always completes).
std::string CloseLibrary() {
    StopPlayback();
    for (auto& context : state.modules) {
        if (context) FreeContext(context);
        context = nullptr;
    }
    state.initialised = false;
    return std::exchange(state.close_failure, {});
}

[[noreturn]] void EndRun(const std::string& line) {
    screen::SetVideoMode(3);
    screen::console::GotoXY(1, 1);
    screen::console::TextColor(7);
    screen::console::TextBackground(0);
    screen::console::WriteLn(line);
    pc::process::Exit(0);
}

// Every failure of an operation ends the run; no caller checks a result.
[[noreturn]] void Fail(std::string_view reason) {
    std::string close_failure = CloseLibrary();
    if (!close_failure.empty()) EndRun("FATAL MIDAS uninitialization failure: " + close_failure);
    EndRun("MIDAS Error: " + std::string(reason));
}

// Returns a DOS error number, 0 when the whole file is in `bytes`.
int ReadWholeFile(std::string_view name, Bytes& bytes) {
    int handle = 0;
    if (int error = pc::dos::Open(name, handle)) return error;
    constexpr std::uint32_t chunk = 32768;
    for (;;) {
        std::size_t at = bytes.size();
        bytes.resize(at + chunk);
        std::uint32_t done = 0;
        int error = pc::dos::Read(handle, bytes.data() + at, chunk, done);
        bytes.resize(at + done);
        if (error) {
            pc::dos::Close(handle);
            return error;
        }
        if (done < chunk) break;
    }
    return pc::dos::Close(handle);
}

int Word(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

bool IsS3m(const Bytes& b) {
    return b.size() >= 48 && std::memcmp(&b[44], "SCRM", 4) == 0;
}

int PlaybackRate() {
    return state.settings.mixing_rate == 0 ? default_mixing_rate_hz : state.settings.mixing_rate;
}

// A mode bit counts only when its opposite is clear; a mode that names neither plays
// 16-bit stereo.
bool MonoMode(int m) {
    return (m & mode::mono) && !(m & mode::stereo);
}
bool EightBitMode(int m) {
    return (m & mode::bits8) && !(m & mode::bits16);
}

xmp_context ModuleContext(ModuleHandle handle) {
    if (handle < 1 || handle > int(state.modules.size()) || !state.modules[handle - 1])
        Fail("invalid module handle");
    return state.modules[handle - 1];
}

Frame NextSourceFrame(Playback& p) {
    if (p.next == p.source.size()) {
        // With loop checking off the module starts over at its end, as background music does;
        // a module that stops itself gives silence.
        int bytes = int(p.source.size() * sizeof(std::int16_t));
        if (xmp_play_buffer(p.context, p.source.data(), bytes, 0) != 0)
            std::fill(p.source.begin(), p.source.end(), std::int16_t(0));
        p.next = 0;
    }
    Frame f{p.source[p.next], p.source[p.next + 1]};
    p.next += 2;
    if (p.mono) f.left = f.right = (f.left + f.right) / 2;
    return f;
}

int Interpolate(int from, int to, int phase) {
    return from + int(std::int64_t(to - from) * phase / pc::audio::output_rate_hz);
}

void PutFrame(std::int16_t* stereo, int left, int right, bool eight_bit) {
    if (eight_bit) {
        // An 8-bit card only has the high byte of each sample.
        left &= ~0xFF;
        right &= ~0xFF;
    }
    stereo[0] = std::int16_t(left);
    stereo[1] = std::int16_t(right);
}

// The card's output, called as machine time advances.
void RenderCard(std::int16_t* stereo, std::size_t frames) {
    Playback& p = state.playback;
    if (p.rate == pc::audio::output_rate_hz && p.phase == 0) {
        // At the output's own rate the phase stays 0: each sample is the previous frame as
        // it is, with no arithmetic a sample.
        for (std::size_t i = 0; i < frames; ++i) {
            PutFrame(stereo + 2 * i, p.previous.left, p.previous.right, p.eight_bit);
            p.previous = p.current;
            p.current = NextSourceFrame(p);
        }
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        PutFrame(stereo + 2 * i, Interpolate(p.previous.left, p.current.left, p.phase),
                 Interpolate(p.previous.right, p.current.right, p.phase), p.eight_bit);
        for (p.phase += p.rate; p.phase >= pc::audio::output_rate_hz;
             p.phase -= pc::audio::output_rate_hz) {
            p.previous = p.current;
            p.current = NextSourceFrame(p);
        }
    }
}

void Refuse(const std::string& reason) {
    std::string line = reason + "; detecting the sound card instead";
    screen::console::WriteLn(line);
    // The console line falls on a faded-out screen that is wiped a frame later.
    pc::terminal::Report(line);
    DetectDevice();
    SetOutputMode(mode::stereo | mode::bits8);
}

}  // namespace

const Settings& CurrentSettings() {
    return state.settings;
}
void SetSettings(const Settings& settings) {
    state.settings = settings;
}
int Device() {
    return state.settings.device;
}
void SetDevice(int number) {
    state.settings.device = number;
}

void SetDefaults() {
    state.settings = Settings{};
}

void LoadConfig(std::string_view name) {
    Bytes bytes;
    if (int error = ReadWholeFile(name, bytes)) Fail(DosErrorText(error));
    std::string file(name);
    if (bytes.size() != config_size) {
        Refuse(file + ": " + std::to_string(bytes.size()) + " bytes, a sound configuration has " +
               std::to_string(config_size));
        return;
    }
    Settings s{Word(bytes, 0), Word(bytes, 2),  Word(bytes, 4), Word(bytes, 6),
               Word(bytes, 8), Word(bytes, 10), Word(bytes, 12)};
    if (s.device > device::silent) {
        Refuse(file + ": device number " + std::to_string(s.device) +
               " is not a sound device (0 to 4)");
        return;
    }
    state.settings = s;
}

void DetectDevice() {
    // The card is found when the host can open an audio output.
    pc::Host* host = pc::CurrentHost();
    bool output = host && host->AudioOutputAvailable();
    state.settings.device = output ? device::sound_blaster : device::silent;
}

void SetOutputMode(int output_mode) {
    state.settings.output_mode = output_mode;
}

void Init() {
    if (state.initialised) return;
    if (state.settings.device < device::gravis_ultrasound || state.settings.device > device::silent)
        Fail("no sound device chosen");
    int rate = PlaybackRate();
    if (rate < XMP_MIN_SRATE || rate > XMP_MAX_SRATE)
        Fail("mixing rate of " + std::to_string(rate) + " Hz not supported");
    state.initialised = true;
    // Whatever way the run ends, the music stops and libxmp lets go of its modules.
    pc::process::AtExit([] { CloseLibrary(); });
}

ModuleHandle LoadModule(std::string_view file_name) {
    if (!state.initialised) Fail("library not initialised");
    Bytes bytes;
    if (int error = ReadWholeFile(file_name, bytes)) Fail(DosErrorText(error));
    if (!IsS3m(bytes)) Fail(XmpErrorText(XMP_ERROR_FORMAT));
    xmp_context context = xmp_create_context();
    if (!context) Fail("not enough memory");
    if (int error = xmp_load_module_from_memory(context, bytes.data(), long(bytes.size()))) {
        xmp_free_context(context);
        Fail(XmpErrorText(-error));
    }
    state.modules.push_back(context);
    return ModuleHandle(state.modules.size());
}

void PlayModule(ModuleHandle handle, int extra_channels) {
    xmp_context context = ModuleContext(handle);
    if (extra_channels < 0) Fail("invalid number of effect channels");
    StopPlayback();
    Playback& p = state.playback;
    p.handle = handle;
    if (state.settings.device == device::silent) return;
    p.rate = PlaybackRate();
    if (int error = xmp_start_player(context, p.rate, 0)) {
        p = Playback{};
        Fail(XmpErrorText(-error));
    }
    p.context = context;
    p.mono = MonoMode(state.settings.output_mode);
    p.eight_bit = EightBitMode(state.settings.output_mode);
    p.source.assign(2 * source_block_frames, 0);
    p.next = p.source.size();
    p.previous = NextSourceFrame(p);
    p.current = NextSourceFrame(p);
    pc::audio::SetCardSource(RenderCard);
}

void StopModule(ModuleHandle handle) {
    ModuleContext(handle);
    if (state.playback.handle == handle) StopPlayback();
}

void FreeModule(ModuleHandle handle) {
    xmp_context context = ModuleContext(handle);
    if (state.playback.handle == handle) StopPlayback();
    FreeContext(context);
    state.modules[handle - 1] = nullptr;
}

void Close() {
    std::string failure = CloseLibrary();
    if (!failure.empty()) EndRun("FATAL MIDAS uninitialization failure: " + failure);
}

bool Playing() {
    return state.playback.context != nullptr;
}

void ResetLibrary() {
    CloseLibrary();
    state = State{};
}

namespace testing {
void FailNextClose(std::string message) {
    state.close_failure = std::move(message);
}
}  // namespace testing

}  // namespace sound
