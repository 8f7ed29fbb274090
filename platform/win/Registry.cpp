/*
 * Carries out the Windows registry calls on one text file, held in memory as a tree of keys per
 * root. An entry point that reads or changes keys takes the store's lock through Access, which
 * reloads the file if it has changed, then turns the handle into an Address and walks that address
 * to a node. Changes to keys and values go into the tree first, and Store::save then rewrites the
 * whole file. Handles hold an address and rights, so a handle may outlast a reload, while a node
 * pointer must not outlive the lock. The handle table relies on that same lock.
 */
#include "platform/win/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Environment.h"
#include "platform/win/SystemInfo.h"

namespace win {

namespace {

// An empty name marks the key's default value. The data is raw bytes, so text in it may lack its
// terminating zero.
struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Sub-keys are held by pointer, so a Key* stays valid while siblings are added; it dies when the
// key is erased or load() clears the tree. Pointers into `values` are weaker, since adding or
// erasing a value can move the others.
struct Key {
  std::wstring name;                                     // as created; lookups fold the case
  std::map<std::wstring, std::unique_ptr<Key>> subKeys;  // by folded name, so enumeration is sorted
  std::vector<Value> values;                             // in order of creation
  // Not stored in the file: load() gives the keys it builds the time of loading.
  FILETIME lastWrite;
  bool reflectionDisabled = false;
};

struct RootName {
  HKEY handle;
  const char* name;
};
// The position in this table is also the index into Store::roots_ and the root number in an
// Address. The names are written to the file and looked up on load, so renaming one makes existing
// files count as damaged, while reordering leaves them readable. The roots are separate trees;
// none is a view of another.
const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_CURRENT_USER_LOCAL_SETTINGS, "HKEY_CURRENT_USER_LOCAL_SETTINGS"},
    {HKEY_PERFORMANCE_TEXT, "HKEY_PERFORMANCE_TEXT"},
    {HKEY_PERFORMANCE_NLSTEXT, "HKEY_PERFORMANCE_NLSTEXT"},
};

// The result -1 tells callers that the value is no predefined root and has to be looked up in the
// handle table.
int rootIndex(HKEY key) {
  for (int i = 0; i < static_cast<int>(std::size(kRoots)); ++i)
    if (kRoots[i].handle == key) return i;
  return -1;
}

// Registry names compare without case (ASCII and Latin-1 letters).
std::wstring fold(std::wstring_view name) {
  std::wstring out(name);
  for (auto& c : out) {
    // Small letters lie 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the division
    // sign, not a letter, and 0xFF is left out because its capital lies outside Latin-1.
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar_t>(c - 0x20);
  }
  return out;
}

FILETIME nowFileTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return fileTimeOf(now);
}

// A key addressed by its root and the names on the way down. Handles keep the
// address, not the node, so that they survive a reload of the file.
struct Address {
  // Index into kRoots; -1 lasts until addressOf fills it in, and resolve() must not be given it.
  int root = -1;
  // Spelled as the caller wrote them; folding happens at lookup, so a key created from this path
  // keeps its written form.
  std::vector<std::wstring> path;
};

// The access mask is the one asked for at opening; keyOf tests later calls against it.
struct OpenHandle {
  Address address;
  REGSAM access = 0;
};

// Makes any text fit into one tab-separated field of one line. The loop sees UTF-8 bytes, and
// those of multi-byte characters are 0x80 or above, so none is mistaken for a character escaped
// here. A zero becomes a backslash and the digit 0, which keeps the terminator of stored text.
std::string escape(std::wstring_view text) {
  std::string out;
  for (char c : Utf8FromWide(text)) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reverses escape(). Exactly one character after the backslash belongs to the escape, so \01 is a
// zero followed by the digit 1. An unknown escape or a lone backslash at the end fails, which
// load() treats as damage.
bool unescape(std::string_view text, std::wstring& out) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        bytes += '\\';
        break;
      case 't':
        bytes += '\t';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case '0':
        bytes += '\0';
        break;
      default:
        return false;
    }
  }
  out = WideFromUtf8(bytes);
  return Utf8FromWide(out) == bytes;  // only well-formed UTF-8 survives the round trip
}

// Two tabs in a row give an empty field, which the line of a default value needs for its empty
// name. Even an empty line gives one field, so fields[0] can be read unchecked. The views point
// into the caller's line and must not outlive it.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The caller must have checked that the data holds at least sizeof(T) bytes.
template <typename T>
T readScalar(const std::vector<BYTE>& data) {
  T value;
  std::memcpy(&value, data.data(), sizeof value);
  return value;
}

