// Saving a drawing so that nothing is lost: the file is written whole under a
// temporary name in the target's folder, flushed to the disk, and only then
// renamed over the target, which the system does at once. A failure on the
// way leaves the target (and its backup) as they were.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DrawingFiles.h"

namespace acad {

namespace {

bool knownVersion(AcDbDwgVersion version) {
  static constexpr AcDbDwgVersion kVersions[] = {kDHL_1012, kDHL_1014, kDHL_1015, kDHL_1018,
                                                 kDHL_1021, kDHL_1024, kDHL_1027, kDHL_1032};
  return std::find(std::begin(kVersions), std::end(kVersions), version) != std::end(kVersions);
}

// "Plan.dwg" gives "Plan.bak"; a name without extension gets ".bak" added.
std::string backupName(const std::string& path) {
  const size_t nameStart = path.find_last_of('/') + 1;
  const size_t dot = path.find_last_of('.');
  return (dot == std::string::npos || dot < nameStart ? path : path.substr(0, dot)) + ".bak";
}

std::wstring reason(const std::string& what, const std::string& path) {
  return fromUtf8("cannot " + what + " " + path + ": " + std::strerror(errno));
}

// Writes the bytes to a new file beside the target; its name, or empty with why.
std::string writeBeside(const std::string& target, const std::vector<uint8_t>& bytes, std::wstring& why) {
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      target + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0) {
    why = reason("write", target);
    return {};
  }
  size_t written = 0;
  bool ok = true;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  // An overwritten drawing keeps its permissions.
  struct stat existing {};
  if (ok && ::stat(target.c_str(), &existing) == 0) ::fchmod(file, existing.st_mode & 07777);
  ok = ok && ::fsync(file) == 0;
  if (!ok) why = reason("write", target);
  if (::close(file) != 0 && ok) {
    why = reason("write", target);
    ok = false;
  }
  if (ok) return temporary;
  ::unlink(temporary.c_str());
  return {};
}

}  // namespace

ErrorStatus detail::replaceFile(const std::wstring& fileName, bool bakAndRename, const std::vector<uint8_t>& bytes,
                                std::wstring& why) {
  const std::string target = toUtf8(fileName);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    why = fromUtf8(target + " is no file");
    return eFileAccessErr;
  }
  const std::string temporary = writeBeside(target, bytes, why);
  if (temporary.empty()) return eFileAccessErr;

  const std::string backup = backupName(target);
  const bool keepBackup = bakAndRename && exists && backup != target;
  if (keepBackup && std::rename(target.c_str(), backup.c_str()) != 0) {
    why = reason("keep the backup", backup);
    ::unlink(temporary.c_str());
    return eFileAccessErr;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    why = reason("write", target);
    ::unlink(temporary.c_str());
    if (keepBackup) std::rename(backup.c_str(), target.c_str());
    return eFileAccessErr;
  }
  return eOk;
}

ErrorStatus AcDbDatabase::saveAs(const wchar_t* fileName, bool bakAndRename, AcDbDwgVersion version) {
  if (!fileName || !*fileName) return fail(eInvalidInput, L"no file name");
  if (!knownVersion(version)) return fail(eInvalidInput, L"no drawing-file version " + std::to_wstring(version));
  std::wstring why;
  const ErrorStatus status = detail::replaceFile(fileName, bakAndRename, writeDrawing(), why);
  if (status != eOk) return fail(status, why);
  fileName_ = fileName;
  lastError_.clear();
  dbmod_ = 0;
  savedVersion_ = version;
  return eOk;
}

}  // namespace acad
