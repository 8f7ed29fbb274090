/*
 * Finds the building element behind a drawn entity and lists its configured properties with their
 * values. _ObjectGetElementInfo drives the work: it walks from entity over the representation
 * object to the element, takes the kind from the element's class name, reads the settings section
 * named after that kind, and resolves each configured name through the module's callback or,
 * without one, from the stored attributes. Opened settings files stay in a process-wide cache
 * shared by all drawings; while a hold is active, each cached file is checked for changes only
 * once. Loaded objects and fetched buffers are released in the function that obtained them.
 */
#include "interaction/ElementInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "shell/Models.h"
#include "datamodel/AcadOpenClass.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/IndexFilter.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/ProjectSettings.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "elements/ObjectProperties.h"
#include "foundation/IniFile.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "foundation/qorUtils.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"

using namespace acad;

namespace {

// A configured property name carrying this suffix asks for the description of a value-list entry
// instead of its short value.
const wchar_t* const kLongTextSuffix = L" (Langtext)";

// The settings cache: one record per (module kind, lower-cased file name),
// for the whole process and every drawing.
std::vector<TOPMPropSettings> settingsCache;
// Holds of _ElementInfoSettingsHold, and the cache entries (by position) whose
// files were checked since the first hold.
int settingsHolds = 0;
// Positions rather than pointers: a growing settingsCache may move its entries in memory, but
// since entries are only appended, an index stays right until the cache is cleared.
std::vector<std::size_t> checkedWhileHeld;

qorString groupName(int mode) { return mode == kElementInfoIfcMode ? L"qor:" : L"qor-Element"; }

// The folder below the common folder that holds a module's settings.
qorString modulSubfolder(TqorModul modul) {
  // A module that is not listed gets an empty subfolder, so its settings file is looked up
  // directly in the common folder.
  switch (modul) {
    case 3:
    case 4:
    case 9:
    case 16:
    case 20:
      return L"Kanal/";
    case 2:
    case 10:
    case 15:
    case 21:
      return L"Leitung/";
    case 13:
      return L"Flie\u00dfgew\u00e4sser/";
    default:
      return qorString();
  }
}

// The overload with an error code is used so that a path that cannot be examined counts as not
// existing instead of throwing.
bool fileExists(const qorString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(win::Utf8FromWide(path.GetWideText()), error);
}

// A caller's file name is joined to a folder; one that names a folder of its
// own or climbs out ("\" is a folder separator here too) must not be read.
bool safeFileName(const qorString& name) {
  // The parts are searched anywhere in the name, so "a..b.ini" is refused as well.
  for (const wchar_t* part : {L"\\", L"/", L":", L".."})
    if (name.Find(part) >= 0) return false;
  return true;
}

// "Material (Langtext)" gives "Material" and sets removed to true; a text without the suffix comes
// back unchanged with removed false.
qorString withoutLongText(const qorString& text, bool* removed = nullptr) {
  qorString result = text;
  const int count = result.Replace(kLongTextSuffix, L"");
  if (removed) *removed = count > 0;
  return result;
}

// A null class and one that cannot be opened both give an empty name, which matches no prefix in
// the callers.
qorString classNameOf(AcDbDatabase* database, AcDbObjectId classId) {
  if (classId.isNull()) return qorString();
  const TAcadOpenClass* openClass = _GetDbOpenClass(database, classId);
  return openClass ? openClass->GetName() : qorString();
}

// The class name with every "qor" + code + "_" removed; unchanged for kind 0,
// empty for a null class.
qorString _UsrClassGetNameWithoutModule(AcDbDatabase* database, TqorModul modul, AcDbObjectId classId) {
  qorString name = classNameOf(database, classId);
  // If the module code is "qorAB", "qorAB_Darstellung" becomes "Darstellung", the name
  // _ObjectGetElement compares with.
  if (modul != 0) name.Replace(_GetModulCode(modul, true) + L"_", qorString());
  return name;
}

// The element kind a class names: "CLS_qor" + code + "_" + kind.
bool _UsrClassGetElementKind(AcDbDatabase* database, TqorModul modul, AcDbObjectId classId, qorString& kind) {
  kind.Empty();
  if (modul == 0 || classId.isNull()) return false;
  // If the module code is "qorAB", the prefix is "CLS_qorAB_" and the class "CLS_qorAB_Schacht"
  // yields the kind "Schacht". A class of another module fails the prefix test and leaves the kind
  // empty.
  const qorString prefix = qorString(L"CLS_") + _GetModulCode(modul, true) + L"_";
  qorString name = classNameOf(database, classId);
  if (!name.StartsWith(prefix, true)) return false;
  name.Replace(prefix, qorString());
  kind = name;
  return true;
}

bool isUserObject(AcDbDatabase* database, AcDbObjectId id) { return _ObjectGetKind(database, id) == kUserObjectKind; }

// The narrow text of an attribute, empty without one.
qorString textAttribute(AcDbDatabase* database, TAcadOpenObj* object, const qorString& name) {
  void* buffer = nullptr;
  qorString text;
  // The text is copied before the buffer is released below; the buffer is freed on the failure
  // path too.
  if (_UsrObjectGetDataByName(database, object, name, &buffer) > 0 && buffer) text = static_cast<const char*>(buffer);
  _AcadFree(&buffer);
  return text;
}

// The long text of a value-list entry: the "Beschreibung" of the object of
// the list class whose "Name" is the value's text. Any failure leaves the
// value as it was.
void _ElementInfoGetLongText(AcDbDatabase* database, TqorModul modul, const qorString& list, qorValue& value) {
  // For the list "Material" and the module code "qorAB" the class looked up is
  // "WL_qorAB_Material". The list name is the part of the attribute's Values text before "//".
  const AcDbObjectId listClass =
      _UsrClassGet(database, qorString(L"WL_") + _GetModulCode(modul, true) + L"_" + list);
  if (listClass.isNull()) return;
  AcDbObjectId entry;
  if (!_UsrObjectIndexFindStrValue(database, listClass, L"Name", value.AsString(database), entry)) return;
  TAcadOpenObj* loaded = _UsrObjectLoad(database, entry);
  if (!loaded) return;
  void* buffer = nullptr;
  // The value is replaced only once a description has been fetched, so an entry without one keeps
  // its short value. Resetting it first drops the number a typed value may have held.
  if (_UsrObjectGetDataByName(database, loaded, L"Beschreibung", &buffer) > 0 && buffer) {
    value = qorValue();
    value.DataType = qorValue::kText;
    value.Text = static_cast<const char*>(buffer);
  }
  _AcadFree(&buffer);
  _UsrObjectFree(database, &loaded);
}

// The typed value of one stored attribute; no data gives 0 for the numbers.
qorValue valueOfData(AcDbDatabase* database, TCADUsrAttrType type, const void* data) {
  qorValue value;
  // The width read must match the stored type: 16 bits for 1 and 4, the full Integer for 5 and 6,
  // a float for 7, a double for 8 and 9. The wider ones are copied by memcpy, which needs no
  // particular alignment of the data.
  switch (type) {
    case 1:
    case 4:
      value.DataType = qorValue::kInteger;
      if (data) value.Integer = *static_cast<const std::int16_t*>(data);
      break;
    case 5:
    case 6:
      value.DataType = qorValue::kInteger;
      if (data) std::memcpy(&value.Integer, data, sizeof value.Integer);
      break;
    case 7:
      value.DataType = qorValue::kDouble;
      if (data) value.Double = *static_cast<const float*>(data);
      break;
    case 8:
    case 9:
      value.DataType = qorValue::kDouble;
      if (data) std::memcpy(&value.Double, data, sizeof value.Double);
      break;
    default:
      value.DataType = qorValue::kText;
      value.Text = _GetAttrValueAsString(database, type, data);
      break;
  }
  return value;
}

// Resolves one configured name against the object's own attributes first and, if the class has
// none of that name, against the objects it references. The first match is added to out; the
// result tells whether a record was added.
bool _ElementInfoValueFromObject(AcDbDatabase* database, TAcadOpenObj* object, TqorModul modul,
                                 const qorUsrObjData& record, qorArray<qorUsrObjData>& out, bool followReferences) {
  const TAcadOpenClass* openClass = object->GetClass();
  if (!openClass || record.Value.DataType != qorValue::kText) return false;
  bool longText = false;
  // The suffix belongs to the settings file, not to the class, so it must be gone before the
  // attribute is searched.
  const qorString attributeName = withoutLongText(record.Value.Text, &longText);
  if (const TAcadOpenClassAttr* attribute = _ClassFindAttr(openClass, attributeName)) {
    void* buffer = nullptr;
    bool resolved = false;
    try {
      // The result is not tested: an attribute the class defines but the object has no data for
      // still produces a record, with 0 for a number.
      _UsrObjectGetDataByName(database, object, attribute->Name, &buffer);
      qorUsrObjData found = record;
      found.Value = valueOfData(database, attribute->AttrType, buffer);
      qorString list, description;
      _SplitValueList(attribute->Values, list, description);
      if (longText) _ElementInfoGetLongText(database, modul, list, found.Value);
      found.Text = description;
      out.Add(found);
      resolved = true;
    } catch (const std::exception& failure) {
      // A failure costs only this property. It is reported here and not passed on, so the buffer
      // is still freed and the caller goes on with the next record.
      _PrintMessage(qorString(L"_ElementInfoValueFromObject: ") + qorString(failure.what()));
    }
    _AcadFree(&buffer);
    return resolved;
  }
  if (!followReferences) return false;
  for (int a = 0; a < openClass->GetAttrCount(); ++a) {
    const TAcadOpenClassAttr* reference = openClass->GetAttrByIndex(a);
    // Only attributes of type 12 are followed; their data is read as the object id of another user
    // object.
    if (reference->AttrType != 12) continue;
    void* buffer = nullptr;
    AcDbObjectId target;
    // The id is copied out because the buffer is freed before the target is used.
    if (_UsrObjectGetDataByName(database, object, reference->Name, &buffer) > 0 && buffer)
      target = *static_cast<const AcDbObjectId*>(buffer);
    _AcadFree(&buffer);
    if (target.isNull()) continue;
    TAcadOpenObj* referenced = _UsrObjectLoad(database, target);
    if (!referenced) continue;
    // Passing false ends the search after one step, so objects that refer to each other cannot
    // cause endless recursion. The first referenced object that has the attribute wins, in the
    // order of the class's attributes.
    const bool resolved = _ElementInfoValueFromObject(database, referenced, modul, record, out, false);
    _UsrObjectFree(database, &referenced);
    if (resolved) return true;
  }
  return false;
}

// The value as the module gives it. The lengths are the module's word: a
// negative one, or a second call that claims more than the buffers made for
// the first, leaves the property out rather than write outside them.
bool _ElementInfoValueFromModule(AcApDocument* document, TqorModul modul, AcDbObjectId element,
                                 const qorUsrObjData& record, qorArray<qorUsrObjData>& out,
                                 TElementPropertyProc callback) {
  const ModelHandle model = _ModelFind(document, modul, true);
  const qorString property = record.Value.Text;
  // The module receives the configured name with its long-text suffix still on, unlike the lookup
  // in the object, so it can tell the two requests apart.
  const char* name = property.GetNarrow();
  TCADUsrAttrType type = 0;
  std::int32_t lengthA = 0, lengthB = 0;
  // The first call passes null buffers and only asks whether the property is known and how long
  // both texts are.
  if (!callback(model, element.asOldId(), name, &type, nullptr, &lengthA, nullptr, &lengthB)) return false;
  if (lengthA < 0 || lengthB < 0) return false;
  // One byte more than the length leaves room for the terminator: a length of 5 makes 6 bytes,
  // with index 5 reserved. The zero fill also ends a text that turns out shorter than announced.
  std::vector<char> bufferA(static_cast<std::size_t>(lengthA) + 1, '\0');
  std::vector<char> bufferB(static_cast<std::size_t>(lengthB) + 1, '\0');
  std::int32_t filledA = lengthA, filledB = lengthB;
  callback(model, element.asOldId(), name, &type, bufferA.data(), &filledA, bufferB.data(), &filledB);
  if (filledA > lengthA || filledB > lengthB) return false;
  bufferA[lengthA] = '\0';
  bufferB[lengthB] = '\0';

  bool longText = false;
  withoutLongText(property, &longText);
  qorUsrObjData found = record;
  const qorString text = qorString(bufferB.data()).TrimLeft();
  found.Value = qorValue();
  found.Value.DataType = qorValue::kText;
  found.Value.Text = text;
  // A long text stays text whatever type the module names, since a description is not a number.
  // Otherwise the text is parsed by type; one that is no number becomes NaN for a double and 0 for
  // an integer.
  if (!longText) {
    if (type == 7 || type == 8 || type == 9) {
      found.Value.DataType = qorValue::kDouble;
      found.Value.Double = text.ToDouble(std::numeric_limits<double>::quiet_NaN());
    } else if (type == 1 || type == 4 || type == 5 || type == 6) {
      found.Value.DataType = qorValue::kInteger;
      found.Value.Integer = text.ToInt(0);
    }
  }
  found.Text = bufferA.data();
  out.Add(found);
  return true;
}

// Turns the section named after the element kind into records whose value is still the configured
// attribute name. Without a reader there are no records and the kind is shown.
void _ElementInfoReadSection(IniFile* reader, const qorString& group, const qorString& kind,
                             qorArray<qorUsrObjData>& records, bool& showKind) {
  showKind = true;
  if (!reader) return;
  // A value that is no number shows the kind, as an absent one does.
  showKind = reader->GetValue(L"Allgemein", L"Elementart", L"").ToInt(1) > 0;
  // With Anzahl 3 the keys Property1 to Property3 are read. An empty one is skipped without ending
  // the loop, so gaps in the numbering are allowed, but entries beyond Anzahl are ignored.
  const int count = reader->GetValue(kind, L"Anzahl", L"").ToInt(0);
  for (int i = 1; i <= count; ++i) {
    qorString key;
    key.Format(L"Property%d", i);
    const qorString property = reader->GetString(kind, key, qorString());
    if (property.IsEmpty()) continue;
    key.Format(L"Name%d", i);
    // Without a NameN key the label is the attribute name, less the long-text suffix.
    const qorString name = reader->GetString(kind, key, withoutLongText(property));
    records.Add(qorUsrObjData(group, name, qorString(), property));
  }
}

// Finds or creates the cache entry for module and file name, has its file checked for changes when
// due, and reads the section of the kind from it.
void _ElementInfoReadSettings(AcDbDatabase* database, TqorModul modul, const qorString& kind, int mode,
                              const qorString& settingsFile, qorArray<qorUsrObjData>& records, bool& showKind) {
  qorString fileName = settingsFile;
  if (fileName.IsEmpty()) fileName = mode == kElementInfoIfcMode ? L"Basis-Eigenschaften.bim" : L"InfoEigenschaften.ini";
  // Lower case makes names that differ only in case share one cache entry; the file is opened
  // under this name as well.
  fileName.MakeLower();
  if (!safeFileName(fileName)) {
    // A refused name takes the path of a missing file: no records, the kind shown, and nothing
    // entered in the cache.
    _ElementInfoReadSection(nullptr, groupName(mode), kind, records, showKind);
    return;
  }
  TOPMPropSettings* settings = nullptr;
  for (TOPMPropSettings& cached : settingsCache)
    if (cached.Modul == modul && cached.FileName == fileName) settings = &cached;
  // Adding an entry may move the others, so this pointer is good only within the call; what
  // outlasts it is the position taken below.
  if (!settings) settings = &settingsCache.emplace_back(modul, fileName);
  IniFile* reader = settings->GetIniFile(database);
  const std::size_t position = static_cast<std::size_t>(settings - settingsCache.data());
  const auto last = checkedWhileHeld.end();
  // Without a hold this is always false and each request checks the file. Under a hold the first
  // request checks and notes the position, and later ones skip the check.
  const bool checked = settingsHolds > 0 && std::find(checkedWhileHeld.begin(), last, position) != last;
  if (reader && !checked) {
    reader->ReloadIfChanged();
    if (settingsHolds > 0) checkedWhileHeld.push_back(position);
  }
  _ElementInfoReadSection(reader, groupName(mode), kind, records, showKind);
}

// Adds the element's name, then the configured properties in their order. The callback, if given,
// answers for all of them; there is no fallback to the stored attributes for a property it does
// not know.
void _ElementInfoResolveValues(AcDbDatabase* database, TqorModul modul, AcDbObjectId element,
                               const qorArray<qorUsrObjData>& settings, qorArray<qorUsrObjData>& out,
                               TElementPropertyProc callback, int mode) {
  TAcadOpenObj* loaded = _UsrObjectLoad(database, element);
  if (!loaded) return;
  const qorString name = textAttribute(database, loaded, L"Name");
  if (!name.IsEmpty()) out.Add(qorUsrObjData(groupName(mode), L"Name", qorString(), name));
  if (callback) {
    AcApDocument* document = acDocManagerPtr()->document(database);
    for (const qorUsrObjData& record : settings)
      _ElementInfoValueFromModule(document, modul, element, record, out, callback);
  } else {
    for (const qorUsrObjData& record : settings) _ElementInfoValueFromObject(database, loaded, modul, record, out, true);
  }
  _UsrObjectFree(database, &loaded);
}

}  // namespace

