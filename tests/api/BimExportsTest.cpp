// The BIM family as application modules call it: availability and its texts,
// and the IFC export of chosen elements with a definition file and a property
// callback of the module.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "api/qorInterface.h"
#include "civil/BimDrawing.h"
#include "civil/IfcExport.h"
#include "foundation/qorRegSettings.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Documents.h"
#include "platform/civil/PropertySets.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace {

// Registered while globals are initialised, so it is in place before the first test is set up;
// GoogleTest takes ownership of the pointer.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class BimExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    // The export is given the bare name "eigene.bim", so the file has to lie below the folder that
    // qorInstallPath names further down.
    const std::filesystem::path folder = tree.file("install/gemeinsame Dateien/Kanal");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "eigene.bim") << "[Haltung]\nAnzahl=1\nProperty1=Pruefwert\n";
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", win::WideFromUtf8(tree.file("install")).c_str());
    data();
    drawing = civiltest::buildBimDrawing(document->database());
  }
  void TearDown() override {
    // Works on the document, so it runs before the base class takes the shell down; the export
    // test ends with an export still pending.
    _BimCleanupExport(document);
    KernelShell::TearDown();
  }

  // The module knows "Pruefwert" of every element: a real with a description.
  static bool property(ModelHandle, int64_t, const char* name, TCADUsrAttrType* type, char* bufferA, int32_t* lengthA,
                       char* bufferB, int32_t* lengthB) {
    // False means the module has no value under this name; the outputs then stay untouched.
    if (std::strcmp(name, "Pruefwert") != 0) return false;
    *type = 8;
    *lengthA = 6;
    *lengthB = 4;
    // Both buffers may be null, which leaves just the lengths to be read. The lengths leave out
    // the terminator, the copies include it: 6 and 7 bytes here, 4 and 5 for "12.5".
    if (bufferA) std::memcpy(bufferA, "geprft", 7);
    if (bufferB) std::memcpy(bufferB, "12.5", 5);
    return true;
  }

  static std::wstring text(shortstring s) { return qorString::FromShortString(s).GetWideText(); }

  qortest::TempFolder tree;
  civiltest::BimDrawing drawing;
};

TEST_F(BimExports, AvailabilityAndTexts) {
  EXPECT_EQ(BimIsAvailable(), 3);
  EXPECT_EQ(text(BimStatusGetDesc(1)), L"Diese Version des Basis-Systems unterstützt keinen BIM IFC-Export!");
  EXPECT_EQ(text(BimStatusGetDesc(3)), L"Das Basis-System unterstützt den BIM IFC-Export.");
  EXPECT_EQ(text(BimStatusGetDesc(0)), L"Unbekannter Fehler aufgetreten, BIM IFC-Export nicht möglich!");
  EXPECT_EQ(text(BimGetIFCSchema(2)), L"unknown IFC-Version");
}

TEST_F(BimExports, ChosenElementsWithTheModulesDefinitionsAndValues) {
  // Just the second pipe is chosen, so solids[1] must get a property set and solids[0] must stay
  // without one.
  const TObjectHandle ids[] = {reinterpret_cast<TObjectHandle>(drawing.pipes[1].asOldId())};
  EXPECT_EQ(BimIfcExport(GetBaseModelHandle(document), 1, ids, 1, "further", "eigene.bim", &property), 0);
  EXPECT_TRUE(_BimExportPending());
  EXPECT_TRUE(civil::propertySetsOf(drawing.solids[0]).empty());
  const auto sets = civil::propertySetsOf(drawing.solids[1]);
  ASSERT_EQ(sets.size(), 1u);
  // Guards the index 3 below, where the callback's value is expected; its text "12.5" of type 8
  // arrives as the real 12.5.
  ASSERT_EQ(sets[0].values.size(), 4u);
  const civil::PropertyValue& value = sets[0].values[3];
  EXPECT_EQ(value.name, L"Pruefwert");
  EXPECT_EQ(value.kind, civil::kValueReal);
  EXPECT_EQ(value.real, 12.5);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 1u);
  EXPECT_EQ(printed().find(L"further"), std::wstring::npos) << "the further text is never sent";
}

TEST_F(BimExports, AnUnregisteredModelDoesNothing) {
  // The result is 0 as for a successful export, so the checks below are what show that nothing was
  // started.
  EXPECT_EQ(BimIfcExport(reinterpret_cast<ModelHandle>(0x5150), 0, nullptr, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(_BimExportPending());
  EXPECT_TRUE(civil::propertySetsOf(drawing.solids[0]).empty());
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 0u);
}

}  // namespace
