// Inside the host only: reading and replacing the files of drawings, shared
// by the drawing file and the DXF file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acad/ErrorStatus.h"

namespace acad::detail {

// The bytes of a file. Only a regular file is read, and no more of it than its
// size: a folder, a device or a named pipe is no drawing (opened without
// blocking, so that a pipe without a writer cannot hang the host).
ErrorStatus readFileBytes(const std::wstring& fileName, std::vector<uint8_t>& bytes, std::wstring& why);

// Writes the bytes whole under a temporary name beside the target, flushes
// them and renames the file over the target; with bakAndRename an existing
// target becomes the backup ("Plan.dwg" gives "Plan.bak"). A failure leaves
// the target and its backup as they were and nothing half-written behind;
// a folder is never written over (eFileAccessErr, with why).
ErrorStatus replaceFile(const std::wstring& fileName, bool bakAndRename, const std::vector<uint8_t>& bytes,
                        std::wstring& why);

}  // namespace acad::detail
