// The adapter's geometry questions: the integer extent columns pre-select in
// SQL, the geometry engine decides on the rows that pass.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "elements/GeometryMath.h"
#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"
#include "nas/import/sfa/SfaUtil.h"

namespace NAS {

namespace {

// Each query here runs on the one connection in the same order: build the select, allocate a
// statement, execute, bind result fields by column index, fetch, free the statement. The fields
// live in the block of the successful execute, so they are gone before freeStatement runs. Apart
// from getExtent, the queries first ask geometrySize, whose result both admits the table and sizes
// the geometry buffer. The readGeometries overloads share one fetch loop that hands rows to a
// callback, and getGeomWkbList collects from it. Picking and the object intersections parse the
// fetched WKB with GEOS, and the lookup manager finds the table when only a gml id is given.
const qorString kGeomLength(L"LENGTH(\"geom\")");

// Stored bytes the engine cannot read are no geometry, like a geometry that is not valid.
GeosGeometryPtr storedGeometry(const qorMemBuf& wkb) {
  if (wkb.IsEmpty()) return nullptr;
  try {
    return readWkbGeometry(wkb);
  } catch (const SfaParseError&) {
    // Only the parse error becomes null; any other exception passes on to the guarded call around
    // the row. Callers must test the pointer before handing it to a predicate.
    return nullptr;
  }
}

bool intersects(const GEOSGeometry* a, const GEOSGeometry* b) {
  GeosContext& context = GeosContext::instance();
  // A GEOS predicate returns 0, 1 or, after an exception inside the engine, 2. Converted straight
  // to bool the 2 would read as true, so the result goes through checkPredicate.
  return context.checkPredicate(GEOSIntersects_r(context.handle(), a, b));
}

// True when the two geometries meet but their interiors do not, such as two parcels that share
// only a boundary line. intersects is true for such a pair as well, so an overlap needs both
// answers.
bool touches(const GEOSGeometry* a, const GEOSGeometry* b) {
  GeosContext& context = GeosContext::instance();
  return context.checkPredicate(GEOSTouches_r(context.handle(), a, b));
}

// The closed square of half-width d around the point, without a third coordinate.
GeosGeometryPtr pickSquare(double x, double y, double d) {
  GeosContext& context = GeosContext::instance();
  GEOSContextHandle_t handle = context.handle();
  // Four corners take five points, because a linear ring must end on the point it starts with. For
  // x = 10, y = 20, d = 0.5 the ring runs (9.5, 19.5), (9.5, 20.5), (10.5, 20.5), (10.5, 19.5) and
  // back to (9.5, 19.5).
  GEOSCoordSequence* ring = context.check(GEOSCoordSeq_create_r(handle, 5, 2));
  const double corners[5][2] = {{x - d, y - d}, {x - d, y + d}, {x + d, y + d}, {x + d, y - d}, {x - d, y - d}};
  for (unsigned i = 0; i < 5; ++i) {
    GEOSCoordSeq_setX_r(handle, ring, i, corners[i][0]);
    GEOSCoordSeq_setY_r(handle, ring, i, corners[i][1]);
  }
  // GEOS takes over the sequence with the ring and the ring with the polygon, so neither may be
  // destroyed here; the returned pointer owns the whole.
  GEOSGeometry* shell = context.check(GEOSGeom_createLinearRing_r(handle, ring));
  return GeosGeometryPtr(context.check(GEOSGeom_createPolygon_r(handle, shell, nullptr, 0)));
}

// Whole units as the integer extent columns hold them.
int wholeUnits(double value) { return static_cast<int>(value); }

// The collector's list without its cost: appending record by record moves
// every record each time the list grows, so the records wait in a deque and
// the list is made once, with the collector's capacity, each record moved in.
class StagedGeometries final : public DtNdaGeomWkbCB {
 public:
  void onGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                  const DtNdaSigList& signatures) override {
    rows.emplace_back(gmlId, wkb, crs, signatures);
  }

