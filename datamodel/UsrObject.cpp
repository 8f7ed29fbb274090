/*
 * Creates, loads, saves and frees user objects and moves their attribute values between the
 * drawing and the callers. Value access first asks the class for its pipe-network kind: with a
 * kind the bridge holds the value, otherwise it is a record in the object's extension dictionary.
 * A loaded object has to be given back through save or free, which inform the bridge and close it.
 * Successful writes also feed the index of an indexed attribute or, for "Name", the object's entry
 * in its class. The conversions near the end turn raw value bytes into numbers and text.
 */
#include "datamodel/UsrObject.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <exception>
#include <stdexcept>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

constexpr TCADUsrAttrType kText = 11;
// Also the highest type that the conversions to number and text accept.
constexpr TCADUsrAttrType kReference = 12;

bool isCivilKind(std::uint8_t kind) { return kind >= 1 && kind <= 8; }

// The pipe-network kind of the object's class asked with the object; 9 without
// a class.
std::uint8_t civilKindOf(TAcadOpenObj* object) {
  TAcadOpenClass* item = object ? object->GetClass() : nullptr;
  return item ? item->GetCivilKind(object) : kCivilKindNone;
}

[[noreturn]] void wrongType(const wchar_t* function) {
  qorString text;
  text.Format(L"%s: %s", function, L"falscher Typ!");
  // Leaves by exception, so a caller with open records has to close them on the way out, as
  // _WriteAttrIndex does.
  throw std::runtime_error(text.GetNarrowText());
}

template <class T>
T entryAs(const void* data) {
  // Copied bytewise because the data need not be aligned for T, and reading it through a cast
  // pointer would then be undefined.
  T value{};
  std::memcpy(&value, data, sizeof value);
  return value;
}

// Type 9 holds an 80-bit extended float in its ten bytes.
double extendedAsDouble(const void* data) {
  static_assert(LDBL_MANT_DIG == 64, "type 9 needs the 80-bit extended format");
  // Only ten bytes are filled below; the rest of the long double is padding.
  long double value = 0;
  std::memcpy(&value, data, 10);
  return static_cast<double>(value);
}

// The bytes as text, at most limit of them (-1: up to the zero).
qorString bytesAsText(const void* data, int limit) {
  const char* text = static_cast<const char*>(data);
  // With a limit the scan ends at the zero or at the limit, whichever comes first, so text without
  // a terminator is not read past its end. Limit 3 gives "abc" for the bytes "abcd".
  const std::size_t length = limit < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(limit));
  return qorString(std::string(text, length).c_str());
}

// Must give the same text as the digits built in valueEntry: records are stored under this key and
// found by those digits.
qorString key(const TAcadOpenClassAttr* attribute) { return _AttrValueKey(attribute->StructIndex); }

