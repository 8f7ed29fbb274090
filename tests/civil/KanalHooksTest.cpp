// The user data model on pipe-network classes with the document's bridge: the
// hooks on user objects (deleting, renaming, parents, extents, highlighting,
// the search by value, the opened-object hooks) and the attribute tables of
// pipes and manholes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "PipeNetworkFixture.h"
#include "civil/Kanal.h"
#include "civil/KanalLine.h"
#include "civil/KanalPoint.h"
#include "datamodel/AcadOpenClassList.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/IndexFilter.h"
#include "datamodel/ObjectBox.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/ObjectState.h"
#include "datamodel/UserClassFixture.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "elements/ObjectParams.h"
#include "foundation/qorUtils.h"
#include "platform/acad/CommandLine.h"
#include "platform/bridge/Orvane/OvParts.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "datamodel/ModulRecords.h"
#include "records/InterfaceRecords.h"

namespace {

using civiltest::AcDbObjectId;
using com::ComPtr;

// The document's class cache and its bridge, as the shell hands them to the
// data model.
class BridgeDocData : public TDocDataServices {
 public:
  // Held by value, so the class cache lives exactly as long as the fixture that registers this
  // object.
  TAcadOpenClassList list;
  // Not owned: the fixture creates the bridge and must withdraw these services before destroying
  // it.
  TKanal* kanal = nullptr;
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override { return document ? &list : nullptr; }
  TKanalSeam* GetKanal(acad::AcApDocument* document) override { return document ? kanal : nullptr; }
};

// Registers a bridge and a class cache for the data model and sets up one user class for pipes and
// one for manholes. The tests then work through the general _Usr and _Object functions, which
// reach the parts through the bridge.
class KanalHooks : public civiltest::PipeNetwork {
 protected:
  void SetUp() override {
    PipeNetwork::SetUp();
    // The bridge needs the document of the base fixture, and the services need the bridge. The
    // classes come last, when the data model can already reach the class cache.
    kanal = std::make_unique<TKanal>(document);
    services.kanal = kanal.get();
    _SetDocDataServices(&services);
    acad::CommandLine::instance().clearTranscript();
    // Each row gives name, type, index and a flag. As the tests use them, type 11 is narrow text,
    // 8 a double, 5 a 32-bit integer and 12 an object id. The class name matters: the bridge finds
    // the class by it.
    haltung = qortest::addUserClass(database, L"CLS_qorMod01_Haltung",
                                    {{L"Name", 11, 0, false},
                                     {L"Haltungsl\u00E4nge", 8, 1, false},
                                     {L"Sohlh\u00F6he oben", 8, 2, false},
                                     {L"Material", 11, 3, false},
                                     {L"Kanalart", 11, 4, false},
                                     {L"Status", 5, 5, false},
                                     {L"max. Wasserstand", 8, 6, false},
                                     {L"Haltungsgef\u00E4lle", 1, 7, false},
                                     {L"Anfangsschacht", 12, 8, false},
                                     {L"Rechtswert Rohranschlu\u00DF oben", 8, 9, false}});
    schacht = qortest::addUserClass(database, L"CLS_qorMod01_Schacht",
                                    {{L"Deckelh\u00F6he", 8, 0, false},
                                     {L"Schachtsohle", 8, 1, false},
                                     {L"Schachtform", 11, 2, false},
                                     {L"Art/Funktion", 11, 3, false},
                                     {L"Kanalart", 11, 4, false},
                                     {L"Status", 5, 5, false},
                                     {L"Texte-Schacht", 12, 6, false},
                                     {L"Schachttyp", 11, 7, false},
                                     {L"Gel\u00E4ndeh\u00F6he", 8, 8, false}});
  }
  void TearDown() override {
    // The services are withdrawn first, so that the data model holds no pointer to a bridge that
    // is gone. The bridge goes before the base fixture takes its document down.
    _SetDocDataServices(nullptr);
    kanal.reset();
    PipeNetwork::TearDown();
  }
  // More than a lookup: the first call for a part creates its user object and the link.
  AcDbObjectId userObjectOf(AcDbObjectId part) { return kanal->GetUsrObjectOfPart(part); }
  // Loads the object, copies the value out of the allocated block and frees both. The result -1
  // stands for no value, so tests should not expect -1 as a real one.
  double readDouble(AcDbObjectId object, const wchar_t* name) {
    TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
    void* buffer = nullptr;
    double value = -1;
    if (_UsrObjectGetDataByName(database, loaded, name, &buffer) >= 1 && buffer)
      std::memcpy(&value, buffer, sizeof value);
    _AcadFree(&buffer);
    _UsrObjectFree(database, &loaded);
    return value;
  }
  std::string readText(AcDbObjectId object, const wchar_t* name) {
    TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
    void* buffer = nullptr;
    const int count = _UsrObjectGetDataByName(database, loaded, name, &buffer);
    std::string text = count >= 1 && buffer ? std::string(static_cast<const char*>(buffer)) : "<none>";
    _AcadFree(&buffer);
    _UsrObjectFree(database, &loaded);
    return text;
  }
  // For text the count is in bytes and includes the closing zero: an empty text gives 1, a missing
  // value less.
  int readCount(AcDbObjectId object, const wchar_t* name) {
    TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
    void* buffer = nullptr;
    const int count = _UsrObjectGetDataByName(database, loaded, name, &buffer);
    _AcadFree(&buffer);
    _UsrObjectFree(database, &loaded);
    return count;
  }
  bool write(AcDbObjectId object, const wchar_t* name, const void* data, int count) {
    return qortest::writeValue(database, object, name, data, count);
  }
  // The length passed on includes the closing zero, which readText relies on when it reads the
  // block as a string.
  bool writeText(AcDbObjectId object, const wchar_t* name, const char* text) {
    return write(object, name, text, static_cast<int>(std::strlen(text) + 1));
  }
  bool writeDouble(AcDbObjectId object, const wchar_t* name, double value) { return write(object, name, &value, 1); }
  // A new handler is loaded for each question, so the style comes from the part in the drawing and
  // not from anything an earlier handler remembered.
  std::wstring styleOf(AcDbObjectId part, bool pipe) {
    if (pipe) {
      THaltung probe(document, app.get());
      probe.LoadById(network, part, {});
      return probe.GetStyleName().GetWideText();
    }
    TSchacht probe(document, app.get());
    probe.LoadById(network, part, {});
    return probe.GetStyleName().GetWideText();
  }

  BridgeDocData services;
  std::unique_ptr<TKanal> kanal;
  AcDbObjectId haltung, schacht;
};

TEST_F(KanalHooks, APartsUserObjectIsThatOfTheCurrentNetworksOnly) {
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId connection = civil::addNetwork(database, L"Anschl\u00FCsse");
  const AcDbObjectId third = civil::addNetwork(database, L"Drittes");
  const AcDbObjectId elsewhere = civil::addPipe(third, L"X1", {0, 0, 100}, {5, 0, 99});
  // With three networks in the drawing the bridge is told which two are current, the main one and
  // the one for connections. Parts of the third get no user object.
  kanal->SetNetAct(database, network, connection);
  const AcDbObjectId user = userObjectOf(pipe);
  EXPECT_FALSE(user.isNull());
  EXPECT_EQ(userObjectOf(pipe), user) << "the link is made once";
  // The way back from the user object has to lead to the same part.
  EXPECT_EQ(GetCivilObjByqorObj(database, user), pipe);
  EXPECT_TRUE(userObjectOf(elsewhere).isNull()) << "a third network's part";
  // A network is an object of the drawing but no part, so it gets null just like the null id.
  EXPECT_TRUE(userObjectOf(network).isNull());
  EXPECT_TRUE(userObjectOf(AcDbObjectId::kNull).isNull());
}

// A part's user object has the class its kind's name finds now: the answer
// follows the class being renamed, taken back or made anew under the name.
TEST_F(KanalHooks, APartsUserObjectHasTheClassUnderItsKindsName) {
  const AcDbObjectId user = userObjectOf(civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5}));
  EXPECT_EQ(_UsrObjectGetClass(database, user), haltung);
  // The user object itself is left alone here. Only the name of the class changes, and the answer
  // turns null at once because the class is looked up by name at each question.
  ASSERT_TRUE(services.list.SetClassName(haltung, L"CLS_alt"));
  EXPECT_TRUE(_UsrObjectGetClass(database, user).isNull()) << "no class under the name";
  ASSERT_TRUE(services.list.SetClassName(haltung, L"CLS_qorMod01_Haltung"));
  EXPECT_EQ(_UsrObjectGetClass(database, user), haltung);
  // Delete is given a copy, so the member keeps the old id whatever the call does to its argument.
  AcDbObjectId gone = haltung;
  ASSERT_TRUE(services.list.Delete(gone));
  // The new class has another id under the same name. The existing user object and one made
  // afterwards both get it.
  const AcDbObjectId anew = qortest::addUserClass(database, L"CLS_qorMod01_Haltung", {{L"Name", 11, 0, false}});
  EXPECT_EQ(_UsrObjectGetClass(database, user), anew);
  EXPECT_EQ(_UsrObjectGetClass(database, userObjectOf(civil::addPipe(network, L"H2", {10, 0, 99.5}, {20, 0, 99}))),
            anew);
}

