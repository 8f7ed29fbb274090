// Render materials through the interface. These exports do their own work on
// the host's material objects and the drawing's materials dictionary, through
// the shared opens, and name themselves in their messages.
//
// A module knows a material by its name with "," turned into "_" and a
// texture by a bare name: the picture "<name>.jpg" in the common-files folder.
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbMaterial.h"
#include "platform/win/Files.h"

using namespace acad;

namespace {

qorString _MaterialName(const char* name) {
  qorString material(name ? name : "");
  material.Replace(L",", L"_");
  return material;
}

void reportStatus(const wchar_t* format, const wchar_t* exportName, ErrorStatus status) {
  qorString message;
  message.Format(format, exportName, acadErrorStatusText(status));
  _PrintMessage(message);
}

// The texture's picture, empty when there is none. The name comes from a
// module and is put into a path: a name that could climb out of the
// common-files folder or name another drive counts as not found. A single dot
// is part of ordinary names ("Holz.Eiche").
qorString texturePath(const char* texture) {
  const qorString name(texture ? texture : "");
  for (const wchar_t* unsafe : {L"\\", L"/", L":", L".."})
    if (name.Find(unsafe) >= 0) return {};
  const qorString path = _GetCommonFilesDir() + name + L".jpg";
  if (win::PathFileExistsW(path.GetWide()) != 1) return {};
  return path;
}

// Runs work(material) on the material the handle names, opened for read under
// the export's name; false without running it for anything else. The null
// handle is no object and is not looked up.
template <class Work>
bool withMaterial(AcApDocument* document, TObjectHandle handle, const wchar_t* exportName, Work&& work) {
  if (!handle) return false;
  AcDbDatabase* database = document->database();
  TAcadOpenObj* record = _OpenAcDbObject(database, _HandleObjectId(handle), kForRead, exportName);
  if (!record) return false;
  auto* material = AcDbMaterial::cast(record->Object);
  const bool changed = material && work(material);
  _CloseAcDbObject(&record, changed, exportName);
  return material != nullptr;
}

// A change to the material: true only when the upgrade to write succeeded and
// the change did.
template <class Change>
bool changeMaterial(AcApDocument* document, TObjectHandle handle, const wchar_t* exportName, Change&& change) {
  bool changed = false;
  withMaterial(document, handle, exportName, [&](AcDbMaterial* material) {
    if (!_UpgradeOpen(material, exportName)) return false;
    changed = change(material);
    _DowngradeOpen(material, exportName);
    return changed;
  });
  return changed;
}

// A text of the material for a string export; empty for anything else, the
// null handle too.
template <class Read>
int materialText(TExportName name, ModelHandle model, TObjectHandle handle, char* dst, Read&& read) {
  return _ModelExport(name, model, true, 0, [&](int& size, AcApDocument* document) {
    qorString text;
    withMaterial(document, handle, qorString(name.name).GetWide(), [&](AcDbMaterial* material) {
      text = read(*material);
      return false;
    });
    size = _ExportString(TExportResultKey(name.name, document).Add(handle), text, dst);
  });
}

// The new material with every trait that could be set; a failing setter is
// reported and the creation goes on.
AcDbMaterial* newMaterial(const qorString& name, const char* description, const char* texture, TColor diffuse,
                          double translucence) {
  static const wchar_t* const caller = L"MaterialCreate";
  auto* material = new AcDbMaterial;
  if (const ErrorStatus status = material->setName(name.GetWide()); status != eOk)
    reportStatus(L"%s: error mat->setName (%s)", caller, status);
  if (description) {
    if (const ErrorStatus status = material->setDescription(qorString(description).GetWide()); status != eOk)
      reportStatus(L"%s: error mat->setDescription (%s)", caller, status);
  }
  AcGiMaterialColor color;
  color.setMethod(AcGiMaterialColor::kOverride);
  color.setFactor(1.0);
  // The interface's colour holds red in its lowest byte.
  color.setColor(AcCmEntityColor(diffuse & 0xFF, (diffuse >> 8) & 0xFF, (diffuse >> 16) & 0xFF));
  AcGiMaterialMap map;
  if (const qorString path = texturePath(texture); !path.IsEmpty()) {
    map.setSourceFileName(path.GetWide());
    AcGiMapper mapper = map.mapper();
    mapper.setProjection(AcGiMapper::kBox);
    map.setMapper(mapper);
  }
  material->setDiffuse(color, map);
  if (const ErrorStatus status = material->setChannelFlags(AcGiMaterialTraits::kUseDiffuse); status != eOk)
    reportStatus(L"%s: error mat->setChannelFlags (%s)", caller, status);
  if (const ErrorStatus status = material->setMode(AcGiMaterialTraits::kRealistic); status != eOk)
    reportStatus(L"%s: error mat->setMode (%s)", caller, status);
  if (const ErrorStatus status = material->setTranslucence(translucence); status != eOk)
    reportStatus(L"%s: error mat->setTranslucence (%s)", caller, status);
  return material;
}

}  // namespace