// The attribute's value record in the object's extension dictionary. Its key
// is the structure index in digits, which symbol encoding leaves as they are:
// looked up without building a text, as every read and write does.
ErrorStatus valueEntry(const TAcadOpenObj* extDictionary, const TAcadOpenClassAttr* attribute, AcDbObjectId& id) {
  const AcDbDictionary* dictionary = AcDbDictionary::cast(extDictionary->Object);
  if (!dictionary) return eNullObjectPointer;
  // The decimal digits of the index (a 16-bit value), without the formatter.
  int index = attribute->StructIndex;
  // Filled from the right. Eight characters are enough for the longest 16-bit value, "-32768", and
  // its zero.
  wchar_t text[8];
  wchar_t* end = std::end(text);
  wchar_t* digit = end;
  *--digit = L'\0';
  const bool negative = index < 0;
  // Negated as unsigned, where wrapping is defined. For -12 the magnitude is 12, the loop writes 2
  // and then 1 before it, and the minus sign goes in front.
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(index) : static_cast<unsigned>(index);
  // The body runs at least once, so index 0 gives "0" and not an empty key.
  do {
    *--digit = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (negative) *--digit = L'-';
  return dictionary->getAt(digit, id);
}

// The object's extension dictionary, made when missing, opened for read.
TAcadOpenObj* openExtension(AcDbDatabase* database, TAcadOpenObj* object, const wchar_t* label) {
  static const qorString caller = L"qorObjectExt";
  // A read makes a missing dictionary too. Its id is asked for again afterwards, because only the
  // creation sets it.
  if (object->Object->extensionDictionary().isNull()) _createExtDictionary(database, object->Object, label);
  return _OpenDictionary(database, object->Object->extensionDictionary(), kForRead, caller);
}

// Where a value read goes: a new host-heap block, or bytes the caller keeps.
struct TValueSink {
  // When bytes is set copyOut fills it and leaves the block alone; otherwise the block has to be
  // set.
  void** block = nullptr;
  std::vector<char>* bytes = nullptr;
};

// Copies the value into the sink. A host block of a text type gets a
// terminating zero beyond the stored bytes, so that reading it as text stays
// inside.
int copyOut(const qorAttrValue* value, const TValueSink& sink) {
  const int count = value->get_AnzEntry();
  // Both targets are emptied before the count is tested, so a value without entries leaves null or
  // no bytes and not an older value.
  if (sink.block) *sink.block = nullptr;
  if (sink.bytes) sink.bytes->clear();
  if (count <= 0) return count;
  const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(value->get_SizeEntry());
  if (sink.bytes) {
    sink.bytes->resize(bytes);
    value->get_Value(sink.bytes->data());
    return count;
  }
  // With entries of one byte, a text of 5 entries gets a block of 6 bytes, while the count
  // answered stays 5.
  const bool text = value->get_AttrType() == kText || value->get_AttrType() == 10;
  *sink.block = _AcadMalloc(bytes + (text ? 1 : 0));
  if (!*sink.block) return 0;
  std::memset(*sink.block, 0, bytes + (text ? 1 : 0));
  value->get_Value(*sink.block);
  return count;
}

// _ReadAttrValue into a sink.
int readAttrValue(AcDbDatabase* database, TAcadOpenObj* extDictionary, const TAcadOpenClassAttr* attribute,
                  const TValueSink& sink) {
  if (!extDictionary) {
    _PrintMessage(L"_ReadAttrValue: ExtDic not available");
    return 0;
  }
  if (!attribute) {
    _PrintMessage(L"_ReadAttrValue: AttrDef not available");
    return 0;
  }
  AcDbObjectId id;
  if (valueEntry(extDictionary, attribute, id) == eOk) {
    TAcadOpenObj* record = _OpenAttrValue(database, id, kForRead);
    if (!record) return 0;
    static const qorString label = L"_ReadAttrValue";
    const int count = copyOut(record->GetQorAttrValue(), sink);
    _CloseAcDbObject(&record, false, label);
    return count;
  }
  // Without a record the attribute has the default of its type. The negated count marks this: a
  // default with one entry answers -1, with the sink filled.
  const qorAttrValue fresh(attribute->AttrType);
  return -copyOut(&fresh, sink);
}

// _UsrObjectGetData into a sink, with the object's class.
int readData(AcDbDatabase* database, TAcadOpenObj* object, TAcadOpenClass* item, const TAcadOpenClassAttr* attribute,
             const TValueSink& sink) {
  if (!item) return 0;
  const std::uint8_t kind = item->GetCivilKind(object);
  if (kind != kCivilKindNone) {
    TKanalSeam* kanal = _GetDbKanal(database);
    void* block = nullptr;
    // The bridge answers only in a host block, so for a byte sink it gets the local one.
    const int count = kanal ? kanal->UsrObjectGetData(kind, object, attribute, sink.block ? sink.block : &block) : 0;
    if (sink.bytes) {
      // The bridge answers in a host block: its entries move into the bytes.
      const std::size_t size = block && count > 0 && attribute
                                   ? static_cast<std::size_t>(count) * _GetAttrTypeSize(attribute->AttrType)
                                   : 0;
      sink.bytes->assign(static_cast<char*>(block), static_cast<char*>(block) + size);
      _AcadFree(&block);
    }
    return count;
  }
  static const qorString label = L"_UsrObjectGetData";
  TAcadOpenObj* extension = openExtension(database, object, L"_UsrObjectGetData");
  const int count = readAttrValue(database, extension, attribute, sink);
  if (extension) _CloseAcDbObject(&extension, false, label);
  // The sign that marks a default is dropped: -1 and 1 both mean that one entry was delivered.
  return std::abs(count);
}

}  // namespace

