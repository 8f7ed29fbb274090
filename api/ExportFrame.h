// The frame every exported function runs its work in: the kernel's module
// state for the length of the call, the result preset to its failure value,
// the five exception handlers reporting under the export's name, and the
// result shapes of the interface (texts through one copy routine, the 256-byte
// record). Exports that act on a drawing hold its nested lock through
// TDocumentLock for as long as their work needs it.
//
// What an export leaves out of the frame is data: the deviation table below,
// looked up by the export's name when the call is compiled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "records/InterfaceRecords.h"
#include "shell/DocData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorShortString.h"
#include "foundation/qorString.h"
#include "platform/mfc/ModuleState.h"

namespace acad {
class AcApDocument;
}

// The kernel's own module state, current while an export runs.
mfc::AFX_MODULE_STATE* _KernelModuleState();

enum class TExportFrameKind : std::uint8_t {
  // Module state, the five handlers: every export not in the table.
  kGuarded,
  // Module state, no handlers: an exception reaches the calling module after
  // the lock is released and the module state restored.
  kUnguarded,
  // Neither: the export forwards directly.
  kDirect,
  // The five handlers without the module-state switch.
  kStateless,
};

struct TExportDeviation {
  std::string_view name;
  TExportFrameKind kind;
};

// The exports that leave parts of the frame out.
inline constexpr TExportDeviation kExportDeviations[] = {
    {"ApplGetModulMainOwner", TExportFrameKind::kUnguarded},
    {"ApplGetLocale", TExportFrameKind::kUnguarded},
    {"ApplGetTheme", TExportFrameKind::kUnguarded},
    {"ApplGetRibbon_s", TExportFrameKind::kUnguarded},
    {"ApplGetMainMenu_s", TExportFrameKind::kUnguarded},
    {"ApplGetToolbox_s", TExportFrameKind::kUnguarded},
    {"CommandGetModel", TExportFrameKind::kUnguarded},
    {"CommandSetIcon", TExportFrameKind::kUnguarded},
    {"ModelOpen", TExportFrameKind::kUnguarded},
    {"ModelOpenTemp", TExportFrameKind::kUnguarded},
    {"ModelSave", TExportFrameKind::kUnguarded},
    {"ModelGet", TExportFrameKind::kUnguarded},
    {"ModelGetGUID", TExportFrameKind::kUnguarded},
    {"ModelGetActiveModel", TExportFrameKind::kUnguarded},
    {"ModelGetCount", TExportFrameKind::kUnguarded},
    {"ModelGetByIndex", TExportFrameKind::kUnguarded},
    {"ModelGetLocale", TExportFrameKind::kUnguarded},
    {"ModelGetIntelliDraw", TExportFrameKind::kUnguarded},
    {"ModelGetSymbolPath", TExportFrameKind::kUnguarded},
    {"ModelGetUnitSizeMM", TExportFrameKind::kUnguarded},
    {"ModelBringToFront", TExportFrameKind::kUnguarded},
    {"ModelValid", TExportFrameKind::kUnguarded},
    {"ModelFastRedraw", TExportFrameKind::kUnguarded},
    {"ModelEraseComplete", TExportFrameKind::kUnguarded},
    {"ModelGetScale", TExportFrameKind::kUnguarded},
    {"ModelGetScaleFactor", TExportFrameKind::kUnguarded},
    {"ModulLibGetVersion", TExportFrameKind::kUnguarded},
    {"ModelGetModul", TExportFrameKind::kUnguarded},
    {"ModelGetHandleOfModul", TExportFrameKind::kUnguarded},
    {"UsrClassGetID", TExportFrameKind::kUnguarded},
    {"UsrClassGetByID", TExportFrameKind::kUnguarded},
    {"UsrClassIsChild", TExportFrameKind::kUnguarded},
    {"UsrObjectGetClass", TExportFrameKind::kUnguarded},
    {"UsrObjectSetDataGIS", TExportFrameKind::kDirect},
    {"ApplShowMainDlg", TExportFrameKind::kDirect},
    {"ApplGetRibbon", TExportFrameKind::kDirect},
    {"ApplIsRibbonActive", TExportFrameKind::kDirect},
    {"ApplSetRibbonActive", TExportFrameKind::kDirect},
    {"ApplIsRibbonEnabled", TExportFrameKind::kDirect},
    {"ApplSetRibbonEnabled", TExportFrameKind::kDirect},
    {"ApplIsRibbonVisible", TExportFrameKind::kDirect},
    {"ApplSetRibbonVisible", TExportFrameKind::kDirect},
    {"ApplGetMainMenu", TExportFrameKind::kDirect},
    {"ApplSetMainMenuVisible", TExportFrameKind::kDirect},
    {"ApplGetToolbox", TExportFrameKind::kDirect},
    {"ApplSetToolboxEnabled", TExportFrameKind::kDirect},
    {"ApplIsToolboxEnabled", TExportFrameKind::kDirect},
    {"SoundPlayError", TExportFrameKind::kDirect},
    {"SoundPlayWarn", TExportFrameKind::kDirect},
    {"SoundPlayDone", TExportFrameKind::kDirect},
    // The math family switches the module state and has no handlers.
    {"ValIsEqual", TExportFrameKind::kUnguarded},
    {"ValIsZero", TExportFrameKind::kUnguarded},
    {"AngleNorm", TExportFrameKind::kUnguarded},
    {"AngleNorm2", TExportFrameKind::kUnguarded},
    {"AngleEqual", TExportFrameKind::kUnguarded},
    {"Vec2Length", TExportFrameKind::kUnguarded},
    {"Vec2Dist", TExportFrameKind::kUnguarded},
    {"Vec2EqualVec", TExportFrameKind::kUnguarded},
    {"Vec2Sub", TExportFrameKind::kUnguarded},
    {"Vec2Add", TExportFrameKind::kUnguarded},
    {"Vec2Norm", TExportFrameKind::kUnguarded},
    {"Vec2ScaleVec", TExportFrameKind::kUnguarded},
    {"Vec3Equal", TExportFrameKind::kUnguarded},
    {"Vec3Length", TExportFrameKind::kUnguarded},
    {"Vec3Dist", TExportFrameKind::kUnguarded},
    {"Vec3Sub", TExportFrameKind::kUnguarded},
    {"Vec3Add", TExportFrameKind::kUnguarded},
    {"Vec3CrossProduct", TExportFrameKind::kUnguarded},
    {"Vec3Norm", TExportFrameKind::kUnguarded},
    {"Vec3ScaleVec", TExportFrameKind::kUnguarded},
    {"RotateVec3", TExportFrameKind::kUnguarded},
    {"PointOnLine3", TExportFrameKind::kUnguarded},
    {"SweepAngle3", TExportFrameKind::kUnguarded},
    {"LineCrossPlane", TExportFrameKind::kUnguarded},
    {"PointIntoPlane", TExportFrameKind::kUnguarded},
    {"TransMatCreate", TExportFrameKind::kUnguarded},
    {"TransMatFree", TExportFrameKind::kUnguarded},
    {"TransMatSetOrtho", TExportFrameKind::kUnguarded},
    {"TransMatScale", TExportFrameKind::kUnguarded},
    {"TransMatTranslate", TExportFrameKind::kUnguarded},
    {"TransMatInvert", TExportFrameKind::kUnguarded},
    {"TransMatLoadIdentity", TExportFrameKind::kUnguarded},
    {"TransMatMultVec", TExportFrameKind::kUnguarded},
    {"TransMatRotateZ", TExportFrameKind::kUnguarded},
    // Drawing settings and project data.
    {"ModelGetQorSchutzActive", TExportFrameKind::kUnguarded},
    {"ModelSetQorSchutzActive", TExportFrameKind::kUnguarded},
    {"ModelSetInitiator", TExportFrameKind::kUnguarded},
    {"ModelSetCompany", TExportFrameKind::kUnguarded},
    {"ModelGetProjNr", TExportFrameKind::kStateless},
    {"ModelGetProjNote", TExportFrameKind::kStateless},
    {"ModelGetProjSchema", TExportFrameKind::kStateless},
    // The drawing's coordinate system.
    {"ModelGetCoordSystem", TExportFrameKind::kUnguarded},
    {"ModelSetCoordSystem", TExportFrameKind::kUnguarded},
    {"ModelSetCoordGridFile", TExportFrameKind::kUnguarded},
    // Units and angles; the angle conversions lock nothing themselves.
    {"ModelSetWindParams", TExportFrameKind::kUnguarded},
    {"ModelGetConstructionUnits", TExportFrameKind::kUnguarded},
    {"ModelGetAngleMode", TExportFrameKind::kUnguarded},
    {"ModelGetAngleClockwise", TExportFrameKind::kUnguarded},
    {"AngleDisplayToGradRel", TExportFrameKind::kUnguarded},
    {"AngleGradToDisplayRel", TExportFrameKind::kUnguarded},
    {"AngleGradToDisplayAbs", TExportFrameKind::kUnguarded},
    {"AngleDisplayToGradAbs", TExportFrameKind::kUnguarded},
    // Text-style brackets and the scale quotient: the module state only.
    {"TextStyleBeginUpdate", TExportFrameKind::kUnguarded},
    {"TextStyleEndUpdate", TExportFrameKind::kUnguarded},
    {"ScaleGetCustomScale", TExportFrameKind::kUnguarded},
    // Switches and layer tables that are not kept: nothing to guard.
    {"LineStyleGetOptimized", TExportFrameKind::kUnguarded},
    {"LineStyleSetOptimized", TExportFrameKind::kUnguarded},
    {"LineStyleGetLineWidthISMM", TExportFrameKind::kUnguarded},
    {"LineStyleSetLineWidthISMM", TExportFrameKind::kUnguarded},
    {"LayerTablesGet", TExportFrameKind::kUnguarded},
    {"LayerTableGetCurrent", TExportFrameKind::kUnguarded},
    {"LayerTableSetCurrent", TExportFrameKind::kUnguarded},
    {"LayerTableGetDescr", TExportFrameKind::kUnguarded},
    {"LayerTableGetScale", TExportFrameKind::kUnguarded},
    {"LayerTableGetVisible", TExportFrameKind::kUnguarded},
    {"LayerTableGetActive", TExportFrameKind::kUnguarded},
    {"LayerTableGetGrayed", TExportFrameKind::kUnguarded},
    {"LayerTableGetReadOnly", TExportFrameKind::kUnguarded},
    {"LayerTableGetScalable", TExportFrameKind::kUnguarded},
    {"LayerTableGetTresholdByLayer", TExportFrameKind::kUnguarded},
    {"LayerTableGetOrder", TExportFrameKind::kUnguarded},
    {"LayerTableGetColor", TExportFrameKind::kUnguarded},
    {"LayerTableGetLineWidth", TExportFrameKind::kUnguarded},
    {"LayerTableGetTreshold", TExportFrameKind::kUnguarded},
    {"LayerTableGetTresholdOff", TExportFrameKind::kUnguarded},
    {"LayerTableGetLineStyleID", TExportFrameKind::kUnguarded},
    // The window and the drawing's state: the lock deviations are the
    // exports' own.
    {"ModelSet3DView", TExportFrameKind::kUnguarded},
    {"ModelLockObjNotifications", TExportFrameKind::kUnguarded},
    {"ModelUnlockObjNotifications", TExportFrameKind::kUnguarded},
    {"ModelLockRead", TExportFrameKind::kUnguarded},
    {"ModelUnLockRead", TExportFrameKind::kUnguarded},
    {"ModelIsReadOnly", TExportFrameKind::kUnguarded},
    {"ModelSetSaveLocked", TExportFrameKind::kUnguarded},
    {"ModelClose", TExportFrameKind::kUnguarded},
    {"ModelIsExclusive", TExportFrameKind::kUnguarded},
    {"ModelGetLoginParams", TExportFrameKind::kStateless},
    {"ModelBackup", TExportFrameKind::kStateless},
    {"ModelProvide", TExportFrameKind::kStateless},
    {"ModelGetLoginStatus", TExportFrameKind::kDirect},
    {"ModelGetDataTarget", TExportFrameKind::kDirect},
    // Display updates.
    {"ModelWaitEndOfDrawing", TExportFrameKind::kUnguarded},
    {"ModelUpdateDrawing", TExportFrameKind::kUnguarded},
    {"ModelUpdateDisplay", TExportFrameKind::kUnguarded},
    // The two cadastral queries that keep the caller's module state.
    {"NasFindLocations", TExportFrameKind::kStateless},
    {"NasGetDatabaseName", TExportFrameKind::kStateless},
    // The filter exports without behaviour.
    {"FilterSetAll", TExportFrameKind::kUnguarded},
    {"FilterSetKindEnabled", TExportFrameKind::kUnguarded},
};

