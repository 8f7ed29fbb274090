// The link between Civil 3D parts and their user objects, and what the part
// handlers' base reads of a part: its name, network, parts list and the size
// catalogue of its family.
#include "civil/KanalData.h"

#include <gtest/gtest.h>

#include "PipeNetworkFixture.h"
#include "datamodel/UserClassFixture.h"
#include "datamodel/UsrObject.h"
#include "civil/KanalLine.h"
#include "datamodel/AcadOpenClass.h"
#include "datamodel/CustomObjectOpen.h"
#include "foundation/qorUtils.h"

#include <cstring>
#include <string>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "elements/ItemListRecord.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorObject.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "platform/civil/OlderPartsList.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using acad::AcDbObjectId;
using com::ComPtr;

// The base alone, counting what the binding asks of the pending data.
class Handler : public TKanalData {
 public:
  // The base takes only the document, so the application object is put into its member by hand.
  Handler(acad::AcApDocument* document, TCivilPipeApp* app) : TKanalData(document) { pipeApp = app; }
  // Both overrides count before they forward, so a call is counted even when the base answers
  // false.
  bool ResetPartData(bool all) override {
    ++resets;
    return TKanalData::ResetPartData(all);
  }
  bool SetPartData(bool all) override {
    ++writes;
    return TKanalData::SetPartData(all);
  }
  // Sets the flag directly, so that the save and close tests need no real value written to a part.
  void markChanged() { changed = 1; }
  int resets = 0, writes = 0;
};

using KanalData = civiltest::PipeNetwork;

// Binding alone creates nothing. The first request for the user object's id makes the part's
// extension dictionary, the object in it and the link; later requests find that link again.
TEST_F(KanalData, APartWithoutDictionaryGetsItsUserObjectOnce) {
  ComPtr<civil::IAeccPart> pipe = addPipe();
  const AcDbObjectId pipeId = idOf(pipe.get());
  ASSERT_TRUE(extensionOf(pipeId).isNull());
  Handler handler(document, app.get());
  ASSERT_TRUE(handler.SetPart(network, pipe.get(), {}));
  const AcDbObjectId user = handler.GetUsrObjectId();
  ASSERT_FALSE(user.isNull());
  EXPECT_EQ(linkOf(pipeId), user);
  qorObject* object = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(object, user, acad::kForRead), acad::eOk);
  EXPECT_FALSE(object->extensionDictionary().isNull()) << "the user object keeps its values in a dictionary of its own";
  // The part's dictionary owns the user object, which is therefore saved with the part. Its parent
  // list is a separate thing and starts empty.
  EXPECT_EQ(object->ownerId(), extensionOf(pipeId));
  EXPECT_EQ(object->get_ParentCount(), 0);
  object->close();
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "everything opened is closed again";

  // The handle seed is the next handle the drawing will give out, so any new object moves it on.
  // An equal seed afterwards means that nothing was created, not even something erased again.
  const std::uint64_t handles = database->handseed().value();
  // A fresh handler remembers no id, so it has to find the existing link in the drawing.
  Handler again(document, app.get());
  again.SetPart(network, pipe.get(), {});
  EXPECT_TRUE(again.qorAppInit());
  EXPECT_EQ(again.GetUsrObjectId(), user);
  EXPECT_EQ(database->handseed().value(), handles) << "a second call creates nothing";
}

