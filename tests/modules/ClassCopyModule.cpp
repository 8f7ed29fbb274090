// A module that carries its own copy of the class "FiledNote" and files notes
// made by that copy into a drawing's named-object dictionary. With
// CLASS_COPY_REGISTERS set its init registers the class itself and its unload
// takes it away again.
#include <cstdlib>

#include "platform/acad/AppMessages.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DynamicLinker.h"
#include "modules/FiledNote.h"

namespace {
bool registered = false;
}

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  if (message == acad::kInitAppMsg) {
    acad::DynamicLinker::instance().unlockApplication(packet);
    registered = std::getenv("CLASS_COPY_REGISTERS") != nullptr;
    if (registered) FiledNote::rxInit();
  } else if (message == acad::kUnloadAppMsg && registered) {
    acad::deleteAcRxClass(FiledNote::desc());
  }
  return acad::kRetOK;
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }

// Files a note made by this module's code under the key; its id, or the null id.
QOR_MODULE_ENTRY acad::AcDbObjectId classCopyAddNote(acad::AcDbDatabase* database, const wchar_t* key, int value,
                                                     const wchar_t* text) {
  acad::AcDbDictionary* named = nullptr;
  if (acad::acdbOpenObject(named, database->namedObjectsDictionaryId(), acad::kForWrite) != acad::eOk)
    return acad::AcDbObjectId::kNull;
  auto* note = new FiledNote;
  note->value = value;
  note->text = text;
  acad::AcDbObjectId id;
  if (named->setAt(key, note, id) == acad::eOk)
    note->close();
  else
    delete note;
  named->close();
  return id;
}
