// The access object of one open cadastral database: its connection and
// statement builder, the table map of every table keyed by "gmlid", records
// read into the column items, column and geometry sizes, the import
// information table and the managers that share the connection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorString.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/Odbc.h"

namespace NAS {

class ConnectionIF;
class DatabaseFieldBase;
class NdaCfgMan;
class NdaCrsMan;
class NdaDictMan;
class NdaKatMan;
class NdaLageMan;
class NdaLiegMan;
class NdaPresMan;
class NdaReportMan;
class NdaVermPktMan;
class NdaLookUpMan;
class NdaManager;
class NdaVersMan;
class SqlStmntBuilder;

// A table map handed from one adapter to the next (NasDbAdapt::takeTableMap).
struct NdaTableMapState {
  std::optional<int64_t> version;
  bool prepared = false;  // as the last successful preparation left it
  std::map<qorString, DtNdaDbTbl> tables;
  std::map<qorString, TColumnList> columns;
};

class NasDbAdapt {
 public:
  enum Dialect : int32_t { NoDialect = 0, PostgreSQL = 1, SQLite = 2 };

  NasDbAdapt();
  NasDbAdapt(const NasDbAdapt&) = delete;
  NasDbAdapt& operator=(const NasDbAdapt&) = delete;
  virtual ~NasDbAdapt();

  // Largest WKB length of the table's "geom", cached; -1 when it has none.
  virtual int32_t getGeomSize(const qorString& table);

  // The geometry questions. A table takes part when it is in the map with a
  // geometry whose size is known; stored WKB that the geometry engine cannot
  // read, or whose geometry is not valid, is no geometry.
  // The WKB of the object's first row, zero bytes after it up to the table's size.
  bool readGeomWkb(const qorString& table, const qorString& gmlId, qorMemBuf& wkb);
  qorString getGeomAsWkt(const qorString& table, const qorString& gmlId);
  // One callback per geometry row, with the envelope (whole units, outward)
  // and the CRS text when that is not empty.
  void readGeometries(bool useEnvelope, const qorString& table, double minX, double maxX, double minY, double maxY,
                      const qorString& crs, DtNdaGeomWkbCB* callback);
  void readGeometries(const qorString& table, DtNdaGeomWkbCB* callback);
  void readGeometries(const qorString& table, const qorString& crs, DtNdaGeomWkbCB* callback);
  void readGeometries(const qorString& table, double minX, double maxX, double minY, double maxY,
                      DtNdaGeomWkbCB* callback);
  void readGeometries(const qorString& table, double minX, double maxX, double minY, double maxY,
                      const qorString& crs, DtNdaGeomWkbCB* callback);
  DtNdaGeomWkbList getGeomWkbList(const qorString& table, double minX, double maxX, double minY, double maxY,
                                  const qorString& crs = qorString());
  // The stored extent of the object's last row.
  virtual bool getExtent(const qorString& table, const qorString& gmlId, double& eastMin, double& eastMax,
                         double& northMin, double& northMax, qorString& crs);
  // The object whose geometry the square of half-width max(|tolerance|, 0.01)
  // around the point hits, the last in fetch order; empty when none.
  qorString pickGmlId(const qorString& table, double x, double y, const qorString& crs, double tolerance);
  // Per target table the objects that overlap the object without merely touching it.
  std::map<qorString, qorArray<qorString>> getIntersectingObjectsWith(const qorString& gmlId,
                                                                      const qorArray<qorString>& targetTables);
  qorArray<qorString> getIntersectingObjectsWith(const qorString& gmlId, const qorString& targetTable);
  // The WKB of the overlap of two objects of one geometry row each; empty otherwise.
  qorMemBuf getIntersection(const qorString& gmlIdA, const qorString& gmlIdB);
  qorMemBuf getIntersection(const qorString& tableA, const qorString& gmlIdA, const qorString& tableB,
                            const qorString& gmlIdB);

