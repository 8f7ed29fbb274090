// The model lifecycle exports: drawings opened, made, saved, found and erased
// for a module, and the facts of a drawing (GUID, units, scales, currency,
// user). A drawing opened for a module is attached to the caller's drawing:
// every model of the new drawing remembers the caller's document.
#include <cstring>

#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/HostPaths.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "datamodel/ModulRecords.h"
#include "shell/DocForwarders.h"
#include "elements/ModelFunctions.h"
#include "modulehost/ModulStart.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/Files.h"
#include "platform/win/Guid.h"
#include "platform/win/SystemInfo.h"

using acad::AcApDocManager;
using acad::AcApDocument;
using acad::AcDbDatabase;

// Lets a module work on whole drawings through opaque model handles. An export with a result
// passes a default to _ExportRun and a lambda that overwrites it, so an early return inside the
// lambda answers with the default. Handles are resolved to a document first, and work on a
// drawing's database is done under a TDocumentLock. Opening runs through openOrCreate, which
// yields the document, and openForCaller, which finds or creates its model, copies settings from
// the caller's drawing and queues the module's start. ModelOpen therefore returns the handle
// without waiting for the module to run.
static_assert(sizeof(win::GUID) == kGUIDSize);

namespace {

// Maps a null document to a null database, so the two scale exports can pass on a handle that has
// no document.
AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

// A folder of the given name counts as no file, so openOrCreate makes a new drawing instead of
// trying to open the folder.
bool isFile(const qorString& path) {
  const win::DWORD attributes = win::GetFileAttributesW(path.GetWide());
  return attributes != win::INVALID_FILE_ATTRIBUTES && !(attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

// The format must take three wide strings in this order: function name, path, reason. The name is
// fixed because ModelOpenTemp calls openOrCreate with report false and so does not get here.
void printHostError(const wchar_t* format, const qorString& path, const std::wstring& reason) {
  qorString text;
  text.Format(format, L"ModelOpen", path.GetWide(), reason.c_str());
  _PrintMessage(text);
}

// The kernel's start command for the model, run by the host when it is idle.
void queueModulStart(AcApDocument* document, ModelHandle model) {
  // The handle travels as a decimal number behind the command name: a handle of value 0x1000 gives
  // "qorStartAppModel 4096". The wide unsigned type keeps all bits of a 64-bit pointer.
  qorString command;
  command.Format(L"%s %llu", L"qorStartAppModel",
                 static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(model)));
  acadRunCommand(document, command, false);
}

// The drawing settings a drawing opened for a module takes from its caller's.
struct TDrawingSettings {
  // The order of these fields must match the getters in readSettings, which fills the struct by
  // position. All four are int, so a swap would compile and mix the settings up.
  int polygonType, leaderSys, leaderType, transactMode;
};

TDrawingSettings readSettings(CDocData* data) {
  return {data->GetPolygonType(), data->GetLeaderSys(), data->GetLeaderType(), data->GetTransactMode()};
}

// Existing objects are not converted: the new drawing only takes the values.
void writeSettings(CDocData* data, const TDrawingSettings& settings) {
  // The false given to these three setters is what leaves existing objects unconverted; the
  // transact mode has no such switch.
  data->SetPolygonType(settings.polygonType, false);
  data->SetLeaderSys(settings.leaderSys, false);
  data->SetLeaderType(settings.leaderType, false);
  data->SetTransactMode(settings.transactMode);
}

// Opens the file when it exists, else makes a drawing from the quick-new
// template (the host's default drawing when that file is missing).
AcApDocument* openOrCreate(const qorString& path, bool report) {
  AcApDocManager* manager = acad::acDocManagerPtr();
  // A file that exists but fails to open ends in null here and is not replaced by a new drawing.
  // Only an empty path or one that names no file goes on to the template.
  if (!path.IsEmpty() && isFile(path)) {
    AcApDocument* opened = manager->openDocument(path.GetWide());
    if (!opened && report) printHostError(L"%s: error opening dwg (%s) (%s)", path, manager->lastError());
    return opened;
  }
  // With report false the preference is not read, so a quiet call starts from the host's default
  // drawing.
  qorString templateFile = report ? _GetAcadFilesPreference(kPrefQNewTemplateFile) : qorString();
  if (!isFile(templateFile)) templateFile.Empty();
  AcApDocument* made = manager->newDocument(templateFile.GetWide());
  if (!made && report) printHostError(L"%s: error opening new dwg (%s) (%s)", path, manager->lastError());
  return made;
}

// Switches only when the two differ, which spares the host a change to the document it is already
// in.
void makeMdiActiveCurrent() {
  AcApDocManager* manager = acad::acDocManagerPtr();
  if (manager->curDocument() != manager->mdiActiveDocument()) manager->setCurDocument(manager->mdiActiveDocument());
}

// Without a document it stops with null before anything else is touched. A failure to switch
// TILEMODE further down only prints a message and the model is still returned.
ModelHandle openForCaller(ModelHandle caller, const qorString& path) {
  AcApDocument* document = openOrCreate(path, true);
  if (!document) return nullptr;
  makeMdiActiveCurrent();

  // An empty path stands for an unnamed new drawing: there is nothing to store it under.
  if (!path.IsEmpty()) {
    TDocumentLock lock(document);
    // Zero switches off the host's updating of thumbnail previews. It is set before the saveAs
    // below so that it already holds for that save.
    acadSetVarAsInt(document->database(), L"UPDATETHUMBNAIL", 0);
    // A drawing made for a path that did not exist is stored under it.
    if (path.CompareNoCase(document->fileName().c_str()) != 0)
      document->database()->saveAs(path.GetWide(), true, static_cast<acad::AcDbDwgVersion>(_GetSaveAsDwgVersion()));
  }

  // The kind comes from the caller, so the new drawing gets a model of the caller's own module.
  // For the host kind modulId stays 0, and neither a module record is asked for nor a start
  // queued.
  const TqorModul kind = _ModelGetKind(caller);
  std::int64_t modulId = 0;
  if (kind != kModulHost) {
    TDocumentLock lock(document);
    // The record is taken from the new drawing's database, because an object id from the caller's
    // drawing would belong to another database.
    modulId = _UsrModulGet(document->database(), _GetModulCode(kind, true), true).asOldId();
  }
  ModelHandle model = _ModelFindOrCreate(document, modulId, true);

  // A caller without a document skips the whole takeover: no attachment, no settings and no change
  // of TILEMODE.
  if (AcApDocument* callerDocument = _ModelGetDocument(caller)) {
    TDrawingSettings settings;
    {
      // The inner block releases the caller's lock before the new drawing is locked, so the two
      // are not held together here. The settings cross over by value in between.
      TDocumentLock lock(callerDocument);
      _ModelSetAttachedDocument(document, callerDocument);
      settings = readSettings(qorDataManager::GetDocData(callerDocument));
    }
    TDocumentLock lock(document);
    writeSettings(qorDataManager::GetDocData(document), settings);
    // TILEMODE is 0 while a layout is current and 1 on the Model tab, so the write is needed only
    // for 0.
    if (acadGetVarAsInt(document->database(), L"TILEMODE") == 0 &&
        !acadSetVarAsInt(document->database(), L"TILEMODE", 1)) {
      qorString text;
      text.Format(L"%s: error set Tilemode (%s)", L"ModelOpen", L"RTERROR");
      _PrintMessage(text);
    }
  }
  // Queued last, so that attachment, settings and TILEMODE are in place before the module starts.
  if (kind != kModulHost) queueModulStart(document, model);
  return model;
}

}  // namespace

// A null path is treated like an empty one and leads to a new unnamed drawing.
ModelHandle ModelOpen(ModelHandle caller, const char* path) {
  return _ExportRun("ModelOpen", ModelHandle{nullptr},
                    [&](ModelHandle& model) { model = openForCaller(caller, qorString(path ? path : "")); });
}

// A lighter ModelOpen: it prints no open errors, stores nothing under the path, copies no settings
// and queues no start. What it shares is the attachment to the caller's document.
ModelHandle ModelOpenTemp(ModelHandle caller, const char* path, const char*) {
  return _ExportRun("ModelOpenTemp", ModelHandle{nullptr}, [&](ModelHandle& model) {
    if (!openOrCreate(qorString(path ? path : ""), false)) return;
    AcApDocument* active = acad::acDocManagerPtr()->mdiActiveDocument();
    model = _ModelFindOrCreate(active, 0, true);
    if (AcApDocument* callerDocument = _ModelGetDocument(caller)) _ModelSetAttachedDocument(active, callerDocument);
  });
}

bool ModelSave(ModelHandle model) {
  return _ExportRun("ModelSave", false, [&](bool& saved) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    // Saves under the drawing's present name in one fixed format, whereas ModelOpen stores a new
    // drawing in the version _GetSaveAsDwgVersion gives.
    const acad::ErrorStatus status = document->database()->saveAs(document->fileName().c_str(), true, acad::kDHL_1032);
    if (status != acad::eOk) {
      qorString text;
      text.Format(L"%s: error saving dwg (%s) (%s)", L"ModelSave", document->fileName().c_str(),
                  acad::acadErrorStatusText(status));
      _PrintMessage(text);
      return;
    }
    // A drawing attached to a caller's is stored by the saveAs alone; only an unattached one also
    // gets the host's own save command. The outcome of that command does not enter the result.
    if (!_ModelGetAttachedDocument(model)) acadRunCommand(document, L"_QSAVE", true);
    saved = true;
  });
}

