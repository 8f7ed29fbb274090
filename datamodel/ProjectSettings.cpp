/*
 * Keeps the project folders and the project note of a drawing in one dictionary record and derives
 * the module folders from them. The four accessors differ only in the callback they hand to
 * withProjSetVars, which finds, opens and closes the record around it. The module folder functions
 * sit on top: they take the folder stored under "PatternPath" or fall back to the template path,
 * then append the part for the module.
 */
#include "datamodel/ProjectSettings.h"

#include <functional>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "dbopen/ShellServices.h"
#include "foundation/qorPaths.h"
#include "objects/qorProjSetVars.h"

using namespace acad;

namespace {

// The one road of the four functions: the record, made when missing, opened
// through the shared list. The setters switch it to write for the change; the
// record is closed changed in every case.
bool withProjSetVars(AcDbDatabase* database, bool create, const qorString& label,
                     const std::function<bool(qorProjSetVars*)>& use) {
  AcDbObjectId dictionary;
  if (!_GetProjSetVarsDict(database, dictionary, create)) return false;
  const AcDbObjectId id = _getOrAddDictionaryEntry(
      database, dictionary, L"QORPROJSETVARS", [] { return new qorProjSetVars; }, L"ProjSetVar", label, label);
  TAcadOpenObj* record = _OpenqorProjSetVars(database, id);
  if (!record) return false;
  bool result = false;
  if (qorProjSetVars* vars = record->GetQorProjSetVars()) {
    if (!create) {
      result = use(vars);
    } else if (_UpgradeOpen(vars, label)) {
      result = use(vars);
      _DowngradeOpen(vars, label);
    }
  }
  _CloseAcDbObject(&record, true, label);
  return result;
}

constexpr const wchar_t* kCommonFiles = L"gemeinsame Dateien/";

bool isSharedKind(TqorModul kind) { return kind == kModulHost || kind == kModulTool; }

}  // namespace

qorString _GetProjTempDir(AcDbDatabase* database, const qorString& key) {
  qorString folder;
  // The answer of withProjSetVars is not needed: when it fails before the callback, the folder is
  // still empty.
  withProjSetVars(database, false, L"_GetProjTempDir", [&](qorProjSetVars* vars) {
    folder = vars->Get_ProjTempDir(key);
    return true;
  });
  return folder;
}

bool _SetProjTempDir(AcDbDatabase* database, const qorString& key, const qorString& folder) {
  return withProjSetVars(database, true, L"_SetProjTempDir",
                         [&](qorProjSetVars* vars) { return vars->Set_ProjTempDir(key, folder); });
}

qorString _GetProjNote(AcDbDatabase* database) {
  qorString note;
  withProjSetVars(database, false, L"_GetProjNote", [&](qorProjSetVars* vars) {
    note = vars->Get_ProjNote();
    return true;
  });
  return note;
}

bool _SetProjNote(AcDbDatabase* database, const qorString& note) {
  return withProjSetVars(database, true, L"_SetProjNote",
                         [&](qorProjSetVars* vars) { return vars->Set_ProjNote(note); });
}

qorString _GetProjectModulDir(AcDbDatabase* database, TqorModul kind) {
  qorString project = _GetProjTempDir(database, L"PatternPath");
  // An unset key and a record that cannot be opened look alike here, and both lead to the template
  // path.
  if (project.IsEmpty()) project = _GetTemplatePath();
  project = _AddBackslash(project);
  // With a project folder "P/", kModulHost gives "P/gemeinsame Dateien/".
  if (isSharedKind(kind)) return project + kCommonFiles;
  return project + _GetModulCode(kind, true) + L"/";
}

qorString _GetProjectModulBinDir(AcDbDatabase* database, TqorModul kind) {
  const qorString folder = _GetProjectModulDir(database, kind);
  return isSharedKind(kind) ? folder : folder + L"bin/";
}
