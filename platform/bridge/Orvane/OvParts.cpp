/*
 * Reads and changes pipes and structures in the drawing through one shared base class, whose kind
 * picks the class a part is opened as, the part data names it may use and the name its calls go
 * by. Part data lives in one record per part, which is read into a map, changed there and written
 * back whole. Channel type and status are not stored by themselves but packed into the style name
 * and parsed out again. The two derived classes search parts lists for a family and a size that
 * fit given dimensions in metres, and leave the reason in error_ when the search finds none.
 */
#include "platform/bridge/Orvane/OvParts.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <map>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/ResBuf.h"
#include "platform/bridge/Orvane/OvSupport.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/CivilObjects.h"

namespace {

using acad::AcDbObjectId;
using civil::AeccDbPartSize;
using civil::AeccDbPartsList;
using civil::AeccDbPipe;
using civil::AeccDbStructure;
using civil::PartFamily;
using civil::PartSizeData;

// One record under this key holds all the part data of a part, numbers and texts together.
constexpr const wchar_t* kPartDataKey = L"ORVANE_PARTDATA";
constexpr const wchar_t* kConnectionPrefix = L"Anschluss-";
// Dimensions fit within this, metres (and a little for the rounding of
// millimetres to metres).
constexpr double kDimensionTolerance = 0.001 + 1e-9;

// The part data each kind of part has, by name.
struct PartDataName {
  const wchar_t* name;
  bool pipe;
  bool text;
};
constexpr PartDataName kPartDataNames[] = {
    {L"Q_voll", true, false},     {L"v_voll", true, false},
    {L"Rauheit", true, false},    {L"Q_max", true, false},
    {L"v_max", true, false},      {L"Q_trocken", true, false},
    {L"v_trocken", true, false},  {L"Mat", true, true},
    {L"WTh", false, false},       {L"SFD", false, false},
    {L"SFH", false, false},       {L"SCH", false, false},
    {L"FTh", false, false},       {L"SSTh", false, false},
    {L"CoverForm", false, true},  {L"StructureBaseForm", false, true},
    {L"CoverClass", false, true}, {L"StructureFunction", false, true},
};

// A name counts only for its own kind of part and its own type of value: "Mat" passes for a pipe's
// text, but neither as a number nor for a structure. The comparison is exact, case included.
bool isPartData(const std::wstring& name, bool pipe, bool text) {
  for (const PartDataName& entry : kPartDataNames)
    if (name == entry.name) return entry.pipe == pipe && entry.text == text;
  return false;
}

// The part open as its class while the body runs; false when it is none of it.
template <class Body>
bool withPart(bool pipe, AcDbObjectId id, acad::OpenMode mode, Body&& body) {
  // Both calls are compiled whatever pipe holds, so a body has to accept either class: it takes
  // auto& or the common base AcDbEntity&.
  return pipe ? civil::withObject<AeccDbPipe>(id, mode, body) : civil::withObject<AeccDbStructure>(id, mode, body);
}

// Part data as the bridge's record keeps it: a name (1) followed by its
// number (40) or its text (300), pair after pair.
struct PartDataValue {
  bool text = false;
  double number = 0;
  std::wstring string;
};
using PartData = std::map<std::wstring, PartDataValue>;

// Gives an empty map for a part without a record, so callers need no separate case for the first
// value.
PartData readPartData(AcDbObjectId part) {
  PartData data;
  acad::resbuf* items = orvane::readRecord(part, kPartDataKey);
  // Steps two items at a time and stops at the end or at a name with no value after it. A pair
  // that doesn't begin with a text of code 1 is skipped; when a name comes twice, the later value
  // wins.
  for (const acad::resbuf* name = items; name && name->rbnext; name = name->rbnext->rbnext) {
    const acad::resbuf* value = name->rbnext;
    if (name->restype != 1 || !name->resval.rstring) continue;
    PartDataValue& entry = data[name->resval.rstring];
    entry.text = value->restype == 300;
    if (entry.text)
      entry.string = value->resval.rstring ? value->resval.rstring : L"";
    else
      entry.number = value->resval.rreal;
  }
  acad::acutRelRb(items);
  return data;
}

// Builds the chain of pairs in the map's order, which is sorted by name, and releases it here
// whether or not the record was written.
bool writePartData(AcDbObjectId part, const PartData& data) {
  acad::resbuf* chain = nullptr;
  acad::resbuf** tail = &chain;
  // tail points at the link the next item goes into: at first the head of the chain, then the
  // rbnext of the item just added. That keeps the order without walking the chain, and each name
  // is followed directly by its value.
  auto add = [&](short code) {
    *tail = acad::acutNewRb(code);
    acad::resbuf* item = *tail;
    tail = &item->rbnext;
    return item;
  };
  for (const auto& [name, value] : data) {
    acad::acutNewString(name.c_str(), add(1)->resval.rstring);
    if (value.text)
      acad::acutNewString(value.string.c_str(), add(300)->resval.rstring);
    else
      add(40)->resval.rreal = value.number;
  }
  const bool written = orvane::writeRecord(part, kPartDataKey, chain);
  acad::acutRelRb(chain);
  return written;
}

// "Schmutzwasser" and 1 of "Schmutzwasser-1" or "Anschluss-Schmutzwasser-1";
// false for a name of another form.
bool parseStyle(std::wstring name, std::wstring& kanalart, int& status) {
  if (name.rfind(kConnectionPrefix, 0) == 0) name.erase(0, std::wcslen(kConnectionPrefix));
  // Splits at the last dash, so a channel type may hold dashes itself: "Misch-Wasser-2" gives
  // "Misch-Wasser" and 2.
  const std::size_t dash = name.rfind(L'-');
  // Both sides of the dash must have something in them, and the number at most nine digits. The
  // largest, 999999999, still fits an int, so stoi below can't overflow. The outputs stay
  // untouched when the form is wrong.
  if (dash == std::wstring::npos || dash == 0 || dash + 1 == name.size() || dash + 10 < name.size()) return false;
  for (std::size_t i = dash + 1; i < name.size(); ++i)
    if (!std::iswdigit(name[i])) return false;
  kanalart = name.substr(0, dash);
  status = std::stoi(name.substr(dash + 1));
  return true;
}

// Compares character by character without regard to case; texts of different length never match,
// so "ß" and "SS" differ.
bool sameText(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

// A size's data field in metres, negative when it has none.
double metres(const PartSizeData& size, std::int32_t context) {
  // Fields are in millimetres: 300 becomes 0.3. The -1 for a missing field can't be mistaken for a
  // dimension, as callers test for >= 0.
  const auto it = size.fields.find(context);
  return it == size.fields.end() ? -1 : it->second / 1000;
}

// The size has the inner diameter dim1, or the two dimensions dim1 and dim2
// under the contexts given.
bool fits(const PartSizeData& size, std::int32_t diameter, std::int32_t first, std::int32_t second, double dim1,
          double dim2) {
  // A size with a diameter is judged by it alone and dim2 is ignored. With a field of 300, a dim1
  // of 0.301 still fits and 0.302 doesn't. Only without a diameter do the two other fields count,
  // and then both must be there.
  if (const double d = metres(size, diameter); d >= 0) return std::fabs(d - dim1) <= kDimensionTolerance;
  const double a = metres(size, first), b = metres(size, second);
  return a >= 0 && b >= 0 && std::fabs(a - dim1) <= kDimensionTolerance && std::fabs(b - dim2) <= kDimensionTolerance;
}

// The field contexts that fits looks up: diameter is tried first; failing that, first is held
// against dim1 and second against dim2.
struct SizeRule {
  std::int32_t diameter, first, second;
};
// The order sets what the callers' dimensions mean: for a pipe dim1 is the height and dim2 the
// width, for a structure the length and the width.
constexpr SizeRule kPipeSizes = {civil::kPipeInnerDiameter, civil::kPipeInnerHeight, civil::kPipeInnerWidth};
constexpr SizeRule kStructureSizes = {civil::kStructureInnerDiameter, civil::kStructureInnerLength,
                                      civil::kStructureInnerWidth};

// The family's first size of the dimensions, null for none.
AcDbObjectId sizeOf(const PartFamily& family, const SizeRule& rule, double dim1, double dim2) {
  // A size that can't be opened leaves found false and is passed over like one that doesn't fit.
  for (AcDbObjectId size : family.sizes) {
    bool found = false;
    civil::withObject<AeccDbPartSize>(size, acad::kForRead, [&](AeccDbPartSize& s) {
      found = fits(s.data(), rule.diameter, rule.first, rule.second, dim1, dim2);
    });
    if (found) return size;
  }
  return {};
}

// The arguments must follow the placeholders: the profile, the two dimensions in millimetres, then
// the family. %ls takes a wide string whatever the platform makes of a plain %s.
constexpr const wchar_t* kNoSize = L"Keine passende Größe für Profil %ls, %.0lf/%.0lf mm in Familie %ls.";
constexpr const wchar_t* kNoFamily = L"Keine passende Familie für Profil %ls in Bauteilliste %ls.";
constexpr const wchar_t* kNoPartsList = L"Keine Bauteilliste.";

// The first family that the test accepts and that has a size of the
// dimensions; otherwise false and the reason in error (the size missing in
// the first family accepted, or no family accepted).
template <class Accepts>
bool choose(AcDbObjectId partsList, const SizeRule& rule, const std::wstring& profile, double dim1, double dim2,
            Accepts&& accepts, std::wstring& familyGuid, std::int64_t& partSizeId, std::wstring& error) {
  // Kept apart from the result of withObject, which only tells whether the list could be opened.
  // The return inside the body leaves the lambda, not choose.
  bool chosen = false;
  std::wstring firstAccepted, listName;
  if (!civil::withObject<AeccDbPartsList>(partsList, acad::kForRead, [&](AeccDbPartsList& list) {
        listName = list.data().name;
        for (const PartFamily& family : list.data().families) {
          if (!accepts(family)) continue;
          // Only the first accepted family is remembered, for the message; the search goes on, as
          // a later family may have the size.
          if (firstAccepted.empty()) firstAccepted = family.name;
          if (const AcDbObjectId size = sizeOf(family, rule, dim1, dim2); !size.isNull()) {
            familyGuid = family.guid;
            partSizeId = size.asOldId();
            chosen = true;
            return;
          }
        }
      })) {
    error = kNoPartsList;
    return false;
  }
  if (!chosen) {
    wchar_t text[512];
    if (firstAccepted.empty())
      std::swprintf(text, 512, kNoFamily, profile.c_str(), listName.c_str());
    else
      std::swprintf(text, 512, kNoSize, profile.c_str(), dim1 * 1000, dim2 * 1000, firstAccepted.c_str());
    error = text;
  }
  return chosen;
}

// Gives the form as a word for the messages; 2 and 3 read the same, and a form without a word
// appears as its number.
std::wstring formName(int form) {
  switch (form) {
    case 1:
      return L"rund";
    case 2:
    case 3:
      return L"eckig";
    default:
      return std::to_wstring(form);
  }
}

}  // namespace

OV_Part::~OV_Part() = default;

// Returns a temporary string; its c_str() lasts to the end of the calling expression, which is
// long enough for the call to target.
std::wstring OV_Part::callName(const wchar_t* member) const {
  return (kind_ == Kind::kPipe ? L"OV_Line::" : L"OV_Point::") + std::wstring(member);
}

bool OV_Part::GetNetzId(std::int64_t document, std::int64_t partId, std::int64_t& networkId) {
  // Named without a string made: the kernel asks it for every part it loads.
  const AcDbObjectId part =
      orvane::target(kind_ == Kind::kPipe ? L"OV_Line::GetNetzId" : L"OV_Point::GetNetzId", document, partId);
  // Starts out null, so a part that belongs to no network gives false and leaves networkId as it
  // was.
  AcDbObjectId network;
  if (!withPart(kind_ == Kind::kPipe, part, acad::kForRead, [&](auto& p) { network = p.data().network; }) ||
      network.isNull())
    return false;
  networkId = network.asOldId();
  return true;
}

bool OV_Part::GetPartDataDouble(std::int64_t document, std::int64_t partId, const std::wstring& name, double& value) {
  const bool pipe = kind_ == Kind::kPipe;
  const AcDbObjectId part = orvane::target(callName(L"GetPartDataDouble").c_str(), document, partId);
  // The empty body makes the open a mere check that the id is a part of this kind.
  if (!isPartData(name, pipe, false) || !withPart(pipe, part, acad::kForRead, [](auto&) {})) return false;
  const PartData data = readPartData(part);
  const auto it = data.find(name);
  // A value kept as text is refused here instead of being read as the number 0.
  if (it == data.end() || it->second.text) return false;
  value = it->second.number;
  return true;
}

bool OV_Part::SetPartDataDouble(std::int64_t document, std::int64_t partId, const std::wstring& name, double value) {
  const bool pipe = kind_ == Kind::kPipe;
  const AcDbObjectId part = orvane::target(callName(L"SetPartDataDouble").c_str(), document, partId);
  // Infinity and NaN are turned away before the record is touched.
  if (!isPartData(name, pipe, false) || !std::isfinite(value) || !withPart(pipe, part, acad::kForRead, [](auto&) {}))
    return false;
  // The record is replaced as a whole, so the present values are read first; writing only the new
  // one would drop the others.
  PartData data = readPartData(part);
  data[name] = {false, value, {}};
  return writePartData(part, data);
}

bool OV_Part::GetPartDataString(std::int64_t document, std::int64_t partId, const std::wstring& name,
                                std::wstring& value) {
  const bool pipe = kind_ == Kind::kPipe;
  const AcDbObjectId part = orvane::target(callName(L"GetPartDataString").c_str(), document, partId);
  if (!isPartData(name, pipe, true) || !withPart(pipe, part, acad::kForRead, [](auto&) {})) return false;
  const PartData data = readPartData(part);
  const auto it = data.find(name);
  // The counterpart of the check for numbers: a value kept as a number is not handed out as an
  // empty text.
  if (it == data.end() || !it->second.text) return false;
  value = it->second.string;
  return true;
}

bool OV_Part::SetPartDataString(std::int64_t document, std::int64_t partId, const std::wstring& name,
                                const std::wstring& value) {
  const bool pipe = kind_ == Kind::kPipe;
  const AcDbObjectId part = orvane::target(callName(L"SetPartDataString").c_str(), document, partId);
  if (!isPartData(name, pipe, true) || !withPart(pipe, part, acad::kForRead, [](auto&) {})) return false;
  PartData data = readPartData(part);
  data[name] = {true, 0, value};
  return writePartData(part, data);
}

bool OV_Part::GetParams(std::int64_t document, std::int64_t partId, std::wstring& layer, std::wstring& linetype,
                        int& color, bool& colorByLayer, int& lineWeight, bool& lineWeightByLayer) {
  const AcDbObjectId part = orvane::target(callName(L"GetParams").c_str(), document, partId);
  return withPart(kind_ == Kind::kPipe, part, acad::kForRead, [&](acad::AcDbEntity& entity) {
    layer = entity.layer();
    linetype = entity.linetype();
    // An empty linetype and any spelling of ByLayer come out as the one form "BYLAYER", so callers
    // can compare it directly.
    if (linetype.empty() || sameText(linetype, L"BYLAYER")) linetype = L"BYLAYER";
    color = entity.colorIndex();
    colorByLayer = entity.color().isByLayer();
    lineWeight = entity.lineWeight();
    lineWeightByLayer = entity.lineWeight() == acad::kLnWtByLayer;
  });
}

bool OV_Part::SetColor(std::int64_t document, std::int64_t partId, int color) {
  const AcDbObjectId part = orvane::target(callName(L"SetColor").c_str(), document, partId);
  // 0 is ByBlock and 256 ByLayer, with the colour indexes between them. The check has to precede
  // the cast, which would turn 65537 into 1.
  if (color < 0 || color > 256) return false;
  bool set = false;
  // withPart tells only that the body ran, set that the entity took the colour. The order of the
  // && matters: set has its value only after the call.
  return withPart(kind_ == Kind::kPipe, part, acad::kForWrite,
                  [&](acad::AcDbEntity& entity) {
                    set = entity.setColorIndex(static_cast<std::uint16_t>(color)) == acad::eOk;
                  }) &&
         set;
}

bool OV_Part::SetDontDraw(std::int64_t document, std::int64_t partId, bool dontDraw) {
  const AcDbObjectId part = orvane::target(callName(L"SetDontDraw").c_str(), document, partId);
  bool set = false;
  // Succeeds only when the part was opened and also accepted the visibility, as in SetColor.
  return withPart(kind_ == Kind::kPipe, part, acad::kForWrite,
                  [&](acad::AcDbEntity& entity) {
                    set = entity.setVisibility(dontDraw ? acad::kInvisible : acad::kVisible) == acad::eOk;
                  }) &&
         set;
}

std::wstring OV_Part::GetKanalartFromStyle(std::int64_t document, std::int64_t partId) {
  const AcDbObjectId part = orvane::target(callName(L"GetKanalartFromStyle").c_str(), document, partId);
  std::wstring kanalart;
  int status = 0;
  // parseStyle writes only on success, so an empty result stands both for a part that didn't open
  // and for a style name of another form.
  withPart(kind_ == Kind::kPipe, part, acad::kForRead, [&](auto& p) { parseStyle(p.data().style, kanalart, status); });
  return kanalart;
}

int OV_Part::GetStatusFromStyle(std::int64_t document, std::int64_t partId) {
  const AcDbObjectId part = orvane::target(callName(L"GetStatusFromStyle").c_str(), document, partId);
  std::wstring kanalart;
  int status = 0;
  withPart(kind_ == Kind::kPipe, part, acad::kForRead, [&](auto& p) {
    // 0 also stands for a part that didn't open or a style without a number, and can't be told
    // from a style that ends in "-0".
    if (!parseStyle(p.data().style, kanalart, status)) status = 0;
  });
  return status;
}

bool OV_Part::SetStyle(std::int64_t document, std::int64_t partId, bool connection, const std::wstring& kanalart,
                       int status) {
  const AcDbObjectId part = orvane::target(callName(L"SetStyle").c_str(), document, partId);
  if (kanalart.empty()) return false;
  // The stand-in's styles are their names: naming one takes it, or makes it.
  const std::wstring name = (connection ? kConnectionPrefix : L"") + kanalart + L"-" + std::to_wstring(status);
  // Connection, "Schmutzwasser" and 1 give "Anschluss-Schmutzwasser-1". The two getters above cut
  // the prefix off again, so they don't tell whether the part is a connection.
  return withPart(kind_ == Kind::kPipe, part, acad::kForWrite, [&](auto& p) { p.edit().style = name; });
}

OV_Line::OV_Line() : OV_Part(Kind::kPipe) {}

bool OV_Line::GetPartFamilyAndSize(std::int64_t document, std::int64_t partsListId, int profileCode,
                                   const std::wstring& profileName, const std::wstring& material, double dim1,
                                   double dim2, std::wstring& familyGuid, std::int64_t& partSizeId) {
  error_.clear();
  const AcDbObjectId list = orvane::target(L"OV_Line::GetPartFamilyAndSize", document, partsListId);
  auto accepts = [&](const PartFamily& family) {
    if (family.domain != civil::kPipeDomain) return false;
    // A profile code other than 0 decides alone; the name counts only with code 0 and must then
    // equal the family's name or identifier exactly. With code 0 and no name no family is
    // accepted.
    const bool shape = profileCode != 0
                           ? family.shape == profileCode
                           : !profileName.empty() && (family.name == profileName || family.identifier == profileName);
    // The material rules a family out only when both sides name one and they differ beyond case.
    return shape && (material.empty() || family.material.empty() || sameText(material, family.material));
  };
  // Goes into the error message only; the search itself uses accepts.
  const std::wstring profile = profileName.empty() ? std::to_wstring(profileCode) : profileName;
  return choose(list, kPipeSizes, profile, dim1, dim2, accepts, familyGuid, partSizeId, error_);
}

OV_Point::OV_Point() : OV_Part(Kind::kStructure) {}

bool OV_Point::GetPartFamilyAndSize(std::int64_t document, std::int64_t partsListId, int form, double length,
                                    double width, std::wstring& familyGuid, std::int64_t& partSizeId) {
  error_.clear();
  const AcDbObjectId list = orvane::target(L"OV_Point::GetPartFamilyAndSize", document, partsListId);
  auto accepts = [&](const PartFamily& family) {
    // Null structures are left out even when their shape equals the form.
    return family.domain == civil::kStructureDomain && family.partType != civil::kNullStructureType &&
           family.shape == form;
  };
  return choose(list, kStructureSizes, formName(form), length, width, accepts, familyGuid, partSizeId, error_);
}

bool OV_Point::GetSize(std::int64_t document, const std::wstring& family, int form, double length, double width,
                       std::int64_t& partSizeId) {
  error_.clear();
  // The size's own fields say which dimensions it has; the form names it in
  // the message only.
  if (civil::detail::takeFault(L"OV_Point::GetSize") != civil::detail::S_OK || family.empty()) return false;
  std::vector<AcDbObjectId> lists;
  // The ids are copied and the root is closed before the lists are opened one after another.
  if (civil::AeccDbCivilRoot* root = civil::openRoot(orvane::databaseOf(document), acad::kForRead, false)) {
    lists = root->data().partsLists;
    root->close();
  }
  for (AcDbObjectId list : lists) {
    // A copy of the family, so that its sizes and name can still be used once the list is closed.
    // An empty guid means nothing found yet, which makes the first match win.
    PartFamily found;
    civil::withObject<AeccDbPartsList>(list, acad::kForRead, [&](AeccDbPartsList& l) {
      for (const PartFamily& f : l.data().families)
        if (found.guid.empty() && f.domain == civil::kStructureDomain &&
            (sameText(f.identifier, family) || sameText(f.guid, family)))
          found = f;
    });
    if (found.guid.empty()) continue;
    if (const AcDbObjectId size = sizeOf(found, kStructureSizes, length, width); !size.isNull()) {
      partSizeId = size.asOldId();
      return true;
    }
    wchar_t text[512];
    std::swprintf(text, 512, kNoSize, formName(form).c_str(), length * 1000, width * 1000, found.name.c_str());
    error_ = text;
    // The first list that has the family decides: if none of its sizes fits, later lists are not
    // searched. Only lists without the family are passed over.
    return false;
  }
  wchar_t text[512];
  std::swprintf(text, 512, L"Familie %ls nicht gefunden.", family.c_str());
  error_ = text;
  return false;
}
