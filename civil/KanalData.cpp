/*
 * Keeps one network part bound together with its network id and user object id, and reads and
 * writes that part's name, sizes, style and attribute values. SetPart changes the binding; the
 * user object is found, or made, on first need through an entry in the part's extension
 * dictionary. Attribute values live in the user object's own extension dictionary and travel as
 * allocated blocks that replace what the caller's buffer held. Style changes go to the bridge only
 * after the value is stored. DBcheck and DBremove work on the bound part and read its link afresh.
 */
#include "civil/KanalData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "datamodel/AcadOpenClass.h"
#include "datamodel/CustomObjectOpen.h"
#include "datamodel/UsrObject.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "elements/AcadOpenLayer.h"
#include "elements/ItemListRecord.h"
#include "elements/LineStyles.h"
#include "elements/ObjectParams.h"
#include "foundation/qorUtils.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"
#include "platform/com/Bstr.h"
#include "platform/bridge/Orvane/OvParts.h"
#include "platform/com/Variant.h"
#include "records/InterfaceRecords.h"
#include "shell/Models.h"
#include "shell/Notices.h"

using acad::AcDbObjectId;
using com::ComPtr;

namespace {

// Entry name of the link in a part's extension dictionary. Drawings carry it, so a changed name
// would no longer find the existing links.
constexpr const wchar_t* kLinkKey = L"qorObject";

// Made once: every newly bound part looks its link up under it.
const qorString& linkKey() {
  static const qorString key(kLinkKey);
  return key;
}
// Attributes of this type hold an object id as raw bytes, which is how DBcheck reads them.
constexpr TCADUsrAttrType kReferenceType = 12;
constexpr double kTolerance = 0.001;

AcDbObjectId idOf(civil::LONG_PTR value) { return AcDbObjectId::fromOldId(value); }

// The id the part reports; null when it cannot be read.
AcDbObjectId partObjectId(civil::IAeccPart* part) {
  // Null here means only that the id could not be read; whether the object is erased is checked in
  // GetPartId.
  civil::LONG_PTR value = 0;
  if (!part || com::FAILED(part->get_ObjectID(&value))) return AcDbObjectId::kNull;
  return idOf(value);
}

}  // namespace

// A plain integer variant owns no memory, so it can be passed as a temporary and needs no
// VariantClear.
com::VARIANT kanal::Index(int index) {
  com::VARIANT v;
  v.vt = com::VT_I4;
  v.lVal = index;
  return v;
}

// Takes the string over and frees it; the caller must neither use nor free it afterwards.
qorString kanal::TakeText(com::BSTR text) {
  const std::wstring value = com::fromBstr(text);
  com::SysFreeString(text);
  return qorString(value.c_str());
}

// One COM object may hand out different pointers for different interfaces, but its IUnknown
// pointer is the same each time, so only those are compared. Null equals only null.
bool _SameComObject(com::IUnknown* first, com::IUnknown* second) {
  if (!first || !second) return first == second;
  com::IUnknown* identityA = nullptr;
  com::IUnknown* identityB = nullptr;
  first->QueryInterface(com::IID_IUnknown, reinterpret_cast<void**>(&identityA));
  second->QueryInterface(com::IID_IUnknown, reinterpret_cast<void**>(&identityB));
  // The test of identityA keeps two failed queries, both null, from passing as the same object.
  const bool same = identityA && identityA == identityB;
  if (identityA) identityA->Release();
  if (identityB) identityB->Release();
  return same;
}

TKanalData::TKanalData(acad::AcApDocument* document) : document(document) {}

// Unlike SetPart, this does not call SetPartData: nothing pending is written here. The document is
// only forgotten, while the reference to the part is given back.
TKanalData::~TKanalData() {
  usrObjectId = AcDbObjectId::kNull;
  pipeApp = nullptr;
  document = nullptr;
  part.Release();
}

acad::AcDbDatabase* TKanalData::Database() const { return document ? document->database() : nullptr; }

std::int64_t TKanalData::DocumentValue() const { return reinterpret_cast<std::int64_t>(document); }

// The id is left untouched on failure, so callers have to check the result before using it.
bool TKanalData::PartDataId(std::int64_t& id) {
  civil::LONG_PTR value = 0;
  if (!part || com::FAILED(part->get_ObjectID(&value))) return false;
  id = value;
  return true;
}

