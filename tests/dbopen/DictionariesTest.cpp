// Dictionary operations with encoded keys, extension dictionaries and the
// kernel's named-object dictionary entries.
#include "dbopen/Dictionaries.h"

#include <gtest/gtest.h>

#include "DataModelFixture.h"
#include "dbopen/AcadTypedOpen.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;
using qortest::DataModel;

// Holds the named-object dictionary open for read during each test, so the functions under test
// meet an object with a holder: they must share that record, upgrade it for a write and bring it
// back to read.
class Dictionaries : public DataModel {
 protected:
  void SetUp() override {
    // The base comes first, as it creates the list and the database that the open below needs.
    DataModel::SetUp();
    named = _OpenDictionary(db, db->namedObjectsDictionaryId(), kForRead, L"test");
    ASSERT_NE(named, nullptr);
    dictionary = named->GetDictionary();
  }
  void TearDown() override {
    // Closed with changed so that entries made by the test are kept rather than cancelled, and
    // before the base frees the list.
    _CloseAcDbObject(&named, true, L"test");
    DataModel::TearDown();
  }
  // Stores a new empty dictionary under the key.
  AcDbObjectId store(const qorString& key) {
    auto* entry = new AcDbDictionary;
    AcDbObjectId id;
    // The new entry passes to the dictionary but is still open afterwards, so the caller closes
    // it.
    EXPECT_TRUE(_setAtDictionary(dictionary, key, entry, id, L"test", true));
    entry->close();
    return id;
  }

  TAcadOpenObj* named = nullptr;
  AcDbDictionary* dictionary = nullptr;
};

