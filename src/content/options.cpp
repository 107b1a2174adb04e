#include "content/options.h"

namespace content {
namespace {

Options options;

}  // namespace

Options& CurrentOptions() {
    return options;
}

// The options box is not built yet: the key returns at once with the screen as found.
void ShowOptionsDialog() {}

}  // namespace content
