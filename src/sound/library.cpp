#include "sound/library.h"

namespace sound {
namespace {
int device = device_silent;
}
void SetDefaults() {}
void LoadConfig(std::string_view) {}
void DetectDevice() {
    device = device_silent;
}
void SetDevice(int d) {
    device = d;
}
int Device() {
    return device;
}
void SetOutputMode(int) {}
void Init() {}
int LoadModule(std::string_view) {
    return 0;
}
void PlayModule(int, int) {}
void StopModule(int) {}
void FreeModule(int) {}
void Close() {}
}  // namespace sound