// An existing material is returned as it is: a module that creates its
// materials at every start must not undo what the operator changed since.
TObjectHandle MaterialCreate(ModelHandle model, const char* name, const char* description, const char* texture,
                             TColor diffuse, double translucence) {
  static const wchar_t* const caller = L"MaterialCreate";
  const qorString key = _MaterialName(name);
  return _ModelExport("MaterialCreate", model, !key.IsEmpty(), TObjectHandle{nullptr},
                      [&](TObjectHandle& handle, AcApDocument* document) {
                        AcDbDatabase* database = document->database();
                        const AcDbObjectId dictionaryId = database->materialDictionaryId();
                        if (dictionaryId.isNull()) return;
                        TAcadOpenObj* record = _OpenDictionary(database, dictionaryId, kForRead, caller);
                        if (!record) return;
                        auto* dictionary = AcDbDictionary::cast(record->Object);
                        AcDbObjectId id;
                        bool added = false;
                        const ErrorStatus found = _getAtDictionary(dictionary, key, id, true);
                        if (found == eKeyNotFound) {
                          AcDbMaterial* material = newMaterial(key, description, texture, diffuse, translucence);
                          added = _setAtDictionary(dictionary, key, material, id, caller, false);
                          if (added) {
                            _CloseNewlyAcDbObject(database, &material, caller);
                          } else {
                            delete material;
                            id = AcDbObjectId();
                          }
                        } else if (found != eOk) {
                          id = AcDbObjectId();
                        }
                        _CloseAcDbObject(&record, added, caller);
                        handle = _ObjectIdHandle(id);
                      });
}

TObjectHandle MaterialGetByName(ModelHandle model, const char* name) {
  static const wchar_t* const caller = L"MaterialGetByName";
  const qorString key = _MaterialName(name);
  return _ModelExport("MaterialGetByName", model, !key.IsEmpty(), TObjectHandle{nullptr},
                      [&](TObjectHandle& handle, AcApDocument* document) {
                        AcDbDatabase* database = document->database();
                        TAcadOpenObj* record =
                            _OpenDictionary(database, database->materialDictionaryId(), kForRead, caller);
                        if (!record) return;
                        AcDbObjectId id;
                        if (_getAtDictionary(AcDbDictionary::cast(record->Object), key, id, true) != eOk)
                          id = AcDbObjectId();
                        _CloseAcDbObject(&record, false, caller);
                        handle = _ObjectIdHandle(id);
                      });
}

int MaterialGetName(ModelHandle model, TObjectHandle material, char* dst) {
  return materialText("MaterialGetName", model, material, dst,
                      [](const AcDbMaterial& m) { return qorString(m.name()); });
}

int MaterialGetDescript(ModelHandle model, TObjectHandle material, char* dst) {
  return materialText("MaterialGetDescript", model, material, dst,
                      [](const AcDbMaterial& m) { return qorString(m.description()); });
}

bool MaterialSetDescript(ModelHandle model, TObjectHandle material, const char* description) {
  static const wchar_t* const caller = L"MaterialSetDescript";
  return _ModelExport(
      "MaterialSetDescript", model, material != nullptr, false, [&](bool& done, AcApDocument* document) {
        done = changeMaterial(document, material, caller, [&](AcDbMaterial* m) {
          const ErrorStatus status = m->setDescription(qorString(description ? description : "").GetWide());
          if (status == eOk) return true;
          reportStatus(L"%s: error mat->setDescription (%s)", caller, status);
          return false;
        });
      });
}

int MaterialGetTextur(ModelHandle model, TObjectHandle material, char* dst) {
  return materialText("MaterialGetTextur", model, material, dst, [](const AcDbMaterial& m) {
    AcGiMaterialColor color;
    AcGiMaterialMap map;
    m.diffuse(color, map);
    return _GetFileName(map.sourceFileName(), false);
  });
}

// The mapper stays as it is: a material made without a picture keeps its
// projection when it gets one later.
bool MaterialSetTextur(ModelHandle model, TObjectHandle material, const char* texture) {
  return _ModelExport("MaterialSetTextur", model, material != nullptr, false, [&](bool& done, AcApDocument* document) {
    done = changeMaterial(document, material, L"MaterialSetTextur", [&](AcDbMaterial* m) {
      AcGiMaterialColor color;
      AcGiMaterialMap map;
      m->diffuse(color, map);
      if (const qorString path = texturePath(texture); !path.IsEmpty()) map.setSourceFileName(path.GetWide());
      m->setDiffuse(color, map);
      return true;
    });
  });
}
