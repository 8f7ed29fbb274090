// The pipe application: the drawing's parts lists, networks with their parts
// lists, pipes and structures, and the document's event list.
#include <cmath>
#include <iterator>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilObjects.h"
#include "platform/civil/EventList.h"
#include "platform/civil/PartCatalogue.h"

namespace civil::detail {

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;
using acad::kForRead;
using acad::kForWrite;

#define GET_FIELD(CLASS, FIELD, OUT)              \
  if (!(OUT)) return E_POINTER;                   \
  return reading<CLASS>(id_, [&](const auto& d) { \
    *(OUT) = d.FIELD;                             \
    return S_OK;                                  \
  });
#define PUT_FIELD(CLASS, FIELD, VALUE)      \
  return writing<CLASS>(id_, [&](auto& d) { \
    d.FIELD = VALUE;                        \
    return S_OK;                            \
  });

HRESULT getId(AcDbObjectId id, LONG_PTR* out) {
  if (!out) return E_POINTER;
  *out = id.asOldId();
  return S_OK;
}

AcDbObjectId partsListOf(AcDbObjectId network) {
  AcDbObjectId list;
  withObject<AeccDbNetwork>(network, kForRead, [&](AeccDbNetwork& object) { list = object.data().partsList; });
  return list;
}

// The id behind an automation object of the stand-in, null for another one.
template <class Interface>
AcDbObjectId idOf(Interface* object) {
  LONG_PTR id = 0;
  if (!object || com::FAILED(object->get_ObjectID(&id))) return {};
  return toId(id);
}

class PartSize;
class PartFamilyObject;
class PipeObject;
class StructureObject;
class Network;

// The catalogue's texts of the data-field contexts the stand-in knows.
struct FieldTexts {
  LONG context;
  const wchar_t* name;
  const wchar_t* description;
  const wchar_t* contextString;
};
constexpr FieldTexts kFieldTexts[] = {
    {kPipeInnerDiameter, L"DI", L"Inner Pipe Diameter", L"PipeInnerDiameter"},
    {kPipeInnerWidth, L"WI", L"Inner Pipe Width", L"PipeInnerWidth"},
    {kPipeInnerHeight, L"HI", L"Inner Pipe Height", L"PipeInnerHeight"},
    {kStructureInnerDiameter, L"DI", L"Inner Structure Diameter", L"StructInnerDiameter"},
    {kStructureInnerLength, L"LI", L"Inner Structure Length", L"StructInnerLength"},
    {kStructureInnerWidth, L"WI", L"Inner Structure Width", L"StructInnerWidth"},
};

class DataField final : public com::Object<IAeccPartDataField> {
 public:
  DataField(LONG context, double value) : context_(context), value_(value) {
    for (const FieldTexts& entry : kFieldTexts)
      if (entry.context == context) texts_ = &entry;
  }
  HRESULT get_Context(LONG* context) override {
    if (!context) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartDataField::get_Context")
    *context = context_;
    return S_OK;
  }
  HRESULT get_Value(VARIANT* value) override {
    if (!value) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartDataField::get_Value")
    com::VariantInit(value);
    value->vt = com::VT_R8;
    value->dblVal = value_;
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartDataField::get_Name")
    return putText(texts_ ? texts_->name : L"", name);
  }
  HRESULT get_Description(BSTR* description) override {
    if (!description) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartDataField::get_Description")
    return putText(texts_ ? texts_->description : L"", description);
  }
  HRESULT get_ContextString(BSTR* context) override {
    if (!context) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartDataField::get_ContextString")
    return putText(texts_ ? texts_->contextString : L"", context);
  }

 private:
  LONG context_;
  double value_;
  const FieldTexts* texts_ = nullptr;
};

class DataRecord final : public com::Object<IAeccPartDataRecord> {
 public:
  explicit DataRecord(AcDbObjectId size) : size_(size) {}
  HRESULT GetDataFieldBy(VARIANT context, IAeccPartDataField** field) override {
    CIVIL_MEMBER_OUT(L"IAeccPartDataRecord::GetDataFieldBy", field)
    long long key = 0;
    if (!indexOf(context, key)) return com::DISP_E_TYPEMISMATCH;
    return reading<AeccDbPartSize>(size_, [&](const PartSizeData& d) {
      auto it = d.fields.find(static_cast<std::int32_t>(key));
      if (it == d.fields.end()) return E_INVALIDARG;
      *field = new DataField(it->first, it->second);
      return S_OK;
    });
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartDataRecord::get_Count")
    return reading<AeccDbPartSize>(size_, [&](const PartSizeData& d) {
      *count = static_cast<LONG>(d.fields.size());
      return S_OK;
    });
  }
  HRESULT Item(VARIANT index, IAeccPartDataField** field) override {
    CIVIL_MEMBER_OUT(L"IAeccPartDataRecord::Item", field)
    long long position = 0;
    if (!indexOf(index, position)) return com::DISP_E_TYPEMISMATCH;
    return reading<AeccDbPartSize>(size_, [&](const PartSizeData& d) {
      if (position < 0 || position >= static_cast<long long>(d.fields.size())) return com::DISP_E_BADINDEX;
      auto it = std::next(d.fields.begin(), static_cast<std::ptrdiff_t>(position));
      *field = new DataField(it->first, it->second);
      return S_OK;
    });
  }

 private:
  AcDbObjectId size_;
};

class PartSize final : public IdObject<PartSize, IAeccPartSize> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    CIVIL_MEMBER(L"IAeccPartSize::get_ObjectID")
    return getId(id_, id);
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartSize::get_Name")
    return reading<AeccDbPartSize>(id_, [&](const PartSizeData& d) { return putText(d.name, name); });
  }
  HRESULT get_SizeDataRecord(IAeccPartDataRecord** record) override {
    CIVIL_MEMBER_OUT(L"IAeccPartSize::get_SizeDataRecord", record)
    if (!usable(id_)) return E_FAIL;
    *record = new DataRecord(id_);
    return S_OK;
  }
};

