// The window's picture kept in the X server's own pixel layout and put into the window by us,
// not by SDL: SDL waits for the server's answer after every put (XSync), a second wake at every
// frame of a pulsing colour. Small changes go through the connection and need no answer; large
// ones go through shared memory, which the server reads after the put returns: the picture is
// drawn on again only once the server said it has read it (its completion event, usually there
// long before the next frame).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/render.h"

namespace frontend {

struct PutRect {
    int x, y, w, h;
};

class X11Image {
public:
    // Null when the window does not keep 32-bit pixels of 8 bits a colour. The picture is in
    // memory shared with the server where the server is on this machine and allows it.
    static std::unique_ptr<X11Image> Open(Display* display, Window window, int width, int height,
                                          bool allow_shared = true);
    ~X11Image();
    X11Image(const X11Image&) = delete;
    X11Image& operator=(const X11Image&) = delete;

    int width() const { return image_->width; }
    int height() const { return image_->height; }
    int pitch() const { return image_->bytes_per_line; }
    std::uint8_t* pixels() { return reinterpret_cast<std::uint8_t*>(image_->data); }
    const PixelOrder& order() const { return order_; }
    bool shared() const { return shm_attached_; }

    // The window is gone and its requests would be errors: the picture goes without a word
    // to the server.
    void Forget() { display_ = nullptr; }

    // Puts these rectangles of the picture into the window at the same place and sends them.
    void Put(const std::vector<PutRect>& rects);
    // Whether the server may still be reading the picture: drawing must wait.
    bool Busy() const { return busy_; }
    // Takes an event from the connection: the server's word that it read the picture.
    void Seen(const XEvent& e);
    // Reads what came on the connection and takes the server's word from it, if there.
    void TakeWord();
    // Returns once the server has read the picture: at once when its word is already there,
    // else after a round trip.
    void WaitUntilRead();

    // Up to this many bytes a frame go through the connection: a round trip costs more than
    // copying them, and they fit the socket's buffer without blocking.
    static constexpr std::size_t small_put_bytes = 64 * 1024;

private:
    X11Image(Display* display, Window window);
    bool AttachShared(Visual* visual, int depth, int width, int height);
    bool CreatePlain(Visual* visual, int depth, int width, int height);

    Display* display_;
    Window window_;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    PixelOrder order_;
    bool shm_attached_ = false;
    bool busy_ = false;
    unsigned long put_serial_ = 0;  // of the last shared put
    int completion_type_ = -1;
    struct Segment;
    std::unique_ptr<Segment> segment_;
};

}  // namespace frontend