void TKanalData::Report(const qorString& message) {
  _NoticeOut(acad::acDocManagerPtr()->curDocument(), message, false);
}

bool TKanalData::GetPartParams(OV_Part* bridge, TObjectParams& params) {
  std::int64_t id = 0;
  if (!bridge || !PartDataId(id)) return false;
  std::wstring layer, linetype;
  int color = 0, lineWeight = 0;
  bool colorByLayer = false, lineWeightByLayer = false;
  if (!bridge->GetParams(DocumentValue(), id, layer, linetype, color, colorByLayer, lineWeight, lineWeightByLayer))
    return false;
  // Reached only after the bridge has delivered, so on failure the caller's params keep their old
  // content.
  _ObjectParamsInit(&params);
  params.Layer = _LayerFindByName(document, qorString(layer.c_str()), nullptr, false);
  // The line type named by layer has no style of its own to look up: the flag is set and the
  // handle stays null. Other names are searched in this document's database.
  if (linetype == L"BYLAYER") {
    params.LineStyle = nullptr;
    params.LineStyleByLayer = true;
  } else {
    const AcDbObjectId style = _LineStyleFindByName(Database(), qorString(L""), qorString(linetype.c_str()));
    params.LineStyle = _LineStyleHandleGet(document, style, true);
  }
  params.Color = color;
  params.ColorByLayer = colorByLayer;
  params.LineWidth = lineWeight;
  params.LineWidthByLayer = lineWeightByLayer;
  return true;
}

qorString TKanalData::GetTextAttrName() { return qorString(); }

bool TKanalData::ResetPartData(bool all) {
  // With all false, as from OnClose, a pending changed mark survives; only the savedElsewhere mark
  // is dropped.
  if (all) changed = 0;
  savedElsewhere = 0;
  return true;
}

// This class holds no part values to write, so writing comes down to the reset.
bool TKanalData::SetPartData(bool all) { return ResetPartData(all); }

bool TKanalData::OnOpen(TAcadOpenObj*) { return true; }

bool TKanalData::OnSave(TAcadOpenObj* openObject) {
  // Marks a save made while the object is open more than once, or a save of an object other than
  // the bound one. OnClose then leaves the data alone.
  if (openObject && (openObject->RefCount != 1 || openObject->ObjectId != usrObjectId)) savedElsewhere = 1;
  return true;
}

bool TKanalData::OnClose(TAcadOpenObj* openObject) {
  // Resets only at the last close of the bound object. Example: a save at RefCount 2 sets
  // savedElsewhere, so the later close at RefCount 1 skips the reset, and the mark stays until
  // ResetPartData runs.
  if (openObject && openObject->RefCount == 1 && openObject->ObjectId == usrObjectId && !savedElsewhere)
    ResetPartData(false);
  return true;
}

// Without a list each non-null parent is counted, repeats included; with a list only those newly
// added are. Parents A, A and null give 2 without a list and 1 with an empty one.
int TKanalData::GetParentList(TAcadOpenObj* openObject, TItemList* list, int) {
  qorObject* object = openObject ? openObject->GetQorObject() : nullptr;
  if (!object || object->get_ParentCount() <= 0) return 0;
  int counted = 0;
  for (int i = 0; i < object->get_ParentCount(); ++i) {
    const AcDbObjectId parent = object->get_ParentObj(i);
    if (parent.isNull()) continue;
    if (!list) {
      ++counted;
    } else if (_ListIndexOf(list, &parent) == -1) {
      _ListAdd(list, &parent);
      ++counted;
    }
  }
  return counted;
}

bool TKanalData::SetPart(AcDbObjectId newNetId, civil::IAeccPart* newPart, AcDbObjectId newUsrObjectId) {
  // For the part already bound nothing changes: the cached data stays, and the passed network and
  // user object ids are ignored. Null on null returns false.
  if (_SameComObject(part.get(), newPart)) return static_cast<bool>(part);
  // Has to run before the fields change, while the old part and its ids are still bound.
  SetPartData(true);
  netId = newNetId;
  part = ComPtr<civil::IAeccPart>(newPart);
  usrObjectId = newUsrObjectId;
  return static_cast<bool>(part);
}

