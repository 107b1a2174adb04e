// The sound set-up screens of -S, which write ORLEK#2.CFG.
#pragma once

namespace sound {

void RunSoundSetup();

}  // namespace sound
