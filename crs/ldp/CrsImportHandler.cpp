/*
 * Turns the parse events of a low-distortion projection list into records in the borrowed holder.
 * Opening an element extends the path, and that path decides whether the list, a record or one of
 * a record's angle objects is created. Text is then stored through the table of record fields or
 * through the pointers to the angle parts now open. Closing a record checks it for missing angles
 * and hands it to the list, which takes it or leaves it to be deleted here. With a null holder
 * only the path is followed, so mismatched closing tags are still noticed.
 */
#include "crs/ldp/CrsImportHandler.h"

#include <cmath>
#include <limits>

#include "crs/ldp/LdpFields.h"

namespace CRS {

namespace {

const wchar_t* const cRoot = L"ldp_def";
const wchar_t* const cList = L"ldp_list";
const wchar_t* const cRecord = L"ldp";

int readInteger(const qorString& text) {
  const qorString trimmed = text.Trim();
  return trimmed.IsEmpty() ? 0 : trimmed.ToInt(0);
}

// A decimal comma is accepted as well as a point: "12,5" is read as 12.5. The fallback is NaN
// rather than 0, so that unreadable text cannot pass for a real zero.
double readDecimal(const qorString& text) {
  qorString trimmed = text.Trim();
  trimmed.Replace(L",", L".");
  return trimmed.ToDouble(std::numeric_limits<double>::quiet_NaN());
}

// Any single character is kept as it stands; longer text such as "North" becomes "?".
qorString readHemisphere(const qorString& text) { return text.GetLength() == 1 ? text : qorString(L"?"); }

// The attribute's name without its namespace prefix, trimmed.
qorString localAttributeName(const PAX_XML::Attribute& a) {
  // For "x:version" the last colon is at 1, so the name starts at 2 and is "version".
  const int colon = a.name.ReverseFind(L":");
  return (colon < 0 ? a.name : a.name.Mid(colon + 1)).Trim();
}

}  // namespace

CrsImportHandler::CrsImportHandler(LdpDef* holder, qorString tag, LdpTextList* errors)
    : tag_(tag), holder_(holder), errors_(errors) {}

// A record still open when the parse ended is no one's but ours.
CrsImportHandler::~CrsImportHandler() { delete record_; }

// The depth must match exactly, so {cRoot} matches the root element itself and nothing inside it.
bool CrsImportHandler::pathIs(std::initializer_list<const wchar_t*> levels) const {
  if (static_cast<int>(levels.size()) != path_.GetCount()) return false;
  int i = 0;
  for (const wchar_t* level : levels) {
    if (level && !path_[i].IsEqual(level, false)) return false;
    ++i;
  }
  return true;
}

const LdpField* CrsImportHandler::recordField() const {
  return path_.GetCount() == 4 && pathIs({cRoot, cList, cRecord, nullptr}) ? findLdpField(path_[3]) : nullptr;
}

void CrsImportHandler::error(const qorString& code, const qorString& message) {
  appendLdpError(errors_, code, message);
}

void CrsImportHandler::startElement(const qorString& localName, const qorString&,
                                    const PAX_XML::Attributes& attributes) {
  // The path grows before the holder is tested, because endElement pops one level for each closing
  // tag whether or not there is a holder.
  path_.Add(localName);
  // Each child of a record starts without angle objects; a degree record never
  // outlives the element whose angle holds it.
  if (path_.GetCount() == 4) {
    latHem_ = lonHem_ = nullptr;
    angle_ = nullptr;
    angleDeg_ = nullptr;
  }
  if (!holder_) return;

  if (pathIs({cRoot})) {
    for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
      const PAX_XML::Attribute* a = attributes.getName(i);
      if (localAttributeName(*a).IsEqual(L"version", false))
        holder_->version = readInteger(a->value);
      else
        error(localName, L": undefined Attr");
    }
  } else if (pathIs({cRoot, cList})) {
    // A second list element is only reported; its records still go into the list that already
    // exists.
    if (holder_->list)
      error(localName, L": ldpList already exist");
    else
      holder_->list = new LdpList;
  } else if (pathIs({cRoot, cList, cRecord})) {
    delete record_;
    record_ = new Ldp;
    // Stays set after the record ends, so stray text between later records is reported under its
    // element's name and not as text before the first record.
    recordStarted_ = true;
    for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
      const PAX_XML::Attribute* a = attributes.getName(i);
      if (localAttributeName(*a).IsEqual(L"id", false))
        record_->setId(a->value.Trim());
      else
        error(localName, L": undefined Attr");
    }
  } else if (const LdpField* field = recordField(); field && record_) {
    // A hemisphere field brings its own angle, so the angle elements below it are filled the same
    // way as those of a plain angle field.
    if (field->kind == LdpFieldKind::Latitude || field->kind == LdpFieldKind::Longitude) {
      AngleHem* hem = field->createHem(*record_);
      angle_ = hem->angle;
      (field->kind == LdpFieldKind::Latitude ? latHem_ : lonHem_) = hem;
    } else if (field->kind == LdpFieldKind::Angle) {
      angle_ = field->createAngle(*record_);
    }
  } else if (pathIs({cRoot, cList, cRecord, nullptr, L"angle", L"angle_deg"})) {
    angleDeg_ = nullptr;
    if (angle_) {
      angleDeg_ = new AngleDeg;
      angle_->setDms(angleDeg_);
    } else {
      error(localName, L": aLatHem | aLonHem) not defined");
    }
  }
}

