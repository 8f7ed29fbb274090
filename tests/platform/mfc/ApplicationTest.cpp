// The host's MFC application with its automation interface, its windows, and
// the extension-module entry of a module run at its load and unload.
#include "platform/mfc/Application.h"

#include <gtest/gtest.h>

#include "platform/acad/Documents.h"
#include "platform/acad/HostWindows.h"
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
