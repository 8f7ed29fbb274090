// The kernel's reactor on the host's long transactions (reference edits). One
// instance while the kernel is loaded.
#pragma once

#include "platform/acad/LongTransactions.h"

class qorLongTransReactor : public acad::AcApLongTransactionReactor {};