// The element operations go to the linked part; a user object without one,
// or whose part is gone, gives each operation's failure value.
TEST_F(KanalHooks, ElementOperationsOnTheLinkedPart) {
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId user = userObjectOf(pipe);
  TObjectParams params{};
  EXPECT_TRUE(kanal->GetObjectParams(user, &params));
  EXPECT_TRUE(kanal->SetElemColor(user, 3));
  EXPECT_TRUE(kanal->SetElemDontDraw(user, true));
  // The failure value of this call is the size passed in, so a result above 0.2 shows that the
  // catalogue of the part was really read.
  const double next = kanal->GetPartNextSize(user, 0.2);
  EXPECT_GT(next, 0.2);

  // An object of an ordinary class has no part behind it: the size comes back as given and the
  // colour is refused.
  const AcDbObjectId plainClass = qortest::addUserClass(database, L"Deckel", {{L"Art", 11, 0, false}});
  const AcDbObjectId plain = _UsrObjectCreate(database, plainClass);
  EXPECT_EQ(kanal->GetPartNextSize(plain, 0.3), 0.3);
  EXPECT_FALSE(kanal->SetElemColor(plain, 3));

  // The pipe is removed through its collection, past the bridge. The user object's id is still at
  // hand, but the part it belonged to is gone.
  ComPtr<civil::IAeccPipeNetwork> automationNet = automation<civil::IAeccPipeNetwork>(network);
  ComPtr<civil::IAeccPipes> pipes;
  automationNet->get_Pipes(&pipes);
  ASSERT_EQ(pipes->Remove(kanal::Index(0)), com::S_OK);
  EXPECT_EQ(kanal->GetPartNextSize(user, 0.2), 0.2);
  EXPECT_FALSE(kanal->GetObjectParams(user, &params));
  EXPECT_FALSE(kanal->SetElemColor(user, 3));
  EXPECT_FALSE(kanal->SetElemDontDraw(user, false));
}

// A deletion counts only when the part left its collection: a failed
// removal keeps part and user object, and ends the class deletion's loop.
TEST_F(KanalHooks, DeletingAUserObjectRemovesItsPart) {
  civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  civil::addPipe(network, L"H2", {10, 0, 99.5}, {20, 0, 99});
  // Nobody asked for a user object of these pipes before; walking through the class is enough to
  // get one.
  AcDbObjectId first = _UsrObjectNext(database, haltung, AcDbObjectId::kNull);
  ASSERT_FALSE(first.isNull());
  civil::failOnce(L"IAeccPipes::Remove");
  // A successful deletion sets the id passed in to null, so the failing call gets a copy and must
  // leave it as it was.
  AcDbObjectId kept = first;
  EXPECT_FALSE(_ObjectDelete(database, kept, false));
  EXPECT_EQ(kept, first);
  EXPECT_EQ(_UsrClassObjectCount(database, haltung), 2);
  EXPECT_TRUE(_ObjectValid(database, first));

  // The fault strikes only once. A loop that went on after the failure would remove the other pipe
  // and leave a count of 1; the count of 2 proves that it stopped.
  civil::failOnce(L"IAeccPipes::Remove");
  EXPECT_FALSE(_UsrClassDelete(database, haltung)) << "the loop ends at the failure";
  EXPECT_EQ(_UsrClassObjectCount(database, haltung), 2);

  // No fault is armed any more, so the same call now removes the pipe, clears the id and lowers
  // the count to 1.
  EXPECT_TRUE(_ObjectDelete(database, first, false));
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(_UsrClassObjectCount(database, haltung), 1);
}

