// Ids, handles, open modes, close and cancel, erase, extension dictionaries,
// extended data, persistent reactors and the symbol tables of a new drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestRecord.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;
using acadtest::TestRecord;

// Drives a newly built drawing database through its open, change and close protocol, and compares
// the status codes and the later reads with fixed expectations. The fixture owns the drawing and
// keeps the record class registered while a test body runs; its helpers leave closed records and
// registered application names behind. A test then reaches an object by opening its id, acts on
// the pointer and closes it, so that a second open shows what lasted. Whoever still holds an
// object open changes what the next open returns, so the closes are part of the sequence under
// test.
class Database : public ::testing::Test {
 protected:
  void SetUp() override { TestRecord::registerClass(); }
  void TearDown() override { TestRecord::unregisterClass(); }

  // A new record in the named-object dictionary, closed.
  AcDbObjectId addRecord(const wchar_t* key = L"*") {
    // The default key "*" can be used repeatedly in one dictionary: PersistentReactors calls this
    // three times and relies on three different ids.
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, db.namedObjectsDictionaryId(), kForWrite), eOk);
    auto* record = new TestRecord;
    AcDbObjectId id;
    EXPECT_EQ(dictionary->setAt(key, record, id), eOk);
    // A newly added object is still open, so it is closed here; otherwise a test's first open for
    // write would be refused.
    record->close();
    dictionary->close();
    return id;
  }
  // The applications' names in the drawing's application-name table.
  void registerApplications(std::initializer_list<const wchar_t*> names) {
    // ASSERT_EQ returns from this helper alone. After a failure here the calling test is marked as
    // failed but runs on.
    AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db.regAppTableId(), kForWrite), eOk);
    for (const wchar_t* name : names) {
      auto* record = new AcDbRegAppTableRecord;
      record->setName(name);
      ASSERT_EQ(table->add(record), eOk);
      record->close();
    }
    table->close();
  }

  // Built anew for each test, since the framework makes one fixture object per test. It is
  // destroyed after TearDown, so records in it outlive the registration of their class.
  AcDbDatabase db;
};

TEST_F(Database, IdsAndHandles) {
  const AcDbObjectId id = addRecord();
  EXPECT_FALSE(AcDbObjectId::kNull.isValid());
  EXPECT_TRUE(AcDbObjectId::kNull.isNull());
  EXPECT_TRUE(id.isValid());
  EXPECT_FALSE(id.isErased());
  EXPECT_EQ(id.database(), &db);
  EXPECT_NE(id.asOldId(), 152);
  EXPECT_NE(id.asOldId(), 153);
  EXPECT_GT(id.asOldId(), 4096) << "ids are never small pseudo-handle values";
  // A double holds integers exactly up to 2^53, so an old id below that bound survives a trip
  // through a floating-point number.
  EXPECT_LT(id.asOldId(), int64_t{1} << 53) << "an old id is exact as a double";
  EXPECT_EQ(AcDbObjectId::fromOldId(id.asOldId()), id);

  AcDbObjectId byHandle;
  EXPECT_EQ(db.getAcDbObjectId(byHandle, false, id.handle()), eOk);
  EXPECT_EQ(byHandle, id);
  // The text form must parse back to the same handle. It is hexadecimal without a prefix, 0x1F
  // giving "1F", and the parser takes lower-case digits as well.
  EXPECT_EQ(AcDbHandle(id.handle().getIntoAsciiBuffer().c_str()), id.handle());
  EXPECT_EQ(AcDbHandle(0x1F).getIntoAsciiBuffer(), L"1F");
  EXPECT_EQ(AcDbHandle(L"1f").value(), 0x1Fu);
  // Text that is not hexadecimal gives the null handle instead of an error, so a caller has to
  // test isNull.
  EXPECT_TRUE(AcDbHandle(L"xyz").isNull());
  // This handle is far above those given out so far; an unknown handle is reported by the status.
  EXPECT_EQ(db.getAcDbObjectId(byHandle, false, AcDbHandle(0xFFFFFF)), eKeyNotFound);

  AcDbObjectId orphan;
  {
    AcDbDatabase other;
    // The id is copied out before the block destroys its database, which leaves a value whose
    // owner is gone.
    orphan = other.layerZero();
    EXPECT_TRUE(orphan.isValid());
  }
  EXPECT_FALSE(orphan.isValid()) << "an id outlives its database";
  EXPECT_EQ(orphan.database(), nullptr);
}

