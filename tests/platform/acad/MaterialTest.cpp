// Render materials: the materials dictionary, the material's traits, the
// entity's material, the drawing file and the DXF (ezdxf reads it back).
#include <gtest/gtest.h>

#include <string>

#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMaterial.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "tests/platform/acad/ModelSpaceFixture.h"

namespace {

using namespace acad;

class Materials : public acadtest::ModelSpaceFixture {
 protected:
  // "Beton" with a description, a red diffuse colour and a boxed texture.
  AcDbObjectId concrete() {
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, db.materialDictionaryId(), kForWrite), eOk);
    auto* material = new AcDbMaterial;
    EXPECT_EQ(material->setName(L"Beton"), eOk);
    EXPECT_EQ(material->setDescription(L"Schacht, grau"), eOk);
    AcGiMaterialColor color;
    color.setMethod(AcGiMaterialColor::kOverride);
    color.setFactor(1.0);
    color.setColor(AcCmEntityColor(255, 0, 0));
    AcGiMaterialMap map;
    map.setSourceFileName(L"/opt/qor/gemeinsame Dateien/Beton.Grau.jpg");
    AcGiMapper mapper = map.mapper();
    mapper.setProjection(AcGiMapper::kBox);
    map.setMapper(mapper);
    material->setDiffuse(color, map);
    EXPECT_EQ(material->setChannelFlags(AcGiMaterialTraits::kUseDiffuse), eOk);
    EXPECT_EQ(material->setMode(AcGiMaterialTraits::kRealistic), eOk);
    EXPECT_EQ(material->setTranslucence(0.25), eOk);
    AcDbObjectId id;
    EXPECT_EQ(dictionary->setAt(L"Beton", material, id), eOk);
    material->close();
    dictionary->close();
    return id;
  }

  static void expectConcrete(AcDbObjectId id) {
    AcDbMaterial* material = nullptr;
    ASSERT_EQ(acdbOpenObject(material, id, kForRead), eOk);
    EXPECT_STREQ(material->name(), L"Beton");
    EXPECT_STREQ(material->description(), L"Schacht, grau");
    AcGiMaterialColor color;
    AcGiMaterialMap map;
    material->diffuse(color, map);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kOverride);
    EXPECT_EQ(color.factor(), 1.0);
    EXPECT_EQ(color.color().color(), 0xC2FF0000u);
    EXPECT_STREQ(map.sourceFileName(), L"/opt/qor/gemeinsame Dateien/Beton.Grau.jpg");
    EXPECT_EQ(map.mapper().projection(), AcGiMapper::kBox);
    EXPECT_EQ(material->channelFlags(), AcGiMaterialTraits::kUseDiffuse);
    EXPECT_EQ(material->mode(), AcGiMaterialTraits::kRealistic);
    EXPECT_EQ(material->translucence(), 0.25);
    material->close();
  }

  AcDbObjectId lineWith(AcDbObjectId material) {
    auto* line = new AcDbLine({0, 0, 0}, {1, 1, 0});
    if (!material.isNull()) EXPECT_EQ(line->setMaterial(material), eOk);
    return append(line);
  }

  static AcDbObjectId materialOf(AcDbObjectId entityId) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, kForRead) != eOk) return AcDbObjectId();
    const AcDbObjectId id = entity->materialId();
    entity->close();
    return id;
  }
};

TEST_F(Materials, DictionaryHoldsTheThreeStandardMaterialsOnce) {
  const int16_t dbmod = db.dbmod();
  const AcDbObjectId id = db.materialDictionaryId();
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(db.materialDictionaryId(), id) << "made once";
  EXPECT_EQ(db.dbmod(), dbmod) << "the host's own dictionary is no change of the drawing";
  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, id, kForRead), eOk);
  EXPECT_EQ(dictionary->numEntries(), 3);
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Global"}) {
    AcDbObjectId materialId;
    ASSERT_EQ(dictionary->getAt(name, materialId), eOk) << toUtf8(name);
    AcDbMaterial* material = nullptr;
    ASSERT_EQ(acdbOpenObject(material, materialId, kForRead), eOk);
    EXPECT_STREQ(material->name(), name);
    material->close();
  }
  dictionary->close();
  AcDbDictionary* named = nullptr;
  ASSERT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForRead), eOk);
  AcDbObjectId found;
  EXPECT_EQ(named->getAt(L"ACAD_MATERIAL", found), eOk);
  EXPECT_EQ(found, id);
  named->close();
}