  // Hands the records over once: they are moved out and the deque is cleared, so a second call
  // without new rows returns a list without records.
  DtNdaGeomWkbList take() {
    DtNdaGeomWkbList list(0, 8);
    list.SetSize(appendedCapacity<DtNdaGeomWkb>(rows.size()));
    for (DtNdaGeomWkb& row : rows) list.AddMoved(std::move(row));
    rows.clear();
    return list;
  }

 private:
  std::deque<DtNdaGeomWkb> rows;
};

// The element of a signature array, -1 where the array is shorter than "_snr_area".
int32_t signatureAt(const qorArray<int>& numbers, int index) { return index < numbers.GetCount() ? numbers[index] : -1; }

}  // namespace

// A result above 0 also tells the caller that connection and stmtBuilder are set; the queries use
// both without a test of their own after checking the size.
int32_t NasDbAdapt::geometrySize(const qorString& table) {
  auto found = tableMap.find(table);
  if (found == tableMap.end() || !found->second.hasGeom || !connection || !stmtBuilder) return 0;
  return std::max<int32_t>(getGeomSize(table), 0);
}

// Looks at the first fetched row alone: if its geometry is NULL the answer is false, even when a
// later row of the object has one. wkb is left as it was whenever the result is false.
bool NasDbAdapt::readGeomWkb(const qorString& table, const qorString& gmlId, qorMemBuf& wkb) {
  const int32_t size = geometrySize(table);
  if (size <= 0) return false;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(cColGeom);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, gmlId));
  if (!connection->allocStatement()) return false;
  bool found = false;
  if (connection->execute(select->toSql(), true)) {
    // The size is the longest WKB of the table, so the buffer is large enough for whichever row
    // matches.
    DatabaseBinaryField geom(connection, 0, static_cast<int64_t>(size));
    if (connection->fetch() && !geom.isNull() && geom.asBinary()) {
      const qorMemBuf* bound = geom.asBinary();
      // The indicator is the length ODBC reports, which can exceed the buffer or be a negative
      // marker; the minimum and the test for length > 0 keep both away from memcpy. With a bound
      // size of 200 and a row of 93 bytes, 93 are copied and 107 zero bytes follow.
      const SQLLEN length = std::min<SQLLEN>(geom.indicator, bound->GetSize());
      // The row's bytes, then zero bytes up to the bound size.
      qorMemBuf copy(bound->GetSize());
      if (length > 0) std::memcpy(copy.GetData(), bound->GetData(), static_cast<std::size_t>(length));
      wkb = copy;
      found = true;
    }
  }
  connection->freeStatement();
  return found;
}

// Empty when the object has no readable geometry. The buffer passed on may carry zero bytes after
// the geometry, which is harmless to a WKB reader because the format states its own element
// counts.
qorString NasDbAdapt::getGeomAsWkt(const qorString& table, const qorString& gmlId) {
  qorString wkt;
  _RunGuardedIn(qorString(L"NAS::NasDbAdapt::getGeomAsWkt"), gmlId, [&] {
    qorMemBuf wkb;
    if (!readGeomWkb(table, gmlId, wkb)) return;
    try {
      wkt = SfaUtil::wkbToWkt(wkb);
    } catch (const SfaParseError&) {
      wkt.Empty();
    }
  });
  return wkt;
}