// The records of deleted databases are reused; an id of a deleted database, or
// its old id, never names a new database's object, however often its record is.
TEST_F(Database, IdOfADeletedDatabaseStaysNotValid) {
  AcDbObjectId kept;
  {
    AcDbDatabase gone;
    kept = gone.layerZero();
  }
  // Taken after the database is gone: converting an id to its number still works when the id is no
  // longer valid.
  const int64_t oldId = kept.asOldId();
  for (int i = 0; i < 100000; ++i) {
    // Built and destroyed within the pass, so a record freed by one pass can be taken up by the
    // next.
    AcDbDatabase next;
    ASSERT_FALSE(kept.isValid()) << i;
    ASSERT_FALSE(AcDbObjectId::fromOldId(oldId).isValid()) << i;
    ASSERT_EQ(kept.database(), nullptr) << i;
    // Layer zero is compared with layer zero because both are made at the same point of building a
    // drawing; if ids depended on position alone, these two would be equal.
    ASSERT_NE(next.layerZero(), kept) << i;
  }
  // The third value has the same low 32 bits as a real old id and differs above them. The last,
  // 2^53 - 1, is the largest in the permitted range. Lookup must reject such numbers without
  // taking part of them for an id.
  for (int64_t value : {int64_t{152}, int64_t{153}, oldId + (int64_t{1} << 32), (int64_t{1} << 53) - 1}) {
    SCOPED_TRACE(value);
    const AcDbObjectId noId = AcDbObjectId::fromOldId(value);
    EXPECT_FALSE(noId.isValid()) << "a value that is no id names nothing";
    EXPECT_FALSE(noId.isErased());
    EXPECT_EQ(noId.database(), nullptr);
    EXPECT_TRUE(noId.handle().isNull());
  }
}

// A record whose generation would carry its ids beyond the exact range of a
// double is retired instead of reused.
TEST_F(Database, IdsStayExactAsDoublesHoweverOftenARecordIsReused) {
  AcDbObjectId first;
  // The count is 2097154, just over 2^21. As 2^21 times 2^32 is 2^53, a counter kept above the low
  // 32 bits would pass the limit within this loop if nothing stopped it.
  for (int i = 0; i < (1 << 21) + 2; ++i) {
    AcDbDatabase next(false);
    AcDbObjectId id;
    auto* record = new TestRecord;
    ASSERT_EQ(next.addAcDbObject(id, record), eOk);
    record->close();
    ASSERT_LT(id.asOldId(), int64_t{1} << 53) << i;
    // The id of the first pass is kept and must stay dead in the later ones. A counter that
    // wrapped round to its starting value would make it valid again.
    if (i == 0)
      first = id;
    else
      ASSERT_FALSE(first.isValid()) << i;
  }
}