consteval TExportFrameKind _ExportFrameKindOf(std::string_view name) {
  for (const TExportDeviation& deviation : kExportDeviations)
    if (deviation.name == name) return deviation.kind;
  return TExportFrameKind::kGuarded;
}

// An export's name with its frame, found in the table when the call is
// compiled: exports write their name as a literal and pay nothing at run time.
struct TExportName {
  consteval TExportName(const char* exportName) : name(exportName), kind(_ExportFrameKindOf(exportName)) {}
  const char* name;
  TExportFrameKind kind;
};

// Runs work(result) in the export's frame and answers the result; after a
// caught exception the result holds what it held at that moment: the failure
// value, or what the work had stored.
template <class Result, class Work>
Result _ExportRun(TExportName name, Result failure, Work&& work) {
  Result result = failure;
  if (name.kind == TExportFrameKind::kDirect) {
    work(result);
    return result;
  }
  if (name.kind == TExportFrameKind::kStateless) {
    _RunGuarded(name.name, [&] { work(result); });
    return result;
  }
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  if (name.kind == TExportFrameKind::kUnguarded) {
    work(result);
  } else {
    _RunGuarded(name.name, [&] { work(result); });
  }
  return result;
}

template <class Work>
void _ExportRunVoid(TExportName name, Work&& work) {
  bool unused = false;
  _ExportRun(name, unused, [&](bool&) { work(); });
}

