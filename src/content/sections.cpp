#include "content/sections.h"

namespace content {

// Not built yet: each entry returns at once with the main menu's screen as found.
void SectionMenu(int) {}

}  // namespace content
