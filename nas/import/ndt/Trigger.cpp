#include "nas/import/ndt/Trigger.h"

#include <cwchar>
#include <numbers>
#include <string>

#include "elements/GeometryMath.h"
#include "foundation/qorHeap.h"
#include "foundation/qorMessage.h"
#include "nas/import/geometry/GMLParser.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdWkb.h"
#include "nas/import/ndt/CmdWrite.h"
#include "nas/import/sfa/SfaUtil.h"
#include "nas/import/writer/NasReaderIF.h"

namespace NAS {

namespace {
qorString afterLastColon(const qorString& text) {
  const int colon = text.ReverseFind(L":");
  return colon < 0 ? text : text.Mid(colon + 1);
}

// The angle properties of the AAA model. NAS gives them in degrees (the
// model's unit, "grad") unless their uom attribute names another; the
// database's fields hold radians, as the drawing reads them.
const wchar_t* const kAngleProperties[] = {L"drehwinkel"};

struct AngleUnit {
  const wchar_t* name;
  double toRadians;
};
const AngleUnit kAngleUnits[] = {{L"grad", std::numbers::pi / 180.0}, {L"deg", std::numbers::pi / 180.0}, {L"rad", 1.0}};

bool sameEntries(const qorArray<qorString>& a, const qorArray<qorString>& b, bool wildcards) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i)
    if (!a[i].IsEqual(b[i], false) && !(wildcards && (a[i] == L"*" || b[i] == L"*"))) return false;
  return true;
}
}  // namespace

Trigger::Trigger(const Trigger& other)
    : attributes(other.attributes),
      path(other.path),
      text(other.text),
      writer(other.writer),
      gmlParser(other.gmlParser) {
  appendCommands(other.commands);
}

Trigger& Trigger::operator=(const Trigger& other) {
  if (&other == this) return *this;
  clear(other.writer, other.gmlParser);
  attributes = other.attributes;
  path = other.path;
  text = other.text;
  appendCommands(other.commands);
  return *this;
}

Trigger::~Trigger() { clear(nullptr, nullptr); }

void Trigger::clear(NasReaderIF* newWriter, GMLParser* newParser) {
  attributes.clear();
  path.RemoveAll();
  AbstractCmd::deleteCmds(commands);
  text.Empty();
  writer = newWriter;
  gmlParser = newParser;
}

void Trigger::setPathElement(int index, const qorString& entry) {
  if (index >= 0 && index < path.GetCount()) path[index] = entry;
}

void Trigger::setPath(const qorArray<qorString>& list) { path = list; }

void Trigger::appendPath(const qorArray<qorString>& list) { path.Append(list); }

void Trigger::appendCommands(const CmdList& list) { commands.Append(AbstractCmd::cloneCmds(list)); }

void Trigger::setAttributes(const PAX_XML::Attributes* list) {
  attributes.clear();
  if (!list) return;
  for (std::uint64_t i = 0; i < list->getCount(); ++i) {
    const PAX_XML::Attribute* attribute = list->getName(i);
    const qorString key = afterLastColon(attribute->name);
    qorString value = afterLastColon(attribute->value);
    attributes[key] = value;
  }
}

bool Trigger::samePath(const Trigger& other) const { return sameEntries(path, other.path, false); }

bool Trigger::matchesPath(const qorArray<qorString>& list) const { return sameEntries(path, list, false); }

bool Trigger::matchesWithWildcards(const Trigger& other) const { return sameEntries(path, other.path, true); }

bool Trigger::runWkb(CmdWkb& command, bool envelopeOn, double x1, double y1, double x2, double y2) {
  // A geometry property without content holds no geometry to read.
  if (!gmlParser || command.gmlText.Trim().IsEmpty()) return true;
  gmlParser->setErrorCode(0);
  std::unique_ptr<AbstractGeometry> geometry = gmlParser->parse(command.gmlText, 1);
  if (!geometry) {
    // Nothing captured is no geometry to read; a text the parser refused is.
    if (gmlParser->getErrorCode() == 0) return true;
    geometryFailed = true;
    return false;
  }
  bool passes = true;
  if (envelopeOn)
    passes = _ValIsLessOrEqual(geometry->minX, x2) && _ValIsGreaterOrEqual(geometry->maxX, x1) &&
             _ValIsLessOrEqual(geometry->minY, y2) && _ValIsGreaterOrEqual(geometry->maxY, y1);

  const qorMemBuf wkb = SfaUtil::toWkb(*geometry);
  // A geometry without WKB (one its constructor found faulty) gives a value without data.
  writer->addValue(command.geometryColumn, wkb.IsEmpty() ? nullptr : wkb.GetData(), wkb.GetSize());

  qorString crs = geometry->srsName.Trim();
  if (crs.IsEmpty()) crs = command.defaultCrs.Trim();
  if (crs.IsEmpty()) {
    qorString message;
    message.Format(L"%s: CmdWkb: kein CRS gesetzt!", L"NAS::Trigger::doExec");
    writer->runReleasedStatements();
    _PrintMessage(message);
    return passes;
  }
  const qorString code = afterLastColon(crs);
  if (!command.crsColumn.Trim().IsEmpty() && !code.IsEmpty()) {
    writer->addValue(command.crsColumn, code);
    // The PostGIS twin takes its SRID from the coordinate-system manager of
    // the owner's database adapter; only PostGIS's writer has a column for it.
    if (const unsigned srid = _GeomGisSrid(writer->owner, code))
      writer->addValue(qorString(L"geomgis"), SfaUtil::makeEwkt(geometry->toWkt(), srid));
  }
  return passes;
}