// SetPart writes pending data, then changes the part, but only if the new reference stands for
// another COM object. The write counter shows which calls really went as far as rebinding.
TEST_F(KanalData, BindingGoesByComIdentity) {
  ComPtr<civil::IAeccPart> first = addPipe(L"H1");
  ComPtr<civil::IAeccPart> second = addPipe(L"H2");
  Handler handler(document, app.get());
  EXPECT_FALSE(handler.SetPart(network, nullptr, {})) << "null is the same as unbound";
  EXPECT_EQ(handler.writes, 0);
  // The counter goes to 1 although no part was bound before: the first binding asks for the write
  // too.
  ASSERT_TRUE(handler.SetPart(network, first.get(), {}));
  EXPECT_EQ(handler.writes, 1) << "pending data goes to the previous part first";
  const AcDbObjectId user = handler.GetUsrObjectId();

  // Another reference to the same pipe: nothing changes, not even the id.
  ComPtr<civil::IAeccPart> same = automation<civil::IAeccPart>(idOf(first.get()));
  // The made-up id 12345 would show up in GetUsrObjectId if the call took it over. The unchanged
  // id and counter prove that an equal part ends the call before either step.
  EXPECT_TRUE(handler.SetPart(network, same.get(), AcDbObjectId::fromOldId(12345)));
  EXPECT_EQ(handler.writes, 1);
  EXPECT_EQ(handler.GetUsrObjectId(), user);

  // A real change of part must also forget the remembered user object, or values of H2 would land
  // in the object of H1.
  EXPECT_TRUE(handler.SetPart(network, second.get(), {}));
  EXPECT_EQ(handler.writes, 2);
  EXPECT_NE(handler.GetUsrObjectId(), user);
  EXPECT_EQ(handler.GetPartName(), qorString(L"H2"));
  EXPECT_TRUE(handler.SetPartName(L"H2 neu"));
  EXPECT_EQ(handler.GetPartName(), qorString(L"H2 neu"));
  EXPECT_EQ(handler.GetPartsListId(), partsList.asOldId());

  // Without a part each of these calls gives an empty value, null, false or 0 instead of raising,
  // so callers may ask an unbound handler.
  Handler unbound(document, app.get());
  EXPECT_EQ(unbound.GetPartName(), qorString(L""));
  EXPECT_FALSE(unbound.SetPartName(L"x"));
  EXPECT_TRUE(unbound.GetPartId().isNull());
  EXPECT_TRUE(unbound.GetUsrObjectId().isNull());
  EXPECT_EQ(unbound.GetPartsListId(), 0);
  EXPECT_EQ(unbound.DBremove(), 0);
  EXPECT_EQ(unbound.DBcheck(), 0);
}

// The part is erased through the database while the handler still holds its reference. A held
// reference is thus no proof of a living part: the id has to be checked for null.
TEST_F(KanalData, AnErasedPartGivesNullIds) {
  ComPtr<civil::IAeccPart> pipe = addPipe();
  Handler handler(document, app.get());
  handler.SetPart(network, pipe.get(), {});
  acad::AcDbObject* opened = nullptr;
  ASSERT_EQ(acad::acdbOpenAcDbObject(opened, idOf(pipe.get()), acad::kForWrite), acad::eOk);
  opened->erase();
  // The erase needs the object open for write, and the object is closed again before the handler
  // looks at the part.
  opened->close();
  EXPECT_TRUE(handler.GetPartId().isNull());
  EXPECT_FALSE(handler.qorAppInit());
  // Without a part id there is no dictionary to search or create, so the request that otherwise
  // makes a user object gives null.
  EXPECT_TRUE(handler.GetUsrObjectId().isNull());
}

