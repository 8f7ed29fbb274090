/*
 * Prepares a drawing's elements for an IFC or CPIXML export command of the host by attaching
 * property sets to their solids and block references, and takes the sets off again afterwards.
 * _BimIfcExport gathers the elements from model space, completes one set definition per module and
 * element kind, writes the values, lets the operator choose a command and starts it. What was
 * prepared stays in one process-wide state, because _BimCleanupExport needs the same elements, set
 * names and definition ids later. The pending flag links the two: it is set once the sets are
 * written, and without it the clean-up does nothing.
 */
#include "civil/IfcExport.h"

#include <utility>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/ModelFunctions.h"
#include "elements/ObjectProperties.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorRegSettings.h"
#include "interaction/ProgramSelection.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/bridge/Orvane/OvPropData.h"
#include "shell/HostCommands.h"
#include "shell/StatusPane.h"

using namespace acad;

namespace {

using TPropList = qorArray<qorUsrObjData, qorArrayObjectCopy<qorUsrObjData>>;

// The state of the running export, one for the process: the kernel runs one
// export at a time, and the clean-up runs after the host command, in a later
// call.
struct TBimExportState {
  // One entry per element. The Flag that _BimCreatePropSet sets in these properties tells the
  // clean-up which attributes to delete, so the list has to live until then.
  qorArray<BIMExportData, qorArrayObjectCopy<BIMExportData>> elements;
  // The property-set names used in this run and, at the same index, their
  // definition ids.
  qorArray<qorString> names;
  // A 0 is stored as well, which keeps the indices aligned with the names; the clean-up then
  // removes nothing from the objects.
  qorArray<std::int64_t> definitions;
  bool pending = false;
};

TBimExportState& state() {
  static TBimExportState s;
  return s;
}

std::int64_t documentValue(AcApDocument* document) { return reinterpret_cast<std::int64_t>(document); }

// Attribute types of the bridge: 0 integer, 1 real, 2 any other value.
int propDataType(const qorValue& value) {
  // A bool falls under 2 together with text. Creating and deleting an attribute both take the type
  // from here, so they name the same one.
  if (value.DataType == qorValue::kInteger) return 0;
  if (value.DataType == qorValue::kDouble) return 1;
  return 2;
}

// Preparation and clean-up both build the name here; the clean-up finds a definition again only if
// the two names agree.
qorString propSetName(TqorModul modul, const qorString& kind) { return _GetModulCode(modul, true) + L"-" + kind; }

// Global names in the host's registered commands; a missing stack has none.
bool hostHasCommand(const wchar_t* name) {
  auto* stack = AcRxObject::cast<AcEdCommandStack>(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
  return stack && stack->lookupGlobalCmd(name) != nullptr;
}

void addOnce(qorArray<std::int64_t>& ids, std::int64_t id) {
  if (!ids.Contains(id)) ids.Add(id);
}

// The method the operator chooses among the commands the host has; -1 when
// the run ends without a command (the number in hand then, in answer).
int askMethod(bool infra, bool cpiXml, short& answer) {
  // The last accepted choice is the default. It may name a command this host lacks: with 2 stored
  // and no CPIXMLEXPORT, a bare Enter ends in -1.
  const int setting = _RegGetModulInt(kModulHost, L"", L"ifc-method", 0);
  qorString prompt;
  // The caller asks only when at least one of the two commands exists, so the last branch means
  // CPIXMLEXPORT alone.
  if (infra && cpiXml)
    prompt.Format(L"IFCExport ( %d=IFCEXPORT (IFC2X3, IFC4), %d=IFCINFRAEXPORT (IFC4X3), %d=CPIXMLEXPORT ) <%d>", 0, 1,
                  2, setting);
  else if (infra)
    prompt.Format(L"IFCExport ( %d=IFCEXPORT (IFC2X3, IFC4), %d=IFCINFRAEXPORT (IFC4X3) ) <%d>", 0, 1, setting);
  else
    prompt.Format(L"IFCExport ( %d=IFCEXPORT (IFC2X3, IFC4),  %d=CPIXMLEXPORT ) <%d>", 0, 2, setting);
  answer = static_cast<short>(setting);
  const int status = acedGetShort(prompt.GetWide(), &answer);
  // A bare Enter reports RTNONE without a number, so the default is put in here.
  if (status == RTNONE) answer = static_cast<short>(setting);
  // The numbers belong to commands, not to positions in the prompt: with CPIXMLEXPORT alone the
  // choices are 0 and 2, and 1 is refused.
  const bool valid = answer == 0 || (answer == 1 && infra) || (answer == 2 && cpiXml);
  if ((status != RTNORM && status != RTNONE) || !valid) return -1;
  // Stored only after the check, so 99 or a refused number does not become the next default.
  _RegSetModulInt(kModulHost, L"", L"ifc-method", answer);
  return answer;
}

}  // namespace

// True from the moment the sets are written until the clean-up begins, and so also after the
// operator answered 99.
bool _BimExportPending() { return state().pending; }

// Walks model space once and groups the accepted objects by element. The result counts objects,
// not elements: one element with three solids gives 3 but a single list entry.
int _BimIfcGetElementsExport(AcApDocument* document, const AcDbObjectIdArray& elements,
                             qorArray<BIMExportData, qorArrayObjectCopy<BIMExportData>>& list, bool& showElementKind,
                             const qorString& definitionFile, TElementPropertyProc callback) {
  const qorString caller = L"_BimIfcGetElementsExport";
  AcDbDatabase* database = document->database();
  _PrintTrace(L"  Ermittle Elemente für Export ..");
  _ProgressStart(document, _ModelObjCount(database));
  // The definition file is checked for a change once for the whole run.
  struct SettingsHold {
    // The destructor ends the hold on whichever way the function is left.
    SettingsHold() { _ElementInfoSettingsHold(true); }
    ~SettingsHold() { _ElementInfoSettingsHold(false); }
  } hold;
  int count = 0, position = 0;
  TAcadOpenObj* space = _OpenModelSpace(database, kForRead);
  AcDbBlockTableRecord* block = space ? AcDbBlockTableRecord::cast(space->Object) : nullptr;
  // If model space cannot be opened there is no iterator, the loop is skipped and the count stays
  // 0.
  for (auto it = block ? block->newIterator() : nullptr; it && !it->done(); it->step()) {
    _ProgressSetPos(document, ++position);
    const AcDbObjectId id = it->getEntityId();
    TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller);
    if (!record) continue;
    AcDbObject* object = record->Object;
    const bool solid = AcDb3dSolid::cast(object) != nullptr;
    AcDbObjectId element;
    TqorModul modul = 0;
    // The order matters: _ObjectGetElement fills element and modul, and the filter after it needs
    // element. An empty filter accepts all elements.
    const bool taken = _ObjectGetVisibleEnt(object) && (solid || AcDbBlockReference::cast(object)) &&
                       HasqorXDataEnt(object) && _ObjectGetElement(database, id, element, modul) &&
                       (elements.isEmpty() || elements.contains(element));
    // Closed before the same id is used for reading the properties; object must not be touched
    // from here on.
    _CloseAcDbObject(&record, false, caller);
    if (!taken) continue;
    ++count;
    BIMExportData* data = nullptr;
    for (BIMExportData& known : list)
      if (known.element == element) data = &known;
    // Only the first object met for an element reads its properties; later ones just add their ids
    // to the entry.
    if (!data) {
      qorArray<qorUsrObjData> props;
      _ObjectGetElementInfo(database, id, props, showElementKind, callback, kElementInfoIfcMode, definitionFile);
      list.Add(BIMExportData(element, _UsrObjectGetElementKind(database, modul, element), modul, props));
      // Fetched after Add and used only in this round, so a list that moves its entries while
      // growing leaves no stale pointer.
      data = &list[list.GetCount() - 1];
    }
    addOnce(solid ? data->solids : data->blockRefs, id.asOldId());
  }
  _ProgressEnd(document);
  _CloseAcDbObject(&space, false, caller);
  qorString trace;
  trace.Format(L"%d Elemente zum Export selektiert.", count);
  _PrintTrace(trace);
  return count;
}