// The id for use with the database: unreadable, invalid and erased all come back as null, whereas
// PartDataId gives the value as the part reports it.
AcDbObjectId TKanalData::GetPartId() {
  const AcDbObjectId id = partObjectId(part.get());
  if (id.isNull() || !id.isValid() || id.isErased()) return AcDbObjectId::kNull;
  return id;
}

AcDbObjectId TKanalData::GetUsrObjectId() {
  // A mere query can change the drawing here, since qorAppInit makes a missing user object. After
  // a failure the id stays null and the next call tries again.
  if (usrObjectId.isNull()) qorAppInit();
  return usrObjectId;
}

bool TKanalData::IsBoundTo(AcDbObjectId network, AcDbObjectId usrObject) {
  // True only when both ids match and both the user object and the part are still alive. A binding
  // whose user object is not yet resolved does not match.
  return !usrObject.isNull() && usrObject == usrObjectId && network == netId && usrObject.isValid() &&
         !usrObject.isErased() && !GetPartId().isNull();
}

bool TKanalData::qorAppInit() {
  // Made once: every step of a walk over new bindings comes here.
  static const qorString label(L"TKanalData::qorAppInit"), extension(L"civilObjExt");
  // The link is looked up in two stages: the part gives its extension dictionary, made if missing,
  // and that dictionary gives the user object's id.
  const AcDbObjectId partId = partObjectId(part.get());
  if (partId.isNull()) return false;
  acad::AcDbDatabase* database = Database();
  TAcadOpenObj* opened = _OpenAcDbObject(database, partId, acad::kForRead, label);
  if (!opened) return false;
  bool partChanged = false;
  if (opened->Object->extensionDictionary().isNull()) {
    _createExtDictionary(database, opened->Object, label);
    partChanged = true;
  }
  TAcadOpenObj* dictionary =
      _OpenDictionary(database, opened->Object->extensionDictionary(), acad::kForRead, extension);
  // Closed only once the dictionary is open, because the dictionary's id is read from the part.
  // The flag tells whether the part gained a dictionary.
  _CloseAcDbObject(&opened, partChanged, label);
  if (!dictionary) return false;

  AcDbObjectId found;
  bool created = false;
  acad::AcDbDictionary* entries = dictionary->GetDictionary();
  const acad::ErrorStatus status = entries ? _getAtDictionary(entries, linkKey(), found, false) : acad::eNullObjectPointer;
  // Only a missing key leads to a new user object. With another error a link may well exist, so
  // the id stays null rather than putting a second object in its place.
  if (status == acad::eKeyNotFound) {
    found = AcDbObjectId::kNull;
    CreateQorObject(found, entries);
    created = !found.isNull();
  } else if (status != acad::eOk) {
    found = AcDbObjectId::kNull;
  }
  _CloseAcDbObject(&dictionary, created, extension);
  usrObjectId = found;
  return !usrObjectId.isNull();
}

AcDbObjectId TKanalData::CreateQorObject(AcDbObjectId& id, acad::AcDbDictionary* dictionary) {
  id = AcDbObjectId::kNull;
  auto* object = new qorObject;
  if (!dictionary ||
      !_setAtDictionary(dictionary, kLinkKey, object, id, L"TKanalData::CreateQorObject", false)) {
    // Not yet in the database, so the object is still ours to delete. Once _setAtDictionary has
    // succeeded the database owns it, and it may only be closed.
    delete object;
    id = AcDbObjectId::kNull;
    return id;
  }
  acad::AcDbDatabase* database = Database();
  // Get_AttrValue and Set_AttrValue keep the attribute values in this dictionary, so the new
  // object gets it at once.
  _createExtDictionary(database, object, L"TKanalData::CreateQorObject");
  acad::AcDbObject* plain = object;
  // The object must not stay open: if the helper fails to close it, it is closed directly.
  if (!_CloseNewlyAcDbObject(database, &plain, L"TKanalData::CreateQorObject")) plain->close();
  return id;
}

ComPtr<civil::IAeccPipeNetwork> TKanalData::GetNetwork() {
  // The id was stored when the part was bound, and the network may have been erased since. The
  // overload below rejects only a null id.
  if (netId.isNull() || !netId.isValid() || netId.isErased()) return {};
  return GetNetwork(netId);
}