// For the attribute "Name" the search compares the names of the parts, with case respected in both
// the attribute and the value.
TEST_F(KanalHooks, NameExtentsHighlightAndSearch) {
  civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId pipe = civil::addPipe(network, L"H2", {10, 2, 99.5}, {20, 4, 99});
  const AcDbObjectId user = userObjectOf(pipe);
  AcDbObjectId found;
  ASSERT_TRUE(_UsrObjectIndexFindStrValue(database, haltung, L"Name", L"H2", found));
  EXPECT_EQ(found, user);
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(database, haltung, L"Name", L"h2", found)) << "exact names";

  EXPECT_FALSE(_UsrObjectIndexFindStrValue(database, haltung, L"name", L"H2", found))
      << "any other attribute name goes to the class's attribute index, which holds no value";

  // The new name must reach the part, since that is where the search looks next.
  ASSERT_TRUE(_UsrObjectSetName(database, user, L"H2neu"));
  EXPECT_TRUE(_UsrObjectIndexFindStrValue(database, haltung, L"Name", L"H2neu", found));

  // H2 runs from (10, 2) to (20, 4). The box starts at x = 10 and ends at y = 4, so it follows the
  // end points without adding the pipe's width.
  acad::AcGePoint3d minimum, maximum;
  ASSERT_TRUE(_ObjectGetBox(database, user, minimum, maximum));
  EXPECT_DOUBLE_EQ(minimum.x, 10);
  EXPECT_DOUBLE_EQ(maximum.y, 4);
  EXPECT_TRUE(_FlashObject(database, user, true));
}

// A manhole's parents are its connected pipes; the list keeps what it held.
TEST_F(KanalHooks, AManholesParentsAreItsPipes) {
  const AcDbObjectId manhole = civil::addStructure(network, L"S1", {0, 0, 100}, 102, 98);
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId manholeUser = userObjectOf(manhole);
  const AcDbObjectId pipeUser = userObjectOf(pipe);
  // Writing the manhole's user object into this attribute of the pipe is what connects the two;
  // before that the manhole has no pipe to name as parent.
  ASSERT_TRUE(write(pipeUser, L"Anfangsschacht", &manholeUser, 1));

  acad::AcDbObjectIdArray parents;
  EXPECT_GE(_ObjectGetParentList(database, manholeUser, &parents, 0), 0);
  ASSERT_EQ(parents.length(), 1);
  EXPECT_EQ(parents[0], pipeUser);
  // The same array is passed again with the pipe already in it, so a second entry would show as
  // length 2.
  EXPECT_GE(_ObjectGetParentList(database, manholeUser, &parents, 0), 0);
  EXPECT_EQ(parents.length(), 1) << "a parent listed already is not added again";
  acad::AcDbObjectIdArray pipeParents;
  // The relation runs one way only: the pipe does not list its manhole as a parent.
  EXPECT_EQ(_ObjectGetParentList(database, pipeUser, &pipeParents, 0), 0);
  EXPECT_EQ(pipeParents.length(), 0);
}

// The class name starts with CMP_ and no parent is added, which is the case the hook turns down.
// The record itself opens without trouble, so the hook is called directly to see its answer.
TEST_F(KanalHooks, AComponentWithoutParentIsNotOpened) {
  const AcDbObjectId plainClass = qortest::addUserClass(database, L"CMP_Deckel", {{L"Art", 11, 0, false}});
  const AcDbObjectId component = _UsrObjectCreate(database, plainClass);
  TAcadOpenObj* opened = _OpenqorObject(database, component, acad::kForRead);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(kanal->OnUsrObjectOpen(2, opened));
  EXPECT_FALSE(kanal->OnUsrObjectOpen(9, opened));
  _CloseAcDbObject(&opened, false, L"test");
}

