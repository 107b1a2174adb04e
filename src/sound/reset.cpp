#include "sound/reset.h"

#include "sound/library.h"
#include "sound/setup.h"

namespace sound {

void Reset() {
    ResetSoundSetup();
    ResetLibrary();
}

}  // namespace sound
