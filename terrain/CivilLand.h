// The Civil 3D land database as the terrain models reach it. The automation
// wrappers live above the terrain: the level that owns them registers the
// maker at kernel start-up, and each TDgm makes one access with it.
#pragma once

#include <memory>

namespace civil {
struct IAeccDatabase;
}

class TDgmCivilLand {
 public:
  virtual ~TDgmCivilLand() = default;
  // A new reference that the caller releases; null without Civil 3D.
  virtual civil::IAeccDatabase* GetDatabase() = 0;
};

using TDgmCivilLandMaker = std::unique_ptr<TDgmCivilLand> (*)();

void _RegisterDgmCivilLand(TDgmCivilLandMaker maker);
// Null when no maker is registered.
std::unique_ptr<TDgmCivilLand> _MakeDgmCivilLand();
