// The kernel's reactor on the host's layout manager. Its one notification does
// nothing; it is there while the kernel is loaded.
#pragma once

#include "platform/acad/HostApplicationServices.h"

class qorLayoutReactor : public acad::AcDbLayoutManagerReactor {
 public:
  void layoutSwitched(const wchar_t*, const acad::AcDbObjectId&) override {}
};