TEST_F(Materials, SettersKeepTheirRanges) {
  auto* material = new AcDbMaterial;
  EXPECT_EQ(material->setName(L""), eInvalidInput);
  EXPECT_EQ(material->setName(nullptr), eInvalidInput);
  EXPECT_EQ(material->setTranslucence(1.5), eInvalidInput);
  EXPECT_EQ(material->setTranslucence(-0.1), eInvalidInput);
  EXPECT_EQ(material->setChannelFlags(static_cast<AcGiMaterialTraits::ChannelFlags>(0x100)), eInvalidInput);
  EXPECT_EQ(material->setDescription(nullptr), eOk);
  EXPECT_STREQ(material->description(), L"");
  delete material;
}

TEST_F(Materials, EntitiesTakeMaterialsOfTheirDrawingOnly) {
  const AcDbObjectId beton = concrete();
  const AcDbObjectId line = lineWith(AcDbObjectId());
  EXPECT_TRUE(materialOf(line).isNull()) << "by layer";
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
  EXPECT_EQ(entity->material(), L"ByLayer");
  EXPECT_EQ(entity->setMaterial(AcDbObjectId()), eInvalidInput);
  EXPECT_EQ(entity->setMaterial(db.layerZero()), eWrongObjectType);
  AcDbDatabase other;
  EXPECT_EQ(entity->setMaterial(AcDbObjectId(other.materialDictionaryId())), eWrongObjectType);
  AcDbDictionary* foreign = nullptr;
  ASSERT_EQ(acdbOpenObject(foreign, other.materialDictionaryId(), kForRead), eOk);
  AcDbObjectId foreignGlobal;
  foreign->getAt(L"Global", foreignGlobal);
  foreign->close();
  EXPECT_EQ(entity->setMaterial(foreignGlobal), eWrongDatabase);
  EXPECT_EQ(entity->setMaterial(L"Holz"), eKeyNotFound);
  EXPECT_EQ(entity->setMaterial(L"beton"), eOk) << "names without case, as the dictionary";
  EXPECT_EQ(entity->materialId(), beton);
  EXPECT_EQ(entity->material(), L"Beton");
  entity->close();

  ASSERT_EQ(acdbOpenObject(entity, line, kForRead), eOk);
  EXPECT_EQ(entity->setMaterial(beton), eNotOpenForWrite);
  entity->close();
}

TEST_F(Materials, MaterialAndEntitySurviveTheDrawingFile) {
  const AcDbObjectId beton = concrete();
  const AcDbObjectId line = lineWith(beton);
  auto copy = reread(db);
  expectConcrete(sameHandle(*copy, beton));
  EXPECT_EQ(materialOf(sameHandle(*copy, line)), sameHandle(*copy, beton));
  EXPECT_EQ(copy->materialDictionaryId(), sameHandle(*copy, db.materialDictionaryId())) << "not made twice";
}

TEST_F(Materials, UndoImagesKeepTheMaterial) {
  const AcDbObjectId beton = concrete();
  const AcDbObjectId line = lineWith(beton);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
  EXPECT_EQ(entity->setMaterial(L"Global"), eOk);
  entity->cancel();
  EXPECT_EQ(materialOf(line), beton);
}

TEST_F(Materials, EzdxfReadsNameDescriptionColourAndMap) {
  const AcDbObjectId beton = concrete();
  lineWith(beton);
  qortest::TempFolder folder;
  const std::string path = folder.file("materials.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors), [e.message for e in a.errors])\n"
      "m = doc.materials.get('Beton')\n"
      "print('material', m.dxf.name, '|', m.dxf.description, '|', m.dxf.diffuse_color_method,\n"
      "      m.dxf.diffuse_color_value & 0xFFFFFFFF, '|', m.dxf.diffuse_map_file_name, '|',\n"
      "      m.dxf.diffuse_map_projection_method, m.dxf.channel_flags)\n"
      "print('names', sorted(n for n, _ in doc.materials))\n"
      "line = doc.modelspace().query('LINE')[0]\n"
      "print('line', doc.entitydb[line.dxf.material_handle].dxf.name)\n";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("errors 0"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("material Beton | Schacht, grau | 1 3271491584 | "
                               "/opt/qor/gemeinsame Dateien/Beton.Grau.jpg | 2 1"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("names ['Beton', 'ByBlock', 'ByLayer', 'Global']"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("line Beton"), std::string::npos) << result.output;

  // And the stand-in reads its own DXF back.
  std::string text;
  ASSERT_EQ(db.writeDxf(text), eOk);
  AcDbDatabase fromDxf(false);
  ASSERT_EQ(fromDxf.readDxf(text), eOk) << toUtf8(fromDxf.lastError());
  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, fromDxf.materialDictionaryId(), kForRead), eOk);
  AcDbObjectId id;
  EXPECT_EQ(dictionary->getAt(L"Beton", id), eOk);
  EXPECT_EQ(dictionary->numEntries(), 4);
  dictionary->close();
  expectConcrete(id);
}

}  // namespace
