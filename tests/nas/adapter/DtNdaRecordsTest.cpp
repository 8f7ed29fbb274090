// The adapter's value records: copies are independent of their source (a
// column item's field is cloned, not shared), and the dumps are the system's
// own texts to the character.
#include <gtest/gtest.h>

#include <memory>

#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/db/DatabaseField.h"

namespace {

using NAS::DtNdaCrsDef;
using NAS::DtNdaDbColItem;
using NAS::DtNdaDbTbl;
using NAS::DtNdaLageAdr;

std::wstring wide(const qorString& text) { return text.GetWideText(); }

TEST(DtNdaDbColItem, CopiesCloneTheFieldOrKeepItNull) {
  DtNdaDbColItem empty(qorString(L"gmlid"), qorString(L"TEXT"));
  const DtNdaDbColItem emptyCopy(empty);
  EXPECT_EQ(emptyCopy.field, nullptr);
  EXPECT_EQ(wide(emptyCopy.name), L"gmlid");
  EXPECT_EQ(wide(emptyCopy.typeName), L"TEXT");

  DtNdaDbColItem item(qorString(L"zae_zaehler"), qorString(L"INTEGER"));
  NAS::DatabaseIntegerField value(nullptr, 17);
  item.setField(&value);
  ASSERT_NE(item.field, nullptr);
  EXPECT_NE(item.field, &value);

  DtNdaDbColItem copy(item);
  DtNdaDbColItem assigned;
  assigned = item;
  for (DtNdaDbColItem* other : {&copy, &assigned}) {
    ASSERT_NE(other->field, nullptr);
    EXPECT_NE(other->field, item.field);
    EXPECT_NE(dynamic_cast<NAS::DatabaseIntegerField*>(other->field), nullptr);
    EXPECT_EQ(other->field->asInt(), 17);
  }
  // The source goes; the copies keep their values.
  item.setField(nullptr);
  EXPECT_EQ(item.field, nullptr);
  EXPECT_EQ(copy.field->asInt(), 17);
  assigned = emptyCopy;
  EXPECT_EQ(assigned.field, nullptr);
  assigned = assigned;
  EXPECT_EQ(wide(assigned.name), L"gmlid");
}

TEST(DtNdaDbTbl, DumpsItsFlagsAndCopiesDeeply) {
  DtNdaDbTbl table;
  EXPECT_EQ(wide(table.toString()),
            L" [DtNdaDbTbl : tblName= / hasGeom=false / hasGeomProxy=false / hasMinMax=false / hasSnr=false ] ");
  table.tblName = L"ax11001_flurstueck";
  table.hasGeom = true;
  table.hasSnr = true;
  table[qorString(L"gmlid")] = DtNdaDbColItem(qorString(L"gmlid"), qorString(L"TEXT"));
  NAS::DatabaseLongVarCharField text(nullptr, qorString(L"DENW1"));
  table[qorString(L"gmlid")].setField(&text);
  EXPECT_EQ(wide(table.toString()), L" [DtNdaDbTbl : tblName=ax11001_flurstueck / hasGeom=true / hasGeomProxy=false "
                                    L"/ hasMinMax=false / hasSnr=true ] ");

  DtNdaDbTbl copy;
  copy.assign(table);
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(wide(table.toString()),
            L" [DtNdaDbTbl : tblName= / hasGeom=false / hasGeomProxy=false / hasMinMax=false / hasSnr=false ] ");
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_TRUE(copy.hasGeom);
  EXPECT_EQ(wide(copy[qorString(L"gmlid")].field->asString()), L"DENW1");
}

TEST(DtNdaLageAdr, DumpsTheKindAndComparesIdsWithCase) {
  const struct {
    int kind;
    const wchar_t* flags;
  } cases[] = {{-1, L"-1 / false / false"}, {0, L"0 / true / false"}, {1, L"1 / true / true"},
               {2, L"2 / false / true"},    {3, L"3 / false / false"}};
  for (const auto& c : cases) {
    const DtNdaLageAdr address(qorString(L"Musterstadt"), qorString(L"Hauptstraße"), qorString(L"7a"),
                               qorString(L"DENW36AL000001"), c.kind);
    EXPECT_EQ(wide(address.toString()),
              std::wstring(L" [DtNdaLageAdr : Musterstadt / Hauptstraße / 7a / DENW36AL000001 / ") + c.flags + L"] ")
        << c.kind;
  }
  EXPECT_EQ(wide(DtNdaLageAdr().toString()), L" [DtNdaLageAdr :  /  /  /  / -1 / false / false] ");

  DtNdaLageAdr a(qorString(L"G"), qorString(L"L"), qorString(), qorString(L"DENWabc"), 0);
  DtNdaLageAdr b = a;
  EXPECT_TRUE(a.isEqual(b));
  b.gmlId = L"DENWABC";
  EXPECT_FALSE(a.isEqual(b));
  b.assign(a);
  EXPECT_TRUE(a.isEqual(b));
}

TEST(DtNdaRecords, GeometriesAndSurveyPointsCopyByValue) {
  NAS::DtNdaSigList signatures;
  signatures.Add(NAS::DtNdaSig(1, 2, 3));
  const NAS::DtNdaSig unset;
  EXPECT_EQ(unset.areaSignature, -1);
  EXPECT_EQ(unset.lineSignature, -1);
  EXPECT_EQ(unset.pointSignature, -1);

  qorMemBuf bytes(3);
  bytes.PutByte(7, 0);
  NAS::NasDbAdaptWkbCB collector;
  collector.onGeometry(qorString(L"DENW1"), bytes, qorString(L"ETRS89_UTM32"), signatures);
  bytes.PutByte(9, 0);
  signatures[0].areaSignature = 99;
  ASSERT_EQ(collector.geoms.GetCount(), 1);
  const NAS::DtNdaGeomWkb& row = collector.geoms[0];
  EXPECT_EQ(row.wkb.GetSize(), 3u);
  EXPECT_EQ(row.wkb.GetByte(0), 7);
  ASSERT_EQ(row.signatures.GetCount(), 1);
  EXPECT_EQ(row.signatures[0].areaSignature, 1);
  EXPECT_EQ(row.signatures[0].pointSignature, 3);
  EXPECT_EQ(wide(row.crs), L"ETRS89_UTM32");

  NAS::DtNdaVermPkt point;
  for (const auto& [given, stored] : {std::pair{0u, 0}, {3u, 3}, {4u, 0}, {0xFFFFFFFFu, 0}}) {
    point.setState(given);
    EXPECT_EQ(point.state, stored) << given;
  }
}

TEST(DtNdaCrsDef, DumpsWithoutTheEnvelope) {
  DtNdaCrsDef def;
  EXPECT_EQ(wide(def.toString()), L" [NdaCrsDef :  / false / -1 / 0 / ] ");
  def.name = L"ETRS89_UTM32";
  def.std = true;
  def.nk = 3;
  def.cnt = 12;
  def.epsgIds.Add(25832);
  def.epsgIds.Add(4647);
  def.envelope.minX = 1;
  EXPECT_EQ(wide(def.toString()), L" [NdaCrsDef : ETRS89_UTM32 / true / 3 / 12 / 25832, 4647] ");
  DtNdaCrsDef copy;
  copy.assign(def);
  def.epsgIds.RemoveAll();
  EXPECT_EQ(copy.epsgIds.GetCount(), 2);
  EXPECT_EQ(copy.envelope.minX, 1);
}

}  // namespace