TEST_F(Database, OpenModesInTheOrdersTheKernelUses) {
  const AcDbObjectId id = addRecord();
  struct Step {
    const char* what;
    int action;  // 0 open read, 1 open write, 2 open notify, 3 upgrade, 4 downgrade, 5 close
    ErrorStatus expected;
    // The state expected after the step, whether or not the step succeeded. Write access includes
    // read access, while an open for notify alone gives neither.
    bool readEnabled, writeEnabled;
  };
  // The steps share one object, so each row depends on those before it. Two readers block the
  // upgrade; closing one lets it through. The notify open made during the write outlasts the
  // downgrade, so two closes follow: the first ends the read, the second the notify, and a third
  // finds nothing open. Moving or inserting a row changes the expectations of the rows below.
  const Step steps[] = {
      {"open for read", 0, eOk, true, false},
      {"second reader", 0, eOk, true, false},
      {"write while read", 1, eWasOpenForRead, true, false},
      {"upgrade with two readers", 3, eHadMultipleReaders, true, false},
      {"close one reader", 5, eOk, true, false},
      {"upgrade", 3, eOk, true, true},
      {"upgrade again", 3, eWasOpenForWrite, true, true},
      {"read while written", 0, eWasOpenForWrite, true, true},
      {"notify while written", 2, eOk, true, true},
      {"downgrade", 4, eOk, true, false},
      {"downgrade read", 4, eWasOpenForRead, true, false},
      {"close", 5, eOk, false, false},
      {"close notify", 5, eOk, false, false},
      {"close closed", 5, eNotOpenForRead, false, false},
      {"downgrade closed", 4, eNotOpenForWrite, false, false},
      {"open for write", 1, eOk, true, true},
      {"close", 5, eOk, false, false},
  };
  // Opened once just to get the pointer. The database keeps the object in memory after the close,
  // so the same pointer can be asked for its state and closed throughout the table.
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
  object->close();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    AcDbObject* opened = nullptr;
    ErrorStatus status;
    switch (step.action) {
      case 0:
        status = acdbOpenAcDbObject(opened, id, kForRead);
        break;
      case 1:
        status = acdbOpenAcDbObject(opened, id, kForWrite);
        break;
      case 2:
        status = acdbOpenAcDbObject(opened, id, kForNotify);
        break;
      case 3:
        status = object->upgradeOpen();
        break;
      case 4:
        status = object->downgradeOpen();
        break;
      default:
        status = object->close();
        break;
    }
    EXPECT_EQ(status, step.expected);
    // The pointer is set exactly when one of the three opening actions succeeds. Upgrade,
    // downgrade and close do not touch it, so it stays null for them even when they return eOk.
    EXPECT_EQ(status == eOk && step.action <= 2, opened != nullptr);
    EXPECT_EQ(object->isReadEnabled(), step.readEnabled);
    EXPECT_EQ(object->isWriteEnabled(), step.writeEnabled);
  }
  AcDbDictionary* wrongClass = nullptr;
  // The id is good and the object can be opened, but it is no dictionary. The pointer must stay
  // null, and the object must not be left open, or a later open for write would fail.
  EXPECT_EQ(acdbOpenObject(wrongClass, id, kForRead), eNotThatKindOfClass);
  EXPECT_EQ(wrongClass, nullptr);
  EXPECT_FALSE(object->isReadEnabled()) << "the typed open closed what it refused";
  EXPECT_EQ(acdbOpenAcDbObject(object, AcDbObjectId::kNull, kForRead), eNullObjectId);
}

TEST_F(Database, CancelRestoresCloseKeeps) {
  const AcDbObjectId id = addRecord();
  TestRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  EXPECT_FALSE(record->isModified());
  ASSERT_EQ(record->upgradeOpen(), eOk);
  // Called before the fields change. ModificationFlags shows that this call by itself counts as a
  // modification, without a field being assigned.
  record->assertWriteEnabled();
  record->number = 7;
  record->text = L"kept";
  EXPECT_TRUE(record->isModified());
  // This close makes 7 and "kept" the state to which the later cancel has to return.
  record->close();

  ASSERT_EQ(acdbOpenObject(record, id, kForWrite), eOk);
  record->assertWriteEnabled();
  record->number = 99;
  record->text = L"discarded";
  ASSERT_EQ(record->erase(), eOk);
  // The erase shows through the id at once, while the object is still open.
  EXPECT_TRUE(id.isErased());
  // Cancel ends the open as well as undoing it: the open for read that follows would otherwise
  // return eWasOpenForWrite.
  record->cancel();
  EXPECT_FALSE(id.isErased()) << "cancel brings back the erase state";
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  EXPECT_EQ(record->number, 7);
  EXPECT_EQ(record->text, L"kept");
  record->close();
}