  bool open(ConnectionIF* connection, int dialect);
  // The managers' init chain, then the table map; true when it holds a table.
  bool init();
  // The progress of prepare: phase 0 start, 1 step, 2 end, with the percentage.
  using ProgressCallback = void (*)(void* context, uint8_t phase, int32_t percent, intptr_t userData);
  // The managers' preparation chain with its progress; the lookup manager's
  // flags rebuild its index and the extent columns.
  bool prepare(void* context, ProgressCallback callback, intptr_t userData, bool rebuildLookup, bool buildExtents);
  // The step (1 to 11) at which the last prepare stopped, 0 when it ran
  // through, kNoConnection when it had no connection; the caller says it.
  static constexpr int kNoConnection = -1;
  int failedStep = 0;
  // The manager of a step as the traces name it ("Lookup-Manager"), the
  // connection for kNoConnection, empty for 0.
  static qorString preparationStepName(int step);
  // The table's category (1 parcels ... 12 other geometry, 0 none); with check
  // a table not in the map is 0.
  int getTableType(const qorString& table, bool check);
  bool hasVersionTable();
  int32_t getDbVersion();
  int32_t getPpVersion();
  // Enters a CRS the CRS manager does not know yet, without EPSG codes.
  void registerCrs(const qorString& name, bool standard, int32_t number, int32_t count);
  // Rebuilds the table map, or keeps it (without the values readDS read
  // into it) while SQLite's schema version is the one it was read at; the
  // size cache is emptied either way, since a later import may have
  // lengthened the values.
  void readTableMap();
  // The table map with the columns it was read from and the schema version
  // it was read at (none: nothing to hand on, PostgreSQL). The controller
  // hands it from the adapter it lets go after an import to the next one on
  // the same database, whose init then reads the map only when the tables
  // changed meanwhile.
  using TableMapState = NdaTableMapState;
  // Leaves this adapter's map empty, to be read anew.
  TableMapState takeTableMap();
  // After open, before init.
  void adoptTableMap(TableMapState state);
  bool hasTable(const qorString& table) const;
  qorArray<qorString> getColumnNames(const qorString& table) const;
  // The value of the column in the last record readDS read from the table; null before.
  DatabaseFieldBase* findColumn(const qorString& table, const qorString& column);
  qorArray<qorString> getAllGmlIds(const qorString& table);
  // Reads the record of the gml id into the table's column items; true also
  // when no row matches (the items keep their values).
  bool readDS(const qorString& table, const qorString& gmlId);
  // Characters of the longest array text + 2 (SQLite), or the most elements
  // x 1024 (PostgreSQL); -1 when the column holds no value; cached. Also for
  // the managers' own columns beginning with "_".
  int32_t getColumnSize(const qorString& table, const qorString& column);
  // A field of the class the column's values are read into, without value and
  // bound to no statement, so that a column is typed also while its table has
  // no rows; null for a column the adapter does not read (a PostGIS geometry)
  // and for one not in the map.
  std::unique_ptr<DatabaseFieldBase> valueFieldOf(const qorString& table, const qorString& column);
  void addNasInfo(const DtNdaNasInfo& info);
  void writeNasInfo();
  qorString getVersionText() const;
  // Leaves the table with the column of that type, empty, in one transaction:
  // a column that is there with the type is emptied, other columns of that
  // name are dropped and the column added again; false, and nothing changed,
  // when a statement fails.
  bool renewColumn(const qorString& table, const qorString& column, const qorString& type);
  // The same for several columns of one type, with one drop and one emptying
  // for all of them; columns added end up at the table's end in the order given.
  bool renewColumns(const qorString& table, const std::vector<qorString>& columns, const qorString& type);
  // The same, except that columns there with the type keep their values: for
  // a step that compares what it would write with what is stored.
  bool provideColumns(const qorString& table, const std::vector<qorString>& columns, const qorString& type);
  // Whether the table has these columns of these types in this order and no
  // other: a bookkeeping table made anew by each preparation is then emptied
  // in place, which leaves the schema, and with it the kept table map and
  // SQLite's parsed schema, as they are.
  bool hasExactColumns(const qorString& table, const qorArray<qorString>& names, const qorArray<qorString>& types);

  // The objects changed since the last successful preparation of this
  // database, per table as the database names it (sorted keys), from a
  // caller that knows that nothing else wrote meanwhile: the controller after
  // an import through its writer. The next prepare takes them; while the
  // table map also shows no change of the tables since that preparation, the
  // lookup manager renews the index and the extents of those objects alone.
  using ChangedObjectMap = std::map<std::wstring, std::vector<std::wstring>>;
  void setChangedObjects(ChangedObjectMap objects) { handedChanges = std::move(objects); }
  // Inside prepare: the objects handed over when they tell every change
  // since the last successful preparation; null for a whole preparation.
  const ChangedObjectMap* changedObjects() const { return changesComplete ? &*handedChanges : nullptr; }

  // A manager made or dropped the table: the preparation reads it again at
  // its end instead of the whole table map.
  void noteTableChanged(const qorString& table);
  // The table's record says it has signature columns.
  void markSignatures(const qorString& table) {
    auto found = tableMap.find(table);
    if (found != tableMap.end()) found->second.hasSnr = true;
  }

  ConnectionIF* getConnection() const { return connection; }
  SqlStmntBuilder* getStmtBuilder() const { return stmtBuilder.get(); }
  NdaCfgMan* getCfgMan() const { return cfgMan.get(); }
  NdaCrsMan* getCrsMan() const { return crsMan.get(); }
  NdaVersMan* getVersMan() const { return versMan.get(); }
  NdaDictMan* getDictMan() const { return dictMan.get(); }
  NdaKatMan* getKatMan() const { return katMan.get(); }
  NdaLookUpMan* getLookUpMan() const { return lookUpMan.get(); }
  NdaLageMan* getLageMan() const { return lageMan.get(); }
  NdaLiegMan* getLiegMan() const { return liegMan.get(); }
  NdaReportMan* getReportMan() const { return reportMan.get(); }
  NdaPresMan* getPresMan() const { return presMan.get(); }
  NdaVermPktMan* getVermPktMan() const { return vermPktMan.get(); }
  const std::map<qorString, DtNdaDbTbl>& getTableMap() const { return tableMap; }

