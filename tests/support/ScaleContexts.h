// Whether an object carries an annotation scale of the drawing's scale list,
// as the host's context interface of the object answers it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbObject.h"

namespace qortest {

inline bool carriesScale(acad::AcDbObjectContextCollection* scales, acad::AcDbObjectId id, const wchar_t* name) {
  acad::AcDbObject* object = nullptr;
  EXPECT_EQ(acad::acdbOpenAcDbObject(object, id, acad::kForRead), acad::eOk);
  if (!object) return false;
  std::unique_ptr<acad::AcDbObjectContext> scale(scales->getContext(name));
  auto* contexts =
      acad::AcDbObjectContextInterface::cast(object->queryX(acad::AcDbObjectContextPE::desc()));
  const bool has = contexts && scale && contexts->hasContext(object, *scale);
  object->close();
  return has;
}

}  // namespace qortest
