#include "elements/XData.h"

#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {

void reportRegAppFailure(ErrorStatus status) {
  qorString message;
  message.Format(L"%s: unable to add RegApp (%s)", L"RegisterqorApp", acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

void RegisterqorApp(AcDbDatabase* database, const qorString& name) {
  if (!database) return;
  AcDbRegAppTable* table = nullptr;
  ErrorStatus status = acdbOpenObject(table, database->regAppTableId(), kForRead);
  if (status != eOk) return reportRegAppFailure(status);
  if (!table->has(name.GetWide())) {
    status = table->upgradeOpen();
    if (status == eOk) {
      auto* record = new AcDbRegAppTableRecord;
      record->setName(name.GetWide());
      status = table->add(record);
      if (status == eOk)
        record->close();
      else
        delete record;
    }
    if (status != eOk) reportRegAppFailure(status);
  }
  table->close();
}
