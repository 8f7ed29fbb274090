// The exception that ends the parse of a faulty NDT file once its message is
// printed. It is no qorString on purpose: the XML parser takes a thrown
// qorString for its own error and ends the file normally, which would keep the
// half-read mapping.
#pragma once

namespace NAS {

struct NdtParseError {
  const wchar_t* text = L"Error";
};

}  // namespace NAS
