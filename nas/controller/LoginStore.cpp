#include "nas/controller/LoginStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/qorMessage.h"

#include "platform/win/CodePage.h"
#include "platform/win/ShellFolders.h"

namespace {

// Each field percent-encoded as UTF-8, so that no tab or line end of a value
// can split an entry.
std::string encode(const qorString& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : win::Utf8FromWide(text.GetWideText())) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for a text encode() cannot have written (a "%" without two hex digits).
bool decode(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string keyOf(const qorString& server, const qorString& port, const qorString& database, const qorString& user) {
  return encode(server) + "\t" + encode(port) + "\t" + encode(database) + "\t" + encode(user);
}

std::string fileName() { return win::Utf8FromWide(_LoginStoreFile().GetWideText()); }

// The store's entries; a line that cannot be decoded is kept apart as it
// stands (so that a rewrite does not lose it) and named once in a message,
// and the other entries stay usable.
struct TStore {
  std::map<std::string, std::string> entries;
  std::vector<std::string> unreadable;
};

TStore readAll() {
  TStore store;
  std::ifstream file(fileName(), std::ios::binary);
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    const std::size_t last = line.rfind('\t');
    std::string decoded;
    bool readable = last != std::string::npos;
    for (std::size_t from = 0; readable && from <= line.size();) {
      const std::size_t tab = std::min(line.find('\t', from), line.size());
      readable = decode(line.substr(from, tab - from), decoded);
      from = tab + 1;
    }
    if (!readable) {
      if (!line.empty()) {
        _PrintMessage(L"_LoginStoreGet: Zeile " + qorString::FromInt(number) + L" von <" + _LoginStoreFile() +
                      L"> kann nicht gelesen werden und wird übergangen");
        store.unreadable.push_back(line);
      }
      continue;
    }
    store.entries[line.substr(0, last)] = line.substr(last + 1);
  }
  return store;
}

}  // namespace

qorString _LoginStoreFile() {
  wchar_t folder[260] = {};
  if (win::SHGetFolderPathW(nullptr, win::CSIDL_APPDATA, nullptr, win::SHGFP_TYPE_CURRENT, folder) != 0)
    return qorString();
  return qorString((std::wstring(folder) + L"/qorALKIS.logins").c_str());
}

qorString _LoginStoreGet(const qorString& server, const qorString& port, const qorString& database,
                         const qorString& user) {
  const TStore store = readAll();
  const auto found = store.entries.find(keyOf(server, port, database, user));
  std::string password;
  if (found == store.entries.end() || !decode(found->second, password)) return qorString();
  return qorString(win::WideFromUtf8(password).c_str());
}

bool _LoginStorePut(const qorString& server, const qorString& port, const qorString& database, const qorString& user,
                    const qorString& password) {
  const std::string name = fileName();
  if (name.empty()) return false;
  TStore store = readAll();
  std::map<std::string, std::string>& entries = store.entries;
  const std::string key = keyOf(server, port, database, user);
  if (password.IsEmpty())
    entries.erase(key);
  else
    entries[key] = encode(password);
  // Written beside the store with the user's rights only and renamed over it,
  // so that no moment shows the passwords to others or half a file.
  const std::string part = name + ".part";
  const int descriptor = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (descriptor < 0) return false;
  bool written = ::fchmod(descriptor, 0600) == 0;
  for (const auto& [entry, value] : entries) {
    const std::string line = entry + "\t" + value + "\n";
    written = written && ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  for (const std::string& kept : store.unreadable) {
    const std::string line = kept + "\n";
    written = written && ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  written = ::close(descriptor) == 0 && written;
  if (!written || std::rename(part.c_str(), name.c_str()) != 0) {
    std::remove(part.c_str());
    return false;
  }
  return true;
}
