// The drawing settings and project data exports: custom properties, the
// client's and the contractor's project data, project number, note and
// temporary folders, the project scale list, the drawing's program variables
// for polygons, leaders and 3D redraw, and the program-wide erase protection.
#include "api/SettingsExports.h"

#include <array>

#include "api/DrawingExport.h"
#include "api/qorInterface.h"
#include "shell/CustomInfo.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "shell/StatusPane.h"
#include "datamodel/ProjectSettings.h"
#include "foundation/qorUtils.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"

using acad::AcApDocument;
using acad::AcDbDatabase;

namespace {

// Both key tables and the loop in writeProjectData depend on this number. A table with fewer
// entries would still compile and end in null keys, so a new field has to be added to both tables
// together with the number.
constexpr int kProjectFieldCount = 19;
using TProjectKeys = std::array<const wchar_t*, kProjectFieldCount>;

// The fields of a project data record by their index in the joined text.
constexpr TProjectKeys kClientKeys = {
    L"AG-Name1",     L"AG-Name2",     L"AG-Strasse",       L"AG-PLZ",           L"AG-Ort",
    L"AG-Telefon",   L"AG-Projektnummer", L"AG-Projektleiter", L"AG-Zusatz1",   L"AG-Zusatz2",
    L"AG-Zusatz3",   L"AG-Zusatz4",   L"AG-Zusatz5",       L"AG-Land",          L"AG-Fax",
    L"AG-eMail",     L"AG-Web-Adresse", L"AG-UstID",       L"AG-Projektname"};
// Same order as kClientKeys, so a position means the same field in both records. The position is
// all that identifies a field in the joined text: moving an entry would send the modules' values
// to other keys.
constexpr TProjectKeys kCompanyKeys = {
    L"Firma-Name1",     L"Firma-Name2",     L"Firma-Strasse",       L"Firma-PLZ",           L"Firma-Ort",
    L"Firma-Telefon",   L"Firma-Projektnummer", L"Firma-Projektleiter", L"Firma-Zusatz1",   L"Firma-Zusatz2",
    L"Firma-Zusatz3",   L"Firma-Zusatz4",   L"Firma-Zusatz5",       L"Firma-Land",          L"Firma-Fax",
    L"Firma-eMail",     L"Firma-Web-Adresse", L"Firma-UstID",       L"Firma-Projektname"};
// A piece of a project data text longer than this is cut to it.
constexpr int kMaxPieceLength = 254;

const qorString kCrLf = L"\r\n";

// Turns a null text from a module into the empty one, so a setter called with null writes an empty
// value.
qorString text(const char* value) { return qorString(value ? value : ""); }

// Each field is followed by a line break, the last one included, so 19 fields give 19 breaks.
// Empty values keep their line, which keeps the later fields at their index.
qorString joinedProjectData(AcDbDatabase* database, const TProjectKeys& keys) {
  qorString joined;
  for (const wchar_t* key : keys) joined += _ReadCustomInfoValue(database, key) + kCrLf;
  return joined;
}

void writeProjectData(AcDbDatabase* database, const TProjectKeys& keys, const qorString& joined) {
  for (int index = 0; index < kProjectFieldCount; ++index) {
    qorString piece;
    // A missing piece ends the whole write, and the fields from there on keep their stored values.
    // If the text has pieces only for index 0 and 1, just the first two keys are written.
    if (!_GetTokenAt(joined, kCrLf, index, piece)) return;
    // A piece of 300 characters keeps its first 254; one of exactly 254 is written unchanged.
    if (piece.GetLength() > kMaxPieceLength) piece = piece.Mid(0, kMaxPieceLength);
    _WriteCustomInfoValue(database, keys[index], piece);
  }
}

// Runs work(document) under the document's lock; nothing for an unknown model.
template <class Work>
void withDocument(ModelHandle model, Work&& work) {
  // The document is looked up before the lock because the lock needs it. An unknown model is not
  // reported: the caller's result simply keeps the value it had, such as false in
  // ModelSetProjTempDir.
  AcApDocument* document = _ModelGetDocument(model);
  if (!document) return;
  TDocumentLock lock(document);
  work(document);
}

// Looks up the document's data anew for each call and lends the pointer to read for that call
// only.
template <class Result, class Read>
Result readDocData(TExportName name, ModelHandle model, Result failure, Read&& read) {
  return _ExportOnDrawing(name, model, failure,
                          [&](AcApDocument* document) { return read(qorDataManager::GetDocData(document)); });
}

// The writing counterpart has no answer to give, so it goes through withDocument: for an unknown
// model write is not called, and the module is not told.
template <class Write>
void writeDocData(TExportName name, ModelHandle model, Write&& write) {
  _ExportRunVoid(name, [&] {
    withDocument(model, [&](AcApDocument* document) { write(qorDataManager::GetDocData(document)); });
  });
}

// The last temporary folder read or written through the exports. It answers
// only for the same live model (its serial tells a reused handle value), the
// same document and the same name, and forgets itself when the model's
// document ends or anything modifies a project settings record.
class TTempDirCache : public acad::AcDbDatabaseReactor, public acad::AcApDocManagerReactor {
 public:
  // Registers nothing yet; the reactors are added by Set, when there is a drawing to watch.
  TTempDirCache() = default;
  // The kernel may be unloaded before the host ends: no reactor stays behind.
  ~TTempDirCache() override { Clear(); }
  // The database and the document manager hold this object by its address. A copy would carry
  // database_ without being registered, and its Clear would remove a reactor that was never added.
  TTempDirCache(const TTempDirCache&) = delete;
  TTempDirCache& operator=(const TTempDirCache&) = delete;
  bool Answers(ModelHandle model, const qorString& name, qorString& value) const {
    // A null model_ marks the empty cache and is tested first. The document is compared by address
    // only, never dereferenced here.
    if (!model_ || model != model_ || _ModelGetSerial(model) != serial_ || _ModelGetDocument(model) != document_ ||
        name.Compare(name_) != 0)
      return false;
    // An empty folder is an answer like any other: true comes back with an empty value, and the
    // drawing is not asked again.
    value = value_;
    return true;
  }
  void Set(ModelHandle model, AcApDocument* document, const qorString& name, const qorString& value) {
    // Has to come first: it takes the reactor off the previous database while database_ still
    // points to it. It also empties name_ and value_, so the name and value arguments must not
    // refer to these members.
    Clear();
    model_ = model;
    serial_ = _ModelGetSerial(model);
    document_ = document;
    name_ = name;
    value_ = value;
    database_ = document->database();
    database_->addReactor(this);
    acad::acDocManagerPtr()->addReactor(this);
  }
  void Clear() {
    // A set database_ means that both reactors are registered, so repeated calls, or a call on an
    // empty cache, remove nothing twice.
    if (database_) {
      database_->removeReactor(this);
      acad::acDocManagerPtr()->removeReactor(this);
    }
    model_ = nullptr;
    serial_ = 0;
    document_ = nullptr;
    database_ = nullptr;
    name_.Empty();
    value_.Empty();
  }
  // Drops the entry whichever folder name the change concerns, and the next read asks the drawing.
  // The database argument needs no check, as the reactor is attached only to the cached one.
  void objectModified(const AcDbDatabase*, const acad::AcDbObject* object) override {
    if (object && object->isA() && object->isA()->name() == L"qorProjSetVars") Clear();
  }
  // The manager reports the end of every document, hence the comparison. Clearing must happen at
  // this point, while the database still exists to have its reactor removed.
  void documentToBeDestroyed(AcApDocument* document) override {
    if (document == document_) Clear();
  }

