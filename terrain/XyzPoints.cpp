#include "terrain/XyzPoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

// The accepted points, hashed by cells of at least the host's tolerance into
// an open table of their indices: a point within the tolerance of another lies
// in a cell that the box of the tolerance around it touches.
class TAcceptedPoints {
 public:
  explicit TAcceptedPoints(std::vector<acad::AcGePoint3d>& points)
      : points_(points), tolerance_(acad::AcGeContext::gTol.equalPoint()), cell_(std::max(tolerance_, 1e-6)) {
    slots_.assign(1024, 0);
  }

  // False when an accepted point equals it; the point must be finite.
  bool isNew(const acad::AcGePoint3d& p) const {
    const Cell low = cellOf(p.x - tolerance_, p.y - tolerance_, p.z - tolerance_);
    const Cell high = cellOf(p.x + tolerance_, p.y + tolerance_, p.z + tolerance_);
    for (std::int64_t x = low.x; x <= high.x; ++x)
      for (std::int64_t y = low.y; y <= high.y; ++y)
        for (std::int64_t z = low.z; z <= high.z; ++z) {
          const Cell cell{x, y, z};
          const std::uint64_t hash = hashOf(cell);
          for (size_t at = hash & mask(); slots_[at] != 0; at = (at + 1) & mask()) {
            // The hash's upper half beside the index spares the look at most
            // points of other cells.
            if ((slots_[at] >> 32) != (hash >> 32)) continue;
            const acad::AcGePoint3d& other = points_[(slots_[at] & 0xFFFFFFFFu) - 1];
            if (cellOf(other) == cell && other.isEqualTo(p, tolerance_)) return false;
          }
        }
    return true;
  }
  void add(const acad::AcGePoint3d& p) {
    points_.push_back(p);
    if (points_.size() * 2 > slots_.size()) {
      grow(slots_.size() * 2);
    } else {
      insert(points_.size() - 1);
    }
  }
  // Room for about that many points more, so that neither the list nor the
  // table is rebuilt while they come.
  void expect(size_t more) {
    const size_t wanted = points_.size() + more;
    if (points_.capacity() < wanted) points_.reserve(wanted);
    size_t slots = slots_.size();
    while (wanted * 2 > slots) slots *= 2;
    if (slots != slots_.size()) grow(slots);
  }

 private:
  struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell&) const = default;
  };
  static std::uint64_t mix(std::uint64_t v) {
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
  }
  static std::uint64_t hashOf(const Cell& c) {
    return mix(static_cast<std::uint64_t>(c.x) ^
               mix(static_cast<std::uint64_t>(c.y) ^ mix(static_cast<std::uint64_t>(c.z))));
  }
  std::int64_t index(double value) const {
    // Cells centred on the multiples of their size: whole and decimal
    // coordinates lie mid-cell, so that the box of the tolerance around a
    // point touches one cell, not two, on each axis. Far coordinates share
    // their outermost cells: equality is still tested.
    return static_cast<std::int64_t>(std::clamp(std::floor(value / cell_ + 0.5), -9.0e18, 9.0e18));
  }
  Cell cellOf(double x, double y, double z) const { return {index(x), index(y), index(z)}; }
  Cell cellOf(const acad::AcGePoint3d& p) const { return cellOf(p.x, p.y, p.z); }
  size_t mask() const { return slots_.size() - 1; }
  // Half full at most: the runs of the probe stay short.
  void grow(size_t slots) {
    std::vector<std::uint64_t>(slots, 0).swap(slots_);
    for (size_t i = 0; i < points_.size(); ++i) insert(i);
  }
  void insert(size_t i) {
    const std::uint64_t hash = hashOf(cellOf(points_[i]));
    size_t at = hash & mask();
    while (slots_[at] != 0) at = (at + 1) & mask();
    slots_[at] = (hash & 0xFFFFFFFF00000000ull) | static_cast<std::uint32_t>(i + 1);
  }

  std::vector<acad::AcGePoint3d>& points_;
  double tolerance_;
  double cell_;
  // The upper half of the cell's hash and the point's index + 1; 0 free.
  std::vector<std::uint64_t> slots_;
};

}  // namespace

void _XyzReadFiles(acad::AcApDocument* document, const qorString& fileNames, const acad::AcGePoint2dArray& area,
                   std::vector<acad::AcGePoint3d>& points) {
  const bool filtered = area.length() > 2;
  double low[2] = {0, 0}, high[2] = {0, 0};
  for (int i = 0; i < area.length(); ++i) {
    if (i == 0 || area[i].x < low[0]) low[0] = area[i].x;
    if (i == 0 || area[i].y < low[1]) low[1] = area[i].y;
    if (i == 0 || area[i].x > high[0]) high[0] = area[i].x;
    if (i == 0 || area[i].y > high[1]) high[1] = area[i].y;
  }
  TAcceptedPoints accepted(points);
  char* buffer = nullptr;
  size_t capacity = 0;
  for (const qorString& path : qorArray<qorString>::Split(fileNames, ";")) {
    if (path.IsEmpty()) continue;
    const std::uint64_t size = _GetFileSize(path);
    std::FILE* file = std::fopen(win::linuxPath(win::WideFromAnsi(path.GetNarrowText())).c_str(), "r");
    if (!file) {
      _PrintMessage(qorString(kCaller) + L": error opening file <" + path + L">");
      continue;
    }
    _NoticeOut(document, L"Datei <" + path + L">: " + sizeText(size) + L" werden gelesen ..", false);
    _ProgressStart(document, 100);
    _ProgressSetPos(document, 0);
    int threshold = 1, total = 0, taken = 0;
    std::uint64_t lines = 0;
    ssize_t length = 0;
    while ((length = getline(&buffer, &capacity, file)) >= 0) {
      if (++lines % 100 == 0 && size > 0) {
        const long position = std::ftell(file);
        // The first lines tell how many the rest of the file holds.
        if (lines == kSampleLines && !filtered && position > 0 && static_cast<std::uint64_t>(position) < size) {
          const double perLine = static_cast<double>(position) / static_cast<double>(lines);
          const double rest = static_cast<double>(size - static_cast<std::uint64_t>(position)) / perLine;
          accepted.expect(static_cast<size_t>(std::min(rest * 1.02 + 64, 268435456.0)));
        }
        const int percent = static_cast<int>(static_cast<std::uint64_t>(std::max(position, 0L)) * 100 / size);
        if (percent >= threshold) {
          _ProgressSetPos(document, percent);
          threshold = percent + 1;
        }
      }
      double v[3];
      if (!scanThree(buffer, buffer + length, v) && !splitThree(buffer, static_cast<size_t>(length), v)) continue;
      ++total;
      // A field that is no number gives no point (nor does an infinite one).
      if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
      if (filtered && (v[0] < low[0] || v[0] > high[0] || v[1] < low[1] || v[1] > high[1])) continue;
      const acad::AcGePoint3d p(v[0], v[1], v[2]);
      if (!accepted.isNew(p)) continue;
      if (filtered) {
        const acad::AcGePoint2d plan(v[0], v[1]);
        if (!_PointInPolygon2d(plan, area) && !_PointOnPolygon2d(plan, area, true)) continue;
      }
      accepted.add(p);
      ++taken;
    }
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
  std::free(buffer);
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
