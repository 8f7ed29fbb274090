// Makes a library drawing of line types from a line-type file, for the tests
// of the line-style import: every entry of the file, in a new drawing saved in
// the host's drawing format.
//
//   make_linetype_library <file.lin> <library.dwg>
#include <cstdio>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/CommandLine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <file.lin> <library.dwg>\n", argv[0]);
    return 2;
  }
  acad::AcDbDatabase database;
  const std::wstring lin = acad::fromUtf8(argv[1]), dwg = acad::fromUtf8(argv[2]);
  if (const acad::ErrorStatus status = database.loadLineTypeFile(L"*", lin.c_str()); status != acad::eOk) {
    std::fprintf(stderr, "%s: %s\n", argv[1], acad::toUtf8(database.lastError()).c_str());
    return 1;
  }
  if (database.saveAs(dwg.c_str()) != acad::eOk) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
