#include "app/Registration.h"
#include "modulehost/CivilApp.h"
#include "terrain/CivilLand.h"

namespace {

// The terrain's access to the land database: Civil 3D's land application,
// made with the added reference as every kernel user of it.
class TCivilLandAccess : public TDgmCivilLand {
 public:
  civil::IAeccDatabase* GetDatabase() override { return app_.GetDatabase(); }

 private:
  TCivilApp app_{1};
};

std::unique_ptr<TDgmCivilLand> makeLandAccess() { return std::make_unique<TCivilLandAccess>(); }

}  // namespace

void _RegisterTerrainCivilLand() { _RegisterDgmCivilLand(makeLandAccess); }