IAeccPartSize* makePartSize(AcDbObjectId id) { return PartSize::of(id); }

// A family of a parts list, named by its GUID; one object per list and GUID.
class PartFamilyObject final : public com::Object<IAeccPartFamily> {
 public:
  static PartFamilyObject* of(AcDbObjectId list, const std::wstring& guid) {
    auto [it, made] = families().try_emplace({list, guid}, nullptr);
    if (!made) {
      it->second->AddRef();
      return it->second;
    }
    return it->second = new PartFamilyObject(list, guid);
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartFamily::get_Name")
    return withFamily([&](const PartFamily& f) { return putText(f.name, name); });
  }
  HRESULT get_GUID(BSTR* guid) override {
    CIVIL_MEMBER(L"IAeccPartFamily::get_GUID")
    return withFamily([&](const PartFamily& f) { return putText(f.guid, guid); });
  }
  HRESULT get_Domain(LONG* domain) override {
    if (!domain) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartFamily::get_Domain")
    return withFamily([&](const PartFamily& f) { return *domain = f.domain, S_OK; });
  }
  HRESULT get_PartType(LONG* type) override {
    if (!type) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartFamily::get_PartType")
    return withFamily([&](const PartFamily& f) { return *type = f.partType, S_OK; });
  }
  HRESULT get_Identifier(BSTR* identifier) override {
    CIVIL_MEMBER(L"IAeccPartFamily::get_Identifier")
    return withFamily([&](const PartFamily& f) { return putText(f.identifier, identifier); });
  }
  HRESULT get_PartSizes(IAeccPartSizes** sizes) override {
    CIVIL_MEMBER_OUT(L"IAeccPartFamily::get_PartSizes", sizes)
    std::vector<AcDbObjectId> ids;
    const HRESULT result = withFamily([&](const PartFamily& f) { return ids = f.sizes, S_OK; });
    if (com::FAILED(result)) return result;
    *sizes = new IdCollection<IAeccPartSizes, IAeccPartSize>(
        L"IAeccPartSizes", [ids] { return ids; }, makePartSize);
    return S_OK;
  }

 private:
  PartFamilyObject(AcDbObjectId list, std::wstring guid) : list_(list), guid_(std::move(guid)) {}
  ~PartFamilyObject() override { families().erase({list_, guid_}); }
  template <class Body>
  HRESULT withFamily(Body&& body) {
    return reading<AeccDbPartsList>(list_, [&](const PartsListData& d) {
      const PartFamily* family = findFamily(d, guid_);
      return family ? body(*family) : E_FAIL;
    });
  }
  static std::map<std::pair<AcDbObjectId, std::wstring>, PartFamilyObject*>& families() {
    static auto* made = new std::map<std::pair<AcDbObjectId, std::wstring>, PartFamilyObject*>;
    return *made;
  }
  AcDbObjectId list_;
  std::wstring guid_;
};

class PartsList final : public IdObject<PartsList, IAeccPartsList> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    CIVIL_MEMBER(L"IAeccPartsList::get_ObjectID")
    return getId(id_, id);
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartsList::get_Name")
    return reading<AeccDbPartsList>(id_, [&](const PartsListData& d) { return putText(d.name, name); });
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPartsList::get_Count")
    return reading<AeccDbPartsList>(id_, [&](const PartsListData& d) {
      *count = static_cast<LONG>(d.families.size());
      return S_OK;
    });
  }
  HRESULT Item(VARIANT index, IAeccPartFamily** family) override {
    CIVIL_MEMBER_OUT(L"IAeccPartsList::Item", family)
    long long position = 0;
    if (!indexOf(index, position)) return com::DISP_E_TYPEMISMATCH;
    return reading<AeccDbPartsList>(id_, [&](const PartsListData& d) {
      if (position < 0 || position >= static_cast<long long>(d.families.size())) return com::DISP_E_BADINDEX;
      *family = PartFamilyObject::of(id_, d.families[static_cast<std::size_t>(position)].guid);
      return S_OK;
    });
  }
};

// The start or end point of a pipe, or a structure's position.
class PartPoint final : public com::Object<IAeccPoint3d> {
 public:
  enum Which { kStart, kEnd, kPosition };
  PartPoint(AcDbObjectId part, Which which) : part_(part), which_(which) {}
  HRESULT GetPoint(double* x, double* y, double* z) override {
    if (!x || !y || !z) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPoint3d::GetPoint")
    AcGePoint3d point;
    const HRESULT result =
        which_ == kPosition
            ? reading<AeccDbStructure>(part_, [&](const StructureData& d) { return point = d.position, S_OK; })
            : reading<AeccDbPipe>(part_,
                                  [&](const PipeData& d) { return point = which_ == kStart ? d.start : d.end, S_OK; });
    if (com::FAILED(result)) return result;
    *x = point.x;
    *y = point.y;
    *z = point.z;
    return S_OK;
  }
  HRESULT SetPoint(double x, double y, double z) override {
    CIVIL_MEMBER(L"IAeccPoint3d::SetPoint")
    const AcGePoint3d point(x, y, z);
    if (which_ == kPosition)
      return writing<AeccDbStructure>(part_, [&](StructureData& d) { return d.position = point, S_OK; });
    return writing<AeccDbPipe>(part_, [&](PipeData& d) {
      (which_ == kStart ? d.start : d.end) = point;
      return S_OK;
    });
  }

 private:
  AcDbObjectId part_;
  Which which_;
};