TEST_F(Database, EraseAndUnerase) {
  const AcDbObjectId id = addRecord(L"Entry");
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
  EXPECT_EQ(object->erase(), eOk);
  // A second erase reports eWasErased and leaves the object open, so the close after it still
  // succeeds.
  EXPECT_EQ(object->erase(), eWasErased);
  EXPECT_EQ(object->close(), eOk);
  EXPECT_TRUE(id.isErased());
  // An erased object is refused by default. The fourth argument, true in the next open, admits it,
  // and that is the way to reach an object in order to unerase it.
  EXPECT_EQ(acdbOpenAcDbObject(object, id, kForRead), eWasErased);
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite, true), eOk);
  EXPECT_EQ(object->erase(false), eOk);
  object->close();
  EXPECT_FALSE(id.isErased());
  AcDbObject* readOnly = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(readOnly, id, kForRead), eOk);
  // Erasing needs write access, and a reader gets a status instead of a change.
  EXPECT_EQ(readOnly->erase(), eNotOpenForWrite);
  readOnly->close();
}

TEST_F(Database, ExtensionDictionaryOwnerChain) {
  const AcDbObjectId id = addRecord();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
  EXPECT_EQ(object->createExtensionDictionary(), eNotOpenForWrite);
  ASSERT_EQ(object->upgradeOpen(), eOk);
  ASSERT_EQ(object->createExtensionDictionary(), eOk);
  // A repeated call is refused rather than ignored, so code that only wants the dictionary to
  // exist has to accept this status too.
  EXPECT_EQ(object->createExtensionDictionary(), eAlreadyHasExtensionDictionary);
  const AcDbObjectId extension = object->extensionDictionary();
  object->close();

  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, extension, kForWrite), eOk);
  // Ownership runs from the record to its extension dictionary and from there to the entry, and
  // both links are checked from the child's side.
  EXPECT_EQ(dictionary->ownerId(), id);
  auto* value = new TestRecord;
  AcDbObjectId valueId;
  ASSERT_EQ(dictionary->setAt(L"0", value, valueId), eOk);
  EXPECT_EQ(value->ownerId(), extension);
  value->close();
  dictionary->close();

  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
  // Release refuses while the dictionary has an entry, so the contents cannot be lost by accident.
  EXPECT_EQ(object->releaseExtensionDictionary(), eContainerNotEmpty);
  ASSERT_EQ(acdbOpenObject(dictionary, extension, kForWrite), eOk);
  // Taking the entry out empties the dictionary. It is closed before the next release, which
  // erases this same dictionary.
  dictionary->remove(valueId);
  dictionary->close();
  EXPECT_EQ(object->releaseExtensionDictionary(), eOk);
  // A release has two effects: the record forgets the id, and the dictionary itself is erased.
  EXPECT_TRUE(object->extensionDictionary().isNull());
  EXPECT_TRUE(extension.isErased());
  object->close();
}

