// The terminal frontend: the machine shown in the terminal it was started from (over SSH, in
// tmux). Text mode goes cell for cell as UTF-8 with 24-bit colours from the DAC; graphics modes
// as upper-half blocks, two pixels a cell, at 4:3. Machine time follows the wall clock as in a
// window. The terminal is put back on every way out, suspend included.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/audio_device.h"
#include "frontend/exit_signals.h"
#include "frontend/key_release.h"
#include "frontend/keys.h"
#include "frontend/paced_host.h"
#include "frontend/render.h"
#include "frontend/size_notice.h"
#include "frontend/term_cells.h"
#include "frontend/term_input.h"
#include "frontend/term_screen.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace frontend {
namespace {

using term::Cell;

constexpr std::int64_t max_wait_us = PacedHost::max_sleep_us;
// A lone Esc waits no longer for the rest of a sequence.
constexpr std::int64_t esc_wait_us = 50'000;
// A graphics frame costs up to 170 KB: at most this many a second.
constexpr int graphics_fps = 20;
constexpr int min_columns = 80, min_rows = 25;

// Alternate screen, cursor hidden, autowrap off (so that the last cell never scrolls), the
// kitty keyboard protocol asked for its press, repeat and release events, and then asked back
// which flags it took.
constexpr char enter_sequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[>11u\x1b[?u\x1b[0m\x1b[2J";
constexpr char leave_sequence[] = "\x1b[<u\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the signal handlers need to put the terminal back: plain data, written before any
// handler can run.
struct Saved {
    std::atomic<bool> active{false};
    termios original{};
    int tty = -1;
    int real_stderr = -1, held_stderr = -1;  // stderr is held in a file while the screen shows
    // How much of the leave sequence a stalled terminal did not take.
    std::atomic<std::size_t> unsent{0};
};
Saved saved;
std::atomic<bool> resized{false}, resumed{false};

// Writes in pieces, so that a stalled terminal (a connection that takes nothing) is noticed:
// after each `patience_ms` without room, keep_waiting() decides whether to wait on (it may also
// end the run). False when the write was given up or the terminal went away.
template <typename F>
bool WriteAll(int fd, const char* data, std::size_t size, int patience_ms, F keep_waiting,
              std::size_t* taken = nullptr) {
    constexpr std::size_t piece = 4096;
    while (size > 0) {
        pollfd out{fd, POLLOUT, 0};
        int ready = poll(&out, 1, patience_ms);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            if (keep_waiting()) continue;
            return false;
        }
        if (ready < 0 || !(out.revents & POLLOUT)) return false;
        ssize_t n = ::write(fd, data, std::min(size, piece));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
        if (taken) *taken += std::size_t(n);
    }
    return true;
}

// Safe in a signal handler: a terminal that takes nothing for a second is given up. The bytes
// it took.
std::size_t WriteOrGiveUp(int fd, const char* data, std::size_t size) {
    std::size_t taken = 0;
    WriteAll(
        fd, data, size, 1000, [] { return false; }, &taken);
    return taken;
}

// Waits as long as it takes.
void WriteBlocking(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(std::size_t(n));
    }
}

// Puts the terminal back and gives stderr its text; safe in a signal handler. A terminal that
// takes nothing (a stopped tmux pane, a stalled connection) gets its modes back at once and the
// rest later (FinishLeavingLater); stderr stays held for it meanwhile.
void LeaveTerminal() {
    if (!saved.active.exchange(false)) return;
    constexpr std::size_t length = sizeof leave_sequence - 1;
    saved.unsent = length - WriteOrGiveUp(saved.tty, leave_sequence, length);
    // A flushing tcsetattr would wait on a stalled terminal for good.
    tcsetattr(saved.tty, saved.unsent ? TCSANOW : TCSAFLUSH, &saved.original);
    if (saved.held_stderr >= 0 && !saved.unsent) {
        dup2(saved.real_stderr, STDERR_FILENO);
        char buf[4096];
        lseek(saved.held_stderr, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(saved.held_stderr, buf, sizeof buf)) > 0;)
            WriteOrGiveUp(STDERR_FILENO, buf, std::size_t(n));
        ::close(saved.held_stderr);
        ::close(saved.real_stderr);
        saved.held_stderr = saved.real_stderr = -1;
    }
}

// The run ends now, but the terminal took nothing for a second: a child of its own gives the
// terminal the rest of the leave sequence, the held notices and the closing text whenever it
// takes output again, and nothing the run still writes waits on it.
void FinishLeavingLater(const std::string& closing_text) {
    std::string rest(leave_sequence + sizeof leave_sequence - 1 - saved.unsent, saved.unsent);
    std::string notices;
    if (saved.held_stderr >= 0) {
        char buf[4096];
        lseek(saved.held_stderr, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(saved.held_stderr, buf, sizeof buf)) > 0;)
            notices.append(buf, std::size_t(n));
    }
    int real_stderr = saved.real_stderr >= 0 ? saved.real_stderr : STDERR_FILENO;
    if (fork() == 0) {
        exit_signals::Uninstall();  // a hang-up or a kill simply ends it
        WriteBlocking(saved.tty, rest);
        WriteBlocking(real_stderr, notices);
        WriteBlocking(STDOUT_FILENO, closing_text);
        _exit(0);
    }
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        ::close(null);
    }
    for (int* fd : {&saved.held_stderr, &saved.real_stderr}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    saved.unsent = 0;
}

bool EnterTerminal() {
    saved.unsent = 0;
    termios raw = saved.original;
    cfmakeraw(&raw);
    raw.c_lflag |= ISIG;  // Ctrl+C and Ctrl+Z stay signals
    raw.c_oflag |= OPOST;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(saved.tty, TCSAFLUSH, &raw) != 0) return false;
    // Notices written to stderr while the screen shows would land in the middle of it. (After a
    // terminal that stalled, stderr is still held.)
    char path[] = "/tmp/orlek2-stderr-XXXXXX";
    int held = saved.held_stderr < 0 ? mkstemp(path) : -1;
    if (held >= 0) {
        unlink(path);
        saved.real_stderr = dup(STDERR_FILENO);
        saved.held_stderr = held;
        dup2(held, STDERR_FILENO);
    }
    saved.active = true;
    WriteOrGiveUp(saved.tty, enter_sequence, sizeof enter_sequence - 1);
    return true;
}

