#include "platform/civil/CivilObjects.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/RxObject.h"
#include "platform/civil/PropertySets.h"

namespace civil {

using acad::eOk;
using acad::ErrorStatus;

std::uint64_t detail::nextRevision() {
  static std::uint64_t last = 0;
  return ++last;
}

namespace {
std::uint64_t liveCount = 1;
}
std::uint64_t detail::liveGeneration() { return liveCount; }
void detail::liveChanged() { ++liveCount; }

const std::vector<AcDbObjectId>& AeccDbNetwork::live(std::vector<AcDbObjectId> NetworkData::*list) const {
  Live& kept = list == &NetworkData::pipes ? pipes_ : structures_;
  if (kept.revision != revision() || kept.generation != detail::liveGeneration()) {
    kept.ids = data().*list;
    std::erase_if(kept.ids, [](AcDbObjectId id) { return !id.isValid() || id.isErased(); });
    kept.revision = revision();
    kept.generation = detail::liveGeneration();
  }
  return kept.ids;
}

// Filing. Counts are written before lists; a damaged count stops at the
// filer's first failure.

std::uint32_t FieldFiler::count(std::size_t size) {
  std::uint32_t value = static_cast<std::uint32_t>(size);
  if (reading_)
    filer_->readUInt32(&value);
  else
    filer_->writeUInt32(value);
  return filer_->filerStatus() == eOk ? value : 0;
}

std::int32_t FieldFiler::version(std::int32_t current) {
  if (!reading_) {
    filer_->writeUInt8(static_cast<std::uint8_t>(current));
    return current;
  }
  if (status() != eOk) return 0;
  std::uint8_t value = 0;
  if (filer_->readUInt8(&value) == eOk) return value;
  // A tagged filer refuses an item of another type without reading it: the
  // record begins with its first field.
  if (status() == acad::eInvalidDwgFile) filer_->resetFilerStatus();
  return 0;
}

void FieldFiler::field(double& value) { reading_ ? filer_->readDouble(&value) : filer_->writeDouble(value); }
void FieldFiler::field(std::int32_t& value) { reading_ ? filer_->readInt32(&value) : filer_->writeInt32(value); }
void FieldFiler::field(bool& value) { reading_ ? filer_->readBool(&value) : filer_->writeBool(value); }
void FieldFiler::field(std::wstring& value) { reading_ ? filer_->readString(&value) : filer_->writeString(value); }

void FieldFiler::field(AcGePoint3d& value) {
  double xyz[3] = {value.x, value.y, value.z};
  if (reading_) {
    filer_->readPoint3d(xyz);
    value = AcGePoint3d(xyz[0], xyz[1], xyz[2]);
  } else {
    filer_->writePoint3d(xyz);
  }
}

void FieldFiler::field(AcDbObjectId& value) {
  reading_ ? filer_->readHardPointerId(&value) : filer_->writeHardPointerId(value);
}

void FieldFiler::field(std::vector<AcDbObjectId>& values) {
  if (reading_)
    acad::readIdList(filer_, &acad::AcDbDwgFiler::readHardPointerId, values);
  else
    acad::writeIdList(filer_, &acad::AcDbDwgFiler::writeHardPointerId, values);
}

template <class T>
static void fileList(FieldFiler& f, std::vector<T>& values, std::uint32_t n, bool reading) {
  if (reading) values.assign(n, T{});
  for (T& value : values) {
    f.field(value);
    if (f.status() != eOk) break;
  }
}

void FieldFiler::field(std::vector<AcGePoint3d>& values) { fileList(*this, values, count(values.size()), reading_); }
void FieldFiler::field(std::vector<std::int32_t>& values) { fileList(*this, values, count(values.size()), reading_); }

void FieldFiler::field(std::map<std::int32_t, double>& values) {
  const std::uint32_t n = count(values.size());
  if (!reading_) {
    for (auto& [context, value] : values) {
      std::int32_t key = context;
      field(key);
      field(value);
    }
    return;
  }
  values.clear();
  for (std::uint32_t i = 0; i < n && status() == eOk; ++i) {
    std::int32_t key = 0;
    double value = 0;
    field(key);
    field(value);
    values[key] = value;
  }
}

// Drawings of before the material field hold the older layout, which is read
// with every family's material empty.
void PartsListData::file(FieldFiler& f) {
  const std::int32_t version = f.version(kVersion);
  f.field(name);
  f.records(families, [&](PartFamily& family) {
    f.field(family.name);
    f.field(family.guid);
    f.field(family.identifier);
    f.field(family.domain);
    f.field(family.partType);
    f.field(family.shape);
    f.field(family.style);
    if (version >= 1)
      f.field(family.material);
    else
      family.material.clear();
    f.field(family.sizes);
  });
}

ACAD_DEFINE_MEMBERS(AeccDbCivilRoot, L"AeccDbCivilRoot")
ACAD_DEFINE_MEMBERS(AeccDbSurfaceTin, L"AeccDbSurfaceTin")
ACAD_DEFINE_MEMBERS(AeccDbCogoPoint, L"AeccDbCogoPoint")
ACAD_DEFINE_MEMBERS(AeccDbSite, L"AeccDbSite")
ACAD_DEFINE_MEMBERS(AeccDbFeatureLine, L"AeccDbFeatureLine")
ACAD_DEFINE_MEMBERS(AeccDbFace, L"AeccDbFace")
ACAD_DEFINE_MEMBERS(AeccDbCatchmentArea, L"AeccDbCatchmentArea")

namespace {

// The area's outline block, made once: its name carries the area's handle.
ErrorStatus outlineBlock(const AeccDbCatchmentArea& area, const std::vector<AcGePoint3d>& outline,
                         AcDbObjectId& block) {
  acad::AcDbDatabase* database = area.database();
  if (!database) return acad::eNoDatabase;
  const std::wstring name = L"*U" + area.objectId().handle().getIntoAsciiBuffer();
  acad::AcDbBlockTable* blocks = nullptr;
  ErrorStatus status = acad::acdbOpenObject(blocks, database->blockTableId(), acad::kForRead);
  if (status != eOk) return status;
  if (blocks->getAt(name.c_str(), block) == eOk) {
    blocks->close();
    return eOk;
  }
  if ((status = blocks->upgradeOpen()) != eOk) {
    blocks->close();
    return status;
  }
  auto* record = new acad::AcDbBlockTableRecord;
  record->setName(name.c_str());
  status = blocks->add(block, record);
  blocks->close();
  if (status != eOk) {
    delete record;
    return status;
  }
  auto* polyline = new acad::AcDbPolyline;
  for (const AcGePoint3d& point : outline)
    polyline->addVertexAt(polyline->numVerts(), acad::AcGePoint2d(point.x, point.y));
  polyline->setClosed(true);
  status = record->appendAcDbEntity(polyline);
  if (status == eOk) {
    polyline->close();
  } else {
    // An empty block left behind would be found by name and stand for the outline.
    delete polyline;
    record->erase();
  }
  record->close();
  return status;
}

}  // namespace

ErrorStatus AeccDbCatchmentArea::explode(acad::AcDbVoidPtrArray& entitySet) const {
  const std::vector<AcGePoint3d>& outline = data().outline;
  if (outline.size() < 3) return acad::eNotApplicable;
  AcDbObjectId block;
  if (const ErrorStatus status = outlineBlock(*this, outline, block); status != eOk) return status;
  entitySet.append(new acad::AcDbBlockReference(AcGePoint3d(0, 0, 0), block));
  return eOk;
}
ACAD_DEFINE_MEMBERS(AeccDbAlignment, L"AeccDbAlignment")
ACAD_DEFINE_MEMBERS(AeccDbAligment, L"AeccDbAligment")
ACAD_DEFINE_MEMBERS(AeccDbCorridor, L"AeccDbCorridor")
ACAD_DEFINE_MEMBERS(AeccDbNetwork, L"AeccDbNetwork")
ACAD_DEFINE_MEMBERS(AeccDbPartsList, L"AeccDbPartsList")
ACAD_DEFINE_MEMBERS(AeccDbPartSize, L"AeccDbPartSize")
ACAD_DEFINE_MEMBERS(AeccDbPipe, L"AeccDbPipe")
ACAD_DEFINE_MEMBERS(AeccDbStructure, L"AeccDbStructure")

namespace {

template <class T>
acad::AcRxObject* construct() {
  return new T;
}

struct CivilClass {
  const wchar_t* name;
  const wchar_t* parent;
  const wchar_t* dxfName;
  acad::AcRxClass::PseudoConstructor constructor;
};

const CivilClass kCivilClasses[] = {
    {L"AeccDbCivilRoot", L"AcDbObject", L"AECC_CIVIL_ROOT", construct<AeccDbCivilRoot>},
    {L"AeccDbSurfaceTin", L"AcDbEntity", L"AECC_TIN_SURFACE", construct<AeccDbSurfaceTin>},
    {L"AeccDbCogoPoint", L"AcDbEntity", L"AECC_COGO_POINT", construct<AeccDbCogoPoint>},
    {L"AeccDbSite", L"AcDbObject", L"AECC_SITE", construct<AeccDbSite>},
    {L"AeccDbFeatureLine", L"AcDbEntity", L"AECC_FEATURE_LINE", construct<AeccDbFeatureLine>},
    {L"AeccDbFace", L"AcDbEntity", L"AECC_FACE", construct<AeccDbFace>},
    {L"AeccDbCatchmentArea", L"AcDbEntity", L"AECC_CATCHMENT_AREA", construct<AeccDbCatchmentArea>},
    {L"AeccDbAlignment", L"AcDbEntity", L"AECC_ALIGNMENT", construct<AeccDbAlignment>},
    {L"AeccDbAligment", L"AcDbEntity", L"AECC_ALIGMENT", construct<AeccDbAligment>},
    {L"AeccDbCorridor", L"AcDbEntity", L"AECC_CORRIDOR", construct<AeccDbCorridor>},
    {L"AeccDbNetwork", L"AcDbObject", L"AECC_NETWORK", construct<AeccDbNetwork>},
    {L"AeccDbPartsList", L"AcDbObject", L"AECC_PARTS_LIST", construct<AeccDbPartsList>},
    {L"AeccDbPartSize", L"AcDbObject", L"AECC_PART_SIZE", construct<AeccDbPartSize>},
    {L"AeccDbPipe", L"AcDbEntity", L"AECC_PIPE", construct<AeccDbPipe>},
    {L"AeccDbStructure", L"AcDbEntity", L"AECC_STRUCTURE", construct<AeccDbStructure>},
    {L"AecDbPropertySetDef", L"AcDbObject", L"AEC_PROPERTY_SET_DEF", construct<AecDbPropertySetDef>},
    {L"AecDbPropertySet", L"AcDbObject", L"AEC_PROPERTY_SET", construct<AecDbPropertySet>},
};

constexpr const wchar_t* kRootKey = L"AECC_CIVIL";

}  // namespace

void registerClasses() {
  static const bool registered = [] {
    for (const CivilClass& civilClass : kCivilClasses)
      acad::newAcRxClass(civilClass.name, civilClass.parent, 0, 0, 0, civilClass.constructor, civilClass.dxfName,
                         L"AeccCivil");
    acad::acrxBuildClassHierarchy();
    return true;
  }();
  (void)registered;
}

AeccDbCivilRoot* openRoot(acad::AcDbDatabase* database, acad::OpenMode mode, bool create) {
  if (!database) return nullptr;
  registerClasses();
  acad::AcDbDictionary* objects = nullptr;
  if (acad::acdbOpenObject(objects, database->namedObjectsDictionaryId(), acad::kForRead) != eOk) return nullptr;
  AcDbObjectId rootId;
  if (objects->getAt(kRootKey, rootId) != eOk) {
    if (!create || objects->upgradeOpen() != eOk) {
      objects->close();
      return nullptr;
    }
    auto* root = new AeccDbCivilRoot;
    if (objects->setAt(kRootKey, root, rootId) != eOk) {
      delete root;
      objects->close();
      return nullptr;
    }
    root->close();
  }
  objects->close();
  AeccDbCivilRoot* root = nullptr;
  acad::acdbOpenObject(root, rootId, mode);
  return root;
}

ErrorStatus addToModelSpace(acad::AcDbDatabase* database, acad::AcDbEntity* entity, AcDbObjectId& id) {
  acad::AcDbBlockTableRecord* model = nullptr;
  ErrorStatus status = acad::acdbOpenObject(
      model, acad::detail::findRecord(database->blockTableId(), acad::ACDB_MODEL_SPACE), acad::kForWrite);
  if (status != eOk) return status;
  status = model->appendAcDbEntity(id, entity);
  model->close();
  return status;
}

ErrorStatus addOwned(acad::AcDbDatabase* database, AcDbObjectId owner, acad::AcDbObject* object, AcDbObjectId& id) {
  ErrorStatus status = database->addAcDbObject(id, object);
  if (status != eOk) return status;
  return object->setOwnerId(owner);
}

}  // namespace civil
