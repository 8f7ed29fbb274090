/*
 * Keeps a layout as a name, a block record id and a tab order, stored in the drawing's layout
 * dictionary under that same name. Renaming therefore passes through the dictionary first, and the
 * lookups from a block to its layout walk the dictionary instead of following a link. The lookups
 * reach layouts without opening them, while the dictionary and the block are opened and closed
 * around each use. The filing methods carry the three fields, and DXF output adds a fixed set of
 * plot settings around them.
 */
#include "platform/acad/DbLayout.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/HostText.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbLayout, L"AcDbLayout")

using detail::readField;
using detail::setField;

ErrorStatus AcDbLayout::getLayoutName(const wchar_t*& name) const {
  name = readField(this, name_).c_str();
  return eOk;
}

ErrorStatus AcDbLayout::getLayoutName(AcString& name) const {
  name = AcString(readField(this, name_).c_str());
  return eOk;
}

// The dictionary is renamed before name_ changes, so a refused rename leaves key and name as they
// were. A layout whose owner is no dictionary just gets the new name.
ErrorStatus AcDbLayout::setLayoutName(const wchar_t* name) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!name || !*name) return eInvalidInput;
  // The dictionary key follows the name; a caller may hold the dictionary
  // open for write already.
  if (auto* dictionary = AcDbDictionary::cast(detail::objectOf(ownerId()))) {
    // Starts as the resident object, which serves as it is when a caller already has it open for
    // write. Only an open made here is closed here, so the caller's own open survives.
    AcDbDictionary* open = dictionary;
    const bool opened = !dictionary->isWriteEnabled();
    if (opened) {
      if (const ErrorStatus status = acdbOpenObject(open, ownerId(), kForWrite); status != eOk) return status;
    }
    AcDbObjectId other;
    // Finding this layout's own id is no conflict: changing "Plan" to "PLAN" finds the layout
    // itself and goes on to setName.
    ErrorStatus status = open->getAt(name, other) == eOk && other != objectId() ? eDuplicateKey : eOk;
    if (status == eOk && name_ != name) status = open->setName(name_.c_str(), name);
    if (opened) open->close();
    if (status != eOk) return status;
  }
  return setField(this, name_, std::wstring(name));
}

AcDbObjectId AcDbLayout::getBlockTableRecordId() const { return readField(this, block_); }
// The link is kept on this side only; the block record is not touched and finds its layout by
// search (getLayoutId).
ErrorStatus AcDbLayout::setBlockTableRecordId(AcDbObjectId block) {
  if (!AcDbBlockTableRecord::cast(detail::objectOf(block))) return eInvalidInput;
  return setField(this, block_, block);
}
int AcDbLayout::getTabOrder() const { return readField(this, tabOrder_); }
ErrorStatus AcDbLayout::setTabOrder(int order) { return order < 0 ? eInvalidInput : setField(this, tabOrder_, order); }

// A block that cannot be opened for read gives an empty array, the same answer as a block without
// viewports.
AcDbObjectIdArray AcDbLayout::getViewportArray() const {
  assertReadEnabled();
  AcDbObjectIdArray viewports;
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, block_, kForRead) != eOk) return viewports;
  for (auto it = block->newIterator(); !it->done(); it->step())
    if (AcDbViewport::cast(detail::objectOf(it->getEntityId()))) viewports.append(it->getEntityId());
  block->close();
  return viewports;
}

