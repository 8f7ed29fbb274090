// The registry of a CrsLdp as an XML document held in a text.
#include <cmath>
#include <limits>

#include "crs/ldp/CrsLdp.h"
#include "crs/math/CrsMath.h"
#include "foundation/PaxDomParser.h"
#include "foundation/qorFormat.h"

namespace CRS {

namespace {

// Element and attribute names of the document.
const wchar_t* const cLdpDef = L"ldp_def";
const wchar_t* const cLdpList = L"ldp_list";
const wchar_t* const cLdp = L"ldp";
const wchar_t* const cId = L"id";
const wchar_t* const cElliEpsg = L"elli_epsg";
const wchar_t* const cProjConvEpsg = L"proj_conv_epsg";
const wchar_t* const cPrimeMerEpsg = L"prime_mer_epsg";
const wchar_t* const cLatOrigin = L"lat_origin";
const wchar_t* const cLonOrigin = L"lon_origin";
const wchar_t* const cParSouth = L"par_south";
const wchar_t* const cParNorth = L"par_north";
const wchar_t* const cAzimuth = L"azimuth";
const wchar_t* const cSkew = L"skew";
const wchar_t* const cScale = L"scale";
const wchar_t* const cFalseEasting = L"false_easting";
const wchar_t* const cFalseNorthing = L"false_northing";
const wchar_t* const cDesc = L"desc";
const wchar_t* const cAbbrev = L"abbrev";
const wchar_t* const cDeg = L"deg";
const wchar_t* const cMin = L"min";
const wchar_t* const cSec = L"sec";
const wchar_t* const cHem = L"hem";
const wchar_t* const cRad = L"rad";
const wchar_t* const cVersion = L"version";
const wchar_t* const cVersionValue = L"1.0";

// The document's indentation per level.
constexpr int cIndent = 3;
// Fixed decimals of radians, scale and false origin.
constexpr int cDecimals = 12;

const double cNaN = std::numeric_limits<double>::quiet_NaN();

qorString formatNumber(double value) { return _FormatDouble(value, -1, cDecimals, false, false); }

// The number of decimals of a text's seconds, so that they are written and read back
// as they were given.
int secondsDecimals(const qorString& text) {
  const std::wstring& w = text.GetWideText();
  const std::size_t quote = w.rfind(L'"');
  if (quote == std::wstring::npos) return 0;
  const std::size_t start = w.rfind(L'\'', quote);
  const std::size_t from = start == std::wstring::npos ? 0 : start + 1;
  const std::size_t point = w.find_first_of(L".,", from);
  return point == std::wstring::npos || point > quote ? 0 : static_cast<int>(quote - point - 1);
}

int textDecimals(const qorString& number) {
  const int point = number.Find(L".");
  return point < 0 ? 0 : number.GetLength() - point - 1;
}

// One angle of a definition: what the writer reads and the reader fills.
struct AngleField {
  const wchar_t* name;
  const qorString& (CrsLdpDef::*text)() const;
  double (CrsLdpDef::*rad)() const;
  void (CrsLdpDef::*setText)(const qorString&);
  void (CrsLdpDef::*setRad)(double);
  bool hemisphere;
};

const AngleField cAngles[] = {
    {cLatOrigin, &CrsLdpDef::getLat, &CrsLdpDef::getLatRad, &CrsLdpDef::setLat, &CrsLdpDef::setLatRad, true},
    {cLonOrigin, &CrsLdpDef::getLon, &CrsLdpDef::getLonRad, &CrsLdpDef::setLon, &CrsLdpDef::setLonRad, true},
    {cParNorth, &CrsLdpDef::getParLatNorth, &CrsLdpDef::getParLatNorthRad, &CrsLdpDef::setParLatNorth,
     &CrsLdpDef::setParLatNorthRad, true},
    {cParSouth, &CrsLdpDef::getParLatSouth, &CrsLdpDef::getParLatSouthRad, &CrsLdpDef::setParLatSouth,
     &CrsLdpDef::setParLatSouthRad, true},
    {cAzimuth, &CrsLdpDef::getAzimuth, &CrsLdpDef::getAzimuthRad, &CrsLdpDef::setAzimuth, &CrsLdpDef::setAzimuthRad,
     false},
    {cSkew, &CrsLdpDef::getSkew, &CrsLdpDef::getSkewRad, &CrsLdpDef::setSkew, &CrsLdpDef::setSkewRad, false},
};

struct IntField {
  const wchar_t* name;
  int (CrsLdpDef::*get)() const;
  void (CrsLdpDef::*set)(int);
};

const IntField cCodes[] = {
    {cElliEpsg, &CrsLdpDef::getElliEpsgId, &CrsLdpDef::setElliEpsgId},
    {cProjConvEpsg, &CrsLdpDef::getProjConvEpsgId, &CrsLdpDef::setProjConvEpsgId},
    {cPrimeMerEpsg, &CrsLdpDef::getPrimeMeridianId, &CrsLdpDef::setPrimeMeridianId},
};

struct NumberField {
  const wchar_t* name;
  double (CrsLdpDef::*get)() const;
  void (CrsLdpDef::*set)(double);
};

const NumberField cNumbers[] = {
    {cScale, &CrsLdpDef::getScale, &CrsLdpDef::setScale},
    {cFalseEasting, &CrsLdpDef::getFalseEasting, &CrsLdpDef::setFalseEasting},
    {cFalseNorthing, &CrsLdpDef::getFalseNorthing, &CrsLdpDef::setFalseNorthing},
};

struct TextField {
  const wchar_t* name;
  const qorString& (CrsLdpDef::*get)() const;
  void (CrsLdpDef::*set)(const qorString&);
};

const TextField cTexts[] = {
    {cAbbrev, &CrsLdpDef::getAbbrev, &CrsLdpDef::setAbbrev},
    {cDesc, &CrsLdpDef::getDesc, &CrsLdpDef::setDesc},
};

CrsLdp::LdpNode* leaf(const wchar_t* name, const qorString& text) {
  return new CrsLdp::LdpNode(name, text, qorString(), qorString());
}

// Blanks between elements reach the tree as text nodes; they carry nothing.
bool isBlankText(const PAX_XML::Node* node) {
  return node->type == PAX_XML::Node::cText && node->value.Trim().IsEmpty();
}

qorString decimalText(const qorString& value, const wchar_t* empty) {
  qorString text = value.IsEmpty() ? qorString(empty) : value;
  text.Replace(L",", L".");
  return text;
}

}  // namespace

CrsLdp::LdpNode::LdpNode(const qorString& name, const qorString& text, const qorString& attributeName,
                         const qorString& attributeValue)
    : NodeAttr(name, text.GetNarrow(), attributeName, attributeValue.GetNarrow()) {}

CrsLdp::LdpNode::~LdpNode() = default;

// --- Writing --------------------------------------------------------------------------

qorString CrsLdp::ldpDefExportXml(int id) const {
  IntArray ids;
  ids.InsertAt(0, id);
  return ldpDefXmlFormatter(ids);
}

qorString CrsLdp::ldpDefExportXmlAll() const { return ldpDefXmlFormatter(ldpDefGetIdList()); }

// Every angle carries its given radians beside its text, and the seconds keep the
// decimals of the text, so that a document read back gives the definitions again.
qorString CrsLdp::ldpDefXmlFormatter(const IntArray& ids) const {
  LdpNode root(cLdpDef, qorString(), cVersion, cVersionValue);
  NodeAttr* list = root.append(new LdpNode(cLdpList, qorString(), qorString(), qorString()));
  for (const auto& [id, d] : registry_) {
    bool wanted = false;
    for (int i = 0; i < ids.GetCount() && !wanted; ++i) wanted = ids[i] == id;
    if (!wanted) continue;
    NodeAttr* ldp = list->append(new LdpNode(cLdp, qorString(), cId, qorString::FromInt(id)));
    for (const IntField& f : cCodes) ldp->append(leaf(f.name, qorString::FromInt((d->*f.get)())));
    for (const AngleField& a : cAngles) {
      const qorString& text = (d->*a.text)();
      NodeAttr* angle = ldp->append(leaf(a.name, qorString()));
      angle->append(leaf(cDeg, CrsMath::conv_DmshStr_To_DegStr(text)));
      angle->append(leaf(cMin, CrsMath::conv_DmshStr_To_MinStr(text)));
      angle->append(leaf(cSec, CrsMath::conv_DmshStr_To_SecStr(text, secondsDecimals(text))));
      if (a.hemisphere) angle->append(leaf(cHem, CrsMath::conv_DmshStr_To_HemStr(text)));
      angle->append(leaf(cRad, formatNumber((d->*a.rad)())));
    }
    for (const NumberField& f : cNumbers) ldp->append(leaf(f.name, formatNumber((d->*f.get)())));
    for (const TextField& f : cTexts) ldp->append(leaf(f.name, convStringToASCII((d->*f.get)())));
  }
  return root.toXml(cIndent);
}

// The ANSI letters with diaeresis and the sharp s are spelled out; every other byte
// outside 32..127 is dropped, line breaks and tabs included.
qorString CrsLdp::convStringToASCII(const qorString& text) {
  static const struct {
    unsigned char byte;
    const char* spelling;
  } cSpellings[] = {{196, "Ae"}, {214, "Oe"}, {220, "Ue"}, {228, "ae"}, {246, "oe"}, {252, "ue"}, {223, "sz"}};
  std::string out;
  for (unsigned char c : text.GetNarrowText()) {
    if (c >= 32 && c <= 127) {
      out += static_cast<char>(c);
      continue;
    }
    for (const auto& s : cSpellings)
      if (s.byte == c) out += s.spelling;
  }
  return qorString(out.c_str());
}

// --- Reading --------------------------------------------------------------------------

qorString CrsLdp::getNodeName(const PAX_XML::Node* node) { return PAX_XML::PaxDomParser::localName(node->name).Trim(); }

qorString CrsLdp::getNodeVal(const PAX_XML::Node* node) {
  return node->children.IsEmpty() ? qorString() : node->children[0]->value.Trim();
}

// An angle whose parts are all zero and that has no letter was written from an empty
// text; parts that do not read give no text either.
qorString CrsLdp::dmsh2LatLonStr(const qorString& deg, const qorString& min, const qorString& sec,
                                 const qorString& hem) {
  const int d = deg.ToInt(-1);
  const int m = min.ToInt(-1);
  const double s = sec.ToDouble(cNaN);
  if (d < 0 || m < 0 || !(s >= 0.0)) return qorString();
  if (d == 0 && m == 0 && s == 0.0 && hem.Trim().IsEmpty()) return qorString();
  return CrsMath::conv_DMSH_To_DmshStr(d, m, s, hem, textDecimals(sec));
}

qorString CrsLdp::dms2AngleStr(const qorString& deg, const qorString& min, const qorString& sec) {
  const int d = deg.ToInt(-1);
  const int m = min.ToInt(-1);
  const double s = sec.ToDouble(cNaN);
  if (d < 0 || m < 0 || !(s >= 0.0) || (d == 0 && m == 0 && s == 0.0)) return qorString();
  return CrsMath::format_DmsStr(d, m, s, qorString(), textDecimals(sec));
}

CrsLdpDef* CrsLdp::readDefinition(const PAX_XML::Node* element) const {
  auto* d = new CrsLdpDef;
  for (const PAX_XML::Node* attribute : element->attributes)
    if (PAX_XML::PaxDomParser::localName(attribute->name).Trim().IsEqual(cId, false))
      d->setId(attribute->value.Trim().ToInt(0));
  for (const PAX_XML::Node* child : element->children) {
    if (child->type != PAX_XML::Node::cElement) continue;
    const qorString name = getNodeName(child);
    const qorString value = getNodeVal(child);
    for (const IntField& f : cCodes)
      if (name.IsEqual(f.name, false)) (d->*f.set)((value.IsEmpty() ? qorString(L"0") : value).ToInt(0));
    for (const NumberField& f : cNumbers)
      if (name.IsEqual(f.name, false)) (d->*f.set)(decimalText(value, L"0.0").ToDouble(cNaN));
    for (const TextField& f : cTexts)
      if (name.IsEqual(f.name, false)) (d->*f.set)(value);
    for (const AngleField& a : cAngles) {
      if (!name.IsEqual(a.name, false)) continue;
      qorString deg(L"0"), min(L"0"), sec(L"0"), hem;
      for (const PAX_XML::Node* part : child->children) {
        if (part->type != PAX_XML::Node::cElement) continue;
        const qorString partName = getNodeName(part);
        const qorString partValue = getNodeVal(part);
        if (partName.IsEqual(cDeg, false)) deg = partValue.IsEmpty() ? qorString(L"0") : partValue;
        if (partName.IsEqual(cMin, false)) min = partValue.IsEmpty() ? qorString(L"0") : partValue;
        if (partName.IsEqual(cSec, false)) sec = decimalText(partValue, L"0");
        if (a.hemisphere && partName.IsEqual(cHem, false)) hem = partValue;
        if (partName.IsEqual(cRad, false)) (d->*a.setRad)(decimalText(partValue, L"0.0").ToDouble(cNaN));
      }
      (d->*a.setText)(a.hemisphere ? dmsh2LatLonStr(deg, min, sec, hem) : dms2AngleStr(deg, min, sec));
    }
  }
  return d;
}

void CrsLdp::clearImportMaps() {
  for (auto& entry : importAccepted_) delete entry.second;
  for (auto& entry : importRefused_) delete entry.second;
  importAccepted_.clear();
  importRefused_.clear();
}

namespace {

// The element children of a node; blank text between elements is passed over, any
// other text counts as a child.
std::vector<const PAX_XML::Node*> contentOf(const PAX_XML::Node* node) {
  std::vector<const PAX_XML::Node*> content;
  for (const PAX_XML::Node* child : node->children)
    if (!isBlankText(child)) content.push_back(child);
  return content;
}

// A later definition with the same id takes the place of an earlier one.
void keep(std::map<int, CrsLdpDef*>& map, CrsLdpDef* d) {
  auto [it, inserted] = map.try_emplace(d->getId(), d);
  if (inserted) return;
  delete it->second;
  it->second = d;
}

}  // namespace

// A document that is not well-formed is refused as a whole (24), as is one with a
// definition that fails the check (27): nothing is registered then.
bool CrsLdp::ldpDefImportXml(qorString text) {
  text = convStringToASCII(text);
  lastErr_ = ERR_NONE;
  clearImportMaps();
  PAX_XML::PaxDomParser parser;
  parser.parseFile(text, nullptr);
  const PAX_XML::Node* root = *parser.getDocument();
  const auto rootContent = root ? contentOf(root) : std::vector<const PAX_XML::Node*>();
  if (parser.hasError() || !root || !getNodeName(root).IsEqual(cLdpDef, false) || rootContent.empty()) {
    lastErr_ = ERR_XML_NO_ROOT;
    return false;
  }
  const PAX_XML::Node* list = rootContent.front();
  if (list->type != PAX_XML::Node::cElement || !getNodeName(list).IsEqual(cLdpList, false)) {
    lastErr_ = ERR_XML_NO_LIST;
    return false;
  }
  const auto definitions = contentOf(list);
  if (definitions.empty()) {
    lastErr_ = ERR_XML_LIST_EMPTY;
    return false;
  }
  for (const PAX_XML::Node* element : definitions) {
    CrsLdpDef* d = readDefinition(element);
    if (ldpDefCheck(d)) {
      assignCalcRad(d);
      keep(importAccepted_, d);
    } else {
      keep(importRefused_, d);
    }
  }
  if (!importRefused_.empty()) {
    lastErr_ = ERR_XML_DEF_REFUSED;
    return false;
  }
  // The registry takes the accepted definitions over.
  for (auto& [id, d] : importAccepted_) {
    auto [it, inserted] = registry_.try_emplace(id, d);
    if (!inserted) {
      delete it->second;
      it->second = d;
    }
  }
  importAccepted_.clear();
  return lastErr_ == ERR_NONE;
}

}  // namespace CRS
