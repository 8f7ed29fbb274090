/*
 * Holds one instance handle, null until the setter stores one.
 */
#include "commands/KernelInstance.h"

namespace {

win::HINSTANCE kernelInstance = nullptr;

}  // namespace

win::HINSTANCE _GetKernelInstance() { return kernelInstance; }
void _SetKernelInstance(win::HINSTANCE instance) { kernelInstance = instance; }
