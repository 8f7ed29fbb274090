// The phonetic key of a name, so that names written differently but spoken
// alike (Mühlweg, Muehlweg; Stadt, Statt) find each other: a variant of the
// Cologne phonetics that writes only the digits 1 to 8, treats the whole name
// as one word and reads umlauts as their base vowels.
#pragma once

#include <string>

#include "foundation/qorString.h"

namespace NAS {

class ColognePhonetic {
 public:
  // The key of the name; empty for a name without letters A to Z.
  qorString getKey(const qorString& name);
  // The upper-cased name with Ä, Ö, Ü as A, O, U and ß as SS: what getKey encodes.
  qorString normalize(const qorString& name) const;
  // Appends code to key unless it is '0', the ignore marker '-' or the last
  // code written; it becomes the last code in every case.
  void addCode(std::wstring& key, wchar_t code);

 private:
  // The last code written, '/' before the first of a key.
  wchar_t lastCode = L'/';
};

}  // namespace NAS
