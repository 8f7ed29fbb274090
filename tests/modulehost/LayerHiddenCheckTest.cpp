// The visibility check of the program's layers: empty ones hidden, used ones
// shown, the empty twin of a pair renamed and deleted, and layers that are no
// program layers, "0" and "DefPoints" left alone; with and without report.
#include "modulehost/LayerHiddenCheck.h"

#include "shell/StatusPane.h"
#include "modulehost/MaintenanceFixture.h"

namespace {

using acad::AcDbObjectId;

class LayerHiddenCheck : public qortest::MaintenanceTest {};

TEST_F(LayerHiddenCheck, AnEmptyProgramLayerIsHiddenAndShownAgainOnceItHoldsObjects) {
  const AcDbObjectId layer = programLayer(L"Schacht");
  _ModelCheckLayerHiddenState(document, true);
  EXPECT_TRUE(hiddenOf(layer));
  EXPECT_NE(notices().find(L"Überprüfung der Layer-Sichtbarkeit:"), std::wstring::npos) << notices();
  EXPECT_NE(notices().find(L" bei 1 Layern Status geändert."), std::wstring::npos) << notices();
  EXPECT_EQ(_GetStatusText(document), L"");

  lineOn(layer);
  _ModelCheckLayerHiddenState(document, true);
  EXPECT_FALSE(hiddenOf(layer));
  EXPECT_EQ(nameOf(layer), L"Schacht");
}

TEST_F(LayerHiddenCheck, TheEmptyOneOfTwoTwinsIsDeletedAndTheOtherShown) {
  const AcDbObjectId visible = programLayer(L"Haltung");
  const AcDbObjectId hidden = programLayer(L"*Haltung", true);
  lineOn(hidden);
  _ModelCheckLayerHiddenState(document, true);
  EXPECT_TRUE(visible.isErased());
  EXPECT_EQ(nameOf(visible), L"qorDelete0");
  EXPECT_FALSE(hiddenOf(hidden));
  // Walked first, the empty twin was hidden before its deletion: three changes.
  EXPECT_NE(notices().find(L" bei 3 Layern Status geändert."), std::wstring::npos) << notices();
}

TEST_F(LayerHiddenCheck, LayersThatAreNoProgramLayersAndTheHostsOwnNeverChange) {
  const AcDbObjectId foreign = addLayer(L"Fremd", false);
  const AcDbObjectId points = programLayer(L"DefPoints");
  AcDbObjectId zero;
  {
    acad::AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForRead), acad::eOk);
    layers->getAt(L"0", zero);
    layers->close();
    acad::AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(layer, zero, acad::kForWrite), acad::eOk);
    SetXDataOwner(layer, kOwner);
    layer->close();
  }
  // Layer "0" holds nothing: the current layer is elsewhere.
  _ModelCheckLayerHiddenState(document, true);
  for (const AcDbObjectId id : {foreign, points, zero}) {
    EXPECT_FALSE(hiddenOf(id)) << acad::toUtf8(nameOf(id));
    EXPECT_FALSE(id.isErased());
  }
  EXPECT_NE(notices().find(L" keine Änderungen vorgenommen."), std::wstring::npos) << notices();
}

TEST_F(LayerHiddenCheck, WithoutReportNothingIsWrittenButTheLayersChange) {
  const AcDbObjectId layer = programLayer(L"Gewässer");
  _SetStatusText(document, L"");
  _ModelCheckLayerHiddenState(document, false);
  EXPECT_TRUE(hiddenOf(layer));
  EXPECT_EQ(notices(), L"");
  EXPECT_EQ(_GetStatusText(document), L"");
}

}  // namespace