// The pipe's values come from the pipe; writing them changes it or not as
// the table says.
TEST_F(KanalHooks, PipeAttributes) {
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId user = userObjectOf(pipe);
  // The length is measured in space: 10 along and 0.5 down give the root of 100.25, about 10.0125,
  // not 10.
  EXPECT_NEAR(readDouble(user, L"Haltungsl\u00E4nge"), std::hypot(10.0, 0.5), 1e-9);
  THaltung probe(document, app.get());
  probe.LoadById(network, pipe, {});
  // Compared with the handler's invert and not with the 100 passed to addPipe, because the invert
  // is a value the handler works out for the pipe.
  EXPECT_NEAR(readDouble(user, L"Sohlh\u00F6he oben"), probe.GetStartInvert(), 1e-9);
  EXPECT_EQ(readText(user, L"Name"), "H1");

  // True means that the write was accepted, not that something changed: the length follows from
  // the end points and is read back as before.
  EXPECT_TRUE(writeDouble(user, L"Haltungsl\u00E4nge", 99)) << "changes nothing with a pipe";
  EXPECT_NEAR(readDouble(user, L"Haltungsl\u00E4nge"), std::hypot(10.0, 0.5), 1e-9);
  // The start lies at 0, and 0.0004 differs from it by less than 0.001, so the pipe is not moved
  // and still reads 0.
  EXPECT_TRUE(writeDouble(user, L"Rechtswert Rohranschlu\u00DF oben", 0.0004)) << "within 0.001";
  EXPECT_NEAR(readDouble(user, L"Rechtswert Rohranschlu\u00DF oben"), 0, 1e-12);

  // 0.0005 is no water level: both ends go to 0.
  ComPtr<civil::IAeccPipe> automationPipe = automation<civil::IAeccPipe>(pipe);
  // Both levels get real values first, so that the 0 found afterwards must come from the write.
  automationPipe->put_WaterLevelUp(100.2);
  automationPipe->put_WaterLevelDown(99.9);
  EXPECT_TRUE(writeDouble(user, L"max. Wasserstand", 0.0005));
  double up = -1, down = -1;
  automationPipe->get_WaterLevelUp(&up);
  automationPipe->get_WaterLevelDown(&down);
  EXPECT_EQ(up, 0);
  EXPECT_EQ(down, 0);
  EXPECT_TRUE(writeDouble(user, L"max. Wasserstand", 0.5));
  automationPipe->get_WaterLevelUp(&up);
  // The attribute is a depth above the invert, while the pipe keeps an elevation: 0.5 is stored as
  // start invert plus 0.5.
  EXPECT_NEAR(up, probe.GetStartInvert() + 0.5, 1e-9);

  // Material: filled from the part data once, then the stored value.
  EXPECT_EQ(readText(user, L"Material"), "");
  EXPECT_EQ(readCount(user, L"Material"), 1) << "the empty text was stored";
  EXPECT_TRUE(writeText(user, L"Material", "Steinzeug"));
  EXPECT_EQ(readText(user, L"Material"), "Steinzeug");
}

// A real value written into an attribute of a smaller type gets a block that
// holds all of its eight bytes.
TEST_F(KanalHooks, ARealIntoASmallAttributeGetsABlockOfItsSize) {
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId user = userObjectOf(pipe);
  TAcadOpenObj* loaded = _UsrObjectLoad(database, user);
  void* buffer = nullptr;
  // The attribute is declared with type 1, but the bridge delivers a double for it.
  ASSERT_EQ(_UsrObjectGetDataByName(database, loaded, L"Haltungsgef\u00E4lle", &buffer), 1);
  // The count of 1 would not reveal a short block, so its size is asked for. A block sized by the
  // declared type would be overrun by the copy of the double.
  EXPECT_GE(_AcadMemSize(buffer), sizeof(double));
  _AcadFree(&buffer);
  _UsrObjectFree(database, &loaded);
}

// The sewer kind and status make the part's style; the kind of a status
// write comes from the style where the user object names no text object.
TEST_F(KanalHooks, KanalartAndStatusMakeTheStyle) {
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId user = userObjectOf(pipe);
  const std::int32_t two = 2, three = 3;
  // The status is written before any sewer kind exists. The style name joins kind and status with
  // a hyphen, so both writes together give Regenwasser-2.
  ASSERT_TRUE(write(user, L"Status", &two, 1));
  ASSERT_TRUE(writeText(user, L"Kanalart", "Regenwasser"));
  EXPECT_EQ(styleOf(pipe, true), L"Regenwasser-2");
  // Only the status is written; the kind before the hyphen has to be kept, which turns -2 into -3.
  ASSERT_TRUE(write(user, L"Status", &three, 1));
  EXPECT_EQ(styleOf(pipe, true), L"Regenwasser-3");
  EXPECT_EQ(readText(user, L"Kanalart"), "Regenwasser") << "the stored value";

  const AcDbObjectId manhole = civil::addStructure(network, L"S1", {0, 0, 100}, 102, 98);
  const AcDbObjectId manholeUser = userObjectOf(manhole);
  // No status was ever written for this manhole, so the number in the style is 0.
  ASSERT_TRUE(writeText(manholeUser, L"Kanalart", "Schmutzwasser"));
  EXPECT_EQ(styleOf(manhole, false), L"Schmutzwasser-0");
}