qorUsrObjData::qorUsrObjData(const qorString& group, const qorString& name, const qorString& text,
                             const qorString& value)
    : Group(group), Name(name), Text(text), Value(value) {}

// The special members are defined here because Reader's unique_ptr needs the complete IniFile,
// which the header only declares. The entry can only be moved, as the reader has a single owner.
TOPMPropSettings::TOPMPropSettings() = default;
TOPMPropSettings::TOPMPropSettings(TqorModul modul, const qorString& fileName) : Modul(modul), FileName(fileName) {}
TOPMPropSettings::TOPMPropSettings(TOPMPropSettings&&) noexcept = default;
TOPMPropSettings& TOPMPropSettings::operator=(TOPMPropSettings&&) noexcept = default;
TOPMPropSettings::~TOPMPropSettings() = default;

IniFile* TOPMPropSettings::GetIniFile(AcDbDatabase* database) {
  if (Reader) return Reader.get();
  // For module 4 and "infoeigenschaften.ini" this is "Kanal/infoeigenschaften.ini", tried below
  // the project's folder first. Without a database or project folder only the data folder is used.
  const qorString below = modulSubfolder(Modul) + FileName;
  qorString path;
  const qorString project = database ? _GetProjectModulDir(database, kModulHost) : qorString();
  if (!project.IsEmpty()) path = _AddBackslash(project) + below;
  if (path.IsEmpty() || !fileExists(path)) path = _AddBackslash(_GetModulDataDir(kModulHost)) + below;
  Reader = std::make_unique<IniFile>(path, true);
  return Reader.get();
}