// The family of the GUID in the network's parts list with the domain, and the
// size's data when it is one of the family's sizes.
HRESULT familyAndSize(AcDbObjectId network, const std::wstring& guid, std::int32_t domain, AcDbObjectId size,
                      PartFamily& family, PartSizeData& sizeData) {
  const HRESULT result = reading<AeccDbPartsList>(partsListOf(network), [&](const PartsListData& d) {
    const PartFamily* found = findFamily(d, guid);
    if (!found || found->domain != domain) return E_INVALIDARG;
    family = *found;
    return S_OK;
  });
  if (com::FAILED(result)) return result == E_FAIL ? E_INVALIDARG : result;
  if (std::find(family.sizes.begin(), family.sizes.end(), size) == family.sizes.end()) return E_INVALIDARG;
  return reading<AeccDbPartSize>(size, [&](const PartSizeData& d) { return sizeData = d, S_OK; });
}

IAeccPipeNetwork* makeNetwork(AcDbObjectId id);
IAeccPipe* makePipe(AcDbObjectId id);
IAeccStructure* makeStructure(AcDbObjectId id);

// What pipes and structures share, on the class of the drawing object.
template <class Self, class Interface, class DbClass, std::int32_t Domain>
class Part : public IdObject<Self, Interface> {
 public:
  using IdObject<Self, Interface>::IdObject;
  using Data = std::remove_cvref_t<decltype(std::declval<DbClass>().data())>;

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object && iid == IAeccPart::kIid) {
      *object = static_cast<IAeccPart*>(static_cast<Interface*>(this));
      this->AddRef();
      return S_OK;
    }
    return IdObject<Self, Interface>::QueryInterface(iid, object);
  }
  HRESULT get_ObjectID(LONG_PTR* id) override {
    CIVIL_MEMBER(L"IAeccPart::get_ObjectID")
    return getId(this->id_, id);
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPart::get_Name")
    return read([&](const Data& d) { return putText(d.name, name); });
  }
  HRESULT put_Name(BSTR name) override {
    CIVIL_MEMBER(L"IAeccPart::put_Name")
    return write([&](Data& d) { return d.name = com::fromBstr(name), S_OK; });
  }
  HRESULT get_PartFamily(IAeccPartFamily** family) override {
    CIVIL_MEMBER_OUT(L"IAeccPart::get_PartFamily", family)
    return read([&](const Data& d) {
      const AcDbObjectId list = partsListOf(d.network);
      if (list.isNull() || d.familyGuid.empty()) return E_FAIL;
      *family = PartFamilyObject::of(list, d.familyGuid);
      return S_OK;
    });
  }
  HRESULT get_Network(IAeccPipeNetwork** network) override {
    CIVIL_MEMBER_OUT(L"IAeccPart::get_Network", network)
    return read([&](const Data& d) {
      *network = usable(d.network) ? makeNetwork(d.network) : nullptr;
      return *network ? S_OK : E_FAIL;
    });
  }
  HRESULT SwapPartFamilyAndSize(BSTR familyGuid, IAeccPartSize* size) override {
    CIVIL_MEMBER(L"IAeccPart::SwapPartFamilyAndSize")
    const AcDbObjectId sizeId = idOf(size);
    AcDbObjectId network;
    if (HRESULT result = read([&](const Data& d) { return network = d.network, S_OK; }); com::FAILED(result))
      return result;
    PartFamily family;
    PartSizeData sizeData;
    if (HRESULT result = familyAndSize(network, com::fromBstr(familyGuid), Domain, sizeId, family, sizeData);
        com::FAILED(result))
      return result;
    return write([&](Data& d) {
      d.familyGuid = family.guid;
      d.partSize = sizeId;
      if (!family.style.empty()) d.style = family.style;
      Self::applyFamily(d, family, sizeData);
      return S_OK;
    });
  }
  HRESULT Highlight(VARIANT_BOOL on) override {
    CIVIL_MEMBER(L"IAeccPart::Highlight")
    return withObject<acad::AcDbEntity>(
               this->id_, kForRead, [&](acad::AcDbEntity& entity) { on ? entity.highlight() : entity.unhighlight(); })
               ? S_OK
               : E_FAIL;
  }

 protected:
  template <class Style>
  HRESULT styleOut(const wchar_t* nameMember, Style** style) {
    return read([&](const Data& d) {
      if (d.style.empty()) return E_FAIL;
      return handOut(NamedStyle<Style>::of(this->id_.database(), d.style, nameMember), style);
    });
  }
  template <class Style>
  HRESULT styleIn(Style* style) {
    std::wstring name;
    if (const HRESULT result = styleName(style, name); com::FAILED(result)) return result;
    return write([&](Data& d) { return d.style = name, S_OK; });
  }
  template <class Body>
  HRESULT read(Body&& body) {
    return reading<DbClass>(this->id_, std::forward<Body>(body));
  }
  template <class Body>
  HRESULT write(Body&& body) {
    return writing<DbClass>(this->id_, std::forward<Body>(body));
  }
};

#define PART_GET(FIELD, OUT)    \
  if (!(OUT)) return E_POINTER; \
  return read([&](const Data& d) { return *(OUT) = d.FIELD, S_OK; });
#define PART_PUT(FIELD, VALUE) return write([&](Data& d) { return d.FIELD = VALUE, S_OK; });

class PipeObject final : public Part<PipeObject, IAeccPipe, AeccDbPipe, kPipeDomain> {
 public:
  using Part::Part;
  static void applyFamily(PipeData& d, const PartFamily& family, const PartSizeData& size) {
    d.crossSectionShape = family.shape;
    applyPipeSize(d, size);
  }