TEST_F(Database, ExtendedDataOfRegisteredApplications) {
  const AcDbObjectId id = addRecord();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);

  // The item's type code decides which member of resval is in use: texts use rstring, 32-bit
  // numbers rlong, points rpoint, reals rreal and 16-bit numbers rint. Reading another member than
  // the one written gives garbage.
  auto chain = [](const wchar_t* application, const wchar_t* owner) {
    resbuf* head = acutNewRb(kXdRegAppName);
    acutNewString(application, head->resval.rstring);
    resbuf* item = head->rbnext = acutNewRb(kXdAsciiString);
    acutNewString(owner, item->resval.rstring);
    item = item->rbnext = acutNewRb(kXdInteger32);
    item->resval.rlong = -99999;
    item = item->rbnext = acutNewRb(kXdWorldXCoord);
    item->resval.rpoint[0] = 1.5;
    item = item->rbnext = acutNewRb(kXdScale);
    item->resval.rreal = 2.5;
    item = item->rbnext = acutNewRb(kXdInteger16);
    item->resval.rint = 3;
    // acutRelRb frees the whole chain together with its strings, so the head is the one pointer to
    // own.
    return std::unique_ptr<resbuf, void (*)(resbuf*)>(head, acutRelRb);
  };
  // The temporary chain lives until the end of the statement. setXData must therefore copy what it
  // keeps, as the values are read back below after the chain has been freed.
  EXPECT_EQ(object->setXData(chain(L"qor", L"qorMod01").get()), eRegappIdNotFound);
  EXPECT_EQ(object->xData(L"qor"), nullptr);

  AcDbRegAppTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db.regAppTableId(), kForWrite), eOk);
  auto* record = new AcDbRegAppTableRecord;
  // The name has to be in the table before data can be attached under it; the same chain that was
  // refused above is accepted afterwards.
  record->setName(L"qor");
  ASSERT_EQ(table->add(record), eOk);
  record->close();
  table->close();

  ASSERT_EQ(object->setXData(chain(L"qor", L"qorMod01").get()), eOk);
  // The caller owns the returned chain and must release it. The lookup ignores case, but the name
  // comes back as it was written, in lower case.
  std::unique_ptr<resbuf, void (*)(resbuf*)> read(object->xData(L"QOR"), acutRelRb);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->restype, kXdRegAppName);
  EXPECT_STREQ(read->resval.rstring, L"qor");
  const resbuf* item = read->rbnext;
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->resval.rstring, L"qorMod01");
  EXPECT_EQ(item->rbnext->resval.rlong, -99999);
  EXPECT_EQ(item->rbnext->rbnext->resval.rpoint[0], 1.5);
  EXPECT_EQ(item->rbnext->rbnext->rbnext->resval.rreal, 2.5);
  EXPECT_EQ(item->rbnext->rbnext->rbnext->rbnext->resval.rint, 3);

  // A chain of the name alone removes the application's data.
  std::unique_ptr<resbuf, void (*)(resbuf*)> only(acutNewRb(kXdRegAppName), acutRelRb);
  acutNewString(L"qor", only->resval.rstring);
  ASSERT_EQ(object->setXData(only.get()), eOk);
  EXPECT_EQ(object->xData(L"qor"), nullptr);
  object->close();
}

TEST_F(Database, ExtendedDataBeyondTheHostsLimitIsRefused) {
  AcDbRegAppTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db.regAppTableId(), kForWrite), eOk);
  for (const wchar_t* name : {L"qor", L"other"}) {
    auto* record = new AcDbRegAppTableRecord;
    record->setName(name);
    ASSERT_EQ(table->add(record), eOk);
    record->close();
  }
  table->close();
  // Texts of n characters: 4 bytes each beside the text, 10 per application.
  auto texts = [](const wchar_t* application, int count, size_t length) {
    resbuf* head = acutNewRb(kXdRegAppName);
    acutNewString(application, head->resval.rstring);
    resbuf* tail = head;
    const std::wstring text(length, L'x');
    for (int i = 0; i < count; ++i) {
      tail = tail->rbnext = acutNewRb(kXdAsciiString);
      acutNewString(text.c_str(), tail->resval.rstring);
    }
    return std::unique_ptr<resbuf, void (*)(resbuf*)>(head, acutRelRb);
  };
  const AcDbObjectId id = addRecord();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
  // 16383 bytes in all: 10 + 63 * 256 + 4 + 241.
  auto full = texts(L"qor", 64, 252);
  resbuf* last = full.get();
  while (last->rbnext) last = last->rbnext;
  // The string from acutNewString is an array, so it is freed with delete[] before a shorter one
  // takes its place; the chain's release later frees the new one.
  delete[] last->resval.rstring;
  acutNewString(std::wstring(241, L'y').c_str(), last->resval.rstring);
  ASSERT_EQ(object->setXData(full.get()), eOk) << "exactly at the limit";
  // An empty text still costs 14 bytes, 10 for the name and 4 for the item, and the limit is
  // shared by the applications on one object: 16383 + 14 is too much.
  EXPECT_EQ(object->setXData(texts(L"other", 1, 0).get()), eXdataSizeExceeded) << "another application counts too";
  EXPECT_EQ(object->xData(L"other"), nullptr) << "nothing changed";
  EXPECT_EQ(object->setXData(texts(L"QOR", 64, 252).get()), eXdataSizeExceeded) << "one byte over";
  std::unique_ptr<resbuf, void (*)(resbuf*)> kept(object->xData(L"qor"), acutRelRb);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::wstring(kept->rbnext->resval.rstring).size(), 252u);
  // The object now carries 10 + 4 + 10 = 24 bytes, which leaves room for the 10250 of the next
  // call. Had the old 16383 still been counted, that call would be refused.
  EXPECT_EQ(object->setXData(texts(L"qor", 1, 10).get()), eOk) << "a replacement frees its old share";
  EXPECT_EQ(object->setXData(texts(L"other", 40, 252).get()), eOk);
  EXPECT_STREQ(acadErrorStatusText(eXdataSizeExceeded), L"eXdataSizeExceeded");
  object->close();
}