// Adds the attributes the definition lacks and flags just those. Where two elements share a set
// and both have the same attribute, the first adds and flags it, and the second finds it present
// and leaves its own Flag alone. Attributes that were there before the run thus survive the
// clean-up.
std::int64_t _BimCreatePropSet(AcApDocument* document, const qorString& name, TPropList& props) {
  OV_PropData bridge;
  const std::int64_t doc = documentValue(document);
  const std::int64_t definition = bridge.GetPropSetDef(doc, name.GetWideText());
  for (qorUsrObjData& prop : props) {
    const int type = propDataType(prop.Value);
    if (bridge.HasPropSetDefAttr(doc, definition, prop.Name.GetWideText(), type)) continue;
    if (bridge.AddPropSetDefAttr(doc, definition, prop.Name.GetWideText(), type)) {
      prop.Flag = true;
    } else {
      qorString text;
      text.Format(L"%s-%s: error setting Def-attribut %s", L"_BimCreatePropSet", name.GetWide(), prop.Name.GetWide());
      _PrintMessage(text);
    }
  }
  return definition;
}

// Writes the values into the object's set, choosing the bridge call by data type. A value that
// cannot be written is reported and the loop goes on, so one failure does not cost the others.
std::int64_t _BimSetElemProps(AcApDocument* document, std::int64_t object, std::int64_t definition,
                              const TPropList& props, bool showElementKind) {
  OV_PropData bridge;
  const std::int64_t doc = documentValue(document);
  const std::int64_t set = bridge.ObjGetPropSet(doc, definition, object);
  for (const qorUsrObjData& prop : props) {
    const std::wstring& name = prop.Name.GetWideText();
    const qorValue& value = prop.Value;
    qorString text;
    switch (value.DataType) {
      case qorValue::kInteger:
        if (!bridge.ObjSetPropValue(doc, set, name, static_cast<int>(value.Integer)))
          text.Format(L"%s-%s: error setting int-prop-value %s (%d)", L"_BimSetElemProps", L"PropertySet",
                      prop.Name.GetWide(), value.Integer);
        break;
      case qorValue::kDouble:
        if (!bridge.ObjSetPropValue(doc, set, name, value.Double))
          text.Format(L"%s-%s: error setting real-prop-value %s (%f)", L"_BimSetElemProps", L"PropertySet",
                      prop.Name.GetWide(), value.Double);
        break;
      case qorValue::kBool:
        // The comparison yields a real bool, which selects the bridge's bool overload rather than
        // an integer one.
        if (!bridge.ObjSetPropValue(doc, set, name, value.Bool != 0))
          text.Format(L"%s-%s: error setting bool-prop-value %s (%d)", L"_BimSetElemProps", L"PropertySet",
                      prop.Name.GetWide(), static_cast<int>(value.Bool));
        break;
      default: {
        qorString written = value.Text;
        // This property's stored text is replaced by the kind read from the object itself. When
        // kinds are not shown, the continue leaves the whole round, so nothing is written.
        if (prop.Name.CompareNoCase(L"Elementart") == 0) {
          if (!showElementKind) continue;
          written = _ObjectGetElemKind(document->database(), AcDbObjectId::fromOldId(object));
        }
        if (!bridge.ObjSetPropValue(doc, set, name, written.GetWideText()))
          text.Format(L"%s-%s: error setting string-prop-value %s (%s)", L"_BimSetElemProps", L"PropertySet",
                      prop.Name.GetWide(), written.GetWide());
      }
    }
    if (!text.IsEmpty()) _PrintMessage(text);
  }
  return set;
}

