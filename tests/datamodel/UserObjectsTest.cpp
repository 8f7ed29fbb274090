// User classes in a drawing: the opened class and the document's class cache,
// user objects with values of every attribute type, their enumeration, and the
// validity of object ids.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbopen/DataModelFixture.h"
#include "UserClassFixture.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "foundation/qorUtils.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorAttrDef.h"
#include "objects/qorClass.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;

using qortest::AttrSpec;

// Attributes of every type, "A0" to "A14" at structure indexes 0 to 14, and
// the indexed "Name" at 15; the numbers and the text are indexed.
std::vector<AttrSpec> everyType() {
  static const wchar_t* const names[] = {L"A0", L"A1", L"A2",  L"A3",  L"A4",  L"A5",  L"A6", L"A7",
                                         L"A8", L"A9", L"A10", L"A11", L"A12", L"A13", L"A14"};
  std::vector<AttrSpec> specs;
  // The loop variable is name suffix, type code and structure index in one, so the tests below may
  // take t as the type of attribute "A" plus t.
  for (int t = 0; t <= 14; ++t)
    specs.push_back({names[t], static_cast<TCADUsrAttrType>(t), static_cast<std::int16_t>(t), t == 8 || t == 11});
  specs.push_back({L"Name", 11, 15, true});
  return specs;
}

// The helpers load, act and release within one call. A value checked with read after write has
// therefore gone through the drawing and not just through a loaded object.
class UserObjects : public qortest::DataModel {
 protected:
  static AcDbObjectId makeClass(AcDbDatabase* database, const qorString& name, const std::vector<AttrSpec>& specs) {
    return qortest::addUserClass(database, name, specs);
  }
  TAcadOpenClassList* classes() { return _GetDocOpenClassList(document); }
  // The value of the attribute, read through a load of the object.
  std::vector<unsigned char> read(AcDbObjectId object, const wchar_t* name, int& count) {
    TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
    EXPECT_NE(loaded, nullptr);
    void* buffer = nullptr;
    count = _UsrObjectGetDataByName(db, loaded, name, &buffer);
    TCADUsrAttrType type = 0;
    loaded->GetClass()->GetAttrType(name, type);
    std::vector<unsigned char> bytes;
    // The count is in entries, not bytes, so it is multiplied by the size of the type: the
    // ten-byte type 9 gives 1 * 10, the byte type 13 with three entries 3 * 1. A buffer left null
    // gives an empty vector.
    if (buffer) {
      const auto* begin = static_cast<unsigned char*>(buffer);
      bytes.assign(begin, begin + count * _GetAttrTypeSize(type));
    }
    // The buffer belongs to the caller and is freed here, after its bytes were copied.
    _AcadFree(&buffer);
    _UsrObjectFree(db, &loaded);
    return bytes;
  }
  // Gives the result of setting the value, not of saving it. The load ends with the save, so no
  // _UsrObjectFree follows as it does in read.
  bool write(AcDbObjectId object, const wchar_t* name, const void* data, int count) {
    TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
    const bool written = _UsrObjectSetDataByName(db, loaded, name, data, count);
    _UsrObjectSave(db, &loaded);
    return written;
  }
  // Counts the entries of the object's extension dictionary. Without such a dictionary it gives
  // -1, so 0 says that the dictionary exists and is empty.
  int valueRecords(AcDbObjectId object) {
    AcDbObject* opened = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(opened, object, kForRead), eOk);
    const AcDbObjectId extension = opened->extensionDictionary();
    opened->close();
    if (extension.isNull()) return -1;
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, extension, kForRead), eOk);
    const int count = static_cast<int>(dictionary->numEntries());
    dictionary->close();
    return count;
  }
};

// Copies the first size bytes of the value as they lie in memory. The size can be given smaller
// than the type: a long double may take up more room than the ten bytes that are stored.
template <class T>
std::vector<unsigned char> bytesOf(const T& value, std::size_t size = sizeof(T)) {
  const auto* begin = reinterpret_cast<const unsigned char*>(&value);
  return std::vector<unsigned char>(begin, begin + size);
}

