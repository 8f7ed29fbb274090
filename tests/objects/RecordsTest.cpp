// The records: their fields, accessors and the filing of every stored version.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ObjectModuleFixture.h"
#include "dbopen/Dictionaries.h"
#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObject.h"
#include "objects/qorProjSetVars.h"
#include "objects/qorVar.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDictionary.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
using qortest::ObjectModule;
using qortest::Versioned;

using Records = ObjectModule;

// One stored form of a record and what reading it must give.
struct StoredCase {
  const char* what;
  std::function<AcDbObject*()> make;
  // Runs twice, on the old form and on the rewritten one, with the object open for read;
  // checkStored closes it.
  std::function<void(AcDbObject*)> check;
};

void checkStored(const std::vector<StoredCase>& cases) {
  AcDbDatabase database;
  std::vector<AcDbObjectId> ids;
  for (const StoredCase& c : cases) ids.push_back(ObjectModule::add(database, c.make()));
  // Read twice: once from the old form, once as the current version wrote it.
  auto read = ObjectModule::reread(database);
  // The records in read are of the real classes, not Versioned, so writing them again uses each
  // class's own filing and its current version.
  auto again = ObjectModule::reread(*read);
  for (AcDbDatabase* round : {read.get(), again.get()}) {
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].what);
      AcDbObjectId id;
      // An id belongs to one database, while the handle survives the drawing file, so each round
      // looks its own id up by handle.
      ASSERT_EQ(round->getAcDbObjectId(id, false, ids[i].handle()), eOk);
      AcDbObject* object = nullptr;
      ASSERT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
      // A record left as a proxy would make the casts in the checks give null, so checkStored
      // stops here before a check uses one.
      ASSERT_FALSE(object->isAProxy());
      cases[i].check(object);
      object->close();
    }
  }
}

// Each case writes just the fields its version had, and the checks expect defaults for what came
// later. A reader that asked for a later field would take bytes that were not written for it. With
// a null function, as in the version 0 cases, no field follows the version.
TEST_F(Records, EveryStoredVersionOfTheSmallRecordsReads) {
  const std::vector<StoredCase> cases = {
      {"qorModul 1", [] { return new Versioned<qorModul>(1, [](AcDbDwgFiler* f) { f->writeInt32(3); }); },
       [](AcDbObject* o) {
         auto* m = qorModul::cast(o);
         EXPECT_EQ(m->get_ModulVersion(), 3);
         EXPECT_EQ(m->get_DataType(), 0);
         EXPECT_TRUE(m->get_HauptNetz().isNull() && m->get_AnschlussNetz().isNull());
       }},
      {"qorModul 2",
       [] {
         return new Versioned<qorModul>(2, [](AcDbDwgFiler* f) {
           f->writeInt32(4);
           f->writeUInt8(2);
         });
       },
       [](AcDbObject* o) {
         EXPECT_EQ(qorModul::cast(o)->get_ModulVersion(), 4);
         EXPECT_EQ(qorModul::cast(o)->get_DataType(), 2);
       }},
      {"qorModul 0", [] { return new Versioned<qorModul>(0, nullptr); },
       [](AcDbObject* o) { EXPECT_EQ(qorModul::cast(o)->get_ModulVersion(), 0); }},
      {"qorClass 1", [] { return new Versioned<qorClass>(1, [](AcDbDwgFiler* f) { f->writeInt32(12); }); },
       [](AcDbObject* o) { EXPECT_EQ(qorClass::cast(o)->get_Version(), 12); }},
      {"qorVar 1", [] { return new Versioned<qorVar>(1, [](AcDbDwgFiler* f) { f->writeInt32(-5); }); },
       [](AcDbObject* o) {
         EXPECT_EQ(qorVar::cast(o)->get_Int(), -5);
         EXPECT_TRUE(qorVar::cast(o)->get_String().IsEmpty());
       }},
      {"qorProjSetVars 1",
       [] { return new Versioned<qorProjSetVars>(1, [](AcDbDwgFiler* f) { f->writeString(L"A=c:\\x"); }); },
       [](AcDbObject* o) {
         EXPECT_EQ(qorProjSetVars::cast(o)->Get_ProjTempDir(L"A").GetWideText(), L"c:\\x");
         EXPECT_TRUE(qorProjSetVars::cast(o)->Get_ProjNote().IsEmpty());
       }},
      {"qorObject 1", [] { return new Versioned<qorObject>(1, nullptr); },
       [](AcDbObject* o) { EXPECT_EQ(qorObject::cast(o)->get_ParentCount(), 0); }},
      {"qorObject 3, a count and no reserved value",
       [] {
         // Version 3 files a count and then that many ids. The one id here is null and is dropped,
         // so the count read back is 0 and not the 1 in the file.
         return new Versioned<qorObject>(3, [](AcDbDwgFiler* f) {
           f->writeInt32(1);
           f->writeHardPointerId(AcDbObjectId::kNull);
         });
       },
       [](AcDbObject* o) { EXPECT_EQ(qorObject::cast(o)->get_ParentCount(), 0) << "null ids are not kept"; }},
      {"qorClass 0", [] { return new Versioned<qorClass>(0, nullptr); },
       [](AcDbObject* o) { EXPECT_EQ(qorClass::cast(o)->get_Version(), 0); }},
  };
  checkStored(cases);
}

