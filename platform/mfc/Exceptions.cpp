#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <cwchar>

#include "platform/mfc/Application.h"

namespace mfc {

BOOL CException::GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (buffer && maxChars) buffer[0] = L'\0';
  return win::FALSE;
}

BOOL CSimpleException::GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxChars == 0) return win::FALSE;
  const size_t count = std::min<size_t>(message_.size(), maxChars - 1);
  std::wmemcpy(buffer, message_.data(), count);
  buffer[count] = L'\0';
  return message_.empty() ? win::FALSE : win::TRUE;
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT /*helpId*/) {
  return win::MessageBoxW(nullptr, text, AfxGetApp()->m_pszAppName, type);
}

}  // namespace mfc
