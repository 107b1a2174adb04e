#include "magazine.h"

#include "ansi/reset.h"
#include "content/reset.h"
#include "effects/reset.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pictures/reset.h"
#include "screen/reset.h"
#include "shell/reset.h"
#include "sound/reset.h"

void ResetMagazine() {
    pc::ResetMachine();
    // Top down, so that a unit's reset may still use the units below it (the sound library
    // releases its modules before the screen forgets its state).
    shell::Reset();
    effects::Reset();
    content::Reset();
    pictures::Reset();
    ansi::Reset();
    sound::Reset();
    screen::Reset();
}