ComPtr<civil::IAeccPipeNetwork> TKanalData::GetNetwork(AcDbObjectId networkId) {
  if (networkId.isNull() || !pipeApp) return {};
  ComPtr<civil::IAeccPipeDatabase> database(pipeApp->GetDatabase(), false);
  if (!database) return {};
  ComPtr<com::IDispatch> object;
  if (com::FAILED(database->ObjectIdToObject(networkId.asOldId(), &object)) || !object) return {};
  return ComPtr<civil::IAeccPipeNetwork>(object.get());
}

std::int64_t TKanalData::GetPartsListId() {
  ComPtr<civil::IAeccPipeNetwork> network = GetNetwork();
  if (!network) return 0;
  ComPtr<civil::IAeccPartsList> list;
  if (com::FAILED(network->get_PartsList(&list))) return 0;
  civil::LONG_PTR id = 0;
  if (com::FAILED(list->get_ObjectID(&id))) return 0;
  return id;
}

ComPtr<civil::IAeccPartSize> TKanalData::GetFirstPartSize(civil::IAeccPartFamily* family) {
  if (!family) return {};
  ComPtr<civil::IAeccPartSizes> sizes;
  if (com::FAILED(family->get_PartSizes(&sizes))) return {};
  com::LONG count = 0;
  // An empty family gives null, not an error; the first size has index 0.
  if (com::FAILED(sizes->get_Count(&count)) || count < 1) return {};
  ComPtr<civil::IAeccPartSize> size;
  if (com::FAILED(sizes->Item(kanal::Index(0), &size))) return {};
  return size;
}

bool TKanalData::GetSizeDataField(civil::IAeccPartDataRecord* dataRecord, int context, com::VARIANT* value) {
  if (!dataRecord || !value) return false;
  ComPtr<civil::IAeccPartDataField> field;
  if (com::FAILED(dataRecord->GetDataFieldBy(kanal::Index(context), &field)) || !field) return false;
  return com::SUCCEEDED(field->get_Value(value));
}

// Fills pairs with the family's sizes in ascending order of the first dimension, raw values times
// 0.001, so 300 becomes 0.3. Sizes whose record or fields cannot be read are skipped, and 0 means
// that nothing usable was found.
int TKanalData::GetPartSizes(std::vector<std::pair<double, double>>& pairs) {
  pairs.clear();
  if (!part) return 0;
  ComPtr<civil::IAeccPartFamily> family;
  if (com::FAILED(part->get_PartFamily(&family)) || !family) return 0;
  com::LONG domain = 1;
  // An unreadable domain is treated as 1; a domain read as anything but 1 or 2 ends with no sizes.
  if (com::FAILED(family->get_Domain(&domain))) domain = 1;
  if (domain != 1 && domain != 2) return 0;
  // A size carries either the single field or the first and second ones; the domain decides which
  // three numbers to ask for.
  const int single = domain == 1 ? 401 : 502;
  const int first = domain == 1 ? 402 : 503;
  const int second = domain == 1 ? 403 : 504;

  ComPtr<civil::IAeccPartSizes> sizes;
  if (com::FAILED(family->get_PartSizes(&sizes))) return 0;
  com::LONG count = 0;
  if (com::FAILED(sizes->get_Count(&count))) return 0;
  for (com::LONG i = 0; i < count; ++i) {
    ComPtr<civil::IAeccPartSize> size;
    if (com::FAILED(sizes->Item(kanal::Index(i), &size)) || !size) continue;
    ComPtr<civil::IAeccPartDataRecord> record;
    if (com::FAILED(size->get_SizeDataRecord(&record)) || !record) continue;
    com::VARIANT a, b;
    com::VariantInit(&a);
    com::VariantInit(&b);
    // Preset to a double 0 so that a size with only the single field passes the type test below
    // and gets 0 as its second dimension.
    b.vt = com::VT_R8;
    b.dblVal = 0;
    if (!GetSizeDataField(record.get(), single, &a)) {
      com::VariantClear(&a);
      if (!GetSizeDataField(record.get(), first, &a) || !GetSizeDataField(record.get(), second, &b)) {
        com::VariantClear(&a);
        com::VariantClear(&b);
        continue;
      }
    }
    if (a.vt == com::VT_R8 && b.vt == com::VT_R8) {
      const std::pair<double, double> entry(a.dblVal * 0.001, b.dblVal * 0.001);
      // Goes before the first larger entry and after equal ones: 0.3 lands between 0.2 and 0.4.
      // GetNextPartSize relies on this order.
      auto at = pairs.begin();
      while (at != pairs.end() && at->first <= entry.first) ++at;
      pairs.insert(at, entry);
    }
    com::VariantClear(&a);
    com::VariantClear(&b);
  }
  return static_cast<int>(pairs.size());
}

