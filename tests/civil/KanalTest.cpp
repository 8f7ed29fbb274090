// The pipe-network bridge of a document: its notices and errors (into the
// document's Civil 3D event list where Civil 3D runs, onto the command line
// elsewhere), its current networks, the kinds of parts and the data check.
#include "civil/Kanal.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "PipeNetworkFixture.h"
#include "civil/KanalLine.h"
#include "civil/KanalPoint.h"
#include "datamodel/AcadOpenClassList.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UserClassFixture.h"
#include "datamodel/UsrObject.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"
#include "platform/acad/Transactions.h"
#include "platform/bridge/Orvane/OvNetz.h"
#include "platform/civil/EventList.h"

namespace {

// Gives a test a fresh document and an empty transcript. TearDown takes back the state that
// outlives a test, namely the running flag, the service entry and the open documents, so that the
// next one starts without Civil 3D.
class Kanal : public ::testing::Test {
 protected:
  void SetUp() override {
    document = acad::acDocManagerPtr()->newDocument();
    // The command line is one shared instance, so text left by an earlier test would otherwise
    // turn up in printed().
    acad::CommandLine::instance().clearTranscript();
  }
  void TearDown() override {
    civil::setRunning(false);
    // The entry handed back by remove is deleted here. Where nothing was registered under the
    // name, deleting the null pointer does nothing.
    delete acad::acrxServiceDictionary()->remove(L"AecBaseServices");
    acad::acDocManagerPtr()->closeAll();
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
  acad::AcApDocument* document = nullptr;
};

TEST_F(Kanal, WithoutCivil3DTextsGoToTheCommandLine) {
  TKanal kanal(document);
  kanal.PutNotice(L"Hinweis");
  kanal.PutNotice(L"");
  kanal.PutError(L"Fehler");
  kanal.PutError(L"");
  // The whole transcript is compared: a text starts with a line break and its prefix, and the
  // trailing "qor-ERR: " is the empty error, which is still written.
  EXPECT_EQ(printed(), L"\nqor: Hinweis\nqor-ERR: Fehler\nqor-ERR: ") << "an empty notice writes nothing";
  EXPECT_TRUE(civil::EventList::of(document)->entries().empty());
}

TEST_F(Kanal, WithCivil3DTheyGoToTheDocumentsEventList) {
  civil::setRunning(true);
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  // Two documents are open, and the bridge's own is made current before it writes, so the list of
  // the other one can be checked for strays.
  acad::acDocManagerPtr()->setCurDocument(document);
  TKanal kanal(document);
  kanal.PutNotice(L"Netz geprüft");
  kanal.PutNotice(L"");
  kanal.PutError(L"Haltung fehlt");
  kanal.PutError(L"");
  EXPECT_EQ(printed(), L"");
  const std::vector<civil::EventEntry>& entries = civil::EventList::of(document)->entries();
  // Stops the test on a wrong count, because the loop below indexes the three expected rows by the
  // position of the entry.
  ASSERT_EQ(entries.size(), 3u);
  struct Expected {
    int kind;
    const wchar_t* text;
  };
  // Kind 1 is a notice and kind 3 an error. Four calls leave three entries, since the empty notice
  // is dropped while the empty error is kept with its empty text.
  const Expected expected[] = {{1, L"Netz geprüft"}, {3, L"Haltung fehlt"}, {3, L""}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].kind, expected[i].kind) << i;
    EXPECT_EQ(entries[i].source, L"qor") << i;
    EXPECT_EQ(entries[i].text, expected[i].text) << i;
  }
  EXPECT_TRUE(civil::EventList::of(other)->entries().empty()) << "each document has its own list";
}

using civiltest::AcDbObjectId;
using com::ComPtr;

// The fixture's drawing holds one network, "Kanalnetz".
class KanalNetworks : public civiltest::PipeNetwork {
 protected:
  static std::wstring nameOf(TKanal& kanal, AcDbObjectId id) { return kanal.GetNetName(id).GetWideText(); }
  // Tells whether the network has stored defaults with the unit KM and station 0, and hands its
  // connection flag out for the caller to check. The station starts at -1, so a call that leaves
  // it alone cannot pass for 0. The document goes in as its address in a 64-bit integer, the
  // network as its old id.
  static bool defaults(TKanal& kanal, AcDbObjectId network, bool& connection) {
    std::wstring unit;
    int station = -1;
    const bool kept = OV_Netz().GetNetDefaults(reinterpret_cast<std::int64_t>(kanal.GetDocument()), network.asOldId(),
                                               connection, unit, station);
    return kept && unit == L"KM" && station == 0;
  }
  AcDbObjectId moduleRecord() { return _UsrModulGet(database, L"qorMod01", true); }
  // Opens the object for writing, erases it and closes it again, as an object left open would
  // block later access. The function returns void because ASSERT_EQ needs that; a failure leaves
  // just this helper, and the calling test runs on.
  static void erase(AcDbObjectId id) {
    acad::AcDbObject* opened = nullptr;
    ASSERT_EQ(acad::acdbOpenAcDbObject(opened, id, acad::kForWrite), acad::eOk);
    opened->erase();
    opened->close();
  }
};

