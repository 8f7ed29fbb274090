// Installation folders and file utilities.
//
// Folders are derived from two anchors, the folder of the kernel's own module file
// and the installation path in the machine's registry, and computed anew at every
// call. Folder results end with "/". Paths are built with "/"; functions that take
// a path apart accept "\" as well.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

qorString _GetModuleRootDir();
// The root for a kernel in the given folder: the folder that holds its "qorApp"
// folder, or the folder itself.
qorString _GetModuleRootOf(const qorString& kernelFolder);
qorString _GetInstallPath();
qorString _GetCommonFilesDir();
qorString _GetBaseDir();
qorString _GetPgDir();
qorString _GetPgBackupDir();
qorString _GetSQLiteDir();
qorString _GetKernelDir();
qorString _GetModulInstallDir(TqorModul kind);
qorString _GetModulDataDir(TqorModul kind);
qorString _GetModulBinDir(TqorModul kind);
qorString _GetModulLibsDir(TqorModul kind);
qorString _GetNTv2Dir();
qorString _GetNdtDir(TqorModul kind);
// The system's temporary folder with "/", or "/tmp" (created when missing)
// without one when the system refuses it.
qorString _GetTempDir();
qorString objModulePath();
qorString _GetKernelFileName();
// The folder of the menu files below the host's "LOCALROOTPREFIX", created when
// missing; empty when that variable names no folder or the folder cannot be made.
qorString _GetCuiDir();

// The configuration folder: the user's "sConfigPath" below the host's application
// key (found set), otherwise the installation path (found cleared). The
// application shell's; kept here until it arrives.
qorString _GetConfigPath(bool& found);

qorString _AddBackslash(const qorString& path);
qorString _GetFileName(const qorString& path, bool keepExtension);
qorString _SplitFileName(const qorString& path, bool keepExtension);
qorString _GetFilePath(const qorString& path);
qorString _StripFileName(const qorString& path);
qorString _GetFileExtension(const qorString& path);
qorString _ReplaceFileExtension(const qorString& path, const qorString& ending);
qorString _RemoveTrailingBackslash(const qorString& path);

bool _PathIsDirectory(const qorString& path);
bool _DirectoryExists(const qorString& path);
bool _MakeDirectoryPath(const qorString& path);
// 0 for a path that is no regular file.
std::uint64_t _GetFileSize(const qorString& path);
// False for a folder, FIFO, device or a missing path: what no reader of files
// should open (a FIFO without writer would hold the reader for ever).
bool _IsRegularFile(const qorString& path);
// Opens a regular file at the local path (as the file system takes it) for
// reading in the mode ("r" or "rb"); a folder, FIFO or device is refused at
// once: the file is opened without waiting, so that a FIFO without writer does
// not hold the reader. Null on failure, with notRegular telling a path that
// opened but is no regular file; size, when given, receives the file's size.
std::FILE* _OpenRegularFile(const std::string& localPath, const char* mode, bool* notRegular = nullptr,
                            std::uint64_t* size = nullptr);
// which: 1 last access, 2 last write, any other value creation. The number is
// year * 365 * 12 * 31 + month * 12 * 31 + day * 31 - 693594 + seconds of the day
// / 86400: no calendar day count, but equal for equal stamps. 0 on failure.
double _GetFileDate(const qorString& path, int which, bool localTime);
bool _GetFileVersion(const qorString& path, int& major, int& minor, int& build, int& revision);
bool _ReadInstallPath(qorString& path);
