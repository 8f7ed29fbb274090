// The host's transient graphics: drawables shown in viewports without being in
// a drawing. Nothing is drawn; what is shown is kept for tests.
#pragma once

#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/GiWorldDraw.h"

namespace acad {

enum AcGiTransientDrawingMode : int {
  kAcGiMain = 0,
  kAcGiSprite,
  kAcGiDirectShortTerm,
  kAcGiHighlight,
  kAcGiDirectTopmost,
  kAcGiContrast,
};

class AcGiTransientManager {
 public:
  struct Transient {
    AcGiDrawable* drawable;
    AcGiTransientDrawingMode mode;
    int subDrawingMode;
    std::vector<int> viewports;
  };
  // False for a null drawable or one that is shown already.
  bool addTransient(AcGiDrawable* drawable, AcGiTransientDrawingMode mode, int subDrawingMode,
                    const AcArray<int>& viewportNumbers);
  // False for a drawable that is not shown.
  bool eraseTransient(AcGiDrawable* drawable, const AcArray<int>& viewportNumbers);
  void updateTransient(AcGiDrawable* drawable, const AcArray<int>& viewportNumbers);

  const std::vector<Transient>& transients() const { return transients_; }
  int updates() const { return updates_; }

 private:
  std::vector<Transient> transients_;
  int updates_ = 0;
};

AcGiTransientManager* acgiGetTransientManager();

}  // namespace acad