TEST_F(KanalNetworks, ADrawingWithoutNetworksGetsThemOnlyWhenAsked) {
  acad::AcApDocument* empty = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->setCurDocument(empty);
  TKanal kanal(empty);
  // Asked twice, since a count that created a network on the way would show in the second answer.
  EXPECT_EQ(kanal.GetNetCount(), 0);
  EXPECT_EQ(kanal.GetNetCount(), 0);
  // With false the bridge just looks, and this drawing has nothing to find. With true it creates
  // the network that is missing.
  EXPECT_FALSE(kanal.EnsureHauptNetz(empty->database(), false));
  ASSERT_TRUE(kanal.EnsureHauptNetz(empty->database(), true));
  ASSERT_TRUE(kanal.EnsureAnschlussNetz(empty->database(), true));
  EXPECT_EQ(kanal.GetNetCount(), 2);
  EXPECT_EQ(nameOf(kanal, kanal.GetHauptNetzId()), L"Kanalnetz");
  EXPECT_EQ(nameOf(kanal, kanal.GetAnschlussNetzId()), L"Kanalnetz - Anschlüsse");
  // Starts as the opposite of what the main network must answer, so an untouched flag fails. The
  // false it leaves then serves the connection network in the same way.
  bool connection = true;
  EXPECT_TRUE(defaults(kanal, kanal.GetHauptNetzId(), connection));
  EXPECT_FALSE(connection);
  EXPECT_TRUE(defaults(kanal, kanal.GetAnschlussNetzId(), connection));
  EXPECT_TRUE(connection);
  // The index counts from 0 in order of creation: 0 is the main network, 1 the connection network,
  // and 2, past the end, gives the null id.
  EXPECT_EQ(kanal.GetNetObject(1), kanal.GetAnschlussNetzId());
  EXPECT_TRUE(kanal.GetNetObject(2).isNull());
}

TEST_F(KanalNetworks, WithoutAStoredNetworkTheFirstIsTakenOrAnotherCreated) {
  TKanal finding(document);
  // Nothing is stored as the main network, so the search falls back to the first one in the
  // drawing, which is the fixture's.
  EXPECT_TRUE(finding.EnsureHauptNetz(database, false));
  EXPECT_EQ(finding.GetHauptNetzId(), network);
  EXPECT_FALSE(finding.EnsureAnschlussNetz(database, false)) << "no fall-back for the connection network";
  // A second bridge, because the first one already holds a main network and would have no need to
  // create one.
  TKanal creating(document);
  ASSERT_TRUE(creating.EnsureHauptNetz(database, true));
  EXPECT_NE(creating.GetHauptNetzId(), network) << "create adds a network even where there is one";
  EXPECT_EQ(creating.GetNetCount(), 2);
}

// Each opening of the drawing makes its own bridge: without the network kept
// in the module record, each one that creates a part added another network.
TEST_F(KanalNetworks, ANetworkCreatedIsKeptInTheModuleRecord) {
  // Taken before a bridge creates anything, so the id read from the record further down is one the
  // bridge has put there.
  const AcDbObjectId modul = moduleRecord();
  // Removes the fixture's network, so that the count of 1 at the end stands for the created
  // network alone.
  erase(network);
  AcDbObjectId created;
  {
    // This bridge ends with the block. The second one can therefore learn of the network from the
    // drawing alone, not from anything held in memory.
    TKanal first(document);
    ASSERT_TRUE(first.EnsureHauptNetz(database, true));
    created = first.GetHauptNetzId();
  }
  EXPECT_EQ(_UsrModulGetHauptNetz(database, modul), created);
  TKanal second(document);
  // The create flag is set again, yet the stored network is taken before a new one is considered.
  ASSERT_TRUE(second.EnsureHauptNetz(database, true));
  EXPECT_EQ(second.GetHauptNetzId(), created);
  EXPECT_EQ(second.GetNetCount(), 1);
}