// Deletes only flagged attributes, with the type derived from the same value as at their creation.
void _BimCleanPropSet(AcApDocument* document, const qorString& name, const TPropList& props) {
  OV_PropData bridge;
  const std::int64_t doc = documentValue(document);
  const std::int64_t definition = bridge.GetPropSetDef(doc, name.GetWideText());
  for (const qorUsrObjData& prop : props) {
    if (!prop.Flag) continue;
    if (!bridge.DelPropSetDefAttr(doc, definition, prop.Name.GetWideText(), propDataType(prop.Value))) {
      qorString text;
      text.Format(L"%s-%s: error deleting Def-attribut %s", L"_BimCleanPropSet", name.GetWide(), prop.Name.GetWide());
      _PrintMessage(text);
    }
  }
}

// Undoes what _BimIfcExport attached. The exported argument only decides whether the completion is
// traced; the work is the same either way.
void _BimCleanupExport(AcApDocument* document, bool exported) {
  TBimExportState& s = state();
  if (!s.pending || !document) return;
  // Cleared before the work starts, so a second or nested call returns at the check above.
  s.pending = false;
  AcDbDatabase* database = document->database();
  _SelectionClearAll(database);
  if (exported) _PrintTrace(L"BIM-Export abgeschlossen.");
  _PrintTrace(L"  BIM-Daten für Export bereinigen ..");
  _ProgressStart(document, s.elements.GetCount());
  OV_PropData bridge;
  const std::int64_t doc = documentValue(document);
  int position = 0;
  for (const BIMExportData& data : s.elements) {
    _ProgressSetPos(document, ++position);
    // The kind is read again: the element may have changed its class since.
    const qorString name =
        propSetName(data.modulKind, _UsrObjectGetElementKind(database, data.modulKind, data.element));
    const int at = s.names.Find(name);
    if (at < 0) continue;
    // A 0 means no set was written to these objects. Otherwise the sets come off the objects
    // first, and the definition's added attributes go after that.
    if (const std::int64_t definition = s.definitions[at]) {
      for (std::int64_t solid : data.solids) bridge.ObjRemovePropSet(doc, definition, solid);
      for (std::int64_t reference : data.blockRefs) bridge.ObjRemovePropSet(doc, definition, reference);
    }
    _BimCleanPropSet(document, name, data.props);
  }
  _ProgressEnd(document);
  // The names and definition ids stay until the next export empties them; with pending false they
  // are not read.
  s.elements.RemoveAll();
  _ElementInfoSettingsReset(database);
}

