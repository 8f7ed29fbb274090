#include "platform/acad/DbSortents.h"

#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbSortentsTable, L"AcDbSortentsTable")

ErrorStatus AcDbSortentsTable::setBlockId(AcDbObjectId block) {
  assertWriteEnabled();
  block_ = block;
  return eOk;
}

ErrorStatus AcDbSortentsTable::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeSoftPointerId(block_);
  return filer->filerStatus();
}

ErrorStatus AcDbSortentsTable::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readSoftPointerId(&block_);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecord::getSortentsTable(AcDbSortentsTable*& table, OpenMode mode, bool createIfNecessary) {
  table = nullptr;
  const wchar_t key[] = L"ACAD_SORTENTS";
  AcDbObjectId id;
  AcDbDictionary* extension = nullptr;
  if (!extensionDictionary().isNull() && acdbOpenObject(extension, extensionDictionary(), kForRead) == eOk) {
    extension->getAt(key, id);
    extension->close();
  }
  if (!id.isNull()) return acdbOpenObject(table, id, mode);
  if (!createIfNecessary) return eKeyNotFound;
  // Making the table changes the block record.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (extensionDictionary().isNull()) {
    const ErrorStatus status = createExtensionDictionary();
    if (status != eOk) return status;
  }
  ErrorStatus status = acdbOpenObject(extension, extensionDictionary(), kForWrite);
  if (status != eOk) return status;
  auto* created = new AcDbSortentsTable;
  created->setBlockId(objectId());
  status = extension->setAt(key, created, id);
  extension->close();
  if (status != eOk) {
    delete created;
    return status;
  }
  if (mode != kForWrite) created->downgradeOpen();
  table = created;
  return eOk;
}

}  // namespace acad
