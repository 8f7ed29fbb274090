/*
 * Stores a named material's diffuse colour and map, channel flags, mode and translucence, and ties
 * materials to entities and to the drawing's dictionary. Setters with a range refuse values
 * outside it, whereas the file readers mostly replace them by a default. Giving an entity a
 * material by name asks the database for its material dictionary, which is made on first request,
 * looks the name up and hands the id to the other overload, which checks its type and database.
 * The DWG pair depends on equal order, the DXF pair on group codes.
 */
#include "platform/acad/DbMaterial.h"

#include <cmath>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbMaterial, L"AcDbMaterial")

using detail::readField;
using detail::setField;

ErrorStatus AcDbMaterial::setName(const wchar_t* name) {
  if (!name || !*name) return eInvalidInput;
  return setField(this, name_, std::wstring(name));
}

// The pointer leads into the field itself; copy the text before the next setName.
const wchar_t* AcDbMaterial::name() const { return readField(this, name_).c_str(); }

ErrorStatus AcDbMaterial::setDescription(const wchar_t* description) {
  return setField(this, description_, std::wstring(description ? description : L""));
}

const wchar_t* AcDbMaterial::description() const { return readField(this, description_).c_str(); }

void AcDbMaterial::setDiffuse(const AcGiMaterialColor& color, const AcGiMaterialMap& map) {
  assertWriteEnabled();
  diffuseColor_ = color;
  diffuseMap_ = map;
}

void AcDbMaterial::diffuse(AcGiMaterialColor& color, AcGiMaterialMap& map) const {
  assertReadEnabled();
  color = diffuseColor_;
  map = diffuseMap_;
}

ErrorStatus AcDbMaterial::setChannelFlags(AcGiMaterialTraits::ChannelFlags flags) {
  // One unknown bit refuses the whole value here, while channelsOf drops such bits from file data
  // and keeps the rest.
  if (flags & ~AcGiMaterialTraits::kUseAll) return eInvalidInput;
  return setField(this, channels_, flags);
}

AcGiMaterialTraits::ChannelFlags AcDbMaterial::channelFlags() const { return readField(this, channels_); }

ErrorStatus AcDbMaterial::setMode(AcGiMaterialTraits::Mode mode) {
  if (mode != AcGiMaterialTraits::kRealistic && mode != AcGiMaterialTraits::kAdvanced) return eInvalidInput;
  return setField(this, mode_, mode);
}

AcGiMaterialTraits::Mode AcDbMaterial::mode() const { return readField(this, mode_); }

ErrorStatus AcDbMaterial::setTranslucence(double value) {
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(value >= 0 && value <= 1)) return eInvalidInput;
  return setField(this, translucence_, value);
}

double AcDbMaterial::translucence() const { return readField(this, translucence_); }

namespace {

// Values read from a file are kept inside the ranges the setters keep.
double unitRange(double value, double fallback) { return value >= 0 && value <= 1 ? value : fallback; }

// Compares as a 64-bit number before the cast, so a number outside the range does not become an
// enumerator; it gives planar instead. tilingOf and sourceOf work alike, with their own defaults.
AcGiMapper::Projection projectionOf(int64_t value) {
  return value >= AcGiMapper::kInheritProjection && value <= AcGiMapper::kSphere
             ? static_cast<AcGiMapper::Projection>(value)
             : AcGiMapper::kPlanar;
}

AcGiMapper::Tiling tilingOf(int64_t value) {
  return value >= AcGiMapper::kInheritTiling && value <= AcGiMapper::kClamp ? static_cast<AcGiMapper::Tiling>(value)
                                                                             : AcGiMapper::kTile;
}

AcGiMaterialMap::Source sourceOf(int64_t value) {
  return value >= AcGiMaterialMap::kScene && value <= AcGiMaterialMap::kProcedural
             ? static_cast<AcGiMaterialMap::Source>(value)
             : AcGiMaterialMap::kFile;
}

AcGiMaterialTraits::ChannelFlags channelsOf(int64_t value) {
  return static_cast<AcGiMaterialTraits::ChannelFlags>(value & AcGiMaterialTraits::kUseAll);
}

}  // namespace

