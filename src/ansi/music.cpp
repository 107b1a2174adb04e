#include "ansi/music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pc/ports.h"
#include "pc/speaker.h"
#include "screen/console.h"

namespace ansi {
namespace {

namespace console = screen::console;

// Port 61h bits 0 (timer 2 gate) and 1 (speaker data); timer 2 as a square wave.
constexpr std::uint8_t speaker_bits = pc::speaker::gate_timer2 | pc::speaker::speaker_data;
constexpr int pit_divisor_clock = 1193181;
constexpr int lowest_audible_hz = 19;
// A whole note lasts 240 / tempo seconds; tempo counts quarter notes a minute.
constexpr int whole_note_factor = 240;
constexpr int plain_note_factor = 1000;
// Every dot adds half the length again, up to a length that still fits the sums below (about
// 139 hours a note, far beyond any song).
constexpr int max_factor = 1 << 26;

void KeepPlaying(bool& stop) {
    stop = false;
}

struct MusicState {
    MusicSettings settings;
    MusicStopHook stopHook = KeepPlaying;
    bool listens = true;
} state;

void Sound(int hz) {
    if (hz < lowest_audible_hz) return;
    int divisor = pit_divisor_clock / hz;
    pc::Out(pc::port::timer_mode, pc::speaker::timer2_square_wave);
    pc::Out(pc::port::timer2, std::uint8_t(divisor));
    pc::Out(pc::port::timer2, std::uint8_t(divisor >> 8));
    pc::Out(pc::port::speaker_control, pc::In(pc::port::speaker_control) | speaker_bits);
}

void NoSound() {
    pc::Out(pc::port::speaker_control, pc::In(pc::port::speaker_control) & ~speaker_bits);
}

// Piano key number (A0 = 1) of a natural note in an octave of the music language, whose
// octave 3 holds middle C.
int NaturalKey(char letter, int octave) {
    constexpr int semitone_from_c[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    return 12 * (octave + 1) + semitone_from_c[letter - 'A'] - 8;
}

// Equal temperature from A 440, in whole Hz. Above G8 this goes on past the ends of the
// magazine's two note tables, with the notes that lie there.
int KeyHz(int key) {
    return int(std::lround(440.0 * std::pow(2.0, (key - 49) / 12.0)));
}

int RoundHalfUp(double v) {
    return int(std::floor(v + 0.5));
}

struct Reader {
    std::string_view text;
    std::size_t at = 0;

    bool Done() const { return at >= text.size(); }
    char Peek() const { return Done() ? '\0' : text[at]; }
    // Digits accumulate in 16 bits; nothing there reads as 0.
    int Number() {
        std::uint16_t v = 0;
        while (Peek() >= '0' && Peek() <= '9') v = std::uint16_t(v * 10 + (text[at++] - '0'));
        return v;
    }
    // 1000, and half as much again for every dot.
    int Factor() {
        int factor = plain_note_factor;
        for (; Peek() == '.'; ++at)
            if (factor < max_factor) factor = std::min(max_factor, factor + factor / 2);
        return factor;
    }
};

// One sound of a string: a tone of hz (0: none) for on_ms, then silence for off_ms.
struct Sounding {
    int hz = 0, on_ms = 0, off_ms = 0;
    bool note = false;
};

Sounding Note(Reader& r, char letter, const MusicSettings& s) {
    int key = NaturalKey(letter, s.octave);
    char sign = r.Peek();
    if (sign == '#' || sign == '+') {
        ++r.at;
        ++key;
    } else if (sign == '-') {
        ++r.at;
        // The sharp of the letter below: a semitone down, except below C and F.
        if (letter != 'C' && letter != 'F') --key;
    }
    int length = r.Number();
    // A written 0 would make the note endless; it takes the default length instead.
    if (length == 0) length = s.defaultLength;
    int factor = r.Factor();
    int total = RoundHalfUp(double(factor) / s.tempo / length * whole_note_factor);
    int on = RoundHalfUp(7.0 * total / 8.0);
    return {KeyHz(key), on, total - on, true};
}

Sounding Pause(Reader& r, const MusicSettings& s) {
    int n = r.Number();
    int length = n >= 1 && n <= 64 ? n : s.defaultLength;
    int factor = r.Factor();
    return {0, 0, factor / s.tempo * (whole_note_factor / length), false};
}

// Reads a string, handing each note and pause to `sound`, which returns false to stop.
template <class Sound>
void Walk(std::string_view text, MusicSettings& s, Sound sound) {
    Reader r{text};
    while (!r.Done()) {
        char c = r.text[r.at++];
        if (c >= 'A' && c <= 'G') {
            if (!sound(Note(r, c, s))) return;
        } else if (c == 'L') {
            int n = r.Number();
            s.defaultLength = n >= 1 && n <= 64 ? n : 4;
        } else if (c == 'O') {
            int n = r.Number();
            s.octave = n > 7 ? 3 : n;
        } else if (c == 'P') {
            if (!sound(Pause(r, s))) return;
        } else if (c == 'T') {
            int n = r.Number();
            s.tempo = n >= 32 && n <= 255 ? n : 120;
        }
    }
}

}  // namespace

void PlayAnsiMusic(std::string_view text) {
    Walk(text, state.settings, [](const Sounding& n) {
        if (!n.note) {
            NoSound();
            console::Delay(n.off_ms);
            return true;
        }
        Sound(n.hz);
        console::Delay(n.on_ms);
        if (n.off_ms != 0) {
            NoSound();
            console::Delay(n.off_ms);
        }
        bool stop = false;
        if (state.listens && console::KeyPressed()) state.stopHook(stop);
        return !stop;
    });
    NoSound();
}

std::int64_t AnsiMusicMs(std::string_view text, MusicSettings& settings) {
    std::int64_t ms = 0;
    Walk(text, settings, [&](const Sounding& n) {
        ms += n.on_ms + n.off_ms;
        return true;
    });
    return ms;
}

bool IsAnsiMusicChar(std::uint8_t m) {
    if (m >= '0' && m <= '9') return true;
    if (m >= 'A' && m <= 'G') return true;
    switch (m) {
        case ' ':
        case '#':
        case '+':
        case '-':
        case '.':
        case '<':
        case '>':
        case 'L':
        case 'N':
        case 'O':
        case 'P':
        case 'S':
        case 'T':
            return true;
    }
    return false;
}

void SetMusicListensForKeys(bool listens) {
    state.listens = listens;
}

void SetMusicStopHook(MusicStopHook hook) {
    state.stopHook = hook ? hook : KeepPlaying;
}

void ResetAnsiMusic() {
    state = MusicState{};
}

}  // namespace ansi
