// The structure handler on stand-in structures: pending form, dimensions,
// rim and sump and what SetPartData writes or reports, the null structure,
// the lowest connected invert, extents, part data and the two kinds' rules.
#include "civil/KanalPoint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "PipeNetworkFixture.h"
#include "civil/KanalLine.h"
#include "datamodel/AcadOpenClass.h"
#include "elements/ItemListRecord.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/CommandLine.h"
#include "support/TempFolder.h"

namespace {

using civiltest::AcDbObjectId;
using com::ComPtr;

// Tests the structure handlers TSchacht and TAnschlussschacht, and their interplay with the pipe
// handlers, on parts in a fixture network. Form, dimensions, rim and sump are set as pending
// values; SetPartData then writes them or prints what failed, and the tests expect nothing to stay
// pending afterwards. rimOf and sumpOf read the structure itself, so writes are checked apart from
// the handler's getters. The fixture Creating puts a network with another parts list in place and
// lets the handlers make the parts with CreateObj. The last tests connect pipes with structures
// and call handlers that have no part.
class KanalPoint : public civiltest::PipeNetwork {
 protected:
  void SetUp() override {
    PipeNetwork::SetUp();
    acad::CommandLine::instance().clearTranscript();
  }
  // The position's z is independent of rim and sump: the extents test uses z = 50 with a rim of 51
  // and a sump of 48.
  ComPtr<civil::IAeccStructure> structure(acad::AcGePoint3d at, double rim, double sump, const wchar_t* name = L"S1") {
    return automation<civil::IAeccStructure>(civil::addStructure(network, name, at, rim, sump));
  }
  static double rimOf(civil::IAeccStructure* s) {
    double value = 0;
    s->get_RimElevation(&value);
    return value;
  }
  static double sumpOf(civil::IAeccStructure* s) {
    double value = 0;
    s->get_SumpElevation(&value);
    return value;
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
};

TEST_F(KanalPoint, APendingSumpWithoutRimResizesToOneMetreAbove) {
  ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 0, 118);
  TSchacht handler(document, app.get());
  ASSERT_TRUE(handler.SetObjByElem(network, s.get(), {}));
  // The structure's rim of 0 counts as none, so the write has to supply one. It is derived from
  // the new sump, 120.40 + 1 = 121.40; the old sump of 118 would give 119.
  ASSERT_TRUE(handler.SetSumpElevation(120.40));
  EXPECT_EQ(handler.GetSumpElevation(false), 120.40);
  EXPECT_TRUE(handler.SetPartData(true));
  EXPECT_NEAR(rimOf(s.get()), 121.40, 1e-9);
  EXPECT_NEAR(sumpOf(s.get()), 120.40, 1e-9);
  EXPECT_FALSE(handler.HasPendingData());
}

// A pending rim below 0.001 is no rim: nothing is written for it and the
// write succeeds; a structure with a sump then gets its rim a metre above it.
TEST_F(KanalPoint, APendingRimOfAlmostZeroCountsAsNoRim) {
  struct Case {
    double sump, rim;
  };
  // Both structures start with a rim of 101. With a sump of 0 there is nothing to derive a rim
  // from and 101 stays; with a sump of 99 the rim becomes 99 + 1 = 100.
  for (const Case& c : {Case{0, 101}, Case{99, 100}}) {
    ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 101, c.sump);
    TSchacht handler(document, app.get());
    ASSERT_TRUE(handler.SetObjByElem(network, s.get(), {}));
    ASSERT_TRUE(handler.SetRimElevation(0.0005));
    // The setter itself holds 0.0005 as pending; it is SetPartData that decides the value is too
    // small to be a rim.
    ASSERT_TRUE(handler.HasPendingData());
    EXPECT_TRUE(handler.SetPartData(true)) << c.sump;
    EXPECT_NEAR(rimOf(s.get()), c.rim, 1e-9) << c.sump;
    EXPECT_NEAR(sumpOf(s.get()), c.sump, 1e-9) << c.sump;
    EXPECT_FALSE(handler.HasPendingData());
  }
}