// One request's road end to end: a class with attributes of every type,
// objects, every value written and read, the objects walked, the drawing saved
// and opened, the values read again.
TEST_F(UserObjects, EveryTypeThroughSaveAndOpen) {
  const AcDbObjectId classId = makeClass(db, L"Bauwerk", everyType());
  TAcadOpenClass* item = classes()->GetItem(classId);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetName().GetWideText(), L"Bauwerk");
  EXPECT_EQ(item->GetAttrCount(), 16);
  EXPECT_EQ(classes()->GetItem(classId), item) << "read once";
  TCADUsrAttrDesc descriptors[16];
  ASSERT_EQ(item->GetAttributes(descriptors), 16);
  EXPECT_STREQ(descriptors[9].Name, "A9");
  EXPECT_EQ(descriptors[9].AttrType, 9);
  EXPECT_STREQ(descriptors[15].Name, "Name");
  EXPECT_EQ(descriptors[15].Indexed, 1);

  const AcDbObjectId first = _UsrObjectCreate(db, classId);
  const AcDbObjectId second = _UsrObjectCreate(db, classId);
  const AcDbObjectId holder = _UsrObjectCreate(db, classId);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(_UsrObjectGetClass(db, holder), classId);
  // Text counts include the terminating zero: "Erster" has six characters and is written with 7,
  // "Zweiter" has seven and is written with 8.
  ASSERT_TRUE(write(first, L"Name", "Erster", 7));
  ASSERT_TRUE(write(second, L"Name", "Zweiter", 8));

  long double extended = 2.718281828459045L;
  const AcDbObjectId references[2] = {first, second};
  // The bytes serve both as the data written and as the data expected back. A NaN as number or a
  // null text means that the conversion has to throw for this type.
  struct Case {
    const wchar_t* name;
    std::vector<unsigned char> bytes;
    int count;
    double number;  // NaN: no number
    const wchar_t* text;
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  // Integers are set right-aligned in eight places, so -1234 gets three blanks in front, while the
  // ten digits of 5000000000 run over the width. Type 7 takes eight places with four decimals,
  // types 8 and 9 twelve places with four decimals. For a reference the number is the old id and
  // the text the name of the object referred to. 0xE4 in the stored text becomes the wide
  // character U+00E4.
  const std::vector<Case> cases = {
      {L"A0", bytesOf<std::uint8_t>(1), 1, 1.0, L"ja"},
      {L"A1", bytesOf<std::int16_t>(-1234), 1, -1234.0, L"   -1234"},
      {L"A2", bytesOf<std::uint8_t>(200), 1, 200.0, L"     200"},
      {L"A3", bytesOf<std::uint8_t>(7), 1, 7.0, L"       7"},
      {L"A4", bytesOf<std::int16_t>(31000), 1, 31000.0, L"   31000"},
      {L"A5", bytesOf<std::int32_t>(-70000), 1, -70000.0, L"  -70000"},
      {L"A6", bytesOf<std::int64_t>(5000000000LL), 1, 5000000000.0, L"5000000000"},
      {L"A7", bytesOf<float>(1.5f), 1, 1.5, L"  1.5000"},
      {L"A8", bytesOf<double>(1234.56789), 1, 1234.56789, L"   1234.5679"},
      {L"A9", bytesOf(extended, 10), 1, static_cast<double>(extended), L"      2.7183"},
      {L"A10", bytesOf<char>('x'), 1, 120.0, L"x"},
      {L"A11", {'S', 't', 'r', 0xE4, 0}, 5, none, L"Str\u00e4"},
      {L"A12", bytesOf(first), 1, static_cast<double>(first.asOldId()), L"Erster"},
      {L"A13", {1, 2, 3}, 3, none, nullptr},
      {L"A14", bytesOf(references), 2, none, nullptr},
  };
  // The conversions at the end of the loop work on the case's own bytes, so they are tested
  // independently of what was stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(qorString(c.name).GetNarrow());
    EXPECT_TRUE(write(holder, c.name, c.bytes.data(), c.count));
    int count = 0;
    EXPECT_EQ(read(holder, c.name, count), c.bytes);
    EXPECT_EQ(count, c.count);
    TCADUsrAttrType type = 0;
    ASSERT_TRUE(item->GetAttrType(c.name, type));
    // NaN is unequal to itself, so this is false just for the cases marked with none.
    if (c.number == c.number) {
      EXPECT_EQ(_GetAttrValueAsDouble(db, type, c.bytes.data()), c.number);
    } else {
      EXPECT_THROW(_GetAttrValueAsDouble(db, type, c.bytes.data()), std::runtime_error);
    }
    if (c.text) {
      EXPECT_EQ(_GetAttrValueAsString(db, type, c.bytes.data()).GetWideText(), c.text);
    } else {
      EXPECT_THROW(_GetAttrValueAsString(db, type, c.bytes.data()), std::runtime_error);
    }
  }
  // Counts the links back from an object to those that refer to it. Writing "A12" and "A14" of the
  // holder must have set them on the referenced objects, which the test itself never touches for
  // this.
  auto parents = [&](AcDbObjectId object) {
    AcDbObject* o = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(o, object, kForRead), eOk);
    const int n = qorObject::cast(o)->get_ParentCount();
    o->close();
    return n;
  };
  EXPECT_EQ(parents(first), 2) << "the reference and the list name it";
  EXPECT_TRUE(_GetAttrValueAsString(db, 12, &holder).IsEmpty()) << "a referenced object without a name";
  EXPECT_EQ(parents(second), 1);

  // The walk follows the keys: the anonymous one ("*..."), then the named ones.
  EXPECT_EQ(_UsrObjectNext(db, classId, AcDbObjectId::kNull), holder);
  // The holder was created last but has no name, so its anonymous key puts it in front of "Erster"
  // and "Zweiter". A null start means the beginning for the step forward and the end for the step
  // back; stepping past either end gives null.
  EXPECT_EQ(_UsrObjectNext(db, classId, holder), first);
  EXPECT_EQ(_UsrObjectNext(db, classId, first), second);
  EXPECT_EQ(_UsrObjectPrev(db, classId, AcDbObjectId::kNull), second);
  EXPECT_EQ(_UsrObjectPrev(db, classId, second), first);
  EXPECT_TRUE(_UsrObjectNext(db, classId, second).isNull());
  EXPECT_TRUE(_UsrObjectPrev(db, classId, holder).isNull());
  // Positions count from 0 in the same order: holder 0, first 1, second 2. Position 3 is past the
  // end and gives null.
  EXPECT_EQ(_UsrObjectGet(db, classId, 1), first);
  EXPECT_TRUE(_UsrObjectGet(db, classId, 3).isNull());
  EXPECT_EQ(_UsrObjectGetIndex(db, classId, second), 2);
  EXPECT_EQ(_UsrObjectGetIndex(db, classId, line), 0) << "not the class's: as the first";
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);

  // The index of the numbers and texts.
  TAcadOpenObj* definition = _OpenAcDbObject(db, item->FindAttr(L"A8")->AttrDefId, kForRead, L"test");
  double number = 0;
  // Gives the object and fills in its number. The other two objects, whose "A8" was not written,
  // do not turn up here with a 0.
  EXPECT_EQ(definition->GetQorAttrDef()->IndexFirst(number), holder);
  EXPECT_EQ(number, 1234.56789);
  _CloseAcDbObject(&definition, false, L"test");
  definition = _OpenAcDbObject(db, item->FindAttr(L"A11")->AttrDefId, kForRead, L"test");
  EXPECT_EQ(definition->GetQorAttrDef()->IndexFindStrValue(L"Str\u00e4"), holder);
  _CloseAcDbObject(&definition, false, L"test");
  // Two objects now share one text, which the index has to keep apart. Writing the same text again
  // must not add a third entry, so the count below stays at 2: holder and second.
  EXPECT_TRUE(write(second, L"A11", "Str\xE4", 5));
  EXPECT_TRUE(write(second, L"A11", "Str\xE4", 5)) << "the stored value again";
  definition = _OpenAcDbObject(db, item->FindAttr(L"A11")->AttrDefId, kForRead, L"test");
  EXPECT_EQ(definition->GetQorAttrDef()->IndexCount(), 2) << "one entry per object";
  _CloseAcDbObject(&definition, false, L"test");

  // The process id in the name keeps test runs going on at the same time from writing to the same
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qor-userobjects-" + std::to_string(::getpid()) + ".dwg");
  ASSERT_EQ(acDocManagerPtr()->saveDocument(document, file.wstring().c_str()), eOk);
  AcApDocument* reopened = acDocManagerPtr()->openDocument(file.wstring().c_str());
  // Removed before the result is checked, so a failed open leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_NE(reopened, nullptr) << acDocManagerPtr()->lastError();
  AcDbDatabase* again = reopened->database();
  TAcadOpenClass* back = _GetDocOpenClassList(reopened)->GetItemByName(again, L"Bauwerk");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAttrCount(), 16);
  // The holder is still the anonymous object and so again at position 0. Object ids differ between
  // two open databases; the handle is what survives saving, so the objects are compared by it.
  const AcDbObjectId holderAgain = _UsrObjectGet(again, back->GetClassId(), 0);
  ASSERT_EQ(holderAgain.handle(), holder.handle());
  TAcadOpenObj* loaded = _UsrObjectLoad(again, holderAgain);
  ASSERT_NE(loaded, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(qorString(c.name).GetNarrow());
    void* buffer = nullptr;
    const int count = _UsrObjectGetDataByName(again, loaded, c.name, &buffer);
    ASSERT_EQ(count, c.count);
    // The stored value of a reference is an id of its own database, so its bytes cannot match
    // those written in the first drawing. The handle of the first entry is compared instead; the
    // other types must agree byte for byte.
    if (std::wstring(c.name) == L"A12" || std::wstring(c.name) == L"A14") {
      EXPECT_EQ(static_cast<AcDbObjectId*>(buffer)[0].handle(), first.handle());
    } else {
      EXPECT_EQ(std::memcmp(buffer, c.bytes.data(), c.bytes.size()), 0);
    }
    _AcadFree(&buffer);
  }
  _UsrObjectFree(again, &loaded);
  acDocManagerPtr()->closeDocument(reopened);
}