double TKanalData::GetNextPartSize(double size) {
  std::vector<std::pair<double, double>> pairs;
  GetPartSizes(pairs);
  // The list ascends, so the first larger entry is the next size. With 0.2, 0.3 and 0.4, a size of
  // 0.3 gives 0.4, while 0.4 comes back unchanged.
  for (const auto& entry : pairs)
    if (entry.first > size) return entry.first;
  return size;
}

double TKanalData::GetPartSecondDim(double size) {
  std::vector<std::pair<double, double>> pairs;
  GetPartSizes(pairs);
  // Matches within 0.001, so 0.3004 finds the entry 0.3 and 0.302 does not. A size with one
  // dimension yields 0; a size not in the list is returned itself.
  for (const auto& entry : pairs)
    if (std::fabs(entry.first - size) < kTolerance) return entry.second;
  return size;
}

qorString TKanalData::GetPartName() {
  if (!part) return qorString();
  com::BSTR name = nullptr;
  if (com::FAILED(part->get_Name(&name))) return qorString();
  return kanal::TakeText(name);
}

bool TKanalData::SetPartName(const qorString& name) {
  if (!part) return false;
  com::BSTR text = com::toBstr(static_cast<const std::wstring&>(name));
  if (!text) throw std::bad_alloc();
  // A string passed in stays the caller's under COM rules, so it is freed whether or not the part
  // took the name.
  const com::HRESULT result = part->put_Name(text);
  com::SysFreeString(text);
  return com::SUCCEEDED(result);
}

int TKanalData::GetPartNameValue(void** buffer) { return PutText(buffer, GetPartName()); }

int TKanalData::PutValue(void** buffer, const TAcadOpenClassAttr* attribute, const void* value, std::size_t size) {
  // The block has at least the size of the attribute's type, with the rest zeroed: a 4-byte value
  // for an 8-byte type is followed by 4 zero bytes. The old block is freed first, so value must
  // not point into it. The result is one element, not a byte count.
  const std::size_t typeSize = attribute ? static_cast<std::size_t>(_GetAttrTypeSize(attribute->AttrType)) : 0;
  _AcadFree(buffer);
  *buffer = _AcadMalloc(std::max(typeSize, size));
  std::memset(*buffer, 0, std::max(typeSize, size));
  std::memcpy(*buffer, value, size);
  return 1;
}

int TKanalData::PutDouble(void** buffer, const TAcadOpenClassAttr* attribute, double value) {
  return PutValue(buffer, attribute, &value, sizeof value);
}

// Stores the narrow form of the text and returns its length with the terminator: "abc" gives 4,
// and an empty text gives 1, not 0.
int TKanalData::PutText(void** buffer, const qorString& text) {
  const char* narrow = text;
  const std::size_t length = std::strlen(narrow);
  _AcadFree(buffer);
  *buffer = _AcadMalloc(length + 1);
  std::memcpy(*buffer, narrow, length + 1);
  return static_cast<int>(length + 1);
}

namespace {

// The value's bytes as the written count and the attribute's type give them.
std::size_t valueBytes(const TAcadOpenClassAttr* attribute, const void* value, int count) {
  // A count below 1 must stop here, as a negative one would turn into a huge unsigned size. Two
  // elements of a 4-byte type give 8.
  if (!value || !attribute || count < 1) return 0;
  return static_cast<std::size_t>(count) * static_cast<std::size_t>(_GetAttrTypeSize(attribute->AttrType));
}

template <class T>
T readAs(const void* value) {
  // Copied bytewise because the block need not be aligned for T.
  T result;
  std::memcpy(&result, value, sizeof result);
  return result;
}

}  // namespace

