#include "platform/com/Automation.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>

namespace com {

namespace {

struct NoCase {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
      return std::towupper(static_cast<wint_t>(x)) < std::towupper(static_cast<wint_t>(y));
    });
  }
};

// Never destroyed: the objects may live in modules that are gone when the
// process ends, so their references are not released at exit.
std::map<std::wstring, IDispatch*, NoCase>& registered() {
  static auto* objects = new std::map<std::wstring, IDispatch*, NoCase>;
  return *objects;
}

}  // namespace

HRESULT RegisterAutomationObject(const wchar_t* progId, IDispatch* object) {
  if (!progId || !object) return E_POINTER;
  object->AddRef();
  IDispatch*& slot = registered()[progId];
  if (slot) slot->Release();
  slot = object;
  return S_OK;
}

HRESULT RevokeAutomationObject(const wchar_t* progId) {
  if (!progId) return E_POINTER;
  auto it = registered().find(progId);
  if (it == registered().end()) return S_FALSE;
  IDispatch* object = it->second;
  registered().erase(it);
  object->Release();
  return S_OK;
}

HRESULT GetAutomationObject(const wchar_t* progId, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!progId) return E_POINTER;
  auto it = registered().find(progId);
  if (it == registered().end()) return CO_E_CLASSSTRING;
  it->second->AddRef();
  *object = it->second;
  return S_OK;
}

}  // namespace com
