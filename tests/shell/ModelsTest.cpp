// The model list and the line-style handles: resolution is a membership test,
// models of a document share its attached document, and records live until
// the host has destroyed their document.
#include "shell/Models.h"

#include <gtest/gtest.h>

#include <vector>

#include "datamodel/ModulRecords.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/KernelShell.h"

namespace {

using acad::AcApDocument;
using acad::AcDbObjectId;

// Handles are taken for documents made in-process and then passed back to the shell's look-up
// functions, before and after a document closes and once while it is closing. The tests never
// dereference a handle themselves, so stale or made-up values can be tried as well as live ones.
// Creation and pure look-up are told apart by the final flag of the find functions, and several
// tests depend on the order in which models are first asked for. The environment object belongs to
// GoogleTest once registered and must not be deleted here.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class Models : public qortest::KernelShell {
 protected:
  AcApDocument* newDocument() { return acad::acDocManagerPtr()->newDocument(); }

  // A failed open is recorded as a test failure and yields the null id, because id starts out
  // null. The table is closed again before the caller goes on, so a later open for write does not
  // meet this reader.
  static AcDbObjectId continuous(AcApDocument* owner) {
    acad::AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(table, owner->database()->linetypeTableId(), acad::kForRead), acad::eOk);
    AcDbObjectId id;
    if (table) {
      table->getAt(L"Continuous", id);
      table->close();
    }
    return id;
  }

  // Kind 0, module id 0 and the empty name are also what a live kernel model answers, so only the
  // document and validity checks tell an unresolved handle from that one. EXPECT is used
  // throughout so that one wrong getter does not hide the others.
  static void expectUnresolved(ModelHandle model) {
    EXPECT_EQ(_ModelGetDocument(model), nullptr);
    EXPECT_FALSE(_ModelIsValid(model));
    EXPECT_EQ(_ModelGetKind(model), 0);
    EXPECT_EQ(_ModelGetModulId(model), 0);
    EXPECT_EQ(_ModelGetName(model), L"");
    EXPECT_EQ(_ModelGetAttachedDocument(model), nullptr);
    EXPECT_EQ(_LineStyleHandleGetDocument(model), nullptr);
    EXPECT_TRUE(_LineStyleHandleGetId(model).isNull());
  }
};

TEST_F(Models, HandlesOutsideTheListResolveToNothing) {
  ModelHandle freed = GetBaseModelHandle(newDocument());
  ASSERT_NE(freed, nullptr);
  // The document is reached through the handle, which works only while the record is listed. From
  // here on the pointer serves as a bare value.
  acad::acDocManagerPtr()->closeDocument(_ModelGetDocument(freed));
  // Memory that never held a record, or held one that is gone, is never read.
  long local = 0x5a5a5a5a;
  // The address of local is readable memory without a record behind it, so a look-up that merely
  // tested for readable memory would wrongly accept it.
  const std::vector<ModelHandle> handles = {nullptr, freed, reinterpret_cast<ModelHandle>(0x12345678),
                                            &local, reinterpret_cast<ModelHandle>(-1)};
  for (ModelHandle handle : handles) {
    SCOPED_TRACE(handle);
    expectUnresolved(handle);
  }
  EXPECT_EQ(GetBaseModelHandle(nullptr), nullptr);
  // Asking for creation does not help without a document: the answer is still null.
  EXPECT_EQ(_ModelFind(nullptr, 0, true), nullptr);
}

