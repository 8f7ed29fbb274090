// The contract between the kernel and an application-module library, as the
// module host uses it: the entry points it looks up, the event record it
// hands to ModulEvent and the interface-type table that the check compares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/InterfaceRecords.h"
#include "datamodel/AcadOpenClass.h"
#include "datamodel/ObjectKind.h"
#include "platform/win/Types.h"

// The records, the event codes, the entry points' types and the interface-type
// table are the module developer's header (records/qorModule.h), so that the
// kernel and the modules built against the tree cannot drift apart. The
// kernel leaves out the modules' declarations: its own CADInterfaceCheck takes
// a model.
#define QOR_KERNEL 1
#include "records/qorModule.h"

static_assert(sizeof(win::HWND) == sizeof(TCADWindowHandle));
static_assert(sizeof(TCADObjectKind) == 1 && sizeof(TCADUsrAttrDesc) == 258);

// The kernel calls the entry points through pointers of the header's types.
using ModulInitFunction = TModulInit*;
using ModulRunFunction = TModulRun*;
using ModulExitFunction = TModulExit*;
using ModulEventFunction = TModulEvent*;
using ModulTranslateMsgFunction = TModulTranslateMsg*;
using ModulCanTransformFunction = TModulCanTransform*;
using ModulTransformFunction = TModulTransform*;
using CADInterfaceCheckFunction = TCADInterfaceCheck*;

// One line of the interface-type table: the index a module is asked for, the
// type's name in the alert, the kernel's size, and whether -1 also passes (the
// terrain types, which a module without the terrain interface does not know).
struct TInterfaceType {
  std::int32_t Index;
  const char* Name;
  std::int32_t Size;
  bool UnknownAccepted;
};

// The header's table as the check walks it. ModulHost.cpp holds it against
// the kernel's own records at compile time.
inline constexpr TInterfaceType kInterfaceTypes[] = {
#define QOR_KERNEL_INTERFACE_TYPE(index, name, size, unknownAccepted) {index, name, size, (unknownAccepted) != 0},
    QOR_INTERFACE_TYPES(QOR_KERNEL_INTERFACE_TYPE)
#undef QOR_KERNEL_INTERFACE_TYPE
};
inline constexpr int kInterfaceTypeCount = sizeof kInterfaceTypes / sizeof kInterfaceTypes[0];
static_assert(kInterfaceTypeCount == 53);
