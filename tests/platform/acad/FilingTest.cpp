// The DWG filer and the drawing file: round trips of every field type, proxies
// of unknown and newer classes, references to objects the file does not hold,
// damaged files and what reading costs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "DrawingFileLayout.h"
#include "TestRecord.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/LongTransactions.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
using acadtest::objectRecords;
using acadtest::TestRecord;

// Each test starts with TestRecord registered at its current version. The class registration and
// writtenVersion are shared by the whole process, so whatever a test changes in them has to be
// undone before the next one runs.
class Filing : public ::testing::Test {
 protected:
  void SetUp() override {
    TestRecord::registerClass(kEraseAllowed);
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber;
  }
  void TearDown() override {
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber;
    // Some tests leave the class unregistered, so it is looked up first and not unregistered
    // twice.
    if (acrxFindClass(L"TestRecord")) TestRecord::unregisterClass();
  }

  // A record with every field set, under "record" in the named-object dictionary.
  static AcDbObjectId addFilledRecord(AcDbDatabase& db) {
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForWrite), eOk);
    auto* record = new TestRecord;
    AcDbObjectId id;
    // setAt makes the dictionary the owner of the record and leaves the record open for write, so
    // its fields can be set through the same pointer.
    EXPECT_EQ(named->setAt(L"record", record, id), eOk);
    record->setEveryField(db);
    record->close();
    named->close();
    return id;
  }

  // The counterpart of setEveryField: the values here must match the ones set there, so a new
  // field needs a line in both. The four references name four different objects, which makes a
  // mix-up between two kinds of reference show.
  static void expectFilled(AcDbDatabase& db, AcDbObjectId id) {
    TestRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(record->byte, 200);
    EXPECT_EQ(record->small, -12345);
    EXPECT_EQ(record->number, -2000000000);
    // Above 2147483647, so it would come back negative if it passed through a signed 32-bit
    // integer.
    EXPECT_EQ(record->unsignedNumber, 4000000000u);
    // The sum is not exactly 0.3 in binary, it is about 0.30000000000000004. EXPECT_EQ compares
    // without tolerance, so a real that lost its last bits on the way fails.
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

  // The status of getAt is not checked: a missing key leaves the id null, and a test below relies
  // on that to see that an entry is gone.
  static AcDbObjectId lookUp(AcDbDatabase& db, const wchar_t* key) {
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForRead), eOk);
    AcDbObjectId id;
    named->getAt(key, id);
    named->close();
    return id;
  }

  // The process id in the name keeps test programs that run at the same time from writing the same
  // file.
  std::wstring path(const char* name) const {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).wstring();
  }
};

TEST_F(Filing, FilerReportsWrongTypesAndTheEnd) {
  MemoryFiler out(nullptr);
  out.writeInt32(7);
  out.writeString(L"x");
  MemoryFiler in(nullptr, out.bytes());
  // Values are filed with their type, so asking for 16 bits where a 32-bit integer was written is
  // an error and not half a number. The output is set to 0, so the caller is not left with the 1
  // it started from.
  int16_t wrong = 1;
  EXPECT_EQ(in.readInt16(&wrong), eInvalidDwgFile);
  EXPECT_EQ(wrong, 0);
  int32_t later = 1;
  // This read asks for the very type that was written, and still fails.
  EXPECT_NE(in.readInt32(&later), eOk) << "the first failure sticks";
  EXPECT_EQ(later, 0);

  // One byte less cuts into the string, which was written last. The number before it still reads,
  // and the string comes back empty without its old value or the part that was there.
  MemoryFiler truncated(nullptr, std::vector<uint8_t>(out.bytes().begin(), out.bytes().end() - 1));
  int32_t number = 0;
  std::wstring text = L"old";
  EXPECT_EQ(truncated.readInt32(&number), eOk);
  EXPECT_EQ(truncated.readString(&text), eEndOfFile);
  EXPECT_TRUE(text.empty());
}

// An empty byte block is filed and read with no buffer behind it (the data of
// an empty vector), as the drawing's empty header sections are.
TEST_F(Filing, EmptyByteBlocksNeedNoBuffer) {
  MemoryFiler out(nullptr);
  out.writeBytes(nullptr, 0);
  // The number behind the empty block shows that writer and reader agree on where the block ends.
  out.writeInt32(5);
  MemoryFiler in(nullptr, out.bytes());
  EXPECT_EQ(in.readBytes(nullptr, 0), eOk);
  int32_t after = 0;
  EXPECT_EQ(in.readInt32(&after), eOk);
  EXPECT_EQ(after, 5);
}

