/*
 * Strips the kernel's data out of the open drawing itself, not out of a copy, and then writes that
 * drawing to a second path. _DBRemoveData holds the guards and questions; only after they have
 * passed does it switch undo recording off and hand over to removeAndSave, which does the work in
 * a fixed order and reports each stage in the log. The two protection steps share unprotect: they
 * open an object for read, let it decide whether a write is needed, and pass its result on to the
 * close. The counts travel back through an int, by pointer in the model walk and as return value
 * for the layers.
 */
#include "modulehost/DataRemoval.h"

#include <filesystem>

#include "shell/HostCommands.h"
#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "foundation/qorSound.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

const wchar_t kCaption[] = L"Datenentfernung";

// Only the Yes button gives true, so a message box that fails or returns anything else counts as a
// refusal.
bool askYes(const qorString& question) {
  return win::MessageBoxW(_GetAppFrameWindow(), question.GetWide(), kCaption,
                          win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL) == win::IDYES;
}

void notice(AcApDocument* document, const qorString& text) { _NoticeOut(document, text, true); }
void noticeCount(AcApDocument* document, const wchar_t* format, int count) {
  qorString text;
  text.Format(format, count);
  notice(document, text);
}

// Kernel ownership lifted from an opened object that a module owns.
bool unprotect(acad::AcDbObject* object) {
  // The tests run from cheap to costly and stop at the first that fails: null object, no extended
  // data, owner already 0. Only then is the object switched to write. The lambda limits the life
  // of the switch to the one change, and true means that the owner was really written, which
  // callers use both for counting and for closing.
  return object && HasqorXDataEnt(object) && GetXDataOwner(object) != 0 && [&] {
    const TAcadWriteSwitch write(object, L"UnProtect", L"UnProtect");
    return write.Ok() && SetXDataOwner(object, 0);
  }();
}

// Steps 6 to 11, undo recording being off.
void removeAndSave(AcApDocument* document, const qorString& target) {
  AcDbDatabase* database = document->database();
  TKanalSeam* kanal = _GetDbKanal(database);
  // The parts in the networks go first, while the dictionaries removed further down are still
  // there.
  if (kanal && kanal->GetNetCount() > 0) {
    notice(document, L"Entfernung der qor-Civil-Objekte");
    noticeCount(document, L"  %d Objekte entfernt", kanal->DBremove(document));
  }
  notice(document, L"Entfernung des Löschschutzes");
  int elements = 0;
  // The walk hands the address on as a void pointer and UnProtectElements casts it back to int, so
  // the type of this variable must not change.
  _ModelIterate(document, UnProtectElements, &elements);
  if (elements > 0) noticeCount(document, L"  bei %d Grafikelementen den qorSchutz entfernt.", elements);
  const int layers = UnProtectLayer(database);
  if (layers > 0) noticeCount(document, L"  bei %d Layern den qorSchutz entfernt.", layers);

  struct Removal {
    const wchar_t* notice;
    bool (*remove)(AcDbDatabase*);
  };
  // The array order is the order of removal. Each notice is written before its step runs, so the
  // log shows which dictionary was being worked on if a step does not come back.
  for (const Removal& step : {Removal{L"Entfernung der Fachdaten", _RemoveClassesDict},
                              Removal{L"Entfernung der Datenbank-Informationen", _RemoveDbDatasDict},
                              Removal{L"Entfernung der Moduldaten", _RemoveModulDict},
                              Removal{L"Entfernung der Projektparameter", _RemoveProjSetVarsDict},
                              Removal{L"Entfernung der Einstellungen", _RemoveVarsDict}}) {
    notice(document, step.notice);
    step.remove(database);
  }
  _NoticeOut(document, L"qor-Daten erfolgreich entfernt.", false);

  // The removal has already happened in the open drawing at this point; the status decides only
  // which message appears.
  const acad::ErrorStatus status = database->saveAs(target.GetWide(), true, acad::kDHL_1032);
  qorString text;
  if (status != acad::eOk) {
    text.Format(L"Datei <%s> konnte nicht gespeichert werden. (%s)", target.GetWide(),
                acad::acadErrorStatusText(status));
    _PrintMessage(text);
  } else {
    text.Format(L"Daten als <%s> gespeichert.", target.GetWide());
    _NoticeOut(document, text, false);
  }
}

}  // namespace