// The readable forms need data of a fitting size; a REG_DWORD of 3 bytes, or text that ends in
// part of a character, falls through to hex. The type has its own field in the file, so it is
// restored whichever form is used.
std::string payloadOf(const Value& value) {
  const auto& data = value.data;
  const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
  if (text && data.size() % sizeof(wchar_t) == 0) {
    std::wstring chars(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(chars.data(), data.data(), data.size());
    return "text:" + escape(chars);
  }
  if (value.type == REG_DWORD && data.size() == 4) return "dword:" + std::to_string(readScalar<DWORD>(data));
  if (value.type == REG_QWORD && data.size() == 8) return "qword:" + std::to_string(readScalar<ULONGLONG>(data));
  std::string out = "hex:";
  static const char kDigits[] = "0123456789abcdef";
  for (BYTE b : data) {
    // High half first: the byte 0xA7 is written as "a7".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The prefix alone decides the decoding; it is not compared with the value's type. On failure
// `data` may be partly filled and must not be used.
bool parsePayload(std::string_view payload, std::vector<BYTE>& data) {
  data.clear();
  // substr stops at the end of a shorter payload, so the comparison then simply fails.
  auto startsWith = [&](std::string_view prefix) { return payload.substr(0, prefix.size()) == prefix; };
  if (startsWith("text:")) {
    std::wstring chars;
    if (!unescape(payload.substr(5), chars)) return false;
    data.resize(chars.size() * sizeof(wchar_t));
    std::memcpy(data.data(), chars.data(), data.size());
    return true;
  }
  auto number = [&](std::string_view digits, ULONGLONG limit, ULONGLONG& value) {
    // The largest 64-bit number, 18446744073709551615, has 20 digits.
    if (digits.empty() || digits.size() > 20) return false;
    value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      const ULONGLONG digit = static_cast<ULONGLONG>(c - '0');
      // Tested before multiplying, so that value can neither pass the limit nor wrap. With the
      // limit 4294967295 and value 429496729, the digit 5 gives (4294967295 - 5) / 10 = 429496729
      // and is taken; the digit 6 gives 429496728 and is refused.
      if (value > (limit - digit) / 10) return false;
      value = value * 10 + digit;
    }
    return true;
  };
  ULONGLONG value = 0;
  if (startsWith("dword:")) {
    if (!number(payload.substr(6), 0xFFFFFFFFull, value)) return false;
    const DWORD dword = static_cast<DWORD>(value);
    data.resize(4);
    std::memcpy(data.data(), &dword, 4);
    return true;
  }
  if (startsWith("qword:")) {
    if (!number(payload.substr(6), ~0ull, value)) return false;
    data.resize(8);
    std::memcpy(data.data(), &value, 8);
    return true;
  }
  if (startsWith("hex:")) {
    const auto hex = payload.substr(4);
    if (hex.size() % 2) return false;
    // Takes lower-case digits as payloadOf writes them; "A7" is refused.
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int high = nibble(hex[i]), low = nibble(hex[i + 1]);
      if (high < 0 || low < 0) return false;
      data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return true;
  }
  return false;
}

// Callers refresh() first, change the tree through root() and then save(). A change that is not
// saved is lost with the next reload.
class Store {
 public:
  static Store& instance() {
    static Store store;
    return store;
  }

  // The methods do not take this lock themselves; Access and RegistryStore do it for them.
  std::recursive_mutex mutex;

  // Clearing loadedPath_ makes refresh() load even when the path names the file already in memory.
  // An empty path drops the override, so that fileName() goes by the environment again. Open
  // handles stay and then address keys of the new file.
  void useFile(const std::string& path) {
    override_ = path;
    loadedPath_.clear();
    refresh();
  }

  // Worked out anew on each call, so a changed variable takes effect at the next refresh(). Empty
  // variables count as unset. The result is never empty, so the empty loadedPath_ of a fresh store
  // cannot match it and the first refresh() loads.
  std::string fileName() const {
    if (!override_.empty()) return override_;
    if (const char* named = std::getenv("QOR_REGISTRY_FILE"); named && *named) return named;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/qor/registry.txt";
  }

  // Re-reads the file when another process (or a test) changed it since.
  void refresh() {
    const std::string path = fileName();
    const Stamp stamp = stampOf(path);
    if (path == loadedPath_ && stamp == loadedStamp_) return;
    load(path);
    addSystemValues();
    loadedPath_ = path;
    // Taken again because load() may have renamed a damaged file away; with the earlier stamp the
    // next call would see a difference and load once more.
    loadedStamp_ = stampOf(path);
  }

  // The index is not checked; it must come from rootIndex or from a loop over kRoots.
  Key& root(int index) { return roots_[index]; }

  // The text is built in memory, written to a temporary file beside the target and renamed over
  // it, so a reader meets the old file or the new one but not half of one. A failed write leaves
  // the old file in place.
  void save() {
    const std::string path = fileName();
    std::ostringstream out;
    out << "qor registry 1\n";
    for (int i = 0; i < static_cast<int>(std::size(kRoots)); ++i) {
      std::string line = std::string("key\t") + kRoots[i].name;
      write(out, roots_[i], line);
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // The process id keeps two processes from writing to the same temporary file. It lies in the
    // target's directory because rename does not work across file systems.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      file << out.str();
      // The flush brings out a write error, such as a full disk, while it can still stop the
      // rename; the destructor would swallow it. The end of the block closes the file before it is
      // renamed.
      if (!file.flush()) {
        std::fprintf(stderr, "registry store: cannot write %s\n", temporary.c_str());
        return;
      }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      std::fprintf(stderr, "registry store: cannot replace %s: %s\n", path.c_str(), std::strerror(errno));
      std::remove(temporary.c_str());
      return;
    }
    // Marks our own write as already loaded. Otherwise the next refresh() would read it back, give
    // the keys new times and drop their reflection flags.
    loadedPath_ = path;
    loadedStamp_ = stampOf(path);
  }

 private:
  // The inode is part of the stamp because save() puts a new file in place of the old one, which
  // can show a change even where size and time agree.
  struct Stamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };

  static Stamp stampOf(const std::string& path) {
    struct stat info {};
    // A missing file has the default stamp, and two of those are equal, so an absent file is not
    // loaded again on each call.
    if (::stat(path.c_str(), &info) != 0) return {};
    return {true, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  }

  void clear() {
    for (auto& key : roots_) key = Key{};
  }

  // What Windows keeps of itself and the system reads: the version text that
  // Windows 8.1 and later state. Added in memory when the store lacks it.
  void addSystemValues() {
    // Walks down from the machine root and creates the levels that are missing. What is added here
    // reaches the file with the next save().
    Key* key = &roots_[rootIndex(HKEY_LOCAL_MACHINE)];
    for (const wchar_t* name : {L"SOFTWARE", L"Microsoft", L"Windows NT", L"CurrentVersion"}) {
      auto& slot = key->subKeys[fold(name)];
      if (!slot) {
        slot = std::make_unique<Key>();
        slot->name = name;
        slot->lastWrite = nowFileTime();
      }
      key = slot.get();
    }
    // A value that is already there wins, whatever its text.
    for (const Value& value : key->values)
      if (fold(value.name) == fold(L"CurrentVersion")) return;
    static const wchar_t kVersion[] = L"6.3";
    const auto* bytes = reinterpret_cast<const BYTE*>(kVersion);
    // sizeof counts the terminating zero, so the stored data includes it.
    key->values.push_back(Value{L"CurrentVersion", REG_SZ, std::vector<BYTE>(bytes, bytes + sizeof kVersion)});
  }

  // Writes a key, its values and then its sub-keys, depth first. The order matters: load() gives a
  // value to the key line last read. A key line repeats the full path from the root. A REG_DWORD
  // named Size that holds 5 becomes the fields value, Size, 4 and dword:5.
  static void write(std::ostringstream& out, const Key& key, const std::string& line) {
    out << line << '\n';
    for (const auto& value : key.values)
      out << "value\t" << escape(value.name) << '\t' << value.type << '\t' << payloadOf(value) << '\n';
    for (const auto& [folded, sub] : key.subKeys) write(out, *sub, line + '\t' + escape(sub->name));
  }

  void load(const std::string& path) {
    clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return;  // no file yet: an empty registry
    std::string line;
    int number = 0;
    Key* current = nullptr;
    // One bad line discards everything read so far, so that no half-loaded registry is used.
    // Renaming the file keeps the next save() from overwriting it.
    auto damaged = [&](const char* reason) {
      const std::string aside = path + ".damaged";
      std::fprintf(stderr,
                   "registry store %s is damaged (line %d: %s); it is kept as %s and the registry starts empty\n",
                   path.c_str(), number, reason, aside.c_str());
      file.close();
      std::rename(path.c_str(), aside.c_str());
      clear();
    };
    const FILETIME now = nowFileTime();
    while (std::getline(file, line)) {
      ++number;
      if (number == 1) {
        if (line != "qor registry 1") return damaged("not a registry file");
        continue;
      }
      if (line.empty()) continue;
      // The fields are views into `line` and end with the next getline.
      const auto fields = splitTabs(line);
      if (fields[0] == "key") {
        if (fields.size() < 2) return damaged("key without root");
        int index = -1;
        for (int i = 0; i < static_cast<int>(std::size(kRoots)); ++i)
          if (fields[1] == kRoots[i].name) index = i;
        if (index < 0) return damaged("unknown root");
        current = &roots_[index];
        for (size_t f = 2; f < fields.size(); ++f) {
          // Names made by appendPath are not empty and hold no backslash; a name in the file that
          // breaks this could not be reached by any path.
          std::wstring name;
          if (!unescape(fields[f], name) || name.empty() || name.find(L'\\') != std::wstring::npos)
            return damaged("bad key name");
          // Missing levels are created on the way, so a deep key needs no lines for its parents. A
          // name met again in another case leads to the same key, which keeps its first spelling.
          auto& slot = current->subKeys[fold(name)];
          if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = name;
            slot->lastWrite = now;
          }
          current = slot.get();
        }
      } else if (fields[0] == "value") {
        // Tabs inside names and payloads are escaped, so a proper line has exactly four fields.
        if (!current || fields.size() != 4) return damaged("value outside a key");
        Value value;
        char* end = nullptr;
        // strtoul needs a terminated string, which a view into the line is not. The test for empty
        // text below is needed because `*end` is zero there too.
        const std::string type(fields[2]);
        const unsigned long parsed = std::strtoul(type.c_str(), &end, 10);
        if (type.empty() || *end || parsed > 0xFFFFFFFFul) return damaged("bad value type");
        value.type = static_cast<DWORD>(parsed);
        if (!unescape(fields[1], value.name) || !parsePayload(fields[3], value.data)) return damaged("bad value");
        current->values.push_back(std::move(value));
      } else {
        return damaged("unknown line");
      }
    }
  }

  // Runs parallel to kRoots.
  Key roots_[std::size(kRoots)];
  // Set by useFile; empty means that the environment decides.
  std::string override_;
  std::string loadedPath_;
  Stamp loadedStamp_;
};

// Has no lock of its own; callers hold the store's lock through Access.
class Handles {
 public:
  static Handles& instance() {
    static Handles handles;
    return handles;
  }
  HKEY add(OpenHandle handle) {
    // The first handle is 0x1004, the next 0x1008. Numbers are not given out again after closing,
    // so a stale handle is not found instead of reaching another key.
    next_ += 4;
    handles_[next_] = std::move(handle);
    return reinterpret_cast<HKEY>(next_);
  }
  OpenHandle* find(HKEY key) {
    const auto it = handles_.find(reinterpret_cast<std::uintptr_t>(key));
    return it == handles_.end() ? nullptr : &it->second;
  }
  bool remove(HKEY key) { return handles_.erase(reinterpret_cast<std::uintptr_t>(key)) > 0; }

 private:
  std::unordered_map<std::uintptr_t, OpenHandle> handles_;
  std::uintptr_t next_ = 0x1000;
};

// The address and rights of a handle; roots carry every right.
bool addressOf(HKEY key, Address& address, REGSAM& access) {
  const int root = rootIndex(key);
  if (root >= 0) {
    address = Address{root, {}};
    access = KEY_ALL_ACCESS;
    return true;
  }
  const OpenHandle* handle = Handles::instance().find(key);
  if (!handle) return false;
  address = handle->address;
  access = handle->access;
  return true;
}

// Appends the names of a sub-key path. A leading or doubled backslash is refused,
// as the system does; a trailing one is ignored.
LSTATUS appendPath(Address& address, const wchar_t* subKey) {
  // Null adds nothing, so the address stays that of the handle's own key; an empty string does the
  // same.
  if (!subKey) return ERROR_SUCCESS;
  std::wstring_view rest(subKey);
  if (!rest.empty() && rest.front() == L'\\') return ERROR_BAD_PATHNAME;
  while (!rest.empty()) {
    const size_t slash = rest.find(L'\\');
    const auto name = rest.substr(0, slash);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    address.path.emplace_back(name);
    if (slash == std::wstring_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return ERROR_SUCCESS;
}

// The 32-bit view of the machine's software key lies in its WOW6432Node.
void applyView(Address& address, REGSAM access) {
  // Must run after appendPath, because the start of the path may come from the handle and the rest
  // from the sub-key. SOFTWARE\App becomes SOFTWARE\WOW6432Node\App.
  if (!(access & KEY_WOW64_32KEY) || address.root != rootIndex(HKEY_LOCAL_MACHINE)) return;
  auto& path = address.path;
  if (path.empty() || fold(path[0]) != L"SOFTWARE") return;
  // A handle opened in the 32-bit view already has the node in its address; without this test,
  // opening a key below it would insert a second one.
  if (path.size() > 1 && fold(path[1]) == L"WOW6432NODE") return;
  path.insert(path.begin() + 1, L"WOW6432Node");
}

// Uses find and not operator[], so that a missing name leaves no entry behind. The pointer holds
// while the lock is held and the key is not erased.
Key* resolve(const Address& address) {
  Key* key = &Store::instance().root(address.root);
  for (const auto& name : address.path) {
    const auto it = key->subKeys.find(fold(name));
    if (it == key->subKeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

// The key a handle addresses; ERROR_KEY_DELETED when it is gone, ERROR_ACCESS_DENIED
// when the handle was opened without the rights `needed`.
LSTATUS keyOf(HKEY handle, Key*& key, REGSAM needed = 0) {
  Address address;
  REGSAM rights = 0;
  if (!addressOf(handle, address, rights)) return ERROR_INVALID_HANDLE;
  // Looked up anew on each call: an old handle works again once a key exists under the same path.
  key = resolve(address);
  if (!key) return ERROR_KEY_DELETED;
  // All bits of `needed` must have been granted; 0 asks for none.
  if ((rights & needed) != needed) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// A null name and an empty one both mean the default value. The pointer leads into the key's
// vector and must not be used after a value is added or erased.
Value* findValue(Key& key, const wchar_t* name) {
  const std::wstring folded = fold(name ? name : L"");
  for (auto& value : key.values)
    if (fold(value.name) == folded) return &value;
  return nullptr;
}

void touch(Key& key) { key.lastWrite = nowFileTime(); }

// Every entry point holds the store's lock and sees the file's latest state.
struct Access {
  // Members are set up before the constructor's body runs, so refresh() already works under the
  // lock, which is held until the entry point returns.
  std::lock_guard<std::recursive_mutex> lock{Store::instance().mutex};
  Access() { Store::instance().refresh(); }
};

// Walks the path once and, with `create`, adds the missing levels on the way. The new handle gets
// the rights asked for in `access`, and `result` is written on success alone.
LSTATUS openOrCreate(HKEY key, const wchar_t* subKey, REGSAM access, HKEY* result, bool create, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  Access guard;
  Address address;
  REGSAM parentAccess = 0;
  if (!addressOf(key, address, parentAccess)) return ERROR_INVALID_HANDLE;
  if (const LSTATUS status = appendPath(address, subKey); status != ERROR_SUCCESS) return status;
  applyView(address, access);
  Key* node = &Store::instance().root(address.root);
  bool created = false;
  bool changed = false;
  for (const auto& name : address.path) {
    auto& slot = node->subKeys[fold(name)];
    if (!slot) {
      if (!create) {
        // operator[] has just put an empty slot into the map; left there, it would be met as a
        // null key by later walks.
        node->subKeys.erase(fold(name));
        return ERROR_FILE_NOT_FOUND;
      }
      if (!(parentAccess & KEY_CREATE_SUB_KEY) && !changed) return ERROR_ACCESS_DENIED;
      slot = std::make_unique<Key>();
      slot->name = name;
      touch(*slot);
      created = changed = true;
    }
    node = slot.get();
  }
  // One save after the walk covers all the levels it created.
  if (changed) Store::instance().save();
  // A single missing level is enough to report the key as created.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // Opening a root without a sub-key hands back the root itself, which needs no table entry and
  // which RegCloseKey accepts.
  if (address.path.empty() && rootIndex(key) >= 0) {
    *result = key;
  } else {
    *result = Handles::instance().add(OpenHandle{std::move(address), access});
  }
  return ERROR_SUCCESS;
}

// Sizes are in bytes. Without a buffer this is a query for the size; with neither buffer nor size
// it succeeds, for callers who want the type alone. A buffer that is too small gets nothing, and
// `bytes` gets the size needed.
LSTATUS copyOut(const std::vector<BYTE>& data, void* buffer, DWORD* bytes) {
  if (!bytes) return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(data.size());
  if (!buffer) {
    *bytes = needed;
    return ERROR_SUCCESS;
  }
  if (*bytes < needed) {
    *bytes = needed;
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (needed) std::memcpy(buffer, data.data(), needed);
  *bytes = needed;
  return ERROR_SUCCESS;
}

// Turns a value type into the single flag RegGetValueW tests against the caller's mask. The 0 of
// the default case matches no mask, so such types are refused there.
DWORD restrictionOf(DWORD type) {
  switch (type) {
    case REG_NONE:
      return RRF_RT_REG_NONE;
    case REG_SZ:
      return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ:
      return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY:
      return RRF_RT_REG_BINARY;
    case REG_DWORD:
      return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ:
      return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD:
      return RRF_RT_REG_QWORD;
    default:
      return 0;
  }
}

// Bytes after the last whole wchar_t are dropped.
std::wstring textOf(const std::vector<BYTE>& data) {
  std::wstring text(data.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  return text;
}

std::vector<BYTE> bytesOf(std::wstring_view text) {
  std::vector<BYTE> data(text.size() * sizeof(wchar_t));
  std::memcpy(data.data(), text.data(), data.size());
  return data;
}

// Merges instead of replacing: values and sub-keys of the same name are overwritten or descended
// into, and whatever else the target has stays. `from` must not change during the walk, so the two
// trees must not overlap.
void copyKey(const Key& from, Key& to) {
  for (const auto& value : from.values) {
    if (Value* existing = findValue(to, value.name.c_str())) {
      *existing = value;
    } else {
      to.values.push_back(value);
    }
  }
  for (const auto& [folded, sub] : from.subKeys) {
    auto& slot = to.subKeys[folded];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = sub->name;
    }
    copyKey(*sub, *slot);
  }
  touch(to);
}

// `length` counts characters: on entry with room for the terminating zero, on return without it.
// The name "Path" needs 5 and reports 4. When the room is too small, `length` is left as it was.
LSTATUS copyName(const std::wstring& name, wchar_t* buffer, DWORD* length) {
  if (!buffer || !length) return ERROR_INVALID_PARAMETER;
  if (*length <= name.size()) {
    return ERROR_MORE_DATA;
  }
  std::wmemcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD /*options*/, REGSAM access, HKEY* result) {
  return openOrCreate(key, subKey, access, result, false, nullptr);
}

LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD /*reserved*/, wchar_t* /*keyClass*/, DWORD /*options*/,
                        REGSAM access, const SECURITY_ATTRIBUTES* /*security*/, HKEY* result, DWORD* disposition) {
  return openOrCreate(key, subKey, access, result, true, disposition);
}

LSTATUS RegCloseKey(HKEY key) {
  Access guard;
  // Roots are not in the handle table; closing one succeeds and changes nothing.
  if (rootIndex(key) >= 0) return ERROR_SUCCESS;
  return Handles::instance().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExW(HKEY handle, const wchar_t* name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                       DWORD bytes) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key, KEY_SET_VALUE); status != ERROR_SUCCESS) return status;
  // Null data is accepted with a size of 0 and stores an empty value.
  if (!data && bytes) return ERROR_INVALID_PARAMETER;
  // An existing value keeps its place and the spelling of its name; type and data are replaced.
  Value* value = findValue(*key, name);
  if (!value) {
    key->values.push_back(Value{name ? name : L"", type, {}});
    value = &key->values.back();
  }
  value->type = type;
  value->data.assign(data, data + bytes);
  touch(*key);
  Store::instance().save();
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY handle, const wchar_t* name, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* bytes) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key, KEY_QUERY_VALUE); status != ERROR_SUCCESS) return status;
  const Value* value = findValue(*key, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  // Set before copyOut, so that a size query or a buffer that is too small still learns the type.
  if (type) *type = value->type;
  return copyOut(value->data, data, bytes);
}

LSTATUS RegGetValueW(HKEY handle, const wchar_t* subKey, const wchar_t* name, DWORD flags, DWORD* type, void* data,
                     DWORD* bytes) {
  Access guard;
  if (data && !bytes) return ERROR_INVALID_PARAMETER;
  Address address;
  REGSAM access = 0;
  if (!addressOf(handle, address, access)) return ERROR_INVALID_HANDLE;
  if (const LSTATUS status = appendPath(address, subKey); status != ERROR_SUCCESS) return status;
  Key* key = resolve(address);
  // With a sub-key the path may simply not exist; without one the handle's own key must have been
  // deleted.
  if (!key) return subKey && *subKey ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  const Value* value = findValue(*key, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (!(restrictionOf(value->type) & flags)) return ERROR_UNSUPPORTED_TYPE;
  // RegSetValueExW stores any size under any type, so the size is checked here, before a caller
  // expecting 4 or 8 bytes gets another number.
  if ((value->type == REG_DWORD && value->data.size() != 4) || (value->type == REG_QWORD && value->data.size() != 8))
    return ERROR_DATATYPE_MISMATCH;
  DWORD reported = value->type;
  // A copy, so that expansion and added zeros do not reach the stored value.
  std::vector<BYTE> result = value->data;
  if (value->type == REG_SZ || value->type == REG_EXPAND_SZ || value->type == REG_MULTI_SZ) {
    std::wstring text = textOf(result);
    // The stored zeros come off before expansion and one is put back below. The expanded text is
    // reported as REG_SZ, as its variables are already replaced.
    if (value->type == REG_EXPAND_SZ && !(flags & RRF_NOEXPAND)) {
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      text = expandEnvironmentStrings(text);
      reported = REG_SZ;
    }
    // The system guarantees the terminating zero(s) of what it returns.
    if (text.empty() || text.back() != L'\0') text += L'\0';
    // The data a, 0, b has 3 characters; the line above adds a zero to end b and this one a second
    // to end the list, which makes 5. An empty list becomes two zeros.
    if (value->type == REG_MULTI_SZ && (text.size() < 2 || text[text.size() - 2] != L'\0')) text += L'\0';
    result = bytesOf(text);
  }
  if (type) *type = reported;
  return copyOut(result, data, bytes);
}

LSTATUS RegDeleteValueW(HKEY handle, const wchar_t* name) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key, KEY_SET_VALUE); status != ERROR_SUCCESS) return status;
  const Value* value = findValue(*key, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  // The values lie in one vector, so the pointer's distance from its start is the index. Later
  // values move down by one, which matters to a caller who deletes while counting up in
  // RegEnumValueW.
  key->values.erase(key->values.begin() + (value - key->values.data()));
  touch(*key);
  Store::instance().save();
  return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyW(HKEY handle, wchar_t* keyClass, DWORD* classLength, DWORD* /*reserved*/, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptor, FILETIME* lastWriteTime) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key); status != ERROR_SUCCESS) return status;
  // Key stores no class, so the class is reported as empty.
  if (keyClass && classLength && *classLength) keyClass[0] = L'\0';
  if (classLength) *classLength = 0;
  if (maxClassLength) *maxClassLength = 0;
  if (securityDescriptor) *securityDescriptor = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(key->subKeys.size());
  if (values) *values = static_cast<DWORD>(key->values.size());
  // Name lengths are in characters without the terminating zero, so a caller adds one before
  // passing them to the enumeration calls; data lengths are in bytes.
  DWORD longestKey = 0, longestName = 0, longestData = 0;
  for (const auto& [folded, sub] : key->subKeys)
    longestKey = std::max(longestKey, static_cast<DWORD>(sub->name.size()));
  for (const auto& value : key->values) {
    longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
    longestData = std::max(longestData, static_cast<DWORD>(value.data.size()));
  }
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestData;
  if (lastWriteTime) *lastWriteTime = key->lastWrite;
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExW(HKEY handle, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* /*reserved*/,
                      wchar_t* keyClass, DWORD* classLength, FILETIME* lastWriteTime) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key); status != ERROR_SUCCESS) return status;
  if (index >= key->subKeys.size()) return ERROR_NO_MORE_ITEMS;
  // The index counts in the order of the folded names, so creating or deleting a key between calls
  // shifts the ones behind it.
  const Key& sub = *std::next(key->subKeys.begin(), index)->second;
  if (const LSTATUS status = copyName(sub.name, name, nameLength); status != ERROR_SUCCESS) return status;
  if (keyClass && classLength && *classLength) keyClass[0] = L'\0';
  if (classLength) *classLength = 0;
  if (lastWriteTime) *lastWriteTime = sub.lastWrite;
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY handle, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* /*reserved*/, DWORD* type,
                      BYTE* data, DWORD* bytes) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key); status != ERROR_SUCCESS) return status;
  if (index >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = key->values[index];
  // On success this has replaced nameLength with the name's length, even if copyOut then finds the
  // data buffer too small. A caller who retries must set nameLength to the full buffer size again.
  if (const LSTATUS status = copyName(value.name, name, nameLength); status != ERROR_SUCCESS) return status;
  if (type) *type = value.type;
  return copyOut(value.data, data, bytes);
}

