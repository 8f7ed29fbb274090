// The point collection and the point tables "Grenzpunkt" and
// "Vermessungspunkt" on the props fixture in both databases: the locations
// held, the worked values, a boundary point without location, the statements
// a cell costs, and the locations beside GDAL's NAS driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "PropsFixture.h"
#include "nas/db/ConnectionIF.h"
#include "nas/props/NasPropPoints.h"
#include "platform/acad/CommandLine.h"

namespace propstest {
namespace {

class NasPropPointsTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropPointsTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST(MeasurePointArrayTest, KeepsTheFirstDeliveryOfALocation) {
  qorMeasurePointArrayBase points(nullptr);
  NAS::DtNdaVermPkt first, second;
  first.pkn = L"1";
  second.pkn = L"2";
  points.add(first, L"P", L"ax14003_punktortau", L"L");
  points.add(second, L"P", L"ax14003_punktortau", L"L");
  EXPECT_EQ(points.count(), 1);
  EXPECT_EQ(points.recordOf(L"L").pkn.GetWideText(), L"1");
  EXPECT_EQ(points.locationsOf(L"P").GetCount(), 2);
  EXPECT_EQ(points.ownerOf(L"L").GetWideText(), L"P");
  EXPECT_TRUE(points.ownerOf(L"X").IsEmpty());
  EXPECT_EQ(points.locationsOf(L"X").GetCount(), 0);
  const NAS::DtNdaVermPkt& none = points.recordOf(L"X");
  EXPECT_TRUE(none.pkn.IsEmpty());
  EXPECT_EQ(none.x, 0.0);
  EXPECT_EQ(none.lzk, 0);
  // An owner filter and an owner table without lookup manager drop locations.
  points.addOwnerId(L"Q");
  EXPECT_FALSE(points.acceptsOwnerId(L"P"));
  points.addOwnerTable(L"ax11003_grenzpunkt");
  points.add(first, L"Q", L"ax14003_punktortau", L"M");
  EXPECT_FALSE(points.hasLocation(L"M"));
}

TEST(MeasurePointArrayTest, TracesWhatItProvides) {
  qorMeasurePointArrayBase points(nullptr);
  acad::CommandLine::instance().clearTranscript();
  points.begin();
  points.addOwnerTable(L"ax11003_grenzpunkt");
  points.begin();
  points.end();
  const std::wstring printed = acad::CommandLine::instance().transcript();
  EXPECT_NE(printed.find(L"Stelle Vermessungspunkte bereit .."), std::wstring::npos) << win::Utf8FromWide(printed);
  EXPECT_NE(printed.find(L"Stelle ax11003_grenzpunkt bereit .."), std::wstring::npos);
  EXPECT_NE(printed.find(L"Bereitstellung abgeschlossen."), std::wstring::npos);
}

// Without an adapter, and so without its survey-point manager, the tables hold nothing.
TEST(NasPropPointTablesTest, WithoutAnAdapterTheyAreEmpty) {
  TNasPropBorderPoints border(nullptr, nullptr);
  TNasPropMeasurePoints survey(nullptr, nullptr);
  ASSERT_TRUE(border.registerAttributes());
  ASSERT_TRUE(survey.registerAttributes());
  EXPECT_EQ(border.recCount(), 0);
  EXPECT_EQ(survey.recCount(), 0);
  EXPECT_EQ(border.getKeys().GetCount(), 0);
  EXPECT_EQ(survey.getKeys().GetCount(), 0);
  for (int i = 0; i < border.attrCount(); ++i) EXPECT_TRUE(border.getValue(border.attrNameString(i), L"X").IsEmpty()) << i;
  for (int i = 1; i < survey.attrCount(); ++i) EXPECT_TRUE(survey.getValue(survey.attrNameString(i), L"X").IsEmpty()) << i;
  EXPECT_TRUE(border.isTable(L"ax11003_grenzpunkt"));
  EXPECT_FALSE(border.isTable(L"AX11003_grenzpunkt"));
  EXPECT_TRUE(survey.isTable(L"ax13002_sicherungspunkt"));
}

TEST_P(NasPropPointsTest, ShowsBoundaryPointsThroughTheirLocation) {
  useCatalogues();
  TNasProp& props = openSet();
  const wchar_t* const t = L"Grenzpunkt";
  static std::vector<std::string> visited;
  visited.clear();
  // The walk before any other request loads the collection and gives the points.
  EXPECT_TRUE(props.tableIterate(nullptr, t, [](ModelHandle, const shortstring*, const shortstring* key,
                                                std::int64_t) {
    visited.emplace_back(key->text, key->length);
    return true;
  }, 0));
  // In the order the database gives the rows, which its updates may change.
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::string>{utf8(kGp1), utf8(kGp2)}));
  EXPECT_EQ(props.getTableRecCount(t), 1);  // the locations held: PO2 and PO5 lie in another system
  EXPECT_EQ(props.getTableAttrCount(t), 20);
  const CellCase cases[] = {
      {t, kGp1, L"GmlId", utf8(kPo1)},
      {t, kGp1, L"Punktkennung", "323600001"},
      {t, kGp1, L"zugehörige Tabelle (istteilvon)", "Grenzpunkt"},
      {t, kGp1, L"Kartendarstellung", "ja"},
      {t, kGp1, L"Koordinatenstatus", "1000"},
      {t, kGp1, L"Genauigkeitswert", "3"},
      {t, kGp1, L"Koordinatenstatus (Langtext)", "amtliche Koordinate"},
      {t, kGp1, L"Genauigkeitsstufe (Langtext)", "2000"},  // no text in the catalogue
      {t, kGp1, L"Lagezuverlässigkeit", "identisch mit dem Katasterzahlenwerk"},
      {t, kGp1, L"Lage-Koordinatensystem", "ETRS89_UTM32"},
      {t, kGp1, L"Bemerkung", "1"},
      {t, kGp1, L"Marke", "1100"},
      {t, kGp1, L"Marke (Langtext)", "Stein"},
      // No location held: nothing is invented, the point's own columns stay.
      {t, kGp2, L"GmlId", "k.A."},
      {t, kGp2, L"Rechtswert", "k.A."},
      {t, kGp2, L"Hochwert", "k.A."},
      {t, kGp2, L"Kartendarstellung", "k.A."},
      {t, kGp2, L"Lagezuverlässigkeit", "k.A."},
      {t, kGp2, L"Bemerkung", "2"},
      {t, kGp2, L"Marke (Langtext)", "Stein"},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  EXPECT_EQ(raw(t, kGp1, L"Rechtswert"), "360000,0");
  EXPECT_EQ(raw(t, kGp1, L"Hochwert"), "5620000,0");
  EXPECT_EQ(utf8(props.getTableByGmlId(kPo1)), "Grenzpunkt");
  EXPECT_EQ(utf8(props.getTableByGmlId(kGp1)), "Grenzpunkt");
}

// The accuracy as the data hold it, also where it is not whole.
TEST_P(NasPropPointsTest, TheAccuracyIsShownAsTheDataHoldIt) {
  openSet(true);
  query("UPDATE ax14003_punktortau SET gwt_genauigkeitswert = 0.03 WHERE gmlid = '" + utf8(kPo1) + "';");
  EXPECT_EQ(cell(L"Grenzpunkt", kGp1, L"Genauigkeitswert"), "0,03");
  EXPECT_EQ(set->table(L"Grenzpunkt")->getAttrType(L"Genauigkeitswert"), kNasPropDouble);
}

TEST_P(NasPropPointsTest, ShowsEveryLocationAsASurveyPoint) {
  useCatalogues();
  TNasProp& props = openSet();
  const wchar_t* const t = L"Vermessungspunkt";
  EXPECT_EQ(props.getTableRecCount(t), 5);
  EXPECT_EQ(props.getTableAttrCount(t), 19);
  const CellCase cases[] = {
      {t, kPo3, L"zugehörige Tabelle (istteilvon)", "Aufnahmepunkt"},
      {t, kPo4, L"zugehörige Tabelle (istteilvon)", "besonderer Gebäudepunkt"},
      {t, kPo3, L"Lagezuverlässigkeit", "k.A."},  // the column is empty
      {t, kPo4, L"Koordinatenstatus (Langtext)", "k.A."},  // status 0
      {t, kPo4, L"Kartendarstellung", "nein"},
      {t, kPo1, L"Marke", "1100"},  // the boundary point's "abm_abmarkungmarke"
      {t, kPo1, L"Marke (Langtext)", "Stein"},
      {t, kPo3, L"Marke", "1200"},  // the survey point's "vma_vermarkungmarke"
      {t, kPo3, L"Marke (Langtext)", "Rohr"},
      {t, kPo2, L"Lage-Koordinatensystem", "DE_DHDN_3GK2"},
      {t, L"DENWunknown", L"Punktkennung", "k.A."},
      {t, L"DENWunknown", L"Kartendarstellung", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  EXPECT_EQ(raw(t, kPo3, L"Rechtswert"), "360005,125");
  EXPECT_EQ(utf8(props.getTableRecData(t, kPo3, L"Rechtswert", 1, 0, 3)), "360005,125");
}

// Cells are answered from the collection: the shared columns run no
// statement, the quality columns only the location's lookup, the owner's
// columns one row read.
TEST_P(NasPropPointsTest, CellsRunOnlyTheStatementsTheyNeed) {
  TNasProp& props = openSet();
  // The adapter keeps the geometry sizes it read once.
  for (const wchar_t* table : {L"ax14002_punktortag", L"ax14003_punktortau", L"ax14004_punktortta"})
    adapter->getGeomSize(table);
  ASSERT_TRUE(connection->startTransaction());
  int before = connection->statementCount;
  props.getTableRecCount(L"Vermessungspunkt");
  EXPECT_EQ(connection->statementCount - before, 3) << "one query per point-location table";
  // The first read of each table finds its column kinds once.
  cell(L"Vermessungspunkt", kPo3, L"Marke");
  struct Cost {
    const wchar_t* column;
    int statements;
  } costs[] = {{L"Punktkennung", 0},          {L"zugehörige Tabelle (istteilvon)", 0},
               {L"Kartendarstellung", 0},     {L"Koordinatenstatus", 1},
               {L"Koordinatenstatus (Langtext)", 1}, {L"Genauigkeitswert", 0},
               {L"Genauigkeitsstufe", 1},     {L"Genauigkeitsstufe (Langtext)", 1},
               {L"Vertrauenswürdigkeit", 1},  {L"Vertrauenswürdigkeit (Langtext)", 1},
               {L"Lagezuverlässigkeit", 0},   {L"Rechtswert", 0},
               {L"Hochwert", 0},              {L"Lage-Koordinatensystem", 0},
               {L"sonstige Eigenschaften", 1}, {L"relative Höhe", 1},
               {L"Marke", 1},                 {L"Marke (Langtext)", 1}};
  for (const Cost& cost : costs) {
    before = connection->statementCount;
    cell(L"Vermessungspunkt", kPo3, cost.column);
    EXPECT_EQ(connection->statementCount - before, cost.statements) << utf8(cost.column);
  }
  connection->rollback();
}

}  // namespace
}  // namespace propstest
