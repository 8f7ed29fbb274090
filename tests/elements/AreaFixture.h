// The element tests of areas: a support folder for the whole program (the
// pattern list is process-wide, so the masking pattern lands where its first
// use put it) on the host's support path, and the pattern list loaded before
// the test begins.
#pragma once

#include "elements/ElementFixture.h"
#include "elements/HatchPatterns.h"
#include "platform/com/HostApplication.h"

namespace qortest {

inline com::HostApplication::Preferences& preferences() { return com::HostApplication::instance().preferences(); }

inline const TempFolder& areaSupportFolder() {
  static const TempFolder folder;
  return folder;
}

class AreaTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    savedSupportPath = preferences().supportPath;
    preferences().supportPath = acad::fromUtf8(areaSupportFolder().path());
    // Whatever loading says is not the test's business.
    _HatchGetHatchDefCount();
    clearPrinted();
  }
  void TearDown() override {
    preferences().supportPath = savedSupportPath;
    ElementTest::TearDown();
  }

  std::wstring savedSupportPath;
};

}  // namespace qortest