// Read no further than the bytes written.
double TKanalData::ValueAsDouble(const TAcadOpenClassAttr* attribute, const void* value, int count) {
  const std::size_t size = valueBytes(attribute, value, count);
  if (size == 0) return 0;
  // The listed types are read at a fixed width, which relies on _GetAttrTypeSize giving at least
  // that many bytes for them; only the default case checks the size itself.
  switch (attribute->AttrType) {
    case 1:
    case 4:
      return readAs<std::int16_t>(value);
    case 2:
    case 3:
      return readAs<std::uint8_t>(value);
    case 5:
    case 6:
    case 7:
      return readAs<float>(value);
    case 8:
    case 9:
      return readAs<double>(value);
    case 10:
      return readAs<std::int8_t>(value);
    default:
      return size >= sizeof(double) ? readAs<double>(value) : 0;
  }
}

int TKanalData::ValueAsInt(const TAcadOpenClassAttr* attribute, const void* value, int count) {
  const std::size_t size = valueBytes(attribute, value, count);
  // Goes by size and not by type, so it suits integer attributes only: a floating value would come
  // back as its bit pattern.
  if (size >= sizeof(std::int32_t)) return readAs<std::int32_t>(value);
  if (size >= sizeof(std::int16_t)) return readAs<std::int16_t>(value);
  return size ? readAs<std::int8_t>(value) : 0;
}

qorString TKanalData::ValueAsText(const void* value, int count) {
  if (!value || count < 1) return qorString();
  const char* text = static_cast<const char*>(value);
  // The value may lack a terminator, so the search for one stops at count; text after an earlier
  // zero byte is dropped.
  return qorString(std::string(text, strnlen(text, static_cast<std::size_t>(count))).c_str());
}

int TKanalData::StoredOrFound(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer,
                              const std::function<int(void**)>& find) {
  // Named with its class so that no override is called: an override that itself uses StoredOrFound
  // would otherwise run in circles.
  const int stored = TKanalData::Get_AttrValue(openObject, attribute, buffer);
  if (stored >= 1) return stored;
  // find works on a buffer of its own, so when it yields nothing, the caller keeps what the stored
  // read left, with the count made positive: -1 returns 1.
  void* found = nullptr;
  const int count = find(&found);
  if (count < 1) {
    _AcadFree(&found);
    return std::abs(stored);
  }
  _AcadFree(buffer);
  *buffer = found;
  return count;
}

int TKanalData::GetStyleValue(OV_Part* bridge, const TAcadOpenClassAttr* attribute, void** buffer) {
  std::int64_t id = 0;
  if (!attribute || !PartDataId(id)) return 0;
  if (attribute->Name == L"Kanalart") {
    const std::wstring kind = bridge->GetKanalartFromStyle(DocumentValue(), id);
    // An empty kind counts as no value and leaves the buffer alone, while a status is passed on
    // whatever its number.
    return kind.empty() ? 0 : PutText(buffer, qorString(kind.c_str()));
  }
  if (attribute->Name == L"Status") {
    const std::int32_t status = bridge->GetStatusFromStyle(DocumentValue(), id);
    return PutValue(buffer, attribute, &status, sizeof status);
  }
  return 0;
}

namespace {

// The attribute of the name read from the user object of the id through the
// reader; 0 (nothing in the buffer) when the object or the attribute is not
// there.
int readOther(acad::AcDbDatabase* database, AcDbObjectId object, const wchar_t* name, const wchar_t* label,
              const std::function<int(TAcadOpenObj*, const TAcadOpenClassAttr*, void**)>& read, void** buffer,
              TAcadOpenClassAttr* type = nullptr) {
  TAcadOpenObj* opened = object.isNull() ? nullptr : _OpenqorObject(database, object, acad::kForRead);
  if (!opened) return 0;
  TAcadOpenClass* item = opened->GetClass();
  const TAcadOpenClassAttr* attribute = item ? _ClassFindAttr(item, name) : nullptr;
  const int count = attribute ? read(opened, attribute, buffer) : 0;
  // Copied before the close, because the pointer comes from the class of the object being closed.
  if (attribute && type) *type = *attribute;
  _CloseAcDbObject(&opened, false, label);
  return count;
}

}  // namespace

