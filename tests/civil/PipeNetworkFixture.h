// A document with Civil 3D running, the parts list of tests/data/civil/parts.txt,
// one network of it and the document's pipe automation; the shared-open list
// and the kernel's classes (the object module, loaded once).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "civil/KanalData.h"
#include "dbopen/AcadOpenObj.h"
#include "modulehost/CivilApp.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "platform/com/Bstr.h"

namespace civiltest {

using acad::AcDbObjectId;
using com::ComPtr;

// An inline variable is one object across all test files that include this header, so the
// environment is registered once per program. GoogleTest takes ownership of it and deletes it, so
// nothing here may.
inline const testing::Environment* const objectModule =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class PipeNetwork : public ::testing::Test {
 protected:
  // The order matters: the document is made current before the network is built in its database,
  // and the automation object comes last.
  void SetUp() override {
    _ObjectCacheCreate();
    civil::setRunning(true);
    document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    database = document->database();
    partsList = civil::loadPartsList(database, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt");
    network = civil::addNetwork(database, L"Kanalnetz");
    app = std::make_unique<TCivilPipeApp>(1);
  }
  void TearDown() override {
    // The automation object goes first, while the document and the shared-open list it was created
    // under still exist.
    app.reset();
    civil::clearFaults();
    _ObjectCacheFree();
    acad::acDocManagerPtr()->closeAll();
    civil::setRunning(false);
  }

  // Turns an object id into its automation interface: the pipe database looks the id up and hands
  // back an IDispatch, from which the typed pointer is made. The result is empty when there is no
  // pipe database or the lookup fails, so callers test it before use.
  template <class I>
  ComPtr<I> automation(AcDbObjectId id) {
    ComPtr<civil::IAeccPipeDatabase> pipes(app->GetDatabase(), false);
    ComPtr<com::IDispatch> object;
    if (!pipes || com::FAILED(pipes->ObjectIdToObject(id.asOldId(), &object))) return {};
    return ComPtr<I>(object.get());
  }
  // The default pipe runs 10 units along x and drops from 100 to 99.5, a slope of 0.5 / 10 = 5 %.
  ComPtr<civil::IAeccPart> addPipe(const wchar_t* name = L"H1") {
    return automation<civil::IAeccPart>(civil::addPipe(network, name, {0, 0, 100}, {10, 0, 99.5}));
  }
  // The entry "qorObject" of the object's extension dictionary; null without.
  static AcDbObjectId linkOf(AcDbObjectId object) {
    acad::AcDbObject* opened = nullptr;
    if (acad::acdbOpenAcDbObject(opened, object, acad::kForRead) != acad::eOk) return {};
    const AcDbObjectId extension = opened->extensionDictionary();
    // The id is copied out first, so the object can be closed before its dictionary is opened.
    opened->close();
    acad::AcDbDictionary* dictionary = nullptr;
    if (extension.isNull() || acad::acdbOpenObject(dictionary, extension, acad::kForRead) != acad::eOk) return {};
    AcDbObjectId entry;
    dictionary->getAt(L"qorObject", entry);
    dictionary->close();
    return entry;
  }
  // A null id means either that the object could not be opened or that it has no extension
  // dictionary; the result does not tell the two apart.
  static AcDbObjectId extensionOf(AcDbObjectId object) {
    acad::AcDbObject* opened = nullptr;
    if (acad::acdbOpenAcDbObject(opened, object, acad::kForRead) != acad::eOk) return {};
    const AcDbObjectId extension = opened->extensionDictionary();
    opened->close();
    return extension;
  }
  // Swaps the part to the parts list's family at the index, with its first size.
  void swapTo(civil::IAeccPart* part, int familyIndex) {
    ComPtr<civil::IAeccPartsList> list = automation<civil::IAeccPartsList>(partsList);
    ComPtr<civil::IAeccPartFamily> family;
    // ASSERT_EQ returns from this helper only, which is why it is void; the calling test runs on
    // after a failure.
    ASSERT_EQ(list->Item(kanal::Index(familyIndex), &family), com::S_OK);
    TKanalData probe(document);
    ComPtr<civil::IAeccPartSize> size = probe.GetFirstPartSize(family.get());
    com::BSTR guid = nullptr;
    family->get_GUID(&guid);
    ASSERT_EQ(part->SwapPartFamilyAndSize(guid, size.get()), com::S_OK);
    // The string from get_GUID belongs to the caller, and is freed once the swap has used it.
    com::SysFreeString(guid);
  }
  // The way back from automation(): it reads the old-style id from the part and makes an object id
  // of it.
  static AcDbObjectId idOf(civil::IAeccPart* part) {
    civil::LONG_PTR id = 0;
    part->get_ObjectID(&id);
    return AcDbObjectId::fromOldId(id);
  }

  // Plain pointers that are not deleted here; closeAll() in TearDown closes the document.
  // GoogleTest builds a new fixture object for each test, so they start null every time.
  acad::AcApDocument* document = nullptr;
  acad::AcDbDatabase* database = nullptr;
  AcDbObjectId partsList, network;
  std::unique_ptr<TCivilPipeApp> app;
};

}  // namespace civiltest
