// The object kinds of the host classes the stand-in has, and their names.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dbopen/DataModelFixture.h"
#include "datamodel/ObjectKind.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorClass.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

using ObjectKinds = qortest::DataModel;

// Checks how host objects map to numeric kinds and how those numbers map to display names. The
// first test makes one fresh object per listed class, outside any drawing, and asks for its kind
// by pointer; it then asks by id for objects of the fixture's drawing, so both ways in are
// covered. The second test goes from number to name alone and needs no object.
TEST_F(ObjectKinds, KindOfEveryHostClass) {
  struct Case {
    const char* what;
    std::function<AcDbObject*()> make;
    TCADObjectKind kind;
  };
  // Containers such as a dictionary or a table are expected as 0, the same answer that a null
  // pointer and a null id get below.
  const Case cases[] = {
      {"user object", [] { return new qorObject; }, 15},
      {"user class", [] { return new qorClass; }, 14},
      {"line", [] { return new AcDbLine; }, 6},
      {"point", [] { return new AcDbPoint; }, 5},
      {"circle", [] { return new AcDbCircle; }, 7},
      {"text", [] { return new AcDbText; }, 11},
      {"block reference", [] { return new AcDbBlockReference; }, 8},
      {"group", [] { return new AcDbGroup; }, 10},
      {"layer", [] { return new AcDbLayerTableRecord; }, 3},
      {"linetype", [] { return new AcDbLinetypeTableRecord; }, 4},
      {"text style", [] { return new AcDbTextStyleTableRecord; }, 12},
      {"block definition", [] { return new AcDbBlockTableRecord; }, 19},
      {"dictionary", [] { return new AcDbDictionary; }, 0},
      {"layer table", [] { return new AcDbLayerTable; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The object never enters a database, so the unique_ptr is its owner and deletes it at the end
    // of the pass.
    std::unique_ptr<AcDbObject> object(c.make());
    EXPECT_EQ(_GetAcDbObjectKind(object.get()), c.kind);
  }
  EXPECT_EQ(_GetAcDbObjectKind(nullptr), 0);
  EXPECT_EQ(_ObjectGetKind(db, line), 6);
  EXPECT_EQ(_ObjectGetKind(db, db->layerZero()), 3);
  EXPECT_EQ(_ObjectGetKind(db, AcDbObjectId::kNull), 0);
}

TEST_F(ObjectKinds, DisplayNames) {
  // The kind is a plain int so that numbers without a name of their own, such as 16 or 200, can
  // stand in the table.
  struct Case {
    int kind;
    const wchar_t* name;
  } const cases[] = {
      {0, L"unbekannt"},           {1, L"F\u00fcllpolygon"}, {7, L"Bogen"},       {9, L"Fl\u00e4che"},
      {15, L"User-Objekt"},        {16, L"unbekannt"},       {17, L"unbekannt"},  {21, L"unbekannt"},
      {22, L"Volumenk\u00f6rper"}, {29, L"benannte Gruppe"}, {30, L"OLE-Objekt"}, {31, L"unbekannt"},
      {200, L"unbekannt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(_ObjectGetKindDesc(static_cast<TCADObjectKind>(c.kind)).GetWideText(), c.name) << c.kind;
}

}  // namespace
