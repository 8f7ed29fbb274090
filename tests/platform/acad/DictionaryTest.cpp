// Dictionary keys: case, order, anonymous keys, rename, removal and iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;

class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForWrite), eOk);
    dictionary = new AcDbDictionary;
    ASSERT_EQ(named->setAt(L"test", dictionary, dictionaryId), eOk);
    named->close();
  }
  void TearDown() override { dictionary->close(); }

  AcDbObjectId add(const wchar_t* key) {
    auto* entry = new AcDbDictionary;
    AcDbObjectId id;
    EXPECT_EQ(dictionary->setAt(key, entry, id), eOk) << key;
    entry->close();
    return id;
  }
  std::vector<std::wstring> keys() const {
    std::vector<std::wstring> out;
    for (auto it = dictionary->newIterator(); !it->done(); it->next()) out.push_back(it->name());
    return out;
  }

  AcDbDatabase db;
  AcDbDictionary* dictionary = nullptr;  // open for write
  AcDbObjectId dictionaryId;
};

TEST_F(Dictionary, KeysCompareWithoutCaseAndIterateInKeyOrder) {
  const AcDbObjectId b = add(L"beta");
  add(L"Alpha");
  add(L"GAMMA");
  add(L"Äpfel");
  add(L"10");
  add(L"9");
  EXPECT_EQ(keys(), (std::vector<std::wstring>{L"10", L"9", L"Alpha", L"beta", L"GAMMA", L"Äpfel"}));
  AcDbObjectId found;
  EXPECT_EQ(dictionary->getAt(L"BETA", found), eOk);
  EXPECT_EQ(found, b);
  EXPECT_EQ(dictionary->getAt(L"äPFEL", found), eOk) << "umlauts compare without case too";
  EXPECT_EQ(dictionary->getAt(L"delta", found), eKeyNotFound);
  std::wstring key;
  EXPECT_EQ(dictionary->nameAt(b, key), eOk);
  EXPECT_EQ(key, L"beta") << "the stored spelling is kept";
  EXPECT_EQ(dictionary->nameAt(dictionaryId, key), eKeyNotFound);
  EXPECT_EQ(dictionary->numEntries(), 6u);
}

TEST_F(Dictionary, AnonymousKeysAreUnique) {
  const AcDbObjectId first = add(L"*"), second = add(L"*");
  std::wstring a, b;
  dictionary->nameAt(first, a);
  dictionary->nameAt(second, b);
  EXPECT_EQ(a.substr(0, 2), L"*A");
  EXPECT_NE(a, b);
  EXPECT_EQ(dictionary->numEntries(), 2u);
}

TEST_F(Dictionary, SetAtReplacesRemoveAndRename) {
  const AcDbObjectId old = add(L"key");
  const AcDbObjectId replacement = add(L"KEY");
  EXPECT_TRUE(old.isErased()) << "the replaced entry is erased";
  EXPECT_EQ(dictionary->numEntries(), 1u);
  AcDbObjectId found;
  dictionary->getAt(L"key", found);
  EXPECT_EQ(found, replacement);

  add(L"other");
  EXPECT_EQ(dictionary->setName(L"key", L"OTHER"), eDuplicateKey);
  EXPECT_EQ(dictionary->setName(L"key", L"Key"), eOk) << "a change of letter case only";
  EXPECT_EQ(keys(), (std::vector<std::wstring>{L"Key", L"other"}));
  EXPECT_EQ(dictionary->setName(L"missing", L"x"), eKeyNotFound);
  EXPECT_EQ(dictionary->setName(L"Key", L"renamed"), eOk);
  EXPECT_EQ(dictionary->getAt(L"renamed", found), eOk);
  EXPECT_EQ(found, replacement);

  EXPECT_EQ(dictionary->remove(replacement), eOk);
  EXPECT_EQ(dictionary->remove(replacement), eKeyNotFound);
  EXPECT_FALSE(replacement.isErased()) << "removing takes out, it does not erase";
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, replacement, kForRead), eOk);
  EXPECT_TRUE(object->ownerId().isNull());
  object->close();
  EXPECT_EQ(dictionary->remove(L"other"), eOk);
  EXPECT_EQ(dictionary->numEntries(), 0u);

  dictionary->downgradeOpen();
  auto* entry = new AcDbDictionary;
  AcDbObjectId id;
  EXPECT_EQ(dictionary->setAt(L"x", entry, id), eNotOpenForWrite);
  delete entry;
  dictionary->upgradeOpen();
}

TEST_F(Dictionary, ErasedEntriesAreNeitherFoundNorWalked) {
  const AcDbObjectId gone = add(L"gone");
  add(L"stays");
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, gone, kForWrite), eOk);
  object->erase();
  object->close();
  EXPECT_FALSE(dictionary->has(L"gone"));
  EXPECT_EQ(keys(), (std::vector<std::wstring>{L"stays"}));
  EXPECT_EQ(dictionary->numEntries(), 1u);
}