  HRESULT get_StartPoint(IAeccPoint3d** point) override {
    CIVIL_MEMBER_OUT(L"IAeccPipe::get_StartPoint", point)
    if (!usable(id_)) return E_FAIL;
    *point = new PartPoint(id_, PartPoint::kStart);
    return S_OK;
  }
  HRESULT get_EndPoint(IAeccPoint3d** point) override {
    CIVIL_MEMBER_OUT(L"IAeccPipe::get_EndPoint", point)
    if (!usable(id_)) return E_FAIL;
    *point = new PartPoint(id_, PartPoint::kEnd);
    return S_OK;
  }
  HRESULT ConnectToStructure(LONG end, IAeccStructure* structure) override {
    CIVIL_MEMBER(L"IAeccPipe::ConnectToStructure")
    if (end != 0 && end != 1) return E_INVALIDARG;
    const AcDbObjectId structureId = idOf(structure);
    AcDbObjectId structureNetwork;
    AcGePoint3d position;
    if (!usable(structureId) || !withObject<AeccDbStructure>(structureId, kForRead, [&](AeccDbStructure& s) {
          structureNetwork = s.data().network;
          position = s.data().position;
        }))
      return E_INVALIDARG;
    return write([&](PipeData& d) {
      if (d.network != structureNetwork) return E_INVALIDARG;
      AcGePoint3d& at = end == 0 ? d.start : d.end;
      at = AcGePoint3d(position.x, position.y, at.z);
      (end == 0 ? d.startStructure : d.endStructure) = structureId;
      return S_OK;
    });
  }
  HRESULT Disconnect(LONG end) override {
    CIVIL_MEMBER(L"IAeccPipe::Disconnect")
    if (end != 0 && end != 1) return E_INVALIDARG;
    return write([&](PipeData& d) { return (end == 0 ? d.startStructure : d.endStructure) = {}, S_OK; });
  }
  HRESULT get_StartStructure(IAeccStructure** structure) override {
    CIVIL_MEMBER_OUT(L"IAeccPipe::get_StartStructure", structure)
    return read([&](const PipeData& d) {
      if (usable(d.startStructure)) *structure = makeStructure(d.startStructure);
      return S_OK;
    });
  }
  HRESULT get_EndStructure(IAeccStructure** structure) override {
    CIVIL_MEMBER_OUT(L"IAeccPipe::get_EndStructure", structure)
    return read([&](const PipeData& d) {
      if (usable(d.endStructure)) *structure = makeStructure(d.endStructure);
      return S_OK;
    });
  }
  HRESULT get_FlowDirection(LONG* direction) override{CIVIL_MEMBER(L"IAeccPipe::get_FlowDirection")
                                                          PART_GET(flowDirection, direction)} HRESULT
      put_FlowDirection(LONG direction) override{CIVIL_MEMBER(L"IAeccPipe::put_FlowDirection")
                                                     PART_PUT(flowDirection, direction)} HRESULT
      get_FlowDirectionMethod(LONG* method) override{CIVIL_MEMBER(L"IAeccPipe::get_FlowDirectionMethod")
                                                         PART_GET(flowDirectionMethod, method)} HRESULT
      put_FlowDirectionMethod(LONG method) override{CIVIL_MEMBER(L"IAeccPipe::put_FlowDirectionMethod")
                                                        PART_PUT(flowDirectionMethod, method)} HRESULT
      get_CrossSectionalShape(LONG* shape) override{CIVIL_MEMBER(L"IAeccPipe::get_CrossSectionalShape")
                                                        PART_GET(crossSectionShape, shape)} HRESULT
      ResizeByInnerDiaOrWidth(BSTR familyGuid, double millimetres, VARIANT_BOOL) override {
    CIVIL_MEMBER(L"IAeccPipe::ResizeByInnerDiaOrWidth")
    AcDbObjectId network;
    if (HRESULT result = read([&](const PipeData& d) { return network = d.network, S_OK; }); com::FAILED(result))
      return result;
    PartFamily family;
    const HRESULT found = reading<AeccDbPartsList>(partsListOf(network), [&](const PartsListData& d) {
      const PartFamily* f = findFamily(d, com::fromBstr(familyGuid));
      if (!f || f->domain != kPipeDomain) return E_INVALIDARG;
      family = *f;
      return S_OK;
    });
    if (com::FAILED(found)) return E_INVALIDARG;
    constexpr double kMatchMillimetres = 0.5;
    for (AcDbObjectId size : family.sizes) {
      PartSizeData sizeData;
      if (com::FAILED(reading<AeccDbPartSize>(size, [&](const PartSizeData& d) { return sizeData = d, S_OK; })))
        continue;
      bool matches = false;
      for (std::int32_t context : {kPipeInnerDiameter, kPipeInnerWidth}) {
        auto it = sizeData.fields.find(context);
        if (it != sizeData.fields.end() && std::abs(it->second - millimetres) < kMatchMillimetres) matches = true;
      }
      if (!matches) continue;
      return write([&](PipeData& d) {
        d.familyGuid = family.guid;
        d.partSize = size;
        applyFamily(d, family, sizeData);
        return S_OK;
      });
    }
    return E_FAIL;
  }
  HRESULT get_Style(IAeccPipeStyle** style) override {
    CIVIL_MEMBER_OUT(L"IAeccPipe::get_Style", style)
    return styleOut(L"IAeccPipeStyle::get_Name", style);
  }
  HRESULT putref_Style(IAeccPipeStyle* style) override {
    CIVIL_MEMBER(L"IAeccPipe::putref_Style")
    return styleIn(style);
  }
  HRESULT get_InnerDiameterOrWidth(double* value) override{CIVIL_MEMBER(L"IAeccPipe::get_InnerDiameterOrWidth")
                                                               PART_GET(innerWidth, value)} HRESULT
      get_InnerHeight(double* value) override{CIVIL_MEMBER(L"IAeccPipe::get_InnerHeight")
                                                  PART_GET(innerDiameterOrHeight, value)} HRESULT
      get_Length3D(double* value) override {
    if (!value) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPipe::get_Length3D")
    return read([&](const PipeData& d) {
      return *value = std::sqrt(std::pow(d.end.x - d.start.x, 2) + std::pow(d.end.y - d.start.y, 2) +
                                std::pow(d.end.z - d.start.z, 2)),
             S_OK;
    });
  }
  HRESULT get_Slope(double* value) override {
    if (!value) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPipe::get_Slope")
    return read([&](const PipeData& d) {
      const double plan = std::hypot(d.end.x - d.start.x, d.end.y - d.start.y);
      *value = plan > 0 ? (d.start.z - d.end.z) / plan : 0;
      return S_OK;
    });
  }
  HRESULT get_Radius(double* value) override{CIVIL_MEMBER(L"IAeccPipe::get_Radius") PART_GET(radius, value)} HRESULT
      get_WallThickness(double* value) override{CIVIL_MEMBER(L"IAeccPipe::get_WallThickness")
                                                    PART_GET(wallThickness, value)} HRESULT
      get_WaterLevelUp(double* value) override{CIVIL_MEMBER(L"IAeccPipe::get_WaterLevelUp")
                                                   PART_GET(waterLevelUp, value)} HRESULT
      put_WaterLevelUp(double value) override{CIVIL_MEMBER(L"IAeccPipe::put_WaterLevelUp")
                                                  PART_PUT(waterLevelUp, value)} HRESULT
      get_WaterLevelDown(double* value) override{CIVIL_MEMBER(L"IAeccPipe::get_WaterLevelDown")
                                                     PART_GET(waterLevelDown, value)} HRESULT
      put_WaterLevelDown(double value) override{CIVIL_MEMBER(L"IAeccPipe::put_WaterLevelDown")
                                                    PART_PUT(waterLevelDown, value)} HRESULT
      get_HoldOnResize(VARIANT_BOOL* hold) override {
    if (!hold) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPipe::get_HoldOnResize")
    return read(
        [&](const PipeData& d) { return *hold = d.holdOnResize ? com::VARIANT_TRUE : com::VARIANT_FALSE, S_OK; });
  }
  HRESULT put_HoldOnResize(VARIANT_BOOL hold) override {
    CIVIL_MEMBER(L"IAeccPipe::put_HoldOnResize")
    PART_PUT(holdOnResize, hold != com::VARIANT_FALSE)
  }
};

