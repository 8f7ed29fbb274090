// The application shell in-process with the kernel's installation tree (its
// NTv2 catalogue), a login store of the test's own and the document's
// cadastral controller; the drawing's project record read back directly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "datamodel/ModulRecords.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorModulCodes.h"
#include "modulehost/ModulHostFixture.h"
#include "nas/controller/Nas.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorDbData.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/civil/EventList.h"
#include "platform/win/Registry.h"
#include "platform/win/Sound.h"
#include "support/TempFolder.h"

namespace nastest {

inline testing::Environment* const objectModule =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class NasShell : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    qortest::useTestInstallTree(KERNEL_TREE);
  }

  TNas* nas() { return data()->GetNas(); }
  acad::AcDbDatabase* database() { return document->database(); }

  // The text the drawing holds, as the record stores it.
  std::wstring storedParams() {
    const acad::AcDbObjectId id = _GetDbDataObj(database(), false);
    if (id.isNull()) return L"<none>";
    TAcadOpenObj* record = _OpenAcDbObject(database(), id, acad::kForRead, L"test");
    std::wstring text = record->GetQorDbData()->Get_NasParams().GetWideText();
    _CloseAcDbObject(&record, false, L"test");
    return text;
  }
  void storeParams(const wchar_t* text) {
    const acad::AcDbObjectId id = _GetDbDataObj(database(), true);
    TAcadOpenObj* record = _OpenAcDbObject(database(), id, acad::kForWrite, L"test");
    record->GetQorDbData()->Set_NasParams(text);
    _CloseAcDbObject(&record, true, L"test");
  }
  // The module record the adapter needs before it connects.
  void addModuleRecord() { _UsrModulGet(database(), _GetModulCode(23, true), true); }

  // The kernel's messages: on the command line, or in the Civil 3D event list
  // where the pipe-network bridge takes them.
  bool messaged(const std::wstring& text) {
    if (printed().find(text) != std::wstring::npos) return true;
    for (const civil::EventEntry& entry : civil::EventList::of(document)->entries())
      if (entry.text.find(text) != std::wstring::npos) return true;
    return false;
  }
  void clearMessages() {
    clearPrinted();
    civil::EventList::of(document)->clear();
  }
  // Saves the drawing under the name, as the operator does.
  bool save(const std::string& file) {
    return acad::acDocManagerPtr()->saveDocument(document, win::WideFromUtf8(file).c_str()) == acad::eOk;
  }

  // The boxes shown since the last call, as "[caption] text".
  static std::vector<std::wstring> boxes() {
    std::vector<std::wstring> shown;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kMessageBox) shown.push_back(L"[" + event.detail + L"] " + event.text);
    win::Recorder::clear();
    return shown;
  }
};

}  // namespace nastest
