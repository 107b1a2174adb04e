// Whether an X window shows what a PNG holds, pixel for pixel:
//   orlek_window_grab WINDOW FILE.png
// WINDOW is the window's id (as xdotool prints it). Exit 0 when they are equal, 1 with the
// first difference, 2 when either cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include "support/viewer_run.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orlek_window_grab WINDOW FILE.png\n");
        return 2;
    }
    testing_support::Png png = testing_support::ReadPng(argv[2]);
    if (!png.width) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    // Base 0 takes the id in decimal or, with a 0x prefix, in hexadecimal.
    Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return 2;
    // Equal sizes let one pair of loop bounds serve both pictures below. Another size counts as a
    // difference, so the exit code is 1, not 2.
    if (a.width != png.width || a.height != png.height) {
        std::printf("the window is %dx%d, the picture %dx%d\n", a.width, a.height, png.width,
                    png.height);
        return 1;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return 2;
    const Visual* v = a.visual;
    // Moves a channel's bits down to bit 0: pixel 0x123456 with mask 0xFF00 gives 0x3400 >> 8 =
    // 0x34, or 52. The result is compared with the PNG's byte as it is, so the visual has to have
    // 8 bits a channel; a 5-bit one would give 31 at full intensity where the picture has 255.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = __builtin_ctzl(mask);
        return int((pixel & mask) >> shift);
    };
    int differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            int r = channel(p, v->red_mask), g = channel(p, v->green_mask),
                b = channel(p, v->blue_mask);
            const std::uint8_t* want = png.At(x, y);
            if (r == want[0] && g == want[1] && b == want[2]) continue;
            // Just the first difference is described; the count goes on for the total.
            if (!differ++)
                std::printf("(%d,%d) shows %d,%d,%d, the picture has %d,%d,%d\n", x, y, r, g, b,
                            want[0], want[1], want[2]);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (differ) std::printf("%d pixels differ\n", differ);
    return differ ? 1 : 0;
}