TEST_F(KanalPoint, ANullStructureTakesItsRimFromItsSump) {
  ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 101, 99);
  ComPtr<civil::IAeccPart> part(s.get());
  swapTo(part.get(), 0);  // "Nullschacht"
  TSchacht handler(document, app.get());
  handler.SetObjByElem(network, s.get(), {});
  // For a null structure rim and sump coincide. The new sump of 98.20 becomes the rim as well,
  // instead of 99.20 as the rule of one metre would give.
  handler.SetSumpElevation(98.20);
  handler.SetPartData(true);
  EXPECT_NEAR(rimOf(s.get()), 98.20, 1e-9);
}

TEST_F(KanalPoint, TheConnectionTypeApAsksForANullStructure) {
  ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 101, 99);
  TAnschlussschacht handler(document, app.get());
  handler.SetObjByElem(network, s.get(), {});
  TAcadOpenClassAttr type;
  type.Name = L"Anschlu\u00DFtyp";
  type.AttrType = 11;
  // The size of 3 covers the two letters and the terminating zero.
  handler.Set_AttrValue(nullptr, &type, "ap", 3);
  EXPECT_FALSE(handler.GetNullStructureRequest()) << "case-sensitive";
  handler.Set_AttrValue(nullptr, &type, "AP", 3);
  EXPECT_TRUE(handler.GetNullStructureRequest());
  // Setting the attribute only leaves a request in the handler; the swap to the null structure's
  // family happens here.
  handler.SetPartData(true);
  ComPtr<civil::IAeccPartFamily> family;
  ASSERT_EQ(s->get_PartFamily(&family), com::S_OK);
  com::BSTR name = nullptr;
  family->get_Name(&name);
  EXPECT_EQ(kanal::TakeText(name), qorString(L"Nullschacht"));
  EXPECT_EQ(handler.GetTextAttrName(), qorString(L"Texte-AnschlussS"));
}

TEST_F(KanalPoint, AFailedSwapOfABoxIsReportedWithBothDimensions) {
  ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 101, 99);
  TSchacht handler(document, app.get());
  handler.SetObjByElem(network, s.get(), {});
  EXPECT_EQ(handler.GetForm(), qorString(L"R"));
  ASSERT_TRUE(handler.SetForm(L"E"));
  EXPECT_EQ(handler.GetForm(), qorString(L"E"));
  // Length and width are in metres. The message below gives them in millimetres, 1.2 as 1200 and
  // 0.8 as 800, and writes out form E as "eckig".
  handler.SetLength(1.2);
  handler.SetWidth(0.8);
  civil::failOnce(L"IAeccPart::SwapPartFamilyAndSize");
  EXPECT_FALSE(handler.SetPartData(true));
  EXPECT_NE(printed().find(L"Schacht <S1> Form (eckig) / Dimension (1200/800) konnte nicht gesetzt werden."),
            std::wstring::npos)
      << printed();
  EXPECT_FALSE(handler.HasPendingData()) << "dropped all the same";

  // Without the failure the box family is taken.
  handler.SetForm(L"E");
  handler.SetLength(1.2);
  handler.SetWidth(0.8);
  EXPECT_TRUE(handler.SetPartData(true));
  EXPECT_EQ(handler.GetForm(), qorString(L"E"));
  EXPECT_NEAR(handler.GetLength(), 1.2, 1e-12);
}

