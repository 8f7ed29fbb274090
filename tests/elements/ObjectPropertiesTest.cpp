// Visibility, transparency, material, NAS link and element kind of elements,
// by id and on the opened entity; a caller that holds the entity for write
// keeps it writable after a setter.
#include "elements/ObjectProperties.h"

#include "elements/ElementFixture.h"
#include "elements/XData.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbMaterial.h"

namespace {

using namespace acad;

class ObjectProperties : public qortest::ElementTest {
 protected:
  AcDbObjectId line() { return add(new AcDbLine({0, 0, 0}, {1, 0, 0})); }

  AcCmTransparency transparencyOf(AcDbObjectId id) const {
    AcCmTransparency transparency;
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) { transparency = entity.transparency(); });
    return transparency;
  }

  // How many element-kind groups the entity's data holds.
  int kindGroups(AcDbObjectId id) const {
    int groups = 0;
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      resbuf* chain = entity.xData(L"qor");
      for (const resbuf* item = chain; item; item = item->rbnext)
        if (IsXDataElemKindGroup(item)) ++groups;
      acutRelRb(chain);
    });
    return groups;
  }

  AcDbObjectId globalMaterial() const {
    AcDbDictionary* materials = nullptr;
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
  EXPECT_EQ(_ObjectGetTransparency(document, id), 0.0) << "by layer";
  ASSERT_TRUE(_ObjectSetTransparency(document, id, 40.0));
  EXPECT_NEAR(_ObjectGetTransparency(document, id), 40.0, 100.0 / 255.0);
  ASSERT_TRUE(_ObjectSetTransparency(document, id, 0.0));
  EXPECT_EQ(transparencyOf(id).method(), AcCmTransparency::kByAlpha) << "opaque, no longer by layer";
  EXPECT_EQ(transparencyOf(id).alpha(), 255);
  ASSERT_TRUE(_ObjectSetTransparency(document, id, 140.0));
  EXPECT_EQ(transparencyOf(id).alpha(), 0) << "beyond 100 per cent: fully transparent, not wrapped round";
  EXPECT_FALSE(_ObjectSetTransparency(document, db->layerZero(), 40.0)) << "no entity";
  EXPECT_FALSE(_ObjectSetTransparency(document, {}, 40.0));
  EXPECT_EQ(_ObjectGetTransparency(document, {}), 0.0);
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectProperties, NasLinkAndElementKindLiveInTheExtendedData) {
  const AcDbObjectId id = line();
  qorString className = L"x", gmlId = L"y";
  EXPECT_EQ(_ObjectGetElemKind(db, id), qorString());
  ASSERT_TRUE(_ObjectSetElemKind(db, id, L"Schacht"));
  ASSERT_TRUE(_ObjectSetElemKind(db, id, L"Haltung"));
  EXPECT_EQ(_ObjectGetElemKind(db, id), qorString(L"Haltung"));
  EXPECT_EQ(kindGroups(id), 1) << "the kind is replaced, not added";
  EXPECT_FALSE(_ObjectGetNasData(db, id, className, gmlId)) << "only an element kind";
  EXPECT_TRUE(className.IsEmpty() && gmlId.IsEmpty());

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
  TAcadOpenObj* held = _OpenAcDbObject(db, id, kForWrite, L"test");
  ASSERT_NE(held, nullptr);
  struct Case {
    const char* name;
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
    EXPECT_TRUE(held->Object->isWriteEnabled()) << c.name;
    // The caller's next change must still be accepted.
    EXPECT_EQ(AcDbEntity::cast(held->Object)->setColorIndex(3), eOk) << c.name;
  }
  EXPECT_EQ(AcDbEntity::cast(held->Object)->materialId(), material);
  _CloseAcDbObject(&held, true, L"test");
  EXPECT_EQ(_ObjectGetElemKind(db, id), qorString(L"Haltung"));
  EXPECT_NEAR(_ObjectGetTransparency(document, id), 30.0, 100.0 / 255.0);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectProperties, MaterialByIdOrNothing) {
  const AcDbObjectId id = line();
  const AcDbObjectId material = globalMaterial();
  _ObjectSetMaterial(document, id, AcDbObjectId());
  read<AcDbEntity>(id, [](const AcDbEntity& entity) { EXPECT_EQ(entity.material(), L"ByLayer"); });
  _ObjectSetMaterial(document, id, material);
  read<AcDbEntity>(id, [&](const AcDbEntity& entity) { EXPECT_EQ(entity.materialId(), material); });
  EXPECT_EQ(printed(), L"");
  _ObjectSetMaterial(document, id, db->layerZero());
  EXPECT_NE(printed().find(L"_ObjectSetMaterial: error setMaterial ("), std::wstring::npos) << printed();
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
