// The program-wide erase protection lives in the application's object
// overrule, above the exports: the application hands its switch down at kernel
// start-up. Without it the protection reads off and switching it changes
// nothing, as the overrule answers without its instance.
#pragma once

struct TProtectionSwitch {
  bool (*isActive)();
  void (*setActive)(bool on);
};

// A switch with a null member counts as none.
void _SetProtectionSwitch(const TProtectionSwitch& protection);