// DBremove is run in three states: no dictionary, a dictionary with the link, and a dictionary
// whose link is gone. Only the middle one may change the drawing, and the result is the number of
// links removed.
TEST_F(KanalData, RemovingTheLinkTouchesOnlyLinkedParts) {
  ComPtr<civil::IAeccPart> pipe = addPipe();
  const AcDbObjectId pipeId = idOf(pipe.get());
  Handler handler(document, app.get());
  handler.SetPart(network, pipe.get(), {});
  qortest::TempFolder folder;
  const std::wstring saved = acad::fromUtf8(folder.file("netz.dwg"));
  ASSERT_EQ(database->saveAs(saved.c_str()), acad::eOk);  // the flags back to 0
  // The part is bound but its user object was not asked for yet, so there is nothing to remove.
  // Asking for the id before this line would create the link and spoil the case.
  EXPECT_EQ(handler.DBremove(), 0);
  EXPECT_EQ(database->dbmod(), 0) << "a part without link stays unchanged";
  EXPECT_TRUE(extensionOf(pipeId).isNull());

  // This request creates the link that the following calls need.
  const AcDbObjectId user = handler.GetUsrObjectId();
  EXPECT_EQ(handler.DBcheck(), 0);
  EXPECT_EQ(handler.GetUsrObjectId(), user) << "the check finds the link";
  EXPECT_EQ(handler.DBremove(), 1);
  // The handler answers from the id it remembers and does not link the part again; the next line
  // would otherwise find a new link.
  EXPECT_EQ(handler.GetUsrObjectId(), user) << "the id found stays";
  EXPECT_TRUE(linkOf(pipeId).isNull());
  // The second save sets the change flags back after the real removal, so the check below measures
  // the last DBremove alone.
  ASSERT_EQ(database->saveAs(saved.c_str()), acad::eOk);
  EXPECT_EQ(handler.DBremove(), 0);
  EXPECT_EQ(database->dbmod(), 0) << "nor does a dictionary without the entry";
}

// The sizes come from the family of the part bound at the moment, as pairs of first and second
// dimension. A circle has 0 as its second dimension.
TEST_F(KanalData, TheSizeCatalogueInMetres) {
  ComPtr<civil::IAeccPart> round = addPipe(L"Kreis");
  ComPtr<civil::IAeccPart> box = addPipe(L"Rechteck");
  swapTo(box.get(), 4);  // "Rechteckrohr"
  Handler handler(document, app.get());
  handler.SetPart(network, round.get(), {});
  std::vector<std::pair<double, double>> sizes;
  ASSERT_EQ(handler.GetPartSizes(sizes), 3);
  const std::vector<std::pair<double, double>> expected = {{0.2, 0}, {0.25, 0}, {0.3, 0}};
  // The first dimension is compared with a tolerance because it is a converted value; the 0 of a
  // circle must be exact.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(sizes[i].first, expected[i].first, 1e-12) << i;
    EXPECT_EQ(sizes[i].second, expected[i].second) << i;
  }
  // One row holds the size asked for, the next size expected, and the second dimension expected
  // for the size itself.
  struct Case {
    civil::IAeccPart* part;
    double size, next, second;
  };
  // An unknown size comes back unchanged from both calls. For the circle, 0.7 as second dimension
  // therefore means not found, while 0 means found without a second dimension.
  const Case cases[] = {
      {round.get(), 0.25, 0.3, 0},     // the next larger size; a circle has no second dimension
      {round.get(), 0.3, 0.3, 0},      // nothing larger: the size itself
      {round.get(), 0.2, 0.25, 0},     // the worked value: second dimension 0
      {round.get(), 0.7, 0.7, 0.7},    // no such size: the size itself
      {box.get(), 0.8, 0.8, 1.2},      // 402 and 403: 800 x 1200
  };
  for (const Case& c : cases) {
    // The first four rows bind the same pipe, which changes nothing. The fifth switches to the
    // box, and the answers must follow to the other family.
    handler.SetPart(network, c.part, {});
    EXPECT_NEAR(handler.GetNextPartSize(c.size), c.next, 1e-12) << c.size;
    EXPECT_NEAR(handler.GetPartSecondDim(c.size), c.second, 1e-12) << c.size;
  }
  handler.SetPart(network, round.get(), {});
  // 0.2505 lies 0.0005 from the entry 0.25 and so counts as that size, with second dimension 0.
  // Without a match the call would return 0.2505.
  EXPECT_NEAR(handler.GetPartSecondDim(0.2505), 0, 1e-12) << "within 0.001";

  Handler unbound(document, app.get());
  // The vector is filled beforehand to show that the call empties it even without a part; old
  // entries must not pass for sizes.
  sizes.assign(2, {1, 1});
  EXPECT_EQ(unbound.GetPartSizes(sizes), 0);
  EXPECT_TRUE(sizes.empty());
  EXPECT_EQ(unbound.GetNextPartSize(0.3), 0.3);
}