void CrsImportHandler::characters(const qorString& rawText, std::int64_t) {
  const qorString text = rawText.Trim();
  // Indentation between elements arrives as blank text and must not raise an error line.
  if (text.IsEmpty() || !holder_) return;
  if (pathIs({cRoot, L"desc"})) {
    holder_->desc = text;
    return;
  }
  if (!recordStarted_) {
    error(text, L": ldp not defined");
    return;
  }
  const qorString last = path_.IsEmpty() ? qorString() : path_[path_.GetCount() - 1];
  auto inAngleDeg = [&](const wchar_t* child) {
    return pathIs({cRoot, cList, cRecord, nullptr, L"angle", L"angle_deg", child});
  };
  const LdpField* field = record_ ? recordField() : nullptr;
  if (field && field->kind == LdpFieldKind::Text) {
    field->setText(*record_, text);
  } else if (field && field->kind == LdpFieldKind::Integer) {
    field->setInteger(*record_, readInteger(text));
  } else if (field && field->kind == LdpFieldKind::Decimal) {
    field->setDecimal(*record_, readDecimal(text));
  } else if (angleDeg_ && inAngleDeg(L"deg")) {
    angleDeg_->deg = readInteger(text);
  } else if (angleDeg_ && inAngleDeg(L"min")) {
    angleDeg_->min = readInteger(text);
  } else if (angleDeg_ && inAngleDeg(L"sec")) {
    angleDeg_->sec = readDecimal(text);
  } else if (latHem_ && pathIs({cRoot, cList, cRecord, nullptr, L"hem_lat"})) {
    latHem_->hem = readHemisphere(text);
  } else if (lonHem_ && pathIs({cRoot, cList, cRecord, nullptr, L"hem_lon"})) {
    lonHem_->hem = readHemisphere(text);
  } else if (angle_ && pathIs({cRoot, cList, cRecord, nullptr, L"angle", L"angle_rad"})) {
    angle_->rad = readDecimal(text);
  } else {
    error(last, text + L": not red");
  }
}

// A record lacking one of its angle elements is kept, with one error line per missing
// element, so that a defective file does not pass unnoticed.
void CrsImportHandler::endRecord(const qorString& name) {
  // The member is cleared before any return, so the destructor cannot delete a record that the
  // list has taken or that was deleted here. The pointers reset below lead into that record and
  // must go with it.
  Ldp* record = std::exchange(record_, nullptr);
  angle_ = nullptr;
  latHem_ = lonHem_ = nullptr;
  angleDeg_ = nullptr;
  if (!holder_->list) {
    error(name, L": LdpList doesn't exist");
    delete record;
    return;
  }
  for (const LdpField& field : ldpFields()) {
    const bool missing = (field.getHem && !field.getHem(*record)) || (field.getAngle && !field.getAngle(*record));
    if (missing) error(field.name, L": missing in ldp '" + record->getId() + L"'");
  }
  // The first record of a key wins; a later one is dropped without a line.
  if (!holder_->list->insert(record, tag_)) delete record;
}

void CrsImportHandler::endElement(const qorString& localName, const qorString&) {
  // The path must still contain the closing element here, so the record is finished before the
  // level is removed.
  if (holder_ && pathIs({cRoot, cList, cRecord})) endRecord(localName);
  if (path_.IsEmpty()) return;
  const qorString expected = path_[path_.GetCount() - 1];
  path_.RemoveAt(path_.GetCount() - 1);
  if (!expected.IsEqual(localName, false)) {
    qorString message = L"CRS::CrsImportHandler::endElement";
    message += L"END-Element";
    message += L"Fehler in XML-Datei: erwartet Tag '" + expected + L"' bekommen '" + localName + L"' : Zeile" +
               qorString::FromInt(getLine());
    throw message;
  }
}

void CrsImportHandler::endDocument(std::int64_t) { complete = true; }

}  // namespace CRS