ErrorStatus AcDbMaterial::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // Values are stored by position without tags, so the order and the types here must match
  // dwgInFields.
  filer->writeString(name_);
  filer->writeString(description_);
  filer->writeUInt8(diffuseColor_.method());
  filer->writeDouble(diffuseColor_.factor());
  filer->writeUInt32(diffuseColor_.color().color());
  filer->writeUInt8(diffuseMap_.source());
  filer->writeString(diffuseMap_.sourceFileName());
  filer->writeDouble(diffuseMap_.blendFactor());
  filer->writeUInt8(diffuseMap_.mapper().projection());
  filer->writeUInt8(diffuseMap_.mapper().uTiling());
  filer->writeUInt32(channels_);
  filer->writeUInt8(mode_);
  filer->writeDouble(translucence_);
  return filer->filerStatus();
}

ErrorStatus AcDbMaterial::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  uint8_t method = 0, source = 0, projection = 0, tiling = 0, mode = 0;
  uint32_t color = 0, channels = 0;
  double factor = 1, blend = 1, translucence = 0;
  std::wstring file;
  filer->readString(&name_);
  filer->readString(&description_);
  filer->readUInt8(&method);
  filer->readDouble(&factor);
  filer->readUInt32(&color);
  filer->readUInt8(&source);
  filer->readString(&file);
  filer->readDouble(&blend);
  filer->readUInt8(&projection);
  filer->readUInt8(&tiling);
  filer->readUInt32(&channels);
  filer->readUInt8(&mode);
  filer->readDouble(&translucence);
  // The locals above are used only once the whole record has been read, so a failed read leaves
  // colour, map, flags and translucence as they were; the two strings go straight into their
  // fields.
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // Method and mode have no fallback here: a number too high refuses the object, before the casts
  // below.
  if (method > AcGiMaterialColor::kOverride || mode > AcGiMaterialTraits::kAdvanced) return eInvalidDwgFile;
  diffuseColor_.setMethod(static_cast<AcGiMaterialColor::Method>(method));
  // Out-of-range factors are replaced, not clamped: 1.7 and -0.2 both become 1.
  diffuseColor_.setFactor(unitRange(factor, 1.0));
  AcCmEntityColor entityColor;
  entityColor.setColor(color);
  diffuseColor_.setColor(entityColor);
  diffuseMap_.setSource(sourceOf(source));
  diffuseMap_.setSourceFileName(file.c_str());
  diffuseMap_.setBlendFactor(unitRange(blend, 1.0));
  AcGiMapper mapper;
  mapper.setProjection(projectionOf(projection));
  mapper.setUTiling(tilingOf(tiling));
  diffuseMap_.setMapper(mapper);
  channels_ = channelsOf(channels);
  mode_ = static_cast<AcGiMaterialTraits::Mode>(mode);
  translucence_ = unitRange(translucence, 0.0);
  return eOk;
}

// The groups of the diffuse channel, the channel flags and the translucence;
// the other channels are written with their defaults by leaving them out.
ErrorStatus AcDbMaterial::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbMaterial");
  filer->writeString(1, name_);
  if (!description_.empty()) filer->writeString(2, description_);
  filer->writeInt16(71, diffuseColor_.method());
  filer->writeDouble(41, diffuseColor_.factor());
  // The packed colour is unsigned and the group signed; the casts here and in dxfInFields undo
  // each other, so 4294967295 goes out as -1 and comes back unchanged.
  filer->writeInt32(91, static_cast<int32_t>(diffuseColor_.color().color()));
  filer->writeDouble(42, diffuseMap_.blendFactor());
  filer->writeInt16(72, diffuseMap_.source());
  filer->writeString(3, diffuseMap_.sourceFileName());
  filer->writeInt16(73, diffuseMap_.mapper().projection());
  filer->writeInt16(74, diffuseMap_.mapper().uTiling());
  filer->writeDouble(148, translucence_);
  filer->writeInt32(94, static_cast<int32_t>(channels_));
  return filer->filerStatus();
}

ErrorStatus AcDbMaterial::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbMaterial")) return filer->filerStatus();
  // A copy is altered by groups 73 and 74 and put back after the loop, since the map takes a whole
  // mapper. Starting from the present one keeps settings for which no group comes.
  AcGiMapper mapper = diffuseMap_.mapper();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 1: name_ = item.text; break;
      case 2: description_ = item.text; break;
      // A number other than 1 means inheriting, whereas dwgInFields refuses a method above
      // kOverride.
      case 71: diffuseColor_.setMethod(item.integer == 1 ? AcGiMaterialColor::kOverride : AcGiMaterialColor::kInherit); break;
      case 41: diffuseColor_.setFactor(unitRange(item.real, 1.0)); break;
      case 91: {
        AcCmEntityColor color;
        color.setColor(static_cast<uint32_t>(item.integer));
        diffuseColor_.setColor(color);
        break;
      }
      case 42: diffuseMap_.setBlendFactor(unitRange(item.real, 1.0)); break;
      case 72: diffuseMap_.setSource(sourceOf(item.integer)); break;
      case 3: diffuseMap_.setSourceFileName(item.text.c_str()); break;
      case 73: mapper.setProjection(projectionOf(item.integer)); break;
      case 74: mapper.setUTiling(tilingOf(item.integer)); break;
      case 148: translucence_ = unitRange(item.real, 0.0); break;
      case 94: channels_ = channelsOf(item.integer); break;
      default: break;
    }
  }
  diffuseMap_.setMapper(mapper);
  return filer->filerStatus();
}