ModelHandle ModelGet(ModelHandle model, const char* fileName) {
  return _ExportRun("ModelGet", ModelHandle{nullptr}, [&](ModelHandle& found) {
    const qorString name(fileName ? fileName : "");
    AcApDocument* callerDocument = _ModelGetDocument(model);
    // A handle that names no model finds nothing, rather than searching as if
    // none were given.
    if (model && !callerDocument) return;
    found = _ModelFindByFileName(name, callerDocument);
    // With a handle given the search ends here. Only a null handle goes on to the open drawings,
    // which may have no model yet and then get one with module id 0.
    if (found || model) return;
    const std::vector<AcApDocument*> documents = acad::acDocManagerPtr()->documents();
    // The wider search needs at least two open drawings; with a single one the answer stays null
    // even if its name matches.
    if (documents.size() < 2) return;
    for (AcApDocument* document : documents) {
      if (name.CompareNoCase(document->fileName().c_str()) != 0) continue;
      found = _ModelFindOrCreate(document, 0, true);
      return;
    }
  });
}

bool ModelGetGUID(ModelHandle model, TGUID* guid) {
  return _ExportRun("ModelGetGUID", false, [&](bool& known) {
    if (!guid) return;
    // Cleared before the handle is resolved, so the caller reads zeros rather than leftovers when
    // there is no document.
    std::memset(guid, 0, sizeof *guid);
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    const win::GUID project = qorDataManager::GetDocData(document)->GetProjektGuid();
    // The interface has its own GUID type, so the bytes are copied as they lie. The static_assert
    // at the top ties the size of the Windows type to the interface's constant.
    std::memcpy(guid, &project, sizeof *guid);
    const unsigned char zero[sizeof(TGUID)] = {};
    // A GUID of zeros only counts as not set: the answer is false although the lookup itself went
    // through.
    known = std::memcmp(guid, zero, sizeof zero) != 0;
  });
}

