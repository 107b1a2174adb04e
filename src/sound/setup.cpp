#include "sound/setup.h"

namespace sound {

// Not built yet: returns at once, writing nothing.
void RunSoundSetup() {}

}  // namespace sound
