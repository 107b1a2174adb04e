// The pictures unit back to its state at the start of a run, every record of it at once (the
// magazine's reset calls this; a file that adds state adds its reset here).
#pragma once

namespace pictures {

void Reset();

}  // namespace pictures
