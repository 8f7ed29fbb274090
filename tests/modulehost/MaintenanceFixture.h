// A drawing for the maintenance tests: the element test's document, with the
// application name "qor" registered, program layers (owned by a module, so
// carrying "qor" extended data) and lines on them.
#pragma once

#include <string>

#include "shell/Notices.h"
#include "datamodel/XDataFormat.h"
#include "elements/ElementFixture.h"
#include "platform/acad/DbObjectAccess.h"
#include "support/LayerLook.h"

namespace qortest {

class MaintenanceTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    RegisterqorApp(db, L"qor");
    data();
  }

  // A layer owned by the module, hidden or not.
  acad::AcDbObjectId programLayer(const wchar_t* name, bool hidden = false) {
    const acad::AcDbObjectId id = addLayer(name, false);
    acad::AcDbLayerTableRecord* layer = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layer, id, acad::kForWrite), acad::eOk);
    SetXDataOwner(layer, kOwner);
    layer->setIsHidden(hidden);
    layer->close();
    return id;
  }
  acad::AcDbObjectId lineOn(acad::AcDbObjectId layer) { return add(new acad::AcDbLine({0, 0, 0}, {1, 1, 0}), layer); }

  // The name of the record, erased or not.
  static std::wstring nameOf(acad::AcDbObjectId id) {
    acad::AcDbSymbolTableRecord* record = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(record, id, acad::kForRead, true), acad::eOk);
    const std::wstring name = record ? record->name() : L"";
    if (record) record->close();
    return name;
  }
  static bool hiddenOf(acad::AcDbObjectId id) { return lookOf(id).hidden; }
  std::wstring notices() { return _NoticeListGet(document).GetWideText(); }
};

}  // namespace qortest