 private:
  ModelHandle model_ = nullptr;
  std::uint64_t serial_ = 0;
  AcApDocument* document_ = nullptr;
  // Non-null exactly while the reactors are registered; Set and Clear must keep it that way.
  AcDbDatabase* database_ = nullptr;
  qorString name_;
  qorString value_;
};

TTempDirCache& tempDirCache() {
  static TTempDirCache cache;
  return cache;
}

}  // namespace

int ModelGetInfoValue(ModelHandle model, const char* key, char* dst) {
  return _ExportRun("ModelGetInfoValue", 0, [&](int& size) {
    // A null or empty key ends the call before the model is looked up, leaving size and dst
    // untouched.
    if (!key || !*key) return;
    withDocument(model, [&](AcApDocument* document) {
      size = _ExportString(TExportResultKey("ModelGetInfoValue", document).Add(model).Add(key),
                           _ReadCustomInfoValue(document->database(), qorString(key)), dst);
    });
  });
}

void ModelSetInfoValue(ModelHandle model, const char* key, const char* value) {
  _ExportRunVoid("ModelSetInfoValue", [&] {
    withDocument(model, [&](AcApDocument* document) {
      // A null value is stored as the empty text; the entry is not removed by this code.
      _WriteCustomInfoValue(document->database(), text(key), text(value));
    });
  });
}

