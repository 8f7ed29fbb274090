// What the GML tests share: one parse with the messages it printed and the
// error code it left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nas/import/geometry/GMLParser.h"
#include "platform/acad/CommandLine.h"

namespace gmltest {

// The messages printed since the last call, each without the product prefix.
inline std::vector<std::wstring> takeMessages() {
  static const std::wstring prefix = L"\n qor: ";
  std::wstring transcript = acad::CommandLine::instance().transcript();
  acad::CommandLine::instance().clearTranscript();
  std::vector<std::wstring> messages;
  std::size_t at = transcript.find(prefix);
  while (at != std::wstring::npos) {
    const std::size_t next = transcript.find(prefix, at + prefix.size());
    messages.push_back(
        transcript.substr(at + prefix.size(), next == std::wstring::npos ? next : next - at - prefix.size()));
    at = next;
  }
  return messages;
}

struct Parsed {
  std::unique_ptr<NAS::AbstractGeometry> geometry;
  int code = 0;
  std::vector<std::wstring> messages;

  std::wstring wkt() const { return geometry ? std::wstring(geometry->toWkt()) : L"(none)"; }
  template <class G>
  const G* as() const {
    return dynamic_cast<const G*>(geometry.get());
  }
};

// One text through a parser whose error code starts at 0, as the import does it.
inline Parsed parse(NAS::GMLParser& parser, const std::wstring& text, int axisOrder = 1) {
  takeMessages();
  parser.setErrorCode(0);
  Parsed parsed;
  parsed.geometry = parser.parse(text.c_str(), axisOrder);
  parsed.code = parser.getErrorCode();
  parsed.messages = takeMessages();
  return parsed;
}

inline Parsed parse(const std::wstring& text, int axisOrder = 1) {
  NAS::GMLParser parser;
  return parse(parser, text, axisOrder);
}

// "<gml:posList>" + values + "</gml:posList>", the form NAS writes most.
inline std::wstring posList(const std::wstring& values) { return L"<gml:posList>" + values + L"</gml:posList>"; }

}  // namespace gmltest
