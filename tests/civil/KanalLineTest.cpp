// The pipe handler on stand-in pipes: ends in flow direction, inverts,
// dimensions with their pending values, profile and material, the hydraulic
// part data, linking, and what SetPartData writes or reports.
#include "civil/KanalLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "PipeNetworkFixture.h"
#include "datamodel/AcadOpenClass.h"
#include "records/InterfaceRecords.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/CommandLine.h"
#include "platform/bridge/Orvane/OvParts.h"

namespace {

using civiltest::AcDbObjectId;
using com::ComPtr;

// Tests the pipe handlers THaltung and TAnschlussleitung on pipes added to the fixture's network.
// A test binds a handler to a pipe with SetObjByElem and calls setters that either write to the
// pipe at once, such as ends and inverts, or hold a pending value that SetPartData writes and
// ResetPartData drops. The results are compared with the pipe's own values and with the text
// printed on the command line. civil::failOnce arms one failure of a named member: a call that
// still succeeds did not use that member, and clearFaults then disarms it.
class KanalLine : public civiltest::PipeNetwork {
 protected:
  void SetUp() override {
    PipeNetwork::SetUp();
    // The command line is a singleton, so text printed by an earlier test would otherwise still be
    // in printed().
    acad::CommandLine::instance().clearTranscript();
  }
  ComPtr<civil::IAeccPipe> pipe(acad::AcGePoint3d start, acad::AcGePoint3d end, const wchar_t* name = L"H1") {
    return automation<civil::IAeccPipe>(civil::addPipe(network, name, start, end));
  }
  // Reads the end from the pipe itself, so a check on a write does not lean on the handler's own
  // getters or on its idea of upstream.
  static acad::AcGePoint3d point(civil::IAeccPipe* pipe, bool endPoint) {
    ComPtr<civil::IAeccPoint3d> p;
    endPoint ? pipe->get_EndPoint(&p) : pipe->get_StartPoint(&p);
    double x = 0, y = 0, z = 0;
    p->GetPoint(&x, &y, &z);
    return {x, y, z};
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
};

// The tolerance allows for rounding in sums such as z less half a height. It is far below the
// 0.001 within which the handler takes values as equal, so a skipped write cannot pass for a done
// one.
MATCHER_P3(IsPoint, x, y, z, "") { return std::abs(arg.x - x) < 1e-9 && std::abs(arg.y - y) < 1e-9 && std::abs(arg.z - z) < 1e-9; }

TEST_F(KanalLine, EndsFollowTheFlowDirection) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 4, 100});
  // Direction 2 turns the pipe round for the handler: upstream is now the end point (10, 4) and
  // downstream the start point (0, 0).
  ASSERT_EQ(h->put_FlowDirection(2), com::S_OK);
  THaltung handler(document, app.get());
  ASSERT_TRUE(handler.SetObjByElem(network, h.get(), {}));
  double x = 0, y = 0;
  ASSERT_TRUE(handler.GetUpstreamXY(x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 4);
  ASSERT_TRUE(handler.GetDownstreamXY(x, y));
  EXPECT_EQ(x, 0);

  EXPECT_TRUE(handler.SetUpstreamXY(0, 5)) << "x given as 0 keeps the current one";
  // The write has to land on the end point, which is upstream here: (10, 4, 100) becomes (10, 5,
  // 100). The call has no z, so the point's own is kept.
  EXPECT_THAT(point(h.get(), true), IsPoint(10, 5, 100));
  // One armed failure serves both calls below. The first differs by 0.0005 in x and y and never
  // gets to SetPoint, so the failure stays armed; the second moves x by 1 and runs into it.
  civil::failOnce(L"IAeccPoint3d::SetPoint");
  EXPECT_TRUE(handler.SetUpstreamXY(10.0005, 5.0005)) << "within 0.001: nothing is written";
  EXPECT_FALSE(handler.SetUpstreamXY(11, 5)) << "the armed write failure proves a write";
  civil::clearFaults();

  // The pipe still has direction 2, which would give x = 10. Getting 0 shows that the failed read
  // fell back to the start point.
  civil::failOnce(L"IAeccPipe::get_FlowDirection");
  ASSERT_TRUE(handler.GetUpstreamXY(x, y));
  EXPECT_EQ(x, 0) << "an unreadable direction counts as 1: the start point";
}

