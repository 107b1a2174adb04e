/*
 * Returns the set-up, the library and the title handle to their initial state.
 */
#include "sound/reset.h"

#include "sound/library.h"
#include "sound/setup.h"
#include "sound/title_module.h"

namespace sound {

void Reset() {
    ResetSoundSetup();
    ResetLibrary();
    ResetTitleModule();
}

}  // namespace sound