TEST_F(Dictionary, IteratorSurvivesRemovalOfTheCurrentEntry) {
  for (const wchar_t* key : {L"a", L"b", L"c"}) add(key);
  std::vector<std::wstring> walked;
  for (auto it = dictionary->newIterator(); !it->done(); it->next()) {
    walked.push_back(it->name());
    dictionary->remove(it->objectId());
  }
  EXPECT_EQ(walked, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(dictionary->numEntries(), 0u);
}

// Entry changes are recorded one by one for undo; a cancel takes them back,
// also around a change that files the whole dictionary.
TEST_F(Dictionary, CancelTakesBackEveryEntryChange) {
  for (const wchar_t* key : {L"a", L"b", L"Mixed"}) add(key);
  const AcDbObjectId gone = add(L"gone");
  AcDbObject* erased = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(erased, gone, kForWrite), eOk);
  erased->erase();
  erased->close();
  const AcDbObjectId owner = dictionary->ownerId();
  auto entries = [&] {
    std::vector<std::pair<std::wstring, AcDbObjectId>> out;
    for (auto it = dictionary->newIterator(); !it->done(); it->next()) out.emplace_back(it->name(), it->objectId());
    return out;
  };
  const auto before = entries();
  dictionary->close();

  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"added", [&] { add(L"c"); }},
      {"anonymous", [&] { add(L"*"); }},
      {"removed by key and by id",
       [&] {
         dictionary->remove(L"a");
         AcDbObjectId b;
         dictionary->getAt(L"b", b);
         dictionary->remove(b);
       }},
      {"renamed", [&] { dictionary->setName(L"a", L"z"); }},
      {"letter case only", [&] { dictionary->setName(L"Mixed", L"MIXED"); }},
      {"over an erased entry's key", [&] { dictionary->setName(L"b", L"gone"); }},
      {"moved within", [&] {
         AcDbObjectId a;
         dictionary->getAt(L"a", a);
         AcDbObject* object = nullptr;
         acdbOpenAcDbObject(object, a, kForRead);
         object->close();
         acdbOpenAcDbObject(object, a, kForWrite);
         dictionary->setAt(L"y", object, a);
         object->close();
       }},
      {"around a whole change", [&] {
         add(L"c");
         dictionary->setOwnerId(AcDbObjectId::kNull);
         dictionary->remove(L"b");
         dictionary->setName(L"c", L"d");
       }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, kForWrite), eOk);
    edit();
    EXPECT_NE(entries(), before);
    EXPECT_EQ(dictionary->cancel(), eOk);
    ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, kForRead), eOk);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(dictionary->ownerId(), owner);
    dictionary->close();
  }
  ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, kForWrite), eOk);
}

}  // namespace

// Short keys are held in the entry, long ones apart: around that length a key
// is found without case, keeps its spelling and its place in key order, and
// moves between the two forms by a rename.
TEST_F(Dictionary, KeysAroundTheInlineLengthBehaveAlike) {
  const std::vector<std::wstring> stored = {L"abcdefghijklmn", L"abcdefghijklmnO", L"abcdefghijklmnoP",
                                            L"abcdefghijklmnopqrstuvwxyz0123456789"};
  std::vector<AcDbObjectId> ids;
  for (auto it = stored.rbegin(); it != stored.rend(); ++it) ids.insert(ids.begin(), add(it->c_str()));
  EXPECT_EQ(keys(), stored);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::wstring upper = stored[i];
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    AcDbObjectId found;
    EXPECT_EQ(dictionary->getAt(upper.c_str(), found), eOk) << upper;
    EXPECT_EQ(found, ids[i]) << upper;
    std::wstring key;
    EXPECT_EQ(dictionary->nameAt(ids[i], key), eOk);
    EXPECT_EQ(key, stored[i]);
  }
  AcDbObjectId none;
  EXPECT_EQ(dictionary->getAt(L"abcdefghijklmnopq", none), eKeyNotFound) << "a longer key is another key";
  EXPECT_EQ(dictionary->setName(L"abcdefghijklmnopqrstuvwxyz0123456789", L"z"), eOk);
  EXPECT_EQ(dictionary->setName(L"abcdefghijklmn", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), eOk);
  EXPECT_EQ(keys(), (std::vector<std::wstring>{L"abcdefghijklmnO", L"abcdefghijklmnoP", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                               L"z"}));
}

// The first entry's node may live in the dictionary itself: entries that come
// and go around it, in any order, keep every other entry found and walked.
TEST_F(Dictionary, EntriesComeAndGoAroundTheFirst) {
  std::vector<std::pair<std::wstring, AcDbObjectId>> held;
  auto expectHeld = [&](const char* step) {
    std::vector<std::wstring> names;
    for (const auto& [key, id] : held) {
      names.push_back(key);
      AcDbObjectId found;
      EXPECT_EQ(dictionary->getAt(key.c_str(), found), eOk) << step << ": " << key;
      EXPECT_EQ(found, id) << step << ": " << key;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(keys(), names) << step;
  };
  auto take = [&](const std::wstring& key) {
    EXPECT_EQ(dictionary->remove(key.c_str()), eOk) << key;
    std::erase_if(held, [&](const auto& entry) { return entry.first == key; });
  };
  for (const wchar_t* key : {L"m", L"a", L"z"}) held.emplace_back(key, add(key));
  take(L"m");
  expectHeld("the first entry removed");
  held.emplace_back(L"b", add(L"b"));
  held.emplace_back(L"c", add(L"c"));
  expectHeld("two added after");
  take(L"a");
  take(L"z");
  take(L"b");
  take(L"c");
  expectHeld("all removed");
  held.emplace_back(L"again", add(L"again"));
  held.emplace_back(L"x", add(L"x"));
  expectHeld("added to an emptied dictionary");
}