TEST_F(UserObjects, DefaultsAndCounts) {
  const AcDbObjectId classId = makeClass(db, L"Klein", everyType());
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  for (int t = 0; t <= 14; ++t) {
    SCOPED_TRACE(t);
    int count = -1;
    const std::vector<unsigned char> bytes = read(object, everyType()[t].name, count);
    // Types 0 to 10 and the single reference 12 hold exactly one value, which is zero bytes when
    // nothing was stored. Text (11), bytes (13) and the reference list (14) have a variable length
    // and begin with 0 entries.
    const bool single = t <= 10 || t == 12;
    EXPECT_EQ(count, single ? 1 : 0);
    EXPECT_EQ(bytes, std::vector<unsigned char>(single ? _GetAttrTypeSize(t) : 0, 0));
  }
  EXPECT_EQ(valueRecords(object), 0) << "reading makes no value record";
  const std::int16_t zero = 0;
  // Writing the default succeeds, yet leaves no record: a missing record already reads as zero.
  EXPECT_TRUE(write(object, L"A4", &zero, 1));
  EXPECT_EQ(valueRecords(object), 0) << "the default is not stored";
  const std::int16_t three[3] = {4, 5, 6};
  // Handing three numbers to a single-value type is no error. The first, 4, is stored and the 5
  // and 6 are dropped.
  EXPECT_TRUE(write(object, L"A4", three, 3));
  int count = 0;
  EXPECT_EQ(read(object, L"A4", count), bytesOf<std::int16_t>(4));
  EXPECT_EQ(count, 1) << "single values keep one entry";
  // A reference list keeps duplicates: the same id three times, here even that of the object
  // itself, is read back as three entries.
  const AcDbObjectId ids[3] = {object, object, object};
  EXPECT_TRUE(write(object, L"A14", ids, 3));
  read(object, L"A14", count);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(write(object, L"A14", ids, 3)) << "the stored value again";

  TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
  void* buffer = nullptr;
  // An attribute the class does not have gives -1, which tells it apart from the 0 of an attribute
  // without entries.
  EXPECT_EQ(_UsrObjectGetDataByName(db, loaded, L"Unbekannt", &buffer), -1);
  EXPECT_FALSE(_UsrObjectSetDataByName(db, loaded, L"Unbekannt", three, 1));
  EXPECT_FALSE(_UsrObjectSetDataGIS(db, loaded, L"a", L"b", L"c"));
  _UsrObjectFree(db, &loaded);
  // A user object in no class.
  AcDbObjectId loose;
  // The object is added to the database directly and not to the object dictionary of a class, so
  // there is no owner from which a class could be found. It still loads as a user object.
  auto* unowned = new qorObject;
  ASSERT_EQ(db->addAcDbObject(loose, unowned), eOk);
  unowned->close();
  loaded = _UsrObjectLoad(db, loose);
  ASSERT_NE(loaded, nullptr);
  // Without a class the read gives 0, not the -1 of an unknown attribute, and the write fails.
  EXPECT_EQ(_UsrObjectGetDataByName(db, loaded, L"A1", &buffer), 0);
  EXPECT_FALSE(_UsrObjectSetDataByName(db, loaded, L"A1", three, 1));
  _UsrObjectFree(db, &loaded);

  // "Name" names the object; "name" is an ordinary attribute.
  const AcDbObjectId other = makeClass(db, L"Klein2", {{L"name", 11, 0, true}});
  const AcDbObjectId plain = _UsrObjectCreate(db, other);
  // The attribute is indexed text just like "Name" and differs in the case of its first letter
  // alone, so the comparison that picks out the naming attribute has to respect case.
  EXPECT_TRUE(write(plain, L"name", "Egon", 5));
  TAcadOpenObj* classRecord = _OpenClass(db, other);
  qorString key;
  _nameAtDictionary(AcDbDictionary::cast(classRecord->GetObjDictionary()->Object), plain, key);
  EXPECT_EQ(key.GetWideText().substr(0, 1), L"*") << "still anonymous";
  _CloseAcDbObject(&classRecord, false, L"test");

  // An unknown data type is reported by qorValue in the text it returns, whereas
  // _GetAttrValueAsString throws for a type that has no text.
  qorValue value;
  value.DataType = 3;
  EXPECT_EQ(value.AsString(db).GetWideText(), L"qorValue unknown datatype");
  value.DataType = qorValue::kDouble;
  value.Double = 2.5;
  EXPECT_EQ(value.AsString(db).GetWideText(), L"2.5000");
  // Written out as a try block because the message is checked too. ADD_FAILURE is reached when
  // nothing was thrown.
  try {
    _GetAttrValueAsString(db, 13, "x");
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "_GetAttrValueAsString: falscher Typ!");
  }
}