TEST_F(Models, TheKernelModelAndTwoModuleModelsOfADocument) {
  // Counts and positions are taken relative to this value, so the test does not need an empty
  // list. With before = 0 the kernel model is item 0, the first module model item 1, the second
  // item 2, and the count ends at 3.
  const int before = _ModelListCount();
  ModelHandle kernel = GetBaseModelHandle(document);
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(GetBaseModelHandle(document), kernel) << "found again, not made anew";
  ModelHandle first = _ModelFind(document, 1, true);
  ModelHandle second = _ModelFind(document, 2, true);
  ASSERT_EQ(_ModelListCount(), before + 3);

  struct Case {
    ModelHandle model;
    TqorModul kind;
    const wchar_t* name;
  };
  for (const Case& c : {Case{kernel, 0, L""}, Case{first, 1, L"qorMod01"}, Case{second, 2, L"qorMod02"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(_ModelIsValid(c.model));
    EXPECT_EQ(_ModelGetDocument(c.model), document);
    EXPECT_EQ(_ModelGetKind(c.model), c.kind);
    EXPECT_EQ(_ModelGetName(c.model), c.name);
    const AcDbObjectId record = _UsrModulGet(document->database(), c.name, false);
    // The kernel model has no module record, so its id is expected to be 0 whatever the look-up by
    // empty name gave.
    EXPECT_EQ(_ModelGetModulId(c.model), c.kind ? record.asOldId() : 0);
    // Creation is off, so a match shows that the existing entry was found.
    EXPECT_EQ(_ModelFind(document, c.kind, false), c.model);
  }
  EXPECT_EQ(_ModelListItem(before), kernel);
  EXPECT_EQ(_ModelListItem(before + 2), second);
}

TEST_F(Models, AKindWithoutModuleRecordResolvesToTheKernelModel) {
  // This has to come before GetBaseModelHandle: once the kernel model exists, the very same call
  // answers with it.
  EXPECT_EQ(_ModelFind(document, 5, false), nullptr) << "no kernel model yet, and none is made";
  ModelHandle kernel = GetBaseModelHandle(document);
  EXPECT_EQ(_ModelFind(document, 5, false), kernel);
  EXPECT_TRUE(_UsrModulGet(document->database(), L"qorMod05", false).isNull()) << "nothing was made";
  // Kinds beyond 27 are the kernel's, and no module record is made for them.
  EXPECT_EQ(_ModelFind(document, 40, true), kernel);
  EXPECT_TRUE(_UsrModulGet(document->database(), L"qorHost", false).isNull());
  EXPECT_EQ(data()->GetLockCount(), 0) << "the look-up's lock was let go";
}

TEST_F(Models, ToolsShareOneFallbackRecord) {
  ModelHandle tool = _ModelFind(document, 19, true);
  ASSERT_NE(tool, nullptr);
  // The value -1 sets the fall-back apart from the kernel model, whose module id is 0.
  EXPECT_EQ(_ModelGetModulId(tool), -1);
  EXPECT_EQ(_ModelGetName(tool), L"") << "the fall-back names no module record";
  EXPECT_EQ(_ModelFind(document, 19, false), tool);
}

TEST_F(Models, ModelsOfADocumentShareItsAttachedDocument) {
  AcApDocument* opener = document;
  AcApDocument* opened = newDocument();
  ModelHandle openerModel = GetBaseModelHandle(opener);
  ModelHandle kernel = GetBaseModelHandle(opened);
  EXPECT_FALSE(_DocumentHasAttachedModel(opened));
  EXPECT_EQ(_ModelSetAttachedDocument(opened, opener), _ModelListCount()) << "every entry scanned";
  // Made only after the attached document was set, so the value checked next can only have been
  // inherited.
  ModelHandle module = _ModelFind(opened, 1, true);
  EXPECT_EQ(_ModelGetAttachedDocument(module), opener) << "a new model inherits it";
  EXPECT_TRUE(_DocumentHasAttachedModel(opened));
  EXPECT_TRUE(_ModelIsAttached(opened, 1));
  // The kernel model of this document is attached, yet the answer is false: unlike _ModelFind,
  // this query does not fall back to the kernel model.
  EXPECT_FALSE(_ModelIsAttached(opened, 2)) << "no module record of the kind";
  EXPECT_FALSE(_ModelIsAttached(opener, 1));

  qorString name = opened->fileName().c_str();
  name.MakeUpper();
  // The second argument narrows the search to models attached to that document, and null lifts the
  // restriction. Nothing is attached to opened itself, so filtering by it finds nothing. Two
  // models share the file name here, and the kernel model, made first, is the one expected.
  EXPECT_EQ(_ModelFindByFileName(name, opener), kernel) << "file names compare ignoring case";
  EXPECT_EQ(_ModelFindByFileName(name, nullptr), kernel);
  EXPECT_EQ(_ModelFindByFileName(name, opened), nullptr);
  EXPECT_EQ(_ModelFindByFileName(L"nowhere.dwg", nullptr), nullptr);

  // The opener goes: the opened document's models stay, without it.
  acad::acDocManagerPtr()->closeDocument(opener);
  EXPECT_FALSE(_ModelIsValid(openerModel));
  EXPECT_TRUE(_ModelIsValid(kernel));
  EXPECT_TRUE(_ModelIsValid(module));
  EXPECT_EQ(_ModelGetAttachedDocument(module), nullptr);
  EXPECT_FALSE(_DocumentHasAttachedModel(opened));
}

// Asks about a handle while the host destroys the document, after the kernel's
// reactor has had each notice.
class LifecycleProbe : public acad::AcApDocManagerReactor {
 public:
  explicit LifecycleProbe(ModelHandle model, TLineStyleHandle lineStyle) : model_(model), lineStyle_(lineStyle) {}
  void documentToBeDestroyed(AcApDocument*) override {
    // Both handles must resolve for true, while the later notice uses "or", so a single survivor
    // is enough to fail the test.
    resolvedBefore = _ModelIsValid(model_) && _LineStyleHandleGetDocument(lineStyle_);
  }
  void documentDestroyed(const wchar_t*) override {
    resolvedAfter = _ModelIsValid(model_) || _LineStyleHandleGetDocument(lineStyle_);
  }
  // The starting values are the failing ones: if a notice never arrives, the expectations do not
  // pass by accident.
  bool resolvedBefore = false, resolvedAfter = true;

 private:
  ModelHandle model_;
  TLineStyleHandle lineStyle_;
};

TEST_F(Models, RecordsLiveUntilTheHostHasDestroyedTheDocument) {
  AcApDocument* closing = newDocument();
  ModelHandle model = _ModelFind(closing, 3, true);
  TLineStyleHandle lineStyle = _LineStyleHandleGet(closing, continuous(closing), true);
  ModelHandle other = GetBaseModelHandle(document);
  LifecycleProbe probe(model, lineStyle);
  // Added after SetUp has made the kernel's reactor; the probe's answers mean something only if it
  // is notified second.
  acad::acDocManagerPtr()->addReactor(&probe);
  acad::acDocManagerPtr()->closeDocument(closing);
  // The probe is a local object, and TearDown closes the remaining documents. Left registered, it
  // would be called after its lifetime had ended.
  acad::acDocManagerPtr()->removeReactor(&probe);
  EXPECT_TRUE(probe.resolvedBefore) << "between the two notices the records still resolve";
  EXPECT_FALSE(probe.resolvedAfter) << "after the second they are gone";
  EXPECT_TRUE(_ModelIsValid(other)) << "another document's records stay";
}

TEST_F(Models, LineStyleHandles) {
  acad::AcDbDatabase* db = document->database();
  const AcDbObjectId continuousId = continuous(document);
  TLineStyleHandle handle = _LineStyleHandleGet(document, continuousId, true);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(_LineStyleHandleGet2(document, continuousId.asOldId(), true), handle) << "one record per pair";
  EXPECT_EQ(_LineStyleHandleGetDocument(handle), document);
  EXPECT_EQ(_LineStyleHandleGetId(handle), continuousId);

  // An erased linetype: refused with validation, recorded without.
  acad::AcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(table, db->linetypeTableId(), acad::kForWrite), acad::eOk);
  // The table takes over the record on add, so it is closed and not deleted. It stays open after
  // add, which lets it be erased below without being opened again.
  auto* dashed = new acad::AcDbLinetypeTableRecord;
  dashed->setName(L"Gestrichelt");
  AcDbObjectId dashedId;
  ASSERT_EQ(table->add(dashedId, dashed), acad::eOk);
  table->close();
  ASSERT_EQ(dashed->erase(), acad::eOk);
  dashed->close();
  EXPECT_EQ(_LineStyleHandleGet(document, dashedId, true), nullptr);
  EXPECT_NE(_LineStyleHandleGet(document, dashedId, false), nullptr);
  EXPECT_EQ(_LineStyleHandleGet(document, AcDbObjectId::kNull, true), nullptr);
  TLineStyleHandle none = _LineStyleHandleGet(document, AcDbObjectId::kNull, false);
  ASSERT_NE(none, nullptr) << "without validation even the null id gets a record";
  EXPECT_TRUE(_LineStyleHandleGetId(none).isNull());
  // Leaving out validation excuses a bad id but not a missing document.
  EXPECT_EQ(_LineStyleHandleGet(nullptr, continuousId, false), nullptr);
}

}  // namespace
