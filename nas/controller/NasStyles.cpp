// The presentation styles (".ndp" files) and the five INI files of the
// cadastral map: where they are found, the active style in the parameter text,
// loading only what changed on disk, and the view-size filter levels.
#include "datamodel/ProjectSettings.h"
#include "foundation/IniFile.h"
#include "foundation/qorPaths.h"
#include "nas/controller/Nas.h"
#include "platform/acad/Documents.h"
#include "platform/win/FindFile.h"

namespace {

// Finds the style files, keeps the INI files open in owned slots and derives the filter levels
// from them. A file in the project's folder takes precedence over the module's file of the same
// name. The active style name decides which file fills the style slot; it is cached and comes from
// the parameter text or, failing that, the default. LoadIniFiles brings the slots up to date and
// then rebuilds the levels, which need both the table file and the style file. GetStyleIni
// triggers this on first use.
constexpr std::uint8_t kModulNas = 23;
constexpr const wchar_t* kStyleExtension = L".ndp";
// While the cached name equals this text, GetActiveStyle consults the parameters; an empty name
// leads to the default instead.
constexpr const wchar_t* kStyleNotSet = L"style not set";

qorString numbered(const wchar_t* stem, int i) {
  qorString key;
  key.Format(L"%s%d", stem, i);
  return key;
}

}  // namespace

// The module path is returned without checking that the file exists.
qorString TNas::IniPath(const qorString& name) {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  const qorString project = database ? _GetProjectModulBinDir(database, kModulNas) + name : qorString();
  if (!project.IsEmpty() && win::PathFileExistsW(project)) return project;
  return _GetModulBinDir(kModulNas) + name;
}