// A form written back to the structure's own takes the pending one back: the
// structure keeps the form last written, and reads it.
TEST_F(KanalPoint, AFormWrittenBackToTheStructuresOwnIsNoLongerPending) {
  ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 101, 99);
  TSchacht handler(document, app.get());
  handler.SetObjByElem(network, s.get(), {});
  struct Step {
    const wchar_t* written;
    const wchar_t* read;
    // The second E makes sure that X meets a pending form. X is accepted like the others, but
    // afterwards the structure's own R is read and nothing is pending, so it takes E back just as
    // R does.
    bool pending;
  } const steps[] = {{L"E", L"E", true}, {L"R", L"R", false}, {L"E", L"E", true}, {L"X", L"R", false}};
  for (const Step& step : steps) {
    ASSERT_TRUE(handler.SetForm(step.written)) << step.written;
    EXPECT_EQ(handler.GetForm(), qorString(step.read)) << step.written;
    EXPECT_EQ(handler.HasPendingData(), step.pending) << step.written;
  }
  com::LONG form = 0;
  ASSERT_TRUE(handler.SetForm(L"E"));
  ASSERT_TRUE(handler.SetForm(L"R"));
  // E followed by R leaves no form to write. The shape is then read from the structure itself,
  // where a leftover E would show as a swap to a box.
  handler.SetPartData(true);
  s->get_BoundingShape(&form);
  EXPECT_EQ(form, 1) << "still round";
}

TEST_F(KanalPoint, TheLowestConnectedInvert) {
  ComPtr<civil::IAeccStructure> s = structure({10, 0, 0}, 103, 100);
  TSchacht handler(document, app.get());
  handler.SetObjByElem(network, s.get(), {});
  EXPECT_EQ(handler.GetLowestInvert(), 0) << "no pipe connected";
  // Inner height 0.3: the centre lines lie 0.15 above the inverts.
  ComPtr<civil::IAeccPipe> in = automation<civil::IAeccPipe>(civil::addPipe(network, L"H1", {0, 0, 102}, {10, 0, 101.45}));
  ComPtr<civil::IAeccPipe> out = automation<civil::IAeccPipe>(civil::addPipe(network, L"H2", {10, 0, 101.10}, {20, 0, 100}));
  // The first argument chooses the pipe's end, 1 for the end point and 0 for the start point. The
  // incoming pipe ends at the structure's position and the outgoing one starts there.
  ASSERT_EQ(in->ConnectToStructure(1, s.get()), com::S_OK);
  ASSERT_EQ(out->ConnectToStructure(0, s.get()), com::S_OK);
  // At the structure the inverts are 101.45 - 0.15 = 101.30 and 101.10 - 0.15 = 100.95, and the
  // lower one counts. The far end of H2 at 99.85 is lower still but is not connected here, so it
  // must not be taken.
  EXPECT_NEAR(handler.GetLowestInvert(), 100.95, 1e-9);

  // The parents: the connected pipes' user objects, made where missing.
  TItemList* list = _ListCreate(sizeof(AcDbObjectId));
  handler.GetUsrObjectId();
  TAcadOpenObj* opened = _OpenAcDbObject(database, handler.GetUsrObjectId(), acad::kForRead, L"test");
  ASSERT_NE(opened, nullptr);
  // The pipes come back through the list only. The return value does not include them, so a caller
  // who needs their number has to ask the list.
  EXPECT_EQ(handler.GetParentList(opened, list, 0), 0) << "the base's count: the user object has no parents";
  EXPECT_EQ(_ListGetCount(list), 2);
  _CloseAcDbObject(&opened, false, L"test");
  _ListFree(&list);
  // No handler in this test was bound to the incoming pipe, so the link shows that its user object
  // was made while the parents were collected.
  EXPECT_FALSE(linkOf(idOf(ComPtr<civil::IAeccPart>(in.get()).get())).isNull());
}

