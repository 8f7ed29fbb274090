#include "platform/win/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"

namespace win {

namespace {

DWORD errorOf(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

BOOL fail(int error) {
  SetLastError(errorOf(error));
  return FALSE;
}

// Copies the bytes into the open target; false with errno on failure.
bool copyBytes(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

}  // namespace

BOOL CopyFileW(const wchar_t* existing, const wchar_t* target, BOOL failIfExists) {
  if (!existing || !*existing || !target || !*target) return fail(EINVAL);
  const std::string from = linuxPath(existing), to = linuxPath(target);
  struct stat source {};
  if (::stat(from.c_str(), &source) != 0) return fail(errno);
  if (!S_ISREG(source.st_mode)) return fail(EACCES);
  struct stat present {};
  if (::stat(to.c_str(), &present) == 0) {
    if (failIfExists) return fail(EEXIST);
    if (!S_ISREG(present.st_mode)) return fail(EACCES);
  }
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(errno);
  const std::string temporary = to + ".qor-copy-" + std::to_string(::getpid());
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, source.st_mode & 07777);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return fail(error);
  }
  bool copied = copyBytes(in, out);
  int error = copied ? 0 : errno;
  ::close(in);
  // The copy keeps the source's last-write time, as the system's does.
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  if (copied && ::futimens(out, times) != 0) copied = false, error = errno;
  if (::close(out) != 0 && copied) copied = false, error = errno;
  if (copied && failIfExists) {
    // A target that appeared meanwhile stays: link fails for an existing name.
    if (::link(temporary.c_str(), to.c_str()) != 0) copied = false, error = errno;
    ::unlink(temporary.c_str());
    return copied ? TRUE : fail(error);
  }
  if (copied && ::rename(temporary.c_str(), to.c_str()) != 0) copied = false, error = errno;
  if (!copied) {
    ::unlink(temporary.c_str());
    return fail(error);
  }
  return TRUE;
}

BOOL DeleteFileW(const wchar_t* path) {
  if (!path || !*path) return fail(ENOENT);
  const std::string name = linuxPath(path);
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) return fail(errno);
  if (S_ISDIR(info.st_mode)) return fail(EACCES);
  return ::unlink(name.c_str()) == 0 ? TRUE : fail(errno);
}

BOOL MoveFileExW(const wchar_t* existing, const wchar_t* target, DWORD flags) {
  if (!existing || !*existing || !target || !*target) return fail(EINVAL);
  const std::string from = linuxPath(existing), to = linuxPath(target);
  struct stat source {};
  if (::lstat(from.c_str(), &source) != 0) return fail(errno);
  if (S_ISDIR(source.st_mode)) return fail(EACCES);
  struct stat present {};
  if (::lstat(to.c_str(), &present) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(present.st_mode)) return fail(EACCES);
  }
  if (flags & MOVEFILE_REPLACE_EXISTING) return ::rename(from.c_str(), to.c_str()) == 0 ? TRUE : fail(errno);
  // A target that appeared meanwhile stays: link fails for an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    return fail(errno);
  }
  ::unlink(from.c_str());
  return TRUE;
}

BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* information) {
  if (!path) return fail(ENOENT);
  return GetFileAttributesExW(WideFromAnsi(path).c_str(), level, information);
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const auto value = [](const FILETIME* t) {
    return static_cast<ULONGLONG>(t->dwHighDateTime) << 32 | t->dwLowDateTime;
  };
  const ULONGLONG a = value(first), b = value(second);
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace win
