// The IFC export in the kernel's shell: the BIM drawing, Civil 3D running
// (its IFC export command in the host's stack), an installation tree of the
// test's own with the sewer modules' property definition file, and the peers
// that read the files: IFC++ through bin/ifcdump, expat through Python.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BimDrawing.h"
#include "support/IfcText.h"
#include "civil/IfcExport.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "interaction/ElementInfo.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/civil/Civil.h"
#include "platform/civil/ExportCommands.h"
#include "platform/civil/PropertySets.h"
#include "platform/win/CodePage.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace civiltest {

inline const testing::Environment* const bimObjectModule =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// The sewer modules' IFC properties: four attributes of the pipes.
inline constexpr const char* kDefinitionFile =
    "[Haltung]\nAnzahl=4\nProperty1=DN\nProperty2=Laenge\nProperty3=Material\nProperty4=Bemerkung\n";

// A program beside this test program in the build's bin/ folder.
inline std::string binProgram(const char* name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

using qortest::readableAsIfc4;
using qortest::textLines;

// The shell as far as the export uses it: a registry of the test's own, the
// shared-open list, the data manager and one current document.
class BimExport : public ::testing::Test {
 protected:
  void SetUp() override {
    _RegSettingsInit();
    _ObjectCacheCreate();
    manager = std::make_unique<qorDataManager>();
    document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    acad::AlertBox::clear();
    db = document->database();
    writeDefinitions(kDefinitionFile);
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", win::WideFromUtf8(tree.file("install")).c_str());
    qorDataManager::GetDocData(document);
    civil::setRunning(true);
    // The whole drawing's export only, unless a test offers the others: the
    // run then asks for no method.
    civil::setExportCommands(false, false);
    drawing = buildBimDrawing(db, withReference());
    _ElementInfoSettingsReset(db);
    clearPrinted();
  }
  void TearDown() override {
    _BimCleanupExport(document);
    acad::ScriptedInput::instance().clear();
    civil::clearFaults();
    civil::setRunning(false);
    acad::acDocManagerPtr()->closeAll();
    manager.reset();
    _ObjectCacheFree();
    _RegSettingsExit();
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
  static void clearPrinted() { acad::CommandLine::instance().clearTranscript(); }
  virtual bool withReference() const { return false; }

  void writeDefinitions(const std::string& content) {
    const std::filesystem::path folder = tree.file("install/gemeinsame Dateien/Kanal");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "basis-eigenschaften.bim", std::ios::trunc) << content;
    _ElementInfoSettingsReset(db);
  }

  void answer(const std::wstring& text) {
    acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, text);
  }
  void runExport(const acad::AcDbObjectIdArray& ids = {}) {
    _BimIfcExport(document, 0, ids, qorString(), qorString(), nullptr);
  }
  // The queued host command runs, as the host runs it when the call returned.
  void runQueued() { acad::acDocManagerPtr()->executeQueuedStrings(); }

  // The object's sets as "set|property|value|kind" lines (kind: integer,
  // real, text, bool), in order.
  static std::vector<std::string> setsOf(acad::AcDbObjectId object) {
    std::vector<std::string> out;
    for (const civil::AttachedPropertySet& set : civil::propertySetsOf(object))
      for (const civil::PropertyValue& v : set.values) {
        static const char* kinds[] = {"integer", "real", "text", "bool"};
        std::string value = v.kind == civil::kValueText   ? acad::toUtf8(v.text)
                            : v.kind == civil::kValueReal ? realText(v.real)
                                                          : std::to_string(v.integer);
        out.push_back(acad::toUtf8(set.definition) + "|" + acad::toUtf8(v.name) + "|" + value + "|" + kinds[v.kind]);
      }
    return out;
  }
  static std::string realText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
  }
  // The attribute names of the definition, empty when there is none.
  std::vector<std::wstring> definitionAttributes(const wchar_t* name) const {
    std::vector<std::wstring> out;
    acad::AcDbDictionary* named = nullptr;
    if (acad::acdbOpenObject(named, db->namedObjectsDictionaryId(), acad::kForRead) != acad::eOk) return out;
    acad::AcDbObjectId definitions, definition;
    named->getAt(civil::kPropertySetDefinitions, definitions);
    named->close();
    acad::AcDbDictionary* dictionary = nullptr;
    if (definitions.isNull() || acad::acdbOpenObject(dictionary, definitions, acad::kForRead) != acad::eOk) return out;
    dictionary->getAt(name, definition);
    dictionary->close();
    civil::AecDbPropertySetDef* opened = nullptr;
    if (definition.isNull() || acad::acdbOpenObject(opened, definition, acad::kForRead) != acad::eOk) return out;
    for (const civil::PropertyAttribute& a : opened->data().attributes) out.push_back(a.name);
    opened->close();
    return out;
  }

  // IFC++'s reading of the file: its lines, or the failure.
  static qortest::ProgramResult ifcdump(const std::string& file) {
    return qortest::runProgram("'" + binProgram("ifcdump") + "' '" + file + "'");
  }
  static std::vector<std::string> lines(const std::string& text) { return textLines(text); }

  qortest::TempRegistry registry;
  std::unique_ptr<qorDataManager> manager;
  acad::AcApDocument* document = nullptr;
  qortest::TempFolder tree, files;
  acad::AcDbDatabase* db = nullptr;
  BimDrawing drawing;
};

}  // namespace civiltest
