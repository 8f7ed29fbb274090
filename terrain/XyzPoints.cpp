#include "terrain/XyzPoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

#include "elements/GeometryMath.h"
#include "elements/ObjectTransform.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/acad/ge/GeTol.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "shell/Notices.h"
#include "shell/StatusPane.h"

namespace {

constexpr double kRowTolerance = 1e-8;
// The lines after which the size of a file's lines is taken as known.
constexpr std::uint64_t kSampleLines = 4000;
// Longer lines hold no point of three numbers; they are skipped unread.
constexpr size_t kMaxLine = 4096;
// What a point costs at the peak, from reading to the triangulation.
constexpr std::uint64_t kBytesPerPoint = 256;
const wchar_t* const kCaller = L"TDgm::HorizonFromXYZ";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// What "%lf %lf %lf" reads of the line (decimal point "."): false unless all
// three values came.
bool scanThree(const char* at, const char* end, double values[3]) {
  for (int i = 0; i < 3; ++i) {
    while (at < end && isBlank(*at)) ++at;
    if (at < end && *at == '+') ++at;  // from_chars takes no plus sign
    const auto [next, error] = std::from_chars(at, end, values[i]);
    if (error != std::errc() && error != std::errc::result_out_of_range) return false;
    // "100,25" is no number that ends at "100": the split path reads the comma.
    if (next < end && *next == ',') return false;
    at = next;
  }
  return true;
}

// The fields of the line as numbers with either decimal separator; a field
// that is no number gives NaN. False for fewer than three fields.
bool splitThree(const char* line, size_t length, double values[3]) {
  const qorArray<qorString> fields = qorArray<qorString>::SplitWhite(qorString(std::string(line, length).c_str()));
  if (fields.GetCount() < 3) return false;
  for (int i = 0; i < 3; ++i) values[i] = fields[i].ToDouble(std::numeric_limits<double>::quiet_NaN());
  return true;
}

qorString sizeText(std::uint64_t size) {
  if (size >= 1000001) return qorString::FromUInt64(size / 1000000) + L" MB";
  return qorString::FromUInt64(size < 1001 ? 1 : size / 1000) + L" KB";
}

// The duplicate test on cells: kept points lie farther apart than the
// tolerance, so a cell of four tolerances holds only a few of them, and the
// points within the tolerance of a point lie in at most two cells per axis:
// each point looks at no more than eight cells' kept points, whatever the
// data. Slower than the windows of TDuplicatePass on ordinary data.
class TCrowdedDuplicates {
 public:
  TCrowdedDuplicates(const std::vector<acad::AcGePoint3d>& points, double tolerance)
      : points_(points),
        tolerance_(tolerance),
        cellSize_(4 * std::max(tolerance, std::numeric_limits<double>::min())) {}