void NasDbAdapt::readGeometries(bool useEnvelope, const qorString& table, double minX, double maxX, double minY,
                                double maxY, const qorString& crs, DtNdaGeomWkbCB* callback) {
  auto found = tableMap.find(table);
  if (found == tableMap.end() || !callback) return;
  const int32_t size = geometrySize(table);
  if (size <= 0) return;
  const bool signatures = found->second.hasSnr;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  // The order of these columns fixes the indexes bound below: 0 gml id, 1 length, 2 geometry, 3
  // CRS, 4 to 6 the signature arrays. A column added in between shifts all that follow.
  select->addColumn(cColGmlid);
  select->addColumn(kGeomLength, true);
  select->addColumn(cColGeom);
  select->addColumn(cColCrs);
  if (signatures)
    for (const wchar_t* column : kSignatureColumns) select->addColumn(column);
  // Rounding outward keeps objects that lie within a fraction of a unit of the edge: 10.2 to 20.1
  // becomes 10 to 21, and -10.2 becomes -11, where the bare cast would give -10. The rounded
  // values must fit an int. No exact test follows, so a row may arrive whose extent overlaps the
  // envelope while its geometry does not.
  if (useEnvelope)
    whereExtentOverlaps(*select, connection, wholeUnits(std::floor(minX)), wholeUnits(std::ceil(maxX)),
                        wholeUnits(std::floor(minY)), wholeUnits(std::ceil(maxY)));
  // An empty text means rows of every CRS here, unlike in pickGmlId. The AND is needed only when
  // the envelope has already put a condition into the select.
  if (!crs.IsEmpty()) {
    if (useEnvelope) select->whereAnd();
    select->whereEquals(cColCrs, new DatabaseLongVarCharField(connection, crs));
  }
  if (!connection->allocStatement()) return;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField id(connection, 0, 1024);
    DatabaseIntegerField length(connection, 1, DatabaseIntegerField::resultColumn);
    DatabaseBinaryField geom(connection, 2, static_cast<int64_t>(size));
    DatabaseLongVarCharField crsText(connection, 3, 1024);
    // Made only when the table has signature columns, since indexes 4 to 6 do not exist in the
    // result otherwise.
    std::unique_ptr<DatabaseIntegerArrayField> areas, lines, points;
    if (signatures) {
      areas = std::make_unique<DatabaseIntegerArrayField>(connection, 4, 8192);
      lines = std::make_unique<DatabaseIntegerArrayField>(connection, 5, 8192);
      points = std::make_unique<DatabaseIntegerArrayField>(connection, 6, 8192);
    }
    // Each fetch rewrites every bound value (NULL included), so the fields are
    // not cleared between rows: clearing the three array buffers cost more
    // than reading the row.
    DtNdaSigList list(0, 8);
    while (connection->fetch()) {
      list.RemoveAll();
      if (signatures) {
        const qorArray<int>& area = areas->fetchedElements();
        const qorArray<int>& line = lines->fetchedElements();
        const qorArray<int>& point = points->fetchedElements();
        // The area array sets the number of entries. Areas {5, 7}, lines {3} and no points give
        // (5, 3, -1) and (7, -1, -1); without areas the list stays empty, whatever the other two
        // hold.
        for (int i = 0; i < area.GetCount(); ++i)
          list.Add(DtNdaSig(area[i], signatureAt(line, i), signatureAt(point, i)));
      }
      // The row's bytes, copied once: LENGTH and the indicator agree, and
      // neither passes the bound size.
      const qorMemBuf* bound = geom.asBinary();
      std::size_t bytes = 0;
      if (bound && !geom.isNull() && geom.indicator > 0)
        bytes = std::min(static_cast<std::size_t>(geom.indicator), bound->GetSize());
      // LENGTH can only shorten the count, and a NULL or negative length is ignored.
      if (!length.isNull() && length.asInt() >= 0 && static_cast<std::size_t>(length.asInt()) < bytes)
        bytes = static_cast<std::size_t>(length.asInt());
      const qorMemBuf wkb(bound, bytes);
      // A row with a NULL geometry is reported too, with zero bytes of WKB. The list is emptied
      // for the next row and the buffer ends with this one, so a callback that keeps them needs
      // its own copies. The statement is still allocated while the callback runs.
      callback->onGeometry(id.asString(), wkb, crsText.asString(), list);
    }
  }
  connection->freeStatement();
}

