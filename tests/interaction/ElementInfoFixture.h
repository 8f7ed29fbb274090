// The element drawing in the kernel's shell, with the settings files of
// tests/data/interaction copied into a project folder and an installation
// tree of the test's own, so that a test may change them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ElementDrawing.h"
#include "datamodel/ProjectSettings.h"
#include "foundation/qorRegSettings.h"
#include "interaction/ElementInfo.h"
#include "interaction/OPMExtension.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace qortest {

class ElementInfoTest : public KernelShell {
 public:
  struct Shown {
    std::wstring name, value, text;
    bool operator==(const Shown&) const = default;
  };

 protected:
  void SetUp() override {
    KernelShell::SetUp();
    db = document->database();
    std::filesystem::copy(FIXTURE_DIR, tree.path(), std::filesystem::copy_options::recursive);
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", win::WideFromUtf8(tree.file("install")).c_str());
    ASSERT_TRUE(_SetProjTempDir(db, L"PatternPath", win::WideFromUtf8(tree.file("projekt")).c_str()));
    data();
    drawing = buildElementDrawing(db);
    _ElementInfoSettingsReset(db);
    _ElementInfoCacheReset();
  }
  void TearDown() override {
    _ElementInfoSettingsReset(db);
    _ElementInfoCacheReset();
    KernelShell::TearDown();
  }

  // The settings file of the sewer modules in the project or the data folder.
  std::string settingsFile(const char* root, const char* name = "infoeigenschaften.ini") const {
    return tree.file(std::string(root) + "/gemeinsame Dateien/Kanal/" + name);
  }
  // Rewrites the file and moves its time on, as a later save does.
  static void rewrite(const std::string& file, const std::string& content) {
    const auto before = std::filesystem::exists(file) ? std::filesystem::last_write_time(file)
                                                      : std::filesystem::file_time_type::clock::now();
    std::ofstream(file, std::ios::trunc) << content;
    std::filesystem::last_write_time(file, before + std::chrono::seconds(10));
  }

  std::vector<Shown> shown(const qorArray<qorUsrObjData>& records) const {
    std::vector<Shown> out;
    for (const qorUsrObjData& r : records)
      out.push_back({r.Name.GetWideText(), r.Value.AsString(db).GetWideText(), r.Text.GetWideText()});
    return out;
  }
  // The palette's records of the entity; empty when it has none.
  std::vector<Shown> paletteRecords(acad::AcDbObjectId entity, bool* showKind = nullptr) {
    qorArray<qorUsrObjData> records;
    bool flag = false;
    const bool found = _ObjectGetElementInfo(db, entity, records, flag, nullptr, 0, qorString());
    if (showKind) *showKind = flag;
    EXPECT_EQ(found, !records.IsEmpty());
    for (const qorUsrObjData& r : records) EXPECT_EQ(r.Group.GetWideText(), L"qor-Element");
    return shown(records);
  }
  static std::vector<std::wstring> names(const std::vector<Shown>& records) {
    std::vector<std::wstring> out;
    for (const Shown& r : records) out.push_back(r.name);
    return out;
  }

  TempFolder tree;
  acad::AcDbDatabase* db = nullptr;
  ElementDrawing drawing;
};

}  // namespace qortest