  // Which points from first on are dropped, in reading order after the
  // earlier (kept) points.
  std::vector<std::uint8_t> dropped(const std::vector<size_t>& earlier, size_t first) const {
    const size_t count = points_.size() - first, all = earlier.size() + count;
    // Entry e < earlier.size() is an earlier point, the others this file's.
    auto pointOf = [&](size_t e) -> const acad::AcGePoint3d& {
      return e < earlier.size() ? points_[earlier[e]] : points_[first + (e - earlier.size())];
    };
    std::vector<TCellKey> keys(all);
    for (size_t e = 0; e < all; ++e) keys[e] = {cellOf(pointOf(e)), static_cast<std::uint32_t>(e)};
    std::sort(keys.begin(), keys.end());
    std::vector<TCell> cells;
    std::vector<std::uint32_t> cellIndex(all);
    for (const TCellKey& key : keys) {
      if (cells.empty() || !(cells.back().cell == key.cell)) cells.push_back({key.cell, kNone});
      cellIndex[key.index] = static_cast<std::uint32_t>(cells.size() - 1);
    }
    std::vector<TCellKey>().swap(keys);
    std::vector<std::uint32_t> nextKept(all, kNone);
    std::vector<std::uint8_t> dropped(count, 0);
    for (size_t e = 0; e < all; ++e) {
      const acad::AcGePoint3d& p = pointOf(e);
      bool equal = false;
      if (e >= earlier.size())
        forCellsNear(p, [&](const TCellCoord& cell) {
          const auto found = std::lower_bound(cells.begin(), cells.end(), cell,
                                              [](const TCell& c, const TCellCoord& key) { return c.cell < key; });
          if (found == cells.end() || !(found->cell == cell)) return;
          for (std::uint32_t k = found->firstKept; !equal && k != kNone; k = nextKept[k])
            equal = pointOf(k).isEqualTo(p, tolerance_);
        });
      if (equal) {
        dropped[e - earlier.size()] = 1;
        continue;
      }
      TCell& own = cells[cellIndex[e]];
      nextKept[e] = own.firstKept;
      own.firstKept = static_cast<std::uint32_t>(e);
    }
    return dropped;
  }

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  struct TCellCoord {
    std::int64_t x, y, z;
    bool operator==(const TCellCoord& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator<(const TCellCoord& o) const {
      return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z;
    }
  };
  struct TCellKey {
    TCellCoord cell;
    std::uint32_t index;
    bool operator<(const TCellKey& o) const { return cell < o.cell || (cell == o.cell && index < o.index); }
  };
  struct TCell {
    TCellCoord cell;
    std::uint32_t firstKept;
  };

  // The cell of a coordinate; coordinates beyond the cells' range share the
  // outermost cell, where the equality test still decides.
  std::int64_t cellOf(double v) const {
    const double c = std::floor(v / cellSize_);
    constexpr double kLimit = 4.0e18;
    return static_cast<std::int64_t>(c < -kLimit ? -kLimit : c > kLimit ? kLimit : c);
  }
  TCellCoord cellOf(const acad::AcGePoint3d& p) const { return {cellOf(p.x), cellOf(p.y), cellOf(p.z)}; }

  // The (at most eight) cells that can hold points within the tolerance of p.
  template <class F>
  void forCellsNear(const acad::AcGePoint3d& p, F&& visit) const {
    // Each axis spans one or two cells; the loops step over the second.
    const double reach = tolerance_ * 1.01;
    const std::int64_t lx = cellOf(p.x - reach), hx = cellOf(p.x + reach);
    const std::int64_t ly = cellOf(p.y - reach), hy = cellOf(p.y + reach);
    const std::int64_t lz = cellOf(p.z - reach), hz = cellOf(p.z + reach);
    for (std::int64_t x = lx; x <= hx; x += std::max<std::int64_t>(hx - lx, 1))
      for (std::int64_t y = ly; y <= hy; y += std::max<std::int64_t>(hy - ly, 1))
        for (std::int64_t z = lz; z <= hz; z += std::max<std::int64_t>(hz - lz, 1)) visit(TCellCoord{x, y, z});
  }

  const std::vector<acad::AcGePoint3d>& points_;
  double tolerance_, cellSize_;
};

// The duplicate test by sorting: the points of a file are gathered as they
// come and, at the file's end, sorted by y, then x; a point within the host's
// tolerance of another (each coordinate, as the host's entities compare) lies
// in the window of y beside it, in each run of equal y within the x window.
// Of such points the first that is kept, in reading order, drops the later
// ones; a point equal to one kept from an earlier file goes too. Sorted runs
// are read from memory in order, where a table of cells would cost about one
// cache miss per point. Crowded data (one line repeated, points closer than
// the tolerance, many heights at one place) would make the windows quadratic:
// past a budget of visits the file is decided again by TCrowdedDuplicates,
// linear in the points whatever the data.
class TDuplicatePass {
 public:
  explicit TDuplicatePass(std::vector<acad::AcGePoint3d>& points)
      : points_(points), tolerance_(acad::AcGeContext::gTol.equalPoint()) {}

