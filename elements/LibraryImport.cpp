/*
 * Reads a drawing file into a temporary side database and copies the records of one of its symbol
 * tables into the document's drawing. The caller's TLibraryTable selects the table, the records to
 * pass over and the texts, while the walk is the same for each table. The side database lives only
 * as long as one import, so what is opened in it is closed again before the function returns.
 */
#include "elements/LibraryImport.h"

#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectCopy.h"
#include "elements/ElementFrame.h"
#include "elements/ElementReports.h"
#include "elements/LineStyles.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"

using namespace acad;

bool _ReadLibraryDrawing(AcDbDatabase& side, const qorString& path, const wchar_t* caller) {
  const ErrorStatus status = side.readDwgFile(path.GetWide(), AcDbDatabase::kForReadAndReadShare, false, nullptr);
  if (status == eOk) return true;
  ElementReports::Report(L"%s: error opening dwg (%s)", caller, status);
  return false;
}

bool _ImportLibraryTable(AcApDocument* document, const qorString& libraryPath, bool replace,
                         const TLibraryTable& table) {
  AcDbDatabase* target = ElementFrame::DatabaseOf(document);
  if (!target) return false;
  // Built without a default drawing, as readDwgFile needs an empty database, and without a
  // document.
  AcDbDatabase library(false, true);
  if (!_ReadLibraryDrawing(library, libraryPath, table.caller)) return false;
  bool walked = false;
  // The member pointer picks the table: with &AcDbDatabase::blockTableId this calls
  // library.blockTableId().
  if (TAcadOpenObj* open = _OpenAcDbObject(&library, (library.*table.table)(), kForRead, table.caller)) {
    if (const auto* records = AcDbSymbolTable::cast(open->Object)) {
      const int mode = replace ? AcDbDatabase::kDrcReplace : AcDbDatabase::kDrcIgnore;
      for (auto it = records->newIterator(); !it->done(); it->step()) {
        const AcDbObjectId id = it->getRecordId();
        // The name is read and the record closed again before the copy opens it.
        TAcadOpenObj* opened = _OpenAcDbObject(&library, id, kForRead, table.caller);
        const auto* record = opened ? AcDbSymbolTableRecord::cast(opened->Object) : nullptr;
        wchar_t* name = nullptr;
        // The name is kept past the closing of the record because the filter and the message below
        // need it; acutDelString frees it at the end of each pass.
        const bool named = record && _SymbolTableRecordGetName(record, name) == eOk;
        _CloseAcDbObject(&opened, false, table.caller);
        const bool passedOver = named && table.passOver && table.passOver(name);
        // A failed copy only prints a message, so the result stays true when single records were
        // not copied.
        if (named && !passedOver && _ObjectCopyObject(target, id, &library, mode).isNull()) {
          qorString message;
          message.Format(L"%s: could not copy %s (%s)", table.caller, table.recordKind, name);
          _PrintMessage(message);
        }
        acutDelString(name);
      }
      walked = true;
    }
    _CloseAcDbObject(&open, false, table.caller);
  }
  qorString notice;
  notice.Format(table.notice, libraryPath.GetWide());
  _NoticeOut(document, notice, true);
  return walked;
}
