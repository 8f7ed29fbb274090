// A drawing with sewer elements of module 3 as the module keeps them: a line
// (owner module 3, element-kind text "Regenwasser") whose representation
// object "qorMod03_Darstellung" is referenced by the pipe element of class
// "CLS_qorMod03_Haltung". The pipe holds attributes of every numeric width, a
// text with a value list ("Material//Werkstoff", long texts in
// "WL_qorMod03_Material") and a reference to a manhole, which references a
// cover in turn. Besides: a line of module 3 without element, and a line
// without program data on a layer of rank 5.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "datamodel/AcadOpenClass.h"
#include "datamodel/ObjectOwner.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UserClassFixture.h"
#include "datamodel/UsrObject.h"
#include "datamodel/XDataFormat.h"
#include "elements/LayerProperties.h"
#include "elements/ObjectProperties.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

namespace qortest {

inline constexpr TqorModul kSewer = 3;

struct ElementDrawing {
  acad::AcDbObjectId pipeLine;       // the pipe's drawn line
  acad::AcDbObjectId plainLine;      // no program data, on the layer of rank 5
  acad::AcDbObjectId orphanLine;     // module 3, no element behind it
  acad::AcDbObjectId wrongLine;      // module 3, representation class "CLS_qorMod03_Darstellung"
  acad::AcDbObjectId pipe, manhole, cover, representation;
  acad::AcDbObjectId pipeClass, rankLayer;
};

inline acad::AcDbObjectId addLineTo(acad::AcDbDatabase* db, acad::AcDbObjectId layer) {
  acad::AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
  acad::AcDbObjectId modelSpace;
  blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  acad::AcDbBlockTableRecord* model = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(model, modelSpace, acad::kForWrite), acad::eOk);
  auto* line = new acad::AcDbLine({0, 0, 0}, {10, 0, 0});
  if (!layer.isNull()) line->setLayer(layer);
  acad::AcDbObjectId id;
  EXPECT_EQ(model->appendAcDbEntity(id, line), acad::eOk);
  line->close();
  model->close();
  return id;
}

inline void writeText(acad::AcDbDatabase* db, acad::AcDbObjectId object, const wchar_t* name, const char* text) {
  EXPECT_TRUE(writeValue(db, object, name, text, static_cast<int>(std::strlen(text) + 1))) << name;
}

template <class T>
void writeNumber(acad::AcDbDatabase* db, acad::AcDbObjectId object, const wchar_t* name, T value) {
  EXPECT_TRUE(writeValue(db, object, name, &value, 1)) << name;
}

inline void writeReference(acad::AcDbDatabase* db, acad::AcDbObjectId object, const wchar_t* name,
                           acad::AcDbObjectId target) {
  EXPECT_TRUE(writeValue(db, object, name, &target, 1)) << name;
}

inline acad::AcDbObjectId sewerLine(acad::AcDbDatabase* db) {
  const acad::AcDbObjectId line = addLineTo(db, acad::AcDbObjectId());
  acad::AcDbEntity* entity = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(entity, line, acad::kForWrite), acad::eOk);
  SetXDataOwner(entity, kSewer);
  entity->close();
  return line;
}

// The object of the representation class that draws the line.
inline acad::AcDbObjectId represent(acad::AcDbDatabase* db, acad::AcDbObjectId representationClass,
                                    acad::AcDbObjectId line) {
  const acad::AcDbObjectId representation = _UsrObjectCreate(db, representationClass);
  writeReference(db, representation, L"Objekt", line);
  return representation;
}

// Objects made and erased until the next handle is the given one.
inline void padHandles(acad::AcDbDatabase* db, std::uint64_t next) {
  while (db->handseed().value() < next) {
    acad::AcDbEntity* entity = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(entity, addLineTo(db, acad::AcDbObjectId()), acad::kForWrite), acad::eOk);
    entity->erase();
    entity->close();
  }
}

