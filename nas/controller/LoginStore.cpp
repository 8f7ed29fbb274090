#include "nas/controller/LoginStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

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

std::string decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string keyOf(const qorString& server, const qorString& port, const qorString& database, const qorString& user) {
  return encode(server) + "\t" + encode(port) + "\t" + encode(database) + "\t" + encode(user);
}

std::string fileName() { return win::Utf8FromWide(_LoginStoreFile().GetWideText()); }

std::map<std::string, std::string> readAll() {
  std::map<std::string, std::string> entries;
  std::ifstream file(fileName(), std::ios::binary);
  for (std::string line; std::getline(file, line);) {
    const std::size_t last = line.rfind('\t');
    if (last == std::string::npos) continue;
    entries[line.substr(0, last)] = line.substr(last + 1);
  }
  return entries;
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
  const std::map<std::string, std::string> entries = readAll();
  const auto found = entries.find(keyOf(server, port, database, user));
  if (found == entries.end()) return qorString();
  return qorString(win::WideFromUtf8(decode(found->second)).c_str());
}

bool _LoginStorePut(const qorString& server, const qorString& port, const qorString& database, const qorString& user,
                    const qorString& password) {
  const std::string name = fileName();
  if (name.empty()) return false;
  std::map<std::string, std::string> entries = readAll();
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
  written = ::close(descriptor) == 0 && written;
  if (!written || std::rename(part.c_str(), name.c_str()) != 0) {
    std::remove(part.c_str());
    return false;
  }
  return true;
}
