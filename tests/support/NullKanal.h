// A pipe-network bridge that reaches no network: every operation answers
// nothing. Tests derive from it and override what they record or answer.
#pragma once

#include <cstdint>

#include "datamodel/PipeNetworkBridge.h"

namespace qortest {

class NullKanal : public TKanalSeam {
 public:
  std::uint8_t GetCivilClassEnt(const acad::AcDbObject*) override { return 9; }
  bool OnUsrObjectOpen(std::uint8_t, TAcadOpenObj*) override { return false; }
  bool OnUsrObjectSave(std::uint8_t, TAcadOpenObj*) override { return false; }
  bool OnUsrObjectClose(std::uint8_t, TAcadOpenObj*) override { return false; }
  acad::AcDbObjectId UsrObjectCreate(acad::AcDbDatabase*, std::uint8_t) override { return {}; }
  acad::AcDbObjectId UsrObjectNext(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) override { return {}; }
  acad::AcDbObjectId UsrObjectPrev(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) override { return {}; }
  acad::AcDbObjectId UsrObjectGet(acad::AcDbDatabase*, std::uint8_t, int) override { return {}; }
  int UsrObjectGetIndex(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) override { return 0; }
  int UsrObjectGetData(std::uint8_t, TAcadOpenObj*, const TAcadOpenClassAttr*, void**) override { return 0; }
  bool UsrObjectSetData(std::uint8_t, TAcadOpenObj*, const TAcadOpenClassAttr*, const void*, int) override {
    return false;
  }
  bool ObjectValid(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId) override { return true; }
  bool UsrObjectSetName(acad::AcDbDatabase*, std::uint8_t, acad::AcDbObjectId, const qorString&) override {
    return false;
  }
};

}  // namespace qortest
