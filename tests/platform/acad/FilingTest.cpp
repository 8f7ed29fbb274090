// The DWG filer and the drawing file: round trips of every field type, proxies
// of unknown and newer classes, and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TestRecord.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;
using acadtest::TestRecord;

class Filing : public ::testing::Test {
 protected:
  void SetUp() override {
    TestRecord::registerClass(kEraseAllowed);
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber;
  }
  void TearDown() override {
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber;
    if (acrxFindClass(L"TestRecord")) TestRecord::unregisterClass();
  }

  // A record with every field set, under "record" in the named-object dictionary.
  static AcDbObjectId addFilledRecord(AcDbDatabase& db) {
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForWrite), eOk);
    auto* record = new TestRecord;
    AcDbObjectId id;
    EXPECT_EQ(named->setAt(L"record", record, id), eOk);
    record->flag = true;
    record->byte = 200;
    record->small = -12345;
    record->number = -2000000000;
    record->unsignedNumber = 4000000000u;
    record->real = 0.1 + 0.2;
    record->text = L"Straße für Civil";
    record->block[0] = 0xDE;
    record->block[3] = 0xAD;
    record->soft = db.layerZero();
    record->hard = db.blockTableId();
    record->softOwned = db.regAppTableId();
    record->hardOwned = db.namedObjectsDictionaryId();
    record->close();
    named->close();
    return id;
  }

  static void expectFilled(AcDbDatabase& db, AcDbObjectId id) {
    TestRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(record->byte, 200);
    EXPECT_EQ(record->small, -12345);
    EXPECT_EQ(record->number, -2000000000);
    EXPECT_EQ(record->unsignedNumber, 4000000000u);
    EXPECT_EQ(record->real, 0.1 + 0.2);
    EXPECT_EQ(record->text, L"Straße für Civil");
    EXPECT_EQ(record->block[0], 0xDE);
    EXPECT_EQ(record->block[3], 0xAD);
    EXPECT_EQ(record->soft, db.layerZero());
    EXPECT_EQ(record->hard, db.blockTableId());
    EXPECT_EQ(record->softOwned, db.regAppTableId());
    EXPECT_EQ(record->hardOwned, db.namedObjectsDictionaryId());
    EXPECT_EQ(record->ownerId(), db.namedObjectsDictionaryId());
    record->close();
  }

  static AcDbObjectId lookUp(AcDbDatabase& db, const wchar_t* key) {
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForRead), eOk);
    AcDbObjectId id;
    named->getAt(key, id);
    named->close();
    return id;
  }

  std::wstring path(const char* name) const {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).wstring();
  }
};

TEST_F(Filing, FilerReportsWrongTypesAndTheEnd) {
  MemoryFiler out(nullptr);
  out.writeInt32(7);
  out.writeString(L"x");
  MemoryFiler in(nullptr, out.bytes());
  int16_t wrong = 1;
  EXPECT_EQ(in.readInt16(&wrong), eInvalidDwgFile);
  EXPECT_EQ(wrong, 0);
  int32_t later = 1;
  EXPECT_NE(in.readInt32(&later), eOk) << "the first failure sticks";
  EXPECT_EQ(later, 0);

  MemoryFiler truncated(nullptr, std::vector<uint8_t>(out.bytes().begin(), out.bytes().end() - 1));
  int32_t number = 0;
  std::wstring text = L"old";
  EXPECT_EQ(truncated.readInt32(&number), eOk);
  EXPECT_EQ(truncated.readString(&text), eEndOfFile);
  EXPECT_TRUE(text.empty());
}

TEST_F(Filing, DrawingRoundTripOfEveryFieldType) {
  const std::wstring file = path("roundtrip.qdwg");
  AcDbObjectId savedId;
  std::vector<uint8_t> saved;
  {
    AcDbDatabase db;
    savedId = addFilledRecord(db);
    ASSERT_EQ(db.saveAs(file.c_str()), eOk) << std::string(db.lastError().begin(), db.lastError().end());
    saved = db.writeDrawing();
  }
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), eOk);
  EXPECT_EQ(db.originalFileName(), file);
  const AcDbObjectId id = lookUp(db, L"record");
  ASSERT_TRUE(id.isValid());
  EXPECT_EQ(id.handle(), savedId.handle()) << "handles are kept; ids are resolved anew";
  expectFilled(db, id);
  EXPECT_TRUE(db.proxyWarnings().empty());
  EXPECT_EQ(db.writeDrawing(), saved) << "a drawing read and written again is the same file";
  std::filesystem::remove(file);
}

