#include "platform/civil/PartCatalogue.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <sstream>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/civil/Civil.h"

namespace civil {

using acad::kForRead;
using acad::kForWrite;

namespace detail {

const PartFamily* findFamily(const PartsListData& list, const std::wstring& guid) {
  auto same = [&](const std::wstring& other) {
    return other.size() == guid.size() &&
           std::equal(other.begin(), other.end(), guid.begin(), [](wchar_t a, wchar_t b) {
             return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
           });
  };
  for (const PartFamily& family : list.families)
    if (same(family.guid)) return &family;
  return nullptr;
}

namespace {

double field(const PartSizeData& size, std::int32_t context) {
  auto it = size.fields.find(context);
  return it == size.fields.end() ? -1.0 : it->second / 1000;
}

// The family and size data when both belong to the network's parts list.
bool partOf(AcDbObjectId network, const std::wstring& guid, std::int32_t domain, AcDbObjectId size, PartFamily& family,
            PartSizeData& sizeData, int& count) {
  AcDbObjectId list;
  if (!withObject<AeccDbNetwork>(network, kForRead, [&](AeccDbNetwork& n) {
        list = n.data().partsList;
        count = static_cast<int>(domain == kPipeDomain ? n.data().pipes.size() : n.data().structures.size());
      }))
    return false;
  bool found = false;
  withObject<AeccDbPartsList>(list, kForRead, [&](AeccDbPartsList& l) {
    const PartFamily* f = findFamily(l.data(), guid);
    if (f && f->domain == domain && std::find(f->sizes.begin(), f->sizes.end(), size) != f->sizes.end()) {
      family = *f;
      found = true;
    }
  });
  return found && withObject<AeccDbPartSize>(size, kForRead, [&](AeccDbPartSize& s) { sizeData = s.data(); });
}

template <class T>
AcDbObjectId appendPart(AcDbObjectId network, T* part, std::vector<AcDbObjectId> NetworkData::*list) {
  AcDbObjectId id;
  if (addToModelSpace(network.database(), part, id) != acad::eOk) {
    delete part;
    return {};
  }
  part->close();
  withObject<AeccDbNetwork>(network, kForWrite, [&](AeccDbNetwork& n) { (n.edit().*list).push_back(id); });
  return id;
}

}  // namespace

void applyPipeSize(PipeData& pipe, const PartSizeData& size) {
  if (const double diameter = field(size, kPipeInnerDiameter); diameter >= 0) {
    pipe.innerDiameterOrHeight = pipe.innerWidth = diameter;
  } else {
    pipe.innerWidth = std::max(0.0, field(size, kPipeInnerWidth));
    pipe.innerDiameterOrHeight = std::max(0.0, field(size, kPipeInnerHeight));
  }
  pipe.wallThickness = size.wallThickness / 1000;
}

void applyStructureSize(StructureData& structure, const PartSizeData& size) {
  if (const double diameter = field(size, kStructureInnerDiameter); diameter >= 0) {
    structure.innerDiameterOrWidth = structure.innerLength = diameter;
  } else {
    structure.innerLength = std::max(0.0, field(size, kStructureInnerLength));
    structure.innerDiameterOrWidth = std::max(0.0, field(size, kStructureInnerWidth));
  }
}

AcDbObjectId addPipeToNetwork(AcDbObjectId network, const std::wstring& familyGuid, AcDbObjectId size,
                              const AcGePoint3d& start, const AcGePoint3d& end) {
  PartFamily family;
  PartSizeData sizeData;
  int count = 0;
  if (!partOf(network, familyGuid, kPipeDomain, size, family, sizeData, count)) return {};
  auto* pipe = new AeccDbPipe;
  PipeData& d = pipe->edit();
  d.name = L"Pipe - (" + std::to_wstring(count + 1) + L")";
  d.network = network;
  d.partSize = size;
  d.familyGuid = family.guid;
  d.start = start;
  d.end = end;
  d.crossSectionShape = family.shape;
  d.style = family.style;
  applyPipeSize(d, sizeData);
  return appendPart(network, pipe, &NetworkData::pipes);
}

AcDbObjectId addStructureToNetwork(AcDbObjectId network, const std::wstring& familyGuid, AcDbObjectId size,
                                   const AcGePoint3d& position, double rotation) {
  PartFamily family;
  PartSizeData sizeData;
  int count = 0;
  if (!partOf(network, familyGuid, kStructureDomain, size, family, sizeData, count)) return {};
  auto* structure = new AeccDbStructure;
  StructureData& d = structure->edit();
  d.name = L"Structure - (" + std::to_wstring(count + 1) + L")";
  d.network = network;
  d.partSize = size;
  d.familyGuid = family.guid;
  d.position = position;
  d.rotation = rotation;
  d.form = family.shape;
  d.rimElevation = d.sumpElevation = position.z;
  d.style = family.style;
  applyStructureSize(d, sizeData);
  return appendPart(network, structure, &NetworkData::structures);
}

}  // namespace detail

namespace {

// Words of a catalogue line: blanks separate, double quotes keep blanks and
// are dropped.
bool words(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return !quoted;
}

bool number(const std::string& text, double& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  return static_cast<bool>(in >> value) && in.peek() == std::char_traits<char>::eof();
}

struct CatalogueSize {
  std::wstring name;
  std::map<std::int32_t, double> fields;
  double wall = 0;
};

struct CatalogueFamily {
  PartFamily family;
  std::vector<CatalogueSize> sizes;
};

}  // namespace

AcDbObjectId loadPartsList(acad::AcDbDatabase* database, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return AcDbObjectId();
  };
  std::ifstream in(path);
  if (!in) return fail("cannot read " + path);
  std::wstring listName;
  std::vector<CatalogueFamily> families;
  std::string line;
  std::vector<std::string> parts;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
    if (!words(line, parts)) return fail(where + "a quote is left open");
    if (parts.empty() || parts[0][0] == '#') continue;
    if (parts.size() < 2) return fail(where + "a name is missing");
    const std::wstring name = acad::fromUtf8(parts[1]);
    if (parts[0] == "list") {
      listName = name;
      continue;
    }
    if (parts[0] == "family") {
      CatalogueFamily entry;
      entry.family.name = name;
      for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::size_t equals = parts[i].find('=');
        const std::string key = parts[i].substr(0, equals);
        const std::string text = equals == std::string::npos ? "" : parts[i].substr(equals + 1);
        double value = 0;
        if (key == "guid")
          entry.family.guid = acad::fromUtf8(text);
        else if (key == "id")
          entry.family.identifier = acad::fromUtf8(text);
        else if (key == "style")
          entry.family.style = acad::fromUtf8(text);
        else if (key == "material")
          entry.family.material = acad::fromUtf8(text);
        else if ((key == "domain" || key == "type" || key == "shape" || key == "form") && number(text, value))
          (key == "domain" ? entry.family.domain
           : key == "type" ? entry.family.partType
                           : entry.family.shape) = static_cast<std::int32_t>(value);
        else
          return fail(where + "unknown family setting " + parts[i]);
      }
      if (entry.family.guid.empty()) return fail(where + "the family has no guid");
      families.push_back(std::move(entry));
      continue;
    }
    if (parts[0] == "size") {
      if (families.empty()) return fail(where + "a size before any family");
      CatalogueSize size;
      size.name = name;
      for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::size_t equals = parts[i].find('=');
        double value = 0;
        if (equals == std::string::npos || !number(parts[i].substr(equals + 1), value))
          return fail(where + "not a field: " + parts[i]);
        const std::string key = parts[i].substr(0, equals);
        double context = 0;
        if (key == "wall")
          size.wall = value;
        else if (number(key, context))
          size.fields[static_cast<std::int32_t>(context)] = value;
        else
          return fail(where + "not a field: " + parts[i]);
      }
      families.back().sizes.push_back(std::move(size));
      continue;
    }
    return fail(where + "unknown line " + parts[0]);
  }
  if (families.empty()) return fail(path + ": no family");

  AeccDbCivilRoot* root = openRoot(database, kForWrite, true);
  if (!root) return fail("the drawing takes no parts list");
  auto* list = new AeccDbPartsList;
  AcDbObjectId listId;
  if (addOwned(database, root->objectId(), list, listId) != acad::eOk) {
    delete list;
    root->close();
    return fail("the drawing takes no parts list");
  }
  root->edit().partsLists.push_back(listId);
  PartsListData& data = list->edit();
  data.name = listName.empty() ? L"Standard" : listName;
  for (CatalogueFamily& entry : families) {
    for (const CatalogueSize& size : entry.sizes) {
      auto* sizeObject = new AeccDbPartSize;
      sizeObject->edit() = PartSizeData{size.name, size.fields, size.wall};
      AcDbObjectId sizeId;
      if (addOwned(database, listId, sizeObject, sizeId) != acad::eOk) {
        delete sizeObject;
        continue;
      }
      sizeObject->close();
      entry.family.sizes.push_back(sizeId);
    }
    data.families.push_back(entry.family);
  }
  list->close();
  root->close();
  return listId;
}

}  // namespace civil
