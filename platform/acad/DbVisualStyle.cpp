/*
 * Saves and loads a visual style's description and type number through the drawing and DXF filers,
 * and finds or builds the dictionary that keeps a drawing's styles. A lookup by name first asks
 * for the dictionary, which is created and filled if the drawing has none, and then searches it
 * for the entry. The new dictionary stays open while the standard styles are added, and both it
 * and the styles are closed before its id is returned.
 */
#include "platform/acad/DbVisualStyle.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbVisualStyle, L"AcDbVisualStyle")

namespace {

struct StandardStyle {
  const wchar_t* name;
  int16_t type;
};

// Each name becomes both the dictionary key and the style's description, so lookups by name depend
// on these spellings.
constexpr StandardStyle kStandardStyles[] = {
    {L"2dWireframe", 4}, {L"Wireframe", 5}, {L"Hidden", 6},          {L"Realistic", 8},
    {L"Conceptual", 9},  {L"Shaded", 2},    {L"Shades of Gray", 25},
};

// Null means either that the dictionary could not be opened for reading or that it has no such
// key; callers cannot tell the two apart.
AcDbObjectId entryOf(AcDbObjectId dictionaryId, const wchar_t* key) {
  AcDbDictionary* dictionary = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(dictionary, dictionaryId, kForRead) != eOk) return id;
  if (dictionary->getAt(key, id) != eOk) id = AcDbObjectId::kNull;
  dictionary->close();
  return id;
}

}  // namespace

ErrorStatus AcDbVisualStyle::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(description_);
  filer->writeInt16(type_);
  return filer->filerStatus();
}

// The values carry no group codes here, so they must be read in the order dwgOutFields writes
// them: the string, then the number.
ErrorStatus AcDbVisualStyle::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&description_);
  filer->readInt16(&type_);
  return filer->filerStatus();
}

ErrorStatus AcDbVisualStyle::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbVisualStyle");
  filer->writeString(2, description_);
  filer->writeInt16(70, type_);
  filer->writeInt16(291, 0);  // not the host's internal style; readers look for it
  return filer->filerStatus();
}

ErrorStatus AcDbVisualStyle::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbVisualStyle")) return filer->filerStatus();
  DxfGroup item;
  // Groups may come in any order, and codes other than 2 and 70, such as the 291 written by
  // dxfOutFields, are read and dropped. A missing group leaves its field alone, so a new style
  // without a 70 keeps type 4.
  while (filer->readItem(item) == eOk) {
    if (item.code == 2) description_ = item.text;
    if (item.code == 70) type_ = static_cast<int16_t>(item.integer);
  }
  return filer->filerStatus();
}

AcDbObjectId acdbVisualStyleDictionaryId(AcDbDatabase* database, bool create) {
  if (!database) return AcDbObjectId::kNull;
  const AcDbObjectId existing = entryOf(database->namedObjectsDictionaryId(), L"ACAD_VISUALSTYLE");
  if (!existing.isNull() || !create) return existing;
  AcDbDictionary* named = nullptr;
  if (acdbOpenObject(named, database->namedObjectsDictionaryId(), kForWrite) != eOk) return AcDbObjectId::kNull;
  auto* styles = new AcDbDictionary;
  AcDbObjectId id;
  // On failure the new dictionary still belongs to this function and is deleted; on success it
  // belongs to the database and is closed at the end instead.
  if (named->setAt(L"ACAD_VISUALSTYLE", styles, id) != eOk) {
    delete styles;
    named->close();
    return AcDbObjectId::kNull;
  }
  named->close();
  for (const StandardStyle& standard : kStandardStyles) {
    auto* style = new AcDbVisualStyle;
    style->description_ = standard.name;
    style->type_ = standard.type;
    AcDbObjectId styleId;
    // A style that cannot be entered is dropped and the loop goes on, so one failure does not cost
    // the drawing the other styles.
    if (styles->setAt(standard.name, style, styleId) == eOk)
      style->close();
    else
      delete style;
  }
  styles->close();
  return id;
}

AcDbObjectId acdbVisualStyleId(AcDbDatabase* database, const wchar_t* name) {
  if (!name) return AcDbObjectId::kNull;
  // The dictionary is requested with its default of create, so even a lookup can add it to the
  // drawing.
  const AcDbObjectId id = entryOf(acdbVisualStyleDictionaryId(database), name);
  // An entry of another class under this name counts as not found.
  return AcDbVisualStyle::cast(detail::objectOf(id)) ? id : AcDbObjectId::kNull;
}

}  // namespace acad