TEST_F(KanalData, APartsListOfAnOlderDrawingKeepsItsSizes) {
  ComPtr<civil::IAeccPart> pipe = addPipe();
  // The list is moved to the older layout after the pipe was made, so the sizes must still be
  // reached from an existing part. The count is the same 3 as with the current layout.
  ASSERT_EQ(civiltest::refileInOlderLayout(database, partsList), acad::eOk);
  Handler handler(document, app.get());
  handler.SetPart(network, pipe.get(), {});
  std::vector<std::pair<double, double>> sizes;
  EXPECT_EQ(handler.GetPartSizes(sizes), 3);
}

// Closing the part's own user object drops pending data only if the record has a reference count
// of 1 and no save elsewhere came before. ResetPartData(true) ends that state and clears the
// changed flag too.
TEST_F(KanalData, SavesElsewhereKeepPendingDataAtTheClose) {
  ComPtr<civil::IAeccPart> pipe = addPipe();
  Handler handler(document, app.get());
  handler.SetPart(network, pipe.get(), {});
  const AcDbObjectId user = handler.GetUsrObjectId();
  // These records are filled by hand and never opened. The id and the reference count are the two
  // things that tell the three cases apart.
  TAcadOpenObj own;
  own.ObjectId = user;
  own.RefCount = 1;
  TAcadOpenObj shared = own;
  shared.RefCount = 2;
  TAcadOpenObj other = own;
  other.ObjectId = idOf(pipe.get());

  handler.markChanged();
  EXPECT_TRUE(handler.OnSave(&own));
  EXPECT_FALSE(handler.IsSavedElsewhere());
  // Binding may have reset the data as well, so the counter is compared with its value just before
  // the close.
  const int resets = handler.resets;
  EXPECT_TRUE(handler.OnClose(&own));
  EXPECT_EQ(handler.resets, resets + 1) << "the unchanged close drops the pending data";
  EXPECT_TRUE(handler.IsChanged()) << "but keeps the changed flag";

  // A save counts as elsewhere for two reasons: the own object with a second reference, or another
  // object's id. The reset at the end of each round lets the second reason be tested afresh.
  for (TAcadOpenObj* elsewhere : {&shared, &other}) {
    EXPECT_TRUE(handler.OnSave(elsewhere));
    EXPECT_TRUE(handler.IsSavedElsewhere());
    const int before = handler.resets;
    handler.OnClose(&own);
    EXPECT_EQ(handler.resets, before) << "a save elsewhere keeps the data";
    handler.ResetPartData(true);
    EXPECT_FALSE(handler.IsSavedElsewhere());
    EXPECT_FALSE(handler.IsChanged());
  }
  // The mark of a save elsewhere is cleared by now, so the reference count of 2 alone keeps the
  // data here.
  const int before = handler.resets;
  handler.OnClose(&shared);
  EXPECT_EQ(handler.resets, before) << "a close of a shared object drops nothing";
}