// Data written again and again (longer and shorter texts, more and fewer
// items, numbers where texts stood) reads back as the last write gave it; the
// limit counts a text beyond ASCII by its UTF-8 bytes.
TEST_F(Database, ExtendedDataWrittenOverReadsBackAsTheLastWrite) {
  registerApplications({L"qor"});
  const AcDbObjectId id = addRecord();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
  // An item is a text, or a number when the text is empty.
  struct Item {
    std::wstring text;
    int number;
  };
  // An empty text marks a number, so this helper cannot write an empty string item.
  auto chainOf = [](const std::vector<Item>& items) {
    resbuf* head = acutNewRb(kXdRegAppName);
    acutNewString(L"qor", head->resval.rstring);
    resbuf* tail = head;
    for (const Item& item : items) {
      tail = tail->rbnext = acutNewRb(item.text.empty() ? kXdInteger32 : kXdAsciiString);
      if (item.text.empty())
        tail->resval.rlong = item.number;
      else
        acutNewString(item.text.c_str(), tail->resval.rstring);
    }
    return std::unique_ptr<resbuf, void (*)(resbuf*)>(head, acutRelRb);
  };
  // Neighbouring writes differ in length, count and type at the same position, so leftovers of the
  // earlier write would show. The fourth opens with two characters that take five UTF-8 bytes, and
  // the fifth drops from five items to one.
  const std::vector<std::vector<Item>> writes = {
      {{L"a long first text", 0}, {L"", 7}},
      {{L"short", 0}, {L"", 8}, {L"one more", 0}},
      {{L"", 9}, {L"a text longer than any before it", 0}, {L"x", 0}},
      {{L"\u00e4\u20ac", 0}, {L"b", 0}, {L"c", 0}, {L"d", 0}, {L"e", 0}},
      {{L"", 10}},
      {{L"again", 0}, {L"and again", 0}},
  };
  for (std::size_t w = 0; w < writes.size(); ++w) {
    SCOPED_TRACE(w);
    // Nothing is cleared between the passes: each write has to replace the one before it
    // completely.
    ASSERT_EQ(object->setXData(chainOf(writes[w]).get()), eOk);
    std::unique_ptr<resbuf, void (*)(resbuf*)> read(object->xData(L"qor"), acutRelRb);
    ASSERT_NE(read, nullptr);
    const resbuf* item = read->rbnext;
    for (const Item& expected : writes[w]) {
      ASSERT_NE(item, nullptr);
      if (expected.text.empty()) {
        EXPECT_EQ(item->restype, kXdInteger32);
        EXPECT_EQ(item->resval.rlong, expected.number);
      } else {
        EXPECT_EQ(item->restype, kXdAsciiString);
        EXPECT_EQ(std::wstring(item->resval.rstring), expected.text);
      }
      item = item->rbnext;
    }
    // The chain must end with the last expected item; a tail left by a longer earlier write would
    // be found here.
    EXPECT_EQ(item, nullptr);
  }
  // 16383 bytes: 10 for the application, 4 beside the text, 3 for the euro
  // sign and 16366 letters.
  const std::wstring atLimit = L"\u20ac" + std::wstring(16366, L'x');
  EXPECT_EQ(object->setXData(chainOf({{atLimit, 0}}).get()), eOk) << "exactly at the limit";
  // The refused chain would replace the one at the limit, so its own 10 + 4 + 3 + 16367 = 16384
  // bytes decide, not the sum of both.
  EXPECT_EQ(object->setXData(chainOf({{atLimit + L"x", 0}}).get()), eXdataSizeExceeded) << "one byte over";
  object->close();
}