// What an id that is no usable user object gives.
TEST_F(UserObjects, ErasedForeignAndNullIds) {
  const AcDbObjectId classId = makeClass(db, L"Gueltig", everyType());
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  EXPECT_TRUE(_ObjectValid(db, object));
  EXPECT_TRUE(_ObjectValid(db, line)) << "not a user object";
  // A second drawing, so that an id valid in db can be asked for in a database it does not belong
  // to.
  AcApDocument* otherDocument = acDocManagerPtr()->newDocument();
  AcDbDatabase* other = otherDocument->database();
  const AcDbObjectId erased = _UsrObjectCreate(db, classId);
  AcDbObject* opened = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(opened, erased, kForWrite), eOk);
  opened->erase();
  opened->close();
  acad::CommandLine::instance().clearTranscript();
  // Erased and null ids are to behave alike: not valid, of no class, not loadable. Callers thus
  // need no separate test for null.
  for (AcDbObjectId id : {erased, AcDbObjectId::kNull}) {
    EXPECT_FALSE(_ObjectValid(db, id));
    EXPECT_TRUE(_UsrObjectGetClass(db, id).isNull());
    EXPECT_EQ(_UsrObjectLoad(db, id), nullptr);
  }
  EXPECT_FALSE(_ObjectValid(other, object)) << "an object of another drawing";
  EXPECT_TRUE(_UsrObjectGetClass(other, object).isNull());
  // An object that is not found gives 0, the same as the first object, so the index alone does not
  // prove membership. A walk started from such an object ends at once with null.
  EXPECT_EQ(_UsrObjectGetIndex(db, classId, erased), 0);
  EXPECT_TRUE(_UsrObjectNext(db, classId, erased).isNull());

  // A class record is no user object.
  TAcadOpenObj* classRecord = _OpenClass(db, classId);
  // The transcript is emptied directly before the call, so the message found below can come from
  // GetClassId alone.
  acad::CommandLine::instance().clearTranscript();
  EXPECT_TRUE(classRecord->GetClassId().isNull());
  EXPECT_NE(printed().find(L"type mismatch qorObject"), std::wstring::npos);
  _CloseAcDbObject(&classRecord, false, L"test");
  acDocManagerPtr()->closeDocument(otherDocument);
}

