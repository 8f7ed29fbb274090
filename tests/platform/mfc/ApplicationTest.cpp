// The host's MFC application with its automation interface, its windows, and
// the extension-module entry of a module run at its load and unload.
#include "platform/mfc/Application.h"

#include <gtest/gtest.h>

#include "platform/acad/Documents.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/RxObject.h"
#include "platform/com/Automation.h"
#include "platform/com/HostApplication.h"
#include "platform/mfc/Exceptions.h"
#include "platform/win/CodePage.h"
#include "platform/win/Window.h"

namespace {

TEST(Application, TheHostsApplicationHandsOutItsAutomationObject) {
  mfc::CWinApp* application = acad::acedGetAcadWinApp();
  ASSERT_EQ(application, mfc::AfxGetApp());
  com::IDispatch* dispatch = application->GetIDispatch(win::TRUE);
  ASSERT_NE(dispatch, nullptr);
  com::ComPtr<com::IAcadApplication> host(dispatch);
  EXPECT_EQ(host.get(), com::HostApplication::instance().application());
  dispatch->Release();
  EXPECT_EQ(application->GetIDispatch(win::FALSE), dispatch) << "the same object, without a reference";

  win::Recorder::clear();
  EXPECT_EQ(mfc::AfxMessageBox(L"Build: 7"), win::IDOK);
  EXPECT_EQ(win::Recorder::events().back().detail, L"cadhost") << "MFC gives the box the application's name";
}

// The three Civil 3D applications, as a test installs them: the host service
// that says Civil 3D runs, and an automation object under each program
// identifier that answers its application interface.
struct CivilApplication : com::Object<com::IDispatch> {
  explicit CivilApplication(const com::IID& iid) : iid_(iid) {}
  com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
    if (iid == iid_) {
      AddRef();
      *object = static_cast<com::IDispatch*>(this);
      return com::S_OK;
    }
    return com::Object<com::IDispatch>::QueryInterface(iid, object);
  }
  com::IID iid_;
};

TEST(Application, Civil3DApplicationsAreThereOnlyWhenATestInstallsThem) {
  struct Application {
    const wchar_t* progId;
    com::IID iid;
  };
  const Application applications[] = {
      {L"AeccXUiLand.AeccApplication.13.9",
       {0xE9330002, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}}},
      {L"AeccXUiPipe.AeccPipeApplication.13.9",
       {0xE9370002, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}}},
      {L"AeccXUiRoadway.AeccRoadwayApplication.13.9",
       {0xE9350002, 0x008B, 0x4186, {0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57}}},
  };
  com::IAcadApplication* host = com::HostApplication::instance().application();
  auto fetch = [&](const Application& application) {
    com::BSTR progId = com::SysAllocString(application.progId);
    com::IDispatch* object = nullptr;
    host->GetInterfaceObject(progId, &object);
    com::SysFreeString(progId);
    com::ComPtr<com::IDispatch> held(object, false);
    void* typed = nullptr;
    const bool answers = object && com::SUCCEEDED(object->QueryInterface(application.iid, &typed));
    if (typed) static_cast<com::IDispatch*>(typed)->Release();
    return answers;
  };
  EXPECT_FALSE(acad::acrxServiceIsRegistered(L"AecBaseServices")) << "a plain host";
  for (const Application& application : applications) EXPECT_FALSE(fetch(application)) << application.progId;

  acad::acrxRegisterService(L"AecBaseServices");
  for (const Application& application : applications) {
    auto* object = new CivilApplication(application.iid);
    com::RegisterAutomationObject(application.progId, object);
    object->Release();
  }
  for (const Application& application : applications) EXPECT_TRUE(fetch(application)) << application.progId;
  for (const Application& application : applications) com::RevokeAutomationObject(application.progId);
  delete acad::acrxServiceDictionary()->remove(L"AecBaseServices");
  EXPECT_FALSE(acad::acrxServiceIsRegistered(L"AecBaseServices"));
}

TEST(Application, FrameIsTheMainWindowAndTheViewNeedsADocument) {
  mfc::CMDIFrameWnd* frame = acad::acedGetApplicationFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(win::IsWindow(frame->m_hWnd));
  EXPECT_EQ(acad::AcUiMainWindow(), frame);
  EXPECT_EQ(acad::acedGetAcadWinApp()->m_pMainWnd, frame);
  EXPECT_EQ(acad::acedGetAcadDwgView(), nullptr);
  acad::AcApDocManager::instance().newDocument();
  ASSERT_NE(acad::acedGetAcadDwgView(), nullptr);
  EXPECT_NE(acad::acedGetAcadDwgView()->m_hWnd, frame->m_hWnd);
  acad::AcApDocManager::instance().closeAll();
}

TEST(Application, ExtensionModuleEntryRunsAtLoadAndUnload) {
  const size_t before = mfc::AfxExtensionLibraries().size();
  win::HMODULE module = win::LoadLibraryW(win::WideFromUtf8(EXTENSION_MODULE_PATH).c_str());
  ASSERT_NE(module, nullptr);
  auto instance = reinterpret_cast<win::HINSTANCE (*)()>(win::GetProcAddress(module, "ExtensionModuleInstance"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance(), module) << "the entry gets the module's own instance handle";
  ASSERT_EQ(mfc::AfxExtensionLibraries().size(), before + 1);
  EXPECT_EQ(mfc::AfxExtensionLibraries().back()->m_hModule, module);
  EXPECT_TRUE(win::FreeLibrary(module));
  EXPECT_EQ(mfc::AfxExtensionLibraries().size(), before) << "its link goes with the unload";

  mfc::AFX_EXTENSION_MODULE state;
  EXPECT_TRUE(mfc::AfxInitExtensionModule(state, module));
  EXPECT_TRUE(mfc::AfxInitExtensionModule(state, nullptr)) << "a second call changes nothing";
  EXPECT_EQ(state.hModule, module);
  mfc::AfxTermExtensionModule(state);
  EXPECT_FALSE(state.bInitialized);
}

}  // namespace