TAcadOpenObj* _UsrObjectCreateLoaded(AcDbDatabase* database, AcDbObjectId classId) {
  const qorString label = L"_UsrObjectCreateLoaded";
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  if (!item) return nullptr;
  AcDbObjectId id;
  if (item->IsCivilClass()) {
    TKanalSeam* kanal = _GetDbKanal(database);
    // The kind is asked without an object, because none exists yet.
    if (kanal) id = kanal->UsrObjectCreate(database, item->GetCivilKind(nullptr));
  } else if (TAcadOpenObj* record = _OpenClass(database, classId)) {
    if (TAcadOpenObj* objects = record->GetObjDictionary()) {
      // The object belongs to this function until the dictionary has taken it: it is deleted on
      // failure, but closed as a new database object on success.
      auto* object = new qorObject;
      if (_setAtDictionary(AcDbDictionary::cast(objects->Object), L"*", object, id, label, true)) {
        _createExtDictionary(database, object, label);
        _CloseNewlyAcDbObject(database, &object, label);
      } else {
        delete object;
        id = AcDbObjectId::kNull;
      }
      // The kept dictionary holds the new entry: closed as changed, or the
      // class's unchanged close would cancel it.
      _CloseAcDbObject(&record->ObjDict, !id.isNull(), label);
    }
    _CloseAcDbObject(&record, false, label);
  }
  // What creation opened is closed by now. Going through the normal load means that a new
  // pipe-network object is announced to the bridge like one that existed before.
  return id.isNull() ? nullptr : _UsrObjectLoad(database, id);
}

AcDbObjectId _UsrObjectCreate(AcDbDatabase* database, AcDbObjectId classId) {
  TAcadOpenObj* object = _UsrObjectCreateLoaded(database, classId);
  if (!object) return AcDbObjectId::kNull;
  // Copied before the save, which closes the object and after which it must not be used.
  const AcDbObjectId id = object->ObjectId;
  _UsrObjectSave(database, &object);
  return id;
}

TAcadOpenObj* _UsrObjectLoad(AcDbDatabase* database, AcDbObjectId id) {
  TAcadOpenObj* object = _OpenqorObject(database, id, kForRead);
  // The bridge hears of the first open only; a nested load of the same object raises the count and
  // does not call OnUsrObjectOpen again.
  if (object && object->RefCount == 1) {
    const std::uint8_t kind = civilKindOf(object);
    TKanalSeam* kanal = isCivilKind(kind) ? _GetDbKanal(database) : nullptr;
    if (kanal) kanal->OnUsrObjectOpen(kind, object);
  }
  return object;
}

bool _UsrObjectSave(AcDbDatabase* database, TAcadOpenObj** object) {
  if (!object || !*object) return false;
  const std::uint8_t kind = civilKindOf(*object);
  // The bridge is called before the close, while the object is still open.
  if (TKanalSeam* kanal = isCivilKind(kind) ? _GetDbKanal(database) : nullptr) kanal->OnUsrObjectSave(kind, *object);
  return _CloseAcDbObject(object, true, L"_UsrObjectSave") != kCloseNothing;
}

bool _UsrObjectFree(AcDbDatabase* database, TAcadOpenObj** object) {
  if (!object || !*object) return false;
  const std::uint8_t kind = civilKindOf(*object);
  if (TKanalSeam* kanal = isCivilKind(kind) ? _GetDbKanal(database) : nullptr) {
    // The opened object is shared, so it may carry a change even though this holder only frees it.
    // The bridge then gets a save instead of a close.
    if ((*object)->Changed)
      kanal->OnUsrObjectSave(kind, *object);
    else
      kanal->OnUsrObjectClose(kind, *object);
  }
  static const qorString label = L"_UsrObjectFree";
  return _CloseAcDbObject(object, false, label) != kCloseNothing;
}