TEST_F(Records, CurrentVersionsKeepEveryField) {
  AcDbDatabase database;
  // The target goes in first because the module record needs an id to refer to. After reading,
  // references are compared by handle, since the copy has ids of its own.
  const AcDbObjectId target = add(database, new qorClass);
  auto* modul = new qorModul;
  modul->put_ModulVersion(9);
  modul->put_DataType(static_cast<TqorDataType>(3));
  modul->put_HauptNetz(target);
  modul->put_AnschlussNetz(target);
  const AcDbObjectId modulId = add(database, modul);
  auto* settings = new qorProjSetVars;
  settings->Set_ProjTempDir(L"A", L"c:\\x");
  settings->Set_ProjNote(L"Notiz über Straße");
  const AcDbObjectId settingsId = add(database, settings);

  auto read = reread(database);
  qorModul* m = openIn<qorModul>(*read, modulId);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_ModulVersion(), 9);
  EXPECT_EQ(m->get_DataType(), 3);
  EXPECT_EQ(m->get_HauptNetz().handle(), target.handle());
  EXPECT_EQ(m->get_AnschlussNetz().handle(), target.handle());
  m->close();
  qorProjSetVars* s = openIn<qorProjSetVars>(*read, settingsId);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Get_ProjNote().GetWideText(), L"Notiz über Straße");
  s->close();
}

// The list holds parent twice, loses one entry through del_ParentObj, which takes one occurrence
// per call, and then gains erased. The checks after that depend on the order parent, erased, at
// indexes 0 and 1.
TEST_F(Records, ParentListOfUserObjects) {
  AcDbDatabase database;
  const AcDbObjectId parent = add(database, new qorClass);
  const AcDbObjectId erased = add(database, new qorClass);
  const AcDbObjectId later = add(database, new qorClass);
  auto* object = new qorObject;
  object->add_ParentObj(parent);
  object->add_ParentObj(parent);
  EXPECT_EQ(object->get_ParentCount(), 2) << "duplicates are allowed";
  object->del_ParentObj(parent);
  EXPECT_EQ(object->get_ParentCount(), 1);
  EXPECT_EQ(object->del_ParentObj(later), eOk) << "absent is fine";
  object->add_ParentObj(erased);
  const AcDbObjectId id = add(database, object);
  AcDbObject* gone = nullptr;
  // Erasing happens after the record is stored, so its list still has the entry. get_ParentObj
  // hides it as null, just as it answers an index outside the list, but has_ParentObj still finds
  // it. The pass through the file at the end drops it.
  ASSERT_EQ(acdbOpenAcDbObject(gone, erased, kForWrite), eOk);
  gone->erase();
  gone->close();

  AcDbObject* opened = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForRead), eOk);
  auto* back = qorObject::cast(opened);
  EXPECT_EQ(back->get_ParentObj(0), parent);
  EXPECT_TRUE(back->get_ParentObj(1).isNull()) << "an erased parent reads as null";
  EXPECT_TRUE(back->get_ParentObj(2).isNull());
  EXPECT_TRUE(back->get_ParentObj(-1).isNull());
  EXPECT_TRUE(back->has_ParentObj(erased));
  back->close();

  // Version 2 filed one parent without a count; this one's handle comes after
  // the record's own.
  AcDbDatabase older;
  AcDbObjectId afterIt;
  // The id is captured by reference, because it is assigned after the record is made and is needed
  // when reread files it. A copy taken here would still be null.
  const AcDbObjectId version2 =
      add(older, new Versioned<qorObject>(2, [&afterIt](AcDbDwgFiler* f) { f->writeHardPointerId(afterIt); }));
  afterIt = add(older, new qorClass);
  auto olderRead = reread(older);
  qorObject* single = openIn<qorObject>(*olderRead, version2);
  ASSERT_NE(single, nullptr);
  ASSERT_EQ(single->get_ParentCount(), 1);
  EXPECT_EQ(single->get_ParentObj(0).handle(), afterIt.handle());
  single->close();

  auto read = reread(database);
  qorObject* reread = openIn<qorObject>(*read, id);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->get_ParentCount(), 1) << "the erased parent is dropped on reading";
  reread->close();
}