class StructureObject final : public Part<StructureObject, IAeccStructure, AeccDbStructure, kStructureDomain> {
 public:
  using Part::Part;
  static void applyFamily(StructureData& d, const PartFamily& family, const PartSizeData& size) {
    d.form = family.shape;
    applyStructureSize(d, size);
  }

  HRESULT get_Style(IAeccStructureStyle** style) override {
    CIVIL_MEMBER_OUT(L"IAeccStructure::get_Style", style)
    return styleOut(L"IAeccStructureStyle::get_Name", style);
  }
  HRESULT putref_Style(IAeccStructureStyle* style) override {
    CIVIL_MEMBER(L"IAeccStructure::putref_Style")
    return styleIn(style);
  }
  HRESULT get_BoundingShape(LONG* form) override{CIVIL_MEMBER(L"IAeccStructure::get_BoundingShape")
                                                     PART_GET(form, form)} HRESULT
      get_InnerDiameterOrWidth(double* value) override{CIVIL_MEMBER(L"IAeccStructure::get_InnerDiameterOrWidth")
                                                           PART_GET(innerDiameterOrWidth, value)} HRESULT
      get_InnerLength(double* value) override{CIVIL_MEMBER(L"IAeccStructure::get_InnerLength")
                                                  PART_GET(innerLength, value)} HRESULT
      get_RimElevation(double* value) override{CIVIL_MEMBER(L"IAeccStructure::get_RimElevation")
                                                   PART_GET(rimElevation, value)} HRESULT
      put_RimElevation(double value) override{CIVIL_MEMBER(L"IAeccStructure::put_RimElevation")
                                                  PART_PUT(rimElevation, value)} HRESULT
      get_SumpElevation(double* value) override{CIVIL_MEMBER(L"IAeccStructure::get_SumpElevation")
                                                    PART_GET(sumpElevation, value)} HRESULT
      ResizeByRimAndSump(BSTR familyGuid, double rim, double sump) override {
    CIVIL_MEMBER(L"IAeccStructure::ResizeByRimAndSump")
    return write([&](StructureData& d) {
      if (d.familyGuid != com::fromBstr(familyGuid) || sump > rim) return E_INVALIDARG;
      d.rimElevation = rim;
      d.sumpElevation = sump;
      return S_OK;
    });
  }
  HRESULT get_Position(IAeccPoint3d** position) override {
    CIVIL_MEMBER_OUT(L"IAeccStructure::get_Position", position)
    if (!usable(id_)) return E_FAIL;
    *position = new PartPoint(id_, PartPoint::kPosition);
    return S_OK;
  }
  HRESULT get_ReferenceSurface(IAeccSurface** surface) override {
    CIVIL_MEMBER_OUT(L"IAeccStructure::get_ReferenceSurface", surface)
    return read([&](const StructureData& d) {
      *surface = surfaceObject(d.referenceSurface);
      return *surface ? S_OK : E_FAIL;
    });
  }
  HRESULT get_Description(BSTR* text) override {
    if (!text) return E_POINTER;
    CIVIL_MEMBER(L"IAeccStructure::get_Description")
    return read([&](const StructureData& d) { return putText(d.description, text); });
  }
  HRESULT get_ConnectedPipesCount(LONG* count) override {
    if (!count) return E_POINTER;
    CIVIL_MEMBER(L"IAeccStructure::get_ConnectedPipesCount")
    std::vector<std::pair<AcDbObjectId, bool>> pipes;
    if (HRESULT result = connected(pipes); com::FAILED(result)) return result;
    *count = static_cast<LONG>(pipes.size());
    return S_OK;
  }
  HRESULT get_ConnectedPipe(LONG index, IAeccPipe** pipe) override {
    CIVIL_MEMBER_OUT(L"IAeccStructure::get_ConnectedPipe", pipe)
    std::vector<std::pair<AcDbObjectId, bool>> pipes;
    if (HRESULT result = connected(pipes); com::FAILED(result)) return result;
    if (index < 0 || index >= static_cast<LONG>(pipes.size())) return com::DISP_E_BADINDEX;
    *pipe = makePipe(pipes[static_cast<std::size_t>(index)].first);
    return S_OK;
  }
  HRESULT IsConnectedAtPipeEnd(LONG index, VARIANT_BOOL* atEnd) override {
    if (!atEnd) return E_POINTER;
    CIVIL_MEMBER(L"IAeccStructure::IsConnectedAtPipeEnd")
    std::vector<std::pair<AcDbObjectId, bool>> pipes;
    if (HRESULT result = connected(pipes); com::FAILED(result)) return result;
    if (index < 0 || index >= static_cast<LONG>(pipes.size())) return com::DISP_E_BADINDEX;
    *atEnd = pipes[static_cast<std::size_t>(index)].second ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_ControlSumpBy(LONG* control) override{CIVIL_MEMBER(L"IAeccStructure::get_ControlSumpBy")
                                                        PART_GET(controlSumpBy, control)} HRESULT
      put_ControlSumpBy(LONG control) override{CIVIL_MEMBER(L"IAeccStructure::put_ControlSumpBy")
                                                   PART_PUT(controlSumpBy, control)} HRESULT
      get_SumpDepth(double* depth) override{CIVIL_MEMBER(L"IAeccStructure::get_SumpDepth")
                                                PART_GET(sumpDepth, depth)} HRESULT
      put_SumpDepth(double depth) override{CIVIL_MEMBER(L"IAeccStructure::put_SumpDepth")
                                               PART_PUT(sumpDepth, depth)} HRESULT
      get_AutomaticRimSurfaceAdjustment(VARIANT_BOOL* on) override {
    if (!on) return E_POINTER;
    CIVIL_MEMBER(L"IAeccStructure::get_AutomaticRimSurfaceAdjustment")
    return read([&](const StructureData& d) {
      return *on = d.automaticRimSurfaceAdjustment ? com::VARIANT_TRUE : com::VARIANT_FALSE, S_OK;
    });
  }
  HRESULT put_AutomaticRimSurfaceAdjustment(VARIANT_BOOL on) override {
    CIVIL_MEMBER(L"IAeccStructure::put_AutomaticRimSurfaceAdjustment")
    PART_PUT(automaticRimSurfaceAdjustment, on != com::VARIANT_FALSE)
  }

 private:
  // The network's pipes attached to this structure, in network order, with
  // whether each is attached with its end point.
  HRESULT connected(std::vector<std::pair<AcDbObjectId, bool>>& pipes) {
    AcDbObjectId network;
    if (HRESULT result = read([&](const StructureData& d) { return network = d.network, S_OK; }); com::FAILED(result))
      return result;
    std::vector<AcDbObjectId> all;
    withObject<AeccDbNetwork>(network, kForRead, [&](AeccDbNetwork& n) { all = n.data().pipes; });
    for (AcDbObjectId pipe : all) {
      if (!usable(pipe)) continue;
      withObject<AeccDbPipe>(pipe, kForRead, [&](AeccDbPipe& p) {
        if (p.data().startStructure == id_ || p.data().endStructure == id_)
          pipes.emplace_back(pipe, p.data().endStructure == id_);
      });
    }
    return S_OK;
  }
};

#undef PART_GET
#undef PART_PUT

IAeccPipe* makePipe(AcDbObjectId id) { return PipeObject::of(id); }
IAeccStructure* makeStructure(AcDbObjectId id) { return StructureObject::of(id); }

std::vector<AcDbObjectId> networkList(AcDbObjectId network, std::vector<AcDbObjectId> NetworkData::*list) {
  std::vector<AcDbObjectId> ids;
  withObject<AeccDbNetwork>(network, kForRead, [&](AeccDbNetwork& object) { ids = object.live(list); });
  return ids;
}

// The live item at the index; DISP_E_BADINDEX outside.
HRESULT itemAt(AcDbObjectId network, std::vector<AcDbObjectId> NetworkData::*list, const VARIANT& index,
               AcDbObjectId& item) {
  long long position = 0;
  if (!indexOf(index, position)) return com::DISP_E_TYPEMISMATCH;
  HRESULT result = com::DISP_E_BADINDEX;
  withObject<AeccDbNetwork>(network, kForRead, [&](AeccDbNetwork& object) {
    const std::vector<AcDbObjectId>& ids = object.live(list);
    if (position < 0 || position >= static_cast<long long>(ids.size())) return;
    item = ids[static_cast<std::size_t>(position)];
    result = S_OK;
  });
  return result;
}

HRESULT eraseMember(AcDbObjectId network, std::vector<AcDbObjectId> NetworkData::*list, AcDbObjectId item) {
  if (!withObject<AeccDbNetwork>(network, kForWrite, [&](AeccDbNetwork& n) { std::erase(n.edit().*list, item); }))
    return E_FAIL;
  acad::AcDbObject* object = nullptr;
  if (acad::acdbOpenAcDbObject(object, item, kForWrite) != acad::eOk) return E_FAIL;
  const acad::ErrorStatus status = object->erase();
  object->close();
  return status == acad::eOk ? S_OK : E_FAIL;
}

// The pipes or structures of a network: count, item and removal by index.
template <class Interface, class Element>
class PartCollection : public com::Object<Interface> {
 public:
  using Make = Element* (*)(AcDbObjectId);
  // The member names as the event list records them.
  struct Names {
    const wchar_t *count, *item, *remove;
  };
  PartCollection(AcDbObjectId network, std::vector<AcDbObjectId> NetworkData::*list, Names names, Make make)
      : network_(network), list_(list), make_(make), names_(names) {}
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    CIVIL_MEMBER(names_.count)
    if (!usable(network_)) return E_FAIL;
    *count = 0;
    withObject<AeccDbNetwork>(network_, kForRead,
                              [&](AeccDbNetwork& object) { *count = static_cast<LONG>(object.live(list_).size()); });
    return S_OK;
  }
  HRESULT Item(VARIANT index, Element** item) override {
    CIVIL_MEMBER_OUT(names_.item, item)
    AcDbObjectId id;
    if (HRESULT result = itemAt(network_, list_, index, id); com::FAILED(result)) return result;
    *item = make_(id);
    return S_OK;
  }
  HRESULT Remove(VARIANT index) override {
    CIVIL_MEMBER(names_.remove)
    AcDbObjectId id;
    if (HRESULT result = itemAt(network_, list_, index, id); com::FAILED(result)) return result;
    beforeRemove(id);
    return eraseMember(network_, list_, id);
  }