void NasDbAdapt::readGeometries(const qorString& table, DtNdaGeomWkbCB* callback) {
  // The four zeros are never read, because the envelope is switched off.
  readGeometries(false, table, 0, 0, 0, 0, qorString(), callback);
}

void NasDbAdapt::readGeometries(const qorString& table, const qorString& crs, DtNdaGeomWkbCB* callback) {
  readGeometries(false, table, 0, 0, 0, 0, crs, callback);
}

void NasDbAdapt::readGeometries(const qorString& table, double minX, double maxX, double minY, double maxY,
                                DtNdaGeomWkbCB* callback) {
  readGeometries(true, table, minX, maxX, minY, maxY, qorString(), callback);
}

void NasDbAdapt::readGeometries(const qorString& table, double minX, double maxX, double minY, double maxY,
                                const qorString& crs, DtNdaGeomWkbCB* callback) {
  readGeometries(true, table, minX, maxX, minY, maxY, crs, callback);
}

// Applies the envelope in every case; an empty CRS text leaves the CRS open.
DtNdaGeomWkbList NasDbAdapt::getGeomWkbList(const qorString& table, double minX, double maxX, double minY,
                                            double maxY, const qorString& crs) {
  StagedGeometries collected;
  readGeometries(true, table, minX, maxX, minY, maxY, crs, &collected);
  return collected.take();
}

