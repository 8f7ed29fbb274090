// An NTv2 grid-shift file in memory: the overview header, the sub-grids with their
// headers, and node rows read from the file only when a lookup needs them. Reading
// answers the shift at a point and its inverse; writing builds sub-grids, lays out
// a file and hands out writers, readers and iterators over the nodes.
//
// Angles are seconds of arc with longitude positive west, as the file has them.
// A grid is used by one thread at a time: lookups fill the row cache.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/ntv2/NTv2Constants.h"
#include "crs/ntv2/SubGrid.h"

namespace CRS {

class GridItem;
class GridWriter;

using SubGridArray = qorArray<const SubGrid*, qorArrayMemCopy<const SubGrid*>>;

class CRS_EXPORT GridNTv2 {
 public:
  // Walks the nodes of one sub-grid in file order, on a stream of its own.
  class CRS_EXPORT iterator {
   public:
    iterator(const qorString& name, const SubGrid* subGrid, const qorString& path, bool advance);
    iterator(const iterator& other);
    iterator& operator=(const iterator& other) = delete;
    virtual ~iterator();

    iterator& operator++();
    GridItem* operator*() const { return current_; }
    GridItem* operator->() const { return current_; }
    // While fewer than GS_COUNT nodes have been yielded.
    bool more() const;
    // Same sub-grid, same name and the same current node object (both none at the end).
    bool operator==(const iterator& other) const;
    bool operator!=(const iterator& other) const { return !(*this == other); }

   private:
    bool readRow();

    const SubGrid* subGrid_;
    qorString name_;
    qorString path_;
    int yielded_ = 0;
    int row_ = -1;
    int column_ = 0;
    bool needRow_ = true;
    GridItem* current_ = nullptr;
    std::ifstream* file_ = nullptr;
    qorMemBuf* rowBuffer_ = nullptr;
  };

  // MODE_READ or MODE_WRITE; anything else makes a grid that can only be queried.
  explicit GridNTv2(int mode);
  GridNTv2(const GridNTv2&) = delete;
  GridNTv2& operator=(const GridNTv2&) = delete;
  virtual ~GridNTv2();

  // ---- reading ----
  // Reads the headers; false for a file that is missing, not of this kind or damaged,
  // and getLastError then says why.
  bool load(qorString path);
  // Why the last load failed; empty after one that succeeded.
  const qorString& getLastError() const { return lastError_; }
  // {latitude shift, longitude shift} at the point; empty outside every sub-grid.
  DoubleArray getShiftVals(double lat, double lon);
  // The point that the shift carries onto (lat, lon).
  DoubleArray getShiftReverseVals(double lat, double lon);

  int getMode() const { return mode_; }
  bool isLoaded() const { return loaded_; }
  // A node row could not be read since the last load.
  bool hasFailed() const { return failed_; }
  const qorString& getPath() const { return path_; }
  int getNumberOfGrids() const { return static_cast<int>(subGrids_.size()); }

  int getHdrNumOrec() const { return numOrec_; }
  int getHdrNumSrec() const { return numSrec_; }
  int getHdrNumFile() const { return numFile_; }
  void setHdrNumOrec(int n) { numOrec_ = n; }
  void setHdrNumSrec(int n) { numSrec_ = n; }
  void setHdrNumFile(int n) { numFile_ = n; }
  const qorString& getHdrGsType() const { return gsType_; }
  const qorString& getHdrVersion() const { return version_; }
  const qorString& getHdrSystemF() const { return systemF_; }
  const qorString& getHdrSystemT() const { return systemT_; }
  // Stored trimmed and upper-cased; true when not empty.
  bool setHdrSystemF(const qorString& name);
  bool setHdrSystemT(const qorString& name);
  double getHdrMajorF() const { return majorF_; }
  double getHdrMinorF() const { return minorF_; }
  double getHdrMajorT() const { return majorT_; }
  double getHdrMinorT() const { return minorT_; }
  // Stored whatever it is; true for a plausible ellipsoid axis (1000 km to 10000 km).
  bool setHdrMajorF(double a);
  bool setHdrMinorF(double b);
  bool setHdrMajorT(double a);
  bool setHdrMinorT(double b);