int ModelGetInfoKeys(ModelHandle model, char* dst) {
  return _ExportDrawingText("ModelGetInfoKeys", model, dst,
                     [](AcApDocument* document) { return _GetAllCustomInfoKeys(document->database()); });
}

int ModelGetInitiator(ModelHandle model, char* dst) {
  // The text ends with a line break after the last field, see joinedProjectData, so a module that
  // splits it finds an empty rest behind the 19 values.
  return _ExportDrawingText("ModelGetInitiator", model, dst,
                     [](AcApDocument* document) { return joinedProjectData(document->database(), kClientKeys); });
}

void ModelSetInitiator(ModelHandle model, const char* joined) {
  _ExportRunVoid("ModelSetInitiator", [&] {
    withDocument(model, [&](AcApDocument* document) {
      writeProjectData(document->database(), kClientKeys, text(joined));
    });
  });
}

int ModelGetCompany(ModelHandle model, char* dst) {
  return _ExportDrawingText("ModelGetCompany", model, dst,
                     [](AcApDocument* document) { return joinedProjectData(document->database(), kCompanyKeys); });
}

void ModelSetCompany(ModelHandle model, const char* joined) {
  _ExportRunVoid("ModelSetCompany", [&] {
    withDocument(model, [&](AcApDocument* document) {
      writeProjectData(document->database(), kCompanyKeys, text(joined));
    });
  });
}

// The project number is field 6 of the client's record, AG-Projektnummer. ModelSetInitiator
// therefore overwrites it as well, and ModelGetInitiator shows what ModelSetProjNr wrote. The
// contractor's own number, Firma-Projektnummer, is separate.
int ModelGetProjNr(ModelHandle model, char* dst) {
  return _ExportDrawingText("ModelGetProjNr", model, dst, [](AcApDocument* document) {
    return _ReadCustomInfoValue(document->database(), kClientKeys[6]);
  });
}

bool ModelSetProjNr(ModelHandle model, const char* number) {
  return _ExportOnDrawing("ModelSetProjNr", model, false, [&](AcApDocument* document) {
    // Written whole: the cut to 254 characters applies only to texts split by writeProjectData.
    return _WriteCustomInfoValue(document->database(), kClientKeys[6], text(number));
  });
}

int ModelGetProjNote(ModelHandle model, char* dst) {
  return _ExportDrawingText("ModelGetProjNote", model, dst,
                     [](AcApDocument* document) { return _GetProjNote(document->database()); });
}

// The modules rely on the inverted sense: false means stored.
bool ModelSetProjNote(ModelHandle model, const char* note) {
  return _ExportOnDrawing("ModelSetProjNote", model, false,
                          [&](AcApDocument* document) { return !_SetProjNote(document->database(), text(note)); });
}

