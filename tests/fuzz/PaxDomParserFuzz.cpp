// Feeds arbitrary text to the element-tree parser and writes whatever tree it
// built: a broken document leaves a partial tree, which must stay usable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/PaxDomParser.h"
#include "platform/acad/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes as Windows-1252 characters, the common case of the fragments read;
  // a leading 0xFF byte switches to pairs of bytes as 16-bit code units.
  std::wstring text;
  if (size > 0 && data[0] == 0xFF) {
    for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  } else {
    text = qorString(std::string(reinterpret_cast<const char*>(data), size).c_str()).GetWideText();
  }
  PAX_XML::PaxDomParser parser;
  parser.parseFile(qorString(text.c_str()), nullptr);
  const qorString written = PAX_XML::nodeToXml(parser.getDocument(), 3);
  // The written tree reads back; the same parser after reset, as the import uses it.
  parser.reset();
  parser.parseFile(written, nullptr);
  (void)PAX_XML::nodeToXml(parser.getDocument(), 0);
  acad::CommandLine::instance().clearTranscript();
  return 0;
}