TEST_F(KanalLine, InvertsAreCentreLineElevationsLessHalfTheInnerHeight) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {100, 0, 99.5});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  // The pending height already counts for the inverts. Half of 1.0 is 0.5, so the start point at z
  // = 100 has its invert at 99.5, whereas the pipe's own 0.3 would give 99.85.
  ASSERT_TRUE(handler.SetInnerHeight(1.0));
  civil::failOnce(L"IAeccPoint3d::SetPoint");
  EXPECT_TRUE(handler.SetUpstreamInvert(99.5)) << "z is 100.0 already";
  civil::clearFaults();
  // 99.0 plus 0.5 puts the centre line at 99.5, so only the z of the start point changes.
  EXPECT_TRUE(handler.SetUpstreamInvert(99.0));
  EXPECT_THAT(point(h.get(), false), IsPoint(0, 0, 99.5));
  EXPECT_NEAR(handler.GetStartInvert(), 99.0, 1e-9);
  EXPECT_NEAR(handler.GetEndInvert(), 99.0, 1e-9) << "the end point at 99.5 less 0.5";

  // The worked values of the slope, with the pipe's own inner height again.
  handler.ResetPartData(true);
  EXPECT_NEAR(handler.GetInnerHeight(), 0.3, 1e-12);
  ComPtr<civil::IAeccPipe> steep = pipe({0, 0, 100}, {100, 0, 99.5}, L"H2");
  ComPtr<civil::IAeccPipe> level = pipe({0, 0, 100}, {100, 0, 100}, L"H3");
  handler.SetObjByElem(network, steep.get(), {});
  // The slope is horizontal run over drop, 100 / 0.5 = 200, that is 1 in 200. The spatial length
  // of about 100.00125 would give 200.0025 and fail the check.
  EXPECT_NEAR(handler.GetSlope(), 200, 1e-9);
  EXPECT_NEAR(handler.GetLength(), std::hypot(100, 0.5), 1e-9);
  handler.SetObjByElem(network, level.get(), {});
  // A level pipe has no drop to divide by; 0 is the agreed answer instead of an infinite value.
  EXPECT_EQ(handler.GetSlope(), 0);
  EXPECT_NEAR(handler.GetWallThickness(), 0.04, 1e-12);
}

TEST_F(KanalLine, PendingInnerHeight) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  // 0.3005 is 0.0005 away from the pipe's 0.3. The setter returns true although it holds nothing,
  // so true means accepted, not pending.
  EXPECT_TRUE(handler.SetInnerHeight(0.3005));
  EXPECT_FALSE(handler.HasPendingData()) << "equal within 0.001";
  EXPECT_TRUE(handler.SetInnerHeight(0.4));
  EXPECT_EQ(handler.GetInnerHeight(), 0.4);
  double reported = 0;
  h->get_InnerHeight(&reported);
  EXPECT_EQ(reported, 0.3) << "the pipe keeps its own until SetPartData";
  handler.ResetPartData(false);
  EXPECT_EQ(handler.GetInnerHeight(), 0.3);

  // Without a pipe these getters answer 0 and the setter false. Other members raise instead, as
  // GetHydraulicValue does further down.
  THaltung unbound(document, app.get());
  EXPECT_EQ(unbound.GetInnerHeight(), 0);
  EXPECT_EQ(unbound.GetStartInvert(), 0);
  EXPECT_FALSE(unbound.SetInnerHeight(0.4));
}