TEST_F(Filing, DrawingRoundTripOfEveryFieldType) {
  const std::wstring file = path("roundtrip.qdwg");
  AcDbHandle savedHandle;
  std::vector<uint8_t> saved;
  {
    AcDbDatabase db;
    savedHandle = addFilledRecord(db).handle();
    ASSERT_EQ(db.saveAs(file.c_str()), eOk) << std::string(db.lastError().begin(), db.lastError().end());
    // These bytes are kept for the comparison at the end, which needs a writer that gives the same
    // bytes for the same content each time.
    saved = db.writeDrawing();
  }
  // With false the database starts without the objects of a new drawing, as the reader expects to
  // fill it itself.
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), eOk);
  EXPECT_EQ(db.originalFileName(), file);
  const AcDbObjectId id = lookUp(db, L"record");
  ASSERT_TRUE(id.isValid());
  EXPECT_EQ(id.handle(), savedHandle) << "handles are kept; ids are resolved anew";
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
    // Only the writer looks at this number here. It is set back before anything is read, so the
    // reading class knows one version less than the file holds and has to leave the record to a
    // proxy.
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber + 1;
    original = db.writeDrawing();
    TestRecord::writtenVersion = TestRecord::kCurrentVersionNumber;
  }
  struct Case {
    const char* what;
    bool classRegistered;
  };
  // The order matters: the second case unregisters the class and nothing registers it again within
  // the loop, so the case that needs it registered comes first.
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
    // This has to come before the erasing below, which would change what is written.
    EXPECT_EQ(db.writeDrawing(), original) << "the proxy is written back unchanged";

    ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
    EXPECT_EQ(object->erase(), eOk) << "proxy flags allow erasing";
    object->close();
  }
}

TEST_F(Filing, ProxyFlagsRefuseEraseAndSilenceWarnings) {
  TestRecord::unregisterClass();
  // The class is registered again with other flags: no warning, and no kEraseAllowed this time.
  TestRecord::registerClass(kDisableProxyWarning);
  std::vector<uint8_t> bytes;
  {
    AcDbDatabase db;
    addFilledRecord(db);
    bytes = db.writeDrawing();
  }
  // With the class gone when the drawing is read, the flags that the proxy obeys below can only
  // have come from the file.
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
    // The copy holds the first bytes of a good file, from none at all up to all but the last one.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    for (bool verify : {true, false}) {
      AcDbDatabase db(false);
      // Without the checksum test the reader has to notice the missing end by itself, so both ways
      // are tried for each length.
      EXPECT_NE(db.readDrawing(cut, verify), eOk) << length;
      EXPECT_FALSE(db.lastError().empty());
      EXPECT_EQ(db.numObjects(), 0u);
    }
  }
  // Every single changed byte, read behind the checksum.
  for (size_t at = 0; at < good.size(); ++at) {
    std::vector<uint8_t> changed = good;
    // XOR with a value other than 0 changes every byte, whatever it was: 0x00 becomes 0x5A and
    // 0x5A becomes 0x00.
    changed[at] ^= 0x5A;
    AcDbDatabase checked(false);
    EXPECT_EQ(checked.readDrawing(changed), eInvalidDwgFile) << at;
    AcDbDatabase unchecked(false);
    // A changed byte may still leave a drawing that can be read, so success is allowed here. What
    // is asked is that the reader comes back, and that a refusal leaves no objects behind.
    if (unchecked.readDrawing(changed, false) != eOk) {
      EXPECT_EQ(unchecked.numObjects(), 0u);
    }
  }
  AcDbDatabase db(false);
  EXPECT_EQ(db.readDwgFile(L"/no/such/drawing.qdwg"), eFileNotFound);
  EXPECT_NE(db.lastError().find(L"/no/such/drawing.qdwg"), std::wstring::npos);
}

// Copied with memcpy because the numbers in the file need not lie on an 8-byte boundary, where a
// cast pointer would be undefined behaviour. The bytes are taken in the order of the machine.
uint64_t u64At(const std::vector<uint8_t>& file, size_t at) {
  uint64_t value;
  std::memcpy(&value, file.data() + at, 8);
  return value;
}

void setU64(std::vector<uint8_t>& file, size_t at, uint64_t value) { std::memcpy(file.data() + at, &value, 8); }

