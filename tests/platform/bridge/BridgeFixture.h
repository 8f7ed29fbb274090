// A document of the host for the bridge's calls, which take it as a 64-bit
// integer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"

namespace bridgetest {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document = acad::AcApDocManager::instance().newDocument();
    database = document->database();
    doc = reinterpret_cast<std::int64_t>(document);
  }
  void TearDown() override {
    civil::clearFaults();
    acad::AcApDocManager::instance().closeAll();
  }
  static std::int64_t id(acad::AcDbObjectId object) { return object.asOldId(); }

  acad::AcApDocument* document = nullptr;
  acad::AcDbDatabase* database = nullptr;
  std::int64_t doc = 0;
};

}  // namespace bridgetest