TEST_F(UserObjects, ReadsChangeNothing) {
  const AcDbObjectId classId = makeClass(db, L"Lesen", everyType());
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  const double value = 3.25;
  ASSERT_TRUE(write(object, L"A8", &value, 1));
  // With the cache emptied, the class has to be read from the drawing again, which puts that
  // reading under the check as well. The modification flags are reset after this and after the
  // write, so whatever they show at the end was caused by the reads.
  classes()->Clear();
  acdbSetDbmod(db, 0);
  int count = 0;
  // One attribute with a stored value and one without, since the default is produced on a
  // different path from a record.
  read(object, L"A8", count);
  read(object, L"A11", count);
  EXPECT_TRUE(_ObjectValid(db, object));
  _UsrObjectNext(db, classId, AcDbObjectId::kNull);
  EXPECT_EQ(classes()->GetItem(classId)->GetAttrCount(), 16);
  EXPECT_EQ(db->dbmod(), 0) << "reading marked something as changed";
}

TEST_F(UserObjects, ClassCache) {
  // The second attribute carries structure index 2 in a class of two, where just 0 and 1 are in
  // range.
  const AcDbObjectId classId = makeClass(db, L"Kasten", {{L"Tiefe", 8, 0, false}, {L"Breite", 8, 2, false}});
  TAcadOpenClassList* list = classes();
  EXPECT_EQ(list->GetItemByName(db, L""), nullptr);
  EXPECT_EQ(list->GetItemByName(db, L"Fehlt"), nullptr);
  TAcadOpenClass* item = list->GetItemByName(db, L"Kasten");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(list->OpenItem(classId), item);
  EXPECT_EQ(item->FindAttr(L"Breite")->StructIndex, 1) << "an index beyond the count is read as the last";
  // Reading has corrected the index to 1, so the cached entry is put out of range by hand to show
  // what GetAttributes does with it. Slot 1 is then claimed by no attribute and gets a made-up
  // name and the byte type 13.
  item->FindAttr(L"Breite")->StructIndex = 2;
  TCADUsrAttrDesc descriptors[2];
  EXPECT_EQ(item->GetAttributes(descriptors), 2);
  EXPECT_STREQ(descriptors[0].Name, "Tiefe");
  EXPECT_STREQ(descriptors[1].Name, "Attr1") << "index 2 lies beyond the count";
  EXPECT_EQ(descriptors[1].AttrType, 13);

  // Each setter has to reach the record in the drawing as well as the cached class. Status and
  // values are set under the old attribute name and looked for under the new one further down, so
  // the rename must carry them along.
  EXPECT_TRUE(list->SetAttrStatus(classId, L"Schachtstil", 4)) << "the style attributes always succeed";
  EXPECT_FALSE(list->SetAttrStatus(classId, L"Fehlt", 4));
  EXPECT_TRUE(list->SetAttrStatus(classId, L"Tiefe", 7));
  EXPECT_TRUE(list->SetAttrValues(classId, L"Tiefe", L"1;2"));
  EXPECT_TRUE(list->SetClassVersion(classId, 3));
  EXPECT_TRUE(list->RenameAttr(classId, L"Tiefe", L"Höhe"));
  EXPECT_TRUE(list->SetClassName(classId, L"Kiste"));
  // Emptying the cache forces the next lookup to read the drawing. The item is fetched again
  // afterwards, as the earlier pointer belonged to the emptied list.
  list->Clear();
  item = list->GetItemByName(db, L"Kiste");
  ASSERT_NE(item, nullptr) << "the new names are in the drawing";
  EXPECT_EQ(item->GetVersion(), 3);
  EXPECT_EQ(item->GetAttrStatus(L"Höhe"), 7);
  EXPECT_EQ(item->GetAttrValues(L"Höhe").GetWideText(), L"1;2");
  EXPECT_EQ(item->FindAttr(L"Tiefe"), nullptr);

  // Kinds of pipe-network classes by their names.
  const AcDbObjectId manhole = makeClass(db, _GetClsNameSchacht(), {});
  const AcDbObjectId component = makeClass(db, L"CMP_Deckel", {});
  // No object is needed here: the name alone decides for a manhole class, while the class with the
  // prefix "CMP_" stays without a kind until it is asked with an object.
  EXPECT_EQ(list->GetItem(manhole)->GetCivilKind(nullptr), 1);
  EXPECT_TRUE(list->GetItem(manhole)->IsCivilClass());
  EXPECT_TRUE(_CivilIsCivilClass(document, manhole));
  for (const std::int64_t pseudo : {152, 153})
    EXPECT_TRUE(_CivilIsCivilClass(document, AcDbObjectId::fromOldId(pseudo))) << "the pseudo class handle " << pseudo;
  EXPECT_FALSE(_CivilIsCivilClass(document, component));
  EXPECT_EQ(list->GetItem(component)->GetCivilKind(nullptr), kCivilKindNone);
  EXPECT_FALSE(_CivilIsCivilObj(document, line));
  EXPECT_FALSE(_CivilIsLandObj(document, line));
  EXPECT_TRUE(_UsrObjectCreate(db, manhole).isNull()) << "no pipe-network bridge yet";

  // An erased class record is dropped and read anew, empty.
  AcDbObject* opened = nullptr;
  // The record is erased behind the list's back while its class is still cached. OpenItem has to
  // notice this, and its result is not null even so: a class without name and attributes, which
  // callers must be ready for.
  ASSERT_EQ(acdbOpenAcDbObject(opened, classId, kForWrite), eOk);
  opened->erase();
  opened->close();
  TAcadOpenClass* stale = list->OpenItem(classId);
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(stale->GetAttrCount(), 0);
  EXPECT_TRUE(stale->GetName().IsEmpty());
  // Delete sets the id it is given to null, so it gets a copy and component stays usable.
  AcDbObjectId gone = component;
  EXPECT_TRUE(list->Delete(gone));
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(list->GetItemByName(db, L"CMP_Deckel"), nullptr);
}

