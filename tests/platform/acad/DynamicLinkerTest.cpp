// The dynamic linker: a module's registration as MDI-aware lasts while it is
// loaded; a module loaded while drawings are open hears of each of them; the
// invoke-subroutine message carries its function code; objects made by the
// code of a module that leaves are handed to their class's registered code,
// or kept as proxies with their data when the class leaves with the module.
#include "platform/acad/DynamicLinker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <dlfcn.h>

#include "modules/FiledNote.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

std::string tracePath() { return std::filesystem::canonical(TRACE_MODULE_PATH).string(); }

TEST(DynamicLinker, MdiAwareRegistrationWhileLoaded) {
  DynamicLinker& linker = DynamicLinker::instance();
  const std::string path = tracePath();
  EXPECT_FALSE(linker.isAppMDIAware(path)) << "not loaded";
  ASSERT_TRUE(linker.loadModule(path)) << linker.lastError();
  EXPECT_TRUE(linker.isAppMDIAware(path)) << "its init registered it";
  EXPECT_FALSE(linker.isApplicationLocked(path));
  EXPECT_FALSE(linker.registerAppMDIAware(nullptr)) << "an unknown application id";
  ASSERT_TRUE(linker.unloadModule(path));
  EXPECT_FALSE(linker.isAppMDIAware(path));
}

TEST(DynamicLinker, ModuleLoadedWithDrawingsOpenHearsOfEachAndOnlyOfItsUnload) {
  DynamicLinker& linker = DynamicLinker::instance();
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* first = manager.newDocument();
  AcApDocument* second = manager.newDocument();
  const std::wstring a = first->fileName(), b = second->fileName();
  struct Case {
    bool mdiAware;
    std::wstring heard;
  };
  const Case cases[] = {
      {true, L"\ntrace: init\ntrace: load drawing " + a + L"\ntrace: load drawing " + b},
      {false, L"\ntrace: init\ntrace: load drawing " + b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mdiAware);
    if (!c.mdiAware) setenv("TRACE_MODULE_NOT_MDI_AWARE", "1", 1);
    CommandLine::instance().clearTranscript();
    ASSERT_TRUE(linker.loadModule(tracePath())) << linker.lastError();
    EXPECT_EQ(CommandLine::instance().transcript(), c.heard) << "each made current in turn";
    EXPECT_EQ(manager.curDocument(), second) << "the current document is put back";
    CommandLine::instance().clearTranscript();
    ASSERT_TRUE(linker.unloadModule(tracePath()));
    EXPECT_EQ(CommandLine::instance().transcript(), L"\ntrace: unload") << "no unload-drawing message per drawing";
    unsetenv("TRACE_MODULE_NOT_MDI_AWARE");
  }
  manager.closeAll();
}

TEST(DynamicLinker, InvokedSubroutineAsksForItsFunctionCode) {
  DynamicLinker& linker = DynamicLinker::instance();
  EXPECT_EQ(acedGetFunCode(), -1) << "outside an invocation";
  EXPECT_FALSE(linker.invokeSubroutine(tracePath(), 3)) << "not loaded";
  ASSERT_TRUE(linker.loadModule(tracePath()));
  CommandLine::instance().clearTranscript();
  EXPECT_TRUE(linker.invokeSubroutine(tracePath(), 7));
  EXPECT_EQ(CommandLine::instance().transcript(), L"\ntrace: invoke 7");
  EXPECT_EQ(acedGetFunCode(), -1);
  linker.unloadModule(tracePath());
}

// The module's classCopyAddNote, reached once it is loaded.
using AddNote = AcDbObjectId (*)(AcDbDatabase*, const wchar_t*, int, const wchar_t*);
AddNote addNoteOf(const std::string& path) {
  void* image = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!image) return nullptr;
  auto add = reinterpret_cast<AddNote>(dlsym(image, "classCopyAddNote"));
  dlclose(image);
  return add;
}

struct Note {
  int value = 0;
  std::wstring text;
  bool hostCopy = false;  // made by this program's own code of the class
  bool proxy = false;
};

Note readNote(AcDbDatabase* database, const wchar_t* key) {
  Note note;
  AcDbDictionary* named = nullptr;
  if (acdbOpenObject(named, database->namedObjectsDictionaryId(), kForRead) != eOk) return note;
  AcDbObject* object = nullptr;
  if (named->getAt(key, object, kForRead) == eOk) {
    if (auto* filed = dynamic_cast<FiledNote*>(object)) note = Note{filed->value, filed->text, true, false};
    note.proxy = object->isAProxy();
    object->close();
  }
  named->close();
  return note;
}

TEST(DynamicLinker, ObjectsMadeByALeavingModulesCodeOutliveIt) {
  const std::string path = std::filesystem::canonical(CLASS_COPY_MODULE_PATH).string();
  DynamicLinker& linker = DynamicLinker::instance();
  qortest::TempFolder folder;
  const std::wstring drawing = win::WideFromUtf8(folder.file("notes.dwg"));
  {
    // The class leaves with the module that registered it: a proxy keeps the
    // note's data, and a host that knows the class reads it back.
    AcDbDatabase database(true, true);
    ::setenv("CLASS_COPY_REGISTERS", "1", 1);
    ASSERT_TRUE(linker.loadModule(path)) << linker.lastError();
    ::unsetenv("CLASS_COPY_REGISTERS");
    ASSERT_FALSE(addNoteOf(path)(&database, L"NOTE", 7, L"Schacht").isNull());
    ASSERT_TRUE(linker.unloadModule(path));
    EXPECT_EQ(acrxFindClass(L"FiledNote"), nullptr);
    const Note kept = readNote(&database, L"NOTE");
    EXPECT_TRUE(kept.proxy);
    ASSERT_EQ(database.saveAs(drawing.c_str()), eOk);
  }
  FiledNote::rxInit();
  {
    AcDbDatabase reread(false, true);
    ASSERT_EQ(reread.readDwgFile(drawing.c_str()), eOk);
    const Note back = readNote(&reread, L"NOTE");
    EXPECT_TRUE(back.hostCopy);
    EXPECT_EQ(back.value, 7);
    EXPECT_EQ(back.text, L"Schacht");
  }
  {
    // The class stays registered by this program: the note goes over to the
    // program's code with its data and lives on as a note.
    AcDbDatabase database(true, true);
    ASSERT_TRUE(linker.loadModule(path)) << linker.lastError();
    ASSERT_FALSE(addNoteOf(path)(&database, L"NOTE", 3, L"Haltung").isNull());
    EXPECT_FALSE(readNote(&database, L"NOTE").hostCopy) << "made by the module's copy of the class";
    ASSERT_TRUE(linker.unloadModule(path));
    const Note handed = readNote(&database, L"NOTE");
    EXPECT_TRUE(handed.hostCopy);
    EXPECT_FALSE(handed.proxy);
    EXPECT_EQ(handed.value, 3);
    EXPECT_EQ(handed.text, L"Haltung");
  }  // deleting the database runs only code that is still there
  deleteAcRxClass(FiledNote::desc());
}

}  // namespace
