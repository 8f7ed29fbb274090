// A drawing with building elements of the sewer module 3 as the IFC export
// finds them: two pipes of the class "CLS_qorMod03_Haltung", each drawn as
// one 3D solid (owner module 3, an element-kind text of its own) through a
// representation object "qorMod03_Darstellung". Optionally the first pipe
// also has a block reference, and a manhole element of its own kind.
// tests/data/civil/bim.dwg is the plain form.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "interaction/ElementDrawing.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/ge/GeMatrix3d.h"

namespace civiltest {

using acad::AcDbObjectId;

struct BimDrawing {
  AcDbObjectId solids[2], pipes[2];
  AcDbObjectId reference;  // of the first pipe, when asked for
};

// The texts of the second pipe's remark, as a module may write them.
inline constexpr const char* kAwkwardRemark =
    "Rohr \"DN 300\" <alt> & neu, O'Brien, C:\\Kanal, Stra\xdf"
    "e";

inline AcDbObjectId addEntity(acad::AcDbDatabase* db, acad::AcDbEntity* entity) {
  acad::AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
  AcDbObjectId modelSpace;
  blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  acad::AcDbBlockTableRecord* model = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(model, modelSpace, acad::kForWrite), acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(model->appendAcDbEntity(id, entity), acad::eOk);
  model->close();
  SetXDataOwner(entity, qortest::kSewer);
  entity->close();
  return id;
}

// A box of 2 x 1 x 1 with its low corner at x.
inline AcDbObjectId addBox(acad::AcDbDatabase* db, double x, const wchar_t* kind) {
  auto* solid = new acad::AcDb3dSolid;
  EXPECT_EQ(solid->createBox(2, 1, 1), acad::eOk);
  solid->transformBy(acad::AcGeMatrix3d::translation({x + 1, 0.5, 0.5}));
  const AcDbObjectId id = addEntity(db, solid);
  _ObjectSetElemKind(db, id, kind);
  return id;
}

// A block of the name holding the entities, which it takes over.
inline AcDbObjectId addBlock(acad::AcDbDatabase* db, const wchar_t* name,
                             std::initializer_list<acad::AcDbEntity*> entities) {
  acad::AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForWrite), acad::eOk);
  auto* record = new acad::AcDbBlockTableRecord;
  record->setName(name);
  AcDbObjectId block;
  EXPECT_EQ(blocks->add(block, record), acad::eOk);
  for (acad::AcDbEntity* entity : entities) {
    EXPECT_EQ(record->appendAcDbEntity(entity), acad::eOk);
    entity->close();
  }
  record->close();
  blocks->close();
  return block;
}

inline AcDbObjectId addReference(acad::AcDbDatabase* db) {
  const AcDbObjectId block = addBlock(db, L"Schacht", {new acad::AcDbLine({0, 0, 0}, {1, 1, 1})});
  return addEntity(db, new acad::AcDbBlockReference({20, 0, 0}, block));
}

inline BimDrawing buildBimDrawing(acad::AcDbDatabase* db, bool withReference = false) {
  using qortest::writeNumber;
  using qortest::writeReference;
  using qortest::writeText;
  BimDrawing d;
  RegisterqorApp(db, L"qor");
  const AcDbObjectId shownClass = qortest::addUserClass(db, L"qorMod03_Darstellung", {{L"Objekt", 12, 0, false}});
  const AcDbObjectId pipeClass = qortest::addUserClass(db, L"CLS_qorMod03_Haltung",
                                                       {{L"Name", 11, 0, true},
                                                        {L"DN", 4, 1, false},
                                                        {L"Laenge", 8, 2, false},
                                                        {L"Material", 11, 3, false},
                                                        {L"Bemerkung", 11, 4, false},
                                                        {L"Darstellung", 12, 5, false},
                                                        {L"Symbol", 12, 6, false}});
  const char* names[] = {"H 1", "H 2"};
  const wchar_t* kinds[] = {L"Regenwasser", L"Schmutzwasser"};
  const char* remarks[] = {"neu", kAwkwardRemark};
  for (int i = 0; i < 2; ++i) {
    d.solids[i] = addBox(db, 10.0 * i, kinds[i]);
    d.pipes[i] = _UsrObjectCreate(db, pipeClass);
    writeText(db, d.pipes[i], L"Name", names[i]);
    writeNumber<std::int16_t>(db, d.pipes[i], L"DN", static_cast<std::int16_t>(300 + 100 * i));
    writeNumber<double>(db, d.pipes[i], L"Laenge", 42.5 + i);
    writeText(db, d.pipes[i], L"Material", "PVC");
    writeText(db, d.pipes[i], L"Bemerkung", remarks[i]);
    writeReference(db, d.pipes[i], L"Darstellung", qortest::represent(db, shownClass, d.solids[i]));
  }
  if (withReference) {
    d.reference = addReference(db);
    _ObjectSetElemKind(db, d.reference, L"Regenwasser");
    writeReference(db, d.pipes[0], L"Symbol", qortest::represent(db, shownClass, d.reference));
  }
  return d;
}

}  // namespace civiltest