int _UsrObjectGetData(AcDbDatabase* database, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                      void** buffer) {
  // Set before anything can fail, so the caller finds null and not a stale pointer when nothing is
  // read.
  if (buffer) *buffer = nullptr;
  // The class is looked up once: every value read asks it.
  TAcadOpenClass* item = object && buffer ? object->GetClass() : nullptr;
  return readData(database, object, item, attribute, TValueSink{buffer, nullptr});
}

// The caller passes the class, so a loop over many attributes looks it up once. The byte vector
// can be used again from value to value; it is cleared even when there is no object.
int _UsrObjectReadData(AcDbDatabase* database, TAcadOpenObj* object, TAcadOpenClass* item,
                       const TAcadOpenClassAttr* attribute, std::vector<char>& bytes) {
  bytes.clear();
  return object ? readData(database, object, item, attribute, TValueSink{nullptr, &bytes}) : 0;
}

int _UsrObjectGetDataByName(AcDbDatabase* database, TAcadOpenObj* object, const qorString& name, void** buffer) {
  TAcadOpenClass* item = object ? object->GetClass() : nullptr;
  if (!item) return 0;
  const TAcadOpenClassAttr* attribute = item->FindAttr(name);
  // -1 means that the class has no such attribute, 0 that nothing was read. The buffer is not
  // touched on -1, so callers should start it at null.
  return attribute ? _UsrObjectGetData(database, object, attribute, buffer) : -1;
}

bool _UsrObjectSetData(AcDbDatabase* database, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                       const void* data, int count) {
  if (!object || !attribute || !object->GetClass()) return false;
  const std::uint8_t kind = civilKindOf(object);
  bool result = false;
  if (kind == kCivilKindNone) {
    TAcadOpenObj* extension = openExtension(database, object, L"_UsrObjectSetData");
    // A missing extension dictionary is passed on: _WriteAttrValue reports it and answers false,
    // and there is nothing to close.
    result = _WriteAttrValue(database, extension, object->ObjectId, attribute, data, count);
    if (extension) _CloseAcDbObject(&extension, true, L"_UsrObjectSetData");
  } else if (TKanalSeam* kanal = _GetDbKanal(database)) {
    result = kanal->UsrObjectSetData(kind, object, attribute, data, count);
  }
  // _WriteAttrIndex leaves "Name" out; the object's entry in the class dictionary carries the name
  // instead and is renamed here. The answer of the rename is dropped, because it is false for an
  // unchanged name although the value was written.
  if (result && attribute->Indexed && attribute->Name == L"Name")
    _UsrObjectSetName(database, object->ObjectId, data ? bytesAsText(data, count) : qorString());
  return result;
}

bool _UsrObjectSetDataByName(AcDbDatabase* database, TAcadOpenObj* object, const qorString& name, const void* data,
                             int count) {
  TAcadOpenClass* item = object ? object->GetClass() : nullptr;
  const TAcadOpenClassAttr* attribute = item ? item->FindAttr(name) : nullptr;
  return attribute && _UsrObjectSetData(database, object, attribute, data, count);
}

bool _UsrObjectSetDataGIS(AcDbDatabase*, TAcadOpenObj*, const qorString&, const qorString&, const qorString&) {
  return false;
}

bool _UsrObjectSetName(AcDbDatabase* database, AcDbObjectId object, const qorString& name) {
  const qorString label = L"_UsrObjectSetName";
  const AcDbObjectId classId = _UsrObjectGetClass(database, object);
  if (classId.isNull()) {
    _PrintMessage(label + L": unable to get Class");
    return false;
  }
  // A drawing outside the documents has no class cache.
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  if (!item) return false;
  if (item->IsCivilClass()) {
    TKanalSeam* kanal = _GetDbKanal(database);
    return kanal && kanal->UsrObjectSetName(database, item->GetCivilKind(nullptr), object, name);
  }
  TAcadOpenObj* record = _OpenClass(database, classId);
  if (!record) return false;
  // True only for a rename: an entry that has the name already, or none, is false.
  bool renamed = false;
  if (TAcadOpenObj* objects = record->GetObjDictionary()) {
    auto* dictionary = AcDbDictionary::cast(objects->Object);
    qorString current;
    if (_nameAtDictionary(dictionary, object, current) && current != name)
      renamed = _setNameDictionary(dictionary, current, name);
    // Closed ahead of the class record and with its own flag, because the record is closed as
    // unchanged.
    _CloseAcDbObject(&record->ObjDict, renamed, label);
  }
  _CloseAcDbObject(&record, false, label);
  return renamed;
}

