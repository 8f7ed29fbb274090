#include "interaction/SelectionJig.h"

namespace {
int dragDepth = 0;
}  // namespace

int _JigGetDragDepth() { return dragDepth; }
