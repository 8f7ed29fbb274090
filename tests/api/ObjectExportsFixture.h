// The drawing-object exports in-process: a module's model (module 16) in a new
// drawing, and reading what the exports made past the kernel.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "support/KernelShell.h"

namespace qortest {

// Gives a test the model the exports take as their first argument and the database behind it, with
// helpers that look at the result through the host's own classes instead of the exports under
// test.
class ObjectExports : public KernelShell {
 protected:
  static constexpr TqorModul kModule = 16;

  void SetUp() override {
    // The base class goes first: document is used by the two lines after it.
    KernelShell::SetUp();
    model = _ModelFind(document, kModule, true);
    db = document->database();
  }

  template <class T>
  void read(TObjectHandle handle, const std::function<void(const T&)>& look) const {
    acad::AcDbObject* object = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(object, _HandleObjectId(handle), acad::kForRead), acad::eOk);
    const T* typed = acad::AcRxObject::cast<T>(object);
    // An expectation and not an assertion: an object of the wrong type must still reach close,
    // since one left open for reading would block later opening for writing.
    EXPECT_NE(typed, nullptr);
    if (typed) look(*typed);
    object->close();
  }
  int modelSpaceCount() const {
    acad::AcDbBlockTable* blocks = nullptr;
    // A failed opening gives -1, which no count can equal, so it is not taken for an empty model
    // space.
    if (acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead) != acad::eOk) return -1;
    acad::AcDbObjectId modelSpace;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    acad::AcDbBlockTableRecord* space = nullptr;
    int count = 0;
    if (acad::acdbOpenObject(space, modelSpace, acad::kForRead) != acad::eOk) return -1;
    for (auto it = space->newIterator(); !it->done(); it->step()) ++count;
    space->close();
    return count;
  }

  ModelHandle model = nullptr;
  // Borrowed from document, which keeps it; the fixture never frees it.
  acad::AcDbDatabase* db = nullptr;
};

}  // namespace qortest
