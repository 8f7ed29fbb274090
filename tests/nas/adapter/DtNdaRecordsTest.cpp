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
  // An item without a value is legal: names are set, the field is null, and a copy must not try to
  // clone it.
  DtNdaDbColItem empty(qorString(L"gmlid"), qorString(L"TEXT"));
  const DtNdaDbColItem emptyCopy(empty);
  EXPECT_EQ(emptyCopy.field, nullptr);
  EXPECT_EQ(wide(emptyCopy.name), L"gmlid");
  EXPECT_EQ(wide(emptyCopy.typeName), L"TEXT");

  DtNdaDbColItem item(qorString(L"zae_zaehler"), qorString(L"INTEGER"));
  NAS::DatabaseIntegerField value(nullptr, 17);
  item.setField(&value);
  ASSERT_NE(item.field, nullptr);
  // The value is a local of this test, so the item has to hold a clone; keeping the address would
  // tie it to an object it does not own.
  EXPECT_NE(item.field, &value);

  DtNdaDbColItem copy(item);
  DtNdaDbColItem assigned;
  assigned = item;
  // The copy constructor and the assignment are separate paths, and both must give each item a
  // field of its own. Sharing one would leave the copies with a dangling pointer once the source
  // gives its field up.
  for (DtNdaDbColItem* other : {&copy, &assigned}) {
    ASSERT_NE(other->field, nullptr);
    EXPECT_NE(other->field, item.field);
    // The clone has to keep the concrete type, not just the base class, because reading the value
    // depends on it.
    EXPECT_NE(dynamic_cast<NAS::DatabaseIntegerField*>(other->field), nullptr);
    EXPECT_EQ(other->field->asInt(), 17);
  }
  // The source goes; the copies keep their values.
  item.setField(nullptr);
  EXPECT_EQ(item.field, nullptr);
  EXPECT_EQ(copy.field->asInt(), 17);
  // Assigning an item without a field drops the one the target held, so the old 17 must not
  // survive.
  assigned = emptyCopy;
  EXPECT_EQ(assigned.field, nullptr);
  // Self-assignment must leave the item intact; releasing the target's contents before reading the
  // source would lose the name.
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
  // The table is keyed by column name. Indexing with a new key creates an empty item, which the
  // assignment then fills; setField below works on the stored item, not on a temporary.
  table[qorString(L"gmlid")] = DtNdaDbColItem(qorString(L"gmlid"), qorString(L"TEXT"));
  NAS::DatabaseLongVarCharField text(nullptr, qorString(L"DENW1"));
  table[qorString(L"gmlid")].setField(&text);
  EXPECT_EQ(wide(table.toString()), L" [DtNdaDbTbl : tblName=ax11001_flurstueck / hasGeom=true / hasGeomProxy=false "
                                    L"/ hasMinMax=false / hasSnr=true ] ");

  DtNdaDbTbl copy;
  copy.assign(table);
  // clear has to reset the name and the flags along with the columns, which the dump below shows
  // by matching that of a new table. Since it also gives up the source's field, the copy can still
  // read DENW1 only from its own clone.
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(wide(table.toString()),
            L" [DtNdaDbTbl : tblName= / hasGeom=false / hasGeomProxy=false / hasMinMax=false / hasSnr=false ] ");
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_TRUE(copy.hasGeom);
  EXPECT_EQ(wide(copy[qorString(L"gmlid")].field->asString()), L"DENW1");
}

// The dump ends with the kind and two flags derived from it: the first is true for 0 and 1, the
// second for 1 and 2. Kind 1 therefore sets both, while -1 and 3 set neither.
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
  EXPECT_TRUE(a.equals(b));
  // Only the case of the id differs now, so a comparison that ignored case would wrongly call the
  // two equal.
  b.gmlId = L"DENWABC";
  EXPECT_FALSE(a.equals(b));
  b.assign(a);
  EXPECT_TRUE(a.equals(b));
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
  // The callback receives references, so the collector must have copied the bytes and the
  // signature list by now. Changing both sources afterwards must leave 7 and 1 in the stored row.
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
  // States 0 to 3 are kept and larger ones become 0. The check has to be made on the unsigned
  // value: 0xFFFFFFFF turned into an int first would be -1 and slip past a test for greater than
  // 3.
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
  // The envelope does not show in the dump, so its copy is checked directly at the end.
  def.envelope.minX = 1;
  EXPECT_EQ(wide(def.toString()), L" [NdaCrsDef : ETRS89_UTM32 / true / 3 / 12 / 25832, 4647] ");
  DtNdaCrsDef copy;
  copy.assign(def);
  def.epsgIds.RemoveAll();
  EXPECT_EQ(copy.epsgIds.GetCount(), 2);
  EXPECT_EQ(copy.envelope.minX, 1);
}

TEST(DtNdaCrsDef, AssignmentTakesEveryField) {
  DtNdaCrsDef def;
  def.name = L"DE_DHDN_3GK2";
  def.std = true;
  def.nk = 2;
  def.cnt = 7;
  def.envelope = NAS::ItemEnv(1, 2, 3, 4);
  DtNdaCrsDef copy;
  // The target starts with an id of its own while the source has none; assign must replace the
  // list, not append to it, so the dump ends without ids.
  copy.epsgIds.Add(1);
  copy.assign(def);
  EXPECT_EQ(wide(copy.toString()), L" [NdaCrsDef : DE_DHDN_3GK2 / true / 2 / 7 / ] ");
  EXPECT_EQ(copy.envelope.maxY, 4);
}

