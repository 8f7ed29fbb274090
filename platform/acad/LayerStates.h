// The host's layer states: named snapshots of layer properties, kept as
// xrecords in the dictionary "ACAD_LAYERSTATES" of the layer table's
// extension dictionary, one per state under its name (names compare without
// case, the dictionary's order is the host's order). Each xrecord holds the
// state's mask (91), description (301), viewport flag (290), the current
// layer (302) and per layer its name (8), flags (90: 1 off, 2 frozen,
// 4 locked), colour (62, a true colour also 420), line weight (370) and line
// type (6).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/AcString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbDatabase;
using AcStringArray = AcArray<AcString>;

class AcDbLayerStateManager {
 public:
  enum LayerStateMask : uint32_t {
    kNone = 0x0,
    kOn = 0x1,
    kFrozen = 0x2,
    kLocked = 0x4,
    kPlot = 0x8,
    kNewViewport = 0x10,
    kColor = 0x20,
    kLineType = 0x40,
    kLineWeight = 0x80,
    kPlotStyle = 0x100,
    kCurrentViewport = 0x200,
    kTransparency = 0x400,
    kAll = 0x7FF,
    kHidden = 0x8000,
  };

  explicit AcDbLayerStateManager(AcDbDatabase* database) : database_(database) {}
  AcDbDatabase* getDatabase() const { return database_; }

  // Saves every layer's properties under the name (eInvalidInput for an empty
  // one), replacing a state of that name. States are kept without viewport:
  // a viewport id answers eNotImplementedYet.
  ErrorStatus saveLayerState(const wchar_t* name, LayerStateMask mask,
                             const AcDbObjectId& viewport = AcDbObjectId::kNull);
  // Brings back, of the properties the state's mask names, on/off, frozen,
  // locked, colour, line type and line weight of each layer that is still
  // there; nothing else. The current layer is not frozen (the host cannot);
  // a line type no longer in the drawing is left. eKeyNotFound for no state.
  ErrorStatus restoreLayerState(const wchar_t* name);
  ErrorStatus deleteLayerState(const wchar_t* name);
  // eKeyNotFound for no state, eDuplicateKey when the new name is taken,
  // eInvalidInput for an empty new name.
  ErrorStatus renameLayerState(const wchar_t* name, const wchar_t* newName);
  bool hasLayerState(const wchar_t* name);
  ErrorStatus getLayerStateMask(const wchar_t* name, LayerStateMask& mask);
  // The dictionary of the states; null when the drawing has none and it is
  // not to be made.
  AcDbObjectId layerStatesDictionaryId(bool createIfNotPresent = false);
  // The names in the dictionary's order; hidden states (mask kHidden) and
  // states of external references (names with "|") on request.
  ErrorStatus getLayerStateNames(AcStringArray& names, bool includeHidden = true, bool includeXref = true);

  // For tests: what the last restore set, per layer the mask bits it applied.
  struct RestoredLayer {
    std::wstring layer;
    uint32_t properties = 0;
    bool operator==(const RestoredLayer&) const = default;
  };
  const std::vector<RestoredLayer>& lastRestore() const { return lastRestore_; }

 private:
  AcDbObjectId stateId(const wchar_t* name);
  AcDbDatabase* database_;
  std::vector<RestoredLayer> lastRestore_;
};

// For tests: the host calls of layer states that answer a status of the
// test's choice instead of doing their work (eOk: as the host does).
enum class LayerStateCall { kSave, kRestore, kDelete, kRename, kNames };
void acadScriptLayerStateStatus(LayerStateCall call, ErrorStatus status);

}  // namespace acad