bool NasDbAdapt::getExtent(const qorString& table, const qorString& gmlId, double& eastMin, double& eastMax,
                           double& northMin, double& northMax, qorString& crs) {
  auto found = tableMap.find(table);
  // Tests the table itself instead of calling geometrySize, since no geometry is read and its size
  // need not be determined.
  if (found == tableMap.end() || !found->second.hasGeom || !connection || !stmtBuilder) return false;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  // The extent columns come first, in the order east minimum, east maximum, north minimum, north
  // maximum, which the fields 0 to 3 below rely on. The output arguments change only when a row is
  // fetched.
  for (const wchar_t* column : kExtentColumns) select->addColumn(column);
  select->addColumn(cColCrs);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, gmlId));
  if (!connection->allocStatement()) return false;
  bool fetched = false;
  if (connection->execute(select->toSql(), true)) {
    DatabaseIntegerField e0(connection, 0, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField e1(connection, 1, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField n0(connection, 2, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField n1(connection, 3, DatabaseIntegerField::resultColumn);
    DatabaseLongVarCharField crsText(connection, 4, 1024);
    // The last row wins.
    while (connection->fetch()) {
      eastMin = e0.asInt();
      eastMax = e1.asInt();
      northMin = n0.asInt();
      northMax = n1.asInt();
      crs = crsText.asString();
      fetched = true;
    }
  }
  connection->freeStatement();
  return fetched;
}

qorString NasDbAdapt::pickGmlId(const qorString& table, double x, double y, const qorString& crs, double tolerance) {
  qorString result;
  const int32_t size = geometrySize(table);
  if (size <= 0) return result;
  // The lower bound keeps the square from collapsing to a point: a tolerance of 0 gives 0.01, and
  // -0.5 gives 0.5.
  const double d = std::max(std::fabs(tolerance), 0.01);
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  for (const qorString* column : {&cColGmlid, &cColGeom, &cColCrs}) select->addColumn(*column);
  select->addColumn(kGeomLength, true);
  // The CRS condition also for an empty text: such a pick finds only rows without CRS.
  select->whereEquals(cColCrs, new DatabaseLongVarCharField(connection, crs));
  select->whereAnd();
  // Rounding to the nearest unit can move a bound inward by up to half a unit, and the extra unit
  // more than makes up for it: a lower bound of 100.7 rounds to 101 and becomes 100. Rows let in
  // too generously are dropped by the exact test below.
  whereExtentOverlaps(*select, connection, wholeUnits(_RoundHalfEven(x - d)) - 1,
                      wholeUnits(_RoundHalfEven(x + d)) + 1, wholeUnits(_RoundHalfEven(y - d)) - 1,
                      wholeUnits(_RoundHalfEven(y + d)) + 1);
  GeosGeometryPtr square;
  // The square is made before the statement is allocated, so a failure can return at once with
  // nothing to free.
  if (!_RunGuardedIn(qorString(L"NAS::NasDbAdapt::pickGmlId"), qorString(), [&] { square = pickSquare(x, y, d); }))
    return result;
  if (!connection->allocStatement()) return result;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField id(connection, 0, 1024);
    DatabaseBinaryField geom(connection, 1, static_cast<int64_t>(size));
    DatabaseLongVarCharField crsText(connection, 2, 1024);
    DatabaseIntegerField length(connection, 3, DatabaseIntegerField::resultColumn);
    while (connection->fetch()) {
      const qorString rowId = id.asString();
      // The guard stands around each single row, so an engine failure on one geometry does not end
      // the search through the others.
      _RunGuardedIn(qorString(L"NAS::NasDbAdapt::pickGmlId"), rowId, [&] {
        const GeosGeometryPtr geometry = storedGeometry(bytesOf(geom));
        // Overwrites an earlier hit and goes on, which is why the last one fetched is returned.
        if (geometry && intersects(square.get(), geometry.get())) result = rowId;
      });
      geom.reset();
    }
  }
  connection->freeStatement();
  return result;
}

// A target table gets an entry only with its first hit, so tables without one are absent from the
// map. If the object's own table is a target, the object finds itself; and an id is listed once
// per source row it overlaps, so an object with two geometry rows can yield it twice.
std::map<qorString, qorArray<qorString>> NasDbAdapt::getIntersectingObjectsWith(
    const qorString& gmlId, const qorArray<qorString>& targetTables) {
  std::map<qorString, qorArray<qorString>> result;
  if (targetTables.GetCount() == 0 || gmlId.Trim().IsEmpty() || !lookUpMan) return result;
  const qorString name(L"NAS::NasDbAdapt::getIntersectingObjectsWith");
  const qorString source = lookUpMan->lookup(gmlId);
  // objectGeometries has read all rows and freed its statement before the loop starts, which
  // leaves the connection free for the queries on the targets.
  for (const qorMemBuf& wkb : objectGeometries(source, gmlId)) {
    _RunGuardedIn(name, source, [&] {
      const GeosGeometryPtr g = storedGeometry(wkb);
      // Leaves only the lambda: the object's next geometry row is still tried.
      if (!g) return;
      double minX = 0, minY = 0, maxX = 0, maxY = 0;
      GeosContext& context = GeosContext::instance();
      // These GEOS functions return 0 on failure, and the bounds would then still hold their
      // initial zeros and select the wrong area.
      if (!GEOSGeom_getXMin_r(context.handle(), g.get(), &minX) || !GEOSGeom_getXMax_r(context.handle(), g.get(), &maxX) ||
          !GEOSGeom_getYMin_r(context.handle(), g.get(), &minY) || !GEOSGeom_getYMax_r(context.handle(), g.get(), &maxY))
        context.raise();
      for (int t = 0; t < targetTables.GetCount(); ++t) {
        const qorString& target = targetTables[t];
        const int32_t size = geometrySize(target);
        // A table without usable geometry is passed over, and the remaining targets are still
        // searched.
        if (size <= 0) continue;
        std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
        select->setFrom(target);
        for (const qorString* column : {&cColGmlid, &cColGeom, &cColCrs}) select->addColumn(*column);
        // The same margin as in pickGmlId, here around the envelope of the source geometry.
        whereExtentOverlaps(*select, connection, wholeUnits(_RoundHalfEven(minX)) - 1,
                            wholeUnits(_RoundHalfEven(maxX)) + 1, wholeUnits(_RoundHalfEven(minY)) - 1,
                            wholeUnits(_RoundHalfEven(maxY)) + 1);
        if (!connection->allocStatement()) continue;
        if (connection->execute(select->toSql(), true)) {
          DatabaseLongVarCharField id(connection, 0, 1024);
          DatabaseBinaryField geom(connection, 1, static_cast<int64_t>(size));
          DatabaseLongVarCharField crsText(connection, 2, 1024);
          while (connection->fetch()) {
            const qorString rowId = id.asString();
            // An exception for one row ends here, so the loop runs on and reaches freeStatement.
            _RunGuardedIn(name, rowId, [&] {
              const GeosGeometryPtr h = storedGeometry(bytesOf(geom));
              // A neighbour that shares only a boundary is left out, while one whose interior
              // reaches into the source counts.
              if (h && !touches(g.get(), h.get()) && intersects(g.get(), h.get())) result[target].Add(rowId);
            });
            geom.reset();
          }
        }
        connection->freeStatement();
      }
    });
  }
  return result;
}

qorArray<qorString> NasDbAdapt::getIntersectingObjectsWith(const qorString& gmlId, const qorString& targetTable) {
  qorArray<qorString> targets;
  targets.Add(targetTable);
  const auto all = getIntersectingObjectsWith(gmlId, targets);
  auto found = all.find(targetTable);
  // A missing entry means no hit, hence the find and the empty array.
  return found == all.end() ? qorArray<qorString>() : found->second;
}

std::vector<qorMemBuf> NasDbAdapt::objectGeometries(const qorString& table, const qorString& gmlId) {
  std::vector<qorMemBuf> rows;
  const int32_t size = geometrySize(table);
  if (size <= 0) return rows;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(cColGeom);
  select->addColumn(cColCrs);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, gmlId));
  if (!connection->allocStatement()) return rows;
  if (connection->execute(select->toSql(), true)) {
    DatabaseBinaryField geom(connection, 0, static_cast<int64_t>(size));
    DatabaseLongVarCharField crsText(connection, 1, 1024);
    while (connection->fetch()) {
      // Each row adds an entry, one with a NULL geometry too, so the size of the result counts
      // rows and not readable geometries. The bytes must be taken before the next fetch rewrites
      // the bound buffer.
      rows.push_back(bytesOf(geom));
      geom.reset();
    }
  }
  connection->freeStatement();
  return rows;
}

