// PROJ as the reference the projection and datum tests measure against.
#pragma once

#include <proj.h>

#include <string>

namespace crstest {

// One PROJ operation from a proj string; angles in radians as PROJ takes them.
class ProjReference {
 public:
  explicit ProjReference(const std::string& definition)
      : context_(proj_context_create()), op_(proj_create(context_, definition.c_str())) {}
  ~ProjReference() {
    proj_destroy(op_);
    proj_context_destroy(context_);
  }
  ProjReference(const ProjReference&) = delete;
  ProjReference& operator=(const ProjReference&) = delete;

  bool valid() const { return op_ != nullptr; }

  // (lat, lon) radians -> (easting, northing)
  PJ_COORD forward(double lat, double lon) const { return proj_trans(op_, PJ_FWD, proj_coord(lon, lat, 0, 0)); }
  // (easting, northing) -> (lon, lat) radians
  PJ_COORD inverse(double easting, double northing) const {
    return proj_trans(op_, PJ_INV, proj_coord(easting, northing, 0, 0));
  }
  PJ_COORD trans(PJ_COORD c, PJ_DIRECTION direction = PJ_FWD) const { return proj_trans(op_, direction, c); }

 private:
  PJ_CONTEXT* context_;
  PJ* op_;
};

}  // namespace crstest
