// A module with host commands for the cadhost tests: ADDLINE asks for a length
// and a colour keyword and draws a line in model space, QUEUE queues an ADDLINE
// for after itself, COUNT prints the number of entities in model space,
// DRAWALL draws one element of each entity class of the host.
#include <cstdio>

#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "tests/platform/acad/EntitySamples.h"

namespace {

using namespace acad;

AcDbBlockTableRecord* openModelSpace(OpenMode mode) {
  AcDbDatabase* db = acdbHostApplicationServicesWorkingDatabase();
  AcDbBlockTable* table = nullptr;
  if (!db || acdbOpenObject(table, db->blockTableId(), kForRead) != eOk) return nullptr;
  AcDbSymbolTableRecord* record = nullptr;
  table->getAt(ACDB_MODEL_SPACE, record, mode);
  table->close();
  return AcDbBlockTableRecord::cast(record);
}

void addLine() {
  double length = 0;
  if (acedGetReal(L"\nLength: ", &length) != RTNORM) return;
  acedInitGet(0, L"Rot Blau");
  wchar_t colour[32];
  if (acedGetKword(L"\nColour [Rot/Blau]: ", colour, 32) != RTNORM) return;
  AcDbBlockTableRecord* model = openModelSpace(kForWrite);
  if (!model) return;
  auto* line = new AcDbLine({0, 0, 0}, {length, 0, 0});
  AcDbObjectId id;
  model->appendAcDbEntity(id, line);
  line->setColorIndex(colour[0] == L'R' ? 1 : 5);
  line->close();
  model->close();
  acutPrintf(L"\nline %ls", id.handle().getIntoAsciiBuffer().c_str());
}

void queue() {
  AcApDocManager& manager = AcApDocManager::instance();
  manager.sendStringToExecute(manager.curDocument(), L"ADDLINE 2 Blau\n", false, false, false);
  acutPrintf(L"\nqueue returns");
}

void count() {
  AcDbBlockTableRecord* model = openModelSpace(kForRead);
  if (!model) return;
  int n = 0;
  for (auto it = model->newIterator(); !it->done(); it->step()) ++n;
  model->close();
  acutPrintf(L"\nentities: %d", n);
}

void drawAll() {
  AcDbDatabase* db = acdbHostApplicationServicesWorkingDatabase();
  if (!db) return;
  int drawn = 0;
  for (const AcDbObjectId& id : acadtest::drawEntitySamples(*db))
    if (!id.isNull()) ++drawn;
  acutPrintf(L"\ndrawn: %d of %d", drawn, static_cast<int>(acadtest::entitySamples().size()));
}

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case kInitAppMsg:
      DynamicLinker::instance().unlockApplication(packet);
      acedRegCmds()->addCommand(L"TESTCMD", L"ADDLINE", L"LINIEZEICHNEN", ACRX_CMD_MODAL, addLine);
      acedRegCmds()->addCommand(L"TESTCMD", L"QUEUE", L"QUEUE", ACRX_CMD_MODAL, queue);
      acedRegCmds()->addCommand(L"TESTCMD", L"COUNT", L"ZÄHLEN", ACRX_CMD_MODAL, count);
      acedRegCmds()->addCommand(L"TESTCMD", L"DRAWALL", L"ALLEZEICHNEN", ACRX_CMD_MODAL, drawAll);
      return kRetOK;
    case kUnloadAppMsg:
      acedRegCmds()->removeGroup(L"TESTCMD");
      return kRetOK;
    default:
      return kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return kApiVersion; }
