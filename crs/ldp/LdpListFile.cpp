// Reading and composing US low-distortion projection list files.
#include <cmath>
#include <cstdio>
#include <exception>

#include "crs/ldp/CrsImportHandler.h"
#include "crs/ldp/CrsUSA.h"
#include "crs/ldp/LdpFields.h"
#include "crs/ldp/NodeAttr.h"
#include "foundation/qorFormat.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace CRS {

namespace {

const char* const cUtf8Signature = "\xEF\xBB\xBF";

qorString formatDecimal(double value) { return _FormatDouble(value, -1, 12, false, false); }

NodeAttr* textNode(const wchar_t* name, const qorString& text) {
  return new NodeAttr(name, text.GetNarrow(), qorString(), nullptr);
}

// An angle is written in its degree form when it has one, else in radians.
NodeAttr* angleNode(const Angle& angle) {
  auto* node = new NodeAttr(L"angle", nullptr, qorString(), nullptr);
  if (const AngleDeg* dms = angle.dms) {
    NodeAttr* deg = node->append(new NodeAttr(L"angle_deg", nullptr, qorString(), nullptr));
    deg->append(textNode(L"deg", qorString::FromInt(dms->deg)));
    deg->append(textNode(L"min", qorString::FromInt(dms->min)));
    deg->append(textNode(L"sec", formatDecimal(dms->sec)));
  } else {
    node->append(textNode(L"angle_rad", formatDecimal(angle.rad)));
  }
  return node;
}

// A record's element; an angle object the record lacks is left out, as the reader
// leaves it out of a record whose file has no such element.
NodeAttr* recordNode(const Ldp& record) {
  auto* node = new NodeAttr(L"ldp", nullptr, L"id", record.getId().GetNarrow());
  for (const LdpField& field : ldpFields()) {
    switch (field.kind) {
      case LdpFieldKind::Text:
        node->append(textNode(field.name, field.getText(record)));
        break;
      case LdpFieldKind::Integer:
        node->append(textNode(field.name, qorString::FromInt(field.getInteger(record))));
        break;
      case LdpFieldKind::Decimal:
        node->append(textNode(field.name, formatDecimal(field.getDecimal(record))));
        break;
      case LdpFieldKind::Latitude:
      case LdpFieldKind::Longitude:
        if (const AngleHem* hem = field.getHem(record); hem && hem->angle) {
          NodeAttr* child = node->append(new NodeAttr(field.name, nullptr, qorString(), nullptr));
          child->append(angleNode(*hem->angle));
          child->append(textNode(field.kind == LdpFieldKind::Latitude ? L"hem_lat" : L"hem_lon", hem->hem));
        }
        break;
      case LdpFieldKind::Angle:
        if (const Angle* angle = field.getAngle(record)) {
          NodeAttr* child = node->append(new NodeAttr(field.name, nullptr, qorString(), nullptr));
          child->append(angleNode(*angle));
        }
        break;
    }
  }
  return node;
}

// UTF-8 with its signature, which the parser recognises before anything else.
bool storeDocument(const qorString& text, const qorString& path) {
  std::FILE* file = std::fopen(win::linuxPath(path.GetWideText()).c_str(), "wb");
  if (!file) return false;
  const std::string bytes = cUtf8Signature + win::Utf8FromWide(text.GetWideText());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

// A file that cannot be opened, in an encoding the parser refuses, or whose parse ends
// early (malformed XML, a closing tag that does not match), gives 0 with an error line under the path's name; the
// records completed before stay in the buffer.
unsigned char CrsUSA::readLdpIntoBuf(qorString path, qorString tag) {
  delete buffer_;
  buffer_ = new LdpDef;
  errors_.RemoveAll();
  const qorString trimmed = path.Trim();
  if (trimmed.IsEmpty()) return 0;
  try {
    std::FILE* probe = std::fopen(win::linuxPath(trimmed.GetWideText()).c_str(), "rb");
    if (!probe) {
      appendLdpError(&errors_, trimmed, L": Datei kann nicht ge\u00F6ffnet werden");
      return 0;
    }
    std::fclose(probe);
    CrsImportHandler handler(buffer_, tag, &errors_);
    handler.parseFile(trimmed, nullptr);
    if (!handler.getErrorText().IsEmpty()) {
      appendLdpError(&errors_, trimmed, L": " + handler.getErrorMessage());
      return 0;
    }
    if (!handler.complete) {  // an encoding the parser refuses gives no events at all
      appendLdpError(&errors_, trimmed, L": Format nicht unterst\u00FCtzt");
      return 0;
    }
  } catch (const std::exception& e) {
    appendLdpError(&errors_, L"202308121845", qorString(L"std::Exception: ") + e.what());
    return 0;
  } catch (...) {
    appendLdpError(&errors_, L"202308121846", L"Exception: readLdpDef");
    return 0;
  }
  return 1;
}

// 0 without a holder or when the file cannot be written. A holder without a list is
// written without an `ldp_list` element, as it was read.
unsigned char CrsUSA::writeLdp(LdpDef* ldpDef, qorString path, qorString tag) {
  if (!ldpDef) return 0;
  NodeAttr root(L"ldp_def", nullptr, L"version", "1");
  root.append(textNode(L"desc", ldpDef->desc));
  if (ldpDef->list) {
    NodeAttr* list = root.append(new NodeAttr(L"ldp_list", nullptr, qorString(), nullptr));
    // The emptiness test is made before normalising: a tag of blanks selects the
    // records without a tag.
    const qorString wanted = normalizeLdpText(tag);
    for (const auto& [key, entry] : ldpDef->list->entries())
      if (entry->ldp && (tag.IsEmpty() || entry->tag == wanted)) list->append(recordNode(*entry->ldp));
  }
  return storeDocument(root.toXml(3), path.Trim()) ? 1 : 0;
}

}  // namespace CRS