TEST_F(KanalPoint, ExtentsAndPartData) {
  ComPtr<civil::IAeccStructure> s = structure({100, 200, 50}, 51, 48);
  TSchacht handler(document, app.get());
  acad::AcGePoint3d min, max;
  EXPECT_FALSE(handler.GetExtents(min, max));
  handler.SetObjByElem(network, s.get(), {});
  ASSERT_TRUE(handler.GetExtents(min, max));
  // The extents are a square reaching 2.5 to each side of the position: 100 - 2.5 = 97.5 and 200 +
  // 2.5 = 202.5. Both corners keep the position's z of 50; rim and sump play no part.
  EXPECT_EQ(min, acad::AcGePoint3d(97.5, 197.5, 50));
  EXPECT_EQ(max, acad::AcGePoint3d(102.5, 202.5, 50));

  EXPECT_TRUE(handler.SetLengthPartData(L"SSTh", 0.25));
  EXPECT_NEAR(handler.GetLengthPartData(L"SSTh"), 0.25, 1e-12);
  // The new value is 0.0005 away from the stored 0.25, so the bridge's setter is not called and
  // the failure stays unused. True therefore does not prove that something was written.
  civil::failOnce(L"OV_Point::SetPartDataDouble");
  EXPECT_TRUE(handler.SetLengthPartData(L"SSTh", 0.2505)) << "within 0.001: not written";
  civil::clearFaults();

  EXPECT_TRUE(handler.SetPartDataText(L"Deckelform", L"rund"));
  EXPECT_FALSE(handler.SetPartDataText(L"Art/Funktion", L"Kontrolle")) << "read only";
  void* buffer = nullptr;
  // Four letters and the terminating zero make 5. The handler allocates the buffer, and the caller
  // releases it with _AcadFree.
  EXPECT_EQ(handler.GetPartDataText(L"Deckelform", &buffer), 5);
  EXPECT_STREQ(static_cast<const char*>(buffer), "rund");
  _AcadFree(&buffer);
  EXPECT_EQ(handler.GetPipeKind(), qorString(L"Haltung"));
}

TEST_F(KanalPoint, TheDesignationIsExact) {
  ComPtr<civil::IAeccStructure> s = structure({0, 0, 0}, 101, 99, L"S7");
  TSchacht handler(document, app.get());
  handler.SetObjByElem(network, s.get(), {});
  TAcadOpenClassAttr attribute;
  attribute.AttrType = 11;
  void* buffer = nullptr;
  // Only the case of the first letter differs from the known name, which is enough for the
  // structure's name not to be returned.
  attribute.Name = L"schachtbezeichnung";
  EXPECT_EQ(handler.Get_AttrValue(nullptr, &attribute, &buffer), 0) << "goes on to the stored value";
  attribute.Name = L"Schachtbezeichnung";
  ASSERT_EQ(handler.Get_AttrValue(nullptr, &attribute, &buffer), 3);
  EXPECT_STREQ(static_cast<const char*>(buffer), "S7");
  _AcadFree(&buffer);
  EXPECT_TRUE(handler.Set_AttrValue(nullptr, &attribute, "S8X", 2));
  EXPECT_EQ(handler.GetPartName(), qorString(L"S8")) << "read no further than the value's size";
  EXPECT_EQ(handler.GetTextAttrName(), qorString(L"Texte-Schacht"));
}