// A bridge that records what it is handed and answers as told.
class RecordingKanal : public TKanalSeam {
 public:
  // One entry for each noted call, in order: the short name followed by the kind, such as
  // "create3".
  std::vector<std::wstring> calls;
  // The object that create, next, prev and get hand back; the test sets it before the first of
  // these calls.
  AcDbObjectId created;
  std::uint8_t partKind = kCivilKindNone;
  bool valid = true;

  // The kind is a byte; std::to_wstring takes it as an integer and gives the digit "3", not a
  // character with that code.
  void note(const wchar_t* what, std::uint8_t kind) { calls.push_back(what + std::to_wstring(kind)); }
  // Answers without a note, so questions about a part's kind do not show up in the recorded order.
  std::uint8_t GetCivilClassEnt(const AcDbObject*) override { return partKind; }
  bool OnUsrObjectOpen(std::uint8_t kind, TAcadOpenObj*) override {
    note(L"open", kind);
    return true;
  }
  bool OnUsrObjectSave(std::uint8_t kind, TAcadOpenObj*) override {
    note(L"save", kind);
    return true;
  }
  bool OnUsrObjectClose(std::uint8_t kind, TAcadOpenObj*) override {
    note(L"close", kind);
    return true;
  }
  AcDbObjectId UsrObjectCreate(AcDbDatabase*, std::uint8_t kind) override {
    note(L"create", kind);
    return created;
  }
  AcDbObjectId UsrObjectNext(AcDbDatabase*, std::uint8_t kind, AcDbObjectId) override {
    note(L"next", kind);
    return created;
  }
  AcDbObjectId UsrObjectPrev(AcDbDatabase*, std::uint8_t kind, AcDbObjectId) override {
    note(L"prev", kind);
    return created;
  }
  AcDbObjectId UsrObjectGet(AcDbDatabase*, std::uint8_t kind, int) override {
    note(L"get", kind);
    return created;
  }
  // The 5 cannot come from the dictionary, which holds a single object in the test, and so proves
  // that the answer is the bridge's.
  int UsrObjectGetIndex(AcDbDatabase*, std::uint8_t kind, AcDbObjectId) override {
    note(L"index", kind);
    return 5;
  }
  // Reports one value but leaves the buffer as it is, so the caller has nothing to free.
  int UsrObjectGetData(std::uint8_t kind, TAcadOpenObj*, const TAcadOpenClassAttr*, void**) override {
    note(L"getdata", kind);
    return 1;
  }
  bool UsrObjectSetData(std::uint8_t kind, TAcadOpenObj*, const TAcadOpenClassAttr*, const void*, int) override {
    note(L"setdata", kind);
    return true;
  }
  bool ObjectValid(AcDbDatabase*, std::uint8_t kind, AcDbObjectId) override {
    note(L"valid", kind);
    return valid;
  }
  bool UsrObjectSetName(AcDbDatabase*, std::uint8_t kind, AcDbObjectId, const qorString&) override {
    note(L"name", kind);
    return true;
  }
};