// Where the user object names its text object, a status write takes the
// sewer kind from that object's "Kanalart".
TEST_F(KanalHooks, AStatusTakesTheSewerKindOfTheTextObject) {
  const AcDbObjectId texts = qortest::addUserClass(database, L"Texte", {{L"Kanalart", 11, 0, false}});
  const AcDbObjectId text = _UsrObjectCreate(database, texts);
  // The length 12 is the 11 letters of the word plus the closing zero.
  ASSERT_TRUE(qortest::writeValue(database, text, L"Kanalart", "Mischwasser", 12));
  const AcDbObjectId manhole = civil::addStructure(network, L"S1", {0, 0, 100}, 102, 98);
  const AcDbObjectId user = userObjectOf(manhole);
  // The manhole gets no Kanalart of its own. The kind in the style can therefore only come from
  // the object named here, and this link must exist before the status is written.
  ASSERT_TRUE(write(user, L"Texte-Schacht", &text, 1));
  const std::int32_t one = 1;
  ASSERT_TRUE(write(user, L"Status", &one, 1));
  EXPECT_EQ(styleOf(manhole, false), L"Mischwasser-1");
}

// The form letters through the table, and a ground elevation of 0 (no
// reference surface) that gives the stored value.
TEST_F(KanalHooks, ManholeFormAndGroundElevation) {
  const AcDbObjectId manhole = civil::addStructure(network, L"S1", {0, 0, 100}, 102, 98);
  const AcDbObjectId user = userObjectOf(manhole);
  struct Case {
    const char* written;
    // The order of the rows counts: X follows E, so reading R afterwards shows that an unknown
    // letter is turned into R and does not just leave the old form.
    const char* read;
  } const cases[] = {{"R", "R"}, {"E", "E"}, {"X", "R"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(writeText(user, L"Schachtform", c.written)) << c.written;
    EXPECT_EQ(readText(user, L"Schachtform"), c.read) << c.written;
  }
  EXPECT_TRUE(writeDouble(user, L"Gel\u00E4ndeh\u00F6he", 55.5));
  EXPECT_DOUBLE_EQ(readDouble(user, L"Gel\u00E4ndeh\u00F6he"), 55.5);
}

// A value longer than the stored one but equal over the stored one's bytes
// is another value: it is stored.
TEST_F(KanalHooks, KanalartValuesOfAnotherSizeDiffer) {
  const AcDbObjectId pipe = civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5});
  const AcDbObjectId user = userObjectOf(pipe);
  ASSERT_TRUE(writeText(user, L"Kanalart", "Regen"));
  // The array has 8 bytes: five letters, a zero, the X and the closing zero. The stored "Regen"
  // has 6, and those 6 are equal, so a comparison over the stored length alone would miss the
  // change.
  const char longer[] = "Regen\0X";
  ASSERT_TRUE(write(user, L"Kanalart", longer, sizeof longer));
  // Checked by count because readText would stop at the inner zero and show "Regen" either way.
  EXPECT_EQ(readCount(user, L"Kanalart"), static_cast<int>(sizeof longer));
  // A shorter value in a block of its own size: read no further than it.
  char* shorter = static_cast<char*>(_AcadMalloc(3));
  std::memcpy(shorter, "RW", 3);
  ASSERT_TRUE(write(user, L"Kanalart", shorter, 3));
  _AcadFree(reinterpret_cast<void**>(&shorter));
  EXPECT_EQ(readText(user, L"Kanalart"), "RW");
}