bool Trigger::doExec(bool envelopeOn, double x1, double y1, double x2, double y2) {
  geometryFailed = false;
  if (!writer || commands.IsEmpty()) return true;
  bool result = true;
  for (AbstractCmd* command : commands) {
    _HeapOptimizeLeave(1);
    if (auto* create = dynamic_cast<CmdCreatetable*>(command)) {
      writer->defineTable(create->tableName, create->definitions());
    } else if (auto* wkb = dynamic_cast<CmdWkb*>(command)) {
      if (!runWkb(*wkb, envelopeOn, x1, y1, x2, y2)) result = false;
    } else if (auto* write = dynamic_cast<CmdWrite*>(command)) {
      const qorString column = write->columnName.Trim();
      if (column.IsEmpty()) continue;
      qorString value = write->constant.Trim();
      if (value.IsEmpty()) {
        const qorString attribute = write->attributeName.Trim();
        auto found = attribute.IsEmpty() ? attributes.end() : attributes.find(attribute);
        value = found != attributes.end() ? found->second : cleanedText();
        if (attribute.IsEmpty() && isAngleProperty(path)) value = angleInRadians(value);
      }
      writer->addValue(column, value);
    }
  }
  return result;
}

bool Trigger::execWithEnvelope(double x1, double y1, double x2, double y2) {
  if (_ValIsZero(x1) && _ValIsZero(y1) && _ValIsZero(x2) && _ValIsZero(y2)) return doExec(false, 0, 0, 0, 0);
  if (_ValIsLessOrEqual(x1, x2) && _ValIsLessOrEqual(y1, y2)) return doExec(true, x1, y1, x2, y2);
  return false;
}

qorString Trigger::angleInRadians(const qorString& value) const {
  const auto uom = attributes.find(qorString(L"uom"));
  return NAS::angleInRadians(value, uom == attributes.end() ? qorString() : uom->second, writer, L"NAS::Trigger::doExec");
}

bool isAngleProperty(const qorArray<qorString>& path) {
  if (path.IsEmpty()) return false;
  const qorString name = afterLastColon(path[path.GetCount() - 1]);
  for (const wchar_t* angle : kAngleProperties)
    if (name.IsEqual(angle, false)) return true;
  return false;
}

qorString angleInRadians(const qorString& value, const qorString& unitName, NasReaderIF* writer, const wchar_t* method) {
  const qorString unit = unitName.Trim().IsEmpty() ? qorString(L"grad") : afterLastColon(unitName.Trim());
  const AngleUnit* known = nullptr;
  for (const AngleUnit& candidate : kAngleUnits)
    if (unit.IsEqual(candidate.name, false)) known = &candidate;
  if (!known) {
    // An angle of a unit we cannot convert is none: the column stays empty.
    qorString message;
    message.Format(L"%s: Winkeleinheit %s unbekannt!", method, static_cast<const wchar_t*>(unit));
    if (writer) writer->runReleasedStatements();
    _PrintMessage(message);
    return qorString();
  }
  const std::wstring text = value.Trim().GetWideText();
  wchar_t* end = nullptr;
  const double angle = std::wcstod(text.c_str(), &end);
  // What is no number is left as it came, for the writer to refuse.
  if (text.empty() || end != text.c_str() + text.size()) return value;
  qorString radians;
  radians.Format(L"%.17g", angle * known->toRadians);
  return radians;
}

qorString Trigger::cleanedText() const {
  qorString cleaned = text.Trim();
  cleaned.Replace(L'\r', L' ');
  cleaned.Replace(L'\n', L' ');
  cleaned.Replace(L'\t', L' ');
  while (cleaned.Find(L"  ") >= 0) cleaned.Replace(L"  ", L" ");
  return cleaned;
}

qorString Trigger::describe() const {
  qorString description(L"[ Trigger : ");
  for (int i = 0; i < path.GetCount(); ++i) description += (i > 0 ? qorString(L", ") : qorString()) + path[i];
  description += L"\r\n";
  for (const AbstractCmd* command : commands) {
    description += command->toString() + L"\r\n";
    for (const AbstractCmd* child : command->children) description += child->toString() + L"\r\n";
  }
  description += L"\r\nAttributliste:\r\n";
  bool first = true;
  for (const auto& [name, value] : attributes) {
    if (!first) description += L", ";
    description += name + L"=" + value;
    first = false;
  }
  return description + L"]";
}

}  // namespace NAS