TEST_F(Dictionaries, KeysAreStoredEncodedAndFoundByTheirOwnText) {
  // Each special character becomes 0x and its two hex digits: the bar turns into 0x7C, the star
  // into 0x2A and the space into 0x20. A star at the start of the key is left alone, as "*Anonym"
  // shows.
  struct Case {
    const wchar_t* key;
    const wchar_t* stored;
  };
  const Case cases[] = {
      {L"a|b", L"a0x7Cb"},
      {L"a*b", L"a0x2Ab"},
      {L"*Anonym", L"*Anonym"},
      {L"mit Leerzeichen", L"mit0x20Leerzeichen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const AcDbObjectId id = store(c.key);
    EXPECT_FALSE(named->Object->isWriteEnabled()) << "the upgrade for the write is undone";
    EXPECT_TRUE(dictionary->has(c.stored));
    AcDbObjectId found;
    // Callers pass the plain text in and get the plain text back below; the encoded form is
    // visible only through the host's own has.
    EXPECT_EQ(_getAtDictionary(dictionary, c.key, found, true), eOk);
    EXPECT_EQ(found, id);
    qorString key;
    EXPECT_TRUE(_nameAtDictionary(dictionary, id, key));
    EXPECT_EQ(key.GetWideText(), c.key);
  }
}

TEST_F(Dictionaries, LookUpFallsBackToTheKeyAsGivenAndMissesQuietly) {
  // The fixture holds the dictionary for read, so a direct write needs the upgrade here and the
  // downgrade after it.
  ASSERT_EQ(dictionary->upgradeOpen(), eOk);
  auto* entry = new AcDbDictionary;
  AcDbObjectId id;
  // Stored past the encoding. The encoded form "alt0x7Ckey" isn't in the dictionary, so the
  // look-up can only succeed by trying the key as it was given.
  ASSERT_EQ(dictionary->setAt(L"alt|key", entry, id), eOk);
  entry->close();
  dictionary->downgradeOpen();
  AcDbObjectId found;
  EXPECT_EQ(_getAtDictionary(dictionary, L"alt|key", found, true), eOk);
  EXPECT_EQ(found, id);
  // Reset, so that the null check after the miss isn't answered by the id from the successful
  // look-up.
  found = AcDbObjectId::kNull;
  EXPECT_EQ(_getAtDictionary(dictionary, L"fehlt", found, true), eKeyNotFound);
  EXPECT_TRUE(found.isNull());
  EXPECT_EQ(printed(), L"");
}

TEST_F(Dictionaries, RemoveRenameAndNameAt) {
  const AcDbObjectId id = store(L"alt");
  // The new name is encoded just as a stored key is, so the host sees "neu0x20name" while nameAt
  // gives back the space.
  EXPECT_TRUE(_setNameDictionary(dictionary, L"alt", L"neu name"));
  EXPECT_TRUE(dictionary->has(L"neu0x20name"));
  qorString key;
  EXPECT_TRUE(_nameAtDictionary(dictionary, id, key));
  EXPECT_EQ(key.GetWideText(), L"neu name");
  EXPECT_TRUE(_removeFromDictionary(dictionary, id));
  EXPECT_TRUE(id.isValid() && !id.isErased()) << "the entry's object stays";
  // An id that is no longer in the dictionary counts as removed, so removal can be repeated.
  EXPECT_TRUE(_removeFromDictionary(dictionary, id)) << "gone already";
  // Filled beforehand to show that a miss empties the key instead of leaving an old name in it.
  key = L"stale";
  EXPECT_FALSE(_nameAtDictionary(dictionary, id, key));
  EXPECT_TRUE(key.IsEmpty());
  EXPECT_EQ(printed(), L"");
}

TEST_F(Dictionaries, ExtensionDictionaries) {
  TAcadOpenObj* record = _OpenAcDbObject(db, line, kForRead, L"test");
  EXPECT_TRUE(_eraseExtDictionary(db, record->Object)) << "none to erase";
  // The object is open for read only; the creation upgrades it and brings it back to read, as the
  // next check shows.
  EXPECT_TRUE(_createExtDictionary(db, record->Object, L"test"));
  EXPECT_FALSE(record->Object->isWriteEnabled());
  const AcDbObjectId extension = record->Object->extensionDictionary();
  ASSERT_FALSE(extension.isNull());
  {
    // An entry is put in so that the erasure below has to deal with a dictionary that isn't empty.
    // The inner record is closed first, since an open left on it would stand in the way of erasing
    // it.
    TAcadOpenObj* inner = _OpenDictionary(db, extension, kForRead, L"test");
    auto* entry = new AcDbDictionary;
    AcDbObjectId id;
    _setAtDictionary(inner->GetDictionary(), L"1", entry, id, L"test", true);
    entry->close();
    _CloseAcDbObject(&inner, true, L"test");
  }
  EXPECT_FALSE(_createExtDictionary(db, record->Object, L"caller")) << "one is enough";
  // Searched for rather than compared whole, so the test leaves open what the message starts with.
  EXPECT_NE(printed().find(L" unable to create extDict (caller) (eAlreadyHasExtensionDictionary)"), std::wstring::npos)
      << printed();
  EXPECT_TRUE(_eraseExtDictionary(db, record->Object));
  EXPECT_TRUE(record->Object->extensionDictionary().isNull());
  EXPECT_TRUE(extension.isErased());
  // Closed as changed, since an unchanged close would cancel the write.
  _CloseAcDbObject(&record, true, L"test");
  EXPECT_FALSE(_createExtDictionary(db, nullptr, L"test"));
}

// The named-object dictionary is held by the fixture; the getters share it.
TEST_F(Dictionaries, KernelEntriesAreCreatedOnceOnDemand) {
  using Getter = bool (*)(AcDbDatabase*, AcDbObjectId&, bool);
  using Remover = bool (*)(AcDbDatabase*);
  // The getter and the remover of one entry with the key both must use, so a pair that disagreed
  // on the key would fail here.
  struct Case {
    Getter get;
    Remover remove;
    const wchar_t* key;
  };
  const Case cases[] = {
      {_GetModulDict, _RemoveModulDict, L"qorModuls"},
      {_GetClassesDict, _RemoveClassesDict, L"qorClasses"},
      {_GetVarsDict, _RemoveVarsDict, L"qorVars"},
      {_GetDbDatasDict, _RemoveDbDatasDict, L"qorDbData"},
      {_GetProjSetVarsDict, _RemoveProjSetVarsDict, L"qorProjSetVars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // On a miss without creation one getter leaves the caller's id as it was, while the others set
    // it to null. The id starts as the line's to make the two outcomes differ.
    const bool keepsId = c.get == _GetModulDict;
    AcDbObjectId id = line;
    EXPECT_FALSE(c.get(db, id, false));
    EXPECT_EQ(id, keepsId ? line : AcDbObjectId::kNull);
    EXPECT_TRUE(c.get(db, id, true));
    EXPECT_TRUE(dictionary->has(c.key));
    AcDbObjectId again;
    // Asks for creation again; the same id must come back, or the data under the first entry would
    // be lost from view.
    EXPECT_TRUE(c.get(db, again, true));
    EXPECT_EQ(again, id) << "found, not made anew";
    EXPECT_TRUE(c.remove(db));
    EXPECT_FALSE(dictionary->has(c.key));
    EXPECT_TRUE(id.isValid() && !id.isErased()) << "taken out, not erased";
    EXPECT_TRUE(c.remove(db)) << "nothing to remove";
    EXPECT_FALSE(c.get(nullptr, id, true));
  }
  // The getters and removers open the shared dictionary many times over; a single missed close
  // would not add a record but a left-over record of another object would show here.
  EXPECT_EQ(_GetObjectCache()->GetCount(), 1) << "only the fixture's open stays";
  EXPECT_EQ(printed(), L"");
}

TEST_F(Dictionaries, HostEntriesAreOnlyLookedUp) {
  AcDbObjectId id;
  EXPECT_TRUE(_GetLayoutDict(db, id));
  EXPECT_FALSE(id.isNull());
  EXPECT_TRUE(_GetScaleListDict(db, id));
  // The id still holds the scale list's value from the call before, so the null that follows comes
  // from this miss.
  EXPECT_FALSE(_GetFieldListDict(db, id));
  EXPECT_TRUE(id.isNull());
  // The failed look-up must not have created the entry: these getters take no flag for it.
  EXPECT_FALSE(dictionary->has(L"ACAD_FIELDLIST"));
  EXPECT_FALSE(_GetLayoutDict(nullptr, id));
}

}  // namespace