// The given handle is itself the default and the empty lambda leaves it, so the caller gets its
// own handle back, not that of the drawing active in the host.
ModelHandle ModelGetActiveModel(ModelHandle model) {
  return _ExportRun("ModelGetActiveModel", model, [](ModelHandle&) {});
}

int ModelGetCount(void) {
  return _ExportRun("ModelGetCount", 0, [](int& count) { count = _ModelGetCount(); });
}

// The index counts documents, not models. A document without a model gets one on the way, so this
// read can create a model.
ModelHandle ModelGetByIndex(int index) {
  return _ExportRun("ModelGetByIndex", ModelHandle{nullptr}, [&](ModelHandle& model) {
    if (AcApDocument* document = _ModelGetByIndex(index)) model = _ModelFindOrCreate(document, 0, true);
  });
}

// The language of the Windows installation, not the user's or the host's choice, as a language
// identifier such as 1031 (0x0407) for German.
uint16_t ModelGetLocale(void) {
  return _ExportRun("ModelGetLocale", std::uint16_t{0},
                    [](std::uint16_t& language) { language = win::GetSystemDefaultUILanguage(); });
}

bool ModelGetIntelliDraw(void*, bool* o1, bool* o2, bool* o3, bool* o4, bool* o5, bool* o6, bool* o7, bool* o8,
                         bool* o9, bool* o10, bool* o11, bool* o12, bool* o13, bool* o14, bool* o15) {
  return _ExportRun("ModelGetIntelliDraw", false, [&](bool&) {
    // The outputs are cleared although the answer is false, so the caller reads defined values; a
    // null pointer is skipped.
    for (bool* out : {o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, o12, o13, o14, o15})
      if (out) *out = false;
  });
}

