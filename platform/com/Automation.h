// Automation objects by program identifier: what the host's application object
// hands out through GetInterfaceObject. Nothing is registered unless a test or
// a stand-in (the in-memory Civil 3D) registers it.
#pragma once

#include "platform/com/Com.h"

namespace com {

// Keeps a reference to the object under the identifier (compared without case),
// replacing and releasing one registered before; E_POINTER for null arguments.
HRESULT RegisterAutomationObject(const wchar_t* progId, IDispatch* object);
// Releases the registered object; S_FALSE when none was registered.
HRESULT RevokeAutomationObject(const wchar_t* progId);
// A new reference to the registered object; CO_E_CLASSSTRING when the identifier
// names none.
HRESULT GetAutomationObject(const wchar_t* progId, IDispatch** object);

}  // namespace com
