// The land classes by the host class name, spelt exactly as the host spells
// them, and the area access that answers nothing without a land bridge.
#include "civil/Land.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/acad/DbEntities.h"
#include "platform/civil/CivilObjects.h"

namespace {

TEST(Land, ClassesByHostClassName) {
  civil::registerClasses();
  const struct {
    const char* what;
    std::unique_ptr<acad::AcDbObject> object;
    int landClass;
  } cases[] = {{"surface face", std::make_unique<civil::AeccDbFace>(), 2},
               {"catchment area", std::make_unique<civil::AeccDbCatchmentArea>(), 3},
               {"the alignment as the table spells it", std::make_unique<civil::AeccDbAligment>(), 5},
               {"the alignment as the host spells it", std::make_unique<civil::AeccDbAlignment>(), 0},
               {"a line", std::make_unique<acad::AcDbLine>(), 0}};
  for (const auto& c : cases) EXPECT_EQ(TLand::GetObjectLandClass(c.object.get()), c.landClass) << c.what;
  EXPECT_EQ(TLand::GetObjectLandClass(nullptr), 0);
  const TLand land;
  double area = -1, perimeter = -1;
  EXPECT_FALSE(land.GetAreaProperties(acad::AcDbObjectId(), area, perimeter));
}

}  // namespace