TEST_F(Database, PersistentReactors) {
  const AcDbObjectId id = addRecord(), first = addRecord(), second = addRecord();
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
  EXPECT_EQ(object->addPersistentReactor(first), eNotOpenForWrite);
  object->upgradeOpen();
  EXPECT_EQ(object->addPersistentReactor(first), eOk);
  EXPECT_EQ(object->addPersistentReactor(second), eOk);
  // Adding a reactor twice succeeds but keeps a single entry in its first position, so one removal
  // is enough and a second finds nothing.
  EXPECT_EQ(object->addPersistentReactor(first), eOk);
  EXPECT_EQ(object->persistentReactors(), (std::vector<AcDbObjectId>{first, second}));
  EXPECT_EQ(object->removePersistentReactor(first), eOk);
  EXPECT_EQ(object->removePersistentReactor(first), eKeyNotFound);
  EXPECT_EQ(object->persistentReactors(), (std::vector<AcDbObjectId>{second}));
  object->close();
}

TEST_F(Database, TablesOfANewDrawing) {
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId modelSpace, paperSpace;
  // Names match without regard to case but must match in full: "*MODEL_SPACE" is found, the
  // shortened "*Model" is not.
  EXPECT_EQ(blocks->getAt(L"*MODEL_SPACE", modelSpace), eOk);
  EXPECT_EQ(blocks->getAt(ACDB_PAPER_SPACE, paperSpace), eOk);
  EXPECT_EQ(blocks->getAt(L"*Model", modelSpace), eKeyNotFound);
  // The failed lookup was given the same variable, so the id is fetched again before it is used
  // below.
  blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
  blocks->close();

  AcDbDictionary* named = nullptr;
  ASSERT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForRead), eOk);
  for (const wchar_t* key : {L"ACAD_GROUP", L"ACAD_LAYOUT", L"ACAD_SCALELIST"}) EXPECT_TRUE(named->has(key)) << key;
  named->close();

  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
  AcDbObjectId firstId, secondId;
  auto* first = new AcDbEntity;
  auto* second = new AcDbEntity;
  ASSERT_EQ(model->appendAcDbEntity(firstId, first), eOk);
  ASSERT_EQ(model->appendAcDbEntity(secondId, second), eOk);
  // An entity has one owner, and appending it a second time is refused even for the same block.
  EXPECT_EQ(model->appendAcDbEntity(first), eAlreadyInDb);
  EXPECT_EQ(first->ownerId(), modelSpace);
  EXPECT_EQ(first->layerId(), db.layerZero()) << "a new entity takes the current layer";
  EXPECT_EQ(first->layer(), L"0");
  first->close();
  second->close();
  std::vector<AcDbObjectId> walked;
  // The walk follows the order of appending.
  for (auto it = model->newIterator(); !it->done(); it->step()) walked.push_back(it->getEntityId());
  EXPECT_EQ(walked, (std::vector<AcDbObjectId>{firstId, secondId}));
  model->close();

  // An entity on a locked layer refuses to be opened for write.
  AcDbLayerTableRecord* layer = nullptr;
  // Both entities were put on layer zero when they were appended, so locking this layer affects
  // them. The lock is checked when write access is asked for, by an open as well as by an upgrade,
  // and a refused upgrade leaves the reader open.
  ASSERT_EQ(acdbOpenObject(layer, db.layerZero(), kForWrite), eOk);
  layer->setIsLocked(true);
  layer->close();
  AcDbEntity* entity = nullptr;
  EXPECT_EQ(acdbOpenObject(entity, firstId, kForWrite), eOnLockedLayer);
  ASSERT_EQ(acdbOpenObject(entity, firstId, kForRead), eOk);
  EXPECT_EQ(entity->upgradeOpen(), eOnLockedLayer);
  EXPECT_TRUE(entity->isReadEnabled());
  entity->close();

  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(acdbOpenObject(layers, db.layerTableId(), kForWrite), eOk);
  auto* duplicate = new AcDbLayerTableRecord;
  duplicate->setName(L"0");
  EXPECT_EQ(layers->add(duplicate), eDuplicateKey);
  // The table takes over a record only when add succeeds. A refused one still belongs to the
  // caller and has to be deleted here.
  delete duplicate;
  auto* unnamed = new AcDbLayerTableRecord;
  EXPECT_EQ(layers->add(unnamed), eInvalidInput) << "a record needs a name";
  delete unnamed;
  layers->close();
}