TEST_F(KanalNetworks, AnErasedStoredNetworkCountsAsNotStored) {
  const AcDbObjectId modul = moduleRecord();
  const AcDbObjectId gone = civil::addNetwork(database, L"Alt");
  // Storing the network and erasing it afterwards leaves the record with the id of an erased
  // object, which must not be handed out as the main network.
  ASSERT_TRUE(_UsrModulSetHauptNetz(database, modul, gone));
  erase(gone);
  TKanal finding(document);
  EXPECT_TRUE(finding.EnsureHauptNetz(database, false));
  EXPECT_EQ(finding.GetHauptNetzId(), network);
  TKanal creating(document);
  ASSERT_TRUE(creating.EnsureHauptNetz(database, true));
  EXPECT_NE(creating.GetHauptNetzId(), network);
  // The new network bears the same name as the fixture's, so the two are told apart by their ids
  // and not by name.
  EXPECT_EQ(nameOf(creating, creating.GetHauptNetzId()), L"Kanalnetz");
}

TEST_F(KanalNetworks, SettingTheCurrentNetworks) {
  const AcDbObjectId modul = moduleRecord();
  const AcDbObjectId other = civil::addNetwork(database, L"Anschlüsse");
  TKanal kanal(document);
  AcDbObjectId main, connection;
  // The main network falls back to the first in the drawing, while the connection network stays
  // null until it is set.
  ASSERT_TRUE(kanal.GetNetAct(database, main, connection));
  EXPECT_EQ(main, network);
  EXPECT_TRUE(connection.isNull());
  ASSERT_TRUE(kanal.SetNetAct(database, network, other));
  // Setting the networks writes them through to the module record, where a later bridge finds
  // them.
  EXPECT_EQ(_UsrModulGetAnschlussNetz(database, modul), other);
  // A network cannot hold both roles: the main one wins, and the connection entry is cleared in
  // the bridge as well as in the record.
  ASSERT_TRUE(kanal.SetNetAct(database, other, other));
  EXPECT_EQ(kanal.GetHauptNetzId(), other);
  EXPECT_TRUE(kanal.GetAnschlussNetzId().isNull()) << "the same id twice leaves no connection network";
  EXPECT_EQ(_UsrModulGetHauptNetz(database, modul), other);
  EXPECT_TRUE(_UsrModulGetAnschlussNetz(database, modul).isNull());
  erase(other);
  EXPECT_TRUE(kanal.GetHauptNetzId().isNull()) << "an erased network is dropped";
}

// The answer combines the part's class with the role of its network: a structure is 1 in the main
// network and 5 in the connection network, a pipe 3 and 7. Whatever fits neither is 9. The same
// parts are asked again as the roles change.
TEST_F(KanalNetworks, PartsAreClassifiedByClassAndNetwork) {
  const AcDbObjectId connectionNet = civil::addNetwork(database, L"Anschlüsse");
  const AcDbObjectId third = civil::addNetwork(database, L"Drittes");
  const AcDbObjectId manhole = civil::addStructure(network, L"S1", {0, 0, 100}, 102, 98);
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99});
  const AcDbObjectId connectionPipe = civil::addPipe(connectionNet, L"A1", {0, 0, 100}, {5, 0, 99});
  const AcDbObjectId thirdStructure = civil::addStructure(third, L"S3", {0, 0, 100}, 102, 98);
  const AcDbObjectId thirdPipe = civil::addPipe(third, L"H3", {0, 0, 100}, {5, 0, 99});
  TKanal kanal(document);
  EXPECT_EQ(kanal.GetCivilClass(thirdStructure), 1) << "without a main network every structure is a manhole";
  EXPECT_EQ(kanal.GetCivilClass(thirdPipe), 3);
  EXPECT_EQ(kanal.GetCivilClass(network), 9) << "a network is no part";
  EXPECT_EQ(kanal.GetCivilClass(AcDbObjectId::kNull), 9);
  EXPECT_EQ(kanal.GetCivilClassEnt(nullptr), 9);
  // With a main network but no connection network, parts outside the main one count as connection
  // parts, so the third network's structure turns from 1 to 5 and its pipe from 3 to 7.
  kanal.SetNetAct(database, network, AcDbObjectId::kNull);
  EXPECT_EQ(kanal.GetCivilClass(manhole), 1);
  EXPECT_EQ(kanal.GetCivilClass(pipe), 3);
  EXPECT_EQ(kanal.GetCivilClass(thirdStructure), 5) << "without a connection network";
  EXPECT_EQ(kanal.GetCivilClass(thirdPipe), 7);
  // Once both roles are filled, a part must lie in one of the two networks. The third network has
  // no role, and its parts become 9.
  kanal.SetNetAct(database, network, connectionNet);
  EXPECT_EQ(kanal.GetCivilClass(connectionPipe), 7);
  EXPECT_EQ(kanal.GetCivilClass(thirdStructure), 9) << "a third network with a connection network";
  EXPECT_EQ(kanal.GetCivilClass(thirdPipe), 9);
}