// The answer is the empty text for each model, so no document is looked up and the result key has
// none.
int ModelGetProjSchema(ModelHandle, char* dst) {
  return _ExportRun("ModelGetProjSchema", 1, [&](int& size) {
    size = _ExportString(TExportResultKey("ModelGetProjSchema", nullptr), qorString(), dst);
  });
}

int ModelGetProjTempDir(ModelHandle model, const char* name, char* dst) {
  return _ExportRun("ModelGetProjTempDir", 0, [&](int& size) {
    const qorString key = text(name);
    qorString value;
    TTempDirCache& cache = tempDirCache();
    AcApDocument* document = _ModelGetDocument(model);
    // A hit skips both the lock and the read. It also implies a document, because Answers compares
    // it with the one Set stored; an unknown model therefore misses and ends at the null check
    // below.
    if (!cache.Answers(model, key, value)) {
      if (!document) return;
      TDocumentLock lock(document);
      value = _GetProjTempDir(document->database(), key);
      // Kept even when empty, so that asking repeatedly for a folder that is not set costs one
      // read.
      cache.Set(model, document, key, value);
    }
    // No folder is not exported as an empty text: size and dst stay as they were.
    if (value.IsEmpty()) return;
    size = _ExportString(TExportResultKey("ModelGetProjTempDir", document).Add(model).Add(name), value, dst);
  });
}

bool ModelSetProjTempDir(ModelHandle model, const char* name, const char* path) {
  return _ExportRun("ModelSetProjTempDir", false, [&](bool& set) {
    withDocument(model, [&](AcApDocument* document) {
      const qorString key = text(name), folder = text(path);
      // A refused write is shown to the user as a notice and answered with false; the refused
      // folder does not enter the cache.
      if (!_SetProjTempDir(document->database(), key, folder)) {
        qorString notice;
        notice.Format(L"%s: path not set (%s) (%s)", L"ModelSetProjTempDir", key.GetWide(), folder.GetWide());
        _NoticeOut(document, notice, true);
        return;
      }
      // After the write, whose modification event emptied the cache.
      tempDirCache().Set(model, document, key, folder);
      set = true;
    });
  });
}

int ModelGetProjScales(ModelHandle model, char* dst) {
  return _ExportDrawingText("ModelGetProjScales", model, dst, [](AcApDocument* document) {
    qorString scales;
    qorDataManager::GetDocData(document)->GetScaleList(scales);
    return scales;
  });
}

bool ModelSetProjScales(ModelHandle model, const char* scales) {
  return _ExportRun("ModelSetProjScales", false, [&](bool& result) {
    withDocument(model, [&](AcApDocument* document) {
      CDocData* data = qorDataManager::GetDocData(document);
      TScaleSetContext context;
      // The old list must be taken before SetScaleList replaces it, since the walk below is given
      // both the old and the new one.
      data->GetScaleList(context.previousScales);
      context.newScales = text(scales);
      // Setting the same list again counts as success without storing it or walking the drawing.
      if (context.newScales.Compare(context.previousScales) == 0) {
        result = true;
        return;
      }
      // If the list is not stored, the walk is left out, so no object is adapted to scales the
      // drawing does not have.
      if (!data->SetScaleList(context.newScales)) return;
      _SetStatusText(document, L"Aktualisere Textmaßstäbe ..");
      // Visits the model's objects with ScaleSetIter after the list is stored. The outcome of the
      // walk does not affect the result: once stored, the answer is true.
      _ModelIterate(document, ScaleSetIter, &context);
      _SetStatusText(document, qorString());
      result = true;
    });
  });
}

