#include "frontend/x11_image.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace frontend {

struct X11Image::Segment {
    XShmSegmentInfo info{};
};

namespace {

bool attach_failed = false;
int OnAttachError(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// Shared memory needs the server on this machine: a display named ":N" or "unix:N".
bool LocalDisplay(Display* display) {
    const char* name = DisplayString(display);
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

X11Image::X11Image(Display* display, Window window) : display_(display), window_(window) {}

std::unique_ptr<X11Image> X11Image::Open(Display* display, Window window, int width, int height,
                                         bool allow_shared) {
    XWindowAttributes a;
    if (width <= 0 || height <= 0 || !XGetWindowAttributes(display, window, &a)) return nullptr;
    Visual* v = a.visual;
    // SDL asks for a direct-colour visual where there is one (for gamma ramps): its pixels are
    // laid out as true colour's.
    if ((v->c_class != TrueColor && v->c_class != DirectColor) || std::popcount(v->red_mask) != 8 ||
        std::popcount(v->green_mask) != 8 || std::popcount(v->blue_mask) != 8)
        return nullptr;
    std::unique_ptr<X11Image> image(new X11Image(display, window));
    if (!(allow_shared && image->AttachShared(v, a.depth, width, height)) &&
        !image->CreatePlain(v, a.depth, width, height))
        return nullptr;
    if (image->image_->bits_per_pixel != 32 || image->image_->byte_order != LSBFirst)
        return nullptr;
    image->order_ = {std::countr_zero(v->red_mask), std::countr_zero(v->green_mask),
                     std::countr_zero(v->blue_mask), 0};
    image->gc_ = XCreateGC(display, window, 0, nullptr);
    std::memset(image->image_->data, 0, std::size_t(image->pitch()) * height);
    return image;
}

bool X11Image::AttachShared(Visual* visual, int depth, int width, int height) {
    if (!LocalDisplay(display_) || !XShmQueryExtension(display_)) return false;
    segment_ = std::make_unique<Segment>();
    XShmSegmentInfo& info = segment_->info;
    image_ = XShmCreateImage(display_, visual, unsigned(depth), ZPixmap, nullptr, &info,
                             unsigned(width), unsigned(height));
    if (!image_) return false;
    info.shmid =
        shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
    void* memory = info.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(info.shmid, nullptr, 0);
    if (memory != reinterpret_cast<void*>(-1)) {
        info.shmaddr = image_->data = static_cast<char*>(memory);
        info.readOnly = False;
        attach_failed = false;
        XErrorHandler before = XSetErrorHandler(OnAttachError);
        XShmAttach(display_, &info);
        XSync(display_, False);
        XSetErrorHandler(before);
        shm_attached_ = !attach_failed;
        completion_type_ = XShmGetEventBase(display_) + ShmCompletion;
    }
    // Marked for removal at once: the segment goes when both sides let go, also after a crash.
    if (info.shmid >= 0) shmctl(info.shmid, IPC_RMID, nullptr);
    if (shm_attached_) return true;
    if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    segment_.reset();
    return false;
}

bool X11Image::CreatePlain(Visual* visual, int depth, int width, int height) {
    image_ = XCreateImage(display_, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width),
                          unsigned(height), 32, 0);
    if (!image_) return false;
    // XDestroyImage frees it.
    image_->data = static_cast<char*>(std::malloc(std::size_t(image_->bytes_per_line) * height));
    return image_->data != nullptr;
}

X11Image::~X11Image() {
    if (display_ && gc_) XFreeGC(display_, gc_);
    if (shm_attached_) {
        if (display_) {
            // XSync also waits out a put still being read.
            XShmDetach(display_, &segment_->info);
            XSync(display_, False);
        }
        shmdt(segment_->info.shmaddr);
        image_->data = nullptr;
    }
    if (image_) XDestroyImage(image_);  // only memory of our own
}

void X11Image::Put(const std::vector<PutRect>& rects) {
    // Reading the picture while the server reads it too is fine: only drawing must wait.
    std::size_t bytes = 0;
    for (const PutRect& r : rects) bytes += std::size_t(r.w) * r.h * 4;
    if (shm_attached_ && bytes > small_put_bytes) {
        // Requests are read in order: the word that the last was read covers them all.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const PutRect& r = rects[i];
            bool last = i + 1 == rects.size();
            if (last) put_serial_ = NextRequest(display_);
            XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.w),
                         unsigned(r.h), last ? True : False);
        }
        busy_ = !rects.empty();
    } else {
        for (const PutRect& r : rects)
            XPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.w),
                      unsigned(r.h));
    }
    XFlush(display_);
}

void X11Image::Seen(const XEvent& e) {
    // A word about an earlier put says nothing about the last one.
    if (busy_ && e.type == completion_type_ && e.xany.serial >= put_serial_) busy_ = false;
}

void X11Image::TakeWord() {
    XEvent e;
    // Also reads everything else that came into Xlib's queue.
    while (busy_ && XCheckTypedEvent(display_, completion_type_, &e)) Seen(e);
}

void X11Image::WaitUntilRead() {
    TakeWord();
    if (!busy_) return;
    // Not there yet, or taken by someone else: a round trip ends after the put was read.
    XSync(display_, False);
    busy_ = false;
}

}  // namespace frontend