LSTATUS RegDeleteKeyExW(HKEY handle, const wchar_t* subKey, REGSAM access, DWORD /*reserved*/) {
  Access guard;
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  Address address;
  REGSAM rights = 0;
  if (!addressOf(handle, address, rights)) return ERROR_INVALID_HANDLE;
  if (const LSTATUS status = appendPath(address, subKey); status != ERROR_SUCCESS) return status;
  applyView(address, access);
  Key* key = resolve(address);
  if (!key) return ERROR_FILE_NOT_FOUND;
  if (!key->subKeys.empty()) return ERROR_ACCESS_DENIED;  // only leaves can be deleted
  // The path has at least one name here, because the sub-key is not empty and appendPath
  // succeeded. The parent's map is keyed by folded names, hence the fold.
  const std::wstring last = fold(address.path.back());
  address.path.pop_back();
  // The parent exists, since its child was just resolved. The erase destroys the node, so `key`
  // must not be used after it.
  resolve(address)->subKeys.erase(last);
  Store::instance().save();
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteTreeW(HKEY handle, const wchar_t* subKey) {
  Access guard;
  Address address;
  REGSAM rights = 0;
  if (!addressOf(handle, address, rights)) return ERROR_INVALID_HANDLE;
  if (const LSTATUS status = appendPath(address, subKey); status != ERROR_SUCCESS) return status;
  Key* key = resolve(address);
  if (!key) return ERROR_FILE_NOT_FOUND;
  if (!subKey || !*subKey) {
    // Without a sub-key the key itself stays, emptied of values and sub-keys.
    key->subKeys.clear();
    key->values.clear();
    touch(*key);
  } else {
    // Erasing the entry in the parent frees the whole subtree with it, so no walk through the
    // children is needed.
    const std::wstring last = fold(address.path.back());
    address.path.pop_back();
    resolve(address)->subKeys.erase(last);
  }
  Store::instance().save();
  return ERROR_SUCCESS;
}

LSTATUS RegCopyTreeW(HKEY source, const wchar_t* subKey, HKEY destination) {
  Access guard;
  Address address;
  REGSAM rights = 0;
  if (!addressOf(source, address, rights)) return ERROR_INVALID_HANDLE;
  if (const LSTATUS status = appendPath(address, subKey); status != ERROR_SUCCESS) return status;
  Key* from = resolve(address);
  if (!from) return ERROR_FILE_NOT_FOUND;
  Key* to = nullptr;
  if (const LSTATUS status = keyOf(destination, to); status != ERROR_SUCCESS) return status;
  // The source is copied aside first because the destination may lie inside it. Copying A straight
  // into A\B would meet B among the keys to copy, put a B into B, then find that one too, and so
  // on without end.
  const Key snapshot = [&] {
    Key copy;
    copyKey(*from, copy);
    return copy;
  }();
  copyKey(snapshot, *to);
  Store::instance().save();
  return ERROR_SUCCESS;
}

// Only checks that the handle is valid and its key still exists.
LSTATUS RegFlushKey(HKEY handle) {
  Access guard;
  Key* key = nullptr;
  return keyOf(handle, key);  // every change is already in the file
}

// Loading and saving hive files is refused whatever the arguments.
LSTATUS RegLoadKeyW(HKEY, const wchar_t*, const wchar_t*) { return ERROR_PRIVILEGE_NOT_HELD; }
LSTATUS RegSaveKeyW(HKEY, const wchar_t*, const SECURITY_ATTRIBUTES*) { return ERROR_PRIVILEGE_NOT_HELD; }

LSTATUS RegConnectRegistryW(const wchar_t* machine, HKEY key, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (rootIndex(key) < 0) return ERROR_INVALID_HANDLE;
  // Only this computer can be reached: a null or empty name means it, and leading pairs of
  // backslashes are dropped before the comparison without case. The result is the root itself, so
  // no handle is added and no lock is needed.
  std::wstring name = machine ? machine : L"";
  while (name.rfind(L"\\\\", 0) == 0) name.erase(0, 2);
  if (!name.empty() && fold(name) != fold(computerName())) return ERROR_BAD_NETPATH;
  *result = key;
  return ERROR_SUCCESS;
}

namespace {
LSTATUS setReflection(HKEY handle, bool disabled) {
  Access guard;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key); status != ERROR_SUCCESS) return status;
  // Nothing is saved here: the flag is not part of the file and goes back to false when the file
  // is loaded again.
  key->reflectionDisabled = disabled;
  return ERROR_SUCCESS;
}
}  // namespace

LSTATUS RegEnableReflectionKey(HKEY key) { return setReflection(key, false); }
LSTATUS RegDisableReflectionKey(HKEY key) { return setReflection(key, true); }

LSTATUS RegQueryReflectionKey(HKEY handle, BOOL* disabled) {
  Access guard;
  if (!disabled) return ERROR_INVALID_PARAMETER;
  Key* key = nullptr;
  if (const LSTATUS status = keyOf(handle, key); status != ERROR_SUCCESS) return status;
  *disabled = key->reflectionDisabled ? TRUE : FALSE;
  return ERROR_SUCCESS;
}

void RegistryStore::useFile(const std::string& path) {
  // Locks directly and not through Access, which would first refresh from the file that is about
  // to be left.
  std::lock_guard<std::recursive_mutex> lock(Store::instance().mutex);
  Store::instance().useFile(path);
}

// Gives the path without reading the file, so it may name one that does not exist yet.
std::string RegistryStore::currentFile() {
  std::lock_guard<std::recursive_mutex> lock(Store::instance().mutex);
  return Store::instance().fileName();
}

}  // namespace win
