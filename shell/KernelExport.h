// The functions the kernel exports by name to application modules.
#pragma once

#define QOR_KERNEL_EXPORT extern "C" __attribute__((visibility("default")))
