// Value catalogues: INI files ".acl" that give, for one attribute of one object
// type, the display text of every coded value. The reader hands each file's
// values to a sink, which the database form writes into "_dict_attr", one row
// per value.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

namespace NAS {

class ConnectionIF;
class SqlStmntBuilder;

class ValueCatalogueSink {
 public:
  virtual ~ValueCatalogueSink() = default;
  virtual void begin() {}
  virtual void end(int32_t /*firstCount*/, int32_t /*missingFiles*/, int32_t /*errors*/) {}
  virtual void prepareTable(const qorString& table, const qorString& keyColumn, const qorString& valueColumn) = 0;
  virtual void addValue(const qorString& gmlId, const qorString& key, const qorString& value) = 0;
  // A problem not tied to a file, and one of a file.
  virtual void report(int /*level*/, const qorString& /*message*/, const qorString& /*text*/) {}
  virtual void reportFile(int /*level*/, const qorString& /*message*/, const qorString& /*fileName*/) {}
};

// Recreates the table once per run and inserts the values as they come; the
// texts reach the statements only as value fields.
class ValueCatalogueDbSink : public ValueCatalogueSink {
 public:
  ValueCatalogueDbSink(ConnectionIF* connection, SqlStmntBuilder* stmtBuilder)
      : connection(connection), stmtBuilder(stmtBuilder) {}

  void prepareTable(const qorString& table, const qorString& keyColumn, const qorString& valueColumn) override;
  void addValue(const qorString& gmlId, const qorString& key, const qorString& value) override;

  ConnectionIF* connection = nullptr;
  SqlStmntBuilder* stmtBuilder = nullptr;
  qorString table;
};

class ValueCatalogueReader {
 public:
  explicit ValueCatalogueReader(ValueCatalogueSink* sink) : sink(sink) {}

  // One run for a file of the cadastral module's program folder.
  bool readFile(const qorString& fileName);
  // One run over every ".acl" file of the folder; true when no file had a problem.
  bool readDirectory(const qorString& folder);
  // Reads the file at the path; true when it was complete and its values went
  // to the sink. Not part of a run, it forms one of its own.
  bool readCatalogue(bool partOfRun, const qorString& path);

  qorString objectCode;
  qorString attributeCode;
  int32_t firstCount = 0;
  int32_t missingFiles = 0;
  int32_t errors = 0;
  ValueCatalogueSink* sink = nullptr;

 private:
  void resetCounters();
};

}  // namespace NAS