// Every network's parts are visited, structures and pipes alike; a count of 0
// leaves nothing of the transaction behind.
TEST_F(KanalNetworks, TheDataCheckAndRemovalVisitEveryNetwork) {
  const AcDbObjectId second = civil::addNetwork(database, L"Zweites");
  civil::addStructure(network, L"S1", {0, 0, 100}, 102, 98);
  civil::addPipe(second, L"H2", {0, 0, 100}, {10, 0, 99});
  TKanal kanal(document);
  EXPECT_EQ(kanal.DBcheck(document), 0);
  EXPECT_EQ(kanal.DBremove(document), 0) << "no part is linked yet";
  // Counts the transactions still open after both runs; one left behind would enclose whatever is
  // done to the document next.
  EXPECT_EQ(document->transactionManager()->numActiveTransactions(), 0);
  for (AcDbObjectId net : {network, second}) {
    ComPtr<civil::IAeccPipeNetwork> automationNet = automation<civil::IAeccPipeNetwork>(net);
    ComPtr<civil::IAeccStructures> structures;
    ComPtr<civil::IAeccPipes> pipes;
    automationNet->get_Structures(&structures);
    automationNet->get_Pipes(&pipes);
    TSchacht manholes(document, app.get());
    // Loading a part through its wrapper is what links it to a user object, as the null check and
    // the later removal count show. The condition skips a network that has no structure at index
    // 0.
    if (manholes.LoadByIndex(net, structures.get(), 0)) {
      EXPECT_FALSE(manholes.GetUsrObjectId().isNull());
    }
    THaltung lines(document, app.get());
    if (lines.LoadByIndex(net, pipes.get(), 0)) {
      EXPECT_FALSE(lines.GetUsrObjectId().isNull());
    }
  }
  EXPECT_EQ(kanal.DBcheck(document), 0);
  // The two linked parts are the structure of the first network and the pipe of the second, so a
  // run that stopped after one network would answer 1. The run after it finds no link left.
  EXPECT_EQ(kanal.DBremove(document), 2);
  EXPECT_EQ(kanal.DBremove(document), 0);
}

// An attribute kept by name with a new type: added first, its old definition
// would answer the addition and the deletion then drop it altogether.
TEST_F(KanalNetworks, AnAttributeKeptByNameTakesItsNewType) {
  // The old structure covers the cases: Tiefe changes its type from 8 to 5, Name stays as it is,
  // Alt is missing from the new structure and must go, and Neu is yet to be added.
  const AcDbObjectId classId = qortest::addUserClass(
      database, L"CLS_qorMod01_Haltung", {{L"Tiefe", 8, 0, false}, {L"Alt", 11, 1, false}, {L"Name", 11, 2, false}});
  // The descriptor is zeroed first, and snprintf cuts a long name to the field's size and ends it
  // with a zero.
  auto descriptor = [](const char* name, TCADUsrAttrType type) {
    TCADUsrAttrDesc d{};
    std::snprintf(d.Name, sizeof d.Name, "%s", name);
    d.AttrType = type;
    return d;
  };
  const TCADUsrAttrDesc structure[] = {descriptor("Tiefe", 5), descriptor("Name", 11), descriptor("Neu", 1)};
  TKanal kanal(document);
  ASSERT_TRUE(kanal.UsrClassChangeStructur(document, L"CLS_qorMod01_Haltung", structure, 3));
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  struct Case {
    const wchar_t* name;
    bool present;
    TCADUsrAttrType type;
  };
  const Case cases[] = {{L"Tiefe", true, 5}, {L"Name", true, 11}, {L"Neu", true, 1}, {L"Alt", false, 0}};
  for (const Case& c : cases) {
    TCADUsrAttrType type = 0;
    EXPECT_EQ(classes->GetAttrType(classId, c.name, type), c.present) << c.name;
    if (c.present) {
      EXPECT_EQ(type, c.type) << c.name;
    }
  }
  EXPECT_TRUE(kanal.UsrClassChangeStructur(document, L"CLS_qorMod01_Haltung", structure, 3)) << "nothing to change";
  // An unknown class answers false, which keeps it apart from a known class that already has the
  // wanted structure.
  EXPECT_FALSE(kanal.UsrClassChangeStructur(document, L"CLS_qorMod01_Fehlt", structure, 3));
}