TEST_F(Filing, UnknownAndNewerClassesSurviveAsProxies) {
  std::vector<uint8_t> original;
  {
    AcDbDatabase db;
    addFilledRecord(db);
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber + 1;
    original = db.writeDrawing();
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber;
  }
  struct Case {
    const char* what;
    bool classRegistered;
  };
  for (const Case& c : {Case{"newer version", true}, Case{"class unknown", false}}) {
    SCOPED_TRACE(c.what);
    if (!c.classRegistered) TestRecord::unregisterClass();
    AcDbDatabase db(false);
    ASSERT_EQ(db.readDrawing(original), eOk) << std::string(db.lastError().begin(), db.lastError().end());
    const AcDbObjectId id = lookUp(db, L"record");
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
    auto* proxy = AcDbProxyObject::cast(object);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->originalClassName(), L"TestRecord");
    EXPECT_EQ(proxy->originalDxfName(), L"TESTRECORD");
    EXPECT_EQ(proxy->ownerId(), db.namedObjectsDictionaryId()) << "the base data is read";
    EXPECT_EQ(db.proxyWarnings(), std::vector<std::wstring>{L"TestRecord"});
    EXPECT_EQ(proxy->clone(), nullptr) << "proxy flags without cloning";
    proxy->close();
    EXPECT_EQ(db.writeDrawing(), original) << "the proxy is written back unchanged";

    ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
    EXPECT_EQ(object->erase(), eOk) << "proxy flags allow erasing";
    object->close();
  }
}

TEST_F(Filing, ProxyFlagsRefuseEraseAndSilenceWarnings) {
  TestRecord::unregisterClass();
  TestRecord::registerClass(kDisableProxyWarning);
  std::vector<uint8_t> bytes;
  {
    AcDbDatabase db;
    addFilledRecord(db);
    bytes = db.writeDrawing();
  }
  TestRecord::unregisterClass();
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDrawing(bytes), eOk);
  EXPECT_TRUE(db.proxyWarnings().empty());
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, lookUp(db, L"record"), kForWrite), eOk);
  EXPECT_EQ(object->erase(), eNotAllowedForThisProxy);
  object->close();
}

TEST_F(Filing, DamagedFilesGiveAClearErrorAndAnEmptyDatabase) {
  std::vector<uint8_t> good;
  {
    AcDbDatabase db;
    addFilledRecord(db);
    good = db.writeDrawing();
  }
  // Every truncation, with and without the checksum test.
  for (size_t length = 0; length < good.size(); ++length) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    for (bool verify : {true, false}) {
      AcDbDatabase db(false);
      EXPECT_NE(db.readDrawing(cut, verify), eOk) << length;
      EXPECT_FALSE(db.lastError().empty());
      EXPECT_EQ(db.numObjects(), 0u);
    }
  }
  // Every single changed byte, read behind the checksum.
  for (size_t at = 0; at < good.size(); ++at) {
    std::vector<uint8_t> changed = good;
    changed[at] ^= 0x5A;
    AcDbDatabase checked(false);
    EXPECT_EQ(checked.readDrawing(changed), eInvalidDwgFile) << at;
    AcDbDatabase unchecked(false);
    if (unchecked.readDrawing(changed, false) != eOk) {
      EXPECT_EQ(unchecked.numObjects(), 0u);
    }
  }
  AcDbDatabase db(false);
  EXPECT_EQ(db.readDwgFile(L"/no/such/drawing.qdwg"), eFileNotFound);
  EXPECT_NE(db.lastError().find(L"/no/such/drawing.qdwg"), std::wstring::npos);
}

TEST_F(Filing, NewerFileFormatIsRefused) {
  AcDbDatabase source;
  std::vector<uint8_t> bytes = source.writeDrawing();
  bytes[8] = 99;  // the format version
  AcDbDatabase db(false);
  EXPECT_EQ(db.readDrawing(bytes, false), eDwgNeedsAFullSave);
  EXPECT_NE(db.lastError().find(L"newer"), std::wstring::npos);
}

TEST_F(Filing, CloneCopiesTheFieldsWithoutOwner) {
  AcDbDatabase db;
  const AcDbObjectId id = addFilledRecord(db);
  TestRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  std::unique_ptr<AcDbObject> copy(record->clone());
  record->close();
  auto* typed = TestRecord::cast(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text, L"Straße für Civil");
  EXPECT_EQ(typed->hard, db.blockTableId());
  EXPECT_TRUE(typed->ownerId().isNull());
  EXPECT_EQ(typed->database(), nullptr);
}

}  // namespace
