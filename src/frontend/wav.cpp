#include "frontend/wav.h"

#include <cstring>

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
    constexpr std::uint32_t rate = 44100;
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

}  // namespace

bool WavRecorder::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    std::uint8_t h[44];
    Header(h, 0);
    return std::fwrite(h, 1, 44, file_) == 44;
}

void WavRecorder::Append(const std::int16_t* stereo, std::size_t frames) {
    if (!file_) return;
    // Samples are little-endian on every machine we build for.
    std::fwrite(stereo, 4, frames, file_);
    data_bytes_ += std::uint32_t(frames * 4);
}

void WavRecorder::Close() {
    if (!file_) return;
    std::uint8_t h[44];
    Header(h, data_bytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, 44, file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace frontend
