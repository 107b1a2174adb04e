#include "shell/startup.h"

#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace shell {

void RunMagazine() {}

}  // namespace shell
