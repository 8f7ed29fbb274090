// The host's module messages and result codes, as every module's
// acrxEntryPoint receives and answers them.
#pragma once

namespace acad {

enum AppMsgCode : int {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
};

enum AppRetCode : int {
  kRetOK = 0,
  kRetError = 3,
};

// The version every module built for this host answers from acrxGetApiVersion.
inline constexpr int kApiVersion = 26;

// Signatures of the two entry points a module exports with C linkage.
using EntryPointFunction = int (*)(int message, void* packet);
using ApiVersionFunction = int (*)();

}  // namespace acad

// Declares the two entry points with C linkage and default visibility, so that the
// dynamic linker finds them while every other symbol of the module stays hidden.
#define QOR_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