  qorArray<qorString> getSubGridNameList() const;
  SubGridArray getSubGrids() const;
  qorString getSubGridHdrParent(const qorString& name) const;
  qorString getSubGridHdrCreated(const qorString& name) const;
  qorString getSubGridHdrUpdated(const qorString& name) const;
  double getSubGridHdrSLat(const qorString& name) const;
  double getSubGridHdrNLat(const qorString& name) const;
  double getSubGridHdrELong(const qorString& name) const;
  double getSubGridHdrWLong(const qorString& name) const;
  double getSubGridHdrLatInc(const qorString& name) const;
  double getSubGridHdrLongInc(const qorString& name) const;
  int getSubGridHdrGsCnt(const qorString& name) const;
  long getSubGridFileOffset(const qorString& name) const;

  // ---- building and writing ----
  bool addSubGrid(const qorString& name, const qorString& parent, const qorString& created, const qorString& updated,
                  double sLat, double nLat, double eLong, double wLong, double latInc, double longInc);
  // Takes ownership when it returns true.
  bool addSubGrid(SubGrid* subGrid);
  void clearSubGrids();
  // Result codes of createFile.
  static constexpr int CREATE_OK = 0;
  static constexpr int CREATE_WRITE_FAILED = 1;
  static constexpr int CREATE_EMPTY_SUBGRID = 2;
  static constexpr int CREATE_SECOND_ROOT = 3;
  static constexpr int CREATE_NAME_REPEATED = 4;
  static constexpr int CREATE_PARENT_MISSING = 5;
  static constexpr int CREATE_HEADER_UNSUPPORTED = 7;
  static constexpr int CREATE_NO_SUBGRIDS = 8;
  // Writes the whole file with uniform node values; an existing file of that name
  // is replaced only once the new grid has passed its checks and been written.
  int createFile(const qorString& path, double shift, double accuracy);
  // Owned by the caller; null for an unknown name or a file that does not open.
  GridWriter* getGridWriter(const qorString& name);
  iterator begin(const qorString& name) const;
  iterator end(const qorString& name) const;

 private:
  using SubGridMap = std::map<qorString, SubGrid*>;

  friend class CrsNTv2R;

  void clear();
  void deleteSubGrids();
  // The shift written into the caller's two doubles: getShiftVals without a result array.
  bool shiftAt(double lat, double lon, double& latShift, double& lonShift);
  // Trimmed and upper-cased, then exactly that key.
  SubGrid* getSubGrid(const qorString& name) const;
  // The sub-grid header at the offset, checked against the file's size; null (and
  // the reason in lastError_) when it does not match or describes nodes the file
  // cannot hold.
  SubGrid* loadSubGrid(std::ifstream& file, std::int64_t offset, std::int64_t fileSize);
  // What follows the last counted sub-grid must be the END record or nothing.
  bool checkEndOfSubGrids(std::ifstream& file, std::int64_t offset, std::int64_t fileSize);
  // The search tree of the loaded sub-grids; false on a missing parent, a child
  // outside its parent, or parents that lead in a circle.
  bool buildTree();
  // Hangs sub-grid index of tree_ below its parent; false when it has none or
  // does not lie inside it.
  bool linkToParent(const std::map<std::wstring, std::vector<int>>& byName, int index);
  // Gives up a load: the reason, and nothing of the file kept.
  bool refuse(qorString reason);
  // The finest sub-grid holding the point, hierarchically from the top level.
  SubGrid* findSubGrid(double lat, double lon) const;
  // Reads the missing rows among row and nextRow; false on a read error.
  bool fetchRows(SubGrid& subGrid, int row, int nextRow);
  int checkSubGrids() const;
  bool writeFile(const qorString& path, double shift, double accuracy);

  int mode_;
  int fsgMode_ = NTv2Constants::FSG_HIERARCHICAL;
  int numOrec_ = NTv2Constants::C_HDR_NUM_OREC_VAL;
  int numSrec_ = NTv2Constants::C_HDR_NUM_SREC_VAL;
  int numFile_ = 0;
  qorString gsType_;
  qorString version_;
  qorString systemF_;
  qorString systemT_;
  double majorF_ = 0.0, minorF_ = 0.0, majorT_ = 0.0, minorT_ = 0.0;
  SubGridMap subGrids_;
  // The sub-grid tree as lookups walk it, built by load: the top-level sub-grids and
  // each sub-grid's children, both in map order, a parent matching a name ignoring
  // case. Indices are positions in the map.
  struct Branch {
    SubGrid* grid;
    std::vector<int> children;
  };
  std::vector<Branch> tree_;
  std::vector<int> roots_;
  qorString path_;
  SubGrid* lastSubGrid_ = nullptr;
  bool loaded_ = false;
  bool failed_ = false;
  qorString lastError_;
};

}  // namespace CRS