TEST_F(KanalLine, ProfileNames) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  struct Case {
    const wchar_t* set;
    const wchar_t* got;
    int code;
    bool pending;
  };
  // Known names may come back under another name: RECH2 reads as RECH_B with code 3, EI_UE as
  // EI_NO with code 5. A name that is not known is kept as written and gets code 0.
  const Case cases[] = {
      {L"KREIS", L"KREIS", 2, false},  // the pipe's own shape
      {L"RECH2", L"RECH_B", 3, true},
      {L"Kreis", L"Kreis", 0, true},   // case-sensitive: a free profile name
      {L"EI_UE", L"EI_NO", 5, true},
  };
  for (const Case& c : cases) {
    // Without the reset, a value left pending by the previous case would decide HasPendingData for
    // this one.
    handler.ResetPartData(true);
    ASSERT_TRUE(handler.SetProfile(c.set));
    // None of the expected codes is -1, so a GetProfile that left the argument untouched would be
    // noticed.
    int code = -1;
    EXPECT_EQ(handler.GetProfile(code), qorString(c.got)) << c.set;
    EXPECT_EQ(code, c.code) << c.set;
    EXPECT_EQ(handler.HasPendingData(), c.pending) << c.set;
  }
  // Nothing pending: SetPartData asks the bridge nothing (an armed failure
  // would be reported).
  handler.ResetPartData(true);
  handler.SetProfile(L"KREIS");
  civil::failOnce(L"OV_Line::GetPartFamilyAndSize");
  EXPECT_TRUE(handler.SetPartData(true));
  EXPECT_EQ(printed(), L"");
  civil::clearFaults();
}

TEST_F(KanalLine, AFreeProfileThatNoFamilyHasIsReported) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  // The setter takes the name without looking for a family; only SetPartData searches, returns
  // false and prints a message with the pipe's name.
  handler.SetProfile(L"Sonderprofil");
  EXPECT_FALSE(handler.SetPartData(true));
  EXPECT_NE(printed().find(L"Haltung <H1> "), std::wstring::npos) << printed();
  EXPECT_FALSE(handler.HasPendingData()) << "dropped whether written or not";
}

TEST_F(KanalLine, ADimensionTheFamilyLacksIsReportedAfterTwoResizes) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99});
  swapTo(h.get(), 4);  // "Rechteckrohr", 800 x 1200
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  // The handler works in metres and the message in millimetres, so 0.3 appears there as (300).
  ASSERT_TRUE(handler.SetInnerHeight(0.3));
  handler.SetPartData(true);
  EXPECT_NE(printed().find(L"Haltung <H1> Dimension (300) in Komponentenliste (Rechteckrohr) nicht gefunden."),
            std::wstring::npos)
      << printed();
  EXPECT_FALSE(handler.HasPendingData());

  // A size the family has: resized in place.
  ComPtr<civil::IAeccPipe> round = pipe({0, 0, 100}, {10, 0, 99}, L"H2");
  handler.SetObjByElem(network, round.get(), {});
  handler.SetInnerHeight(0.25);
  // The message about H1 is still in the transcript, while the check below wants it empty.
  acad::CommandLine::instance().clearTranscript();
  EXPECT_TRUE(handler.SetPartData(true));
  double height = 0;
  round->get_InnerHeight(&height);
  EXPECT_NEAR(height, 0.25, 1e-12);
  EXPECT_EQ(printed(), L"");
}

TEST_F(KanalLine, ExtentsSpanBothEndsAtTheirInverts) {
  // With an inner height of 0.3 the inverts lie 0.15 below the centre line: 100.15 gives 100.0 and
  // 99.65 gives 99.5. The start has the larger x but the smaller y, so each corner mixes
  // coordinates of both ends.
  ComPtr<civil::IAeccPipe> h = pipe({10, 5, 100.15}, {0, 8, 99.65});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  acad::AcGePoint3d min, max;
  ASSERT_TRUE(handler.GetExtents(min, max));
  EXPECT_THAT(min, IsPoint(0, 5, 99.5));
  EXPECT_THAT(max, IsPoint(10, 8, 100.0));
  THaltung unbound(document, app.get());
  EXPECT_FALSE(unbound.GetExtents(min, max));
}

