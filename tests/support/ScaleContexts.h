// Whether an object carries an annotation scale of the drawing's scale list,
// as the host's context interface of the object answers it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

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

// Adds scales "1:N" of one paper unit to N drawing units to the drawing's list.
inline void addAnnotationScales(acad::AcDbObjectContextCollection* scales,
                                std::initializer_list<std::pair<const wchar_t*, double>> named) {
  for (const auto& [name, drawing] : named) {
    acad::AcDbAnnotationScale scale;
    scale.setName(name);
    scale.setPaperUnits(1);
    scale.setDrawingUnits(drawing);
    ASSERT_EQ(scales->addContext(&scale), acad::eOk);
  }
}

}  // namespace qortest
