// What the ray and the construction line share: a base point and a direction
// handed to the host as given and read back as its unit direction. Their
// properties follow the append; a change is closed changed only when it
// succeeded and is not redrawn. Used by Ray.cpp and Straight.cpp only.
#pragma once

#include "elements/ElementFrame.h"

namespace ElementFrame {

struct TInfiniteLineNames {
  const wchar_t* store;
  const wchar_t* get;
  const wchar_t* set;
};

template <class Host>
acad::AcDbObjectId StoreInfiniteLine(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& base,
                                     const acad::AcGeVector3d& direction, const TObjectParams* params,
                                     const TInfiniteLineNames& names) {
  return StoreEntity(owner, document, params, names.store, {.lineTypeScale = true, .paramsAfterAppend = true}, [&] {
    auto* line = new Host;
    line->setBasePoint(base);
    line->setUnitDir(direction);
    return line;
  });
}

template <class Host>
bool GetInfiniteLineEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& base, acad::AcGeVector3d& direction) {
  return ReadEnt<Host>(entity, [&](const Host& line) {
    base = line.basePoint();
    direction = line.unitDir();
  });
}

// The host's setters give no status: true whenever the switch to write did.
template <class Host>
bool SetInfiniteLineEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& base, const acad::AcGeVector3d& direction,
                        const TInfiniteLineNames& names) {
  return ChangeEnt<Host>(
      entity, names.set, [&](Host& line) { line.setBasePoint(base); }, [&](Host& line) { line.setUnitDir(direction); });
}

template <class Host>
bool GetInfiniteLine(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& base,
                     acad::AcGeVector3d& direction, const TInfiniteLineNames& names) {
  return ReadById(document, id, names.get,
                  [&](const acad::AcDbEntity* entity) { return GetInfiniteLineEnt<Host>(entity, base, direction); });
}

template <class Host>
bool SetInfiniteLine(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& base,
                     const acad::AcGeVector3d& direction, const TInfiniteLineNames& names) {
  return ChangeById(document, id, names.set, {.changedOnlyOnSuccess = true, .redraw = TSetDepartures::kNever},
                    [&](acad::AcDbEntity* entity) { return SetInfiniteLineEnt<Host>(entity, base, direction, names); });
}

}  // namespace ElementFrame
