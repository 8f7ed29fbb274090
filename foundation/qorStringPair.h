// Two texts kept together, copied member by member: a caption and its command,
// a key and its value.
#pragma once

#include "foundation/qorString.h"

struct qorStringPair {
  qorString first;
  qorString second;

  qorStringPair() = default;
  qorStringPair(const qorString& a, const qorString& b) : first(a), second(b) {}
  bool operator==(const qorStringPair& other) const { return first == other.first && second == other.second; }
};