qorMemBuf NasDbAdapt::getIntersection(const qorString& tableA, const qorString& gmlIdA, const qorString& tableB,
                                      const qorString& gmlIdB) {
  for (const qorString* text : {&tableA, &gmlIdA, &tableB, &gmlIdB})
    if (text->Trim().IsEmpty()) return qorMemBuf();
  // Checked for both tables up front, so that nothing is read from the first when the second has
  // no geometry.
  if (geometrySize(tableA) <= 0 || geometrySize(tableB) <= 0) return qorMemBuf();
  const std::vector<qorMemBuf> a = objectGeometries(tableA, gmlIdA);
  const std::vector<qorMemBuf> b = objectGeometries(tableB, gmlIdB);
  // With no row there is nothing to overlap, and with several rows it would be open which one is
  // meant.
  if (a.size() != 1 || b.size() != 1) return qorMemBuf();
  // Only unreadable WKB is turned into an empty result; there is no guard here, so other
  // exceptions reach the caller.
  try {
    return SfaUtil::intersectWkb(a.front(), b.front());
  } catch (const SfaParseError&) {
    return qorMemBuf();
  }
}

qorMemBuf NasDbAdapt::getIntersection(const qorString& gmlIdA, const qorString& gmlIdB) {
  const qorString a = gmlIdA.Trim();
  const qorString b = gmlIdB.Trim();
  if (a.IsEmpty() || b.IsEmpty() || !lookUpMan) return qorMemBuf();
  // Should a lookup yield an empty table name, the test for blank texts in the other overload
  // returns the empty buffer.
  return getIntersection(lookUpMan->lookup(a), gmlIdA, lookUpMan->lookup(b), gmlIdB);
}

}  // namespace NAS