ErrorStatus AcDbLayout::initialize(AcDbObjectId* paperViewportId) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (objectId().isNull()) return eNoDatabase;
  // getViewportArray has closed the block again by the time it returns, which leaves it free for
  // the open for write below.
  const AcDbObjectIdArray viewports = getViewportArray();
  if (viewports.length()) {
    if (paperViewportId) *paperViewportId = viewports.at(0);
    return eOk;
  }
  AcDbBlockTableRecord* block = nullptr;
  if (const ErrorStatus status = acdbOpenObject(block, block_, kForWrite); status != eOk) return status;
  auto* sheet = new AcDbViewport;
  // The centre is half the sheet, 420 / 2 = 210 and 297 / 2 = 148.5, so the viewport covers the
  // paper from the origin. A view height equal to the paper height shows it at 1:1.
  sheet->setCenterPoint({210, 148.5, 0});
  sheet->setWidth(420);
  sheet->setHeight(297);
  sheet->setViewCenter({210, 148.5});
  sheet->setViewHeight(297);
  sheet->setNumber(1);
  AcDbObjectId id;
  // Once appended, the viewport belongs to the block and is only closed; after a failed append it
  // still belongs to this method and must be deleted.
  const ErrorStatus status = block->appendAcDbEntity(id, sheet);
  if (status == eOk)
    sheet->close();
  else
    delete sheet;
  block->close();
  if (status == eOk && paperViewportId) *paperViewportId = id;
  return status;
}

ErrorStatus AcDbLayout::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // Name, block, order: dwgInFields reads by position, so both methods must change together.
  filer->writeString(name_);
  filer->writeSoftPointerId(block_);
  filer->writeInt32(tabOrder_);
  return filer->filerStatus();
}

ErrorStatus AcDbLayout::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&name_);
  filer->readSoftPointerId(&block_);
  // Read into a local so that a negative order is refused before it reaches tabOrder_.
  int32_t order = 0;
  filer->readInt32(&order);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (name_.empty() || order < 0) return eInvalidDwgFile;
  tabOrder_ = order;
  return eOk;
}

ErrorStatus AcDbLayout::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  // Chooses the flags of group 70 below: 688 + 1024 = 1712 for the model layout, 688 for a paper
  // one.
  const bool model = hostCompareNoCase(name_, L"Model") == 0;
  filer->writeSubclassMarker(L"AcDbPlotSettings");
  filer->writeString(1, L"");
  filer->writeString(2, L"none_device");
  filer->writeString(4, L"ISO_A3_(420.00_x_297.00_MM)");
  filer->writeString(6, L"");
  for (int code = 40; code <= 43; ++code) filer->writeDouble(code, 0);
  filer->writeDouble(44, 420);
  filer->writeDouble(45, 297);
  for (int code : {46, 47, 48, 49, 140, 141}) filer->writeDouble(code, 0);
  filer->writeDouble(142, 1);
  filer->writeDouble(143, 1);
  // 688: the host's defaults; 1024 marks the model layout.
  filer->writeInt16(70, static_cast<int16_t>(model ? 1712 : 688));
  filer->writeInt16(72, 1);
  filer->writeInt16(73, 0);
  filer->writeInt16(74, 5);
  filer->writeString(7, L"");
  filer->writeInt16(75, 16);
  filer->writeInt16(76, 0);
  filer->writeInt16(77, 2);
  filer->writeInt16(78, 300);
  filer->writeDouble(147, 1);
  filer->writeDouble(148, 0);
  filer->writeDouble(149, 0);
  // Codes 1, 70 and 76 occur in both sections with different contents; this marker separates them,
  // and dxfInFields looks for it before it reads.
  filer->writeSubclassMarker(L"AcDbLayout");
  filer->writeString(1, name_);
  filer->writeInt16(70, 1);
  filer->writeInt16(71, static_cast<int16_t>(tabOrder_));
  filer->writePoint2d(10, {0, 0});
  filer->writePoint2d(11, {420, 297});
  filer->writePoint3d(12, AcGePoint3d::kOrigin);
  // A minimum above the maximum stands for empty extents.
  filer->writePoint3d(14, {1e20, 1e20, 1e20});
  filer->writePoint3d(15, {-1e20, -1e20, -1e20});
  filer->writeDouble(146, 0);
  filer->writePoint3d(13, AcGePoint3d::kOrigin);
  filer->writeVector3d(16, AcGeVector3d::kXAxis);
  filer->writeVector3d(17, AcGeVector3d::kYAxis);
  filer->writeInt16(76, 1);
  filer->writeObjectId(330, block_);
  const AcDbObjectIdArray viewports = getViewportArray();
  filer->writeObjectId(331, viewports.length() ? viewports.at(0) : AcDbObjectId::kNull);
  return filer->filerStatus();
}