// Creating parts on the list of the harder cases.
class Creating : public civiltest::PipeNetwork {
 protected:
  void SetUp() override {
    PipeNetwork::SetUp();
    cases = civil::loadPartsList(database, std::string(QOR_TEST_DATA_DIR) + "/civil/parts-cases.txt");
    // Takes the place of the network made by the base, so the tests of this fixture create from
    // the cases list when they use network. The base's SetUp has to come first because it provides
    // the database.
    network = civil::addNetwork(database, L"Sonderfaelle", cases);
    // Comes last so that nothing printed during the set-up can reach a check for an empty
    // transcript.
    acad::CommandLine::instance().clearTranscript();
  }
  // An empty text means that the family or its name could not be read. The name is asked for only
  // after the family was obtained, as there is no object to ask otherwise.
  static qorString familyOf(civil::IAeccPart* part) {
    ComPtr<civil::IAeccPartFamily> family;
    com::BSTR name = nullptr;
    if (com::FAILED(part->get_PartFamily(&family)) || com::FAILED(family->get_Name(&name))) return qorString();
    return kanal::TakeText(name);
  }
  int pipeCount() {
    ComPtr<civil::IAeccPipeNetwork> net = automation<civil::IAeccPipeNetwork>(network);
    ComPtr<civil::IAeccPipes> pipes;
    net->get_Pipes(&pipes);
    com::LONG count = 0;
    pipes->get_Count(&count);
    return count;
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
  AcDbObjectId cases;
};

TEST_F(Creating, PipesTakeTheFirstPipeFamilyWithASize) {
  THaltung handler(document, app.get());
  const AcDbObjectId first = handler.CreateObj(network);
  ASSERT_FALSE(first.isNull()) << printed();
  // CreateObj also binds the handler to the new part, so the pipe can be fetched without a call to
  // SetObjByElem.
  ComPtr<civil::IAeccPipe> pipe = handler.GetElem();
  EXPECT_EQ(familyOf(ComPtr<civil::IAeccPart>(pipe.get()).get()), qorString(L"Eiprofil"));
  EXPECT_TRUE(handler.IsChanged());
  EXPECT_FALSE(handler.HasPendingData());
  EXPECT_EQ(handler.GetLength(), 0) << "at the origin";
  int code = 0;
  EXPECT_EQ(handler.GetProfile(code), qorString(L"EI_NO"));
  // A second call on the same handler adds another pipe with an id of its own; the handler being
  // bound already does not make it reuse the first.
  const AcDbObjectId second = handler.CreateObj(network);
  EXPECT_FALSE(second.isNull());
  EXPECT_NE(second, first);
  EXPECT_EQ(pipeCount(), 2);
  // An id that is not null is no proof that each step worked, since some failures are printed
  // although the part is created. The empty transcript settles it.
  EXPECT_EQ(printed(), L"");
}

TEST_F(Creating, StructuresSkipTheNullStructureFamily) {
  TSchacht handler(document, app.get());
  const AcDbObjectId user = handler.CreateObj(network);
  ASSERT_FALSE(user.isNull()) << printed();
  EXPECT_EQ(familyOf(ComPtr<civil::IAeccPart>(handler.GetElem().get()).get()), qorString(L"Schacht rund"));
  // The start values of 1 make sure that the zeros come from the handler and not from untouched
  // variables.
  double x = 1, y = 1, z = 1;
  EXPECT_TRUE(handler.GetPosition(x, y, z));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(handler.IsChanged());
}

TEST_F(Creating, FailuresAreReportedWithTheOperation) {
  struct Case {
    const wchar_t* member;
    bool pipe;
    bool created;  // the part is there and linked all the same
    const wchar_t* message;
  };
  // Where the part is not yet added, a failure leaves nothing behind and the id is null. Steps
  // after Add work on a part that is already in the network; their failure is printed, but the
  // part stays and its id is returned.
  const Case cases[] = {
      {L"IAeccPipeNetwork::get_PartsList", true, false, L"GetPartFamily==NULL (TKanalLine::CreateObj)"},
      {L"IAeccPartFamily::get_GUID", true, false, L"Family (Eiprofil)->get_Guid failed (TKanalLine::CreateObj)"},
      {L"IAeccPipeNetwork::get_Pipes", true, false, L"pNetz->get_Pipes failed (TKanalLine::CreateObj)"},
      {L"IAeccPipes::Add", true, false, L"pHListe->Add failed (TKanalLine::CreateObj)"},
      {L"IAeccPoint3d::SetPoint", true, true, L"p->Setpoint failed (TKanalLine::CreateObj)"},
      {L"IAeccPipe::put_HoldOnResize", true, true, L"pH->put_HoldOnResize failed (TKanalLine::CreateObj)"},
      {L"IAeccPipe::put_FlowDirectionMethod", true, true, L"pH->put_FlowDirectionMethod failed (TKanalLine::CreateObj)"},
      {L"IAeccPipeNetwork::get_Structures", false, false, L"pNetz->get_Structures failed (TKanalPoint::CreateObj)"},
      {L"IAeccStructures::Add", false, false, L"pSListe->Add failed (TKanalPoint::CreateObj)"},
      {L"IAeccStructure::put_ControlSumpBy", false, true, L"pS->put_ControlSumpBy failed (TKanalPoint::CreateObj)"},
      {L"IAeccStructure::put_SumpDepth", false, true, L"pS->put_SumpDepth failed (TKanalPoint::CreateObj)"},
      {L"IAeccStructure::put_AutomaticRimSurfaceAdjustment", false, true,
       L"pS->put_AutomaticRimSurfaceAdjustment failed (TKanalPoint::CreateObj)"},
  };
  for (const Case& c : cases) {
    // A message from an earlier case could otherwise satisfy the search in this one.
    acad::CommandLine::instance().clearTranscript();
    civil::failOnce(c.member);
    AcDbObjectId user;
    if (c.pipe) {
      THaltung handler(document, app.get());
      user = handler.CreateObj(network);
    } else {
      TSchacht handler(document, app.get());
      user = handler.CreateObj(network);
    }
    // A failure whose member was not called would stay armed and hit the next case.
    civil::clearFaults();
    EXPECT_NE(printed().find(c.message), std::wstring::npos) << c.member << ": " << printed();
    EXPECT_EQ(!user.isNull(), c.created) << c.member;
  }
  // Both failures are needed: the first takes away the family's name, so the message about the
  // second has to use "Family-unknown" in its place.
  civil::failOnce(L"IAeccPartFamily::get_Name");
  civil::failOnce(L"IAeccPartFamily::get_GUID");
  THaltung handler(document, app.get());
  EXPECT_TRUE(handler.CreateObj(network).isNull());
  EXPECT_NE(printed().find(L"Family (Family-unknown)->get_Guid failed (TKanalLine::CreateObj)"), std::wstring::npos)
      << printed();
  handler.CreateObj(AcDbObjectId::kNull);
  EXPECT_NE(printed().find(L"GetNetworkPtr==NULL (TKanalLine::CreateObj)"), std::wstring::npos);
}

TEST_F(Creating, APipeFamilyWithoutSizesIsNoChoice) {
  qortest::TempFolder folder;
  const std::string path = folder.file("nosizes.txt");
  {
    // The stream lives in a block of its own so that the file is flushed and closed before
    // loadPartsList reads it.
    std::ofstream out(path);
    out << "list \"Ohne\"\n"
           "family \"Rohr ohne Groessen\" guid={6B0E2A10-3C1D-4E55-9A01-000000000303} domain=1 shape=2 id=RO\n";
  }
  const AcDbObjectId list = civil::loadPartsList(database, path);
  const AcDbObjectId bare = civil::addNetwork(database, L"Ohne", list);
  THaltung handler(document, app.get());
  // The only family in the list is passed over for want of a size. The search then ends without a
  // result and prints the same message as for a parts list that could not be read.
  EXPECT_TRUE(handler.CreateObj(bare).isNull());
  EXPECT_NE(printed().find(L"GetPartFamily==NULL (TKanalLine::CreateObj)"), std::wstring::npos) << printed();
}

}  // namespace

