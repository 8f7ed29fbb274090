// Reading the headers of an NTv2 file. A grid file is outside input: every count
// and offset is checked against the file's real size before it is used, and the
// sub-grids must form a tree, so that a truncated or lying file fails to load,
// with its reason, instead of answering wrong or zero shifts.
#include <string>
#include <utility>

#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/NTv2Records.h"

namespace CRS {

using K = NTv2Constants;
using R = NTv2Records;

namespace {

qorString formatted(const wchar_t* format, const qorString& text) {
  qorString s;
  s.Format(format, text.GetWide());
  return s;
}

qorString formatted(const wchar_t* format, const qorString& text, const qorString& other) {
  qorString s;
  s.Format(format, text.GetWide(), other.GetWide());
  return s;
}

qorString formatted(const wchar_t* format, const qorString& text, long long number) {
  qorString s;
  s.Format(format, text.GetWide(), number);
  return s;
}

qorString missingKey(std::int64_t offset, const qorString& key) {
  qorString s;
  s.Format(L"the record at offset %lld is not %s", static_cast<long long>(offset), key.GetWide());
  return s;
}

const wchar_t* const NUM_FILE_LARGER = L"NUM_FILE is larger than the file's sub-grids";

}  // namespace

bool GridNTv2::refuse(qorString reason) {
  lastError_ = std::move(reason);
  deleteSubGrids();
  return false;
}

SubGrid* GridNTv2::loadSubGrid(std::ifstream& file, std::int64_t offset, std::int64_t fileSize) {
  qorMemBuf header;
  if (offset < 0 || offset + K::C_GRID_HDR_SIZE > fileSize ||
      !R::readExactly(file, header, offset, K::C_GRID_HDR_SIZE)) {
    lastError_ = NUM_FILE_LARGER;
    return nullptr;
  }
  SubGrid* g = new SubGrid;
  g->fileOffset_ = offset;
  int failedRecord = 0;
  if (!R::readSubGridHeader(header, *g, &failedRecord))
    lastError_ = failedRecord == 0 && R::isIdAt(header, K::C_HDR_END, 0)
                     ? qorString(NUM_FILE_LARGER)
                     : missingKey(offset + failedRecord * K::C_RECORD_SIZE, R::subGridKey(failedRecord));
  else if (!g->computeShape())
    lastError_ = formatted(L"sub-grid %s: its bounds and increments describe no grid", g->name_);
  else if (g->gsCount_ < 0)
    lastError_ = formatted(L"sub-grid %s: GS_COUNT is %lld", g->name_, g->gsCount_);
  else if (g->nodeOffset(g->gsCount_) > fileSize)
    lastError_ = formatted(L"sub-grid %s: its nodes run past the end of the file", g->name_);
  // A sub-grid that is its own parent would make the search for a point's finest
  // sub-grid descend forever.
  else if (g->name_.IsEqual(g->parent_, false))
    lastError_ = formatted(L"sub-grid %s is its own parent", g->name_);
  else {
    // A count that disagrees with the bounds gets no row table: its nodes cannot be
    // placed, so no lookup reads them.
    if (static_cast<std::int64_t>(g->rows_) * g->columns_ == g->gsCount_)
      for (int r = 0; r < g->rows_; ++r) g->rowTable_.Add(nullptr);
    return g;
  }
  delete g;
  return nullptr;
}

// A file that holds more sub-grids than NUM_FILE counts would answer points in the
// uncounted ones from a coarser grid; anything else there is damage.
bool GridNTv2::checkEndOfSubGrids(std::ifstream& file, std::int64_t offset, std::int64_t fileSize) {
  if (offset == fileSize) return true;
  qorMemBuf key;
  const bool whole = offset + 8 <= fileSize && R::readExactly(file, key, offset, 8);
  if (whole && R::isIdAt(key, K::C_HDR_END, 0)) return true;
  if (whole && R::isIdAt(key, K::C_GRID_SUB_NAME, 0)) return refuse(L"NUM_FILE is smaller than the file's sub-grids");
  return refuse(L"the record after the last sub-grid is not END");
}

// A sub-grid below the top level hangs from a parent that the file holds and
// lies inside it: an orphan would never be reached, and the part of a child
// outside its parent would answer points that the parent's search never
// hands down to it.
bool GridNTv2::linkToParent(const std::map<std::wstring, std::vector<int>>& byName, int index) {
  const SubGrid& g = *tree_[index].grid;
  qorString folded = g.parent_;
  folded.MakeLower();
  const auto parents = byName.find(folded.GetWideText());
  if (parents == byName.end())
    return refuse(formatted(L"sub-grid %s: its parent %s is missing", g.name_, g.parent_));
  // Bounds in seconds of arc; a ten-thousandth of one (3 mm) absorbs the
  // rounding of producers that compute a child's edges.
  constexpr double tolerance = 1e-4;
  for (int p : parents->second) {
    const SubGrid& parent = *tree_[p].grid;
    if (g.sLat_ < parent.sLat_ - tolerance || g.nLat_ > parent.nLat_ + tolerance ||
        g.eLong_ < parent.eLong_ - tolerance || g.wLong_ > parent.wLong_ + tolerance)
      return refuse(formatted(L"sub-grid %s lies outside its parent %s", g.name_, parent.name_));
    tree_[p].children.push_back(index);
  }
  return true;
}

// Children are found by the parent's name folded to lower case, as lookups compare
// them. A depth-first walk that meets a sub-grid still on its path has found a
// circle: those sub-grids would never be reached from the top level.
bool GridNTv2::buildTree() {
  std::map<std::wstring, std::vector<int>> byName;
  tree_.clear();
  roots_.clear();
  for (const auto& entry : subGrids_) {
    qorString folded = entry.first;
    folded.MakeLower();
    byName[folded.GetWideText()].push_back(static_cast<int>(tree_.size()));
    tree_.push_back({entry.second, {}});
  }
  for (int i = 0; i < static_cast<int>(tree_.size()); ++i) {
    const SubGrid& g = *tree_[i].grid;
    if (g.parent_.IsEqual(K::C_HDR_PARENT_ROOT, false)) roots_.push_back(i);
    else if (!linkToParent(byName, i)) return false;
  }
  // 0 not yet seen, 1 on the current path, 2 done.
  std::vector<char> state(tree_.size(), 0);
  std::vector<std::pair<int, std::size_t>> path;
  for (int start = 0; start < static_cast<int>(tree_.size()); ++start) {
    if (state[start]) continue;
    state[start] = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
      auto& [node, next] = path.back();
      if (next == tree_[node].children.size()) {
        state[node] = 2;
        path.pop_back();
        continue;
      }
      const int child = tree_[node].children[next++];
      if (state[child] == 1)
        return refuse(formatted(L"the parents of sub-grid %s lead back to it", tree_[child].grid->name_));
      if (state[child] == 0) {
        state[child] = 1;
        path.push_back({child, 0});
      }
    }
  }
  return true;
}