ErrorStatus AcDbLayout::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbLayout")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 1) name_ = item.text;
    // A negative order is passed over and the earlier value stays, where dwgInFields refuses the
    // object.
    if (item.code == 71 && item.integer >= 0) tabOrder_ = static_cast<int>(item.integer);
    if (item.code == 330) block_ = item.id;
  }
  if (name_.empty()) return eInvalidDxfCode;
  return filer->filerStatus();
}

AcDbObjectId acdbLayoutDictionaryId(const AcDbDatabase* database) {
  AcDbDictionary* named = nullptr;
  if (!database || acdbOpenObject(named, database->namedObjectsDictionaryId(), kForRead) != eOk)
    return AcDbObjectId::kNull;
  AcDbObjectId id;
  // An entry of that name that is not a dictionary counts as no layout dictionary.
  if (named->getAt(L"ACAD_LAYOUT", id) != eOk || !AcDbDictionary::cast(detail::objectOf(id))) id = AcDbObjectId::kNull;
  named->close();
  return id;
}

// The dictionary stays open for read through the visits, so visit must not change it. Entries that
// are not layouts are passed over.
void detail::forEachLayout(const AcDbDatabase* database,
                           const std::function<bool(const AcDbLayout& layout, AcDbObjectId id)>& visit) {
  AcDbDictionary* layouts = nullptr;
  if (acdbOpenObject(layouts, acdbLayoutDictionaryId(database), kForRead) != eOk) return;
  for (auto it = layouts->newIterator(); !it->done(); it->next())
    if (auto* layout = AcDbLayout::cast(detail::objectOf(it->objectId())); layout && !visit(*layout, it->objectId()))
      break;
  layouts->close();
}

AcDbObjectId detail::layoutOfBlock(AcDbObjectId block) {
  AcDbObjectId found;
  if (block.isNull()) return found;
  forEachLayout(block.database(), [&](const AcDbLayout& layout, AcDbObjectId id) {
    if (layout.blockTableRecord() == block) found = id;
    // Answers true while nothing is found, so the walk ends at the first match.
    return found.isNull();
  });
  return found;
}

AcDbObjectId AcDbBlockTableRecord::getLayoutId() const { return detail::layoutOfBlock(objectId()); }

void detail::addDefaultLayouts(AcDbDatabase* database) {
  AcDbDictionary* layouts = nullptr;
  if (acdbOpenObject(layouts, acdbLayoutDictionaryId(database), kForWrite) != eOk) return;
  // One entry is enough to leave the dictionary alone, even if "Model" is not among them.
  if (layouts->numEntries() == 0) {
    int order = 0;
    for (const auto& [name, block] : {std::pair{L"Model", ACDB_MODEL_SPACE}, std::pair{L"Layout1", ACDB_PAPER_SPACE}}) {
      const AcDbObjectId blockId = detail::findRecord(database->blockTableId(), block);
      // A missing block record uses up no tab number: without model space, "Layout1" would get 0.
      if (blockId.isNull()) continue;
      auto* layout = new AcDbLayout;
      // The fields are set directly because the layout has no owner yet; setAt below uses the same
      // name, so key and name_ agree from the start.
      layout->name_ = name;
      layout->block_ = blockId;
      layout->tabOrder_ = order++;
      AcDbObjectId id;
      if (layouts->setAt(name, layout, id) == eOk)
        layout->close();
      else
        delete layout;
    }
  }
  layouts->close();
}

}  // namespace acad
