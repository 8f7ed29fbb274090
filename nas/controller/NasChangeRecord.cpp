// Whether the objects the writer changed are every change of the database
// since the last successful preparation after an import (see
// TNas::FollowChanges in Nas.h), and their hand-over to the adapter.
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/controller/Nas.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/Connections.h"
#include "nas/import/writer/NasReaderIF.h"
#include "platform/win/CodePage.h"

namespace {

// The header fields of an SQLite file that every writing transaction moves:
// the change counter (offset 24), the page count (28) and the schema cookie
// (40). None for a file that is not there, not SQLite, in WAL mode (its
// counter need not move, offsets 18 and 19 say 2) or with a journal beside it
// (a transaction under way, or one to be rolled back).
std::optional<std::string> fileStamp(const qorString& path) {
  const std::string file = win::Utf8FromWide(path.GetWideText());
  for (const char* journal : {"-journal", "-wal"})
    if (std::FILE* beside = std::fopen((file + journal).c_str(), "rb")) {
      std::fclose(beside);
      return std::nullopt;
    }
  std::array<unsigned char, 100> header{};
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return std::nullopt;
  const std::size_t read = std::fread(header.data(), 1, header.size(), in);
  std::fclose(in);
  if (read != header.size() || std::memcmp(header.data(), "SQLite format 3", 16) != 0) return std::nullopt;
  if (header[18] != 1 || header[19] != 1) return std::nullopt;
  std::string stamp(reinterpret_cast<const char*>(header.data()) + 24, 8);
  stamp.append(reinterpret_cast<const char*>(header.data()) + 40, 4);
  return stamp;
}

// PRAGMA data_version: on one connection it moves with the commits of other
// connections only.
std::optional<std::int64_t> dataVersion(NAS::ConnectionIF* connection) {
  std::optional<std::int64_t> version;
  if (!connection || !connection->allocStatement()) return version;
  if (connection->execute(qorString(L"PRAGMA data_version"), false)) {
    NAS::DatabaseIntegerField value(connection, 0, NAS::DatabaseIntegerField::resultColumn);
    if (connection->fetch() && !value.isNull()) version = value.asInt();
  }
  connection->freeStatement();
  return version;
}

bool isSqliteFile(NAS::ConnectionIF* connection) {
  return connection && connection->state == NAS::ConnectionIF::Open && NAS::dialectOf(connection) == NAS::SQLiteDialect;
}

}  // namespace

void TNas::FollowChanges() {
  followedFrom_.reset();
  if (!preparedStamp_ || !isSqliteFile(connection_)) return;
  // The version first: a commit between the two readings moves the file's
  // stamp, one after them the version.
  const std::optional<std::int64_t> version = dataVersion(connection_);
  if (version && fileStamp(connection_->database) == preparedStamp_) followedFrom_ = version;
}

void TNas::HandChangedObjects() {
  NAS::NasReaderIF* writer = writer_;
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !writer || !followedFrom_ || writer->connection != connection_ || !isSqliteFile(connection_)) return;
  if (writer->changedObjects().everything() || dataVersion(connection_) != followedFrom_) return;
  adapter->setChangedObjects(writer->changedObjects().byTable());
}

void TNas::NotePreparation(bool prepared) {
  if (!prepared) {
    preparedStamp_.reset();
    followedFrom_.reset();
    return;
  }
  // What the preparation looked at is done; the writer follows on from here.
  if (writer_) writer_->clearChangedObjects();
  preparedStamp_ = isSqliteFile(connection_) ? fileStamp(connection_->database) : std::nullopt;
  followedFrom_ = preparedStamp_ ? dataVersion(connection_) : std::nullopt;
}
