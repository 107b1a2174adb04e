/* Preloaded into the magazine by bench/idle_cpu.sh: writes the time (ms since the epoch) at
   which the first frame was handed to the display, through either of SDL's ways of presenting or
   Xlib's two that the window uses under X11,
   into the file $FIRST_FRAME_FILE.
     cc -shared -fPIC -O2 -o first_frame.so bench/first_frame.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

static int marked;

static void Mark(void) {
    if (marked) return;
    marked = 1;
    const char* name = getenv("FIRST_FRAME_FILE");
    FILE* f = name ? fopen(name, "w") : NULL;
    if (!f) return;
    struct timeval tv;
    gettimeofday(&tv, NULL);
    fprintf(f, "%.3f\n", tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0);
    fclose(f);
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real(window);
    Mark();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real)
        real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    Mark();
    return result;
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    Mark();
}

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx,
              int dy, unsigned w, unsigned h) {
    static int (*real)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
    if (!real)
        real = (int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned,
                        unsigned))dlsym(RTLD_NEXT, "XPutImage");
    int result = real(display, drawable, gc, image, sx, sy, dx, dy, w, h);
    Mark();
    return result;
}

int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy,
                 int dx, int dy, unsigned w, unsigned h, int send_event) {
    static int (*real)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned,
                       int);
    if (!real)
        real = (int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned,
                        int))dlsym(RTLD_NEXT, "XShmPutImage");
    int result = real(display, drawable, gc, image, sx, sy, dx, dy, w, h, send_event);
    Mark();
    return result;
}
