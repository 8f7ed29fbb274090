// Feeds arbitrary bytes to the string lists as a file of lines: read, split
// into keys and values, written and read again. The lines written must come
// back as they were read. The file lives in a folder of the process's own,
// removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.txt", data, size);
  const std::string again = path + ".again";
  qorArray<qorString> lines;
  if (!qorStringList<qorString>::ReadLines(qorString(path.c_str()), lines)) return 0;
  qorStringList<qorString> list;
  for (int i = 0; i < lines.GetCount(); ++i) list.Add(lines[i]);
  for (int i = 0; i < list.GetCount(); ++i) (void)list.GetValue(list.GetKey(i));
  list.SetOrAddValue(L"Fuzz", L"1");
  qorStringList<qorString> joined;
  joined.SetText(list.GetText());
  if (!qorStringList<qorString>::WriteLines(qorString(again.c_str()), lines)) std::abort();
  qorArray<qorString> back;
  (void)qorStringList<qorString>::ReadLines(qorString(again.c_str()), back);
  if (!back.IsEqual(lines, true)) std::abort();
  return 0;
}