TEST_F(Records, ProjectFoldersAreKeyedLines) {
  qorProjSetVars settings;
  settings.Set_ProjTempDir(L"A", L"c:\\x");
  settings.Set_ProjTempDir(L"B", L"d:\\y");
  struct Case {
    const wchar_t* key;
    const wchar_t* folder;
  };
  // Keys match by case, so "b" finds nothing although "B" is set, and the answer for an unknown
  // key is an empty text.
  for (const Case& c : {Case{L"B", L"d:\\y"}, Case{L"b", L""}, Case{L"A", L"c:\\x"}}) {
    EXPECT_EQ(settings.Get_ProjTempDir(c.key).GetWideText(), c.folder) << c.key;
  }
  settings.Set_ProjTempDir(L"A", L"c:\\x");
  settings.Set_ProjTempDir(L"C", L"e:\\z=1");
  EXPECT_EQ(settings.Get_ProjTempDir(L"C").GetWideText(), L"e:\\z=1") << "after the first equals sign";
  settings.Set_ProjTempDir(L"A", L"f:\\neu");
  EXPECT_EQ(settings.Get_ProjTempDir(L"A").GetWideText(), L"f:\\neu");
  EXPECT_EQ(settings.Get_ProjTempDir(L"B").GetWideText(), L"d:\\y");
}

TEST_F(Records, ModuleRecordNameIsItsKey) {
  AcDbDatabase database;
  AcDbObjectId modulDict;
  ASSERT_TRUE(_GetModulDict(&database, modulDict, true));
  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, modulDict, kForWrite), eOk);
  auto* modul = new qorModul;
  AcDbObjectId id;
  ASSERT_EQ(dictionary->setAt(L"qorMod01", modul, id), eOk);
  modul->close();
  dictionary->close();
  AcDbObject* opened = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForRead), eOk);
  auto* back = qorModul::cast(opened);
  // No name was set on the record: Get_Name takes it from the key under which the dictionary holds
  // it. The object is open for read only, and Set_Name still works because it leaves the stored
  // key alone.
  EXPECT_EQ(back->Get_Name().GetWideText(), L"qorMod01");
  back->Set_Name(L"anders");
  EXPECT_EQ(back->Get_Name().GetWideText(), L"anders") << "the cache only";
  back->close();
  qorModul loose;
  EXPECT_TRUE(loose.Get_Name().IsEmpty());
}

TEST_F(Records, ProjectDataOfEveryVersion) {
  const std::wstring guid = L"{01234567-89AB-CDEF-0123-456789ABCDEF}";
  // Fields 1 to 3 as every version from 2 on files them, then the dropped byte
  // of versions 2 to 8, then what each version adds.
  auto fields = [guid](std::uint32_t version) {
    return [guid, version](AcDbDwgFiler* f) {
      f->writeString(guid);
      f->writeUInt8(1);
      f->writeString(L"r1");
      // Version 9 adds no field and differs from 8 only by leaving this byte out. A reader that
      // missed the step would take 0xEE for the flag behind it and shift all that follows; the
      // check on "nas" would notice.
      if (version <= 8) f->writeUInt8(0xEE);
      f->writeBool(false);
      f->writeString(L"nas");
      if (version >= 3) f->writeBool(true);
      // The version test stands in the loop condition, so an older version writes none of the
      // four. The values 0 to 3 and then 10 to 13 tell the envelope from the parameters.
      for (int i = 0; i < 4 && version >= 4; ++i) f->writeDouble(i);
      for (int i = 0; i < 4 && version >= 5; ++i) f->writeDouble(10 + i);
      for (int i = 0; i < 3 && version >= 6; ++i) f->writeUInt32(7);
      if (version >= 7) f->writeString(L"r2");
      if (version >= 8) f->writeString(L"1:500");
      if (version >= 10) f->writeDouble(5.5);
    };
  };
  std::vector<StoredCase> cases = {
      {"version 1",
       [guid] {
         // Version 1 has an order of its own, with the guid last, and files neither of the two
         // flags. The check therefore sees the defaults, active and not static, whereas the later
         // versions file active as false.
         return new Versioned<qorDbData>(1, [guid](AcDbDwgFiler* f) {
           f->writeUInt8(1);
           f->writeString(L"r1");
           f->writeString(guid);
         });
       },
       [guid](AcDbObject* o) {
         EXPECT_EQ(qorDbData::cast(o)->Get_ProjektGUID().GetWideText(), guid);
         EXPECT_TRUE(qorDbData::cast(o)->Get_ScaleList().IsEmpty());
         EXPECT_TRUE(qorDbData::cast(o)->Get_NasActive());
         EXPECT_FALSE(qorDbData::cast(o)->Get_NasStatic());
       }},
  };
  for (std::uint32_t version = 2; version <= 10; ++version) {
    cases.push_back({"version 2 to 10", [=] { return new Versioned<qorDbData>(version, fields(version)); },
                     [=](AcDbObject* o) {
                       EXPECT_EQ(qorDbData::cast(o)->Get_ProjektGUID().GetWideText(), guid) << version;
                       auto* d = qorDbData::cast(o);
                       EXPECT_EQ(d->Get_ScaleList().GetWideText(), version >= 8 ? L"1:500" : L"") << version;
                       EXPECT_FALSE(d->Get_NasActive()) << version;
                       EXPECT_EQ(d->Get_NasParams().GetWideText(), L"nas") << version;
                       EXPECT_EQ(d->Get_NasStatic(), version >= 3) << version;
                       // The last envelope value is checked because the first is 0 with or without
                       // the field. From version 4 on e[3] is 3, from version 5 on p[3] is 13, and
                       // p[4] stays 0 until version 10 files 5.5.
                       double e[4] = {}, p[5] = {};
                       d->Get_LCrsEnvelope(e[0], e[1], e[2], e[3]);
                       d->Get_LCrsParams(p[0], p[1], p[2], p[3], p[4]);
                       EXPECT_EQ(e[3], version >= 4 ? 3 : 0) << version;
                       EXPECT_EQ(p[3], version >= 5 ? 13 : 0) << version;
                       EXPECT_EQ(p[4], version >= 10 ? 5.5 : 0) << version;
                     }});
  }
  checkStored(cases);

  qorDbData fresh;
  const qorString first = fresh.Get_ProjektGUID();
  // 32 hexadecimal digits, four hyphens and two braces make 38.
  EXPECT_EQ(first.GetLength(), 38);
  EXPECT_TRUE(fresh.ResetProjektGUID());
  EXPECT_NE(fresh.Get_ProjektGUID(), first);
}