  // Drops the duplicates among the points from first on; keepOrder when a
  // file follows (the kept points' order is held for it). The count kept.
  size_t finish(size_t first, bool keepOrder) {
    const size_t count = points_.size() - first;
    std::vector<TKey> keys = keysOf(first, points_.size(), first);
    std::vector<std::uint8_t> dropped(count, 0);
    visits_ = 0;
    budget_ = 16 * count + 4096;
    // Equal to a point of an earlier file: dropped.
    if (!kept_.empty())
      for (const TKey& key : keys) {
        if (visits_ > budget_) break;
        const acad::AcGePoint3d& p = points_[first + key.index];
        forNear(kept_, lowerY(kept_, key.y), key, [&](const TKey& other) {
          if (points_[other.index].isEqualTo(p, tolerance_)) dropped[key.index] = 1;
        });
      }
    // The pairs of equal points of this file, (earlier, later) in reading order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (size_t i = 0; i < keys.size() && visits_ <= budget_; ++i) {
      const TKey& key = keys[i];
      const acad::AcGePoint3d& p = points_[first + key.index];
      forNear(keys, i + 1, key, [&](const TKey& other) {
        if (points_[first + other.index].isEqualTo(p, tolerance_))
          pairs.emplace_back(std::min(key.index, other.index), std::max(key.index, other.index));
      });
    }
    if (visits_ > budget_) {
      std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(pairs);
      std::vector<size_t> earlier;
      earlier.reserve(kept_.size());
      for (const TKey& key : kept_) earlier.push_back(key.index);
      dropped = TCrowdedDuplicates(points_, tolerance_).dropped(earlier, first);
    } else {
      std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (a.second == b.second && a.first < b.first);
      });
      // In reading order: the earlier point is decided before the later one.
      for (const auto& [earlier, later] : pairs)
        if (!dropped[earlier]) dropped[later] = 1;
    }
    size_t at = first;
    for (size_t i = 0; i < count; ++i)
      if (!dropped[i]) points_[at++] = points_[first + i];
    points_.resize(at);
    if (keepOrder) {
      std::vector<TKey>().swap(keys);
      std::vector<TKey> added = keysOf(first, at, 0);
      const size_t middle = kept_.size();
      kept_.insert(kept_.end(), added.begin(), added.end());
      std::inplace_merge(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(middle), kept_.end(), before);
      markRuns(kept_);
    }
    return at - first;
  }

 private:
  struct TKey {
    double y, x;
    // The point's index (from the base of keysOf); the end of its run of equal y.
    std::uint32_t index, runEnd;
  };
  static bool before(const TKey& a, const TKey& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

  std::vector<TKey> keysOf(size_t from, size_t to, size_t base) const {
    std::vector<TKey> keys;
    keys.reserve(to - from);
    for (size_t i = from; i < to; ++i)
      keys.push_back({points_[i].y, points_[i].x, static_cast<std::uint32_t>(i - base), 0});
    std::sort(keys.begin(), keys.end(), before);
    markRuns(keys);
    return keys;
  }
  static void markRuns(std::vector<TKey>& keys) {
    for (size_t i = keys.size(); i-- > 0;)
      keys[i].runEnd = i + 1 < keys.size() && keys[i + 1].y == keys[i].y ? keys[i + 1].runEnd
                                                                        : static_cast<std::uint32_t>(i + 1);
  }
  // The first key whose y is not below the window of y.
  size_t lowerY(const std::vector<TKey>& keys, double y) const {
    return static_cast<size_t>(
        std::partition_point(keys.begin(), keys.end(), [&](const TKey& k) { return y - k.y > tolerance_; }) -
        keys.begin());
  }
  // The keys from "from" on within the window around the key; the windows'
  // edges with the differences the equality test takes.
  template <class F>
  void forNear(const std::vector<TKey>& keys, size_t from, const TKey& key, F&& visit) {
    for (size_t j = from; j < keys.size() && keys[j].y - key.y <= tolerance_;) {
      const size_t end = keys[j].runEnd;
      auto it = std::partition_point(keys.begin() + static_cast<std::ptrdiff_t>(j),
                                     keys.begin() + static_cast<std::ptrdiff_t>(end),
                                     [&](const TKey& k) { return key.x - k.x > tolerance_; });
      for (; it != keys.begin() + static_cast<std::ptrdiff_t>(end) && it->x - key.x <= tolerance_; ++it) {
        if (++visits_ > budget_) return;
        visit(*it);
      }
      j = end;
    }
  }

  std::vector<acad::AcGePoint3d>& points_;
  double tolerance_;
  // The points kept from earlier files, sorted (indices into the list).
  std::vector<TKey> kept_;
  // The windows' visits in this file, and how many the file may take.
  size_t visits_ = 0, budget_ = 0;
};

}  // namespace

