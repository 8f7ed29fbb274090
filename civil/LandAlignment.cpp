/*
 * Answers questions about one current alignment: its name, the station and offset of a point, and
 * the elevation there. The first two ask the alignment itself. The elevation goes through the
 * roadway access to the corridors, picks those with a baseline on the alignment and asks their
 * surfaces. Without a current alignment the answers are an empty name or false.
 */
#include "civil/LandAlignment.h"

#include <cmath>
#include <limits>

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace {

// Each item of the collection in order; items that cannot be read are left out.
template <class Element, unsigned char Tag, class Visit>
void forEach(civil::IAeccCollection<Element, Tag>* collection, Visit visit) {
  com::LONG count = 0;
  if (!collection || com::FAILED(collection->get_Count(&count))) return;
  for (com::LONG i = 0; i < count; ++i) {
    com::ComPtr<Element> item;
    if (com::SUCCEEDED(collection->Item(_CivilIndexVariant(i), &item)) && item) visit(item.get());
  }
}

}  // namespace

TLandAlignment::TLandAlignment() = default;

// Made on first use, as the land access: a document that asks nothing of
// Civil 3D never starts COM.
TCivilRoadwayApp* TLandAlignment::RoadwayAccess() {
  if (!roadwayAccess_) roadwayAccess_ = new TCivilRoadwayApp(1);
  return roadwayAccess_;
}

TLandAlignment::~TLandAlignment() {
  // Members are destroyed only after this body, so the alignment is released by hand to go before
  // the roadway access.
  alignment_.Release();
  delete roadwayAccess_;
}

std::wstring TLandAlignment::GetName() const {
  com::BSTR name = nullptr;
  if (!alignment_ || com::FAILED(alignment_->get_Name(&name))) return L"";
  std::wstring text = com::fromBstr(name);
  com::SysFreeString(name);
  return text;
}

bool TLandAlignment::GetStationOffset(double x, double y, double& station, double& offset) const {
  if (!alignment_) return false;
  double s = 0, o = 0;
  com::LONG status = 0;
  if (com::FAILED(alignment_->StationOffsetEx(x, y, 0, &s, &o, &status))) return false;
  // Any status but 1 is taken as a direct answer; status 1 leads to the reckoning from the two
  // ends below.
  if (status != 1) {
    station = s;
    offset = o;
    return true;
  }
  double s0 = 0, s1 = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (com::FAILED(alignment_->get_StartingStation(&s0)) || com::FAILED(alignment_->get_EndingStation(&s1)) ||
      com::FAILED(alignment_->PointLocation(s0, 0, &x0, &y0)) ||
      com::FAILED(alignment_->PointLocation(s1, 0, &x1, &y1)))
    return false;
  const double d0 = std::hypot(x - x0, y - y0);
  const double d1 = std::hypot(x - x1, y - y1);
  // Runs on from the nearer end by the straight distance. For stations 100 to 300, a point 20 from
  // the start and 180 from the end gets 80; one 210 and 10 away gets 310.
  station = d1 > d0 ? s0 - d0 : s1 + d1;
  offset = 0;
  return true;
}

bool TLandAlignment::GetElevation(double x, double y, double& z) {
  if (!alignment_) return false;
  z = std::numeric_limits<double>::quiet_NaN();
  const acad::AcDbObjectId own = _CivilObjectId(alignment_.get());
  // A null id must stop here, because a baseline whose alignment gives no id also yields null and
  // would match.
  if (own.isNull()) return false;
  com::ComPtr<civil::IAeccRoadwayDatabase> database(RoadwayAccess()->GetDatabase(), false);
  if (!database) return false;
  com::ComPtr<civil::IAeccCorridors> corridors;
  if (com::FAILED(database->get_Corridors(&corridors))) return false;
  bool found = false;
  forEach(corridors.get(), [&](civil::IAeccCorridor* corridor) {
    com::ComPtr<civil::IAeccBaselines> baselines;
    if (com::FAILED(corridor->get_Baselines(&baselines))) return;
    bool uses = false;
    forEach(baselines.get(), [&](civil::IAeccBaseline* baseline) {
      com::ComPtr<civil::IAeccAlignment> alignment;
      // Compared by object id, as two interface pointers may stand for the same alignment. Once
      // one baseline matches, the rest are passed over.
      if (!uses && com::SUCCEEDED(baseline->get_Alignment(&alignment)) && _CivilObjectId(alignment.get()) == own)
        uses = true;
    });
    if (!uses) return;
    com::ComPtr<civil::IAeccSurfaces> surfaces;
    if (com::FAILED(corridor->get_CorridorSurfaces(&surfaces))) return;
    forEach(surfaces.get(), [&](civil::IAeccSurface* surface) {
      double elevation = 0;
      if (com::FAILED(surface->FindElevationAtXY(x, y, &elevation))) return;
      // The first answer is taken through found, since no comparison with NaN is true. Elevations
      // 101, 103 and 102 leave 103.
      if (!found || elevation > z) z = elevation;
      found = true;
    });
  });
  return found;
}