// What a text or variable-size result is remembered by between the call that
// asks for the size and the call that hands a buffer: the export, the
// document (none for document-free exports) and the call's arguments. The
// bytes are kept inline, so that building a key costs no allocation; only a
// long text argument moves them to the heap.
class TExportResultKey {
 public:
  // Inline, so that a literal name's length is known when the call is compiled.
  TExportResultKey(const char* exportName, const acad::AcApDocument* document) {
    Append(exportName, std::strlen(exportName) + 1);
    Append(&document, sizeof document);
  }
  TExportResultKey(const TExportResultKey& other) { *this = other; }
  TExportResultKey& operator=(const TExportResultKey& other) {
    if (this == &other) return *this;
    // The whole inline room, a copy of fixed size: a few moves and no call.
    if (other.IsInline())
      std::memcpy(inline_, other.inline_, kInlineSize);
    else
      spilled_ = other.spilled_;
    size_ = other.size_;
    return *this;
  }
  TExportResultKey& Add(const void* handle) {
    Append(&handle, sizeof handle);
    return *this;
  }
  TExportResultKey& Add(std::int64_t value) {
    Append(&value, sizeof value);
    return *this;
  }
  // A null text counts as empty.
  TExportResultKey& Add(const char* text) { return Add(std::string_view(text ? text : "")); }
  TExportResultKey& Add(std::string_view text) {
    // Length first, so that the texts of two arguments cannot run into each other.
    const std::size_t length = text.size();
    Append(&length, sizeof length);
    if (length) Append(text.data(), length);
    return *this;
  }
  std::string_view Bytes() const { return IsInline() ? std::string_view(inline_, size_) : std::string_view(spilled_); }