// With the flag the pipe's line gets the handle 2A and the plain line 2B, as
// the operator's check of tests/data/interaction/haltung.dwg selects them.
inline ElementDrawing buildElementDrawing(acad::AcDbDatabase* db, bool operatorHandles = false) {
  ElementDrawing d;
  RegisterqorApp(db, L"qor");
  acad::AcDbLayerTable* layers = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite), acad::eOk);
  auto* layer = new acad::AcDbLayerTableRecord;
  layer->setName(L"Kanal-Rang5");
  EXPECT_EQ(layers->add(d.rankLayer, layer), acad::eOk);
  layer->close();
  layers->close();
  _LayerSetOrder(db, d.rankLayer, 5);
  if (operatorHandles) padHandles(db, 0x2A);
  d.pipeLine = sewerLine(db);
  d.plainLine = addLineTo(db, d.rankLayer);

  const acad::AcDbObjectId shownClass = addUserClass(db, L"qorMod03_Darstellung", {{L"Objekt", 12, 0, false}});
  const acad::AcDbObjectId wrongClass = addUserClass(db, L"CLS_qorMod03_Darstellung", {{L"Objekt", 12, 0, false}});
  d.pipeClass = addUserClass(db, L"CLS_qorMod03_Haltung",
                             {{L"Name", 11, 0, true},
                              {L"Nummer", 1, 1, false},
                              {L"DN", 4, 2, false},
                              {L"Anzahl", 5, 3, false},
                              {L"Baujahr", 6, 4, false},
                              {L"Gefaelle", 7, 5, false},
                              {L"Laenge", 8, 6, false},
                              {L"Sohlhoehe", 9, 7, false},
                              {L"Material", 11, 8, false},
                              {L"Bemerkung", 11, 9, false},
                              {L"Darstellung", 12, 10, false},
                              {L"Schacht", 12, 11, false}});
  _GetDbOpenClass(db, d.pipeClass)->SetAttrValues(L"Material", L"Material//Werkstoff der Haltung");
  const acad::AcDbObjectId manholeClass =
      addUserClass(db, L"CLS_qorMod03_Schacht",
                   {{L"Name", 11, 0, true}, {L"Tiefe", 8, 1, false}, {L"Deckel", 12, 2, false}});
  const acad::AcDbObjectId coverClass = addUserClass(db, L"CLS_qorMod03_Deckel", {{L"Gewicht", 8, 0, false}});
  const acad::AcDbObjectId listClass =
      addUserClass(db, L"WL_qorMod03_Material", {{L"Name", 11, 0, true}, {L"Beschreibung", 11, 1, false}});

  for (const auto& [name, description] :
       {std::pair{"PVC", "Polyvinylchlorid"}, std::pair{"STZ", "Steinzeug"}}) {
    const acad::AcDbObjectId entry = _UsrObjectCreate(db, listClass);
    writeText(db, entry, L"Name", name);
    writeText(db, entry, L"Beschreibung", description);
  }

  d.representation = represent(db, shownClass, d.pipeLine);
  _ObjectSetElemKind(db, d.pipeLine, L"Regenwasser");

  d.cover = _UsrObjectCreate(db, coverClass);
  writeNumber<double>(db, d.cover, L"Gewicht", 80.0);
  d.manhole = _UsrObjectCreate(db, manholeClass);
  writeText(db, d.manhole, L"Name", "S 1");
  writeNumber<double>(db, d.manhole, L"Tiefe", 2.5);
  writeReference(db, d.manhole, L"Deckel", d.cover);

  d.pipe = _UsrObjectCreate(db, d.pipeClass);
  writeText(db, d.pipe, L"Name", "H 1");
  writeNumber<std::int16_t>(db, d.pipe, L"Nummer", -7);
  writeNumber<std::int16_t>(db, d.pipe, L"DN", 300);
  writeNumber<std::int32_t>(db, d.pipe, L"Anzahl", 70000);
  writeNumber<std::int64_t>(db, d.pipe, L"Baujahr", 1987);
  writeNumber<float>(db, d.pipe, L"Gefaelle", 0.5f);
  writeNumber<double>(db, d.pipe, L"Laenge", 42.123456789);
  // Type 9 holds ten bytes, the first eight a 64-bit real.
  std::array<unsigned char, 10> sole{};
  const double soleHeight = 101.25;
  std::memcpy(sole.data(), &soleHeight, sizeof soleHeight);
  EXPECT_TRUE(writeValue(db, d.pipe, L"Sohlhoehe", sole.data(), 1));
  writeText(db, d.pipe, L"Material", "PVC");
  writeReference(db, d.pipe, L"Darstellung", d.representation);
  writeReference(db, d.pipe, L"Schacht", d.manhole);

  d.orphanLine = sewerLine(db);
  represent(db, shownClass, d.orphanLine);
  d.wrongLine = sewerLine(db);
  const acad::AcDbObjectId wrongRepresentation = represent(db, wrongClass, d.wrongLine);
  const acad::AcDbObjectId other = _UsrObjectCreate(db, d.pipeClass);
  writeText(db, other, L"Name", "H 2");
  writeReference(db, other, L"Darstellung", wrongRepresentation);

  return d;
}

}  // namespace qortest
