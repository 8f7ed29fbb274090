// A custom class for the tests: one field of every filer type, filed after a
// format version as the system's classes do.
#pragma once

#include <string>

#include "platform/acad/DbObject.h"

namespace acadtest {

class TestRecord : public acad::AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(TestRecord)
  static constexpr uint32_t kCurrentVersionNumber = 2;
  // The version written; a test raises it to make a "newer" drawing.
  static inline uint32_t writtenVersion = kCurrentVersionNumber;

  static void registerClass(int proxyFlags = 0);
  static void unregisterClass();

  bool flag = false;
  uint8_t byte = 0;
  int16_t small = 0;
  int32_t number = 0;
  uint32_t unsignedNumber = 0;
  double real = 0.0;
  std::wstring text;
  uint8_t block[4] = {};
  acad::AcDbObjectId soft, hard, softOwned, hardOwned;

  // Sets every field to a value of its own; the ids name the tables of the
  // database and its named-object dictionary.
  void setEveryField(const acad::AcDbDatabase& db);

  acad::ErrorStatus dwgInFields(acad::AcDbDwgFiler* filer) override;
  acad::ErrorStatus dwgOutFields(acad::AcDbDwgFiler* filer) const override;
};

}  // namespace acadtest