 private:
  // The name of an export, the document and a few handles or short texts.
  static constexpr std::size_t kInlineSize = 112;
  bool IsInline() const { return size_ <= kInlineSize; }
  void Append(const void* data, std::size_t size) {
    if (size_ + size > kInlineSize) return Spill(data, size);
    std::memcpy(inline_ + size_, data, size);
    size_ += size;
  }
  void Spill(const void* data, std::size_t size);

  std::size_t size_ = 0;
  char inline_[kInlineSize];
  // All bytes once they outgrow inline_.
  std::string spilled_;
};

// The one copy routine of every text and variable-size result; answers the
// size the caller needs. Without a buffer it only remembers that size for the
// key. With a buffer: when the last call without buffer answered a smaller
// size for the key, nothing is written past that size (a text gets an empty
// text when there is room) and the size now needed is answered; otherwise the
// result is copied whole, since the interface passes no buffer size and the
// caller vouches for it.
int _ExportCopyResult(const TExportResultKey& key, const void* data, int size, void* dst, bool text);

// The string result: the narrow text's length plus one, and the text with its
// terminator in dst when the caller gives one.
int _ExportString(const TExportResultKey& key, const qorString& text, char* dst);

// The 256-byte record of the text.
shortstring _ExportShortString(const qorString& text);
