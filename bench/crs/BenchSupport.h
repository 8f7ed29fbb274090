// Runs each library benchmark beside its PROJ twin and prints the throughput ratio.
#pragma once

#include <proj.h>

#include <vector>

#include "bench/RatioReporter.h"

namespace crsbench {

constexpr int POINTS = 1000000;

// One PROJ operation from a definition, with its own context.
struct ProjOperation {
  PJ_CONTEXT* context = proj_context_create();
  PJ* op;
  explicit ProjOperation(const char* definition) : op(proj_create(context, definition)) {}
  ~ProjOperation() {
    proj_destroy(op);
    proj_context_destroy(context);
  }
  // Transforms the points in place, as a caller of proj_trans_generic does.
  void run(PJ_DIRECTION direction, std::vector<double>& x, std::vector<double>& y) const {
    proj_trans_generic(op, direction, x.data(), sizeof(double), x.size(), y.data(), sizeof(double), y.size(), nullptr,
                       0, 0, nullptr, 0, 0);
  }
};

inline int runWithRatios(int argc, char** argv) {
  return benchsupport::runWithRatios(argc, argv, "Throughput against PROJ (proj_trans_generic), goal >= 1.5:", "qor");
}

}  // namespace crsbench
