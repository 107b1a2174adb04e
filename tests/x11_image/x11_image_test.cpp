// The window's picture reaches the X server where it was drawn: rectangles small enough for the
// connection and large ones through shared memory, in a picture with and without it, each
// leaving the rest of the window as it was. Against a private Xvfb; skipped without one.
// gtest before Xlib, whose macros (None, Bool, Status) clash with its names.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include "frontend/x11_image.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using frontend::PutRect;
using frontend::X11Image;

constexpr int width = 240, height = 180;

// An Xvfb of our own, which says its display number on a pipe once it listens.
class Server {
public:
    Server() {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stderr);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (n > 0) display_ = XOpenDisplay((":" + std::to_string(std::atoi(number))).c_str());
    }
    ~Server() {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display* display() const { return display_; }

private:
    pid_t pid_ = -1;
    Display* display_ = nullptr;
};

// A pixel for every place, different from its neighbours and from black.
std::uint32_t PatternAt(int x, int y, int round) {
    return std::uint32_t(0x00010101 + x * 0x000301 + y * 0x030100 + round * 0x500000) & 0xFFFFFF;
}

struct PutCase {
    const char* name;
    bool shared;
};

class X11ImagePut : public testing::TestWithParam<PutCase> {
protected:
    void SetUp() override {
        if (!server_.display()) GTEST_SKIP() << "no Xvfb";
        Display* d = server_.display();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, 0, 0);
        XMapWindow(d, window_);
        XSync(d, False);
        image_ = X11Image::Open(d, window_, width, height, GetParam().shared);
        ASSERT_TRUE(image_);
        ASSERT_EQ(image_->shared(), GetParam().shared);
    }

    void Draw(int round) {
        image_->WaitUntilRead();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image_->pixels() + y * image_->pitch());
            for (int x = 0; x < width; ++x) row[x] = PatternAt(x, y, round);
        }
    }

    // The window's pixels, as the server has them.
    std::vector<std::uint32_t> Shown() {
        XImage* got =
            XGetImage(server_.display(), window_, 0, 0, width, height, AllPlanes, ZPixmap);
        std::vector<std::uint32_t> out;
        if (!got) return out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(XGetPixel(got, x, y) & 0xFFFFFF);
        XDestroyImage(got);
        return out;
    }

    // Which round of the pattern each pixel should show after these puts: -1 for black.
    static void Expect(std::vector<int>& rounds, const std::vector<PutRect>& rects, int round) {
        for (const PutRect& r : rects)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) rounds[std::size_t(y) * width + x] = round;
    }

    static int Mismatches(const std::vector<std::uint32_t>& shown, const std::vector<int>& rounds,
                          std::string& first) {
        int bad = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int round = rounds[std::size_t(y) * width + x];
                std::uint32_t want = round < 0 ? 0 : PatternAt(x, y, round);
                std::uint32_t got = shown[std::size_t(y) * width + x];
                if (got == want) continue;
                if (!bad++) {
                    char text[96];
                    std::snprintf(text, sizeof text, "(%d,%d) is %06x, not %06x", x, y, got, want);
                    first = text;
                }
            }
        return bad;
    }

    static Server server_;
    Window window_ = 0;
    std::unique_ptr<X11Image> image_;
};

Server X11ImagePut::server_;

TEST_P(X11ImagePut, ShowsWhatWasPutWhereItWasDrawnAndNothingElse) {
    ASSERT_EQ(image_->width(), width);
    ASSERT_GE(image_->pitch(), width * 4);
    std::vector<int> rounds(std::size_t(width) * height, -1);
    // A word's worth, then rectangles past the connection's share at once, then small ones
    // into memory the server read a moment ago.
    const std::vector<std::vector<PutRect>> frames = {
        {{17, 9, 31, 14}},
        {{0, 0, width, 100}, {5, 120, 200, 50}},
        {{1, 1, 1, 1}, {width - 3, height - 2, 3, 2}, {100, 60, 40, 30}},
    };
    ASSERT_GT(std::size_t(width) * 100 * 4, X11Image::small_put_bytes);
    for (std::size_t round = 0; round < frames.size(); ++round) {
        Draw(int(round));
        image_->Put(frames[round]);
        Expect(rounds, frames[round], int(round));
        std::vector<std::uint32_t> shown = Shown();
        ASSERT_EQ(shown.size(), rounds.size());
        std::string first;
        EXPECT_EQ(Mismatches(shown, rounds, first), 0) << "after put " << round << ": " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Memory, X11ImagePut,
                         testing::Values(PutCase{"shared_with_the_server", true},
                                         PutCase{"own", false}),
                         [](const testing::TestParamInfo<PutCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
