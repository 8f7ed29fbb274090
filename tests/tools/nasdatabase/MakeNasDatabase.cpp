// Makes a cadastral database from a NAS file for the tests of the controller,
// rather than keeping databases as binaries: the reading pass of the import
// (the module's NDT set, the preview, the NAS reader) into an SQLite file or
// into a new database of the PostgreSQL test cluster (QOR_PG_HOST, QOR_PG_PORT,
// QOR_PG_USER, QOR_PG_PASSWORD).
//
//   make_nas_database <nas file> <sqlite file | pg:name>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "nas/db/ConnectionRegistry.h"
#include "nas/db/Connections.h"
#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/ndt/ReadNdt.h"
#include "nas/import/writer/NasReaderIF.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/win/CodePage.h"

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

qorString wide(const std::string& text) { return qorString(win::WideFromUtf8(text).c_str()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <nas file> <sqlite file | pg:name>\n", argv[0]);
    return 2;
  }
  const std::string file = argv[1], target = argv[2];
  const bool postgres = target.rfind("pg:", 0) == 0;
  const qorString server = wide(environment("QOR_PG_HOST")), user = wide(environment("QOR_PG_USER")),
                  password = wide(environment("QOR_PG_PASSWORD"));
  const auto port = static_cast<uint16_t>(std::atoi(environment("QOR_PG_PORT").c_str()));
  std::unique_ptr<NAS::NasReaderIF> writer;
  qorString database;
  if (postgres) {
    database = wide(target.substr(3));
    NAS::ConnectionPostgreSQL maintenance(true, server, port, L"postgres", user, password);
    if (maintenance.state != NAS::ConnectionIF::Open || !NAS::createDatabase(&maintenance, database)) {
      std::fprintf(stderr, "%s: the database cannot be created\n", target.c_str());
      return 1;
    }
    writer = std::make_unique<NAS::NasReaderPostgreSQL>(nullptr);
  } else {
    database = wide(target);
    writer = std::make_unique<NAS::NasReaderSQLite>(nullptr);
  }
  if (!NAS::openWriterConnection(true, false, writer.get(), server, port, database, user, password) ||
      !writer->connection) {
    std::fprintf(stderr, "%s: no connection\n", target.c_str());
    return 1;
  }
  NAS::NasReader reader(writer.get());
  NAS::TriggerTree* tree = reader.ndtReader->readNdts(wide(QOR_NDT_DIR));
  if (!tree) {
    std::fprintf(stderr, "%s: the NDT set cannot be read\n", QOR_NDT_DIR);
    return 1;
  }
  NAS::NasPreview preview;
  preview.checkFile(wide(file), nullptr);
  reader.defaultCrs = preview.getDefaultCrs();
  const bool done = reader.doReadNas(wide(file), preview.format, tree, nullptr);
  NAS::NasReader::releaseTriggerTree(&tree);
  if (!done) {
    std::fprintf(stderr, "%s: not read\n", file.c_str());
    return 1;
  }
  return 0;
}
