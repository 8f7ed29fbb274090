// The DXF filer: what objects write their DXF groups to and read them from.
//
// Each class writes its subclass marker (group 100 with its class name) and its
// groups after its base class's, as in the DXF format; reading finds a class's
// groups by that marker. The file writer puts the entity type (group 0) before
// and the extended data after an object's groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Geometry.h"

namespace acad {

// One group as read: the value in the form its code gives it. A point is the
// x group with the y and z groups that follow it.
struct DxfGroup {
  int code = 0;
  std::wstring text;
  double real = 0;
  int64_t integer = 0;
  AcGePoint3d point;
  AcDbObjectId id;  // handles, resolved in the database being read
};

class AcDbDxfFiler {
 public:
  virtual ~AcDbDxfFiler() = default;

  virtual AcDbDatabase* database() const = 0;
  // The first failure sticks, as for the DWG filer.
  virtual ErrorStatus filerStatus() const = 0;
  virtual void setFilerStatus(ErrorStatus status) = 0;

  virtual ErrorStatus writeString(int code, const std::wstring& text) = 0;
  virtual ErrorStatus writeInt16(int code, int16_t value) = 0;
  virtual ErrorStatus writeInt32(int code, int32_t value) = 0;
  virtual ErrorStatus writeUInt32(int code, uint32_t value) = 0;
  virtual ErrorStatus writeDouble(int code, double value) = 0;
  // x, y and z under the code and the code + 10 and + 20.
  virtual ErrorStatus writePoint3d(int code, const AcGePoint3d& point) = 0;
  virtual ErrorStatus writePoint2d(int code, const AcGePoint2d& point) = 0;
  // The handle of the id, hexadecimal; "0" for the null id.
  virtual ErrorStatus writeObjectId(int code, const AcDbObjectId& id) = 0;
  // Binary data as hexadecimal chunks of at most 127 bytes, each under the code.
  virtual ErrorStatus writeBytes(int code, const std::vector<uint8_t>& bytes) = 0;
  // Whether the file holds the object of the id: a reference to one it does
  // not hold is written as the null handle; a container leaves such entries out.
  virtual bool holds(const AcDbObjectId& id) const { return !id.isNull(); }

  ErrorStatus writeSubclassMarker(const wchar_t* className) { return writeString(100, className); }
  ErrorStatus writeBool(int code, bool value) { return writeInt16(code, value ? 1 : 0); }
  ErrorStatus writeVector3d(int code, const AcGeVector3d& v) { return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z)); }
  // Angles stand in degrees in the file.
  ErrorStatus writeAngle(int code, double radians) { return writeDouble(code, radians * 180 / AcGe::kPi); }

  // Moves to the groups after the subclass marker of the class; false when the
  // object has none.
  virtual bool atSubclassData(const wchar_t* className) = 0;
  // The next group up to the next subclass marker; eEndOfFile there and at the
  // object's end.
  virtual ErrorStatus readItem(DxfGroup& group) = 0;
  // The group read last is read again next.
  virtual void pushBackItem() = 0;
};

// Angles read from the file, in radians.
inline double dxfAngle(const DxfGroup& group) { return group.real * AcGe::kPi / 180; }

}  // namespace acad