std::uint64_t _XyzPointLimit() {
  std::uint64_t memory = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) memory = std::min<std::uint64_t>(memory, limit.rlim_cur);
  return std::max<std::uint64_t>(memory / kBytesPerPoint, 3);
}

namespace {

// Opens a regular file for reading, refusing a FIFO, device or folder at once;
// the size is the file's.
std::FILE* openRegular(const qorString& path, std::uint64_t& size) {
  bool notRegular = false;
  std::FILE* file =
      _OpenRegularFile(win::linuxPath(win::WideFromAnsi(path.GetNarrowText())), "r", &notRegular, &size);
  if (!file)
    _PrintMessage(notRegular ? qorString(kCaller) + L": <" + path + L"> is not a regular file"
                             : qorString(kCaller) + L": error opening file <" + path + L">");
  return file;
}

// The next line into buffer (at most kMaxLine bytes); a longer line is read
// to its end and given back empty, so that no line grows memory. False at
// the end of the file.
bool readLine(std::FILE* file, char* buffer, size_t& length) {
  if (!std::fgets(buffer, static_cast<int>(kMaxLine), file)) return false;
  length = std::strlen(buffer);
  if (length + 1 == kMaxLine && buffer[length - 1] != '\n') {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
    length = 0;
  }
  return true;
}

}  // namespace

bool _XyzReadFiles(acad::AcApDocument* document, const qorString& fileNames, const acad::AcGePoint2dArray& area,
                   std::vector<acad::AcGePoint3d>& points, std::uint64_t pointLimit) {
  const bool filtered = area.length() > 2;
  double low[2] = {0, 0}, high[2] = {0, 0};
  for (int i = 0; i < area.length(); ++i) {
    if (i == 0 || area[i].x < low[0]) low[0] = area[i].x;
    if (i == 0 || area[i].y < low[1]) low[1] = area[i].y;
    if (i == 0 || area[i].x > high[0]) high[0] = area[i].x;
    if (i == 0 || area[i].y > high[1]) high[1] = area[i].y;
  }
  TDuplicatePass duplicates(points);
  std::vector<char> line(kMaxLine);
  char* buffer = line.data();
  const qorArray<qorString> paths = qorArray<qorString>::Split(fileNames, ";");
  int lastPath = -1;
  for (int i = 0; i < paths.GetCount(); ++i)
    if (!paths[i].IsEmpty()) lastPath = i;
  for (int pathIndex = 0; pathIndex < paths.GetCount(); ++pathIndex) {
    const qorString& path = paths[pathIndex];
    if (path.IsEmpty()) continue;
    std::uint64_t size = 0;
    std::FILE* file = openRegular(path, size);
    if (!file) continue;
    _NoticeOut(document, L"Datei <" + path + L">: " + sizeText(size) + L" werden gelesen ..", false);
    _ProgressStart(document, 100);
    _ProgressSetPos(document, 0);
    int threshold = 1, total = 0;
    const size_t first = points.size();
    std::uint64_t lines = 0;
    size_t length = 0;
    bool overLimit = false;
    while (readLine(file, buffer, length)) {
      if (++lines % 100 == 0 && size > 0) {
        const long position = std::ftell(file);
        // The first lines tell how many the rest of the file holds.
        if (lines == kSampleLines && !filtered && position > 0 && static_cast<std::uint64_t>(position) < size) {
          const double perLine = static_cast<double>(position) / static_cast<double>(lines);
          const double rest = static_cast<double>(size - static_cast<std::uint64_t>(position)) / perLine;
          const double bound = static_cast<double>(std::min<std::uint64_t>(pointLimit, 268435456));
          const size_t wanted = points.size() + static_cast<size_t>(std::min(rest * 1.02 + 64, bound));
          if (points.capacity() < wanted) points.reserve(wanted);
        }
        const int percent = static_cast<int>(static_cast<std::uint64_t>(std::max(position, 0L)) * 100 / size);
        if (percent >= threshold) {
          _ProgressSetPos(document, percent);
          threshold = percent + 1;
        }
      }
      double v[3];
      if (!scanThree(buffer, buffer + length, v) && !splitThree(buffer, length, v)) continue;
      ++total;
      // A field that is no number gives no point (nor does an infinite one).
      if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
      if (filtered && (v[0] < low[0] || v[0] > high[0] || v[1] < low[1] || v[1] > high[1])) continue;
      if (filtered) {
        const acad::AcGePoint2d plan(v[0], v[1]);
        if (!_PointInPolygon2d(plan, area) && !_PointOnPolygon2d(plan, area, true)) continue;
      }
      // The bound is checked before the list grows past it.
      if (points.size() >= pointLimit) {
        overLimit = true;
        break;
      }
      points.emplace_back(v[0], v[1], v[2]);
    }
    if (overLimit) {
      _ProgressEnd(document);
      std::fclose(file);
      _PrintMessage(qorString(kCaller) + L": file <" + path + L"> holds more than " + qorString::FromUInt64(pointLimit) +
                    L" points, more than the memory of this machine (" +
                    qorString::FromUInt64(pointLimit * kBytesPerPoint / 1000000) + L" MB) can triangulate");
      std::vector<acad::AcGePoint3d>().swap(points);
      return false;
    }
    const int taken = static_cast<int>(duplicates.finish(first, pathIndex != lastPath));
    if (filtered) {
      qorString notice = L"Datei <" + path + L">: ";
      if (taken > 0)
        notice += qorString::FromInt(taken) + L" Punkte im vorgegebenen Bereich gefunden (von " +
                  qorString::FromInt(total) + L" Punkten).";
      else
        notice += L"Keine Punkte im vorgegebenen Bereich gefunden (von " + qorString::FromInt(total) + L" Punkten).";
      _NoticeOut(document, notice, false);
    }
    _ProgressEnd(document);
    std::fclose(file);
  }
  return true;
}