// The user objects of a kind are those of its network's parts, in collection
// order; a drawing without networks has none until one is created.
TEST_F(KanalNetworks, UserObjectsFollowTheNetworksParts) {
  acad::AcApDocument* empty = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->setCurDocument(empty);
  acad::AcDbDatabase* emptyDb = empty->database();
  TKanal fresh(empty);
  // The kinds are the numbers GetCivilClass answers. The cast to int makes a failure print the
  // number, as a std::uint8_t is streamed as a character.
  for (std::uint8_t kind : {1, 3, 5, 7}) EXPECT_EQ(fresh.UsrClassObjectCount(emptyDb, kind), 0) << int(kind);
  EXPECT_TRUE(fresh.UsrObjectNext(emptyDb, 3, AcDbObjectId::kNull).isNull());
  EXPECT_EQ(fresh.GetNetCount(), 0) << "counting and stepping create no network";
  // Kind 9 stands for no part, so there is nothing to create and the answer is the null id.
  EXPECT_TRUE(fresh.UsrObjectCreate(emptyDb, 9).isNull());
  // The parts list is loaded into the new drawing before its first part is created there.
  civil::loadPartsList(emptyDb, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt");
  const AcDbObjectId manhole = fresh.UsrObjectCreate(emptyDb, 1);
  EXPECT_FALSE(manhole.isNull());
  EXPECT_EQ(nameOf(fresh, fresh.GetHauptNetzId()), L"Kanalnetz") << "the network comes first";
  EXPECT_EQ(fresh.UsrClassObjectCount(emptyDb, 1), 1);
  EXPECT_EQ(fresh.UsrClassObjectCount(emptyDb, 3), 0);
}

TEST_F(KanalNetworks, SteppingThroughThreePipes) {
  for (const wchar_t* name : {L"H1", L"H2", L"H3"}) civil::addPipe(network, name, {0, 0, 100}, {10, 0, 99});
  TKanal kanal(document);
  ASSERT_EQ(kanal.UsrClassObjectCount(database, 3), 3);
  // The null id asks for the first object, and a given id for the one behind it; behind the last
  // the answer is null again.
  const AcDbObjectId first = kanal.UsrObjectNext(database, 3, AcDbObjectId::kNull);
  const AcDbObjectId second = kanal.UsrObjectNext(database, 3, first);
  const AcDbObjectId third = kanal.UsrObjectNext(database, 3, second);
  for (AcDbObjectId id : {first, second, third}) EXPECT_FALSE(id.isNull());
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_TRUE(kanal.UsrObjectNext(database, 3, third).isNull());
  // Backwards the null id means the last object. From there the steps lead to the second pipe, and
  // before the first there is none.
  EXPECT_EQ(kanal.UsrObjectPrev(database, 3, AcDbObjectId::kNull), third);
  EXPECT_EQ(kanal.UsrObjectPrev(database, 3, third), second);
  EXPECT_TRUE(kanal.UsrObjectPrev(database, 3, first).isNull());
  // Positions count from 0, so index 1 is the second of the three pipes and index 3 lies past the
  // end.
  EXPECT_EQ(kanal.UsrObjectGet(database, 3, 1), second);
  EXPECT_TRUE(kanal.UsrObjectGet(database, 3, 3).isNull());
  EXPECT_EQ(kanal.UsrObjectGetIndex(database, 3, third), 2);
  EXPECT_TRUE(kanal.ObjectValid(database, 3, second));
  EXPECT_EQ(kanal.UsrClassObjectCount(database, 1), 0);
  EXPECT_FALSE(kanal.ObjectValid(database, 1, second)) << "not among the manholes";

  // A user object of no part: not valid, index 0, and forwards the first part.
  const AcDbObjectId plainClass = qortest::addUserClass(database, L"Deckel", {{L"Art", 11, 0, false}});
  // This object is a valid one of its own class, but no pipe is linked to it, so a search among
  // the parts does not find it.
  const AcDbObjectId plain = _UsrObjectCreate(database, plainClass);
  EXPECT_FALSE(kanal.ObjectValid(database, 3, plain));
  // Index 0 is also the answer for the first pipe, as the last line shows, so it does not prove
  // that an object belongs to the kind. ObjectValid tells the two apart.
  EXPECT_EQ(kanal.UsrObjectGetIndex(database, 3, plain), 0);
  EXPECT_EQ(kanal.UsrObjectNext(database, 3, plain), first);
  EXPECT_EQ(kanal.UsrObjectGetIndex(database, 3, first), 0);
}

}  // namespace
