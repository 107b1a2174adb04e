// The end scroller with the credits; with `abortable` set, Esc cuts it short.
#pragma once

namespace effects {

void RunEndScroller(bool abortable);

}  // namespace effects
