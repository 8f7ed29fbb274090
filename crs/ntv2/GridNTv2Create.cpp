// Building a grid in memory and laying out its file with uniform node values; the
// nodes are then filled through writers.
#include <filesystem>
#include <set>
#include <vector>

#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/GridWriter.h"
#include "crs/ntv2/NTv2Records.h"

namespace CRS {

using K = NTv2Constants;
using R = NTv2Records;

namespace {

bool isRoot(const SubGrid& g) { return g.getParent().IsEqual(K::C_HDR_PARENT_ROOT, false); }

}  // namespace

bool GridNTv2::addSubGrid(const qorString& name, const qorString& parent, const qorString& created,
                          const qorString& updated, double sLat, double nLat, double eLong, double wLong, double latInc,
                          double longInc) {
  qorString key = name.Trim();
  key.MakeUpper();
  if (key.IsEmpty() || subGrids_.count(key)) return false;
  SubGrid* g = new SubGrid;
  if (!g->setHdr(key, parent, created, updated, sLat, nLat, eLong, wLong, latInc, longInc)) {
    delete g;
    return false;
  }
  subGrids_[key] = g;
  numFile_ = static_cast<int>(subGrids_.size());
  return true;
}

bool GridNTv2::addSubGrid(SubGrid* subGrid) {
  if (!subGrid || !subGrid->isValid() || subGrid->getName().IsEmpty() || subGrids_.count(subGrid->getName()))
    return false;
  subGrids_[subGrid->getName()] = subGrid;
  numFile_ = static_cast<int>(subGrids_.size());
  return true;
}

void GridNTv2::clearSubGrids() {
  if (mode_ != K::MODE_WRITE) return;
  deleteSubGrids();
  numFile_ = 0;
}

// The first fault of kind 2, 3 or 4 decides; a missing parent is remembered while
// the others are still looked for.
int GridNTv2::checkSubGrids() const {
  int result = CREATE_OK;
  bool rootSeen = false;
  std::set<std::wstring> seen;
  for (const auto& entry : subGrids_) {
    const SubGrid& g = *entry.second;
    if (g.getGsCount() < 1) return CREATE_EMPTY_SUBGRID;
    if (isRoot(g)) {
      if (rootSeen) return CREATE_SECOND_ROOT;
      rootSeen = true;
    }
    if (!seen.insert(g.getName().GetWideText()).second) return CREATE_NAME_REPEATED;
    if (!isRoot(g) && !subGrids_.count(g.getParent())) result = CREATE_PARENT_MISSING;
  }
  return result;
}

int GridNTv2::createFile(const qorString& path, double shift, double accuracy) {
  if (subGrids_.empty()) return CREATE_NO_SUBGRIDS;
  path_ = path.Trim();
  int result = checkSubGrids();
  const bool supported = numOrec_ == K::C_HDR_NUM_OREC_VAL && numSrec_ == K::C_HDR_NUM_SREC_VAL &&
                         gsType_.IsEqual(K::C_HDR_GS_TYPE_VAL, false) && version_.IsEqual(K::C_HDR_VERSION_VAL, false);
  if (!supported) result = CREATE_HEADER_UNSUPPORTED;
  // Only a grid that passed every check replaces a file already at the path.
  if (result == CREATE_OK && !writeFile(path_, shift, accuracy)) result = CREATE_WRITE_FAILED;
  return result;
}

// Written beside the target and renamed over it, so that a failed write leaves an
// existing file as it was.
bool GridNTv2::writeFile(const qorString& path, double shift, double accuracy) {
  if (path.IsEmpty()) return false;
  const std::string target = path.GetNarrowText();
  const std::string partial = target + ".part";
  bool ok;
  {
    std::fstream file(partial, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file.is_open()) return false;
    constexpr int S = K::C_RECORD_SIZE;
    qorMemBuf header(K::C_NTV2_HDR_SIZE);
    R::putHdrValAsInt(header, K::C_HDR_NUM_OREC, K::C_HDR_NUM_OREC_VAL, 0 * S);
    R::putHdrValAsInt(header, K::C_HDR_NUM_SREC, K::C_HDR_NUM_SREC_VAL, 1 * S);
    R::putHdrValAsInt(header, K::C_HDR_NUM_FILE, static_cast<int>(subGrids_.size()), 2 * S);
    R::putHdrValAsString(header, K::C_HDR_GS_TYPE, gsType_, 3 * S);
    R::putHdrValAsString(header, K::C_HDR_VERSION, version_, 4 * S);
    R::putHdrValAsString(header, K::C_HDR_SYSTEM_F, systemF_, 5 * S);
    R::putHdrValAsString(header, K::C_HDR_SYSTEM_T, systemT_, 6 * S);
    R::putHdrValAsDouble(header, K::C_HDR_MAJOR_F, majorF_, 7 * S);
    R::putHdrValAsDouble(header, K::C_HDR_MINOR_F, minorF_, 8 * S);
    R::putHdrValAsDouble(header, K::C_HDR_MAJOR_T, majorT_, 9 * S);
    R::putHdrValAsDouble(header, K::C_HDR_MINOR_T, minorT_, 10 * S);
    header.WriteTo(file, 0);

    std::int64_t offset = K::C_NTV2_HDR_SIZE;
    for (auto& entry : subGrids_) {
      SubGrid& g = *entry.second;
      g.fileOffset_ = offset;
      qorMemBuf subHeader(K::C_GRID_HDR_SIZE);
      R::writeSubGridHeader(subHeader, g);
      subHeader.WriteTo(file, static_cast<std::uint64_t>(offset));
      // The nodes in blocks of one row's worth, not the whole sub-grid at once.
      const int perBlock = std::max(1, g.columns_);
      qorMemBuf block(static_cast<std::size_t>(perBlock) * S);
      for (int i = 0; i < perBlock; ++i) {
        block.PutFloat(static_cast<float>(shift), i * S);
        block.PutFloat(static_cast<float>(shift), i * S + 4);
        block.PutFloat(static_cast<float>(accuracy), i * S + 8);
        block.PutFloat(static_cast<float>(accuracy), i * S + 12);
      }
      for (int written = 0; written < g.gsCount_ && file.good(); written += perBlock) {
        const int n = std::min(perBlock, g.gsCount_ - written);
        file.write(block.GetData(), static_cast<std::streamsize>(n) * S);
      }
      offset += (static_cast<std::int64_t>(K::C_HDR_NUM_SREC_VAL) + g.gsCount_) * S;
    }
    qorMemBuf end(S);
    R::putHdrValAsInt(end, K::C_HDR_END, 0, 0);
    end.WriteTo(file, static_cast<std::uint64_t>(offset));
    file.flush();
    ok = file.good();
  }
  std::error_code error;
  if (ok) std::filesystem::rename(partial, target, error);
  if (!ok || error) {
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

GridWriter* GridNTv2::getGridWriter(const qorString& name) {
  SubGrid* g = getSubGrid(name);
  if (!g) return nullptr;
  GridWriter* writer = new GridWriter(g);
  if (!writer->open(path_)) {
    delete writer;
    return nullptr;
  }
  return writer;
}

GridNTv2::iterator GridNTv2::begin(const qorString& name) const {
  auto it = subGrids_.find(name);
  return iterator(name, it == subGrids_.end() ? nullptr : it->second, path_, true);
}

GridNTv2::iterator GridNTv2::end(const qorString& name) const {
  auto it = subGrids_.find(name);
  return iterator(name, it == subGrids_.end() ? nullptr : it->second, path_, false);
}

}  // namespace CRS