// --- Order and grid ------------------------------------------------------------

namespace {

// The runs of y within 1e-8 of the run's first y: their starts, and the end.
std::vector<size_t> runStarts(const std::vector<TXyzPoint>& records) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < records.size();) {
    starts.push_back(i);
    const double y = records[i].y;
    size_t j = i + 1;
    while (j < records.size() && _ValIsEqual(records[j].y, y)) ++j;
    i = j;
  }
  starts.push_back(records.size());
  return starts;
}

}  // namespace

void _XyzSortPoints(std::vector<TXyzPoint>& records) {
  std::sort(records.begin(), records.end(),
            [](const TXyzPoint& a, const TXyzPoint& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  const std::vector<size_t> starts = runStarts(records);
  for (size_t r = 0; r + 1 < starts.size(); ++r)
    std::sort(records.begin() + static_cast<std::ptrdiff_t>(starts[r]),
              records.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]), [](const TXyzPoint& a, const TXyzPoint& b) {
                // Invalid before valid at one place, so that the valid one stays.
                if (a.x != b.x) return a.x < b.x;
                if (a.y != b.y) return a.y < b.y;
                return a.valid < b.valid;
              });
  std::vector<TXyzPoint> unique;
  unique.reserve(records.size());
  for (const TXyzPoint& record : records) {
    if (unique.empty()) {
      unique.push_back(record);
      continue;
    }
    const TXyzPoint& last = unique.back();
    const bool apart = std::fabs(record.x - last.x) >= kRowTolerance || std::fabs(record.y - last.y) >= kRowTolerance;
    if (apart || (!last.valid && record.valid)) unique.push_back(record);
  }
  records.swap(unique);
}

