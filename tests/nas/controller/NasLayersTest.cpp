// The layer tree of the cadastral map from the installed style and INI files:
// "ALKIS", the group layers, the table and area layers with their colours,
// widths and ranks; a table without group; existing layers brought up to date.
#include <string>

#include "NasFixture.h"
#include "elements/AcadOpenLayer.h"
#include "elements/Colors.h"
#include "elements/LayerProperties.h"

namespace {

using namespace nastest;

class NasLayers : public NasShell {
 protected:
  std::wstring fullName(TAcadOpenLayer* layer) { return layer ? layer->GetNameComplete().GetWideText() : L"<none>"; }
  TColor color(TAcadOpenLayer* layer) { return _LayerGetColor(database(), layer->GetId()); }
  int order(TAcadOpenLayer* layer) { return _LayerGetOrder(database(), layer->GetId()); }
  double width(TAcadOpenLayer* layer) { return _LayerGetLineWidth(database(), layer->GetId()); }
};

TEST_F(NasLayers, TablesGoBelowTheirGroupWithTheSignaturesProperties) {
  TAcadOpenLayer* parcels = nullptr;
  TAcadOpenLayer* parcelAreas = nullptr;
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax11001_flurstueck", parcels, parcelAreas)) << win::Utf8FromWide(printed());
  EXPECT_EQ(fullName(parcels), L"[[ALKIS]-Flurstücke]-flurstueck");
  EXPECT_EQ(fullName(parcelAreas), L"[[[ALKIS]-Flurstücke]-flurstueck]-flurstueck_Fläche");
  EXPECT_DOUBLE_EQ(width(parcels), 0.25);
  EXPECT_EQ(order(parcels), 450);
  EXPECT_EQ(color(parcelAreas), 0xFFFFFFu) << "no area signature: colour 0, the foreground colour";
  EXPECT_DOUBLE_EQ(width(parcelAreas), 0.25) << "the table's line width, not 0";
  EXPECT_EQ(order(parcelAreas), 449);

  TAcadOpenLayer* buildings = nullptr;
  TAcadOpenLayer* buildingAreas = nullptr;
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax31001_gebaeude", buildings, buildingAreas));
  EXPECT_EQ(fullName(buildings), L"[[ALKIS]-Gebäude]-gebaeude");
  EXPECT_EQ(order(buildings), 290);
  EXPECT_EQ(color(buildingAreas), _CMYKToColor(L"0-0-0-40"));

  TAcadOpenLayer* boundaries = nullptr;
  TAcadOpenLayer* boundaryAreas = nullptr;
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax11002_bes_flurst_grenze", boundaries, boundaryAreas));
  EXPECT_EQ(boundaries->GetParent(), parcels->GetParent()) << "the group layer is shared";
  EXPECT_DOUBLE_EQ(width(boundaries), 0.35);

  TAcadOpenLayer* housing = nullptr;
  TAcadOpenLayer* housingAreas = nullptr;
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax41001_wohnbaufl", housing, housingAreas));
  EXPECT_EQ(fullName(housing), L"[[ALKIS]-Tatsächliche Nutzung]-wohnbaufl");
  EXPECT_EQ(color(housing), _CMYKToColor(L"0-0-0-60"));
  EXPECT_DOUBLE_EQ(width(housing), 0.13);
  EXPECT_EQ(color(housingAreas), _CMYKToColor(L"0-8-4-0"));

  TAcadOpenLayer* texts = nullptr;
  TAcadOpenLayer* textAreas = nullptr;
  ASSERT_TRUE(nas()->AppendSignatureLayers(L"ap02341_appto", texts, textAreas));
  EXPECT_EQ(fullName(texts), L"[[ALKIS]-Signaturen]-appto");
  EXPECT_DOUBLE_EQ(width(texts), 0.18) << "no line signature";
  EXPECT_EQ(order(texts), 600);
  EXPECT_FALSE(messaged(L"zugeordnet"));
}

TEST_F(NasLayers, ATableWithoutGroupLiesBelowTheRootAndKeepsTheOperatorsColour) {
  TAcadOpenLayer* table = nullptr;
  TAcadOpenLayer* areas = nullptr;
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax99001_unbekannt", table, areas));
  EXPECT_TRUE(messaged(L"TNas::GetTblDataFromIni: Der Tabelle ax99001_unbekannt ist keine Gruppe zugeordnet!"));
  EXPECT_EQ(fullName(table), L"[ALKIS]-unbekannt");
  EXPECT_EQ(order(table), 0);
  EXPECT_EQ(order(areas), -1);

  // The operator's changes: the rank is always set again, the colour only
  // when the content is rebuilt, since the table has no signature.
  _LayerSetColor(database(), table->GetId(), 3);
  _LayerSetOrder(database(), table->GetId(), 9);
  TAcadOpenLayer* again = nullptr;
  TAcadOpenLayer* againAreas = nullptr;
  nas()->GetStatus().Change(StatusRedrawContent, false);
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax99001_unbekannt", again, againAreas));
  EXPECT_EQ(again, table);
  EXPECT_EQ(color(table), 3u);
  EXPECT_EQ(order(table), 0);
  nas()->GetStatus().Set(StatusRedrawContent);
  again = againAreas = nullptr;
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax99001_unbekannt", again, againAreas));
  EXPECT_EQ(color(table), _CMYKToColor(L"")) << "the colour of the empty text";
  EXPECT_DOUBLE_EQ(width(table), 0.18);

  // Names below nine characters have the empty base name.
  EXPECT_EQ(TNas::TableBaseName(L"ax11001_"), L"");
  EXPECT_EQ(TNas::TableBaseName(L"ax11001__x"), L"x");
  EXPECT_EQ(TNas::TableSection(L"ax1100"), L"");
}

// The root layer removed behind the map's back (the operator, an undo of the
// first pass): the next request makes it again instead of failing for good.
TEST_F(NasLayers, ARemovedRootLayerIsMadeAgain) {
  TAcadOpenLayer* root = nas()->GetRootLayer();
  ASSERT_NE(root, nullptr);
  const acad::AcDbObjectId first = root->GetId();
  _LayerSetEntriesData(database());
  ASSERT_TRUE(_LayerDelete(document, first));
  clearMessages();
  TAcadOpenLayer* again = nas()->GetRootLayer();
  ASSERT_NE(again, nullptr) << win::Utf8FromWide(printed());
  EXPECT_NE(again->GetId(), first);
  EXPECT_EQ(fullName(again), L"ALKIS");
  EXPECT_FALSE(messaged(L"TNas::GetRootLayer: Kann Layer-Struktur nicht anlegen!"));
  EXPECT_EQ(nas()->GetRootLayer(), again) << "kept from then on";
}

}  // namespace
