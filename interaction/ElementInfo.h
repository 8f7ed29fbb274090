// The building element behind a drawn entity: application modules keep their
// elements (a pipe, a manhole) as user objects and draw them as ordinary
// entities, linked entity -> representation object ("qor" + code +
// "_Darstellung") -> element (a class "CLS_qor" + code + "_" + kind). The
// element information finds that element, its kind and name, and the
// properties a module's settings file configures for the kind, with their
// values, for the property palette, the context menus and the IFC export.
#pragma once

#include <cstdint>
#include <memory>

#include "records/InterfaceRecords.h"
#include "records/UserDataInterface.h"
#include "datamodel/UsrObject.h"
#include "foundation/qorArray.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

class IniFile;

// One displayed element property. While the settings file is read, the value
// holds the configured attribute name as text; resolving replaces it by the
// typed value.
struct qorUsrObjData {
  qorString Group;
  qorString Name;
  qorString Text;
  qorValue Value;
  bool Flag = false;

  qorUsrObjData() = default;
  qorUsrObjData(const qorString& group, const qorString& name, const qorString& text, const qorString& value);
};

// Lists of records grow by at most 186 records a step.
template <>
struct qorArrayGrowthCap<qorUsrObjData> {
  static constexpr int value = 186;
};

// One cached settings file of a module: the reader is opened at the first
// request and kept for every drawing until the cache is emptied.
struct TOPMPropSettings {
  TqorModul Modul = 0;
  qorString FileName = L"InfoEigenschaften.ini";
  std::unique_ptr<IniFile> Reader;

  TOPMPropSettings();
  TOPMPropSettings(TqorModul modul, const qorString& fileName);
  TOPMPropSettings(TOPMPropSettings&&) noexcept;
  TOPMPropSettings& operator=(TOPMPropSettings&&) noexcept;
  ~TOPMPropSettings();

  // Opens the file of the project's common folder, else that of the data
  // folder (whether it exists or not), below the module's subfolder.
  IniFile* GetIniFile(acad::AcDbDatabase* database);
};

// The element-property callback of the IFC export (supplied by the module
// that exports): called with null buffers it tells whether it knows the
// property and sets both lengths (bytes, without terminator); called again
// with buffers of length + 1 bytes it fills them. A is the description, B the
// value, both ANSI.
typedef bool (*TElementPropertyProc)(ModelHandle model, std::int64_t element, const char* property,
                                     TCADUsrAttrType* type, char* bufferA, std::int32_t* lengthA, char* bufferB,
                                     std::int32_t* lengthB);

// The mode of the IFC export; any other mode is the palette's.
inline constexpr int kElementInfoIfcMode = 1;

// True when the entity belongs to an element; the element id is null
// otherwise. The module kind is always set (0 without owner module).
bool _ObjectGetElement(acad::AcDbDatabase* database, acad::AcDbObjectId entity, acad::AcDbObjectId& element,
                       TqorModul& modul);
// The element's class name without the module's class prefix; empty when the
// class does not carry it.
qorString _UsrObjectGetElementKind(acad::AcDbDatabase* database, TqorModul modul, acad::AcDbObjectId element);
// The text of the element's attribute "Name"; empty when there is none.
qorString _UsrObjectGetElementName(acad::AcDbDatabase* database, acad::AcDbObjectId element);
// The records of the entity's element: "Bauelement", "Elementart" (when
// configured and the entity has a kind text), "Name", then the configured
// properties by number, each only when its value was found. True when an
// element with a kind was found; the records are emptied first. A settings
// file name that would leave its folder counts as a missing file.
bool _ObjectGetElementInfo(acad::AcDbDatabase* database, acad::AcDbObjectId entity, qorArray<qorUsrObjData>& records,
                           bool& showElementKind, TElementPropertyProc callback, int mode,
                           const qorString& settingsFile);
// Empties the settings cache; the next request opens every file again.
void _ElementInfoSettingsReset(acad::AcDbDatabase* database);
// While held, the cached settings files are read as they are, not checked for
// a change on every request: a run over many elements (the IFC export) checks
// them once. Holds nest; the last release checks again.
void _ElementInfoSettingsHold(bool hold);

// The parts of a value-list text before and behind the first "//".
void _SplitValueList(const qorString& text, qorString& first, qorString& second);
