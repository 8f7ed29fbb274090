// The ribbon bridge: the host's ribbon elements by name, through handles.
// A handle is an opaque non-zero value for an element of the host's ribbon;
// 0 and values the bridge never handed out name nothing (queries answer
// false, changes do nothing).
#pragma once

#include <cstdint>
#include <string>

class OV_ACAD_Ribbon {
 public:
  // True and a non-zero handle when the host's ribbon has an element of the
  // name (without case); false and 0 otherwise.
  static bool GetRibbon(std::wstring name, uint64_t& handle);
  static bool IsRibbonActive(uint64_t handle);
  // Makes the element the current one (one at a time).
  static void SetRibbonActive(uint64_t handle);
  static bool IsRibbonEnabled(uint64_t handle);
  static void SetRibbonEnabled(uint64_t handle, bool enabled);
  static bool IsRibbonVisible(uint64_t handle);
  static void SetRibbonVisible(uint64_t handle, bool visible);
  // Keeps the ribbon from redrawing while menu groups load and unload; the
  // pairs nest, and an end without a begin does nothing.
  static void BeginRibbonLockInvisible();
  static void EndRibbonLockInvisible();
};