TEST(DtNdaPresAp, DefaultsRotationAndScale) {
  const NAS::DtNdaPresApPPO point;
  const NAS::DtNdaPresApPTO text;
  EXPECT_EQ(point.ska, 1.0);
  EXPECT_EQ(point.getDwi(), 0.0);
  EXPECT_EQ(text.ska, 1.0);
  EXPECT_EQ(text.getDwi(), 0.0);
  EXPECT_EQ(text.snr, 0);
  EXPECT_EQ(text.fha, 0);
  NAS::DtNdaPresApLTO lineText;
  // The line text ignores a rotation and keeps answering 0, whereas the point text below stores
  // the same 45.
  lineText.setDwi(45.0);
  EXPECT_EQ(lineText.getDwi(), 0.0);
  NAS::DtNdaPresApPTO turned;
  turned.setDwi(45.0);
  EXPECT_EQ(turned.getDwi(), 45.0);
}

TEST(DtNdaPresAp, CopiesAndAssignmentsTakeEveryLevel) {
  NAS::DtNdaPresApPTO text;
  text.snr = 4070;
  text.crs = L"ETRS89_UTM32";
  text.gmlId = L"DENW26";
  text.dzdv.Add(qorString(L"DENW11"));
  text.dpr = 200;
  text.art = L"ZAE_NEN";
  text.dwi = 12.5;
  text.ska = 0.5;
  text.sit = L"12/3";
  text.fsp = 0.25;
  text.fha = 'z';
  text.fva = 'B';
  NAS::DtNdaPresApPTOList list;
  list.Add(text);
  // Changed after Add, so the list's element keeps DENW11 only if its own id list was copied too.
  text.dzdv[0] = L"changed";
  NAS::DtNdaPresApPTO assigned;
  // A value already in the target must be overwritten, not merely filled in where empty.
  assigned.crs = L"other";
  assigned.assign(list[0]);
  for (const NAS::DtNdaPresApPTO* copy : {&list[0], &assigned}) {
    EXPECT_EQ(wide(copy->crs), L"ETRS89_UTM32");
    ASSERT_EQ(copy->dzdv.GetCount(), 1);
    EXPECT_EQ(wide(copy->dzdv[0]), L"DENW11");
    EXPECT_EQ(copy->dwi, 12.5);
    EXPECT_EQ(copy->fva, 'B');
    EXPECT_EQ(wide(copy->sit), L"12/3");
  }
  // The line level copies its own fields only; copySnr the number alone.
  NAS::DtNdaPresApLPO line;
  line.assign(text);
  EXPECT_EQ(wide(line.art), L"ZAE_NEN");
  NAS::DtNdaPresApPPO point;
  point.copySnr(text);
  EXPECT_EQ(point.snr, 4070);
  EXPECT_TRUE(point.gmlId.IsEmpty());
  // Self-assignment again: emptying the id list before copying it would leave no entries.
  assigned.assign(assigned);
  EXPECT_EQ(assigned.dzdv.GetCount(), 1);
}

TEST(DtNdaPresAp, Dumps) {
  NAS::DtNdaPresApLTO lineText;
  lineText.gmlId = L"DENW29";
  lineText.dzdv.Add(qorString(L"DENW12"));
  lineText.dzdv.Add(qorString(L"DENW13"));
  lineText.snr = -1;
  lineText.art = L"Strasse";
  // The field holds 1234.5 but the dump shows 0.0, so the line text prints what getDwi answers.
  // The point below prints its rotation as 1,234.5, with a grouping comma.
  lineText.dwi = 1234.5;
  lineText.sit = L"Hauptstra\u00dfe";
  // The alignment characters are dumped as numbers. With a signed char 0xFC is 252 - 256 = -4, and
  // 'z' is 122.
  lineText.fha = static_cast<char>(0xFC);
  lineText.fva = 'z';
  EXPECT_EQ(wide(lineText.toString()),
            L" [DtNdaPresApPTO: gmlId=DENW29 / dzdv=DENW12 / wkb=false / snr=-1 / dpr=0 / art=Strasse / dwi=0.0"
            L" / ska=1.0 / sit = Hauptstra\u00dfe / fsp = 0.0 / fha = -4 / fva = 122 ] ");
  NAS::DtNdaPresApPPO point;
  point.dwi = 1234.5;
  point.ska = 0.25;
  point.wkb = qorMemBuf(2);
  EXPECT_EQ(wide(point.toString()),
            L" [DtNdaPresApPPO: gmlId= / dzdv= / wkb=true / snr=0 / dpr=0 / art= / dwi=1,234.5 / ska=0.25 ] ");
  NAS::DtNdaPresApLPO line;
  line.dpr = 3;
  EXPECT_EQ(wide(line.toString()), L" [DtNdaPresApLPO: gmlId= / dzdv= / wkb=false  / snr=0 / dpr=3 / art= ] ");

  NAS::DtNdaGeomWkb geometry;
  geometry.gmlId = L"DENW31";
  // Without signatures the dump shows three times -1; with one, its area, line and point numbers.
  EXPECT_EQ(wide(geometry.toString()), L" [NdaGeomWkb : DENW31 / !wkb / -1 / -1 / -1 ] ");
  geometry.wkb = qorMemBuf(1);
  geometry.signatures.Add(NAS::DtNdaSig(1304, 2505, -1));
  EXPECT_EQ(wide(geometry.toString()), L" [NdaGeomWkb : DENW31 / wkb / 1304 / 2505 / -1 ] ");
}

}  // namespace
