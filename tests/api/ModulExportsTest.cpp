// The module exports: the data version in the module record, written, saved,
// reopened and read back; the name with its one-entry cache, which a record
// made anew at the same address must not inherit; the library's file version;
// the models of other modules and their start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/qorInterface.h"
#include "datamodel/ModulRecords.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

using acad::AcApDocument;

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ModulExports : public qortest::ModulHostShell {
 protected:
  static std::string name(ModelHandle model) {
    const int size = ModulGetName(model, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    EXPECT_EQ(ModulGetName(model, text.data()), size);
    text.resize(static_cast<size_t>(size > 0 ? size - 1 : 0));
    return text;
  }
  qortest::TempFolder folder;
};

TEST_F(ModulExports, VersionIsStoredWithTheDrawing) {
  ModelHandle model = _ModelFind(document, 3, true);
  ASSERT_GT(_ModelGetModulId(model), 0);
  EXPECT_EQ(ModulGetVersion(model), 0);
  EXPECT_TRUE(ModulSetVersion(model, 7));
  EXPECT_EQ(ModulGetVersion(model), 7);

  const std::wstring path = win::WideFromUtf8(folder.file("Version.dwg"));
  ASSERT_EQ(acad::acDocManagerPtr()->saveDocument(document, path.c_str()), acad::eOk);
  AcApDocument* reopened = acad::acDocManagerPtr()->openDocument(path.c_str());
  ASSERT_NE(reopened, nullptr);
  ModelHandle again = _ModelFind(reopened, 3, true);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, model);
  EXPECT_EQ(ModulGetVersion(again), 7);

  ModelHandle kernel = GetBaseModelHandle(document);
  int stale = 0;
  for (ModelHandle none : {kernel, static_cast<ModelHandle>(nullptr), static_cast<ModelHandle>(&stale)}) {
    EXPECT_EQ(ModulGetVersion(none), 0);
    EXPECT_FALSE(ModulSetVersion(none, 3));
    EXPECT_EQ(ModelGetModul(none), 0);
  }
  EXPECT_EQ(ModelGetModul(model), _ModelGetModulId(model));
  EXPECT_EQ(ModulLibGetVersion(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(ModulExports, NameIsCachedForTheSameModelOnly) {
  ModelHandle model = _ModelFind(document, 3, true);
  EXPECT_EQ(name(model), "qorMod03");
  // A rename is not seen while the same model is asked again.
  acad::AcDbObjectId record = acad::AcDbObjectId::fromOldId(_ModelGetModulId(model));
  ASSERT_TRUE(_UsrModulRename(document->database(), record, L"qorMod03neu"));
  EXPECT_EQ(name(model), "qorMod03");
  EXPECT_EQ(name(GetBaseModelHandle(document)), "");
  EXPECT_EQ(name(model), "qorMod03neu");
  EXPECT_EQ(name(nullptr), "");
}

TEST_F(ModulExports, NameOfARecordMadeAtTheAddressOfARemovedOneIsItsOwn) {
  // The models of a closed drawing leave the list; records made afterwards may
  // take their addresses. Whatever address a new record gets, its name is
  // read anew.
  AcApDocument* first = acad::acDocManagerPtr()->newDocument();
  ModelHandle gone = _ModelFind(first, 3, true);
  EXPECT_EQ(name(gone), "qorMod03");
  acad::acDocManagerPtr()->closeDocument(first);
  EXPECT_EQ(name(gone), "") << "a removed model has no name";
  for (int i = 0; i < 8; ++i) {
    AcApDocument* next = acad::acDocManagerPtr()->newDocument();
    ModelHandle tool = _ModelFind(next, 5, true);
    EXPECT_EQ(name(tool), "qorMod05") << "the cache entry of a removed record is not taken over";
    acad::acDocManagerPtr()->closeDocument(next);
  }
}

TEST_F(ModulExports, DllVersionFromTheLibrarysVersionRecord) {
  int major = -1, minor = -1, build = -1, revision = -1;
  // The good test module carries no version record.
  ModulGetDllVersion(_ModelFind(document, 3, true), &major, &minor, &build, &revision);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(build, 0);
  EXPECT_EQ(revision, 0);
  // The probe does; it lies as module 16 in a tree of its own.
  qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  ModulGetDllVersion(_ModelFind(document, 16, true), &major, &minor, &build, &revision);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 5);
  EXPECT_EQ(build, 7);
  EXPECT_EQ(revision, 11);
  ModulGetDllVersion(nullptr, nullptr, &minor, nullptr, nullptr);
  EXPECT_EQ(minor, 0) << "the kernel's own folder has no library";
}

TEST_F(ModulExports, OtherModulesModelsAndTheirStart) {
  ModelHandle kernel = GetBaseModelHandle(document);
  ModelHandle other = ModelGetHandleOfModul(kernel, "qorMod03");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(_ModelGetKind(other), 3);
  EXPECT_EQ(ModelGetHandleOfModul(kernel, "qorMod03"), other);
  EXPECT_EQ(ModelGetHandleOfModul(nullptr, "qorMod03"), nullptr);

  EXPECT_FALSE(ModelRunModul(kernel, nullptr));
  EXPECT_FALSE(ModelRunModul(kernel, "Kernel"));
  EXPECT_FALSE(ModelRunModul(kernel, ""));
  EXPECT_FALSE(ModelModulIsRunning(kernel, "qorMod03"));
  EXPECT_TRUE(ModelRunModul(kernel, "qorMod03"));
  EXPECT_TRUE(ModelModulIsRunning(kernel, "qorMod03"));
  EXPECT_FALSE(ModelModulIsRunning(kernel, nullptr));
  EXPECT_FALSE(ModelModulIsRunning(kernel, "Werkzeug")) << "asked as a tool of that name";
  _StopApp(document, 3, false);
  EXPECT_FALSE(ModelModulIsRunning(kernel, "qorMod03"));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace
