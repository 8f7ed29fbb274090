// The layout manager's work on a drawing's layouts: which one is current,
// finding them by name, making new ones. The current paper layout is the one
// whose block is named "*Paper_Space", as in the host's drawings; TILEMODE
// says whether the model tab is current instead.
#include <algorithm>
#include <string>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostText.h"

namespace acad {

namespace {

// No database means the working one, which may be null as well; callers that use the result
// directly check it.
const AcDbDatabase* orWorking(const AcDbDatabase* database) {
  return database ? database : acdbHostApplicationServicesWorkingDatabase();
}

const AcDbLayout* layoutAt(AcDbObjectId id) { return AcDbLayout::cast(detail::objectOf(id)); }

// Read without opening: the layout may be open for write elsewhere.
std::wstring nameOf(const AcDbLayout* layout) { return layout ? layout->layoutName() : std::wstring(); }

AcDbObjectId blockOf(const AcDbLayout* layout) { return layout ? layout->blockTableRecord() : AcDbObjectId::kNull; }

// The model layout is known by its name alone. A null layout has an empty name and so is not the
// model.
bool isModel(const AcDbLayout* layout) { return hostCompareNoCase(nameOf(layout), L"Model") == 0; }

// The paper layout whose block is "*Paper_Space".
AcDbObjectId currentPaperLayout(const AcDbDatabase* database) {
  if (!database) return AcDbObjectId::kNull;
  return detail::layoutOfBlock(detail::findRecord(database->blockTableId(), ACDB_PAPER_SPACE));
}

// The block is closed whether or not the name was taken, so makePaperSpace can rename it again
// after a failure.
ErrorStatus renameBlock(AcDbObjectId id, const std::wstring& name) {
  AcDbBlockTableRecord* block = nullptr;
  ErrorStatus status = acdbOpenObject(block, id, kForWrite);
  if (status != eOk) return status;
  status = block->setName(name.c_str());
  block->close();
  return status;
}

// The layout's block takes "*Paper_Space"; the block that had it takes the
// layout's former name.
ErrorStatus makePaperSpace(AcDbDatabase* database, AcDbObjectId block) {
  // With "*Paper_Space" on block A and "*Paper_Space0" on the chosen block B, A first takes the
  // interim name, B becomes "*Paper_Space", and A ends as "*Paper_Space0".
  const AcDbObjectId paper = detail::findRecord(database->blockTableId(), ACDB_PAPER_SPACE);
  if (paper == block) return eOk;
  const auto* record = AcDbBlockTableRecord::cast(detail::objectOf(block));
  if (!record) return eInvalidInput;
  // A copy, because the block's own name has changed by the time the last step needs the former
  // one.
  const std::wstring former = record->name();
  if (paper.isNull()) return renameBlock(block, ACDB_PAPER_SPACE);
  // A name no record may have keeps the two apart during the swap.
  ErrorStatus status = renameBlock(paper, L"*Paper_Space|switching");
  if (status != eOk) return status;
  // When the chosen block refuses the name, the first block gets it back, so that
  // currentPaperLayout still finds the layout it found before.
  if ((status = renameBlock(block, ACDB_PAPER_SPACE)) != eOk) {
    renameBlock(paper, ACDB_PAPER_SPACE);
    return status;
  }
  return renameBlock(paper, former);
}

}  // namespace

// For the model only TILEMODE changes; the block names stay, so the paper layout that was current
// is still known on the way back. A paper layout is initialized, its block takes "*Paper_Space",
// and TILEMODE is stored last, so that a failed step leaves the variable as it was.
ErrorStatus AcDbLayoutManager::setCurrentLayoutId(AcDbObjectId layoutId) {
  const AcDbLayout* layout = layoutAt(layoutId);
  AcDbDatabase* database = layoutId.database();
  if (!layout || !database || layoutId.isErased()) return eInvalidInput;
  const std::wstring name = nameOf(layout);
  if (isModel(layout)) {
    // Stored directly: acdbSetTilemode would call back into this method before the variable has
    // changed, and so without end.
    detail::storeTilemode(database, true);
  } else {
    AcDbLayout* open = nullptr;
    ErrorStatus status = acdbOpenObject(open, layoutId, kForWrite);
    if (status != eOk) return status;
    status = open->initialize();
    // Closed before the status is looked at, so no return leaves the layout open for write.
    open->close();
    if (status == eOk) status = makePaperSpace(database, blockOf(layout));
    if (status != eOk) return status;
    detail::storeTilemode(database, false);
  }
  layoutSwitched(name.c_str(), layoutId);
  return eOk;
}

ErrorStatus AcDbLayoutManager::setCurrentLayout(const wchar_t* name, AcDbDatabase* database) {
  const AcDbObjectId id = findLayoutNamed(name, database);
  return id.isNull() ? eKeyNotFound : setCurrentLayoutId(id);
}

ErrorStatus AcDbLayoutManager::getActiveLayoutName(AcString& name, bool allowModel,
                                                   const AcDbDatabase* database) const {
  database = orWorking(database);
  if (!database) return eNoDatabase;
  // With allowModel false the answer is the current paper layout even while the model tab is
  // current.
  if (allowModel && acdbTilemode(database)) {
    name = AcString(L"Model");
    return eOk;
  }
  const AcDbObjectId paper = currentPaperLayout(database);
  if (paper.isNull()) return eKeyNotFound;
  name = AcString(nameOf(layoutAt(paper)).c_str());
  return eOk;
}

AcDbObjectId AcDbLayoutManager::findLayoutNamed(const wchar_t* name, const AcDbDatabase* database) const {
  AcDbObjectId found;
  if (!name) return found;
  detail::forEachLayout(orWorking(database), [&](const AcDbLayout& layout, AcDbObjectId id) {
    if (hostCompareNoCase(layout.layoutName(), name) == 0) found = id;
    // True goes on to the next layout, so the walk ends at the first match.
    return found.isNull();
  });
  return found;
}

AcDbObjectId AcDbLayoutManager::getActiveLayoutBTRId(const AcDbDatabase* database) const {
  database = orWorking(database);
  if (!database) return AcDbObjectId::kNull;
  return detail::findRecord(database->blockTableId(), acdbTilemode(database) ? ACDB_MODEL_SPACE : ACDB_PAPER_SPACE);
}

int AcDbLayoutManager::countLayouts(const AcDbDatabase* database) const {
  int count = 0;
  // Counts and answers true in one expression, so the walk does not stop early.
  detail::forEachLayout(orWorking(database), [&](const AcDbLayout&, AcDbObjectId) { return ++count > 0; });
  return count;
}

// Arguments and name are checked before anything is opened for write. From then on each way out
// closes what is open and deletes an object the database has not taken over.
ErrorStatus AcDbLayoutManager::createLayout(const wchar_t* name, AcDbObjectId& layoutId, AcDbObjectId& blockId,
                                            AcDbDatabase* database) {
  database = database ? database : acdbHostApplicationServicesWorkingDatabase();
  if (!database) return eNoDatabase;
  if (!name || !*name) return eInvalidInput;
  if (!findLayoutNamed(name, database).isNull()) return eDuplicateKey;
  int tab = 0;
  detail::forEachLayout(database, [&](const AcDbLayout& other, AcDbObjectId) {
    // One past the highest tab: orders 0, 1 and 3 give 4, and a gap is not filled. Without layouts
    // the tab stays 0.
    tab = std::max(tab, other.tabOrder() + 1);
    return true;
  });
  AcDbDictionary* layouts = nullptr;
  ErrorStatus status = acdbOpenObject(layouts, acdbLayoutDictionaryId(database), kForWrite);
  if (status != eOk) return status;
  AcDbBlockTable* blocks = nullptr;
  if ((status = acdbOpenObject(blocks, database->blockTableId(), kForWrite)) != eOk) {
    layouts->close();
    return status;
  }
  // Finds the lowest free number: with "*Paper_Space0" and "*Paper_Space2" in the table the new
  // block is "*Paper_Space1". The plain name is never used, as it marks the current layout.
  int number = 0;
  while (blocks->has((std::wstring(ACDB_PAPER_SPACE) + std::to_wstring(number)).c_str())) ++number;
  auto* block = new AcDbBlockTableRecord;
  block->setName((std::wstring(ACDB_PAPER_SPACE) + std::to_wstring(number)).c_str());
  // Gives blockId, which the layout needs below, so the block has to be added first.
  status = blocks->add(blockId, block);
  blocks->close();
  if (status != eOk) {
    delete block;
    layouts->close();
    return status;
  }
  block->close();
  auto* layout = new AcDbLayout;
  layout->setLayoutName(name);
  layout->setBlockTableRecordId(blockId);
  layout->setTabOrder(tab);
  status = layouts->setAt(name, layout, layoutId);
  layouts->close();
  if (status != eOk) {
    delete layout;
    return status;
  }
  layout->close();
  // Called once the dictionary, the block and the layout are closed. The new layout is not made
  // current here.
  layoutCreated(name, layoutId);
  return eOk;
}

// Switches by way of setCurrentLayoutId, so that layoutSwitched is called as for any other change
// of layout. Setting the value the variable already has does nothing, not even that call.
ErrorStatus acdbSetTilemode(AcDbDatabase* database, bool tilemode) {
  if (!database) return eNullObjectPointer;
  if (acdbTilemode(database) == tilemode) return eOk;
  AcDbLayoutManager* manager = acdbHostApplicationServices()->layoutManager();
  // For paper this is the layout that already has the "*Paper_Space" block, so no blocks are
  // renamed.
  const AcDbObjectId layout =
      tilemode ? manager->findLayoutNamed(L"Model", database) : currentPaperLayout(database);
  if (layout.isNull()) {
    // A drawing without layouts still switches, as the variable asks.
    detail::storeTilemode(database, tilemode);
    return eOk;
  }
  return manager->setCurrentLayoutId(layout);
}

}  // namespace acad
