// "Other stuff": the main menu's seventh entry, a menu of five that takes the place of the
// main menu's entries below the title art and brings them back on Esc.
#pragma once

namespace shell {

void OtherStuff();

}  // namespace shell
