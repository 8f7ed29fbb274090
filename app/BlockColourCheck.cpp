// The block-colour check of the symbol library: the entities of named block
// definitions whose colour is ByLayer are reported per block and, when the
// operator agrees, set to ByBlock, so that an inserted symbol takes the colour
// of its reference. Blocks the installation's ignore list names are left out.
#include <set>
#include <vector>

#include "app/CommandHandlers.h"
#include "shell/DocData.h"
#include "shell/Notices.h"
#include "foundation/qorArray.h"
#include "foundation/qorPaths.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/win/Profile.h"

using namespace acad;

// One pass's ids (each once, in the order found) and the count of the block
// being examined.
struct BTRECCount {
  std::vector<AcDbObjectId> ids;
  std::set<AcDbObjectId> seen;
  int count = 0;
  void add(AcDbObjectId id) {
    if (!seen.insert(id).second) return;
    ids.push_back(id);
    ++count;
  }
};

// After a pass: 1 something changed and the scan runs again, 2 finished.
enum TSybIterMode { kSybIterAgain = 1, kSybIterDone = 2 };

namespace {

// Process-wide, filled anew at each run of the check.
qorArray<qorString>& ignoreList() {
  static qorArray<qorString> list;
  return list;
}

// The values of the keys of the section "ignoriert", in key order.
void readIgnoreList() {
  ignoreList().RemoveAll();
  const qorString file = _GetCommonFilesDir() + L"Symbolbibliothek.ini";
  std::vector<wchar_t> keys(32768);
  const win::DWORD length = win::GetPrivateProfileStringW(L"ignoriert", nullptr, L"", keys.data(),
                                                          static_cast<win::DWORD>(keys.size()), file);
  for (const wchar_t* key = keys.data(); key < keys.data() + length && *key; key += wcslen(key) + 1) {
    std::vector<wchar_t> value(32768);
    win::GetPrivateProfileStringW(L"ignoriert", key, L"", value.data(), static_cast<win::DWORD>(value.size()), file);
    ignoreList().Add(qorString(value.data()));
  }
}

// Anonymous blocks belong to their references; an ignore text may list
// several names, so a name found anywhere inside it counts.
bool acceptsBlock(const std::wstring& name) {
  if (name.empty() || name[0] == L'*') return false;
  for (int i = 0; i < ignoreList().GetCount(); ++i)
    if (ignoreList()[i].Find(name.c_str()) >= 0) return false;
  return true;
}

// qorListBlocksColor: one pass over the block definitions.
void listBlocksColor(AcApDocument* document, AcDbBlockTable* table, BTRECCount& pass) {
  int examined = 0, reported = 0;
  for (auto records = table->newIterator(); !records->done(); records->step()) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, records->getRecordId(), kForWrite) != eOk) continue;
    if (acceptsBlock(block->name())) {
      for (auto entities = block->newIterator(); !entities->done(); entities->step()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, entities->getEntityId(), kForWrite) != eOk) continue;
        if (entity->color().isByLayer()) pass.add(entity->objectId());
        entity->close();
      }
      if (pass.count > 0) {
        qorString notice;
        notice.Format(L"Block <%s> hat <%d> Entities mit Farbe auf <%s>", block->name().c_str(), pass.count,
                      L"ByLayer");
        _NoticeOut(document, notice, false);
        ++reported;
        pass.count = 0;
      }
      ++examined;
    }
    block->close();
  }
  qorString result;
  result.Format(L"Ergebnis: von <%d> gefundenen Records nutzen <%d> die Farbe auf <%s>!", examined, reported,
                L"ByLayer");
  _NoticeOut(document, result, false);
}

// setEntitiesByBlock: the collected entities to ByBlock when the operator agrees.
TSybIterMode setEntitiesByBlock(AcApDocument* document, const BTRECCount& pass) {
  if (pass.ids.empty()) return kSybIterDone;
  short answer = 0;
  if (acedGetShort(L"Sollen die Farbwerte der Blöcke auf <ByBlock> gesetzt werden? (0=Nein, 1=Ja) <0>", &answer) !=
          RTNORM ||
      answer == 0)
    return kSybIterDone;
  AcCmColor byBlock;
  byBlock.setByBlock();
  for (const AcDbObjectId id : pass.ids) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, kForWrite) != eOk) continue;
    if (entity->color().isByLayer() && entity->setColor(byBlock, true) != eOk) {
      qorString notice;
      notice.Format(L"Objekt mit ID <%d> konnte nicht auf <ByBlock> gesetzt werden!", static_cast<int>(id.asOldId()));
      _NoticeOut(document, notice, false);
    }
    entity->close();
  }
  return kSybIterAgain;
}

}  // namespace

void cmdSybsCheck() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  _LockDocument(document);
  readIgnoreList();
  AcDbBlockTable* table = nullptr;
  if (acdbOpenObject(table, document->database()->blockTableId(), kForWrite) == eOk) {
    TSybIterMode mode = kSybIterAgain;
    while (mode == kSybIterAgain) {
      BTRECCount pass;
      listBlocksColor(document, table, pass);
      mode = setEntitiesByBlock(document, pass);
    }
    table->close();
  }
  _UnlockDocument(document);
}
