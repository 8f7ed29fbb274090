// The IFC export of the elements that application modules drew: the kernel
// attaches one temporary property set per element kind to every drawn solid
// and block reference of the elements, filled with the elements' properties,
// starts one of the host's IFC export commands, and takes the sets and the
// attributes it added away again when that command is over.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "interaction/ElementInfo.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

// One element to export: its drawn objects, each once, and its properties.
struct BIMExportData {
  qorArray<std::int64_t> solids;
  qorArray<std::int64_t> blockRefs;
  acad::AcDbObjectId element;
  TqorModul modulKind = 0;
  qorString kindName;
  qorArray<qorUsrObjData, qorArrayObjectCopy<qorUsrObjData>> props;

  BIMExportData() = default;
  BIMExportData(acad::AcDbObjectId element, const qorString& kindName, TqorModul modulKind,
                const qorArray<qorUsrObjData>& props)
      : element(element), modulKind(modulKind), kindName(kindName), props(props) {}
};

// Element lists grow by at most 240 records a step.
template <>
struct qorArrayGrowthCap<BIMExportData> {
  static constexpr int value = 240;
};

// The host commands the export starts; their end (ended, cancelled or
// failed) runs the clean-up.
inline constexpr const wchar_t* kBimIfcCommands[] = {L"AECIFCEXPORT", L"IFCINFRAEXPORTSELECTED", L"CPIXMLEXPORT"};

// The run: collects the elements (all for an empty id list), attaches their
// property sets, asks for the method when the host has more than one export
// command and sends the command's name to the document. A run still pending
// is cleaned up first. The method and the further text have no effect (the
// method comes from the setting "ifc-method" and the prompt); an empty
// definition file means "Basis-Eigenschaften.bim"; the callback asks the
// modules for values. Always false: the export itself runs later.
bool _BimIfcExport(acad::AcApDocument* document, int method, const acad::AcDbObjectIdArray& elements,
                   const qorString& furtherText, const qorString& definitionFile, TElementPropertyProc callback);

// The drawn objects of the elements into the list; the number of drawn
// objects taken. showElementKind reports the definition file's switch for
// the property "Elementart".
int _BimIfcGetElementsExport(acad::AcApDocument* document, const acad::AcDbObjectIdArray& elements,
                             qorArray<BIMExportData, qorArrayObjectCopy<BIMExportData>>& list, bool& showElementKind,
                             const qorString& definitionFile, TElementPropertyProc callback);
// The definition of the name with an attribute for every property (each
// attribute added here is marked in the property); its id, 0 when there is none.
std::int64_t _BimCreatePropSet(acad::AcApDocument* document, const qorString& name,
                               qorArray<qorUsrObjData, qorArrayObjectCopy<qorUsrObjData>>& props);
// The object's set of the definition filled with the properties' values; the
// set's id.
std::int64_t _BimSetElemProps(acad::AcApDocument* document, std::int64_t object, std::int64_t definition,
                              const qorArray<qorUsrObjData, qorArrayObjectCopy<qorUsrObjData>>& props,
                              bool showElementKind);
// Deletes the marked properties' attributes from the definition of the name.
void _BimCleanPropSet(acad::AcApDocument* document, const qorString& name,
                      const qorArray<qorUsrObjData, qorArrayObjectCopy<qorUsrObjData>>& props);

// Takes the temporary property sets and attributes of a pending run away and
// clears the selection; nothing when no run is pending. The editor reactor
// calls it when one of kBimIfcCommands is over. Only an export that wrote its
// file is reported done: after a cancelled or failed command the host's
// notice is the last word.
void _BimCleanupExport(acad::AcApDocument* document, bool exported = true);

// True from the moment a run attached its sets until its clean-up (tests).
bool _BimExportPending();