int _ReadAttrValue(AcDbDatabase* database, TAcadOpenObj* extDictionary, const TAcadOpenClassAttr* attribute,
                   void** buffer) {
  // Keeps the sign that _UsrObjectGetData drops, so a caller can tell a default from a stored
  // value.
  return readAttrValue(database, extDictionary, attribute, TValueSink{buffer, nullptr});
}

bool _WriteAttrValue(AcDbDatabase* database, TAcadOpenObj* extDictionary, AcDbObjectId object,
                     const TAcadOpenClassAttr* attribute, const void* data, int count) {
  const qorString label = L"_WriteAttrValue";
  if (!extDictionary) {
    _PrintMessage(L"_WriteAttrValue: no ExtDic available");
    return false;
  }
  if (!attribute) {
    _PrintMessage(L"_WriteAttrValue: no AttrDef available");
    return false;
  }
  auto* dictionary = AcDbDictionary::cast(extDictionary->Object);
  const TCADUsrAttrType type = attribute->AttrType;
  AcDbObjectId id;
  bool written = false;
  if (valueEntry(extDictionary, attribute, id) == eOk) {
    TAcadOpenObj* record = _OpenAttrValue(database, id, kForRead);
    if (!record) return false;
    qorAttrValue* value = record->GetQorAttrValue();
    // An equal value counts as success without a write, and the index is left alone as well. The
    // record is therefore opened for read and switched to write only for a real difference.
    if (value->IsEqual(object, data, type, count)) {
      _CloseAcDbObject(&record, false, label);
      return true;
    }
    if (_UpgradeOpen(value, label)) {
      written = value->put_Data(object, data, type, count);
      _DowngradeOpen(value, label);
    }
    _CloseAcDbObject(&record, written, label);
  } else {
    auto* value = new qorAttrValue(type);
    // A new record holds the same default that readAttrValue delivers when there is none, so
    // writing the default to an attribute without a record stores nothing.
    if (value->IsEqual(object, data, type, count)) {
      delete value;
      // The default needs no record, but an indexed value must be found by
      // its index like any other.
      if (attribute->Indexed) _WriteAttrIndex(database, object, attribute, data, count);
      return true;
    }
    // The value belongs to this function until the dictionary takes it, so a failure deletes it.
    if (!_setAtDictionary(dictionary, key(attribute), value, id, label, true)) {
      delete value;
      return false;
    }
    // The links of references need the record in the drawing first.
    written = value->put_Data(object, data, type, count);
    _CloseNewlyAcDbObject(database, &value, label);
  }
  // The index follows only a successful write, so a value that was refused does not get into it.
  if (written && attribute->Indexed) _WriteAttrIndex(database, object, attribute, data, count);
  return written;
}

void _WriteAttrIndex(AcDbDatabase* database, AcDbObjectId object, const TAcadOpenClassAttr* attribute, const void* data,
                     int count) {
  const qorString label = L"_WriteAttrIndex";
  if (!attribute || !attribute->Indexed || attribute->Name == L"Name") return;
  TAcadOpenObj* record = _OpenAcDbObject(database, attribute->AttrDefId, kForRead, label);
  if (!record) return;
  qorAttrDef* definition = record->GetQorAttrDef();
  if (!definition || !_UpgradeOpen(definition, label)) {
    _CloseAcDbObject(&record, false, label);
    return;
  }
  // Converting a value to a number throws for unsuitable types. The exception is held until the
  // definition and its record are closed and is then passed on; otherwise both would stay open.
  std::exception_ptr error;
  try {
    if (attribute->AttrType == kText)
      definition->IndexAddStrValue(object, data ? bytesAsText(data, count) : qorString(), false);
    else
      definition->IndexAddNumValue(object, _GetAttrValueAsDouble(database, attribute->AttrType, data), false);
  } catch (...) {
    error = std::current_exception();
  }
  _DowngradeOpen(definition, label);
  // After an exception the definition is closed as unchanged.
  _CloseAcDbObject(&record, !error, label);
  if (error) std::rethrow_exception(error);
}