// The equality check compares sizes first: a shorter value is not read past
// its end, and values of different sizes differ.
bool TKanalData::SetStyleValue(OV_Part* bridge, bool connection, const wchar_t* label, const TAttrReader& read,
                               TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value,
                               int count) {
  // The style depends on sewer kind and status together, so a change of one has to fetch the other
  // first. Any attribute other than "Kanalart" is taken as the status. The attribute must not be
  // null.
  const bool kanalart = attribute->Name == L"Kanalart";
  if (value) {
    void* current = nullptr;
    // The comparison uses the caller's reader rather than the stored value alone. If it already
    // gives this value, neither the dictionary nor the style is touched.
    const int currentCount = std::abs(read(openObject, attribute, &current));
    const std::size_t size = valueBytes(attribute, value, count);
    const bool same = current && currentCount > 0 && size == valueBytes(attribute, current, currentCount) &&
                      std::memcmp(current, value, size) == 0;
    _AcadFree(&current);
    if (same) return true;
  }
  const bool stored = TKanalData::Set_AttrValue(openObject, attribute, value, count);
  std::int64_t id = 0;
  // Without a readable part id there is no style to set, but the stored value stands and its
  // result is returned.
  if (!stored || !PartDataId(id)) return stored;
  acad::AcDbDatabase* database = Database();
  if (kanalart) {
    if (count < 1) return stored;
    void* status = nullptr;
    TAcadOpenClassAttr statusAttribute;
    const int statusCount = readOther(database, usrObjectId, L"Status", label, read, &status, &statusAttribute);
    // A missing status goes to the style as 0.
    const int statusValue = statusCount > 0 ? ValueAsInt(&statusAttribute, status, statusCount) : 0;
    _AcadFree(&status);
    bridge->SetStyle(DocumentValue(), id, connection, ValueAsText(value, count).GetWide(), statusValue);
    return stored;
  }
  // The sewer kind: the text object's "Kanalart" where the user object refers
  // to one, else the style's.
  std::wstring sewerKind;
  AcDbObjectId text;
  TAcadOpenClass* item = openObject->GetClass();
  if (const TAcadOpenClassAttr* textAttribute = item ? _ClassFindAttr(item, GetTextAttrName()) : nullptr) {
    void* block = nullptr;
    // The block holds the object id as raw bytes; without a value the id stays null and the style
    // is asked instead.
    if (TKanalData::Get_AttrValue(openObject, textAttribute, &block) > 0 && block) text = readAs<AcDbObjectId>(block);
    _AcadFree(&block);
  }
  if (text.isNull()) {
    sewerKind = bridge->GetKanalartFromStyle(DocumentValue(), id);
  } else {
    void* block = nullptr;
    const int length = readOther(
        database, text, L"Kanalart", label,
        [this](TAcadOpenObj* o, const TAcadOpenClassAttr* a, void** b) { return TKanalData::Get_AttrValue(o, a, b); },
        &block);
    if (length > 0) sewerKind = ValueAsText(block, length).GetWide();
    _AcadFree(&block);
  }
  // With no sewer kind found the style is left as it is. The result is still true, because the
  // value was stored above.
  if (!sewerKind.empty())
    bridge->SetStyle(DocumentValue(), id, connection, sewerKind, ValueAsInt(attribute, value, count));
  return true;
}

int TKanalData::Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer) {
  if (!openObject || !openObject->Object) return 0;
  acad::AcDbDatabase* database = Database();
  TAcadOpenObj* dictionary =
      _OpenDictionary(database, openObject->Object->extensionDictionary(), acad::kForRead, L"ObjExt");
  const int result = _ReadAttrValue(database, dictionary, attribute, buffer);
  _CloseAcDbObject(&dictionary, false, L"ObjExt");
  return result;
}

bool TKanalData::Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value,
                               int size) {
  if (!openObject || !openObject->Object) return false;
  acad::AcDbDatabase* database = Database();
  TAcadOpenObj* dictionary =
      _OpenDictionary(database, openObject->Object->extensionDictionary(), acad::kForRead, L"ObjExt");
  const bool written = _WriteAttrValue(database, dictionary, openObject->ObjectId, attribute, value, size);
  // Closed as changed whatever the write returned; the caller learns the outcome from the result.
  _CloseAcDbObject(&dictionary, true, L"ObjExt");
  return written;
}

