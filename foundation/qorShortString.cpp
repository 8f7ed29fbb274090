#include "foundation/qorShortString.h"

#include <algorithm>
#include <cstring>

#include "foundation/qorString.h"

shortstring& qorString::ToShortString(shortstring& record, const qorString& text) {
  std::memset(&record, 0, sizeof record);
  const std::string& narrow = text.GetNarrowText();
  const std::size_t length = std::min<std::size_t>(narrow.size(), sizeof record.text);
  record.length = static_cast<unsigned char>(length);
  std::memcpy(record.text, narrow.data(), length);
  return record;
}

qorString qorString::FromShortString(const shortstring& record) {
  std::string narrow;
  narrow.reserve(record.length);
  for (int i = 0; i < record.length; ++i)
    if (record.text[i] != '\0') narrow += record.text[i];
  return qorString(narrow.c_str());
}
