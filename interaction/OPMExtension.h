// The kernel's extension of the host's property palette, registered as the
// last step of the kernel's start-up and unregistered as the first of its
// unload.
#pragma once

// False when nothing was registered. The palette's properties are not served
// yet, so nothing is registered so far.
bool _OPMExtRegister();
// True unless the host refused with a COM error.
bool _OPMExtUnregister();

// The setting "qoropmext" of the kernel (module 0, no section; on), read once:
// the palette follows a change at the next start.
bool _GetOPMExtEnabled();
bool _SetOPMExtEnabled(bool on);
