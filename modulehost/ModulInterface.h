// The contract between the kernel and an application-module library: the
// entry points it looks up, the event record it hands to ModulEvent and the
// byte sizes of the interface types that the interface check compares.
//
// The records bind both sides byte for byte; each carries a static_assert on
// its size and, where modules read fields, on their offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/InterfaceRecords.h"
#include "datamodel/AcadOpenClass.h"
#include "datamodel/ObjectKind.h"
#include "platform/win/Types.h"

using ModelHandle = void*;
class TGeoTrans;

// The event record (packed: the 1.0 at 45 and the payload at 56 are not on
// their natural boundaries).
#pragma pack(push, 1)
struct TCADMessage {
  std::int32_t Code;
  std::uint8_t Reserved4[12];
  void* Data;
  std::int32_t Reserved24;
  std::uint8_t Option;
  std::uint8_t Reserved29[16];
  double One;
  std::uint8_t Reserved53[3];
  std::uint8_t Payload[40];
};
#pragma pack(pop)
static_assert(sizeof(TCADMessage) == 96);
static_assert(offsetof(TCADMessage, Data) == 16 && offsetof(TCADMessage, Option) == 28);
static_assert(offsetof(TCADMessage, One) == 45 && offsetof(TCADMessage, Payload) == 56);

// The payload offsets inside the record.
inline constexpr std::size_t kMessagePointOffset = 56;
inline constexpr std::size_t kMessageIdsOffset = 80;
inline constexpr std::size_t kMessageIdCountOffset = 88;
inline constexpr std::size_t kMessageFieldIdOffset = 56;
inline constexpr std::size_t kMessageFieldValueOffset = 64;
inline constexpr std::size_t kMessageFieldLockedOffset = 72;

// The window message of 64-bit Windows; the kernel only passes zeros.
struct TMsg {
  win::HWND Window;
  std::uint32_t Message;
  std::uint64_t WParam;
  std::int64_t LParam;
  std::uint32_t Time;
  std::int32_t PointX;
  std::int32_t PointY;
  std::uint32_t Private;
};
static_assert(sizeof(TMsg) == 48);

struct TRect {
  std::int32_t Left, Top, Right, Bottom;
};
static_assert(sizeof(TRect) == 16);

// The 16 ignore flags of a style (the kind set is the interface's).
using TStyleIgnoreMask = std::uint16_t;
static_assert(sizeof(TStyleIgnoreMask) == 2);
static_assert(sizeof(TCADObjectKind) == 1 && sizeof(TCADUsrAttrDesc) == 258);

// The entry points of a module library, looked up by these names.
using ModulInitFunction = bool (*)(win::HWND frame, win::HWND mainWindow, ModelHandle model);
using ModulRunFunction = void (*)(ModelHandle model);
using ModulExitFunction = bool (*)(ModelHandle model);
using ModulEventFunction = void (*)(ModelHandle model, TCADMessage* message);
using ModulTranslateMsgFunction = bool (*)(ModelHandle model, TMsg* message);
using ModulCanTransformFunction = bool (*)();
using ModulTransformFunction = void (*)(ModelHandle model, TGeoTrans* run, std::uint8_t* stop);
using CADInterfaceCheckFunction = std::int32_t (*)(std::int32_t typeIndex);

// One line of the interface-type table: the index a module is asked for, the
// type's name in the alert, the kernel's size, and whether -1 also passes (the
// terrain types, which a module without the terrain interface does not know).
struct TInterfaceType {
  std::int32_t Index;
  const char* Name;
  std::int32_t Size;
  bool UnknownAccepted;
};

inline constexpr int kInterfaceTypeCount = 53;
extern const TInterfaceType kInterfaceTypes[kInterfaceTypeCount];