TEST_F(Records, AttributeDefinitionIndex) {
  AcDbDatabase database;
  const AcDbObjectId a = add(database, new qorObject), b = add(database, new qorObject);
  const AcDbObjectId gone = add(database, new qorObject);
  auto* definition = new qorAttrDef;
  definition->put_bIndexed(true);
  // With false as the last argument a new text replaces what the holder had; true adds a second
  // key beside it, as the cancel test does with "zweite".
  EXPECT_TRUE(definition->IndexAddStrValue(a, L"gleich", false));
  EXPECT_TRUE(definition->IndexAddStrValue(b, L"gleich", false));
  EXPECT_EQ(definition->IndexFindStrValue(L"gleich"), a) << "the first claim comes first";
  EXPECT_TRUE(definition->IndexAddStrValue(b, L"gleich", false));
  EXPECT_EQ(definition->IndexCount(), 2) << "re-adding the same value changes nothing";
  EXPECT_EQ(definition->IndexFindStrValue(L"gleich"), a);
  EXPECT_TRUE(definition->IndexAddStrValue(gone, L"weg", false));
  EXPECT_FALSE(definition->IndexAddStrValue(AcDbObjectId::kNull, L"x", false));
  EXPECT_TRUE(definition->IndexFindStrValue(L"gleic").isNull());
  // The walk lists every object of a shared text.
  qorString key;
  // IndexNext is given no position, so the definition itself remembers where the walk stands, and
  // IndexFirst starts it anew. Past the end it keeps answering null. The key is given for each
  // entry, also when two holders share it.
  EXPECT_EQ(definition->IndexFirst(key), a);
  EXPECT_EQ(key.GetWideText(), L"gleich");
  EXPECT_EQ(definition->IndexNext(key), b);
  EXPECT_EQ(key.GetWideText(), L"gleich");
  EXPECT_EQ(definition->IndexNext(key), gone);
  EXPECT_TRUE(definition->IndexNext(key).isNull());
  EXPECT_TRUE(definition->IndexNext(key).isNull());
  definition->put_bIndexed(true);
  EXPECT_EQ(definition->IndexCount(), 3) << "the same flag leaves the index";
  const AcDbObjectId id = add(database, definition);
  // The object is erased after the definition is stored, so its entry is still in memory and falls
  // away on the path through the drawing: three entries become two.
  AcDbObject* erased = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(erased, gone, kForWrite), eOk);
  erased->erase();
  erased->close();

  auto read = reread(database);
  qorAttrDef* back = openIn<qorAttrDef>(*read, id);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->get_bIndexed());
  EXPECT_EQ(back->IndexCount(), 2) << "both holders of the text are filed; the erased object is gone";
  EXPECT_EQ(back->IndexFindStrValue(L"gleich").handle(), a.handle());
  EXPECT_EQ(back->IndexFirst(key).handle(), a.handle());
  EXPECT_EQ(back->IndexNext(key).handle(), b.handle());
  back->close();

  // Numbers keep every digit, in memory and through the file.
  const double values[] = {1234567.0, 0.1 + 0.2, -9.87654321e-12};
  // Six significant digits would make 1.23457e+06 of the first number, and 0.1 + 0.2 is not the
  // double 0.3, so a key that passed through a short text would fail the exact comparison.
  for (double number : values) {
    SCOPED_TRACE(number);
    AcDbDatabase numbers;
    const AcDbObjectId holder = add(numbers, new qorObject);
    auto* numeric = new qorAttrDef;
    numeric->put_AttrType(8);
    numeric->put_bIndexed(true);
    EXPECT_TRUE(numeric->IndexAddNumValue(holder, number, false));
    double value = 0;
    EXPECT_EQ(numeric->IndexFirst(value), holder);
    EXPECT_EQ(value, number);
    // With false the new number replaces the old one, so the count stays 1. The next add puts the
    // first number back for the comparison after the file.
    EXPECT_TRUE(numeric->IndexAddNumValue(holder, number + 1, false));
    EXPECT_EQ(numeric->IndexCount(), 1) << "one numeric key per object";
    EXPECT_TRUE(numeric->IndexAddNumValue(holder, number, false));
    const AcDbObjectId numericId = add(numbers, numeric);
    auto again = reread(numbers);
    qorAttrDef* filed = openIn<qorAttrDef>(*again, numericId);
    ASSERT_NE(filed, nullptr);
    value = 0;
    EXPECT_EQ(filed->IndexFirst(value).handle(), holder.handle());
    EXPECT_EQ(value, number);
    filed->close();
  }
  qorAttrDef blocks;
  blocks.put_bIndexed(true);
  blocks.put_AttrType(13);
  EXPECT_FALSE(blocks.get_bIndexed()) << "byte blocks are never indexed";
  blocks.put_bIndexed(false);
  blocks.put_bIndexed(true);
  EXPECT_EQ(blocks.IndexCount(), 0);
}