qorString _DBRemoveTarget(const qorString& drawingPath) {
  // No separator is inserted, so _GetFilePath has to deliver the folder with its closing
  // backslash. With that, D:\Netz\Plan.dwg becomes D:\Netz\Plan (ohne qor-Daten).dwg.
  return _GetFilePath(drawingPath) + _GetFileName(drawingPath, false) + L" (ohne qor-Daten).dwg";
}

bool UnProtectElements(AcApDocument* document, AcDbObjectId id, TCADObjectKind, void* counter) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  const qorString label = L"UnProtectElements";
  TAcadOpenObj* open = database ? _OpenAcDbObject(database, id, acad::kForRead, label) : nullptr;
  if (!open) return true;
  // Objects that are not entities are closed untouched. The cast comes first, so unprotect is not
  // even asked about them.
  const bool written = acad::AcDbEntity::cast(open->Object) && unprotect(open->Object);
  if (written && counter) ++*static_cast<int*>(counter);
  _CloseAcDbObject(&open, written, label);
  return true;
}

int UnProtectLayer(AcDbDatabase* database) {
  const qorString label = L"UnProtectLayer";
  // A null database or a table that does not open leaves the pointers null, and the function falls
  // through to a count of 0.
  TAcadOpenObj* open = database ? _OpenAcDbObject(database, database->layerTableId(), acad::kForRead, label) : nullptr;
  auto* table = open ? acad::AcDbLayerTable::cast(open->Object) : nullptr;
  int count = 0;
  if (table)
    for (auto it = table->newIterator(); !it->done(); it->step()) {
      TAcadOpenObj* record = _OpenAcDbObject(database, it->getRecordId(), acad::kForRead, label);
      // The iterator steps in the loop head, so a record that cannot be opened is passed over
      // without stalling the loop.
      if (!record) continue;
      const bool written = unprotect(record->Object);
      if (written) ++count;
      _CloseAcDbObject(&record, written, label);
    }
  // The table itself is closed as unchanged because only its records were written.
  if (open) _CloseAcDbObject(&open, false, label);
  return count;
}

void _DBRemoveData(AcApDocument* document) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return;
  if (document->isReadOnly()) {
    win::MessageBoxW(_GetAppFrameWindow(), L"Entfernen bei schreibgeschütztem Projekt nicht möglich!", kCaption,
                     win::MB_OK | win::MB_TASKMODAL);
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (_SoundsEnabled()) _SoundPlay(kSoundWarn);
  if (!askYes(L"Sollen wirklich alle qor-Daten (außer grafische Daten) gelöscht werden?")) return;
  const qorString target = _DBRemoveTarget(document->fileName().c_str());
  const std::filesystem::path targetFile = win::Utf8FromWide(target.GetWideText());
  // The error_code overloads do not throw; exists gives false when the file cannot be queried, and
  // the second question is then not asked.
  std::error_code error;
  if (std::filesystem::exists(targetFile, error)) {
    if (!askYes(L"Die Datei wird nach der Datenentfernung automatisch gespeichert.\r\n"
                L"Datei existiert bereits. Kann diese gelöscht werden?"))
      return;
    std::filesystem::remove(targetFile, error);
  }
  // All early returns lie above this line, so none of them can leave recording switched off. The
  // old state is remembered so that a drawing whose recording was already off does not get it
  // switched on at the end.
  const bool undoWasOn = database->undoRecording();
  if (undoWasOn) database->disableUndoRecording(true);
  removeAndSave(document, target);
  if (undoWasOn) database->disableUndoRecording(false);
}