// Damage behind an intact checksum: each refused with its own reason, nothing
// left in the database.
TEST_F(Filing, ReaderRefusesInconsistentFiles) {
  std::vector<uint8_t> good;
  {
    AcDbDatabase db;
    addFilledRecord(db);
    good = db.writeDrawing();
  }
  // Where the handle seed stands in the file. The seed is the next handle to be given out, so
  // every handle in use is below it.
  constexpr size_t kSeedAt = 12;
  // The start of each object record; a record begins with its handle, which is what the cases
  // below overwrite.
  const std::vector<size_t> records = objectRecords(good);
  ASSERT_GE(records.size(), 2u);
  const uint64_t seed = u64At(good, kSeedAt);
  ASSERT_EQ(u64At(good, records.back()), seed - 1) << "the record, added last, has the highest handle";
  {
    AcDbDatabase db(false);
    // The file without damage has to read first, otherwise a refusal below could come from
    // somewhere else.
    ASSERT_EQ(db.readDrawing(good, false), eOk) << "the walk above follows the layout";
  }

  // Each damage works on a fresh copy of the good file. The reason is the part of the message
  // after the common prefix, compared in full, so a file refused for some other cause does not
  // pass.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::wstring reason;
  };
  // The extra byte goes in front of the last four, so the file still ends as before. Lowering the
  // seed by one makes it equal to the highest handle, which is then no longer below the seed and
  // so out of range.
  const Case cases[] = {
      {"data after the end", [](std::vector<uint8_t>& file) { file.insert(file.end() - 4, 0); },
       L"unexpected data at the end"},
      {"a handle twice", [&](std::vector<uint8_t>& file) { setU64(file, records[1], u64At(file, records[0])); },
       L"handle " + AcDbHandle(u64At(good, records[0])).getIntoAsciiBuffer() + L" twice"},
      {"a handle beyond the seed", [&](std::vector<uint8_t>& file) { setU64(file, kSeedAt, seed - 1); },
       L"object handle out of range"},
      // The record moves to a handle of its own; the dictionary still names the old one.
      {"a handle that names no object",
       [&](std::vector<uint8_t>& file) {
         // The seed goes up first, to make room for the new handle. With a seed of 30 the record
         // has handle 29: the seed becomes 31, the record 30, and the dictionary still names 29.
         setU64(file, kSeedAt, seed + 1);
         setU64(file, records.back(), seed);
       },
       L"handle " + AcDbHandle(seed - 1).getIntoAsciiBuffer() + L" names no object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = good;
    c.damage(file);
    AcDbDatabase db(false);
    EXPECT_EQ(db.readDrawing(file, false), eInvalidDwgFile);
    EXPECT_EQ(db.lastError(), L"damaged drawing file: " + c.reason);
    EXPECT_EQ(db.numObjects(), 0u);
  }
}