 protected:
  virtual void beforeRemove(AcDbObjectId) {}
  AcDbObjectId network_;

 private:
  std::vector<AcDbObjectId> NetworkData::*list_;
  Make make_;
  Names names_;
};

class Pipes final : public PartCollection<IAeccPipes, IAeccPipe> {
 public:
  explicit Pipes(AcDbObjectId network)
      : PartCollection(network, &NetworkData::pipes,
                       {L"IAeccPipes::get_Count", L"IAeccPipes::Item", L"IAeccPipes::Remove"}, makePipe) {}
  HRESULT Add(BSTR familyGuid, IAeccPartSize* size, VARIANT startPoint, VARIANT endPoint, IAeccPipe** pipe) override {
    CIVIL_MEMBER_OUT(L"IAeccPipes::Add", pipe)
    AcGePoint3d start, end;
    if (HRESULT result = pointOf(startPoint, start); com::FAILED(result)) return result;
    if (HRESULT result = pointOf(endPoint, end); com::FAILED(result)) return result;
    const AcDbObjectId id = addPipeToNetwork(network_, com::fromBstr(familyGuid), idOf(size), start, end);
    if (id.isNull()) return E_INVALIDARG;
    *pipe = makePipe(id);
    return S_OK;
  }
};

class Structures final : public PartCollection<IAeccStructures, IAeccStructure> {
 public:
  explicit Structures(AcDbObjectId network)
      : PartCollection(network, &NetworkData::structures,
                       {L"IAeccStructures::get_Count", L"IAeccStructures::Item", L"IAeccStructures::Remove"},
                       makeStructure) {}
  HRESULT Add(BSTR familyGuid, IAeccPartSize* size, VARIANT position, double rotation,
              IAeccStructure** structure) override {
    CIVIL_MEMBER_OUT(L"IAeccStructures::Add", structure)
    AcGePoint3d at;
    if (HRESULT result = pointOf(position, at); com::FAILED(result)) return result;
    const AcDbObjectId id = addStructureToNetwork(network_, com::fromBstr(familyGuid), idOf(size), at, rotation);
    if (id.isNull()) return E_INVALIDARG;
    *structure = makeStructure(id);
    return S_OK;
  }

