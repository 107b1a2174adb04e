// The intro picture zoom: returns on a key press with the palette faded out; the key stays
// pending.
#pragma once

namespace effects {

void RunIntro();

}  // namespace effects