bool GridNTv2::load(qorString path) {
  lastError_.Empty();
  if (mode_ != K::MODE_READ) {
    lastError_ = L"the grid is not made for reading";
    return false;
  }
  clear();
  path_ = path.Trim();
  if (path_.IsEmpty()) return refuse(L"no file named");

  std::ifstream file(path_.GetNarrow(), std::ios::binary);
  if (!file.is_open()) return refuse(formatted(L"%s cannot be opened", path_));
  const std::int64_t fileSize = R::fileSize(file);
  qorMemBuf header;
  if (fileSize < K::C_NTV2_HDR_SIZE || !R::readExactly(file, header, 0, K::C_NTV2_HDR_SIZE))
    return refuse(L"the file is shorter than the overview header");

  constexpr int S = K::C_RECORD_SIZE;
  auto key = [&](const qorString& name, int record) {
    if (R::isIdAt(header, name, record * S)) return true;
    lastError_ = missingKey(record * S, name);
    return false;
  };
  auto count = [&](const wchar_t* format, int value) {
    qorString s;
    s.Format(format, value);
    return refuse(s);
  };
  if (!key(K::C_HDR_NUM_OREC, 0) || !key(K::C_HDR_VERSION, 4)) return refuse(lastError_);
  numOrec_ = R::getHdrValAsInt(header, 0 * S);
  version_ = R::getHdrValAsString(header, 4 * S);
  // Producers write their own version texts into otherwise standard files, so the
  // version is kept but not judged; the record layout is what must hold.
  if (numOrec_ != K::C_HDR_NUM_OREC_VAL) return count(L"NUM_OREC is %d, not 11", numOrec_);

  auto either = [&](const qorString& name, const qorString& alternative, int record) {
    return R::isIdAt(header, alternative, record * S) || key(name, record);
  };
  if (!key(K::C_HDR_NUM_SREC, 1)) return refuse(lastError_);
  numSrec_ = R::getHdrValAsInt(header, 1 * S);
  if (!key(K::C_HDR_NUM_FILE, 2)) return refuse(lastError_);
  numFile_ = R::getHdrValAsInt(header, 2 * S);
  if (!key(K::C_HDR_GS_TYPE, 3)) return refuse(lastError_);
  gsType_ = R::getHdrValAsString(header, 3 * S);
  if (!either(K::C_HDR_SYSTEM_F, K::C_HDR_DATUM_F, 5)) return refuse(lastError_);
  systemF_ = R::getHdrValAsString(header, 5 * S);
  if (!either(K::C_HDR_SYSTEM_T, K::C_HDR_DATUM_T, 6)) return refuse(lastError_);
  systemT_ = R::getHdrValAsString(header, 6 * S);
  double* axes[] = {&majorF_, &minorF_, &majorT_, &minorT_};
  const qorString* axisKeys[] = {&K::C_HDR_MAJOR_F, &K::C_HDR_MINOR_F, &K::C_HDR_MAJOR_T, &K::C_HDR_MINOR_T};
  for (int i = 0; i < 4; ++i) {
    if (!key(*axisKeys[i], 7 + i)) return refuse(lastError_);
    *axes[i] = R::getHdrValAsDouble(header, (7 + i) * S);
  }
  // The sub-grid headers are read as eleven records each; any other record count
  // would place every later sub-grid wrongly.
  if (numSrec_ != K::C_HDR_NUM_SREC_VAL) return count(L"NUM_SREC is %d, not 11", numSrec_);
  if (numFile_ < 1) return count(L"NUM_FILE is %d", numFile_);

  // Each sub-grid lies wholly inside the file and the next one starts after it, so
  // the walk ends within the file's size whatever NUM_FILE claims.
  std::int64_t offset = K::C_NTV2_HDR_SIZE;
  for (int i = 0; i < numFile_; ++i) {
    SubGrid* g = loadSubGrid(file, offset, fileSize);
    if (!g) return refuse(lastError_);
    if (!subGrids_.try_emplace(g->name_, g).second) {
      const qorString name = g->name_;
      delete g;
      return refuse(formatted(L"the sub-grid name %s occurs twice", name));
    }
    offset += (static_cast<std::int64_t>(numSrec_) + g->gsCount_) * S;
  }
  if (!checkEndOfSubGrids(file, offset, fileSize) || !buildTree()) return false;
  loaded_ = true;
  return loaded_;
}

}  // namespace CRS
