// Records the machine's audio output as a 44100 Hz 16-bit stereo WAV file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace frontend {

class WavRecorder {
public:
    bool Open(const std::string& path);
    void Append(const std::int16_t* stereo, std::size_t frames);
    // Writes the sizes into the header and closes the file.
    void Close();
    ~WavRecorder() { Close(); }

private:
    std::FILE* file_ = nullptr;
    std::uint32_t data_bytes_ = 0;
};

}  // namespace frontend
