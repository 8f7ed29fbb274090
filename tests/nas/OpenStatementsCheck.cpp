// Linked into every NAS test program: a test fails when it ends with a
// statement handle that its code allocated and did not free, on a connection
// still open or one it closed meanwhile.
#include <gtest/gtest.h>

#include "nas/db/ConnectionIF.h"

namespace {

class OpenStatementsCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { before = NAS::ConnectionIF::openStatementsOfProcess(); }
  void OnTestEnd(const testing::TestInfo&) override {
    EXPECT_EQ(NAS::ConnectionIF::openStatementsOfProcess() - before, 0) << "statement handles not freed";
    before = NAS::ConnectionIF::openStatementsOfProcess();
  }
  long before = 0;
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new OpenStatementsCheck);
  return true;
}();

}  // namespace