// A reference to an object the file does not hold, erased or never made, is
// filed as the null id, wherever it is: the file reads back whole.
TEST_F(Filing, ReferencesToObjectsNotSavedAreFiledNull) {
  std::vector<uint8_t> bytes;
  {
    AcDbDatabase db;
    const AcDbObjectId keeper = addFilledRecord(db);
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForWrite), eOk);
    auto* gone = new TestRecord;
    AcDbObjectId goneId;
    ASSERT_EQ(named->setAt(L"gone", gone, goneId), eOk);
    auto* child = new TestRecord;
    AcDbObjectId childId;
    ASSERT_EQ(named->setAt(L"child", child, childId), eOk);
    named->close();
    // The child gets another owner while the dictionary keeps its entry. It can therefore still be
    // found by its key after reading, when its owner is gone.
    child->setOwnerId(goneId);
    child->close();
    gone->close();

    AcDbObjectId neverMade;
    // With true an id is made for a handle that has no object yet. 0x5000 is far above the handles
    // of this small drawing, so no object takes it.
    ASSERT_EQ(db.getAcDbObjectId(neverMade, true, AcDbHandle(0x5000)), eOk);
    TestRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, keeper, kForWrite), eOk);
    record->soft = goneId;
    record->hard = neverMade;
    ASSERT_EQ(record->addPersistentReactor(goneId), eOk);
    // The second reactor names an object that is saved. It shows that only the lost reference is
    // taken out of the list and not the whole list.
    ASSERT_EQ(record->addPersistentReactor(db.layerZero()), eOk);
    record->close();

    ASSERT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForWrite), eOk);
    auto* transaction = new AcDbLongTransaction;
    AcDbObjectId transactionId;
    ASSERT_EQ(named->setAt(L"transaction", transaction, transactionId), eOk);
    named->close();
    // The transaction is still open from setAt, so its work set is filled before it is closed: one
    // member that will be erased and one that stays.
    ASSERT_EQ(transaction->addToWorkSet(goneId), eOk);
    ASSERT_EQ(transaction->addToWorkSet(keeper), eOk);
    transaction->close();

    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(object, goneId, kForWrite), eOk);
    // Erased last, when all references to it are in place, and just before writing. Until then it
    // is an ordinary object that can be named.
    ASSERT_EQ(object->erase(), eOk);
    object->close();
    bytes = db.writeDrawing();
  }
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDrawing(bytes), eOk) << std::string(db.lastError().begin(), db.lastError().end());
  EXPECT_TRUE(lookUp(db, L"gone").isNull());
  TestRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, lookUp(db, L"record"), kForRead), eOk);
  EXPECT_TRUE(record->soft.isNull()) << "erased";
  EXPECT_TRUE(record->hard.isNull()) << "never made";
  // In a list the lost reference disappears altogether; no null id is left in its place. The same
  // holds for the work set below.
  EXPECT_EQ(record->persistentReactors(), std::vector<AcDbObjectId>{db.layerZero()});
  // The id in the database just read, which is the one the work set must hold; the keeper of the
  // first database is no longer in scope.
  const AcDbObjectId keeper = record->objectId();
  record->close();
  ASSERT_EQ(acdbOpenObject(record, lookUp(db, L"child"), kForRead), eOk);
  EXPECT_TRUE(record->ownerId().isNull()) << "its owner was erased";
  record->close();
  AcDbLongTransaction* transaction = nullptr;
  ASSERT_EQ(acdbOpenObject(transaction, lookUp(db, L"transaction"), kForRead), eOk);
  EXPECT_EQ(transaction->workSet(), std::vector<AcDbObjectId>{keeper});
  EXPECT_FALSE(transaction->workSetHas(AcDbObjectId::kNull));
  transaction->close();
}

// Only a regular file is a drawing; the others are refused at once, none read.
TEST_F(Filing, OnlyRegularFilesAreRead) {
  // Makes the files for the test and lives until its end, so the paths stay valid throughout the
  // loop.
  const qortest::NonRegularFiles files;
  ASSERT_EQ(files.paths().size(), 3u);
  for (const std::string& name : files.paths()) {
    SCOPED_TRACE(name);
    const std::wstring file(name.begin(), name.end());
    AcDbDatabase db(false);
    EXPECT_EQ(db.readDwgFile(file.c_str()), eInvalidDwgFile);
    EXPECT_EQ(db.lastError(), file + L" is not a drawing file");
    EXPECT_EQ(db.numObjects(), 0u);
  }
}