 private:
  // The pipes attached to the structure lose their connection.
  void beforeRemove(AcDbObjectId id) override {
    for (AcDbObjectId pipe : networkList(network_, &NetworkData::pipes))
      withObject<AeccDbPipe>(pipe, kForRead, [&](AeccDbPipe& p) {
        if (p.data().startStructure != id && p.data().endStructure != id) return;
        if (p.upgradeOpen() != acad::eOk) return;
        if (p.data().startStructure == id) p.edit().startStructure = {};
        if (p.data().endStructure == id) p.edit().endStructure = {};
      });
  }
};

class Network final : public IdObject<Network, IAeccPipeNetwork> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    CIVIL_MEMBER(L"IAeccPipeNetwork::get_ObjectID")
    return getId(id_, id);
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPipeNetwork::get_Name")
    return reading<AeccDbNetwork>(id_, [&](const NetworkData& d) { return putText(d.name, name); });
  }
  HRESULT put_Name(BSTR name) override {
    CIVIL_MEMBER(L"IAeccPipeNetwork::put_Name")
    return writing<AeccDbNetwork>(id_, [&](NetworkData& d) { return d.name = com::fromBstr(name), S_OK; });
  }
  HRESULT get_PartsList(IAeccPartsList** partsList) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeNetwork::get_PartsList", partsList)
    const AcDbObjectId list = partsListOf(id_);
    if (!usable(list)) return E_FAIL;
    *partsList = PartsList::of(list);
    return S_OK;
  }
  HRESULT get_Pipes(IAeccPipes** pipes) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeNetwork::get_Pipes", pipes)
    if (!usable(id_)) return E_FAIL;
    *pipes = new Pipes(id_);
    return S_OK;
  }
  HRESULT get_Structures(IAeccStructures** structures) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeNetwork::get_Structures", structures)
    if (!usable(id_)) return E_FAIL;
    *structures = new Structures(id_);
    return S_OK;
  }
};

IAeccPipeNetwork* makeNetwork(AcDbObjectId id) { return Network::of(id); }

