// The object module loaded once for the whole program (the kernel never
// unloads it either), the shared-open list, and a database whose objects go
// through a drawing file and back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "objects/qorObjClass.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DynamicLinker.h"

namespace qortest {

class ObjectModuleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(acad::DynamicLinker::instance().loadModule(OBJECT_MODULE_PATH)); }
};

// A class's object that files the given fields after the given version, as an
// older (or newer) build of the class did; it is filed under the class's name.
template <class T>
class Versioned : public T {
 public:
  Versioned(std::uint32_t version, std::function<void(acad::AcDbDwgFiler*)> fields)
      : version_(version), fields_(std::move(fields)) {}
  acad::ErrorStatus dwgOutFields(acad::AcDbDwgFiler* filer) const override {
    const acad::ErrorStatus status = _QorDwgOutBegin(this, filer, version_);
    if (status != acad::eOk) return status;
    if (fields_) fields_(filer);
    return filer->filerStatus();
  }

 private:
  std::uint32_t version_;
  std::function<void(acad::AcDbDwgFiler*)> fields_;
};

class ObjectModule : public ::testing::Test {
 public:
  void SetUp() override { _ObjectCacheCreate(); }
  void TearDown() override { _ObjectCacheFree(); }

  // Makes the object resident in the database, closed.
  static acad::AcDbObjectId add(acad::AcDbDatabase& database, acad::AcDbObject* object) {
    acad::AcDbObjectId id;
    EXPECT_EQ(database.addAcDbObject(id, object), acad::eOk);
    object->close();
    return id;
  }
  // The database through its drawing file, read anew.
  static std::unique_ptr<acad::AcDbDatabase> reread(const acad::AcDbDatabase& database) {
    auto read = std::make_unique<acad::AcDbDatabase>(false);
    EXPECT_EQ(read->readDrawing(database.writeDrawing()), acad::eOk) << read->lastError();
    return read;
  }
  // The object of the same handle in another database, open for read; the
  // caller closes it.
  template <class T>
  static T* openIn(acad::AcDbDatabase& database, acad::AcDbObjectId original) {
    acad::AcDbObjectId id;
    if (database.getAcDbObjectId(id, false, original.handle()) != acad::eOk) return nullptr;
    acad::AcDbObject* object = nullptr;
    if (acad::acdbOpenAcDbObject(object, id, acad::kForRead) != acad::eOk) return nullptr;
    T* typed = T::cast(object);
    if (!typed) object->close();
    return typed;
  }
};

}  // namespace qortest
