// The display parameters of the network elements as the kernel reaches them:
// the document's bridge, made by the shell with the document's data, hands a
// user object's parameters, colour and visibility to its part through the
// bridge library, for structures as for pipes, in both networks.
#include <gtest/gtest.h>

#include <functional>

#include "PipeNetworkFixture.h"
#include "civil/KanalLine.h"
#include "civil/KanalPoint.h"
#include "civil/Registration.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/LandBridge.h"
#include "datamodel/PipeNetworkBridge.h"
#include "elements/AcadOpenLayer.h"
#include "elements/ObjectParams.h"
#include "platform/acad/DbEntity.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/DocParts.h"

namespace {

using civiltest::AcDbObjectId;
using com::ComPtr;

// The kernel shell as far as the network elements need it: the civil parts
// and the layer cache registered, the data manager and the current
// document's data, whose bridge the data model reaches.
class KernelPipeNetwork : public civiltest::PipeNetwork {
 protected:
  void SetUp() override {
    PipeNetwork::SetUp();
    kanalParts = _RegisterShellServices(TDocPartFactory<TKanal>{});
    kanalServices = _RegisterShellServices(TDocKanalServices{});
    landParts = _RegisterShellServices(TDocPartFactory<TLandBridge>{});
    layerParts = _RegisterShellServices(TDocPartFactory<TAcadOpenLayerList>{
        [](acad::AcApDocument* d) { return new TAcadOpenLayerList(d); },
        [](acad::AcApDocument*, TAcadOpenLayerList* list) { delete list; }});
    _RegisterCivil();
    manager = std::make_unique<qorDataManager>();
    qorDataManager::GetDocData(document);
    connection = civil::addNetwork(database, L"Anschl\u00FCsse");
    kanal = _GetDbKanal(database);
    ASSERT_NE(kanal, nullptr);
    ASSERT_TRUE(kanal->SetNetAct(database, network, connection));
  }
  void TearDown() override {
    manager.reset();
    _RegisterShellServices(layerParts);
    _RegisterShellServices(landParts);
    _RegisterShellServices(kanalServices);
    _RegisterShellServices(kanalParts);
    PipeNetwork::TearDown();
  }
  static bool visible(AcDbObjectId part) {
    acad::AcDbEntity* entity = nullptr;
    if (acad::acdbOpenObject(entity, part, acad::kForRead) != acad::eOk) return false;
    const bool shown = entity->visibility() == acad::kVisible;
    entity->close();
    return shown;
  }

  TDocPartFactory<TKanal> kanalParts;
  TDocKanalServices kanalServices;
  TDocPartFactory<TLandBridge> landParts;
  TDocPartFactory<TAcadOpenLayerList> layerParts;
  std::unique_ptr<qorDataManager> manager;
  AcDbObjectId connection;
  TKanalSeam* kanal = nullptr;
};

// Each kind's part: the record is initialised, then filled from the bridge;
// a colour and the draw suppression set on the user object reach the part.
TEST_F(KernelPipeNetwork, EachKindsParametersColourAndVisibilityAreItsParts) {
  struct Case {
    const char* kind;
    std::function<AcDbObjectId()> add;
    const wchar_t* bridgeCall;
  };
  const Case cases[] = {
      {"manhole", [&] { return civil::addStructure(network, L"S1", {0, 0, 100}, 101, 98); },
       L"OV_Point::GetParams"},
      {"pipe", [&] { return civil::addPipe(network, L"H1", {0, 0, 100}, {10, 0, 99.5}); }, L"OV_Line::GetParams"},
      {"connection structure", [&] { return civil::addStructure(connection, L"AS1", {5, 5, 100}, 100.5, 99); },
       L"OV_Point::GetParams"},
      {"connection pipe", [&] { return civil::addPipe(connection, L"AL1", {5, 5, 99.5}, {0, 0, 99}); },
       L"OV_Line::GetParams"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const AcDbObjectId part = c.add();
    const AcDbObjectId user = kanal->GetUsrObjectOfPart(part);
    ASSERT_FALSE(user.isNull());

    TObjectParams params{};
    params.Order = 7;
    params.Visible = false;
    ASSERT_TRUE(kanal->GetObjectParams(user, &params));
    EXPECT_EQ(params.Order, 0) << "initialised first";
    EXPECT_TRUE(params.Visible);
    EXPECT_TRUE(params.ColorByLayer);
    EXPECT_TRUE(params.LineStyleByLayer);
    EXPECT_EQ(params.LineStyle, nullptr);
    EXPECT_NE(params.Layer, nullptr) << "the part's layer, found by its name";

    ASSERT_TRUE(kanal->SetElemColor(user, 5));
    ASSERT_TRUE(kanal->GetObjectParams(user, &params));
    EXPECT_EQ(params.Color, 5);
    EXPECT_FALSE(params.ColorByLayer);

    ASSERT_TRUE(kanal->SetElemDontDraw(user, true));
    EXPECT_FALSE(visible(part));
    ASSERT_TRUE(kanal->SetElemDontDraw(user, false));
    EXPECT_TRUE(visible(part));

    civil::failOnce(c.bridgeCall);
    EXPECT_FALSE(kanal->GetObjectParams(user, &params)) << "the bridge's result";
    EXPECT_FALSE(kanal->GetObjectParams(user, nullptr));
  }
}

// The structure handler's own display layer (what raises without a
// structure is with the other operations that need the part): a highlight
// is refused without a structure and is the structure's with one; the
// others fail without its object id.
TEST_F(KernelPipeNetwork, AStructureHandlersHighlightAndObjectId) {
  TSchacht unbound(document, app.get());
  TObjectParams params{};
  EXPECT_FALSE(unbound.Highlight(true));

  ComPtr<civil::IAeccStructure> s =
      automation<civil::IAeccStructure>(civil::addStructure(network, L"S2", {0, 0, 100}, 101, 98));
  TSchacht bound(document, app.get());
  ASSERT_TRUE(bound.SetObjByElem(network, s.get(), {}));
  EXPECT_TRUE(bound.Highlight(true));
  civil::failOnce(L"IAeccPart::Highlight");
  EXPECT_FALSE(bound.Highlight(false));
  // Without the structure's object id the bridge is not asked.
  const std::function<bool()> byId[] = {
      [&] { return bound.GetParams(params); },
      [&] { return bound.SetColor(2); },
      [&] { return bound.SetDontDraw(true); },
  };
  for (size_t i = 0; i < std::size(byId); ++i) {
    civil::failOnce(L"IAeccPart::get_ObjectID");
    EXPECT_FALSE(byId[i]()) << i;
  }
  EXPECT_TRUE(bound.SetColor(2)) << "one call used the fault up";
}

}  // namespace