bool CAD_DetectXyzGrid(std::vector<TXyzPoint>& records, int& rows, int& columns) {
  if (records.empty()) return false;
  const std::vector<size_t> starts = runStarts(records);
  const size_t first = starts[1] - starts[0];
  bool regular = true;
  for (size_t r = 0; regular && r + 1 < starts.size(); ++r) regular = starts[r + 1] - starts[r] == first;
  if (regular) {
    rows = static_cast<int>(starts.size() - 1);
    columns = static_cast<int>(first);
    return true;
  }
  double low[2] = {records[0].x, records[0].y}, high[2] = {records[0].x, records[0].y};
  for (const TXyzPoint& r : records) {
    // The record is packed: its coordinates are read as values, never bound by reference.
    const double x = r.x, y = r.y;
    low[0] = std::min(low[0], x), low[1] = std::min(low[1], y);
    high[0] = std::max(high[0], x), high[1] = std::max(high[1], y);
  }
  const double spanX = std::ceil(high[0]) - std::ceil(low[0]) + 1, spanY = std::ceil(high[1]) - std::ceil(low[1]) + 1;
  if (spanX <= 1 || spanY <= 1) return false;
  // The cell count in 64 bits before anything is made: a wide, thin cloud
  // would ask for far more cells than it has points.
  const double cells = spanX * spanY;
  if (cells > 4.0 * static_cast<double>(records.size())) return false;
  const auto cols = static_cast<std::int64_t>(spanX), count = static_cast<std::int64_t>(cells);
  std::vector<TXyzPoint> grid(static_cast<size_t>(count), TXyzPoint{0, 0, 0, 0});
  std::vector<bool> taken(static_cast<size_t>(count), false);
  for (const TXyzPoint& r : records) {
    const auto column = static_cast<std::int64_t>(std::ceil(r.x) - std::ceil(low[0]));
    const auto row = static_cast<std::int64_t>(std::ceil(r.y) - std::ceil(low[1]));
    const size_t at = static_cast<size_t>(column + cols * row);
    if (taken[at]) {
      // Two points in one cell: a grid would lose one of them.
      if (grid[at].valid && r.valid) return false;
      if (!r.valid) continue;
    }
    grid[at] = r;
    taken[at] = true;
  }
  records.swap(grid);
  rows = static_cast<int>(spanY);
  columns = static_cast<int>(cols);
  return true;
}

int CAD_OptimizePoints(acad::AcApDocument* document, std::vector<TXyzPoint>& records, int rows, int columns,
                       int level) {
  _SetStatusText(document, L"Punkte optimieren");
  const double t = level >= 2 ? (level - 1) * 0.00707 : 0;
  auto at = [&](int row, int column) -> TXyzPoint& { return records[static_cast<size_t>(column + columns * row)]; };
  int removed = 0;
  bool removedInPass = true;
  for (int i = 1; removedInPass && i <= 49 && rows - i > i; ++i) {
    removedInPass = false;
    const double limit = t / i;
    for (int row = i; row <= rows - i - 1; ++row) {
      for (int column = i; column <= columns - i - 1; ++column) {
        TXyzPoint& c = at(row, column);
        if (!c.valid) continue;
        // The closest valid neighbour within i cells: west, east, south, north.
        const TXyzPoint* found[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int d = 1; d <= i; ++d) {
          if (!found[0] && at(row, column - d).valid) found[0] = &at(row, column - d);
          if (!found[1] && at(row, column + d).valid) found[1] = &at(row, column + d);
          if (!found[2] && at(row - d, column).valid) found[2] = &at(row - d, column);
          if (!found[3] && at(row + d, column).valid) found[3] = &at(row + d, column);
        }
        if (!found[0] || !found[1] || !found[2] || !found[3]) continue;
        const double dW = c.z - found[0]->z, dE = c.z - found[1]->z, dS = c.z - found[2]->z, dN = c.z - found[3]->z;
        const acad::AcGeVector3d w(i, 0, dW), n(0, -i, dN), e(-i, 0, dE), s(0, i, dS);
        acad::AcGeVector3d normals[4] = {w.crossProduct(n), n.crossProduct(e), e.crossProduct(s), s.crossProduct(w)};
        for (acad::AcGeVector3d& p : normals) p /= std::fabs(p.z);
        bool flat = true;
        for (int k = 0; flat && k < 4; ++k) flat = (normals[k] - normals[(k + 1) % 4]).length() < limit;
        if (!flat) continue;
        c.valid = 0;
        ++removed;
        removedInPass = true;
      }
    }
  }
  return removed;
}
