#include "nas/controller/Nas.h"

#include <string>

#include "platform/acad/Documents.h"

TNas::TNas(acad::AcApDocument* document) : document_(document) {}

TNas::~TNas() = default;

void TNas::SetConnection(const qorString& target, const qorString& database, const qorString& server,
                         const qorString& port, const qorString& user, const qorString& password) {
  connection_ = Connection{target, database, server, port, user, password};
  hasConnection_ = true;
}

bool TNas::GetConnection(qorString& target, qorString& database, qorString& server, qorString& port,
                         qorString& user, qorString& password) const {
  if (!hasConnection_) return false;
  target = connection_.target;
  database = connection_.database;
  server = connection_.server;
  port = connection_.port;
  user = connection_.user;
  password = connection_.password;
  return true;
}

qorString TNas::CompleteDbPath(const qorString& target, const qorString& path) const {
  if (target.CompareNoCase(L"SQLite") != 0 || path.IsEmpty()) return path;
  static const std::wstring suffix = L"_qorALKIS.sqlite";
  std::wstring full(path.GetWideText());
  if (full.size() < suffix.size() || full.compare(full.size() - suffix.size(), suffix.size(), suffix) != 0)
    full += suffix;
  if (full.find_first_of(L"/\\") == std::wstring::npos && document_) {
    const std::wstring& drawing = document_->fileName();
    const size_t slash = drawing.find_last_of(L"/\\");
    if (slash != std::wstring::npos) full = drawing.substr(0, slash + 1) + full;
  }
  return qorString(full.c_str());
}

bool TNas::GetDbKind(int& kind) const {
  if (!hasConnection_) return false;
  if (connection_.target.CompareNoCase(L"SQLite") == 0)
    kind = 4;
  else if (connection_.target.CompareNoCase(L"PostgreSQL") == 0)
    kind = 2;
  else if (connection_.target.CompareNoCase(L"PostgreSQL-GIS") == 0)
    kind = 3;
  else
    return false;
  return true;
}

// No connection is held yet: the next access opens what the parameters name.
void TNas::ResetConnection() {}
