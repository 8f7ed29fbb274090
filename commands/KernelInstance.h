// The kernel module's instance handle, kept by its library entry: the
// resources of the kernel's menus and dialogs are looked up in it.
#pragma once

#include "platform/win/Types.h"

win::HINSTANCE _GetKernelInstance();
void _SetKernelInstance(win::HINSTANCE instance);
