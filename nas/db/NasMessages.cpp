/*
 * Each text goes first to the one process-wide listener, when one is set, and then to the kernel's
 * output; an empty listener ends the watching.
 */
#include "nas/db/NasMessages.h"

#include "foundation/qorMessage.h"

namespace NAS {

namespace {
MessageListener& listener() {
  static MessageListener instance;
  return instance;
}

}  // namespace

void printMessage(const qorString& text) {
  if (listener()) listener()(false, text);
  _PrintMessage(text);
}

void printTrace(const qorString& text) {
  if (listener()) listener()(true, text);
  _PrintTrace(text);
}

void setMessageListener(MessageListener newListener) { listener() = std::move(newListener); }

}  // namespace NAS