TEST_F(KanalLine, HydraulicValuesAreBridgePartData) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  TAcadOpenClassAttr flow;
  flow.Name = L"Rohrleistung";
  flow.AttrType = 8;
  EXPECT_TRUE(handler.SetHydraulicValue(&flow, 42.5));
  TAcadOpenClassAttr other;
  // Two letters longer than the known name, so a match on the beginning alone would wrongly accept
  // it. The setter answers false and the getter 0.
  other.Name = L"Rohrleistungen";
  EXPECT_FALSE(handler.SetHydraulicValue(&other, 1));
  void* buffer = nullptr;
  EXPECT_EQ(handler.GetHydraulicValue(&other, &buffer), 0);

  // An attribute declared of a smaller type still gets a block the 8-byte
  // value fits in.
  for (TCADUsrAttrType type : {8, 1, 2, 4}) {
    flow.AttrType = type;
    ASSERT_EQ(handler.GetHydraulicValue(&flow, &buffer), 1) << int(type);
    // The copy below reads 8 bytes whatever type is declared; a block sized after a smaller type
    // would be read past its end.
    EXPECT_GE(_AcadMemSize(buffer), sizeof(double)) << int(type);
    double value = 0;
    std::memcpy(&value, buffer, sizeof value);
    EXPECT_EQ(value, 42.5);
    _AcadFree(&buffer);
  }

  THaltung unbound(document, app.get());
  bool raised = false;
  // The lambda catches the error and does not throw it on, so the flag carries the result and the
  // return value of _RunGuarded is of no use here.
  _RunGuarded(L"test", [&] {
    try {
      unbound.GetHydraulicValue(&flow, &buffer);
    } catch (const com::ComError& error) {
      raised = error.Error() == com::E_POINTER;
    }
  });
  EXPECT_TRUE(raised);
}

TEST_F(KanalLine, MaterialIsPendingUntilWritten) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99});
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  // The pipe starts without a material, so the text read after SetMaterial can only be the pending
  // one.
  EXPECT_EQ(handler.GetMaterial(), qorString(L""));
  EXPECT_TRUE(handler.SetMaterial(L"Beton"));
  EXPECT_EQ(handler.GetMaterial(), qorString(L"Beton"));
  EXPECT_TRUE(handler.HasPendingData());
  EXPECT_EQ(handler.GetStyleName(), qorString(L"Rohr Standard"));
  EXPECT_EQ(handler.GetStructureKind(), qorString(L"Schacht"));
  TAnschlussleitung connection(document, app.get());
  EXPECT_EQ(connection.GetStructureKind(), qorString(L"Anschluss-Schacht"));
}