// The order is fixed: clean up a leftover run while its state still exists, then empty the state,
// gather, write the sets and start the command. The unnamed parameters are ignored.
bool _BimIfcExport(AcApDocument* document, int, const AcDbObjectIdArray& elements, const qorString&,
                   const qorString& definitionFile, TElementPropertyProc callback) {
  if (!document) return false;
  AcDbDatabase* database = document->database();
  TBimExportState& s = state();
  // The sets of a run whose command never ended would otherwise stay on the
  // objects for good.
  _BimCleanupExport(document, false);
  _ElementInfoSettingsReset(database);
  s.elements.RemoveAll();
  s.names.RemoveAll();
  s.definitions.RemoveAll();

  // Passed by reference to the gathering, which hands it on to _ObjectGetElementInfo; the value it
  // has afterwards decides whether "Elementart" is written.
  bool showElementKind = true;
  // With nothing gathered no set has been written, so pending stays false and no clean-up is owed.
  if (_BimIfcGetElementsExport(document, elements, s.elements, showElementKind, definitionFile, callback) == 0) {
    acedAlert(L"Keine Daten für BIM-Export gefunden!");
    return false;
  }
  qorArray<std::int64_t> selection;
  // Block references stand in only for elements without solids: one with two solids and a block
  // reference contributes just the two solids.
  for (const BIMExportData& data : s.elements)
    for (std::int64_t id : data.solids.IsEmpty() ? data.blockRefs : data.solids) addOnce(selection, id);

  _PrintTrace(L"  BIM-Daten für Export bereitstellen ..");
  _ProgressStart(document, s.elements.GetCount());
  int position = 0;
  for (BIMExportData& data : s.elements) {
    _ProgressSetPos(document, ++position);
    const qorString name = propSetName(data.modulKind, data.kindName);
    const std::int64_t definition = _BimCreatePropSet(document, name, data.props);
    // Elements of the same module and kind share a name. Only the first adds an entry, and always
    // to both arrays, so their indices stay in step.
    if (!s.names.Contains(name)) {
      s.names.Add(name);
      s.definitions.Add(definition);
    }
    if (definition == 0) continue;
    for (std::int64_t solid : data.solids) _BimSetElemProps(document, solid, definition, data.props, showElementKind);
    for (std::int64_t reference : data.blockRefs)
      _BimSetElemProps(document, reference, definition, data.props, showElementKind);
  }
  _ProgressEnd(document);
  // From here the objects carry sets, so each way out must either clean up or leave this flag for
  // a later clean-up.
  s.pending = true;

  const bool infra = hostHasCommand(L"IFCINFRAEXPORTSELECTED");
  const bool cpiXml = hostHasCommand(L"CPIXMLEXPORT");
  int method = 0;
  // With neither optional command present there is no question, and method 0 runs AECIFCEXPORT.
  if (infra || cpiXml) {
    short answer = 0;
    method = askMethod(infra, cpiXml, answer);
    // After 99 pending stays true, so the next export or clean-up call still removes the sets.
    if (method < 0) {
      // 99 keeps the prepared sets on the objects until one of the commands ends.
      if (answer != 99) _BimCleanupExport(document, false);
      return false;
    }
  }
  const wchar_t* command = L"AECIFCEXPORT";
  if (method == 2) {
    command = L"CPIXMLEXPORT";
  } else if (method == 1) {
    // Only this method fills the selection here; the clean-up empties it again.
    _SelectionBeginUpdate(database);
    for (std::int64_t id : selection) _SelectionAddObj(database, AcDbObjectId::fromOldId(id));
    _SelectionEndUpdate(database);
    command = L"IFCINFRAEXPORTSELECTED";
  }
  // Only the command's name goes to the command line: the host command asks
  // for everything else itself.
  acadRunCommand(document, command, false);
  return false;
}