// What a walk of the index gives: each entry's key, holder and number, in order.
std::vector<std::tuple<std::wstring, AcDbObjectId, double>> indexEntries(const qorAttrDef* definition) {
  std::vector<std::tuple<std::wstring, AcDbObjectId, double>> entries;
  qorString key;
  // The first walk gives keys and holders, the second fills in the numbers. Both go through the
  // entries in the same order, so the i-th number belongs to the i-th entry; at() throws if the
  // second walk is longer.
  for (AcDbObjectId id = definition->IndexFirst(key); !id.isNull(); id = definition->IndexNext(key)) {
    double value = 0;
    entries.emplace_back(key.GetWideText(), id, value);
  }
  // The numbers through the numeric walk of the same order.
  std::size_t i = 0;
  double value = 0;
  for (AcDbObjectId id = definition->IndexFirst(value); !id.isNull(); id = definition->IndexNext(value))
    std::get<2>(entries.at(i++)) = value;
  return entries;
}

TEST_F(Records, CancelTakesBackEveryIndexChange) {
  AcDbDatabase database;
  std::vector<AcDbObjectId> holders;
  for (int i = 0; i < 4; ++i) holders.push_back(add(database, new qorObject));
  const AcDbObjectId a = holders[0], b = holders[1], c = holders[2], d = holders[3];
  auto* definition = new qorAttrDef;
  definition->put_bIndexed(true);
  // Three holders of one text, in the order of their claims, and one more.
  definition->IndexAddStrValue(c, L"gleich", false);
  definition->IndexAddStrValue(a, L"gleich", false);
  definition->IndexAddStrValue(b, L"gleich", false);
  // With true, b stays under "gleich" as well and so has two keys. The text index ends up with
  // five entries, "gleich" being claimed in the order c, a, b.
  definition->IndexAddStrValue(b, L"zweite", true);
  definition->IndexAddStrValue(d, L"eigen", false);
  const AcDbObjectId id = add(database, definition);
  auto* numbers = new qorAttrDef;
  numbers->put_AttrType(8);
  numbers->put_bIndexed(true);
  for (int i = 0; i < 4; ++i) numbers->IndexAddNumValue(holders[i], 0.1 * i, false);
  const AcDbObjectId numbersId = add(database, numbers);

  // Each edit gets both definitions, text and numeric, open for write, and changes one or both.
  // The cancel afterwards must restore the order of the holders of a shared text too, not just the
  // set of entries.
  const std::vector<std::pair<const char*, std::function<void(qorAttrDef*, qorAttrDef*)>>> edits = {
      {"a new key", [&](qorAttrDef* t, qorAttrDef*) { t->IndexAddStrValue(d, L"neu", true); }},
      {"the middle holder of a shared text leaves",
       [&](qorAttrDef* t, qorAttrDef*) { t->IndexDeleteKey(a); }},
      {"the first holder moves to a key of its own",
       [&](qorAttrDef* t, qorAttrDef*) { t->IndexAddStrValue(c, L"anders", false); }},
      {"the first of two keys of one holder goes", [&](qorAttrDef* t, qorAttrDef*) { t->IndexDeleteKey(b); }},
      {"a holder leaves and claims its text again",
       [&](qorAttrDef* t, qorAttrDef*) {
         // c comes back behind a and b, so "gleich" would now find a. Cancel has to put c at the
         // front again, which the look-up after the cancel confirms.
         t->IndexDeleteKey(c);
         t->IndexAddStrValue(c, L"gleich", true);
       }},
      {"numbers move, one twice",
       [&](qorAttrDef*, qorAttrDef* n) {
         // a goes from 0 to 7.5 and on to 0.3, so taking back only the last step would leave 7.5.
         // c moves from 0.2 to -1e300, d leaves, and b stays at 0.1.
         n->IndexAddNumValue(a, 7.5, false);
         n->IndexAddNumValue(c, -1e300, false);
         n->IndexAddNumValue(a, 0.3, false);
         n->IndexDeleteKey(d);
       }},
      {"entry changes around a change of the whole record",
       [&](qorAttrDef* t, qorAttrDef* n) {
         // Single entry changes lie on both sides of a change to an ordinary field, and cancel
         // must take back all of them: the status returns to 0, a is under "gleich" again and
         // "danach" is gone. On the numeric side the whole index is cleared at the end and must
         // come back.
         t->IndexDeleteKey(a);
         t->put_Status(5);
         t->IndexAddStrValue(a, L"danach", true);
         n->IndexAddNumValue(b, 9, false);
         n->put_Values(L"x");
         n->IndexClear();
       }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    qorAttrDef* text = nullptr;
    qorAttrDef* numeric = nullptr;
    ASSERT_EQ(acdbOpenObject(text, id, kForRead), eOk);
    ASSERT_EQ(acdbOpenObject(numeric, numbersId, kForRead), eOk);
    const auto textBefore = indexEntries(text);
    const auto numbersBefore = indexEntries(numeric);
    ASSERT_EQ(text->upgradeOpen(), eOk);
    ASSERT_EQ(numeric->upgradeOpen(), eOk);
    edit(text, numeric);
    // Guards the test itself: an edit that changed nothing would let the comparison after the
    // cancel pass without proving a thing.
    EXPECT_TRUE(indexEntries(text) != textBefore || indexEntries(numeric) != numbersBefore);
    // cancel also closes the object, so the pointers must not be used until the records are opened
    // again. The next edit relies on the cancel too, as it starts from the same state.
    EXPECT_EQ(text->cancel(), eOk);
    EXPECT_EQ(numeric->cancel(), eOk);
    ASSERT_EQ(acdbOpenObject(text, id, kForRead), eOk);
    ASSERT_EQ(acdbOpenObject(numeric, numbersId, kForRead), eOk);
    EXPECT_EQ(indexEntries(text), textBefore);
    EXPECT_EQ(indexEntries(numeric), numbersBefore);
    EXPECT_EQ(text->get_Status(), 0);
    EXPECT_EQ(numeric->get_Values().GetWideText(), L"");
    EXPECT_EQ(text->IndexFindStrValue(L"gleich"), c);
    // The index works on after the cancel: the holders' entries are found.
    ASSERT_EQ(text->upgradeOpen(), eOk);
    // b holds "gleich" and "zweite", and each call takes one key away, so the third finds nothing.
    // These deletions are cancelled as well, or the next edit would start without b's entries.
    EXPECT_TRUE(text->IndexDeleteKey(b));
    EXPECT_TRUE(text->IndexDeleteKey(b));
    EXPECT_FALSE(text->IndexDeleteKey(b));
    text->cancel();
    numeric->close();
  }
}

TEST_F(Records, EveryStoredVersionOfTheAttributeRecordsReads) {
  // The order is that of the file: index flag, type, structure index, status and values. Version 1
  // ends there, so the flag reads as true while the index is empty.
  auto definitionFields = [](AcDbDwgFiler* f) {
    f->writeBool(true);
    f->writeUInt8(11);
    f->writeInt16(4);
    f->writeInt32(9);
    f->writeString(L"A;B");
  };
  const std::vector<StoredCase> cases = {
      {"qorAttrDef 0", [] { return new Versioned<qorAttrDef>(0, nullptr); },
       [](AcDbObject* o) {
         auto* d = qorAttrDef::cast(o);
         EXPECT_EQ(d->get_AttrType(), 11);
         EXPECT_EQ(d->get_StructIndex(), -1);
         EXPECT_FALSE(d->get_bIndexed());
       }},
      {"qorAttrDef 1", [=] { return new Versioned<qorAttrDef>(1, definitionFields); },
       [](AcDbObject* o) {
         auto* d = qorAttrDef::cast(o);
         EXPECT_TRUE(d->get_bIndexed());
         EXPECT_EQ(d->get_StructIndex(), 4);
         EXPECT_EQ(d->get_Status(), 9);
         EXPECT_EQ(d->get_Values().GetWideText(), L"A;B");
         EXPECT_EQ(d->IndexCount(), 0) << "version 1 filed no index";
       }},
      {"qorAttrValue 0", [] { return new Versioned<qorAttrValue>(0, nullptr); },
       [](AcDbObject* o) {
         auto* v = qorAttrValue::cast(o);
         EXPECT_EQ(v->get_AttrType(), 13);
         EXPECT_EQ(v->get_AnzEntry(), 0);
       }},
      {"qorAttrValue 1",
       [] {
         return new Versioned<qorAttrValue>(1, [](AcDbDwgFiler* f) {
           f->writeUInt8(4);
           f->writeInt32(1);
           f->writeInt32(7);  // not the size of the type: replaced on reading
           // Two bytes are filed, one entry of the real size 2. A reader that trusted the 7 would
           // ask for more than was written. With the low byte first they read as 0x1234.
           const unsigned char bytes[2] = {0x34, 0x12};
           f->writeBytes(bytes, 2);
         });
       },
       [](AcDbObject* o) {
         auto* v = qorAttrValue::cast(o);
         EXPECT_EQ(v->get_AttrType(), 4);
         EXPECT_EQ(v->get_SizeEntry(), 2);
         std::uint16_t value = 0;
         v->get_Value(&value);
         EXPECT_EQ(value, 0x1234);
       }},
  };
  checkStored(cases);
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux the value is in KiB and is the highest so far. It never falls, so a difference shows
  // how far the peak rose, even when the memory has been given back.
  return usage.ru_maxrss;
}

// A damaged count of a value (a 4-byte number in the file) asks for far more
// entries than the file holds: reading it, in either format, neither sizes a
// block by it nor keeps it; the file's entries are too few, so the value
// reads back empty or not at all.
TEST_F(Records, DamagedEntryCountsAllocateNothingTheFileCannotFill) {
  constexpr std::int32_t kDamaged = 0x20000000;  // half a gigabyte of bytes, four of references
  AcDbDatabase database;
  const AcDbObjectId target = add(database, new qorObject);
  const std::vector<uint8_t> block(300, 0x5A);
  const AcDbObjectId bytes = add(database, new Versioned<qorAttrValue>(1, [&](AcDbDwgFiler* f) {
                                   f->writeUInt8(13);
                                   f->writeInt32(kDamaged);
                                   f->writeInt32(1);
                                   f->writeBytes(block.data(), static_cast<uint32_t>(block.size()));
                                 }));
  const AcDbObjectId references = add(database, new Versioned<qorAttrValue>(1, [&](AcDbDwgFiler* f) {
                                        f->writeUInt8(12);
                                        f->writeInt32(kDamaged);
                                        f->writeInt32(8);
                                        f->writeSoftPointerId(target);
                                      }));
  qortest::TempFolder folder;
  const std::string dxf = folder.file("damaged.dxf");
  ASSERT_EQ(database.dxfOut(fromUtf8(dxf).c_str()), eOk);

  const long before = peakResidentKiB();
  auto fromDrawing = std::make_unique<AcDbDatabase>(false);
  fromDrawing->readDrawing(database.writeDrawing());
  auto fromDxf = std::make_unique<AcDbDatabase>(false);
  fromDxf->dxfIn(fromUtf8(dxf).c_str());
  // 64 MiB is far above what these few records need and far below the half gigabyte that a filled
  // block of the claimed size would take.
  EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "KiB held at the peak of reading";
  for (AcDbDatabase* read : {fromDrawing.get(), fromDxf.get()}) {
    for (AcDbObjectId id : {bytes, references}) {
      // openIn gives null when the record is absent or did not become a qorAttrValue, which is as
      // good as an empty value here.
      if (qorAttrValue* value = openIn<qorAttrValue>(*read, id)) {
        EXPECT_EQ(value->get_AnzEntry(), 0);
        value->close();
      }
    }
  }
}

// Reference values link their owner as a parent of every object they name; the
// links and the references go through a copy of the drawing, and an object
// that is deleted reads back as the null id.
TEST_F(Records, ReferenceValuesKeepTheirParentsThroughCopyAndDelete) {
  AcDbDatabase database;
  const AcDbObjectId owner = add(database, new qorObject);
  const AcDbObjectId first = add(database, new qorObject), second = add(database, new qorObject);
  const AcDbObjectId list[2] = {first, second};
  struct Case {
    TCADUsrAttrType type;
    int count;
  };
  for (const Case c : {Case{12, 1}, Case{14, 2}}) {
    SCOPED_TRACE(int(c.type));
    const AcDbObjectId id = add(database, new qorAttrValue(c.type));
    AcDbObject* opened = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForWrite), eOk);
    // put_Data changes more than the value: it enters owner in the parent list of each object it
    // is given. Only the value is open at this moment; the referenced objects are closed.
    qorAttrValue::cast(opened)->put_Data(owner, list, c.type, c.count);
    opened->close();
    auto copy = reread(database);
    for (int i = 0; i < c.count; ++i) {
      qorObject* referenced = openIn<qorObject>(*copy, list[i]);
      ASSERT_NE(referenced, nullptr);
      EXPECT_EQ(referenced->get_ParentCount(), 1);
      EXPECT_EQ(referenced->get_ParentObj(0).handle(), owner.handle());
      referenced->close();
    }
    qorAttrValue* copied = openIn<qorAttrValue>(*copy, id);
    ASSERT_NE(copied, nullptr);
    AcDbObjectId out[2];
    copied->get_Value(out);
    EXPECT_EQ(out[0].handle(), first.handle());
    copied->close();
    // Taking the value back removes the links again.
    ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForWrite), eOk);
    // An empty value of another type drops the old references. Without this unlinking the second
    // case would find the first object with two parents, since the parent list allows duplicates.
    qorAttrValue::cast(opened)->put_Data(owner, nullptr, 13, 0);
    opened->close();
    for (int i = 0; i < c.count; ++i) {
      ASSERT_EQ(acdbOpenAcDbObject(opened, list[i], kForRead), eOk);
      EXPECT_EQ(qorObject::cast(opened)->get_ParentCount(), 0);
      opened->close();
    }
  }
}

