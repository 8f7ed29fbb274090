// The fixture of the tests of the editor's input: a new drawing, entities
// appended to its model space, no scripted answers or filters left behind, and
// every selection set that a test opened freed again.
#pragma once

#include <gtest/gtest.h>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/SelectionSets.h"

namespace acadtest {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openSets = acad::acadOpenSelectionSets();
    acad::ScriptedInput::instance().clear();
    document = acad::AcApDocManager::instance().newDocument();
  }
  void TearDown() override {
    acad::CommandLine::instance().setSink(nullptr);
    acad::AcApDocManager::instance().closeAll();
    acad::ScriptedInput::instance().clear();
    acad::acedSSSetKwordCallbackPtr(nullptr);
    acad::acadSetApertureReject(false);
    EXPECT_EQ(acad::acadOpenSelectionSets(), openSets) << "a selection set was left open";
  }

  // Appends the entity to model space and closes it.
  acad::AcDbObjectId add(acad::AcDbEntity* entity) const {
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model,
                                   acad::detail::findRecord(document->database()->blockTableId(),
                                                            acad::ACDB_MODEL_SPACE),
                                   acad::kForWrite),
              acad::eOk);
    acad::AcDbObjectId id;
    model->appendAcDbEntity(id, entity);
    entity->close();
    model->close();
    return id;
  }

  static void answer(const wchar_t* text) {
    acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, text);
  }

  acad::AcApDocument* document = nullptr;
  int openSets = 0;
};

}  // namespace acadtest
