/*
 * Returns the video services, the interpreter and the music to their start states.
 */
#include "ansi/reset.h"

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "ansi/video_services.h"

namespace ansi {

void Reset() {
    ResetVideoServices();
    ResetAnsiInterpreter();
    ResetAnsiMusic();
}

}  // namespace ansi
