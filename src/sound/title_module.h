// The handle of the music the magazine plays: loaded at start-up, replaced by the options box
// when the reader switches tunes, stopped and freed at shut-down.
#pragma once

#include "sound/library.h"

namespace sound {

// -1 until the start-up has loaded a tune.
ModuleHandle TitleModule();
void SetTitleModule(ModuleHandle handle);

void ResetTitleModule();

}  // namespace sound