int32_t ModelGetPolygonType(ModelHandle model) {
  return readDocData("ModelGetPolygonType", model, int32_t{0}, [](CDocData* data) { return data->GetPolygonType(); });
}
void ModelSetPolygonType(ModelHandle model, int32_t type) {
  writeDocData("ModelSetPolygonType", model, [&](CDocData* data) { data->SetPolygonType(type, true); });
}
// The names cross over here: the interface's leader type is LeaderSys in the document data, while
// the data's LeaderType is what the interface calls the position type.
int32_t ModelGetLeaderType(ModelHandle model) {
  return readDocData("ModelGetLeaderType", model, int32_t{0}, [](CDocData* data) { return data->GetLeaderSys(); });
}
void ModelSetLeaderType(ModelHandle model, int32_t kind) {
  writeDocData("ModelSetLeaderType", model, [&](CDocData* data) { data->SetLeaderSys(kind, true); });
}
int32_t ModelGetLeaderPosType(ModelHandle model) {
  return readDocData("ModelGetLeaderPosType", model, int32_t{0}, [](CDocData* data) { return data->GetLeaderType(); });
}
void ModelSetLeaderPosType(ModelHandle model, int32_t attachment) {
  // Writes the data's LeaderType, not LeaderSys, to match ModelGetLeaderPosType.
  writeDocData("ModelSetLeaderPosType", model, [&](CDocData* data) { data->SetLeaderType(attachment, true); });
}
bool ModelGet3DAutoRedrawActive(ModelHandle model) {
  return readDocData("ModelGet3DAutoRedrawActive", model, false, [](CDocData* data) { return data->Get3DAutoRedraw(); });
}
void ModelSet3DAutoRedrawActive(ModelHandle model, bool on) {
  writeDocData("ModelSet3DAutoRedrawActive", model, [&](CDocData* data) { data->Set3DAutoRedraw(on); });
}

namespace {

// Starts with both functions null. Until a switch is set, the protection reads as off and setting
// it does nothing.
TProtectionSwitch protectionSwitch{};

}  // namespace

void _SetProtectionSwitch(const TProtectionSwitch& protection) {
  // Accepts the two functions only as a pair; with one missing, both are cleared, so the state can
  // never be set without being readable. Passing an empty switch thus detaches an earlier one.
  protectionSwitch = protection.isActive && protection.setActive ? protection : TProtectionSwitch{};
}

bool ModelGetQorSchutzActive(ModelHandle) {
  return _ExportRun("ModelGetQorSchutzActive", false,
                    [](bool& on) { on = protectionSwitch.isActive && protectionSwitch.isActive(); });
}
void ModelSetQorSchutzActive(ModelHandle, bool on) {
  _ExportRunVoid("ModelSetQorSchutzActive", [&] {
    if (protectionSwitch.setActive) protectionSwitch.setActive(on);
  });
}

// Settings that are kept nowhere; they still take the drawing's lock.
int32_t ModelGetAutoSaveTimer(ModelHandle model) {
  return readDocData("ModelGetAutoSaveTimer", model, int32_t{0}, [](CDocData*) { return int32_t{0}; });
}
bool ModelSetAutoSaveTimer(ModelHandle model, int32_t) {
  // Uses the reading helper although it is a setter, because it has an answer to give: false,
  // whatever value was passed.
  return readDocData("ModelSetAutoSaveTimer", model, false, [](CDocData*) { return false; });
}
int32_t ModelGetMaxUsrObjLoad(ModelHandle model) {
  return readDocData("ModelGetMaxUsrObjLoad", model, int32_t{0}, [](CDocData*) { return int32_t{0}; });
}
bool ModelSetMaxUsrObjLoad(ModelHandle model, int32_t) {
  return readDocData("ModelSetMaxUsrObjLoad", model, false, [](CDocData*) { return false; });
}
int32_t ModelGetFreeToUsrObjLoad(ModelHandle model) {
  return readDocData("ModelGetFreeToUsrObjLoad", model, int32_t{0}, [](CDocData*) { return int32_t{0}; });
}
// Like the other two setters without storage, it leaves its value unnamed and answers false, so a
// module can tell that nothing was kept.
bool ModelSetFreeToUsrObjLoad(ModelHandle model, int32_t) {
  return readDocData("ModelSetFreeToUsrObjLoad", model, false, [](CDocData*) { return false; });
}
