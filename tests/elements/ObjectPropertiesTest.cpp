// Visibility, transparency, material, NAS link and element kind of elements,
// by id and on the opened entity; a caller that holds the entity for write
// keeps it writable after a setter.
#include "elements/ObjectProperties.h"

#include <sstream>
#include <string>
#include <vector>

#include "elements/Area.h"
#include "elements/ElementFixture.h"
#include "elements/Line.h"
#include "elements/Polygon.h"
#include "elements/Text.h"
#include "elements/XData.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbMaterial.h"

namespace {

using namespace acad;

// Sets properties through the element functions and reads them back twice over: through the
// matching getter, and from the opened entity, where the getter alone would not show how the value
// is stored. The helpers open an entity for read, copy out what is wanted and leave nothing open,
// which the tests confirm with openCount(). The later tests deal with state that spans several
// calls: an entity held for write while setters reach it by id, and a NAS link that waits for the
// next entity to be created.
class ObjectProperties : public qortest::ElementTest {
 protected:
  AcDbObjectId line() { return add(new AcDbLine({0, 0, 0}, {1, 0, 0})); }

  AcCmTransparency transparencyOf(AcDbObjectId id) const {
    AcCmTransparency transparency;
    // The value is copied out inside the callback, because the entity is available only there.
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) { transparency = entity.transparency(); });
    return transparency;
  }

  // How many element-kind groups the entity's data holds.
  int kindGroups(AcDbObjectId id) const {
    int groups = 0;
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      // xData() hands over a chain that the caller must release. The head is kept in chain and a
      // second pointer walks the list, so that acutRelRb() gets the whole of it.
      resbuf* chain = entity.xData(L"qor");
      for (const resbuf* item = chain; item; item = item->rbnext)
        if (IsXDataElemKindGroup(item)) ++groups;
      acutRelRb(chain);
    });
    return groups;
  }

  // The entity's data of the application "qor", item by item, as text.
  std::vector<std::wstring> qorItems(AcDbObjectId id) const {
    // Items are turned into text because the chain and its strings are released before the
    // function returns, and because two lists of strings compare, and print on failure, item by
    // item.
    std::vector<std::wstring> items;
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      resbuf* chain = entity.xData(L"qor");
      for (const resbuf* item = chain; item; item = item->rbnext) {
        std::wostringstream text;
        // Each entry begins with the group code, so two chains with the same values under
        // different codes still differ.
        text << item->restype << L' ';
        // resval is a union, so the code has to decide which member may be read. For kinds not
        // listed, the entry holds the code alone.
        switch (resbufValueKind(item->restype)) {
          case ResValueKind::kString:
            text << (item->resval.rstring ? item->resval.rstring : L"(null)");
            break;
          case ResValueKind::kPoint:
            text << item->resval.rpoint[0] << L',' << item->resval.rpoint[1] << L',' << item->resval.rpoint[2];
            break;
          case ResValueKind::kReal:
            text << item->resval.rreal;
            break;
          case ResValueKind::kShort:
            text << item->resval.rint;
            break;
          case ResValueKind::kLong:
            text << item->resval.rlong;
            break;
          default:
            break;
        }
        items.push_back(text.str());
      }
      acutRelRb(chain);
    });
    return items;
  }

  AcDbObjectId globalMaterial() const {
    AcDbDictionary* materials = nullptr;
    // Only reported, not fatal, as the function returns a value. materials then stays null, the
    // lookup is skipped and the caller gets a null id, which the holding test asserts against.
    EXPECT_EQ(acdbOpenObject(materials, db->materialDictionaryId(), kForRead), eOk);
    AcDbObjectId id;
    if (materials) {
      materials->getAt(L"Global", id);
      materials->close();
    }
    return id;
  }
};

