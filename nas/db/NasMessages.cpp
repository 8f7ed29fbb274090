#include "nas/db/NasMessages.h"

#include "nas/db/OdbcText.h"

#include <cstdio>

namespace NAS {

namespace {
MessageListener& listener() {
  static MessageListener instance;
  return instance;
}

// Stands in for the kernel's message output until the layer is wired to it.
void toKernelOutput(bool isTrace, const qorString& text) {
  std::fprintf(stderr, "qor%s%s\n", isTrace ? ": " : "-ERR: ", toUtf8(text).c_str());
}
}  // namespace

void printMessage(const qorString& text) {
  if (listener()) listener()(false, text);
  toKernelOutput(false, text);
}

void printTrace(const qorString& text) {
  if (listener()) listener()(true, text);
  toKernelOutput(true, text);
}

void setMessageListener(MessageListener newListener) { listener() = std::move(newListener); }

}  // namespace NAS
