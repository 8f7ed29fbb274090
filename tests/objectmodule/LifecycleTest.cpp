// The object module's life in one process, in order: before its load the
// kernel's copy finds no descriptor and caches nothing; the load registers the
// classes and services; a drawing read while it is unloaded keeps its objects
// as proxies, and reads them as objects again once it is back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObjApp.h"
#include "objects/qorObject.h"
#include "objects/qorProjSetVars.h"
#include "objects/qorVar.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DynamicLinker.h"

namespace {

using namespace acad;

// Reads the drawing and answers, per handle in order, whether it became a proxy
// and its (original) class name.
std::vector<std::pair<bool, std::wstring>> classesIn(AcDbDatabase& database, const std::vector<AcDbHandle>& handles) {
  std::vector<std::pair<bool, std::wstring>> classes;
  for (const AcDbHandle& handle : handles) {
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    EXPECT_EQ(database.getAcDbObjectId(id, false, handle), eOk);
    EXPECT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
    if (!object) continue;
    if (auto* proxy = AcDbProxyObject::cast(object)) {
      classes.emplace_back(true, proxy->originalClassName());
    } else {
      classes.emplace_back(false, object->isA()->name());
    }
    object->close();
  }
  return classes;
}

TEST(ObjectModuleLifecycle, RegistersOnLoadAndLeavesProxiesWhileUnloaded) {
  DynamicLinker& linker = DynamicLinker::instance();
  EXPECT_EQ(qorObject::desc(), nullptr);
  EXPECT_EQ(qorObject::gpDesc, nullptr) << "a failed look-up is not cached";
  EXPECT_FALSE(acrxServiceIsRegistered(L"QOROBJECT_DBXSERVICE"));

  ASSERT_TRUE(linker.loadModule(OBJECT_MODULE_PATH)) << linker.lastError();
  ASSERT_NE(qorObject::desc(), nullptr) << "the next look-up finds the registered class";
  EXPECT_EQ(qorObject::desc(), acrxFindClass(L"qorObject"));

  std::vector<uint8_t> drawing;
  std::vector<AcDbHandle> handles;
  {
    AcDbDatabase database;
    AcDbObject* objects[] = {new qorObject, new qorClass, new qorAttrDef, new qorAttrValue,
                             new qorModul,  new qorVar,   new qorDbData,  new qorProjSetVars};
    for (AcDbObject* object : objects) {
      AcDbObjectId id;
      ASSERT_EQ(database.addAcDbObject(id, object), eOk);
      object->close();
      handles.push_back(id.handle());
    }
    drawing = database.writeDrawing();
  }
  const std::vector<std::wstring> names = {L"qorObject", L"qorClass", L"qorAttrDef", L"qorAttrValue",
                                           L"qorModul",  L"qorVar",   L"qorDbData",  L"qorProjSetVars"};

  ASSERT_TRUE(linker.unloadModule(OBJECT_MODULE_PATH)) << linker.lastError();
  // The kernel's cached descriptors are not used from here on: the kernel never
  // unloads the module.
  for (const std::wstring& name : names) EXPECT_EQ(acrxFindClass(name.c_str()), nullptr) << name;
  for (const wchar_t* service : kQorServicesRegistered) EXPECT_FALSE(acrxServiceIsRegistered(service)) << service;
  {
    AcDbDatabase database(false);
    ASSERT_EQ(database.readDrawing(drawing), eOk) << database.lastError();
    const auto classes = classesIn(database, handles);
    ASSERT_EQ(classes.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_TRUE(classes[i].first) << names[i];
      EXPECT_EQ(classes[i].second, names[i]);
    }
    std::vector<std::wstring> warned = names;
    std::erase(warned, L"qorModul");
    EXPECT_EQ(database.proxyWarnings(), warned) << "module records warn nobody";
    drawing = database.writeDrawing();
  }

  ASSERT_TRUE(linker.loadModule(OBJECT_MODULE_PATH)) << linker.lastError();
  {
    AcDbDatabase database(false);
    ASSERT_EQ(database.readDrawing(drawing), eOk) << database.lastError();
    const auto classes = classesIn(database, handles);
    ASSERT_EQ(classes.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_FALSE(classes[i].first) << names[i] << ": the proxy kept what the class needs";
      EXPECT_EQ(classes[i].second, names[i]);
    }
  }
}

}  // namespace
