#include "app/SaveDatabaseCopy.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "foundation/qorMessage.h"
#include "nas/controller/Nas.h"
#include "platform/acad/Documents.h"
#include "platform/win/ErrorText.h"
#include "platform/win/FileOperations.h"
#include "platform/win/CodePage.h"

using namespace acad;

namespace {

std::filesystem::path pathOf(const std::wstring& name) { return std::filesystem::path(win::Utf8FromWide(name)); }

size_t folderEnd(const std::wstring& name) {
  const size_t slash = name.find_last_of(L"/\\");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

bool equalNoCase(const std::wstring& a, const std::wstring& b) { return qorString(a.c_str()).CompareNoCase(b.c_str()) == 0; }

void printFailure(const std::error_code& error) {
  win::SetLastError(static_cast<win::DWORD>(error.value()));
  _PrintLastError(L"Speichern unter", false);
}

}  // namespace

void _SaveMoveCadastralDatabase(AcApDocument* document, const wchar_t* saveName) {
  if (!document || !saveName || !qorDataManager::HasDocData(document)) return;
  TNas* nas = qorDataManager::GetDocData(document)->GetNas();
  char kind = 0;
  if (!nas || !nas->GetDataTargetKind(kind) || kind != 4) return;

  std::wstring current = document->fileName();
  std::error_code error;
  if (folderEnd(current) == 0 || !std::filesystem::exists(pathOf(current), error))
    current = acadGetVarAsString(document->database(), L"SAVENAME").GetWideText();
  const bool newDrawing = current.empty();
  const bool newName = document->fileName() != saveName;
  if (!newDrawing && !newName) return;

  qorString target, database, server, user, password;
  int port = 0;
  if (!nas->GetConnectionParams(target, server, port, database, user, password) ||
      target.CompareNoCase(L"SQLite") != 0)
    return;
  const std::wstring old = nas->GetSqliteFilePath(target, database).GetWideText();
  if (!std::filesystem::exists(pathOf(old), error)) return;

  const std::wstring save(saveName);
  const size_t folder = folderEnd(save);
  std::wstring stem = save.substr(folder);
  if (const size_t dot = stem.find_last_of(L'.'); dot != std::wstring::npos) stem.resize(dot);
  const std::wstring copy = save.substr(0, folder) + stem + L"_qorALKIS.sqlite";
  if (equalNoCase(old, copy)) return;

  // The copy is made beside the target and renamed over it: a failed copy
  // leaves the old file, an existing target and the connection as they were.
  const std::wstring part = copy + L".part";
  if (!win::CopyFileW(old.c_str(), part.c_str(), win::FALSE)) {
    _PrintLastError(L"Speichern unter", false);
    std::filesystem::remove(pathOf(part), error);
    return;
  }
  std::filesystem::rename(pathOf(part), pathOf(copy), error);
  if (error) {
    printFailure(error);
    std::filesystem::remove(pathOf(part), error);
    return;
  }
  nas->CloseDatabase();
  nas->SetConnectionParams(target, server, port, qorString(copy.c_str()), user, password);
  if (newDrawing) std::filesystem::remove(pathOf(old), error);
}
