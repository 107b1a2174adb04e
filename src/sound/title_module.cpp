/*
 * Holds one module handle for the whole program; resetting it forgets the number without freeing
 * the module.
 */
#include "sound/title_module.h"

namespace sound {
namespace {

struct State {
    ModuleHandle module = -1;
} state;

}  // namespace

ModuleHandle TitleModule() {
    return state.module;
}

void SetTitleModule(ModuleHandle handle) {
    state.module = handle;
}

void ResetTitleModule() {
    state = State{};
}

}  // namespace sound