int ModelGetSymbolPath(ModelHandle, char*) {
  return _ExportRun("ModelGetSymbolPath", 0, [](int&) {});
}

double ModelGetUnitSizeMM(ModelHandle model) {
  return _ExportRun("ModelGetUnitSizeMM", 1.0, [&](double& size) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    struct Unit {
      std::int16_t insunits;
      double perMillimetre;
    };
    // The first number is the host's INSUNITS code: 4 millimetres, 5 centimetres, 6 metres, 7
    // kilometres, 14 decimetres. The second is how many drawing units make a millimetre, so 2500
    // mm in a metre drawing are 2500 * 0.001 = 2.5 units. A code not listed, such as inches, keeps
    // the default 1.0.
    static constexpr Unit kUnits[] = {{4, 1}, {5, 0.1}, {6, 0.001}, {7, 0.000001}, {14, 0.01}};
    const std::int16_t insunits = document->database()->insunits();
    for (const Unit& unit : kUnits)
      if (unit.insunits == insunits) size = unit.perMillimetre;
  });
}

void ModelBringToFront(ModelHandle model) {
  _ExportRunVoid("ModelBringToFront", [&] {
    if (AcApDocument* document = _ModelGetDocument(model)) acad::acDocManagerPtr()->activateDocument(document);
  });
}

bool ModelValid(ModelHandle model) {
  return _ExportRun("ModelValid", false, [&](bool& valid) { valid = _ModelIsValid(model); });
}

void ModelFastRedraw(ModelHandle model) {
  _ExportRunVoid("ModelFastRedraw", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    _DocUpdateDisplay(document, true, L"ModelFastRedraw");
  });
}

// The order matters: the module is stopped before its objects vanish, then everything is deleted,
// then the start is queued. The lock covers only the stopping and is released before
// ObjectDeleteAll.
bool ModelEraseComplete(ModelHandle model) {
  return _ExportRun("ModelEraseComplete", false, [&](bool& erased) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    {
      TDocumentLock lock(document);
      const std::int64_t modulId = _ModelGetModulId(model);
      if (modulId > 0) {
        // The id does not tell which module it is, so the name stored in the record is read and
        // translated into the kind that _StopApp takes.
        const qorString name = _UsrModulGetName(document->database(), acad::AcDbObjectId::fromOldId(modulId));
        _StopApp(document, _GetModulIdFromCode(name), false);
      }
    }
    erased = ObjectDeleteAll(model);
    // Queued whatever the deletion answered, because the module has been stopped by then.
    queueModulStart(document, model);
  });
}

double ModelGetScale(ModelHandle model) {
  return _ExportRun("ModelGetScale", 1.0, [&](double& scale) {
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    scale = _ModelGetScale(databaseOf(document));
  });
}

double ModelGetScaleFactor(ModelHandle model) {
  return _ExportRun("ModelGetScaleFactor", 0.001, [&](double& factor) {
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    factor = _GetAnnoScaleFactor(databaseOf(document));
  });
}

shortstring ModelGetCurrencySymbol(ModelHandle) {
  return _ExportRun("ModelGetCurrencySymbol", _ExportShortString(qorString()), [](shortstring& symbol) {
    // The euro sign of the Western ANSI code page.
    symbol.length = 1;
    // One byte holds the sign, hence the length of 1. The cast is needed because 0x80 is 128,
    // beyond the range of a signed char.
    symbol.text[0] = static_cast<char>(0x80);
  });
}

// Reads the host's LOGINNAME variable through the drawing's database, so a handle without a
// drawing gives the empty name.
shortstring ModelGetUserName(ModelHandle model) {
  return _ExportRun("ModelGetUserName", _ExportShortString(qorString()), [&](shortstring& name) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    name = _ExportShortString(acadGetVarAsString(document->database(), L"LOGINNAME"));
  });
}
