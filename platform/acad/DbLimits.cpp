#include "platform/acad/DbLimits.h"

#include <map>

namespace acad {

namespace {

struct Limits {
  AcGePoint2d limmin{0, 0};
  AcGePoint2d limmax{420, 297};
  AcGePoint3d extmin{1e20, 1e20, 1e20};
  AcGePoint3d extmax{-1e20, -1e20, -1e20};
};

std::map<const AcDbDatabase*, Limits>& table() {
  static std::map<const AcDbDatabase*, Limits> limits;
  return limits;
}

Limits of(const AcDbDatabase* database) {
  const auto found = table().find(database);
  return found == table().end() ? Limits{} : found->second;
}

template <class Point>
ErrorStatus store(AcDbDatabase* database, Point Limits::*field, const Point& point) {
  if (!database) return eNullObjectPointer;
  table()[database].*field = point;
  return eOk;
}

}  // namespace

AcGePoint2d acdbLimmin(const AcDbDatabase* database) { return of(database).limmin; }
AcGePoint2d acdbLimmax(const AcDbDatabase* database) { return of(database).limmax; }
AcGePoint3d acdbExtmin(const AcDbDatabase* database) { return of(database).extmin; }
AcGePoint3d acdbExtmax(const AcDbDatabase* database) { return of(database).extmax; }
ErrorStatus acdbSetLimmin(AcDbDatabase* database, const AcGePoint2d& point) {
  return store(database, &Limits::limmin, point);
}
ErrorStatus acdbSetLimmax(AcDbDatabase* database, const AcGePoint2d& point) {
  return store(database, &Limits::limmax, point);
}
ErrorStatus acdbSetExtmin(AcDbDatabase* database, const AcGePoint3d& point) {
  return store(database, &Limits::extmin, point);
}
ErrorStatus acdbSetExtmax(AcDbDatabase* database, const AcGePoint3d& point) {
  return store(database, &Limits::extmax, point);
}

void detail::forgetLimits(const AcDbDatabase* database) { table().erase(database); }

}  // namespace acad
