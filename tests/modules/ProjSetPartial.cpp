// A project-settings library with two of its three entry points.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) bool ProjSettings_Create(void*, void*, std::uint8_t) { return true; }
extern "C" __attribute__((visibility("default"))) bool ProjSettings_Destroy(void*) { return true; }
