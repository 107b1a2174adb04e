// Records the machine's audio output as a 44100 Hz 16-bit stereo WAV file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace frontend {

// The format counts its sizes in 32 bits: the RIFF size (36 + data) must fit.
inline constexpr std::uint64_t wav_max_data_bytes = 0xFFFFFFFFull - 36 - 3;

class WavRecorder {
public:
    explicit WavRecorder(std::uint64_t max_data_bytes = wav_max_data_bytes)
        : max_data_bytes_(max_data_bytes) {}
    bool Open(const std::string& path);
    // Appends samples; a recording that would pass the format's limit, or that cannot be
    // written (a full disk), stops with a one-line message on stderr and keeps what it has.
    void Append(const std::int16_t* stereo, std::size_t frames);
    // Writes the sizes into the header and closes the file; false if that failed.
    bool Close();
    // For a caller that reports a failed write itself: no message on stderr, and the
    // system's reason (strerror) of the failure, empty while there is none.
    void KeepQuiet() { quiet_ = true; }
    const std::string& Error() const { return error_; }
    ~WavRecorder() { Close(); }
    // For a crash: the open recording's header made to say what the file holds. Safe in a
    // signal handler.
    static void FinishNow();

private:
    void Stop(const std::string& why);
    void Fail();
    // The file could not be made or begun.
    void Refused(int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint64_t max_data_bytes_;
    std::uint64_t data_bytes_ = 0;
    bool stopped_ = false, failed_ = false, quiet_ = false;
    std::string error_;
};

}  // namespace frontend
