// Feeds arbitrary bytes to the streaming XML parser twice: as a file, through the
// encoding choice and the decoders, and as a text of 16-bit code units. Every
// input must end the parse with its events or an error text, never a crash or an
// unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/PaxEventParser.h"
#include "platform/acad/CommandLine.h"
#include "tests/support/TempFolder.h"

namespace {

// Touches every event argument, so that the sanitizers see the buffers read.
class Reader : public PAX_XML::PaxEventParser {
 public:
  std::size_t seen = 0;
  void startElement(const qorString& localName, const qorString& qName, const PAX_XML::Attributes& a) override {
    seen += localName.GetLength() + qName.GetLength();
    for (std::uint64_t i = 0; i < a.getCount(); ++i) seen += a.getName(i)->value.GetLength();
  }
  void endElement(const qorString& localName, const qorString&) override { seen += localName.GetLength(); }
  void characters(const qorString& text, std::int64_t) override { seen += text.GetLength(); }
  void comment(const qorString& text, std::int64_t) override { seen += text.GetLength(); }
  void processingInstruction(const qorString& target, const PAX_XML::Attributes& a, std::int64_t) override {
    seen += target.GetLength() + a.getCount();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qortest::TempFolder folder;  // the target's own, removed at exit
  static const std::string path = folder.file("input.xml");
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    Reader reader;
    reader.parseFile(qorString(path.c_str()), nullptr);
  }
  // Refused encodings print; keep the command-line transcript from growing.
  acad::CommandLine::instance().clearTranscript();

  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  Reader reader;
  reader.parseText(qorString(text.c_str()), nullptr);
  // A second document on the same object starts from the state the first left.
  reader.parseText(qorString(text.c_str()), nullptr);
  return 0;
}
