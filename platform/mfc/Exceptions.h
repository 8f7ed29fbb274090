// MFC's exception classes, as far as the kernel catches and reports them, and
// its message box.
#pragma once

#include <string>

#include "platform/win/Sound.h"
#include "platform/win/Types.h"

namespace mfc {

using win::BOOL;
using win::UINT;

// Thrown by pointer; the catcher reports it and calls Delete.
class CException {
 public:
  virtual ~CException() = default;
  // Copies the exception's message, cut to maxChars - 1 characters; FALSE (and an
  // empty buffer) when it has none.
  virtual BOOL GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
  void Delete() { delete this; }
};

// An exception that carries a fixed message (MFC's simple exceptions); an empty
// message means none.
class CSimpleException : public CException {
 public:
  explicit CSimpleException(std::wstring message = {}) : message_(std::move(message)) {}
  BOOL GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

 private:
  std::wstring message_;
};

class CMemoryException : public CSimpleException {
 public:
  CMemoryException() : CSimpleException(L"Nicht genügend Arbeitsspeicher.") {}
};

// The modal box of the application, with the application's name as caption.
int AfxMessageBox(const wchar_t* text, UINT type = win::MB_OK, UINT helpId = 0);

}  // namespace mfc
