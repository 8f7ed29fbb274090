// Reading the headers of an NTv2 file. A grid file is outside input: every count
// and offset is checked against the file's real size before it is used, so a
// truncated or lying file fails to load instead of reading as zero shifts.
#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/NTv2Records.h"

namespace CRS {

using K = NTv2Constants;
using R = NTv2Records;

SubGrid* GridNTv2::loadSubGrid(std::ifstream& file, std::int64_t offset, std::int64_t fileSize) {
  if (offset < 0 || offset + K::C_GRID_HDR_SIZE > fileSize) return nullptr;
  qorMemBuf header;
  if (!R::readExactly(file, header, offset, K::C_GRID_HDR_SIZE)) return nullptr;
  SubGrid* g = new SubGrid;
  g->fileOffset_ = offset;
  // A sub-grid that is its own parent would make the search for a point's finest
  // sub-grid descend forever.
  const bool usable = R::readSubGridHeader(header, *g) && g->computeShape() && g->gsCount_ >= 0 &&
                      g->nodeOffset(g->gsCount_) <= fileSize && !g->name_.IsEqual(g->parent_, false);
  if (!usable) {
    delete g;
    return nullptr;
  }
  // A count that disagrees with the bounds gets no row table: its nodes cannot be
  // placed, so no lookup reads them.
  if (static_cast<std::int64_t>(g->rows_) * g->columns_ == g->gsCount_)
    for (int r = 0; r < g->rows_; ++r) g->rowTable_.Add(nullptr);
  return g;
}

bool GridNTv2::load(qorString path) {
  if (mode_ != K::MODE_READ) return false;
  clear();
  path_ = path.Trim();
  if (path_.IsEmpty()) return false;

  std::ifstream file(path_.GetNarrow(), std::ios::binary);
  if (!file.is_open()) return false;
  const std::int64_t fileSize = R::fileSize(file);
  qorMemBuf header;
  if (fileSize < K::C_NTV2_HDR_SIZE || !R::readExactly(file, header, 0, K::C_NTV2_HDR_SIZE)) return false;

  constexpr int S = K::C_RECORD_SIZE;
  if (!R::isIdAt(header, K::C_HDR_NUM_OREC, 0 * S) || !R::isIdAt(header, K::C_HDR_VERSION, 4 * S)) return false;
  numOrec_ = R::getHdrValAsInt(header, 0 * S);
  version_ = R::getHdrValAsString(header, 4 * S);
  // Producers write their own version texts into otherwise standard files, so the
  // version is kept but not judged; the record layout is what must hold.
  if (numOrec_ != K::C_HDR_NUM_OREC_VAL) return false;

  auto either = [&](const char* key, const char* alternative, int record) {
    return R::isIdAt(header, key, record * S) || R::isIdAt(header, alternative, record * S);
  };
  if (!R::isIdAt(header, K::C_HDR_NUM_SREC, 1 * S)) return false;
  numSrec_ = R::getHdrValAsInt(header, 1 * S);
  if (!R::isIdAt(header, K::C_HDR_NUM_FILE, 2 * S)) return false;
  numFile_ = R::getHdrValAsInt(header, 2 * S);
  if (!R::isIdAt(header, K::C_HDR_GS_TYPE, 3 * S)) return false;
  gsType_ = R::getHdrValAsString(header, 3 * S);
  if (!either(K::C_HDR_SYSTEM_F, K::C_HDR_DATUM_F, 5)) return false;
  systemF_ = R::getHdrValAsString(header, 5 * S);
  if (!either(K::C_HDR_SYSTEM_T, K::C_HDR_DATUM_T, 6)) return false;
  systemT_ = R::getHdrValAsString(header, 6 * S);
  double* axes[] = {&majorF_, &minorF_, &majorT_, &minorT_};
  const char* axisKeys[] = {K::C_HDR_MAJOR_F, K::C_HDR_MINOR_F, K::C_HDR_MAJOR_T, K::C_HDR_MINOR_T};
  for (int i = 0; i < 4; ++i) {
    if (!R::isIdAt(header, axisKeys[i], (7 + i) * S)) return false;
    *axes[i] = R::getHdrValAsDouble(header, (7 + i) * S);
  }
  // The sub-grid headers are read as eleven records each; any other record count
  // would place every later sub-grid wrongly.
  if (numSrec_ != K::C_HDR_NUM_SREC_VAL || numFile_ < 1) return false;

  // Each sub-grid lies wholly inside the file and the next one starts after it, so
  // the walk ends within the file's size whatever NUM_FILE claims.
  std::int64_t offset = K::C_NTV2_HDR_SIZE;
  for (int i = 0; i < numFile_; ++i) {
    SubGrid* g = loadSubGrid(file, offset, fileSize);
    if (!g) {
      deleteSubGrids();
      return false;
    }
    auto [it, inserted] = subGrids_.try_emplace(g->name_, g);
    if (!inserted) {
      delete it->second;
      it->second = g;
    }
    offset += (static_cast<std::int64_t>(numSrec_) + g->gsCount_) * S;
  }
  loaded_ = true;
  return loaded_;
}

}  // namespace CRS
