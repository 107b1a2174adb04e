/* Built and run by bench/idle_cpu.sh: a program that does nothing but wake RATE times a second
   for SECONDS, sleeping in poll as the magazine does, so that the scheduler's count of its time
   says what waking alone costs on this machine.
     cc -O2 -o wake_floor bench/wake_floor.c && ./wake_floor RATE SECONDS */
#include <poll.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int rate = atoi(argv[1]), seconds = atoi(argv[2]);
    if (rate <= 0 || seconds <= 0) return 2;
    for (long i = 0; i < (long)rate * seconds; ++i) poll(NULL, 0, 1000 / rate);
    return 0;
}
