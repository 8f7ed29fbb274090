// Inside the host only: the frames of the entity classes' getters and setters
// and the filing of their geometry values.
#pragma once

#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Geometry.h"

namespace acad {
class AcCmColor;
}

namespace acad::detail {

// A colour filed as its method, index and red-green-blue bytes; a method the
// reader does not know, or an index out of range, reads as the fallback.
void writeColor(AcDbDwgFiler* filer, const AcCmColor& color);
AcCmColor readColor(AcDbDwgFiler* filer, const AcCmColor& fallback);

// A getter: the object must be open for read.
template <class T>
const T& readField(const AcDbObject* object, const T& field) {
  object->assertReadEnabled();
  return field;
}

// One setter frame: the object must be open for write; the change is recorded.
template <class T, class Value>
ErrorStatus setField(AcDbObject* object, T& field, const Value& value) {
  if (!object->isWriteEnabled()) return eNotOpenForWrite;
  object->assertWriteEnabled();
  field = value;
  return eOk;
}

inline AcGePoint3d readPoint(AcDbDwgFiler* filer) {
  double xyz[3] = {0, 0, 0};
  filer->readPoint3d(xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

inline void writePoint(AcDbDwgFiler* filer, const AcGePoint3d& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  filer->writePoint3d(xyz);
}

inline AcGeVector3d readVector(AcDbDwgFiler* filer) { return readPoint(filer).asVector(); }

inline void writeVector(AcDbDwgFiler* filer, const AcGeVector3d& v) { writePoint(filer, {v.x, v.y, v.z}); }

inline AcGePoint2d readPoint2d(AcDbDwgFiler* filer) {
  AcGePoint2d p;
  filer->readDouble(&p.x);
  filer->readDouble(&p.y);
  return p;
}

inline void writePoint2d(AcDbDwgFiler* filer, const AcGePoint2d& p) {
  filer->writeDouble(p.x);
  filer->writeDouble(p.y);
}

inline double readReal(AcDbDwgFiler* filer) {
  double value = 0;
  filer->readDouble(&value);
  return value;
}

inline int16_t readShort(AcDbDwgFiler* filer) {
  int16_t value = 0;
  filer->readInt16(&value);
  return value;
}

inline int32_t readLong(AcDbDwgFiler* filer) {
  int32_t value = 0;
  filer->readInt32(&value);
  return value;
}

inline bool readFlag(AcDbDwgFiler* filer) {
  bool value = false;
  filer->readBool(&value);
  return value;
}

// A normal read from a file or a DXF group: a zero vector would make every
// plane computation divide by zero, so it becomes the Z axis.
inline AcGeVector3d soundNormal(const AcGeVector3d& normal) {
  return normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
}

// A vector read from a file that must not be zero (a view direction): the Z
// axis in place of a zero vector, else as it stands.
inline AcGeVector3d nonZero(const AcGeVector3d& v) { return v.isZeroLength() ? AcGeVector3d::kZAxis : v; }

}  // namespace acad::detail
