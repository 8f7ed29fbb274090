// The drawing's state through the interface: a module's lock held across
// calls, the unpaired release, the save-locked close that drops the changes,
// and the fixed answers of the family.
#include <gtest/gtest.h>

#include <string>

#include "api/qorInterface.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "support/BlockEntities.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace {

// Registration happens in the initialiser of a namespace-scope variable, so the environment is
// known before the test run starts. gtest takes ownership of the object and deletes it after the
// run, so nothing here may delete it.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class StateExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    // The base set-up has to come first: the handle on the next line is taken from the document it
    // provides.
    KernelShell::SetUp();
    model = GetBaseModelHandle(document);
  }
  ModelHandle model = nullptr;
};

// Inside the pair the host document stays locked once; the exports between
// only count.
TEST_F(StateExports, TheReadLockHoldsTheHostLockOnceAcrossTheCalls) {
  ModelLockRead(model);
  EXPECT_EQ(document->lockDepth(), 1);
  EXPECT_EQ(data()->GetLockCount(), 1);
  // The lambda captures nothing, so it can be passed as a plain callback, and its result travels
  // through the user pointer. It reads the host's lock depth while ModelIterate is at work: a
  // depth of 1 there means the iteration did not lock the host document a second time.
  const auto depthInside = [](ModelHandle m, TObjectHandle, TCADObjectKind, void* user) {
    *static_cast<int*>(user) = acad::acDocManagerPtr()->curDocument()->lockDepth();
    (void)m;
    return true;
  };
  // One element in model space makes the callback run. Without it, inside would stay 0 and the
  // depth would never be sampled.
  qortest::appendToBlock(document->database(), acad::ACDB_MODEL_SPACE,
                         new acad::AcDbLine(acad::AcGePoint3d(1, 1, 0), acad::AcGePoint3d(2, 2, 0)));
  int inside = 0;
  EXPECT_TRUE(ModelIterate(model, depthInside, &inside));
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(ModelObjCount(model), 1);
  EXPECT_FALSE(ModelIsReadOnly(model));
  EXPECT_EQ(document->lockDepth(), 1);
  ModelUnLockRead(model);
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
  EXPECT_EQ(printed(), L"");

  // No lock is held any more. The count has to stay at 0 instead of falling to -1, and since
  // nothing was printed up to here, the message comes from this call alone.
  ModelUnLockRead(model);
  EXPECT_EQ(printed(), L"\nqor-ERR: doc is unlocked") << "the unpaired release changes nothing";
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(StateExports, TheFixedAnswersAndTheName) {
  // The text starts as "x" so that the empty string further down proves that the call wrote the
  // terminator. The returned 1 is the size with that terminator, and it is the same when no buffer
  // is given.
  char text[64] = "x";
  EXPECT_EQ(ModelGetLoginParams(model, nullptr), 1);
  EXPECT_EQ(ModelGetLoginParams(model, text), 1);
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(ModelGetLoginStatus(model));
  EXPECT_TRUE(ModelIsExclusive(model));
  EXPECT_FALSE(ModelBackup(model));
  EXPECT_FALSE(ModelProvide(model));
  EXPECT_TRUE(ModelGetDataTarget(model));
  EXPECT_TRUE(ModelSetSaveLocked(model, false));
  const std::string name = win::Utf8FromWide(document->fileName());
  // A null buffer asks for the size only. The size counts UTF-8 bytes plus the terminator, not
  // wide characters, and the name has to fit the 64 bytes of text for the second call.
  EXPECT_EQ(ModelGetName(model, nullptr), static_cast<int>(name.size()) + 1);
  EXPECT_EQ(ModelGetName(model, text), static_cast<int>(name.size()) + 1);
  EXPECT_EQ(text, name);
  // The address of a local int serves as a handle that belongs to no drawing. The size 1 is the
  // terminator alone, and it overwrites the name left in text by the call before.
  int unknown = 0;
  EXPECT_EQ(ModelGetName(&unknown, text), 1) << "the empty name";
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(ModelGetLoginStatus(&unknown));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// The drawing was saved with one line; a second line and the close drop it.
TEST_F(StateExports, ASaveLockedDrawingClosesWithoutItsChanges) {
  qortest::TempFolder folder;
  const std::wstring file = win::WideFromUtf8(folder.file("locked.dwg"));
  // The file is written before this test appends anything, so it holds an empty model space. The
  // count of 0 after reopening is measured against this state.
  ASSERT_EQ(document->database()->saveAs(file.c_str()), acad::eOk);
  // From here on the test works with opened and lockedModel only, because document and model refer
  // to the drawing closed here.
  acad::acDocManagerPtr()->closeDocument(document);
  acad::AcApDocument* opened = acad::acDocManagerPtr()->openDocument(file.c_str());
  ASSERT_NE(opened, nullptr);
  ModelHandle lockedModel = GetBaseModelHandle(opened);
  qortest::appendToBlock(opened->database(), acad::ACDB_MODEL_SPACE,
                         new acad::AcDbLine(acad::AcGePoint3d(1, 1, 0), acad::AcGePoint3d(2, 2, 0)));
  // Marks the drawing as changed by hand. The 0 read at the close then shows a reset and not a
  // drawing that was unchanged all along.
  acad::acdbSetDbmod(opened->database(), 1);
  EXPECT_TRUE(ModelSetSaveLocked(lockedModel, true));
  // The flag has to be read while the drawing is being closed, as its database cannot be asked
  // afterwards. Starting at -1 makes a callback that never ran differ from a flag that was reset
  // to 0.
  struct DbmodAtClose : acad::AcApDocManagerReactor {
    void documentToBeDestroyed(acad::AcApDocument* d) override { dbmod = d->database()->dbmod(); }
    int dbmod = -1;
  } watch;
  acad::acDocManagerPtr()->addReactor(&watch);
  ModelClose(lockedModel);
  // The reactor lives on the stack, so the manager must let go of it before the test returns.
  // Removing it here also keeps a later close from overwriting the recorded value.
  acad::acDocManagerPtr()->removeReactor(&watch);
  EXPECT_EQ(watch.dbmod, 0) << "the changes were dropped, so nothing asks to save them";
  EXPECT_TRUE(acad::acDocManagerPtr()->documents().empty());
  EXPECT_FALSE(ModelValid(lockedModel));
  acad::AcApDocument* reopened = acad::acDocManagerPtr()->openDocument(file.c_str());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(ModelObjCount(GetBaseModelHandle(reopened)), 0) << "nothing was saved";
  ModelClose(nullptr);
}

}  // namespace