// AcDbEntity's material, kept here with the class it names.

AcDbObjectId AcDbEntity::materialId() const { return readField(this, material_); }

std::wstring AcDbEntity::material() const {
  auto* material = AcDbMaterial::cast(detail::objectOf(readField(this, material_)));
  // An id that leads to no material reads as "ByLayer", so callers get a name in either case.
  return material ? material->name_ : L"ByLayer";
}

ErrorStatus AcDbEntity::setMaterial(AcDbObjectId material, bool) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (material.isNull()) return eInvalidInput;
  if (material.isErased() || !AcDbMaterial::cast(detail::objectOf(material))) return eWrongObjectType;
  // An entity that is in no database yet skips this test and accepts a material from whichever
  // drawing; otherwise both must belong to the same one.
  if (database() && material.database() != database()) return eWrongDatabase;
  return setField(this, material_, material);
}

ErrorStatus AcDbEntity::setMaterial(const wchar_t* materialName, bool doSubents) {
  if (!materialName || !*materialName) return eInvalidInput;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  AcDbDictionary* dictionary = nullptr;
  // Asking for the id may create the dictionary. A dictionary that cannot be opened and a name
  // that is not in it give the same error.
  if (acdbOpenObject(dictionary, db->materialDictionaryId(), kForRead) != eOk) return eKeyNotFound;
  AcDbObjectId id;
  const ErrorStatus found = dictionary->getAt(materialName, id);
  // Closed before the result is looked at, so that neither outcome leaves the dictionary open.
  dictionary->close();
  return found == eOk ? setMaterial(id, doSubents) : eKeyNotFound;
}

// The host's drawings always hold the dictionary with its three standard
// materials; here it is made the first time it is asked for (also for
// drawings of files that lack it), so that drawings which never use
// materials keep their handles. Making it is the host's own doing: it does
// not count as a change of the drawing.
AcDbObjectId AcDbDatabase::materialDictionaryId() const {
  auto* named = AcDbDictionary::cast(detail::objectOf(namedObjects_));
  if (!named) return AcDbObjectId();
  constexpr wchar_t kKey[] = L"ACAD_MATERIAL";
  auto self = const_cast<AcDbDatabase*>(this);
  AcDbObjectId id;
  // The dictionary is reached without opening it, so its writer_ flag is raised for the call and
  // then set back to its former value, which may already be true if someone has it open for
  // writing.
  const bool wasWriter = static_cast<AcDbObject*>(named)->writer_;
  static_cast<AcDbObject*>(named)->writer_ = true;
  const bool found = named->getAt(kKey, id) == eOk;
  static_cast<AcDbObject*>(named)->writer_ = wasWriter;
  if (found) return id;

  // Saved before the dictionary is added and written back at the end, so the additions do not show
  // in the modification state.
  const int16_t dbmod = dbmod_;
  auto* dictionary = new AcDbDictionary;
  static_cast<AcDbObject*>(named)->writer_ = true;
  const ErrorStatus added = named->setAt(kKey, dictionary, id);
  static_cast<AcDbObject*>(named)->writer_ = wasWriter;
  if (added != eOk) {
    // setAt has failed, so no database owns the new dictionary and it must be freed here.
    delete dictionary;
    return AcDbObjectId();
  }
  // A material taken in by the dictionary belongs to the database and is closed, not deleted; one
  // that was refused still belongs to this method and is deleted.
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Global"}) {
    auto* material = new AcDbMaterial;
    material->setName(name);
    AcDbObjectId materialId;
    if (dictionary->setAt(name, material, materialId) == eOk) material->close();
    else delete material;
  }
  dictionary->close();
  self->dbmod_ = dbmod;
  return id;
}

}  // namespace acad
