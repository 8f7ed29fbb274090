// Feeds arbitrary text to the GML geometry parser and takes what it makes the
// way the import stores it: its WKB, which must be byte for byte what its WKT
// through the geometry engine gives, and the WKB back to WKT and an envelope. Text the engine cannot read raises its
// parse error, which is an answer; anything else must not crash, hang or grow
// beyond the input. The same parser reads the text twice, as one parser reads a
// whole import. Whenever the plain-fragment reader takes the text, its tree must
// be node for node the DOM parser's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/PaxDomParser.h"
#include "nas/import/geometry/FragmentTree.h"
#include "nas/import/geometry/GMLParser.h"
#include "nas/import/sfa/ItemEnv.h"
#include "nas/import/sfa/SfaUtil.h"
#include "platform/acad/CommandLine.h"
#include "tests/nas/import/geometry/SameTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes as Windows-1252 characters, as the reading pass hands fragments over.
  const qorString text(std::string(reinterpret_cast<const char*>(data), size).c_str());
  {
    static NAS::FragmentTree tree;
    if (const PAX_XML::Node* read = tree.read(text.GetWideText())) {
      PAX_XML::PaxDomParser dom;
      dom.reset();
      qorString document(L"<?xml version=\"1.0\"?>\r\n");
      document += text;
      dom.parseFile(document, nullptr);
      if (dom.hasError() || !*dom.getDocument() || !gmltest::sameTree(*read, **dom.getDocument())) std::abort();
    }
  }
  NAS::GMLParser parser;
  for (int axisOrder : {1, 2}) {
    parser.setErrorCode(0);
    const std::unique_ptr<NAS::AbstractGeometry> geometry = parser.parse(text, axisOrder);
    if (!geometry) continue;
    // The import writes the model's WKB directly: the very same bytes, or the
    // same refusal, as its WKT through the engine.
    bool directRefused = false;
    qorMemBuf direct;
    try {
      direct = NAS::SfaUtil::toWkb(*geometry);
    } catch (const NAS::SfaParseError&) {
      directRefused = true;
    }
    try {
      const qorMemBuf wkb = NAS::SfaUtil::wktToWkb(geometry->toWkt());
      // Empty buffers may hold no data at all, and memcmp takes no null pointer.
      if (directRefused || direct.GetSize() != wkb.GetSize() ||
          (wkb.GetSize() != 0 && std::memcmp(direct.GetData(), wkb.GetData(), wkb.GetSize()) != 0))
        std::abort();
      (void)NAS::SfaUtil::wkbToWkt(wkb);
      (void)NAS::ItemEnv(wkb).toString();
      (void)NAS::SfaUtil::wkbArea(wkb);
    } catch (const NAS::SfaParseError&) {
      // A line of one point or a ring of three: the model takes them, the engine not.
      if (!directRefused) std::abort();
    }
  }
  acad::CommandLine::instance().clearTranscript();
  return 0;
}
