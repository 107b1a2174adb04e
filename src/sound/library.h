// The sound library (interim: silent until the libxmp player lands).
#pragma once

#include <string_view>

namespace sound {

inline constexpr int device_gus = 0, device_pas = 1, device_wss = 2, device_sound_blaster = 3,
                     device_silent = 4;

void SetDefaults();
void LoadConfig(std::string_view name);
void DetectDevice();
void SetDevice(int device);
int Device();
void SetOutputMode(int mode);
void Init();
int LoadModule(std::string_view file_name);
void PlayModule(int handle, int extra_channels);
void StopModule(int handle);
void FreeModule(int handle);
void Close();

}  // namespace sound
