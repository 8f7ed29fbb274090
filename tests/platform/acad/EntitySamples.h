// One element of each entity class of the host, drawn into a drawing: for the
// DXF tests and the cadhost command that draws them all. A new class is one
// row of the table in EntitySamples.cpp.
#pragma once

#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"

namespace acadtest {

struct EntitySample {
  const char* className;
  // Draws the element (model space; a viewport in paper space; an ownerless
  // point-cloud definition) with what it needs beside it, and answers its id;
  // what it draws is closed.
  acad::AcDbObjectId (*draw)(acad::AcDbDatabase& db);
  // Its geometry as numbers, from the object open for read: what the DXF
  // reader must give back. Angles in degrees, as the file holds them.
  std::vector<double> (*geometry)(const acad::AcDbObject& object);
  // The same numbers from ezdxf's entity or object e (a Python expression giving a flat
  // list); null for classes of which ezdxf carries no geometry.
  const char* ezdxfGeometry;
};

const std::vector<EntitySample>& entitySamples();

// The block record of that name ("*Model_Space"), null when there is none.
acad::AcDbObjectId blockOf(acad::AcDbDatabase& db, const wchar_t* name);

// Draws every sample; the ids in the table's order.
std::vector<acad::AcDbObjectId> drawEntitySamples(acad::AcDbDatabase& db);

}  // namespace acadtest
