#include "crs/ntv2/GridNTv2.h"

namespace CRS {

using K = NTv2Constants;

GridNTv2::GridNTv2(int mode)
    : mode_(mode == K::MODE_READ || mode == K::MODE_WRITE ? mode : K::MODE_UNDEF),
      gsType_(K::C_HDR_GS_TYPE_VAL),
      version_(K::C_HDR_VERSION_VAL) {}

GridNTv2::~GridNTv2() { deleteSubGrids(); }

void GridNTv2::deleteSubGrids() {
  for (auto& entry : subGrids_) delete entry.second;
  subGrids_.clear();
  tree_.clear();
  roots_.clear();
  lastSubGrid_ = nullptr;
}

void GridNTv2::clear() {
  numOrec_ = K::C_HDR_NUM_OREC_VAL;
  numSrec_ = K::C_HDR_NUM_SREC_VAL;
  numFile_ = 0;
  gsType_ = K::C_HDR_GS_TYPE_VAL;
  version_ = K::C_HDR_VERSION_VAL;
  systemF_.Empty();
  systemT_.Empty();
  majorF_ = minorF_ = majorT_ = minorT_ = 0.0;
  deleteSubGrids();
  path_.Empty();
  loaded_ = false;
  failed_ = false;
}

namespace {

bool storeSystemName(qorString& target, const qorString& name) {
  target = name.Trim();
  target.MakeUpper();
  return !target.IsEmpty();
}

bool storeAxis(double& target, double value) {
  target = value;
  return 1000000.0 < value && value < 10000000.0;
}

}  // namespace

bool GridNTv2::setHdrSystemF(const qorString& name) { return storeSystemName(systemF_, name); }
bool GridNTv2::setHdrSystemT(const qorString& name) { return storeSystemName(systemT_, name); }
bool GridNTv2::setHdrMajorF(double a) { return storeAxis(majorF_, a); }
bool GridNTv2::setHdrMinorF(double b) { return storeAxis(minorF_, b); }
bool GridNTv2::setHdrMajorT(double a) { return storeAxis(majorT_, a); }
bool GridNTv2::setHdrMinorT(double b) { return storeAxis(minorT_, b); }

SubGrid* GridNTv2::getSubGrid(const qorString& name) const {
  qorString key = name.Trim();
  key.MakeUpper();
  if (key.IsEmpty()) return nullptr;
  auto it = subGrids_.find(key);
  return it == subGrids_.end() ? nullptr : it->second;
}

qorArray<qorString> GridNTv2::getSubGridNameList() const {
  qorArray<qorString> names;
  for (const auto& entry : subGrids_) names.Add(entry.first);
  return names;
}

SubGridArray GridNTv2::getSubGrids() const {
  SubGridArray list;
  for (const auto& entry : subGrids_) list.Add(entry.second);
  return list;
}

namespace {

// A header field of the named sub-grid, or the neutral value when there is none.
template <class V, class Getter>
V fieldOf(const SubGrid* g, Getter getter, V none) {
  return g ? V((g->*getter)()) : none;
}

}  // namespace

qorString GridNTv2::getSubGridHdrParent(const qorString& name) const {
  qorString parent = fieldOf(getSubGrid(name), &SubGrid::getParent, qorString()).Trim();
  parent.MakeUpper();
  return parent;
}

qorString GridNTv2::getSubGridHdrCreated(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getCreated, qorString()).Trim();
}

qorString GridNTv2::getSubGridHdrUpdated(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getUpdated, qorString()).Trim();
}

double GridNTv2::getSubGridHdrSLat(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getSLat, 0.0);
}
double GridNTv2::getSubGridHdrNLat(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getNLat, 0.0);
}
double GridNTv2::getSubGridHdrELong(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getELong, 0.0);
}
double GridNTv2::getSubGridHdrWLong(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getWLong, 0.0);
}
double GridNTv2::getSubGridHdrLatInc(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getLatInc, 0.0);
}
double GridNTv2::getSubGridHdrLongInc(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getLongInc, 0.0);
}
int GridNTv2::getSubGridHdrGsCnt(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getGsCount, 0);
}
long GridNTv2::getSubGridFileOffset(const qorString& name) const {
  return fieldOf(getSubGrid(name), &SubGrid::getFileOffset, -1L);
}

}  // namespace CRS