// GetParentList has two ways of counting: without a list it gives the number of non-null parents,
// repeats included; with a list it gives the number of ids it newly added.
TEST_F(KanalData, ParentsOfTheUserObject) {
  ComPtr<civil::IAeccPart> pipe = addPipe(L"H1");
  ComPtr<civil::IAeccPart> other = addPipe(L"H2");
  Handler handler(document, app.get());
  // The handler is bound to the other pipe first only to get a second user object that can serve
  // as parent.
  handler.SetPart(network, other.get(), {});
  const AcDbObjectId parent = handler.GetUsrObjectId();
  handler.SetPart(network, pipe.get(), {});
  const AcDbObjectId user = handler.GetUsrObjectId();

  TAcadOpenObj* opened = _OpenAcDbObject(database, user, acad::kForWrite, L"test");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(handler.GetParentList(opened, nullptr, 0), 0);
  qorObject* object = opened->GetQorObject();
  // Three entries go in: the parent, an id that becomes null, and the parent again. Without a list
  // that makes 2, with an empty list 1, and with the same list again 0.
  object->add_ParentObj(parent);
  object->add_ParentObj(AcDbObjectId::fromOldId(999999));  // names nothing: null
  object->add_ParentObj(parent);
  EXPECT_EQ(handler.GetParentList(opened, nullptr, 0), 2) << "the non-null parents";
  // The list takes raw elements of a fixed size, which has to be that of an object id because
  // GetParentList stores ids.
  TItemList* list = _ListCreate(sizeof(AcDbObjectId));
  EXPECT_EQ(handler.GetParentList(opened, list, 0), 1) << "each once";
  EXPECT_EQ(handler.GetParentList(opened, list, 0), 0) << "none the list holds";
  EXPECT_EQ(_ListGetCount(list), 1);
  _ListFree(&list);
  _CloseAcDbObject(&opened, false, L"test");
}

// One handler is bound to each part in turn, and asking for the user object's id creates the link.
// The result is checked in a reopened drawing and, independently, in a DXF file.
TEST_F(KanalData, LinksSurviveSaveAndOpenAndEzdxfReadsThem) {
  Handler handler(document, app.get());
  std::vector<std::pair<AcDbObjectId, AcDbObjectId>> links;
  // The structure is created before the pipe although the loop links the pipe first. The order of
  // creation decides the order of the lines that the script prints.
  const AcDbObjectId structure = civil::addStructure(network, L"S1", {0, 0, 100}, 101, 98);
  for (AcDbObjectId part : {civil::addPipe(network, L"H1", {0, 0, 99}, {50, 0, 98.5}), structure}) {
    ComPtr<civil::IAeccPart> automationPart = automation<civil::IAeccPart>(part);
    handler.SetPart(network, automationPart.get(), {});
    links.push_back({part, handler.GetUsrObjectId()});
    ASSERT_FALSE(links.back().second.isNull());
  }
  qortest::TempFolder folder;
  const std::wstring path = acad::fromUtf8(folder.file("netz.dwg"));
  ASSERT_EQ(database->saveAs(path.c_str()), acad::eOk);
  {
    // The database is made without default contents because readDwgFile needs an empty one.
    acad::AcDbDatabase reopened(false);
    ASSERT_EQ(reopened.readDwgFile(path.c_str()), acad::eOk);
    for (const auto& [part, user] : links) {
      AcDbObjectId same;
      // Object ids hold only within one open database, while handles are saved with the drawing.
      // Every comparison across the two databases therefore goes by handle.
      ASSERT_EQ(reopened.getAcDbObjectId(same, false, part.handle()), acad::eOk);
      const AcDbObjectId link = linkOf(same);
      ASSERT_FALSE(link.isNull());
      EXPECT_EQ(link.handle(), user.handle());
      EXPECT_FALSE(extensionOf(link).isNull());
    }
  }

  const std::string dxf = folder.file("netz.dxf");
  ASSERT_EQ(database->dxfOut(acad::fromUtf8(dxf).c_str()), acad::eOk);
  // For each pipe or structure the script prints its type, the type behind the dictionary entry
  // "qorObject", and whether that object has a dictionary of its own. A missing link prints None
  // and False.
  const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors))
