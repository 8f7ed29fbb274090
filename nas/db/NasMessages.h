#pragma once
// The one place where the NAS database layer hands texts to the kernel's
// message output: errors to `_PrintMessage`, traces to `_PrintTrace`.

#include "foundation/qorString.h"

#include <functional>

namespace NAS {

void printMessage(const qorString& text);
void printTrace(const qorString& text);

// Tests watch what the layer reports; the kernel's output still gets every text.
using MessageListener = std::function<void(bool isTrace, const qorString& text)>;
void setMessageListener(MessageListener listener);

}  // namespace NAS
