/* Prints the time, in ms since the epoch, at which the first top-level window is mapped on
   $DISPLAY, then exits. It waits in the X event queue, so that it takes no CPU from the program
   being started; a ready line goes to stderr once it listens.
     first_frame */
#include <X11/Xlib.h>
#include <stdio.h>
#include <sys/time.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    fprintf(stderr, "ready\n");
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
            struct timeval tv;
            gettimeofday(&tv, NULL);
            printf("%.3f\n", tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0);
            return 0;
        }
    }
}