std::vector<AcDbObjectId> rootNetworks(acad::AcDbDatabase* database) {
  std::vector<AcDbObjectId> ids;
  if (AeccDbCivilRoot* root = openRoot(database, kForRead, false)) {
    ids = root->data().networks;
    root->close();
  }
  return ids;
}

std::vector<AcDbObjectId> rootPartsLists(acad::AcDbDatabase* database) {
  std::vector<AcDbObjectId> ids;
  if (AeccDbCivilRoot* root = openRoot(database, kForRead, false)) {
    ids = root->data().partsLists;
    root->close();
  }
  return ids;
}

class Networks final : public IdCollection<IAeccPipeNetworks, IAeccPipeNetwork> {
 public:
  explicit Networks(acad::AcDbDatabase* database)
      : IdCollection(
            L"IAeccPipeNetworks", [database] { return rootNetworks(database); }, makeNetwork),
        database_(database) {}
  HRESULT Add(BSTR name, IAeccPipeNetwork** network) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeNetworks::Add", network)
    const AcDbObjectId id = civil::addNetwork(database_, com::fromBstr(name));
    if (id.isNull()) return E_FAIL;
    *network = makeNetwork(id);
    return S_OK;
  }

 private:
  acad::AcDbDatabase* database_;
};

class PipeDatabase final : public Handed<IAeccPipeDatabase> {
 public:
  explicit PipeDatabase(acad::AcApDocument* document)
      : Handed(L"IAeccPipeDatabase::QueryInterface"), document_(document) {}
  HRESULT get_PipeNetworks(IAeccPipeNetworks** networks) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDatabase::get_PipeNetworks", networks)
    if (!isOpen(document_)) return E_FAIL;
    *networks = new Networks(document_->database());
    return S_OK;
  }
  HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDatabase::ObjectIdToObject", object)
    if (!isOpen(document_)) return E_FAIL;
    return objectOf(toId(id), document_->database(), object);
  }

 private:
  acad::AcApDocument* document_;
};

class PipeSettings final : public Handed<IAeccPipeSettingsRoot> {
 public:
  PipeSettings() : Handed(L"IAeccPipeSettingsRoot::QueryInterface") {}
};

class EventViewer final : public com::Object<IAeccEventViewer> {
 public:
  explicit EventViewer(acad::AcApDocument* document) : document_(document) {}
  HRESULT AddEvent(LONG type, BSTR source, BSTR text) override {
    CIVIL_MEMBER(L"IAeccEventViewer::AddEvent")
    if (!isOpen(document_)) return E_FAIL;
    EventList::of(document_)->add(type, com::fromBstr(source), com::fromBstr(text));
    return S_OK;
  }

 private:
  acad::AcApDocument* document_;
};

class PipeDocument final : public Handed<IAeccPipeDocument> {
 public:
  explicit PipeDocument(acad::AcApDocument* document)
      : Handed(L"IAeccPipeDocument::QueryInterface"), document_(document) {}
  HRESULT get_Database(IDispatch** database) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDocument::get_Database", database)
    if (!isOpen(document_)) return E_FAIL;
    *database = static_cast<IAeccPipeDatabase*>(new PipeDatabase(document_));
    return S_OK;
  }
  HRESULT get_Settings(IDispatch** settings) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDocument::get_Settings", settings)
    if (!isOpen(document_)) return E_FAIL;
    *settings = static_cast<IAeccPipeSettingsRoot*>(new PipeSettings);
    return S_OK;
  }
  HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDocument::ObjectIdToObject", object)
    if (!isOpen(document_)) return E_FAIL;
    return objectOf(toId(id), document_->database(), object);
  }
  HRESULT get_EventViewer(IAeccEventViewer** viewer) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDocument::get_EventViewer", viewer)
    if (!isOpen(document_)) return E_FAIL;
    *viewer = new EventViewer(document_);
    return S_OK;
  }
  HRESULT get_PartsLists(IAeccPartsLists** lists) override {
    CIVIL_MEMBER_OUT(L"IAeccPipeDocument::get_PartsLists", lists)
    if (!isOpen(document_)) return E_FAIL;
    acad::AcDbDatabase* database = document_->database();
    *lists = new IdCollection<IAeccPartsLists, IAeccPartsList>(
        L"IAeccPartsLists", [database] { return rootPartsLists(database); },
        [](AcDbObjectId id) -> IAeccPartsList* { return PartsList::of(id); });
    return S_OK;
  }

 private:
  acad::AcApDocument* document_;
};

}  // namespace

IDispatch* pipeObject(AcDbObjectId id) {
  acad::AcDbObject* object = nullptr;
  if (acad::acdbOpenAcDbObject(object, id, kForRead) != acad::eOk) return nullptr;
  IDispatch* made = nullptr;
  if (AeccDbPipe::cast(object))
    made = static_cast<IAeccPipe*>(PipeObject::of(id));
  else if (AeccDbStructure::cast(object))
    made = static_cast<IAeccStructure*>(StructureObject::of(id));
  else if (AeccDbNetwork::cast(object))
    made = static_cast<IAeccPipeNetwork*>(Network::of(id));
  else if (AeccDbPartsList::cast(object))
    made = static_cast<IAeccPartsList*>(PartsList::of(id));
  else if (AeccDbPartSize::cast(object))
    made = static_cast<IAeccPartSize*>(PartSize::of(id));
  object->close();
  return made;
}

IDispatch* newPipeApplication() {
  return static_cast<IAeccPipeApplication*>(new Application<IAeccPipeApplication, PipeDocument, IAeccPipeDocument>(
      L"IAeccPipeApplication::get_ActiveDocument", L"IAeccPipeApplication::QueryInterface"));
}

}  // namespace civil::detail
