#include "frontend/wav.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "frontend/exit_signals.h"
#include "frontend/output_file.h"
#include "pc/audio.h"

namespace frontend {
namespace {

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void Header(std::uint8_t* h, std::uint32_t data_bytes) {
    constexpr std::uint32_t rate = pc::audio::output_rate_hz;
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    Put32(h + 24, rate);
    Put32(h + 28, rate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data_bytes);
}

// The open recording, for a crash: only one is open at a time.
std::atomic<int> crash_fd{-1};

// What a file of `size` bytes holds after its header, in whole frames.
std::uint32_t DataBytes(std::uint64_t size, std::uint64_t at_most) {
    std::uint64_t data = size >= 44 ? size - 44 : 0;
    return std::uint32_t(std::min(data, at_most) / 4 * 4);
}

}  // namespace

void WavRecorder::FinishNow() {
    int fd = crash_fd.exchange(-1);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::uint8_t h[44];
    Header(h, DataBytes(std::uint64_t(st.st_size), wav_max_data_bytes));
    [[maybe_unused]] ssize_t n = pwrite(fd, h, sizeof h, 0);
}

bool WavRecorder::Open(const std::string& path) {
    path_ = path;
    file_ = CreateOutputFile(path);
    if (!file_) {
        Refused(errno);
        return false;
    }
    std::uint8_t h[44];
    Header(h, 0);
    if (std::fwrite(h, 1, 44, file_) == 44) {
        crash_fd = fileno(file_);
        exit_signals::AddCrashCleanup(FinishNow);
        return true;
    }
    Refused(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
}

void WavRecorder::Refused(int error) {
    failed_ = true;
    error_ = std::strerror(error);
    if (!quiet_) ReportOutputFailure(path_, error);
}

void WavRecorder::Stop(const std::string& why) {
    if (stopped_) return;
    stopped_ = true;
    if (quiet_) return;
    std::fprintf(stderr, "orlek2: %s: %s; the recording stops here\n", path_.c_str(), why.c_str());
}

void WavRecorder::Fail() {
    int e = errno;
    failed_ = true;
    if (error_.empty()) error_ = std::strerror(e);
    // A quiet recorder's owner says why itself, in its own words.
    if (!stopped_ && !quiet_) ReportOutputFailure(path_, e);
    stopped_ = true;
}

void WavRecorder::Append(const std::int16_t* stereo, std::size_t frames) {
    if (!file_ || stopped_) return;
    if (data_bytes_ + std::uint64_t(frames) * 4 > max_data_bytes_) {
        // What still fits goes in, in whole frames.
        frames = std::size_t((max_data_bytes_ - data_bytes_) / 4);
        Stop("a WAV file holds at most 4 GB");
    }
    // Samples are little-endian on every machine we build for.
    std::size_t written = std::fwrite(stereo, 4, frames, file_);
    data_bytes_ += std::uint64_t(written) * 4;
    if (written < frames) Fail();
}

bool WavRecorder::Close() {
    if (!file_) return true;
    crash_fd = -1;
    exit_signals::RemoveCrashCleanup(FinishNow);
    if (std::fflush(file_) != 0) Fail();
    // The header states what the file really holds: a buffer that a full disk refused
    // is not counted.
    struct stat st;
    std::uint64_t size = data_bytes_ + 44;
    if (fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) size = std::uint64_t(st.st_size);
    std::uint8_t h[44];
    Header(h, DataBytes(size, data_bytes_));
    bool header = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, 44, file_) == 44;
    header = std::fclose(file_) == 0 && header;
    file_ = nullptr;
    if (!header && !failed_) Fail();
    return !failed_;
}

}  // namespace frontend