namespace {

using KanalLineEnds = KanalPoint;

TEST_F(KanalLineEnds, StructuresAtThePipesEnds) {
  ComPtr<civil::IAeccStructure> upper = structure({0, 0, 0}, 103, 100, L"S1");
  ComPtr<civil::IAeccStructure> lower = structure({10, 0, 0}, 102, 99, L"S2");
  ComPtr<civil::IAeccPipe> pipe = automation<civil::IAeccPipe>(civil::addPipe(network, L"H1", {0, 0, 101}, {10, 0, 100}));
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, pipe.get(), {});
  // The pipe starts exactly where S1 stands, but a shared position is not a connection; that takes
  // SetStartStructure.
  EXPECT_TRUE(handler.GetStartStructure().isNull());

  TSchacht manholes(document, app.get());
  manholes.SetObjByElem(network, upper.get(), {});
  // The pipe handler's setters take the id of the structure's user object, so each structure is
  // bound in turn to obtain it.
  const AcDbObjectId upperUser = manholes.GetUsrObjectId();
  manholes.SetObjByElem(network, lower.get(), {});
  const AcDbObjectId lowerUser = manholes.GetUsrObjectId();
  manholes.SetObjByElem(network, nullptr, {});

  ASSERT_TRUE(handler.SetStartStructure(upperUser));
  ASSERT_TRUE(handler.SetEndStructure(lowerUser));
  EXPECT_EQ(handler.GetStartStructure(), upperUser);
  EXPECT_EQ(handler.GetEndStructure(), lowerUser);
  // Connecting must leave the structure's elevations alone, so both are compared with the values
  // it was made with.
  EXPECT_NEAR(rimOf(upper.get()), 103, 1e-9) << "the rim stays";
  EXPECT_NEAR(sumpOf(upper.get()), 100, 1e-9);