// The fuzz targets' start corpora (written by make_drawing_corpus, with --dxf
// the DXF reader's) stay readable as the classes change: a corpus the reader
// refuses would fuzz nothing but the header. Their hostile drawings are
// refused for the reason their names give: blocks that reference themselves
// (each walk over nested references would never end), an entity listed twice
// (saved twice, another one lost), one in the list of a block it does not
// name as its owner, one whose owner is no object of the file (lost), no
// model space. The repaired ones read (DxfFileTest.cpp has what they keep).
TEST_F(Filing, FuzzCorporaAreWhatTheyAreNamed) {
  // The map goes from a file's name to the reason it is refused for. A file of the folder that is
  // not in the map has to read without error, so a new hostile drawing needs an entry here.
  struct Corpus {
    const char* folder;
    bool dxf;
    ErrorStatus refusal;
    std::wstring damaged;
    std::map<std::string, std::wstring> refused;
  };
  const Corpus corpora[] = {
      {"drawing_reader",
       false,
       eInvalidDwgFile,
       L"damaged drawing file: ",
       {{"block-cycle.qdwg", L"block A references itself through B"},
        {"block-cycle-of-three.qdwg", L"block A references itself through B, C"},
        {"model-space-in-itself.qdwg", L"block *Model_Space references itself"},
        {"entity-listed-twice.qdwg", L"block *Model_Space lists entity 19 twice"},
        {"entity-of-another-owner.qdwg", L"block *Model_Space lists entity 19, whose owner is 7"},
        {"no-model-space.qdwg", L"block table 2 has no model space"}}},
      {"dxf_reader",
       true,
       eInvalidDxfCode,
       L"damaged DXF file: ",
       {{"block-cycle.dxf", L"block A references itself through B"},
        {"block-cycle-of-three.dxf", L"block A references itself through B, C"},
        {"model-space-in-itself.dxf", L"block *Model_Space references itself"},
        {"owner-names-no-object.dxf", L"line 683: LINE 19: its owner FFFF is no object of the file"},
        {"no-model-space.dxf", L"block table 2 has no model space"}}},
  };
  for (const Corpus& corpus : corpora) {
    size_t read = 0, refusals = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QOR_TEST_DATA_DIR "/fuzz/") + corpus.folder)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      AcDbDatabase db(false);
      const std::wstring file = entry.path().wstring();
      const ErrorStatus status = corpus.dxf ? db.dxfIn(file.c_str()) : db.readDwgFile(file.c_str());
      const auto reason = corpus.refused.find(name);
      if (reason != corpus.refused.end()) {
        EXPECT_EQ(status, corpus.refusal);
        // The whole message is compared: the path, the prefix of the format, then the reason.
        EXPECT_EQ(db.lastError(), file + L": " + corpus.damaged + reason->second);
        EXPECT_EQ(db.numObjects(), 0u);
        ++refusals;
        continue;
      }
      EXPECT_EQ(status, eOk) << std::string(db.lastError().begin(), db.lastError().end());
      EXPECT_TRUE(db.proxyWarnings().empty()) << "every class of the corpus is known here";
      ++read;
    }
    // Without this an empty folder would pass, as the loop would have nothing to check.
    EXPECT_GE(read, 4u) << corpus.folder;
    // The loop sees only files that exist, so the count is what notices a named hostile drawing
    // that is no longer there.
    EXPECT_EQ(refusals, corpus.refused.size()) << corpus.folder;
  }
}

// Reading costs what the drawing holds: a database read and deleted again and
// again leaves nothing behind.
TEST_F(Filing, ReadingAndDeletingDrawingsKeepsTheResidentSizeFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
  std::vector<uint8_t> bytes;
  {
    AcDbDatabase db;
    addFilledRecord(db);
    bytes = db.writeDrawing();
  }
  // The second number of statm is the resident size in pages, which is why it is multiplied by the
  // page size.
  auto residentBytes = [] {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
  };
  auto readAndDelete = [&](int times) {
    // Each round has its own database, deleted at the end of the round. A failed ASSERT_EQ ends
    // this lambda only.
    for (int i = 0; i < times; ++i) {
      AcDbDatabase db(false);
      ASSERT_EQ(db.readDrawing(bytes), eOk);
    }
  };
  // A first thousand rounds let the allocator and whatever is set up once reach their usual size,
  // so that this is not counted as growth.
  readAndDelete(1000);
  const long before = residentBytes();
  readAndDelete(100000);
  // 2 MiB over 100000 reads is about 21 bytes a read, so even one small object left behind each
  // time goes over the limit.
  EXPECT_LT(residentBytes() - before, 2L << 20) << "bytes grown over 100000 reads";
}

TEST_F(Filing, NewerFileFormatIsRefused) {
  AcDbDatabase source;
  std::vector<uint8_t> bytes = source.writeDrawing();
  bytes[8] = 99;  // the format version
  AcDbDatabase db(false);
  // The changed byte no longer fits the checksum, so the test of it is turned off to reach the
  // version. The status differs from that of a damaged file, as the drawing is intact and only too
  // new.
  EXPECT_EQ(db.readDrawing(bytes, false), eDwgNeedsAFullSave);
  EXPECT_NE(db.lastError().find(L"newer"), std::wstring::npos);
}

TEST_F(Filing, CloneCopiesTheFieldsWithoutOwner) {
  AcDbDatabase db;
  const AcDbObjectId id = addFilledRecord(db);
  TestRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  // The copy belongs to the caller, not to a database, hence the unique_ptr. It is looked at after
  // the record is closed, so it must not depend on the open original.
  std::unique_ptr<AcDbObject> copy(record->clone());
  record->close();
  auto* typed = TestRecord::cast(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text, L"Straße für Civil");
  // References are copied as they are and still name objects of the first drawing, while the owner
  // and the database are left empty.
  EXPECT_EQ(typed->hard, db.blockTableId());
  EXPECT_TRUE(typed->ownerId().isNull());
  EXPECT_EQ(typed->database(), nullptr);
}

}  // namespace