for entity in doc.modelspace():
    if entity.dxftype() not in ("AECC_PIPE", "AECC_STRUCTURE"):
        continue
    xdict = entity.get_extension_dict().dictionary if entity.has_extension_dict else None
    link = xdict.get("qorObject") if xdict is not None else None
    own = link is not None and link.has_extension_dict
    print(entity.dxftype(), link.dxftype() if link is not None else None, own)
)";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + dxf + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "errors 0\nAECC_STRUCTURE QOROBJECT True\nAECC_PIPE QOROBJECT True\n");
}

}  // namespace

namespace {

using KanalData = civiltest::PipeNetwork;

// Two kinds of value make the trip through the file: one stored in the user object's dictionary
// with Set_AttrValue, and a hydraulic value read back through the part.
TEST_F(KanalData, AttributesLiveInTheUserObjectsDictionaryAndSurviveSaveAndOpen) {
  ComPtr<civil::IAeccPart> pipe = addPipe();
  THaltung handler(document, app.get());
  ComPtr<civil::IAeccPipe> asPipe(pipe.get());
  handler.SetObjByElem(network, asPipe.get(), {});
  const AcDbObjectId user = handler.GetUsrObjectId();
  // The description is built by hand, without a user class. Type 8 goes with a double here.
  TAcadOpenClassAttr depth;
  depth.Name = L"Tiefe";
  depth.AttrType = 8;
  depth.StructIndex = 3;
  const double value = 2.75;
  TAcadOpenObj* opened = _OpenqorObject(database, user, acad::kForRead);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(handler.Set_AttrValue(opened, &depth, &value, 1));
  void* buffer = nullptr;
  // The result is the number of values. The block is allocated for the caller, who frees it with
  // _AcadFree after each read.
  EXPECT_EQ(handler.Get_AttrValue(opened, &depth, &buffer), 1);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(*static_cast<double*>(buffer), 2.75);
  _AcadFree(&buffer);
  _CloseAcDbObject(&opened, false, L"test");
  TAcadOpenClassAttr flow;
  flow.Name = L"Rohrleistung";
  flow.AttrType = 8;
  ASSERT_TRUE(handler.SetHydraulicValue(&flow, 42.5));
  const AcDbObjectId pipeId = idOf(pipe.get());

  qortest::TempFolder folder;
  const std::wstring path = acad::fromUtf8(folder.file("netz.dwg"));
  ASSERT_EQ(database->saveAs(path.c_str()), acad::eOk);
  // The copy is opened as a document, not as a bare database, because the handlers are constructed
  // from a document.
  acad::AcApDocument* other = acad::acDocManagerPtr()->openDocument(path.c_str());
  ASSERT_NE(other, nullptr);
  AcDbObjectId again;
  ASSERT_EQ(other->database()->getAcDbObjectId(again, false, user.handle()), acad::eOk);
  // This handler is never bound to a part: reading an attribute needs only the opened record.
  THaltung reader(other, app.get());
  opened = _OpenqorObject(other->database(), again, acad::kForRead);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(reader.Get_AttrValue(opened, &depth, &buffer), 1);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(*static_cast<double*>(buffer), 2.75);
  _AcadFree(&buffer);
  _CloseAcDbObject(&opened, false, L"test");

  // The part data and the link, read through the opened drawing's automation.
  acad::acDocManagerPtr()->setCurDocument(other);
  // The application object is given no document, so the drawing has to be made current before it
  // is constructed.
  TCivilPipeApp otherApp(1);
  THaltung pipes(other, &otherApp);
  AcDbObjectId reopenedPipe;
  ASSERT_EQ(other->database()->getAcDbObjectId(reopenedPipe, false, pipeId.handle()), acad::eOk);
  // The network id is null: the pipe is loaded by its own id. Loading must leave no pending data,
  // or a mere look at a part would lead to a write.
  ASSERT_TRUE(pipes.LoadById(AcDbObjectId::kNull, reopenedPipe, {}));
  EXPECT_EQ(pipes.GetUsrObjectId(), again);
  EXPECT_FALSE(pipes.HasPendingData());
  ASSERT_EQ(pipes.GetHydraulicValue(&flow, &buffer), 1);
  EXPECT_EQ(*static_cast<double*>(buffer), 42.5);
  _AcadFree(&buffer);
}

}  // namespace