double _GetAttrValueAsDouble(AcDbDatabase*, TCADUsrAttrType type, const void* data) {
  // Tested before the data, so a wrong type throws even for null data, which otherwise counts as
  // 0.
  if (type == kText || type > kReference) wrongType(L"_GetAttrValueAsDouble");
  if (!data) return 0.0;
  switch (type) {
    case 0:
      // Any byte other than zero is true: 255 gives 1.0.
      return entryAs<std::uint8_t>(data) == 0 ? 0.0 : 1.0;
    case 1:
    case 4:
      return entryAs<std::int16_t>(data);
    case 2:
    case 3:
      return entryAs<std::uint8_t>(data);
    case 5:
      return entryAs<std::int32_t>(data);
    case 6:
      return static_cast<double>(entryAs<std::int64_t>(data));
    case 7:
      return entryAs<float>(data);
    case 8:
      return entryAs<double>(data);
    case 9:
      return extendedAsDouble(data);
    case 10:
      // Read as signed, so the byte 0xE4 gives -28 and not 228.
      return entryAs<std::int8_t>(data);
    default:
      return static_cast<double>(entryAs<std::int64_t>(data));  // 12: the id's value
  }
}

qorString _AttrValueKey(int structIndex) { return qorString::FromInt(structIndex); }

qorString _GetAttrValueAsString(AcDbDatabase* database, TCADUsrAttrType type, const void* data) {
  if (type > kReference) wrongType(L"_GetAttrValueAsString");
  qorString text;
  if (!data) return text;
  // The decimals follow the drawing's linear precision, or are 4 without a database.
  const int decimals = database ? database->luprec() : 4;
  switch (type) {
    case 0:
      return entryAs<std::uint8_t>(data) ? qorString(L"ja") : qorString(L"nein");
    case 7:
      // Padded on the left to at least eight characters: 3.14159 with 2 decimals gives four spaces
      // and "3.14".
      text.Format(L"%8.*f", decimals, _GetAttrValueAsDouble(database, type, data));
      return text;
    case 8:
    case 9:
      text.Format(L"%12.*f", decimals, _GetAttrValueAsDouble(database, type, data));
      return text;
    case 10:
      // A single character has no terminator of its own to rely on, hence the limit of 1.
      return bytesAsText(data, 1);
    case kText:
      // Reads up to the zero, so the data must be terminated. Host blocks from copyOut are, but
      // the bytes of _UsrObjectReadData get no added zero.
      return bytesAsText(data, -1);
    case kReference: {
      const AcDbObjectId id = entryAs<AcDbObjectId>(data);
      if (id.isNull()) return text;
      // A reference is shown by the "Name" of its object, which is loaded for the moment and freed
      // again. The text stays empty for an object that cannot be loaded or has no name.
      TAcadOpenObj* referenced = _UsrObjectLoad(database, id);
      if (!referenced) return text;
      // Starts at null because _UsrObjectGetDataByName leaves it alone when the class has no
      // "Name".
      void* name = nullptr;
      if (referenced->GetClass() && _UsrObjectGetDataByName(database, referenced, L"Name", &name) >= 1 && name)
        text = bytesAsText(name, -1);
      _AcadFree(&name);
      _UsrObjectFree(database, &referenced);
      return text;
    }
    default:
      // Types 1 to 6 come here and are printed without decimals: 42 gives six spaces and "42".
      text.Format(L"%8.0f", _GetAttrValueAsDouble(database, type, data));
      return text;
  }
}

qorString qorValue::AsString(AcDbDatabase* database) const {
  qorString text;
  switch (DataType) {
    case kDouble:
      // No minimum width here, unlike the attribute texts: 2.5 with precision 4 gives "2.5000".
      text.Format(L"%.*f", database ? database->luprec() : 4, Double);
      break;
    case kInteger:
      text.Format(L"%d", Integer);
      break;
    case kText:
      text.Format(L"%s", Text.GetWide());
      break;
    case kBool:
      text = Bool ? L"true" : L"false";
      break;
    default:
      text = L"qorValue unknown datatype";
      break;
  }
  return text;
}