bool _ObjectGetElement(AcDbDatabase* database, AcDbObjectId entity, AcDbObjectId& element, TqorModul& modul) {
  element = AcDbObjectId::kNull;
  modul = _ObjectGetOwnerModulKind(database, entity);
  // Without a module code neither class name below could be matched.
  if (modul == 0) return false;
  AcDbObjectIdArray parents;
  acadGetEntityParent(parents, database, entity);
  for (const AcDbObjectId& parent : parents) {
    if (!isUserObject(database, parent)) continue;
    // An entity may have other user objects as parents; only the module's representation object
    // leads on to the element.
    if (_UsrClassGetNameWithoutModule(database, modul, _UsrObjectGetClass(database, parent)) != qorString(L"Darstellung"))
      continue;
    AcDbObjectIdArray links;
    _ObjectGetParentList(database, parent, &links, 15);
    for (const AcDbObjectId& link : links) {
      if (!isUserObject(database, link)) continue;
      qorString kind;
      // The first linked object whose class carries the module's element prefix ends the search;
      // further ones are not looked at.
      if (_UsrClassGetElementKind(database, modul, _UsrObjectGetClass(database, link), kind)) {
        element = link;
        return true;
      }
    }
  }
  return false;
}

qorString _UsrObjectGetElementKind(AcDbDatabase* database, TqorModul modul, AcDbObjectId element) {
  qorString kind;
  if (!_UsrClassGetElementKind(database, modul, _UsrObjectGetClass(database, element), kind)) kind.Empty();
  return kind;
}

