// The reader of a US low-distortion projection list file: a streaming-parser handler
// that fills one list holder. Problems become error lines ("#ERR<code>: <message>"); a
// closing tag that does not match ends the parse through a thrown text.
#pragma once

#include "crs/ldp/CrsUSA.h"
#include "foundation/PaxEventParser.h"

namespace CRS {

struct LdpField;

class CRS_EXPORT CrsImportHandler : public PAX_XML::PaxEventParser {
 public:
  // The holder and the error list are borrowed; a null error list drops the lines.
  CrsImportHandler(LdpDef* holder, qorString tag, LdpTextList* errors);
  ~CrsImportHandler() override;

  void startElement(const qorString& localName, const qorString& qName, const PAX_XML::Attributes& attributes) override;
  void endElement(const qorString& localName, const qorString& qName) override;
  void characters(const qorString& text, std::int64_t position) override;
  void endDocument(std::int64_t position) override;

  // The parser ends a refused or broken document without this event.
  bool complete = false;

 private:
  // The open elements match the levels, ignoring case; a null level matches any name.
  bool pathIs(std::initializer_list<const wchar_t*> levels) const;
  // The record child the path is in (level 4), or null.
  const LdpField* recordField() const;
  void error(const qorString& code, const qorString& message);
  void endRecord(const qorString& name);

  qorString tag_;
  qorArray<qorString> path_;
  LdpDef* holder_;
  LdpTextList* errors_;
  Ldp* record_ = nullptr;  // the record being read; null between records
  bool recordStarted_ = false;
  AngleHem* latHem_ = nullptr;
  AngleHem* lonHem_ = nullptr;
  Angle* angle_ = nullptr;
  AngleDeg* angleDeg_ = nullptr;
};

}  // namespace CRS