  AcDbObjectId up, down;
  double sump = 0;
  handler.GetStructureSumps(up, down, sump);
  EXPECT_EQ(up, upperUser);
  EXPECT_EQ(down, lowerUser);
  EXPECT_NEAR(sump, 99, 1e-9) << "the downstream structure's";
  // The elevations follow the order of the ids: 99.5 is for the upstream S1, 0.0005 for the
  // downstream S2.
  handler.SetStructureSumps(up, down, 99.5, 0.0005);
  EXPECT_NEAR(sumpOf(upper.get()), 99.5, 1e-9);
  EXPECT_NEAR(sumpOf(lower.get()), 99, 1e-9) << "0.0005 is no sump";

  // Flow direction 2: upstream is the end point, so a null start structure
  // disconnects the end point.
  ASSERT_EQ(pipe->put_FlowDirection(2), com::S_OK);
  // Changing the direction moves no connection. S2 is still on the end point, but that end is
  // upstream now, so it is reported as the start structure.
  EXPECT_EQ(handler.GetStartStructure(), lowerUser);
  ASSERT_TRUE(handler.SetStartStructure({}));
  // Read from the pipe, whose start and end do not depend on the flow direction: the end point has
  // lost S2 and the start point has kept S1.
  ComPtr<civil::IAeccStructure> atEnd, atStart;
  pipe->get_EndStructure(&atEnd);
  pipe->get_StartStructure(&atStart);
  EXPECT_FALSE(atEnd);
  EXPECT_TRUE(atStart);
}

TEST_F(KanalLineEnds, AnUnboundHandlerRaisesForWhatNeedsThePart) {
  THaltung pipes(document, app.get());
  TSchacht structures(document, app.get());
  double x = 0, y = 0;
  void* buffer = nullptr;
  TObjectParams params{};
  const std::function<void()> calls[] = {
      [&] { pipes.GetUpstreamXY(x, y); },
      [&] { pipes.SetDownstreamInvert(1); },
      [&] { pipes.GetStartStructure(); },
      [&] { pipes.SetColor(1); },
      [&] { structures.GetPartDataText(L"Deckelform", &buffer); },
      [&] { structures.SetDontDraw(true); },
      [&] { structures.GetParams(params); },
      [&] { structures.SetColor(2); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    // Starting from S_OK makes a call that raises nothing fail the comparison with E_POINTER.
    com::HRESULT raised = com::S_OK;
    EXPECT_FALSE(_RunGuarded(L"test", [&] {
      try {
        calls[i]();
      } catch (const com::ComError& error) {
        raised = error.Error();
        // Thrown on so that _RunGuarded sees the error too and returns false; the code was noted
        // before because the return value does not carry it.
        throw;
      }
    })) << i;
    EXPECT_EQ(raised, com::E_POINTER) << i;
  }
  // What gives a stated result without a part.
  EXPECT_EQ(pipes.GetStartInvert(), 0);
  EXPECT_FALSE(pipes.Highlight(true));
  // The same 0 comes back for a bound structure without pipes, so this value does not tell whether
  // a part is bound.
  EXPECT_EQ(structures.GetLowestInvert(), 0);
  EXPECT_EQ(structures.GetForm(), qorString(L""));
  // False here means that there is no structure; a bound handler returned true even for the form
  // X.
  EXPECT_FALSE(structures.SetForm(L"E"));
}

}  // namespace