TEST_F(ObjectProperties, Visibility) {
  const AcDbObjectId shown = line(), hidden = line();
  {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, hidden, kForWrite), eOk);
    entity->setVisibility(kInvisible);
    // Closed before the checks, which open the same entity again by its id.
    entity->close();
  }
  struct Case {
    const char* name;
    AcApDocument* document;
    AcDbObjectId id;
    bool visible;
  } cases[] = {
      {"visible entity", document, shown, true},   {"invisible entity", document, hidden, false},
      {"layer record", document, db->layerZero(), false}, {"null id", document, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(_ObjectGetVisible(c.document, c.id), c.visible) << c.name;
  EXPECT_FALSE(_ObjectGetVisibleEnt(nullptr));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectProperties, TransparencyIsByAlphaInPerCent) {
  const AcDbObjectId id = line();
  // A new line takes its transparency from the layer, and the getter reports that as 0, the same
  // as for an opaque entity.
  EXPECT_EQ(_ObjectGetTransparency(document, id), 0.0) << "by layer";
  ASSERT_TRUE(_ObjectSetTransparency(document, id, 40.0));
  // Transparency is kept as an alpha from 0 to 255, so a value may come back off by up to one
  // step, 100 / 255 or about 0.39 per cent.
  EXPECT_NEAR(_ObjectGetTransparency(document, id), 40.0, 100.0 / 255.0);
  ASSERT_TRUE(_ObjectSetTransparency(document, id, 0.0));
  // The getter returns 0 both by layer and for opaque, so the method has to be read from the
  // entity to tell them apart.
  EXPECT_EQ(transparencyOf(id).method(), AcCmTransparency::kByAlpha) << "opaque, no longer by layer";
  EXPECT_EQ(transparencyOf(id).alpha(), 255);
  // Unlimited, 140 per cent would give 255 * (1 - 1.4) = -102, which wraps to 154 in a byte and
  // would look partly opaque. The limit gives 0 instead.
  ASSERT_TRUE(_ObjectSetTransparency(document, id, 140.0));
  EXPECT_EQ(transparencyOf(id).alpha(), 0) << "beyond 100 per cent: fully transparent, not wrapped round";
  EXPECT_FALSE(_ObjectSetTransparency(document, db->layerZero(), 40.0)) << "no entity";
  EXPECT_FALSE(_ObjectSetTransparency(document, {}, 40.0));
  EXPECT_EQ(_ObjectGetTransparency(document, {}), 0.0);
  // Refused ids are reported by the return value alone; nothing is printed for them.
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectProperties, NasLinkAndElementKindLiveInTheExtendedData) {
  const AcDbObjectId id = line();
  // Filled beforehand, so that the empty strings checked after the failed read show that the
  // getter clears them.
  qorString className = L"x", gmlId = L"y";
  EXPECT_EQ(_ObjectGetElemKind(db, id), qorString());
  ASSERT_TRUE(_ObjectSetElemKind(db, id, L"Schacht"));
  // A second kind on the same entity, to show below that the first one's group does not stay
  // behind.
  ASSERT_TRUE(_ObjectSetElemKind(db, id, L"Haltung"));
  EXPECT_EQ(_ObjectGetElemKind(db, id), qorString(L"Haltung"));
  EXPECT_EQ(kindGroups(id), 1) << "the kind is replaced, not added";
  EXPECT_FALSE(_ObjectGetNasData(db, id, className, gmlId)) << "only an element kind";
  EXPECT_TRUE(className.IsEmpty() && gmlId.IsEmpty());

  // Link and kind share the entity's extended data, so writing the link must leave the kind in
  // place; "Haltung" is read again below.
  ASSERT_TRUE(_ObjectSetNasData(db, id, L"AX_Flurstueck", L"DENW36AL10000Abc"));
  ASSERT_TRUE(_ObjectGetNasData(db, id, className, gmlId));
  EXPECT_EQ(className, qorString(L"AX_Flurstueck"));
  EXPECT_EQ(gmlId, qorString(L"DENW36AL10000Abc"));
  read<AcDbEntity>(id, [](const AcDbEntity& entity) {
    qorString name, gml, kind;
    EXPECT_TRUE(GetXDataNasData(&entity, name, gml)) << "what the extended data's readers see";
    EXPECT_TRUE(GetXDataElemKind(&entity, kind));
    EXPECT_EQ(kind, qorString(L"Haltung"));
  });
  EXPECT_FALSE(_ObjectSetNasData(db, {}, L"a", L"b"));
  EXPECT_FALSE(_ObjectSetElemKindEnt(nullptr, L"a"));
  EXPECT_EQ(_ObjectGetElemKindEnt(nullptr), qorString());
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectProperties, SettersLeaveAnEntityHeldForWriteWritable) {
  const AcDbObjectId id = line();
  const AcDbObjectId material = globalMaterial();
  ASSERT_FALSE(material.isNull());
  // Stays open through all the cases, so the setters that take an id meet an object already open
  // for write.
  TAcadOpenObj* held = _OpenAcDbObject(db, id, kForWrite, L"test");
  ASSERT_NE(held, nullptr);
  struct Case {
    const char* name;
    // The cases run in the order of the table, and later ones overwrite earlier ones: 30 per cent
    // and "Haltung" are what must remain at the end.
    std::function<bool()> set;
  } cases[] = {
      {"transparency by id", [&] { return _ObjectSetTransparency(document, id, 20.0); }},
      {"transparency", [&] { return _ObjectSetTransparencyEnt(held->Object, 30.0); }},
      {"element kind by id", [&] { return _ObjectSetElemKind(db, id, L"Schacht"); }},
      {"element kind", [&] { return _ObjectSetElemKindEnt(held->Object, L"Haltung"); }},
      {"NAS link by id", [&] { return _ObjectSetNasData(db, id, L"AX_Gebaeude", L"DE01"); }},
      {"material by id", [&] { _ObjectSetMaterial(document, id, material); return true; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.set()) << c.name;
    // A setter that closed the object or took away its write access would make the holder's next
    // change fail.
    EXPECT_TRUE(held->Object->isWriteEnabled()) << c.name;
    // The caller's next change must still be accepted.
    EXPECT_EQ(AcDbEntity::cast(held->Object)->setColorIndex(3), eOk) << c.name;
  }
  EXPECT_EQ(AcDbEntity::cast(held->Object)->materialId(), material);
  _CloseAcDbObject(&held, true, L"test");
  // Read by id after closing, to show that changes made during the hold reached the drawing.
  EXPECT_EQ(_ObjectGetElemKind(db, id), qorString(L"Haltung"));
  EXPECT_NEAR(_ObjectGetTransparency(document, id), 30.0, 100.0 / 255.0);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectProperties, MaterialByIdOrNothing) {
  const AcDbObjectId id = line();
  const AcDbObjectId material = globalMaterial();
  // A null id is valid input and means the material by layer, not an error.
  _ObjectSetMaterial(document, id, AcDbObjectId());
  read<AcDbEntity>(id, [](const AcDbEntity& entity) { EXPECT_EQ(entity.material(), L"ByLayer"); });
  _ObjectSetMaterial(document, id, material);
  read<AcDbEntity>(id, [&](const AcDbEntity& entity) { EXPECT_EQ(entity.materialId(), material); });
  EXPECT_EQ(printed(), L"");
  // A layer record is no material, so the setter must print its error. Only the start of the
  // message is compared, up to the bracket.
  _ObjectSetMaterial(document, id, db->layerZero());
  EXPECT_NE(printed().find(L"_ObjectSetMaterial: error setMaterial ("), std::wstring::npos) << printed();
  EXPECT_EQ(openCount(), 0);
}

// The creating functions write a waiting link in the entity's creating open;
// the data must be what linking the entity by id afterwards gives, and the
// link must go to the one entity made for it.
TEST_F(ObjectProperties, ALinkWaitingForANewEntityIsTheLinkByIdAfterwards) {
  const qorString table = L"ax_flurstueck", key = L"DENW36AL10000Abc;2";
  // A triangle whose last point repeats the first.
  AcGePoint3dArray ring;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 0.0}})
    ring.append(AcGePoint3d(x, y, 0));
  TTextParams text{};
  text.height = 2.5;
  text.charWidth = 1.5;
  AcDbObjectId boundary;
  // Made before any link exists, so that in the area case the area itself is the first entity
  // created under the link. The same boundary serves each area made below.
  _ObjectStoPolygon(boundary, kOwner, document, cPolygonSimple, ring, true, nullptr);
  const struct {
    const char* name;
    // Called four times for each case: once for linking by id, twice under a waiting link and once
    // after it has ended.
    std::function<AcDbObjectId()> create;
  } cases[] = {
      {"line", [&] { return _ObjectStoLine(kOwner, document, {0, 0, 0}, {5, 5, 0}, nullptr); }},
      {"polyline",
       [&] {
         AcDbObjectId id;
         _ObjectStoPolygon(id, kOwner, document, cPolygonSimple, ring, true, nullptr);
         return id;
       }},
      {"text",
       [&] { return _ObjectStoText(kOwner, document, L"12/3", {1, 2, 0}, {1, 0, 0}, {0, 0, 1}, {}, text, nullptr); }},
      // The boundary is made before: the first entity made under a link takes it.
      {"filled area",
       [&] {
         AcDbObjectId area;
         AcDbObjectIdArray boundaries;
         boundaries.append(boundary);
         _ObjectStoFilledArea(area, kOwner, document, boundaries, 1, 0, L"test", nullptr);
         return area;
       }},
  };
  for (const auto& c : cases) {
    const AcDbObjectId byId = c.create();
    ASSERT_FALSE(byId.isNull()) << c.name;
    // The reference: linked by id after its creation, the way the waiting link must be
    // indistinguishable from.
    ASSERT_TRUE(_ObjectSetNasData(db, byId, table, key)) << c.name;
    AcDbObjectId linked, next;
    {
      // The link waits as long as this object lives, so the braces set its reach.
      const TNasLinkForNew link(table, key);
      linked = c.create();
      EXPECT_EQ(link.Linked(), linked) << c.name;
      // A second entity in the same scope must get no link, and Linked() must go on naming the
      // first.
      next = c.create();
      EXPECT_EQ(link.Linked(), linked) << c.name << ": one entity takes the link";
    }
    // Compares group codes, values and order of the items, not just the two strings the getter
    // returns.
    EXPECT_EQ(qorItems(linked), qorItems(byId)) << c.name;
    EXPECT_EQ(ownerOf(linked), kOwner) << c.name;
    qorString className, gmlId;
    EXPECT_FALSE(_ObjectGetNasData(db, next, className, gmlId)) << c.name;
    EXPECT_EQ(ownerOf(next), kOwner) << c.name;
    EXPECT_FALSE(_ObjectGetNasData(db, c.create(), className, gmlId)) << c.name << ": the link is gone with its scope";
  }
  // An inner link serves the creation inside it; the outer one waits on.
  const qorString building = L"ax_gebaeude", buildingKey = L"DEBAU1";
  // Lives to the end of the test, so it is still waiting when the inner scope closes.
  const TNasLinkForNew outer(building, buildingKey);
  AcDbObjectId inner;
  {
    const TNasLinkForNew link(table, key);
    // Both links are waiting here, and the inner one must be served; had the outer one been used
    // up, the next line made would stay without its link.
    inner = cases[0].create();
  }
  const AcDbObjectId after = cases[0].create();
  qorString className, gmlId;
  ASSERT_TRUE(_ObjectGetNasData(db, inner, className, gmlId));
  EXPECT_EQ(gmlId, key);
  ASSERT_TRUE(_ObjectGetNasData(db, after, className, gmlId));
  EXPECT_EQ(gmlId, buildingKey);
  // Names the line made after the inner scope, which shows that the inner creation did not count
  // for the outer link.
  EXPECT_EQ(outer.Linked(), after);
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