qorString _UsrObjectGetElementName(AcDbDatabase* database, AcDbObjectId element) {
  TAcadOpenObj* loaded = _UsrObjectLoad(database, element);
  if (!loaded) return qorString();
  const qorString name = textAttribute(database, loaded, L"Name");
  _UsrObjectFree(database, &loaded);
  return name;
}

bool _ObjectGetElementInfo(AcDbDatabase* database, AcDbObjectId entity, qorArray<qorUsrObjData>& records,
                           bool& showElementKind, TElementPropertyProc callback, int mode,
                           const qorString& settingsFile) {
  records.RemoveAll();
  AcDbObjectId element;
  TqorModul modul = 0;
  // This return and the next leave showElementKind as the caller passed it; it is set only when
  // the settings are read.
  if (!_ObjectGetElement(database, entity, element, modul)) return false;
  const qorString kind = _UsrObjectGetElementKind(database, modul, element);
  if (kind.IsEmpty()) return false;
  const qorString group = groupName(mode);
  records.Add(qorUsrObjData(group, L"Bauelement", qorString(), kind));
  qorArray<qorUsrObjData> settings;
  // The kind serves as the section name and must therefore be the bare name without prefix. This
  // call also decides whether "Elementart" is added, so it has to come before that record.
  _ElementInfoReadSettings(database, modul, kind, mode, settingsFile, settings, showElementKind);
  if (showElementKind) {
    const qorString text = _ObjectGetElemKind(database, entity);
    if (!text.IsEmpty()) records.Add(qorUsrObjData(group, L"Elementart", qorString(), text));
  }
  qorArray<qorUsrObjData> resolved;
  _ElementInfoResolveValues(database, modul, element, settings, resolved, callback, mode);
  records.Append(resolved);
  return true;
}

void _ElementInfoSettingsReset(AcDbDatabase*) {
  settingsCache.clear();
  // The positions must go together with the entries, or a newly opened file at an old position
  // would count as checked. A hold in progress stays in force.
  checkedWhileHeld.clear();
}

void _ElementInfoSettingsHold(bool hold) {
  // The count never falls below 0, so a surplus release does not cancel a later hold. After two
  // holds, one release leaves the count at 1 and the noted checks in place.
  settingsHolds = std::max(0, settingsHolds + (hold ? 1 : -1));
  if (settingsHolds == 0) checkedWhileHeld.clear();
}

void _SplitValueList(const qorString& text, qorString& first, qorString& second) {
  // "DN//Nennweite" is found at 2 and gives "DN" and "Nennweite"; "a//b//c" gives "a" and "b//c".
  // Without a separator the whole text is the first part.
  const int at = text.Find(L"//");
  if (at < 0) {
    first = text;
    second.Empty();
    return;
  }
  first = text.Mid(0, at);
  second = text.Mid(at + 2);
}
