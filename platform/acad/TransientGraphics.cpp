#include "platform/acad/TransientGraphics.h"

#include <algorithm>

namespace acad {

bool AcGiTransientManager::addTransient(AcGiDrawable* drawable, AcGiTransientDrawingMode mode, int subDrawingMode,
                                        const AcArray<int>& viewportNumbers) {
  if (!drawable) return false;
  if (std::any_of(transients_.begin(), transients_.end(), [&](const Transient& t) { return t.drawable == drawable; }))
    return false;
  transients_.push_back(
      Transient{drawable, mode, subDrawingMode, std::vector<int>(viewportNumbers.begin(), viewportNumbers.end())});
  return true;
}

bool AcGiTransientManager::eraseTransient(AcGiDrawable* drawable, const AcArray<int>& /*viewportNumbers*/) {
  auto it = std::find_if(transients_.begin(), transients_.end(),
                         [&](const Transient& t) { return t.drawable == drawable; });
  if (it == transients_.end()) return false;
  transients_.erase(it);
  return true;
}

void AcGiTransientManager::updateTransient(AcGiDrawable* /*drawable*/, const AcArray<int>& /*viewportNumbers*/) {
  ++updates_;
}

AcGiTransientManager* acgiGetTransientManager() {
  static AcGiTransientManager manager;
  return &manager;
}

}  // namespace acad
