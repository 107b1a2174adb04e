#include "effects/end_scroller.h"

namespace effects {

// Not built yet: returns at once.
void RunEndScroller(bool) {}

}  // namespace effects
