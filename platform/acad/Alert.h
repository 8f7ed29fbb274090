// The host's alert box: recorded, never shown; its answer is scripted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/acad/AdsResult.h"

namespace acad {

// Shows the text; RTNORM when the operator closed the box, or the next scripted answer.
int acedAlert(const wchar_t* text);

class AlertBox {
 public:
  // The texts shown since the last clear, in order.
  static const std::vector<std::wstring>& shown();
  static void clear();
  // Queued, used in order by the next alerts.
  static void answer(int result);
  // Shows each alert as it comes (cadhost: on the command line).
  static void setDisplay(std::function<void(const std::wstring&)> display);
};

}  // namespace acad
