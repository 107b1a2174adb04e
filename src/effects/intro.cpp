#include "effects/intro.h"

namespace effects {

// Not built yet: returns at once and leaves no key behind.
void RunIntro() {}

}  // namespace effects