// Undo recording is each database's own flag, on in a new drawing.
TEST_F(Database, UndoRecordingOnAndOff) {
  AcDbDatabase other;
  EXPECT_TRUE(db.undoRecording());
  db.disableUndoRecording(true);
  EXPECT_FALSE(db.undoRecording());
  EXPECT_TRUE(other.undoRecording()) << "another drawing keeps its own";
  db.disableUndoRecording(true);
  EXPECT_FALSE(db.undoRecording()) << "switching off twice stays off";
  // One call switches recording on again after two have switched it off, so this is a plain flag
  // and not a nesting count.
  db.disableUndoRecording(false);
  EXPECT_TRUE(db.undoRecording());
}

// The modification flags: a new drawing has none; adding, changing and erasing
// set them; acdbSetDbmod answers the flags it replaces.
TEST_F(Database, ModificationFlags) {
  EXPECT_EQ(db.dbmod(), 0);
  const AcDbObjectId id = addRecord();
  EXPECT_EQ(db.dbmod(), AcDbDatabase::kDbmodObjects) << "added";
  EXPECT_EQ(acdbSetDbmod(&db, 0), AcDbDatabase::kDbmodObjects);
  EXPECT_EQ(db.dbmod(), 0);

  // The flags serve twice: as the expected result, and to choose the open mode, since a case that
  // expects 0 opens for read.
  struct Case {
    const char* what;
    void (*change)(AcDbObject*);
    int16_t flags;
  };
  const Case cases[] = {
      {"read only", [](AcDbObject*) {}, 0},
      {"changed", [](AcDbObject* o) { o->assertWriteEnabled(); }, AcDbDatabase::kDbmodObjects},
      {"erased", [](AcDbObject* o) { o->erase(); }, AcDbDatabase::kDbmodObjects},
      {"unerased", [](AcDbObject* o) { o->erase(false); }, AcDbDatabase::kDbmodObjects},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case, so that flags set by an earlier one cannot make it pass.
    acdbSetDbmod(&db, 0);
    AcDbObject* object = nullptr;
    // Erased objects are admitted because the cases work on one record in turn: "erased" leaves it
    // erased for "unerased" to open.
    ASSERT_EQ(acdbOpenAcDbObject(object, id, c.flags ? kForWrite : kForRead, true), eOk);
    c.change(object);
    object->close();
    EXPECT_EQ(db.dbmod(), c.flags);
  }
  // Without a database there are no flags to replace, and the answer is 0.
  EXPECT_EQ(acdbSetDbmod(nullptr, 1), 0);
}

}  // namespace
