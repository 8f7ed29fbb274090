// A document of the kernel's shell with helpers that make layers and entities
// through the host directly, so that the functions under test meet the
// drawing as a user's would leave it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "elements/AcadOpenLayer.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/BlockSupport.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace qortest {

class Properties : public KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    db = document->database();
    ASSERT_NE(data(), nullptr);
    list = data()->GetOpenLayerList();
    ASSERT_NE(list, nullptr);
  }

  acad::AcDbObjectId addLayer(const wchar_t* name, bool hidden = false) {
    auto* layer = new acad::AcDbLayerTableRecord;
    if (hidden) layer->setIsHidden(true);
    return acadtest::addRecord(db->layerTableId(), layer, name);
  }

  acad::AcDbObjectId addLinetype(const wchar_t* name) {
    return acadtest::addRecord(db->linetypeTableId(), new acad::AcDbLinetypeTableRecord, name);
  }

  acad::AcDbObjectId layerId(const wchar_t* name) {
    acad::AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId id;
    if (layers) {
      layers->getAt(name, id);
      layers->close();
    }
    return id;
  }

  std::wstring recordName(acad::AcDbObjectId id) {
    acad::AcDbLayerTableRecord* record = nullptr;
    if (acad::acdbOpenObject(record, id, acad::kForRead) != acad::eOk) return L"?";
    const std::wstring name = record->name();
    record->close();
    return name;
  }

  // Appended to model space and closed.
  acad::AcDbObjectId addEntity(acad::AcDbEntity* entity) {
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId modelSpace;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    return acadtest::appendTo(modelSpace, entity);
  }

  acad::AcDbObjectId addLine() { return addEntity(new acad::AcDbLine({0, 0, 0}, {10, 0, 0})); }

  // The drawing written as DXF and read by ezdxf: the script finds the file
  // read as d and prints one "key|value" line per item.
  std::map<std::string, std::string> readByEzdxf(const std::string& script) {
    TempFolder folder;
    const std::string path = folder.file("drawing.dxf");
    EXPECT_EQ(db->dxfOut(win::WideFromUtf8(path).c_str()), acad::eOk);
    const auto result = runProgram("/usr/bin/python3 - '" + path + "'",
                                   "import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\n" + script);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    std::map<std::string, std::string> values;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
      const auto bar = line.find('|');
      values[line.substr(0, bar)] = bar == std::string::npos ? std::string() : line.substr(bar + 1);
    }
    return values;
  }

  acad::AcDbDatabase* db = nullptr;
  TAcadOpenLayerList* list = nullptr;
};

}  // namespace qortest
