// The user-class and user-object exports in-process: the kernel's model of a
// new drawing, descriptors, the two-step value read, and the drawing saved
// and opened again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/qorInterface.h"
#include "datamodel/UserClassFixture.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace qortest {

// A value as read back: its count and bytes.
struct ReadValue {
  int count = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ReadValue&) const = default;
};

class UserDataExports : public KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    model = GetBaseModelHandle(document);
  }

  // The two calls a module makes: the count, then the bytes.
  static ReadValue read(ModelHandle in, TUsrObjectHandle object, const char* attribute) {
    ReadValue value;
    value.count = UsrObjectGetData(in, object, attribute, nullptr);
    const int size = UsrObjectGetAttrTypeSize(in, object, attribute);
    if (value.count > 0) {
      value.bytes.assign(static_cast<std::size_t>(value.count * size), 0xEE);
      EXPECT_EQ(UsrObjectGetData(in, object, attribute, value.bytes.data()), value.count);
    }
    return value;
  }
  static ReadValue read(ModelHandle in, TObjectHandle object, const char* attribute) {
    TUsrObjectHandle loaded = UsrObjectLoad(in, nullptr, object);
    EXPECT_NE(loaded, nullptr);
    ReadValue value = read(in, loaded, attribute);
    UsrObjectFree(in, &loaded);
    return value;
  }
  static bool write(ModelHandle in, TObjectHandle object, const char* attribute, const void* data, int count) {
    TUsrObjectHandle loaded = UsrObjectLoad(in, nullptr, object);
    const bool written = UsrObjectSetData(in, loaded, attribute, data, count);
    UsrObjectSave(in, &loaded);
    return written;
  }
  static std::vector<TObjectHandle> objectsOf(ModelHandle in, TUsrClassHandle usrClass) {
    std::vector<TObjectHandle> objects;
    for (TObjectHandle o = UsrObjectNext(in, usrClass, nullptr); o; o = UsrObjectNext(in, usrClass, o))
      objects.push_back(o);
    return objects;
  }
  static std::string className(ModelHandle in, TUsrClassHandle usrClass) {
    std::string name(static_cast<std::size_t>(UsrClassName(in, usrClass, nullptr)), '\0');
    UsrClassName(in, usrClass, name.data());
    name.pop_back();
    return name;
  }
  // The drawing saved under the name and opened again; the kernel's model of
  // the opened drawing.
  ModelHandle reopen(const char* fileName) {
    const std::wstring path = win::WideFromUtf8(folder.file(fileName));
    EXPECT_EQ(acad::acDocManagerPtr()->saveDocument(document, path.c_str()), acad::eOk);
    acad::AcApDocument* reopened = acad::acDocManagerPtr()->openDocument(path.c_str());
    EXPECT_NE(reopened, nullptr);
    return GetBaseModelHandle(reopened);
  }

  ModelHandle model = nullptr;
  TempFolder folder;
};

}  // namespace qortest
