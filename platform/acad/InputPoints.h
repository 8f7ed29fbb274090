// The input-point manager of each document and its filter: the host hands the
// filter every cursor position while the operator is asked for input. Here
// the cursor moves when the host's parts (cadhost's "cursor" directive) say so.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcApDocument;

class AcEdInputPoint {
 public:
  AcApDocument* document() const { return document_; }
  // The host computed a point for the cursor (always, in the stand-in).
  bool pointComputed() const { return computed_; }
  const AcGePoint3d& computedPoint() const { return computedPoint_; }
  const AcGePoint3d& rawPoint() const { return rawPoint_; }
  // The entities under the cursor's aperture, while forced picking is on.
  const AcDbObjectIdArray& pickedEntities() const { return picked_; }

 private:
  friend class AcEdInputPointManager;
  AcApDocument* document_ = nullptr;
  bool computed_ = false;
  AcGePoint3d computedPoint_, rawPoint_;
  AcDbObjectIdArray picked_;
};

class AcEdInputPointFilterResult {
 public:
  // The point the host takes; the computed point unless the filter sets another.
  const AcGePoint3d& newPoint() const { return newPoint_; }
  void setNewPoint(const AcGePoint3d& point) { newPoint_ = point; }

 private:
  friend class AcEdInputPointManager;
  AcGePoint3d newPoint_;
};

class AcEdInputPointFilter {
 public:
  virtual ~AcEdInputPointFilter() = default;
  virtual ErrorStatus processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult& output) = 0;
};

// A document's manager (AcApDocument::inputPointManager): one filter at a time.
class AcEdInputPointManager {
 public:
  explicit AcEdInputPointManager(AcApDocument* document) : document_(document) {}
  // eInvalidInput for null; eDuplicateKey while another filter is registered
  // (the caller revokes it first).
  ErrorStatus registerPointFilter(AcEdInputPointFilter* filter);
  // eNotApplicable when none is registered.
  ErrorStatus revokePointFilter();
  AcEdInputPointFilter* currentPointFilter() const { return filter_; }
  // Forced picking nests: each turn-on needs its turn-off.
  ErrorStatus turnOnForcedPick();
  ErrorStatus turnOffForcedPick();
  int forcedPickCount() const { return forcedPicks_; }

  // The host: the cursor moved to the point (a cursor directive, a point
  // answer, a jig sample). The filter hears it with the entities under the
  // aperture when forced picking is on; the point it answers becomes the
  // cursor's.
  void moveCursor(const AcGePoint3d& point);
  const AcGePoint3d& cursor() const { return cursor_; }

 private:
  AcApDocument* document_;
  AcEdInputPointFilter* filter_ = nullptr;
  int forcedPicks_ = 0;
  AcGePoint3d cursor_;
};

}  // namespace acad
