#include "platform/win/FindFile.h"

#include <dirent.h>
#include <fnmatch.h>

#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"

namespace win {

namespace {

struct FindState {
  DIR* folder = nullptr;
  std::wstring folderPath;  // with its trailing separator
  std::string pattern;      // the last part, for fnmatch
};

// "*.*" and "*" match every name; fnmatch would ask "*.*" for a dot.
bool matches(const std::string& pattern, const char* name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return ::fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
}

// The next matching entry, or false at the end.
bool nextEntry(FindState& state, WIN32_FIND_DATAW& data) {
  while (dirent* entry = ::readdir(state.folder)) {
    if (!matches(state.pattern, entry->d_name)) continue;
    const std::wstring name = WideFromUtf8(entry->d_name);
    if (name.size() >= MAX_PATH) continue;
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExW((state.folderPath + name).c_str(), GetFileExInfoStandard, &facts)) continue;
    data = WIN32_FIND_DATAW();
    data.dwFileAttributes = facts.dwFileAttributes;
    data.ftCreationTime = facts.ftCreationTime;
    data.ftLastAccessTime = facts.ftLastAccessTime;
    data.ftLastWriteTime = facts.ftLastWriteTime;
    data.nFileSizeHigh = facts.nFileSizeHigh;
    data.nFileSizeLow = facts.nFileSizeLow;
    name.copy(data.cFileName, name.size());
    return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::wstring text(pattern);
  const std::size_t cut = text.find_last_of(L"\\/");
  auto* state = new FindState;
  state->folderPath = cut == std::wstring::npos ? std::wstring(L"./") : text.substr(0, cut + 1);
  state->pattern = Utf8FromWide(cut == std::wstring::npos ? text : text.substr(cut + 1));
  state->folder = ::opendir(linuxPath(state->folderPath).c_str());
  if (!state->folder) {
    delete state;
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!nextEntry(*state, *data)) {
    ::closedir(state->folder);
    delete state;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return state;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  if (!find || find == INVALID_HANDLE_VALUE || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (nextEntry(*static_cast<FindState*>(find), *data)) return TRUE;
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL FindClose(HANDLE find) {
  if (!find || find == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* state = static_cast<FindState*>(find);
  ::closedir(state->folder);
  delete state;
  return TRUE;
}

}  // namespace win
