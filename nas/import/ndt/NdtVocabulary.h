// The vocabulary of NDT mapping files: the attribute names (ATTR) and the
// command elements with the attributes each allows (CMD), by their codes.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace NAS {

enum NdtCommandCode : int {
  cmdNone = 0,
  cmdNdt = 1,
  cmdInclude = 2,
  cmdWrite = 3,
  cmdCreatetable = 4,
  cmdCol = 5,
  cmdWkb = 6,
};

enum NdtAttributeCode : int {
  attrNil = 0,
  attrCol = 1,
  attrConst = 2,
  attrAttr = 3,
  attrName = 4,
  attrTrigger = 5,
  attrType = 6,
  attrCrsCol = 7,
  attrKey = 8,
  attrHeightCol = 9,
  attrEastMinCol = 10,
  attrEastMaxCol = 11,
  attrNorthMinCol = 12,
  attrNorthMaxCol = 13,
};

class ATTR {
 public:
  ATTR() { setCode(attrNil); }
  explicit ATTR(int code) { setCode(code); }
  virtual ~ATTR() = default;
  ATTR(const ATTR&) = default;
  ATTR& operator=(const ATTR&) = default;

  // A code beyond the vocabulary is stored and leaves the name as it was.
  void setCode(int newCode);

  int code = attrNil;
  qorString name;
};

class CMD {
 public:
  CMD() { setCode(cmdNone); }
  explicit CMD(int code) { setCode(code); }
  virtual ~CMD() = default;
  CMD(const CMD&) = default;
  CMD& operator=(const CMD&) = default;

  // Empties the attributes; a code beyond the vocabulary sets nothing more.
  void setCode(int newCode);

  int code = cmdNone;
  qorArray<ATTR> attributes;
  qorString name;
};

// The element name of a command code ("WRITE" for 3); empty for 0 and for
// codes beyond the vocabulary.
qorString commandKeyword(int code);

}  // namespace NAS
