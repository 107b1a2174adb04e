/*
 * Puts the end scroller's state back to its starting values.
 */
#include "effects/reset.h"

#include "effects/end_scroller.h"

namespace effects {

void Reset() {
    ResetEndScroller();
}

}  // namespace effects