TEST_F(Records, AttributeValues) {
  qorAttrValue number(8);
  EXPECT_EQ(number.get_AnzEntry(), 1);
  EXPECT_EQ(number.get_SizeEntry(), 8);
  const double five = 5;
  // The pointer names a single double, so a count of 5 must not be taken at its word. IsEqual
  // likewise matches with a count of 0.
  number.put_Data(AcDbObjectId::kNull, &five, 8, 5);
  EXPECT_EQ(number.get_AnzEntry(), 1) << "single values keep one entry";
  EXPECT_TRUE(number.IsEqual(AcDbObjectId::kNull, &five, 8, 0));
  qorAttrValue text;
  // Text entries are bytes: eleven characters, with ö as two bytes in UTF-8, make 12, and the
  // terminator is not counted.
  text.put_Data(AcDbObjectId::kNull, "Zwölf Bytes", 11, 12);
  EXPECT_EQ(text.get_AnzEntry(), 12);
  EXPECT_EQ(text.get_SizeEntry(), 1);

  AcDbDatabase database;
  const AcDbObjectId owner = add(database, new qorObject);
  const AcDbObjectId first = add(database, new qorObject), second = add(database, new qorObject);
  auto* references = new qorAttrValue(14);
  const AcDbObjectId id = add(database, references);
  AcDbObject* opened = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForWrite), eOk);
  const AcDbObjectId list[2] = {first, second};
  qorAttrValue::cast(opened)->put_Data(owner, list, 14, 2);
  opened->close();
  auto parents = [&](AcDbObjectId object) {
    AcDbObject* o = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(o, object, kForRead), eOk);
    const int count = qorObject::cast(o)->get_ParentCount();
    o->close();
    return count;
  };
  EXPECT_EQ(parents(first), 1);
  EXPECT_EQ(parents(second), 1);
  ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForWrite), eOk);
  // The first object is in both lists and would count 2 if the old links stayed. The second is
  // only in the old list and falls to 0.
  qorAttrValue::cast(opened)->put_Data(owner, &first, 14, 1);
  opened->close();
  EXPECT_EQ(parents(first), 1) << "moved from the old list to the new one";
  EXPECT_EQ(parents(second), 0);

  ASSERT_EQ(acdbOpenAcDbObject(opened, second, kForWrite), eOk);
  opened->erase();
  opened->close();
  ASSERT_EQ(acdbOpenAcDbObject(opened, id, kForWrite), eOk);
  // No owner is given, so no parent is linked, and the list names the second object although it is
  // erased. After the file its place is kept by a null id: out[0] is the first object, out[1] is
  // null.
  qorAttrValue::cast(opened)->put_Data(AcDbObjectId::kNull, list, 14, 2);
  opened->close();
  auto read = reread(database);
  qorAttrValue* back = openIn<qorAttrValue>(*read, id);
  ASSERT_NE(back, nullptr);
  AcDbObjectId out[2];
  back->get_Value(out);
  EXPECT_EQ(out[0].handle(), first.handle());
  EXPECT_TRUE(out[1].isNull()) << "an erased reference is filed as null";
  back->close();
}

}  // namespace