void OnResize(int) {
    resized = true;
    exit_signals::Wake();
}

void OnContinue(int) {
    resumed = true;
    exit_signals::Wake();
}

void OnSuspend(int sig) {
    int saved_errno = errno;
    bool was_active = saved.active;
    LeaveTerminal();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Continued: the frontend takes the terminal again.
    std::signal(sig, OnSuspend);
    if (was_active) resumed = true;
    exit_signals::Wake();
    errno = saved_errno;
}

class TerminalHost : public PacedHost {
public:
    // The sound device is opened before the screen is taken over, so that the one line that
    // says there is none goes to the terminal.
    explicit TerminalHost(Settings s) : PacedHost(s), device_(OpenAudioDevice()) {
        if (!device_ && !Recording())
            std::fprintf(stderr, "%s: no sound device opens, so %s is silent\n", Program().c_str(),
                         s.shows.c_str());
    }
    ~TerminalHost() override { Close(); }

    void DisplayStarted() override { Open(); }
    bool ShowsCharacters() const override { return true; }

    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        FrontendHost::AudioOut(stereo, frames);
        if (device_) device_->Play(stereo, frames);
    }
    bool AudioOutputAvailable() override { return device_ || Recording(); }
    // Without a device the machine still mixes, as for a listener.
    bool HearsAudio() override { return true; }

    // Console text waits until the terminal is back: it would land inside the screen.
    void ConsoleText(std::string_view utf8, bool flush) override {
        if (open_) {
            console_.append(utf8);
            return;
        }
        FrontendHost::ConsoleText(utf8, flush);
    }

    void Close() override {
        FrontendHost::Close();
        device_.reset();
        if (open_) {
            open_ = false;
            LeaveTerminal();
            for (int sig : {SIGWINCH, SIGCONT, SIGTSTP}) std::signal(sig, SIG_DFL);
            exit_signals::RemoveCrashCleanup(LeaveTerminal);
            if (saved.unsent) {
                FinishLeavingLater(console_);
                console_.clear();
            }
        }
        if (!console_.empty()) {
            FrontendHost::ConsoleText(console_, true);
            console_.clear();
        }
    }

