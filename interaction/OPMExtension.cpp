#include "interaction/OPMExtension.h"

bool _OPMExtRegister() { return false; }

bool _OPMExtUnregister() { return true; }