namespace {

using KanalDataCheck = civiltest::PipeNetwork;

// The part's user object refers to a component through a reference attribute;
// the check empties a reference to another part's component. The class of a
// part's user object comes from the network bridge, which these tests do not
// run: the test gives the opened record its class.
TEST_F(KanalDataCheck, AReferenceToAnotherPartsComponentIsEmptied) {
  // Type 12 holds an object id. The two target classes differ in the prefix CMP_, and this decides
  // whether the check looks at the owner of the target.
  const AcDbObjectId partClass = qortest::addUserClass(database, L"Haltung", {{L"Deckel", 12, 0, false}});
  const AcDbObjectId componentClass = qortest::addUserClass(database, L"CMP_Deckel", {{L"Art", 11, 0, false}});
  const AcDbObjectId plainClass = qortest::addUserClass(database, L"Deckel", {{L"Art", 11, 0, false}});
  ComPtr<civil::IAeccPart> mine = addPipe(L"H1");
  ComPtr<civil::IAeccPart> theirs = addPipe(L"H2");
  Handler handler(document, app.get());
  handler.SetPart(network, theirs.get(), {});
  const AcDbObjectId otherUser = handler.GetUsrObjectId();
  handler.SetPart(network, mine.get(), {});
  const AcDbObjectId user = handler.GetUsrObjectId();

  // Creates an object of the class and gives it a parent if one is named; the parent says to which
  // part a component belongs.
  auto component = [&](AcDbObjectId classId, AcDbObjectId parent) {
    const AcDbObjectId id = _UsrObjectCreate(database, classId);
    qorObject* object = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(object, id, acad::kForWrite), acad::eOk);
    if (!parent.isNull()) object->add_ParentObj(parent);
    object->close();
    return id;
  };
  const AcDbObjectId own = component(componentClass, user);
  const AcDbObjectId foreign = component(componentClass, otherUser);
  const AcDbObjectId plain = component(plainClass, otherUser);

  // The record stays open through all cases, because the class is set by hand on this record and
  // the check needs it to find the reference attribute.
  TAcadOpenObj* held = _OpenqorObject(database, user, acad::kForRead);
  ASSERT_NE(held, nullptr);
  held->ClassId = partClass;
  const TAcadOpenClassAttr* reference = held->GetClass()->GetAttrByIndex(0);
  ASSERT_NE(reference, nullptr);
  // Gives a null id both for a missing value and for an emptied one. The block is freed on either
  // path.
  auto referenced = [&] {
    void* buffer = nullptr;
    AcDbObjectId id;
    if (handler.Get_AttrValue(held, reference, &buffer) > 0 && buffer) std::memcpy(&id, buffer, sizeof id);
    _AcadFree(&buffer);
    return id;
  };
  struct Case {
    AcDbObjectId target;
    int corrected;
    AcDbObjectId after;
  };
  // The own component stays. The plain object stays too, although its parent is the other pipe's
  // object, since its class has no CMP_ prefix. Only the foreign component is emptied and counted
  // as 1 correction.
  const Case cases[] = {{own, 0, own}, {plain, 0, plain}, {foreign, 1, AcDbObjectId::kNull}};
  for (const Case& c : cases) {
    // Each round writes its target anew, so the emptied reference of one case cannot affect
    // another.
    ASSERT_TRUE(handler.Set_AttrValue(held, reference, &c.target, 1));
    EXPECT_EQ(handler.DBcheck(), c.corrected) << c.target.asOldId();
    EXPECT_EQ(referenced(), c.after) << c.target.asOldId();
    EXPECT_EQ(handler.GetUsrObjectId(), user);
  }
  _CloseAcDbObject(&held, false, L"test");
}

}  // namespace