int TKanalData::DBcheck() {
  // The cached id is dropped and the link read again from the drawing. Unlike qorAppInit this
  // never makes a missing link: a part without one returns 0.
  usrObjectId = AcDbObjectId::kNull;
  const AcDbObjectId partId = partObjectId(part.get());
  if (partId.isNull()) return 0;
  acad::AcDbDatabase* database = Database();
  TAcadOpenObj* opened = _OpenAcDbObject(database, partId, acad::kForRead, L"TKanalData::DBcheck");
  if (opened) {
    const AcDbObjectId extension = opened->Object->extensionDictionary();
    if (!extension.isNull()) {
      TAcadOpenObj* dictionary = _OpenDictionary(database, extension, acad::kForRead, L"civilObjExt");
      if (acad::AcDbDictionary* entries = dictionary ? dictionary->GetDictionary() : nullptr) {
        AcDbObjectId found;
        if (_getAtDictionary(entries, linkKey(), found, false) == acad::eOk) usrObjectId = found;
      }
      _CloseAcDbObject(&dictionary, false, L"civilObjExt");
    }
    _CloseAcDbObject(&opened, false, L"TKanalData::DBcheck");
  }
  if (usrObjectId.isNull()) return 0;

  TAcadOpenObj* user = _OpenqorObject(database, usrObjectId, acad::kForRead);
  if (!user) return 0;
  int corrected = 0;
  TAcadOpenClass* userClass = user->GetClass();
  const int count = userClass ? userClass->GetAttrCount() : 0;
  for (int i = 0; i < count; ++i) {
    const TAcadOpenClassAttr* attribute = userClass->GetAttrByIndex(i);
    if (!attribute || attribute->AttrType != kReferenceType) continue;
    TAcadOpenObj* extension =
        _OpenDictionary(database, user->Object->extensionDictionary(), acad::kForRead, L"ObjExt");
    void* buffer = nullptr;
    // Stays null when the attribute has no value, and the reference is then passed over.
    AcDbObjectId referenced;
    if (_ReadAttrValue(database, extension, attribute, &buffer) > 0 && buffer)
      std::memcpy(&referenced, buffer, sizeof referenced);
    _AcadFree(&buffer);
    bool foreign = false;
    if (!referenced.isNull()) {
      if (TAcadOpenObj* target = _OpenqorObject(database, referenced, acad::kForRead)) {
        TAcadOpenClass* targetClass = target->GetClass();
        qorObject* component = target->GetQorObject();
        // Foreign is a component, its class name containing "CMP_", whose first parent is another
        // user object. If object A refers to a component with parent B, A's reference is cleared;
        // references to other classes are left alone.
        foreign = targetClass && targetClass->GetName().Find(L"CMP_") >= 0 && component &&
                  component->get_ParentObj(0) != usrObjectId;
        _CloseAcDbObject(&target, false, L"TKanalData::DBcheck");
      }
    }
    // Writing null with size 0 empties the attribute; the component itself is not changed.
    if (foreign && _WriteAttrValue(database, extension, usrObjectId, attribute, nullptr, 0)) ++corrected;
    _CloseAcDbObject(&extension, foreign, L"TKanalData::Set_AttrValue");
  }
  _CloseAcDbObject(&user, false, L"TKanalData::DBcheck");
  // Counts the part, not its references: three cleared ones still give 1.
  return corrected ? 1 : 0;
}

// Takes only the link entry out of the part's dictionary. A part that cannot be opened or has no
// link returns 0.
int TKanalData::DBremove() {
  usrObjectId = AcDbObjectId::kNull;
  const AcDbObjectId partId = partObjectId(part.get());
  if (partId.isNull()) return 0;
  acad::AcDbDatabase* database = Database();
  TAcadOpenObj* opened = _OpenAcDbObject(database, partId, acad::kForRead, L"TKanalData::DBremove");
  if (!opened) return 0;
  bool removed = false;
  const AcDbObjectId extension = opened->Object->extensionDictionary();
  if (!extension.isNull()) {
    TAcadOpenObj* dictionary = _OpenDictionary(database, extension, acad::kForRead, L"civilObjExt");
    if (acad::AcDbDictionary* entries = dictionary ? dictionary->GetDictionary() : nullptr) {
      AcDbObjectId found;
      if (_getAtDictionary(entries, linkKey(), found, false) == acad::eOk) {
        // Stays set after the removal, so a later GetUsrObjectId on this binding returns this id
        // and does not make a new user object.
        usrObjectId = found;
        removed = _removeFromDictionary(entries, found);
      }
    }
    // Closed as changed only when an entry went: a part without link stays
    // untouched.
    _CloseAcDbObject(&dictionary, removed, L"civilObjExt");
  }
  _CloseAcDbObject(&opened, false, L"TKanalData::DBremove");
  return removed ? 1 : 0;
}