void TNas::FindStyles(std::uint8_t modulKind) {
  // A filled list is not searched again; GetStyles empties it first to force a refresh.
  if (styleNames_.GetCount() > 0) return;
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  const qorString folders[] = {_GetModulBinDir(modulKind),
                               database ? _GetProjectModulBinDir(database, modulKind) : qorString()};
  for (const qorString& folder : folders) {
    if (folder.IsEmpty()) continue;
    win::WIN32_FIND_DATAW data;
    win::HANDLE find = win::FindFirstFileW(_AddBackslash(folder) + L"*" + kStyleExtension, &data);
    // Nothing was opened for this folder, so there is no handle to close.
    if (find == win::INVALID_HANDLE_VALUE) continue;
    do {
      if (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
      qorString name = data.cFileName;
      if (const int dot = name.Find(L"."); dot >= 0) name = name.Mid(0, dot);
      bool listed = false;
      // A style present in both folders is listed once.
      for (int i = 0; i < styleNames_.GetCount() && !listed; ++i) listed = styleNames_[i] == name;
      if (!listed) styleNames_.Add(name);
    } while (win::FindNextFileW(find, &data));
    win::FindClose(find);
  }
}

qorArray<qorString> TNas::GetStyles(bool refresh) {
  if (refresh) styleNames_.RemoveAll();
  FindStyles(kModulNas);
  return styleNames_;
}

qorString TNas::GetActiveStyle() {
  if (styleName_ == qorString(kStyleNotSet)) styleName_ = GetStyleFromParams(GetParams());
  if (styleName_.IsEmpty()) styleName_ = GetDefaultStyleName();
  return styleName_;
}

// A viewport not named (a caller without a view) leaves the request to the
// next view change.
void TNas::ApplyStyle(const acad::AcDbObjectId& viewport, qorString& params, const qorString& style) {
  qorStringList<qorString> lines;
  lines.SetText(params);
  // Only the style entry is set; params is rewritten in place and the caller has to store it.
  lines.SetOrAddValue(L"style", style);
  params = lines.GetText();
  if (!viewport.isNull()) RequestRedraw(viewport);
}

void TNas::SetActiveStyle(const acad::AcDbObjectId& viewport, const qorString& style) {
  // Set directly, so GetActiveStyle returns the new name without consulting the parameters.
  styleName_ = style;
  qorString params = GetParams();
  // The request goes after the parameters are set, below.
  ApplyStyle(acad::AcDbObjectId(), params, style);
  SetParams(params);
  status_.Set(StatusRedrawNow | StatusRedrawContent);
  if (!viewport.isNull()) RequestRedraw(viewport);
}

// Fills or refreshes one slot. The flag changed is set only by reloading a file already open, not
// by opening one.
bool TNas::LoadIniFile(IniFile*& slot, const qorString& name, bool& changed) {
  changed = false;
  const qorString path = IniPath(name);
  // The path changes with the active style, or when a project file appears or goes. Deleting the
  // object invalidates pointers that GetStyleIni handed out before.
  if (slot && slot->GetFileName() != path) {
    delete slot;
    slot = nullptr;
  }
  if (slot) {
    changed = slot->ReloadIfChanged();
    return true;
  }
  slot = new IniFile(path, true);
  return slot != nullptr;
}

bool TNas::LoadStyleFile() {
  qorString name = GetActiveStyle();
  // The name may come with or without extension: "abc" becomes "abc.ndp".
  if (name.Find(kStyleExtension) < 0) name += kStyleExtension;
  bool changed = false;
  return LoadIniFile(styleIni_, name, changed);
}

void TNas::LoadIniFiles() {
  bool anyChanged = false;
  // Holds the addresses of the members, so the loop can replace the pointers themselves.
  const struct {
    IniFile** slot;
    const wchar_t* name;
  } files[] = {{&tablesIni_, L"NasTables.ini"},
               {&lineIni_, L"NasLine.ini"},
               {&areaIni_, L"NasArea.ini"},
               {&textIni_, L"NasText.ini"},
               {&symbolsIni_, L"NasSymbols.ini"}};
  for (const auto& file : files) {
    bool changed = false;
    LoadIniFile(*file.slot, file.name, changed);
    anyChanged = anyChanged || changed;
  }
  FindStyles(kModulNas);
  if (LoadStyleFile()) {
    // Has to wait until table file and style file are both loaded, as it combines them.
    ReadFilterLevels();
    status_.Set(StatusRedrawContent);
  } else if (anyChanged) {
    status_.Set(StatusRedrawContent);
  }
}

void TNas::ClearFilterLevels() {
  for (int i = 0; i < filterLevels_.GetCount(); ++i) delete filterLevels_[i];
  filterLevels_.RemoveAll();
}

// The table file gives the number and sizes of the levels, the style file their tables. With
// levels=2 it reads level0 and level1 there, and the sections filter0 and filter1 here.
void TNas::ReadFilterLevels() {
  ClearFilterLevels();
  if (!tablesIni_ || !tablesIni_->HasKey(L"filters", L"levels")) return;
  const int count = tablesIni_->GetInt(L"filters", L"levels", 0);
  for (int i = 0; i < count; ++i) {
    auto* level = new TFilterLevel;
    level->size = tablesIni_->GetDouble(L"filters", numbered(L"level", i), 0.0);
    const qorString section = numbered(L"filter", i);
    // A "tables" key takes precedence: the numbered entries are then not read, and "all" in any
    // case selects every table.
    if (styleIni_ && styleIni_->HasKey(section, L"tables")) {
      level->allTables = styleIni_->GetValue(section, L"tables", qorString()).CompareNoCase(L"all") == 0;
    } else if (styleIni_) {
      // Stops at the first missing number: with table0, table1 and table3 only two are read. An
      // empty value is passed over without ending the list.
      for (int n = 0; styleIni_->HasKey(section, numbered(L"table", n)); ++n) {
        const qorString table = styleIni_->GetValue(section, numbered(L"table", n), qorString());
        if (!table.IsEmpty()) level->tables.Add(table);
      }
    }
    // Added even without a style, so that positions keep matching the numbers in the table file.
    filterLevels_.Add(level);
  }
}

// Once loaded, the file is returned without looking at the disk; changes are picked up by
// LoadIniFiles.
IniFile* TNas::GetStyleIni() {
  if (!styleIni_) LoadIniFiles();
  return styleIni_;
}

// Nulling the slots lets the next GetStyleIni load everything again. The style name and the list
// of styles stay; INI pointers obtained earlier are no longer valid.
void TNas::ReleaseIniFiles() {
  ClearFilterLevels();
  for (IniFile** slot : {&tablesIni_, &lineIni_, &areaIni_, &textIni_, &symbolsIni_, &styleIni_}) {
    delete *slot;
    *slot = nullptr;
  }
}