TEST_F(KanalLine, LinkingByIndexAndIdAndDeleting) {
  pipe({0, 0, 100}, {10, 0, 99}, L"H1");
  ComPtr<civil::IAeccPipe> second = pipe({10, 0, 99}, {20, 0, 98}, L"H2");
  ComPtr<civil::IAeccPipeNetwork> net = automation<civil::IAeccPipeNetwork>(network);
  THaltung handler(document, app.get());
  ComPtr<civil::IAeccPipes> pipes;
  ASSERT_EQ(net->get_Pipes(&pipes), com::S_OK);
  // Indices count from 0, so with two pipes 2 and -1 are the nearest ones outside the range.
  EXPECT_FALSE(handler.LoadByIndex(network, pipes.get(), 2));
  EXPECT_FALSE(handler.LoadByIndex(network, pipes.get(), -1));
  ASSERT_TRUE(handler.LoadByIndex(network, pipes.get(), 1));
  EXPECT_EQ(handler.GetPartName(), qorString(L"H2"));
  EXPECT_EQ(handler.IndexInCollection(pipes.get()), 1);

  EXPECT_FALSE(handler.LoadById(network, {}, {}));
  ASSERT_TRUE(handler.LoadById(network, idOf(second.get()), {}));
  const AcDbObjectId user = handler.GetUsrObjectId();
  EXPECT_FALSE(user.isNull());
  AcDbObjectId out = user;
  // DeleteObj takes the id by reference and sets it to null once the part is gone.
  ASSERT_TRUE(handler.DeleteObj(network, out));
  EXPECT_TRUE(out.isNull());
  com::LONG count = 0;
  // The collection was fetched before the deletion and still reports the current count, so it need
  // not be fetched again. The -1 below means that the handler's pipe is not in it.
  pipes->get_Count(&count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(handler.IndexInCollection(pipes.get()), -1);
}

TEST_F(KanalLine, TheDesignationIsThePipesName) {
  ComPtr<civil::IAeccPipe> h = pipe({0, 0, 100}, {10, 0, 99}, L"H\u00F61");
  TAnschlussleitung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  EXPECT_EQ(handler.GetTextAttrName(), qorString(L"Texte-AnschlussH"));
  TAcadOpenClassAttr designation;
  designation.Name = L"Anschlu\u00DFleitungsbezeichnung";
  designation.AttrType = 11;
  void* buffer = nullptr;
  // The returned size counts the terminating zero: three characters of one byte each plus 1 make
  // 4.
  ASSERT_EQ(handler.Get_AttrValue(nullptr, &designation, &buffer), 4);
  // The literal is in two pieces because a hex escape takes in all hex digits that follow; in one
  // piece the 1 would become part of the escape.
  EXPECT_STREQ(static_cast<const char*>(buffer), "H\xF6" "1") << "narrow, Windows-1252";
  _AcadFree(&buffer);
  EXPECT_TRUE(handler.Set_AttrValue(nullptr, &designation, "A\xE4", 3));
  EXPECT_EQ(handler.GetPartName(), qorString(L"A\u00E4"));
  // The size of 3 above included the terminating zero, this 2 does not. The handler has to stop by
  // the size and must not look for a terminator.
  EXPECT_TRUE(handler.Set_AttrValue(nullptr, &designation, "B2X", 2));
  EXPECT_EQ(handler.GetPartName(), qorString(L"B2")) << "read no further than the value's size";
  THaltung main(document, app.get());
  EXPECT_EQ(main.GetTextAttrName(), qorString(L"Texte-Haltung"));
}

}  // namespace

namespace {

using KanalDisplay = civiltest::PipeNetwork;

TEST_F(KanalDisplay, ParamsComeFromTheBridge) {
  ComPtr<civil::IAeccPipe> h =
      automation<civil::IAeccPipe>(civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99}));
  THaltung handler(document, app.get());
  handler.SetObjByElem(network, h.get(), {});
  // Setting a colour turns ColorByLayer off. The line style is not set, so it stays by layer and
  // its pointer is null.
  ASSERT_TRUE(handler.SetColor(3));
  TObjectParams params{};
  params.Order = 7;
  ASSERT_TRUE(handler.GetParams(params));
  EXPECT_EQ(params.Order, 0) << "initialised first";
  EXPECT_EQ(params.Color, 3);
  EXPECT_FALSE(params.ColorByLayer);
  EXPECT_TRUE(params.LineStyleByLayer);
  EXPECT_EQ(params.LineStyle, nullptr);

  civil::failOnce(L"OV_Line::GetParams");
  EXPECT_FALSE(handler.GetParams(params));
  THaltung unbound(document, app.get());
  // With no pipe bound the call raises, which _RunGuarded turns into false; the failed bridge call
  // above is an ordinary false return instead.
  EXPECT_FALSE(_RunGuarded(L"test", [&] { unbound.GetParams(params); }));
}

}  // namespace