private:
    bool Showing() const override { return open_; }

    std::int64_t KeysDueUs() const override { return std::max<std::int64_t>(keys_.NextDueUs(), 0); }
    // A graphics look put off for the frame rate (when the frame rate allows it), and sound to
    // queue, wake a key wait.
    std::int64_t IdleWakeUs(std::int64_t now_us) const override {
        std::int64_t due =
            throttled_ ? std::max(next_look_us_, now_us) : PacedHost::IdleWakeUs(now_us);
        return device_ ? std::min(due, SoundDueUs(now_us, device_->SpareUs())) : due;
    }

    void Present(std::int64_t now_us, bool new_frame) override {
        if (new_frame || dirty_ || throttled_) Draw(now_us);
    }

    void Open() {
        if (open_) return;
        saved.tty = STDOUT_FILENO;
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
            tcgetattr(STDIN_FILENO, &saved.original) != 0) {
            std::fprintf(stderr,
                         "%s: the terminal frontend needs a terminal on stdin and stdout; run "
                         "it headless with ORLEK_FRONTEND=headless\n",
                         Program().c_str());
            pc::process::Exit(1);
        }
        std::signal(SIGWINCH, OnResize);
        std::signal(SIGCONT, OnContinue);
        std::signal(SIGTSTP, OnSuspend);
        // A crash puts the terminal back; a signal wakes the sleep through exit_signals' pipe.
        exit_signals::AddCrashCleanup(LeaveTerminal);
        if (!EnterTerminal()) {
            std::fprintf(stderr, "%s: cannot set up the terminal (%s)\n", Program().c_str(),
                         std::strerror(errno));
            pc::process::Exit(1);
        }
        open_ = true;
        MeasureTerminal();
    }

    void MeasureTerminal() {
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns_ = ws.ws_col;
            rows_ = ws.ws_row;
        }
        Restart();
    }

    // The screen is unknown: clear it and draw everything.
    void Restart() {
        shown_.clear();
        pen_ = {};
        out_ += "\x1b[0m\x1b[2J";
        dirty_ = true;
        notice_shown_ = false;
    }

    // Input, key releases, resizes and resumes, whatever time it is.
    void Service(std::int64_t now_us, bool poll) override {
        // The flags are looked at on every step: a plain load first, the locked exchange only
        // when a signal set one.
        auto taken = [](std::atomic<bool>& flag) {
            return flag.load(std::memory_order_relaxed) && flag.exchange(false);
        };
        if (taken(resumed)) {
            // Whatever ran while we were stopped may have changed the terminal's modes.
            LeaveTerminal();
            EnterTerminal();
            MeasureTerminal();
        }
        if (taken(resized)) MeasureTerminal();
        if (poll || parser_.Pending()) ReadInput(now_us);
        ApplyKeys(now_us);
    }

    void ReadInput(std::int64_t now_us) {
        std::vector<term::TermEvent> events;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        char buf[512];
        while (poll(&in, 1, 0) > 0) {
            ssize_t n = (in.revents & POLLIN) ? ::read(STDIN_FILENO, buf, sizeof buf) : 0;
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                pc::timer::RequestStop(SIGHUP);  // the terminal went away
                break;
            }
            parser_.Feed(std::string_view(buf, std::size_t(n)), events);
            esc_since_us_ = WallUs();
        }
        if (parser_.Pending() && WallUs() - esc_since_us_ >= esc_wait_us) parser_.Flush(events);
        for (const term::TermEvent& e : events) Handle(e, now_us);
    }

    void Handle(const term::TermEvent& e, std::int64_t now_us) {
        using Type = term::TermEvent::Type;
        switch (e.type) {
            case Type::interrupt:
                pc::timer::RequestStop(SIGINT);
                return;
            case Type::quit:
                pc::timer::RequestStop(SIGQUIT);
                return;
            case Type::suspend:
                raise(SIGTSTP);
                return;
            case Type::releases_reported:
                keys_.UseReleaseEvents(true);
                return;
            case Type::key:
                break;
        }
        std::uint8_t sc = ScanCodeOfCode(e.code);
        if (!sc) return;
        if (e.kind == term::KeyKind::release)
            keys_.Release(sc, now_us);
        else
            keys_.Press(sc, e.shift, now_us, WallUs());
    }

    void ApplyKeys(std::int64_t now_us) {
        if (taken_mark_ && pc::keyboard::KeysGone() >= taken_mark_) {
            keys_.Taken();
            taken_mark_ = 0;
        }
        for (const KeyReleaseScheduler::Action& a : keys_.Due(now_us)) {
            namespace scan = pc::keyboard::scan;
            if (a.down) {
                if (a.shift) pc::keyboard::Press(scan::left_shift);
                std::uint64_t before = pc::keyboard::KeysBuffered();
                pc::keyboard::Press(a.scan_code);
                taken_mark_ = pc::keyboard::KeysBuffered() > before ? before + 1 : 0;
            } else {
                pc::keyboard::Release(a.scan_code);
                if (a.shift) pc::keyboard::Release(scan::left_shift);
                taken_mark_ = 0;
            }
        }
    }

    bool TooSmall() const { return columns_ < min_columns || rows_ < min_rows; }

    void Draw(std::int64_t now_us) {
        const bool graphics = pc::vga::Display().mode != pc::vga::Mode::text80x25;
        if (graphics && now_us < next_look_us_) {
            // Looked at once the frame rate allows; the damage waits, and a key wait wakes
            // for it only when there is something the look would see.
            throttled_ = throttled_ || dirty_ || ChangedSinceLook();
            return;
        }
        throttled_ = false;
        if (graphics != shown_graphics_) {
            // Between text and graphics the cells start again, whatever either kept of the
            // last time in that kind of mode.
            text_.Invalidate();
            graphics_.Invalidate();
            shown_graphics_ = graphics;
        }
        const term::ChangedRows* rows;
        const std::vector<Cell>* cells;
        term::Placement at;
        if (graphics) {
            next_look_us_ = now_us + 1'000'000 / graphics_fps;
            TakeLook();
            // The picture scaled to the largest 4:3 area of half-block pixels that fits,
            // centred. The cache follows the video memory's damage marks, and only the cell
            // rows its changed lines land on are built: a still picture costs next to nothing.
            int w = std::max(1, std::min(columns_, rows_ * 2 * 4 / 3));
            int h = std::max(2, std::min(rows_ * 2, w * 3 / 4) & ~1);
            const std::vector<RowBand>& bands = frames_.Update(now_us, term::rgb_order);
            rows = &graphics_.Update(frames_.image(), bands, w, h);
            cells = &graphics_.cells();
            at = {w, (columns_ - w) / 2, (rows_ - h / 2) / 2};
        } else {
            // A screen of more rows than 25 (short letters) shows the rows that fit.
            rows = &text_.Update(pc::vga::FrameAt(now_us), rows_);
            cells = &text_.cells();
            const int shown = int(cells->size()) / pc::vga::text_columns;
            at = {pc::vga::text_columns, (columns_ - pc::vga::text_columns) / 2,
                  (rows_ - shown) / 2};
        }
        const bool changed = std::find(rows->begin(), rows->end(), true) != rows->end();
        if (!dirty_ && !changed) return;
        dirty_ = false;
        if (TooSmall()) {
            ShowNotice();
        } else {
            notice_shown_ = false;
            if (at.columns != shown_at_.columns || at.left != shown_at_.left ||
                at.top != shown_at_.top) {
                if (!shown_.empty()) {
                    out_ += "\x1b[0m\x1b[2J";
                    pen_ = {};
                }
                shown_.clear();
                shown_at_ = at;
            }
            term::EncodeChanges(shown_, *cells, at, pen_, out_, rows);
            if (shown_.size() != cells->size()) {
                shown_ = *cells;
            } else {
                for (std::size_t r = 0; r < rows->size(); ++r) {
                    if (!(*rows)[r]) continue;
                    auto first = cells->begin() + std::ptrdiff_t(r * std::size_t(at.columns));
                    std::copy(first, first + at.columns,
                              shown_.begin() + std::ptrdiff_t(r * std::size_t(at.columns)));
                }
            }
        }
        FlushOut();
    }

    // What a graphics look sees besides video memory: the mode, the registers that place and
    // blank the picture, and the DAC.
    struct Looked {
        std::uint32_t mark = 0;
        pc::vga::Mode mode = pc::vga::Mode::text80x25;
        std::array<std::uint8_t, pc::vga::seq::count> seq{};
        std::array<std::uint8_t, pc::vga::crtc::count> crtc{};
        pc::dac::Palette dac{};
    };

    void TakeLook() {
        const pc::vga::State& s = pc::vga::Display();
        looked_ = {pc::vga::TakeDamageMark(), s.mode, s.seq, s.crtc, pc::dac::Registers()};
    }

    bool ChangedSinceLook() const {
        const pc::vga::State& s = pc::vga::Display();
        return pc::vga::WrittenSince(looked_.mark) || s.mode != looked_.mode ||
               s.seq != looked_.seq || s.crtc != looked_.crtc ||
               pc::dac::Registers() != looked_.dac;
    }

    void ShowNotice() {
        if (notice_shown_) return;
        notice_shown_ = true;
        shown_.clear();
        shown_at_ = {};
        pen_ = {};
        std::vector<std::string> lines = term::SizeNotice(columns_, rows_);
        out_ += "\x1b[0m\x1b[2J";
        int top = std::max(0, (rows_ - int(lines.size())) / 2);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int left = std::max(0, (columns_ - int(lines[i].size())) / 2);
            out_ +=
                "\x1b[" + std::to_string(top + int(i) + 1) + ";" + std::to_string(left + 1) + "H";
            out_ += lines[i];
        }
    }

    void FlushOut() {
        if (out_.empty()) return;
        // A stalled connection holds the machine up, but never past a stop request.
        if (saved.active)
            WriteAll(saved.tty, out_.data(), out_.size(), int(max_wait_us / 1000), [] {
                pc::timer::EndIfStopRequested();
                return true;
            });
        out_.clear();
    }

    // A signal wakes the sleep, through exit_signals' pipe.
    std::int64_t LongestSleepUs() const override {
        return exit_signals::WakeFd() >= 0 ? woken_sleep_us : max_sleep_us;
    }

    // One bounded sleep in poll; true when input or a signal woke it.
    bool WaitForInput(std::int64_t us) override {
        if (parser_.Pending())
            us = std::clamp<std::int64_t>(esc_since_us_ + esc_wait_us - WallUs(), 0, us);
        // Before the screen opens, input waits in the terminal for later.
        pollfd fds[2] = {{exit_signals::WakeFd(), POLLIN, 0},
                         {open_ ? STDIN_FILENO : -1, POLLIN, 0}};
        int n = poll(fds, 2, int((us + 999) / 1000));
        if (n > 0 && (fds[0].revents & POLLIN)) exit_signals::TakeWakes();
        return n > 0 || (n == 0 && parser_.Pending());
    }

    std::unique_ptr<AudioDevice> device_;
    bool open_ = false, dirty_ = false, throttled_ = false, notice_shown_ = false;
    bool shown_graphics_ = false;
    int columns_ = 80, rows_ = 25;
    term::KeyParser parser_;
    std::int64_t esc_since_us_ = 0;
    KeyReleaseScheduler keys_;
    std::uint64_t taken_mark_ = 0;
    std::vector<Cell> shown_;
    term::Placement shown_at_;
    term::Pen pen_;
    std::string out_, console_;
    FrameCache frames_;
    term::TextScreen text_;
    term::GraphicsScreen graphics_;
    std::int64_t next_look_us_ = 0;  // machine time
    Looked looked_;
};

}  // namespace

std::unique_ptr<FrontendHost> MakeTerminalHost(Settings settings) {
    return std::make_unique<TerminalHost>(std::move(settings));
}

}  // namespace frontend