  // The one integer of an aggregate over the table, -1 when it is NULL (no
  // rows, only NULLs) or the statement fails.
  int32_t aggregate(const qorString& table, const qorString& expression);
  int32_t dialect = NoDialect;

 private:
  bool changeColumns(const qorString& table, const std::vector<qorString>& columns, const qorString& type,
                     bool emptyKept);
  // Longest byte length of a binary column, unadjusted, cached.
  int32_t byteSize(const qorString& table, const qorString& column);
  bool hasColumn(const qorString& table, const qorString& column) const;
  // The WKB size of a table of the map with geometry, 0 for any other: a size
  // of -1 (none could be read) reads no geometry either.
  int32_t geometrySize(const qorString& table);
  // The bytes of every row of the object, each as long as the row's WKB.
  std::vector<qorMemBuf> objectGeometries(const qorString& table, const qorString& gmlId);
  bool hasAuxColumn(const qorString& table, const qorString& column);
  // The columns of every table (the managers' own "_" columns too) as
  // readTableMap read them, answered from the start of a preparation to its
  // end: its steps ask for them per table, and the only changes to them
  // meanwhile are the steps' own, which note the tables they change. Null
  // outside a preparation and for a table noted as changed: then the
  // database answers. They are kept with the map, which a later readTableMap
  // keeps while the database's schema version stays the same.
  const TColumnList* keptColumnsOf(const qorString& table) const;
  // Enters a table that has a "gmlid" column into the map, from its columns.
  void enterTable(const qorString& name, const TColumnList& columns);
  // Reads the tables noted as changed again, instead of the whole map.
  void readChangedTables();
  void clearReadCaches();
  // The items' values of the last record read freed, the map kept.
  void dropReadValues();
  enum class ColumnKind { Unread, Boolean, Double, Integer, IntegerArray, Text, TextArray, Binary };
  // The kinds of the table's columns in map order, found once per table map:
  // SQLite's array columns are a query each.
  const std::vector<ColumnKind>& columnKinds(const qorString& table, const DtNdaDbTbl& description);
  // A result field for the column of the current statement; null for a kind
  // the adapter does not read (PostGIS's geometry).
  DatabaseFieldBase* resultField(int index, ColumnKind kind, const qorString& table, const qorString& column);

  // The managers in the order they get the connection and are initialised:
  // the version manager first, the configuration manager (which the others
  // take in their init) before the rest.
  std::array<NdaManager*, 11> managers() const;

  // Made in member order, the lookup manager before the presentation manager
  // that takes it.
  std::unique_ptr<NdaVersMan> versMan;
  std::unique_ptr<NdaCfgMan> cfgMan;
  std::unique_ptr<NdaReportMan> reportMan;
  std::unique_ptr<NdaLookUpMan> lookUpMan;
  std::unique_ptr<NdaKatMan> katMan;
  std::unique_ptr<NdaPresMan> presMan;
  std::unique_ptr<NdaVermPktMan> vermPktMan;
  std::unique_ptr<NdaLiegMan> liegMan;
  std::unique_ptr<NdaLageMan> lageMan;
  std::unique_ptr<NdaCrsMan> crsMan;
  std::unique_ptr<NdaDictMan> dictMan;
  std::unique_ptr<SqlStmntBuilder> stmtBuilder;
  ConnectionIF* connection = nullptr;
  qorArray<DtNdaNasInfo, qorArrayObjectCopy<DtNdaNasInfo>> nasInfos{0, 8};
  std::map<qorString, std::map<qorString, int32_t>> sizeCache;
  std::map<qorString, DtNdaDbTbl> tableMap;
  // Set by prepare from its readTableMap to its end, see keptColumnsOf.
  bool columnsKept = false;
  std::map<qorString, TColumnList> keptColumns;
  // The schema version the map and keptColumns were read at (SQLite); none:
  // read whole the next time.
  std::optional<int64_t> mapVersion;
  // The map is the one the last successful preparation left, and the tables
  // have not changed since: set by that preparation's end and by adopting
  // its map, cleared by a whole read (another schema version) and by open.
  bool mapSincePreparation = false;
  std::optional<ChangedObjectMap> handedChanges;
  // Set by prepare from its start to its end, see changedObjects.
  bool changesComplete = false;
  std::set<qorString> changedTables;
  std::map<qorString, std::vector<ColumnKind>> kindCache;
  // readDS's statement of a table with its result columns; a table whose
  // statement could not be prepared keeps a null statement.
  struct KeptRead {
    SQLHSTMT statement = nullptr;
    std::vector<std::unique_ptr<DatabaseFieldBase>> fields;
  };
  std::map<qorString, KeptRead> keptReads;
  KeptRead* keptRead(const qorString& table, const DtNdaDbTbl& description);
  void releaseKeptReads();
};

}  // namespace NAS