TEST_F(KanalHooks, ManholeAttributes) {
  const AcDbObjectId manhole = civil::addStructure(network, L"S1", {0, 0, 100}, 102.345, 98);
  const AcDbObjectId user = userObjectOf(manhole);
  EXPECT_NEAR(readDouble(user, L"Deckelh\u00F6he"), 102.345, 1e-9);
  // 102.3455 is 0.0005 away from the rim at 102.345, below the 0.001 that counts as a change, so
  // the structure is not touched.
  EXPECT_TRUE(writeDouble(user, L"Deckelh\u00F6he", 102.3455));
  TSchacht probe(document, app.get());
  probe.LoadById(network, manhole, {});
  EXPECT_FALSE(probe.HasPendingData()) << "within 0.001 of the rim";
  // As with the length of a pipe, the write is accepted and has no effect, so true is no sign of a
  // change.
  EXPECT_TRUE(writeText(user, L"Schachttyp", "egal")) << "changes nothing with a structure";
  EXPECT_TRUE(writeText(user, L"Art/Funktion", "Kontrollschacht"));
  EXPECT_EQ(readText(user, L"Art/Funktion"), "Kontrollschacht") << "stored in the user object";
  std::wstring function;
  std::int64_t id = manhole.asOldId();
  // Asks the part directly, past the user object. The answer false shows that the text read back
  // above lives in the user object alone.
  EXPECT_FALSE(OV_Point().GetPartDataString(reinterpret_cast<std::int64_t>(document), id, L"StructureFunction",
                                            function))
      << "the part data does not change";
  // No form was written in this test; R is what the structure gives by itself.
  EXPECT_EQ(readText(user, L"Schachtform"), "R");
}

}  // namespace

namespace {

// Each opening of a drawing makes its own bridge; a pipe created at each one
// goes into the one network the first made, which ezdxf finds in the drawing
// written as DXF.
TEST_F(KanalHooks, ThreeOpeningsThatEachCreateAPipeShareOneNetwork) {
  // A new drawing is prepared with parts list and module record, saved and closed. Each round then
  // opens the file, creates one pipe through a new bridge, saves and closes, so the rounds share
  // nothing but the file.
  acad::AcApDocument* empty = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->setCurDocument(empty);
  acad::AcDbDatabase* drawing = empty->database();
  // A new drawing has no parts list, so one is loaded before any pipe is created.
  civil::loadPartsList(drawing, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt");
  ASSERT_FALSE(_UsrModulGet(drawing, L"qorMod01", true).isNull());
  qortest::TempFolder folder;
  std::wstring path = win::WideFromUtf8(folder.file("netz.dwg"));
  ASSERT_EQ(acad::acDocManagerPtr()->saveDocument(empty, path.c_str()), acad::eOk);
  acad::acDocManagerPtr()->closeDocument(empty);
  for (int opening = 0; opening < 3; ++opening) {
    acad::AcApDocument* opened = acad::acDocManagerPtr()->openDocument(path.c_str());
    ASSERT_NE(opened, nullptr);
    acad::acDocManagerPtr()->setCurDocument(opened);
    {
      // The inner block ends the life of the bridge before its document is saved and closed.
      TKanal bridge(opened);
      EXPECT_FALSE(bridge.UsrObjectCreate(opened->database(), 3).isNull()) << opening;
      // The counts must be 1, 2 and 3. A bridge that made a network of its own at each opening
      // would find only its own pipe and count 1 every time.
      EXPECT_EQ(bridge.UsrClassObjectCount(opened->database(), 3), opening + 1);
    }
    ASSERT_EQ(acad::acDocManagerPtr()->saveDocument(opened, path.c_str()), acad::eOk);
    // The DXF file is written in the last round only, when all three bridges have had the chance
    // to add a network.
    if (opening == 2) {
      const std::string dxf = folder.file("netz.dxf");
      ASSERT_EQ(opened->database()->dxfOut(win::WideFromUtf8(dxf).c_str()), acad::eOk);
      const char* script =
          "import sys, ezdxf\n"
          "d = ezdxf.readfile(sys.argv[1])\n"
          "a = d.audit()\n"
          "print('errors', len(a.errors))\n"
          "print('networks', len(d.objects.query('AECC_NETWORK')))\n";
      const auto result = qortest::runProgram("/usr/bin/python3 - '" + dxf + "'", script);
      ASSERT_EQ(result.exitCode, 0) << result.errors;
      // One network object in the whole drawing confirms from outside what the counts showed
      // through the bridge.
      EXPECT_EQ(result.output, "errors 0\nnetworks 1\n");
    }
    acad::acDocManagerPtr()->closeDocument(opened);
  }
}

}  // namespace