class RecordingDocData : public TDocDataServices {
 public:
  // This class list takes the place of the one the document would have. Both members live inside
  // the service object, and the pointers handed out hold just as long as it does.
  TAcadOpenClassList list;
  RecordingKanal kanal;
  TAcadOpenClassList* GetOpenClassList(AcApDocument* document) override { return document ? &list : nullptr; }
  TKanalSeam* GetKanal(AcApDocument* document) override { return document ? &kanal : nullptr; }
};

// An anonymous user object in the dictionary, closed.
AcDbObjectId addObjectTo(AcDbDatabase* database, AcDbObjectId dictionaryId) {
  // Puts the object in without going through _UsrObjectCreate, so the bridge records nothing for
  // it. Object and dictionary are both closed before the id is returned, which leaves the caller
  // free to open either.
  TAcadOpenObj* record = _OpenDictionary(database, dictionaryId, kForRead, L"test");
  auto* object = new qorObject;
  AcDbObjectId id;
  EXPECT_TRUE(_setAtDictionary(AcDbDictionary::cast(record->Object), L"*", object, id, L"test", true));
  object->close();
  _CloseAcDbObject(&record, true, L"test");
  return id;
}

TEST_F(UserObjects, PipeNetworkClassesGoToTheBridge) {
  RecordingDocData docData;
  // Installed before the class is made, so that the calls from here on find the recording list and
  // bridge.
  _SetDocDataServices(&docData);
  RecordingKanal& kanal = docData.kanal;
  const AcDbObjectId pipe = makeClass(db, _GetClsNameHaltung(), {{L"Tiefe", 8, 0, false}});
  TAcadOpenObj* classRecord = _OpenClass(db, pipe);
  // The bridge must hand out a real object from the class's own dictionary, because loading it and
  // finding its class go through the database.
  kanal.created = addObjectTo(db, classRecord->GetObjDictionary()->ObjectId);
  _CloseAcDbObject(&classRecord, false, L"test");

  EXPECT_EQ(_UsrObjectCreate(db, pipe), kanal.created);
  TAcadOpenObj* loaded = _UsrObjectLoad(db, kanal.created);
  ASSERT_NE(loaded, nullptr);
  void* buffer = nullptr;
  // The 1 is the bridge's answer; no value of "Tiefe" was stored.
  EXPECT_EQ(_UsrObjectGetDataByName(db, loaded, L"Tiefe", &buffer), 1);
  const double depth = 2;
  EXPECT_TRUE(_UsrObjectSetDataByName(db, loaded, L"Tiefe", &depth, 1));
  _UsrObjectFree(db, &loaded);
  EXPECT_EQ(_UsrObjectNext(db, pipe, AcDbObjectId::kNull), kanal.created);
  EXPECT_EQ(_UsrObjectPrev(db, pipe, AcDbObjectId::kNull), kanal.created);
  EXPECT_EQ(_UsrObjectGet(db, pipe, 0), kanal.created);
  EXPECT_EQ(_UsrObjectGetIndex(db, pipe, kanal.created), 5);
  EXPECT_TRUE(_ObjectValid(db, kanal.created));
  kanal.valid = false;
  EXPECT_FALSE(_ObjectValid(db, kanal.created)) << "the part decides";
  // Creating gives three entries: the bridge makes the object, which is then opened and saved
  // once. The explicit load and free give open and close, with the read and the write between
  // them. Both questions about validity are passed on, the one answered with false included.
  const std::vector<std::wstring> expected = {L"create3",  L"open3",  L"save3", L"open3", L"getdata3",
                                              L"setdata3", L"close3", L"next3", L"prev3", L"get3",
                                              L"index3",   L"valid3", L"valid3"};
  EXPECT_EQ(kanal.calls, expected);

  // A user object in a Civil 3D part's extension dictionary has the class of
  // the part's kind; a part of no network gives none.
  AcDbObject* part = nullptr;
  // An ordinary line plays the part here. It is opened for writing because it gets an extension
  // dictionary, whose id is then the owner of the new user object.
  ASSERT_EQ(acdbOpenAcDbObject(part, line, kForWrite), eOk);
  part->createExtensionDictionary();
  const AcDbObjectId extension = part->extensionDictionary();
  part->close();
  const AcDbObjectId inPart = addObjectTo(db, extension);
  kanal.valid = true;
  // The object does not lie in the dictionary of a class, so its class comes from the kind the
  // bridge reports for the part: 3 leads to the pipe class made above.
  kanal.partKind = 3;
  EXPECT_EQ(_UsrObjectGetClass(db, inPart), pipe);
  kanal.partKind = kCivilKindNone;
  TAcadOpenObj* record = _OpenqorObject(db, inPart, kForRead);
  EXPECT_TRUE(record->GetClassId().isNull());
  _CloseAcDbObject(&record, false, L"test");

  // A component class takes its kind from the class of its object's parent,
  // once asked with such an object.
  const AcDbObjectId component = makeClass(db, L"CMP_Deckel", {});
  classRecord = _OpenClass(db, component);
  const AcDbObjectId cover = addObjectTo(db, classRecord->GetObjDictionary()->ObjectId);
  _CloseAcDbObject(&classRecord, false, L"test");
  TAcadOpenClass* componentClass = docData.list.GetItem(component);
  // Asked before an object is at hand, the class has no kind yet. This has to come first, since
  // the kind found later is remembered.
  EXPECT_EQ(componentClass->GetCivilKind(nullptr), kCivilKindNone);
  AcDbObject* opened = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(opened, cover, kForWrite), eOk);
  // The link to the pipe object is what the kind is drawn from: a parent of kind 3 makes the
  // component's kind 4.
  qorObject::cast(opened)->add_ParentObj(kanal.created);
  opened->close();
  record = _OpenqorObject(db, cover, kForRead);
  EXPECT_EQ(componentClass->GetCivilKind(record), 4) << "the component of a pipe";
  _CloseAcDbObject(&record, false, L"test");
  EXPECT_EQ(componentClass->GetCivilKind(nullptr), 4) << "kept";
  // The services are a local object of this test, so the pointer to them is taken back before they
  // go out of scope.
  _SetDocDataServices(nullptr);
}

}  // namespace
