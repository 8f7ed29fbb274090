// Copying drawing objects within a drawing and between two drawings.
#include <gtest/gtest.h>

#include <cstring>

#include "dbopen/DataModelFixture.h"
#include "datamodel/ObjectCopy.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

class ObjectCopy : public qortest::DataModel {
 protected:
  static std::wstring layerNameOf(AcDbObjectId entity) {
    AcDbEntity* opened = nullptr;
    EXPECT_EQ(acdbOpenObject(opened, entity, kForRead), eOk);
    const AcDbObjectId layer = opened->layerId();
    opened->close();
    AcDbLayerTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, layer, kForRead), eOk);
    std::wstring name;
    record->getName(name);
    record->close();
    return name;
  }
};

// A line on a layer of its own goes into the other drawing and takes its layer
// along; copied back it lands on the layer that is there already, and both
// copies keep the geometry.
TEST_F(ObjectCopy, IntoAnotherDrawingAndBack) {
  const AcDbObjectId locked = addLockedLayer();
  const AcDbObjectId source = addLine(locked);
  AcApDocument* other = acDocManagerPtr()->newDocument();
  AcDbDatabase* otherDb = other->database();

  const AcDbObjectId copy = _ObjectCopyObject(otherDb, source, db, 1);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.database(), otherDb);
  EXPECT_EQ(_ObjectGetKind(otherDb, copy), 6);
  EXPECT_EQ(layerNameOf(copy), L"gesperrt");
  EXPECT_EQ(lineEnd(copy), 1.0);

  const AcDbObjectId back = _ObjectCopyObject(db, copy, otherDb, 1);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.database(), db);
  EXPECT_NE(back, source);
  AcDbEntity* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, back, kForRead), eOk);
  EXPECT_EQ(opened->layerId(), locked) << "the layer the drawing has is kept";
  opened->close();

  // A layer record goes into the other drawing's layer table.
  const AcDbObjectId layerCopy = _ObjectCopyObject(otherDb, locked, db, 1);
  EXPECT_FALSE(layerCopy.isNull());
  EXPECT_EQ(_ObjectGetKind(otherDb, layerCopy), 3);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(ObjectCopy, WithinTheDrawingAndWhatIsNotCopied) {
  const AcDbObjectId copy = _ObjectCopyObject(db, line, nullptr, 1);
  ASSERT_FALSE(copy.isNull());
  EXPECT_NE(copy, line);
  EXPECT_EQ(_ObjectGetKind(db, copy), 6);

  TCADUsrAttrDesc attribute{};
  std::strcpy(attribute.Name, "Wert");
  attribute.AttrType = 8;
  const AcDbObjectId classId = _UsrClassCreate(db, L"Klasse", &attribute, 1);
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  CommandLine::instance().clearTranscript();
  EXPECT_TRUE(_ObjectCopyObject(db, object, nullptr, 1).isNull()) << "a user object";
  EXPECT_TRUE(_ObjectCopyObject(db, classId, nullptr, 1).isNull()) << "a user class";
  EXPECT_TRUE(_ObjectCopyObject(db, db->namedObjectsDictionaryId(), nullptr, 1).isNull()) << "kind 0";
  EXPECT_TRUE(printed().empty()) << "without a message";
  EXPECT_TRUE(_ObjectCopyObject(db, AcDbObjectId::kNull, nullptr, 1).isNull());
}

}  // namespace
