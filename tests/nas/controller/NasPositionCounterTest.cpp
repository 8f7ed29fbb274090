// The import progress: one report per full percent of the run, and no model
// looked up without callback.
#include <vector>

#include "NasFixture.h"

namespace {

using namespace nastest;
using NasPositionCounter = NasShell;

struct Report {
  ModelHandle model;
  unsigned value;
};
std::vector<Report> reports;
void record(ModelHandle model, std::uint8_t step, unsigned value, std::int64_t userData) {
  EXPECT_EQ(step, 1);
  EXPECT_EQ(userData, 77);
  reports.push_back({model, value});
}

TEST_F(NasPositionCounter, ReportsOncePerFullPercent) {
  TNasPositionCounter& counter = nas()->GetPositionCounter();
  counter.size = 2000;
  counter.progress(3, 9, 5);
  EXPECT_EQ(counter.model, nullptr) << "no callback: nothing is looked up";
  EXPECT_EQ(counter.GetLine(), 3);

  reports.clear();
  counter = TNasPositionCounter();
  counter.document = document;
  counter.modulKind = 23;
  counter.size = 2000;
  counter.callback = record;
  counter.userData = 77;
  // Percent = total * 1000 / size rounded, then tenths: here total / 2 tenths.
  struct Step {
    std::int64_t position;
    int reportsAfter;
    unsigned value;  // of the last report
  } steps[] = {
      {10, 0, 0},     // 0.5 %
      {19, 1, 1},     // 9.5 tenths round to 10: 1.0 %, one full percent above 0
      {21, 1, 1},     // 1.0 % again
      {38, 1, 1},     // 1.9 %
      {39, 2, 2},     // 2.0 %
      {61, 3, 3},     // 3.0 %
      {2000, 4, 100},
  };
  for (const Step& step : steps) {
    counter.progress(1, 1, step.position);
    ASSERT_EQ(static_cast<int>(reports.size()), step.reportsAfter) << step.position;
    if (!reports.empty()) {
      EXPECT_EQ(reports.back().value, step.value) << step.position;
    }
  }
  EXPECT_NE(reports.front().model, nullptr) << "the model of module 23 in the document";
  EXPECT_EQ(counter.total, 2000);
  EXPECT_EQ(counter.lastStep, 1939);
}

}  // namespace
