// The IFC export in the kernel: the run attaches one temporary set per
// element kind to every drawn object, asks for the method among the host's
// export commands and queues the command; the clean-up takes the sets and
// the attributes it added away again. The files the host commands write are
// read back by IFC++ (ifcdump) and expat.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "BimExportFixture.h"
#include "interaction/ProgramSelection.h"
#include "platform/acad/CommandLine.h"
#include "platform/bridge/Orvane/OvPropData.h"

namespace civiltest {
namespace {

using acad::AcDbObjectId;
using Lines = std::vector<std::string>;

// Each line is set|property|value|kind in the order setsOf returns them. The order matters: other
// tests take the first three lines as the element's own properties, or drop the first one as the
// failed value.
const Lines kFirstPipe = {
    "qorMod03-Haltung|Bauelement|Haltung|text", "qorMod03-Haltung|Elementart|Regenwasser|text",
    "qorMod03-Haltung|Name|H 1|text",           "qorMod03-Haltung|DN|300|integer",
    "qorMod03-Haltung|Laenge|42.5|real",        "qorMod03-Haltung|Material|PVC|text",
    "qorMod03-Haltung|Bemerkung|neu|text",
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty text, so a
// later search in it fails instead of throwing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Searches the whole transcript, not just the last command's output. Tests that expect a text to
// be missing therefore call clearPrinted first.
bool printedHas(const std::wstring& text) {
  return acad::CommandLine::instance().transcript().find(text) != std::wstring::npos;
}

TEST_F(BimExport, RunAttachesTheSetsTheFileCarriesThemAndTheCleanupTakesThemAway) {
  runExport();
  EXPECT_TRUE(printedHas(L"2 Elemente zum Export selektiert."));
  EXPECT_EQ(setsOf(drawing.solids[0]), kFirstPipe);
  ASSERT_EQ(setsOf(drawing.solids[1]).size(), 7u);
  EXPECT_EQ(setsOf(drawing.solids[1])[1], "qorMod03-Haltung|Elementart|Schmutzwasser|text");
  // The sets have to stay on the solids until the queued command has written them, so the run ends
  // in a pending state and the clean-up is a separate, later call.
  EXPECT_TRUE(_BimExportPending());
  ASSERT_EQ(acad::acDocManagerPtr()->queuedStrings(), 1u) << "no prompt without the optional commands";

  const std::string file = files.file("haltung.ifc");
  // The host command asks for the schema first and the file second. Both answers must be waiting
  // before runQueued starts it.
  answer(L"IFC2X3");
  answer(win::WideFromUtf8(file));
  runQueued();
  EXPECT_NE(readFile(file).find("\nFILE_NAME('" + file + "','"), std::string::npos)
      << "the header names the file it was written to";
  const qortest::ProgramResult read = ifcdump(file);
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  const Lines dumped = lines(read.output);
  EXPECT_EQ(dumped[0], "schema IFC2X3");
  // Both pipes use a set of the same name, but each solid carries its own values, so the file
  // holds the set twice.
  EXPECT_EQ(std::count(dumped.begin(), dumped.end(), "pset qorMod03-Haltung"), 2);
  for (const char* line : {"qorMod03-Haltung|DN|300|IfcInteger", "qorMod03-Haltung|DN|400|IfcInteger",
                           "qorMod03-Haltung|Laenge|42.5|IfcReal", "qorMod03-Haltung|Name|H 2|IfcLabel",
                           "qorMod03-Haltung|Elementart|Schmutzwasser|IfcLabel"})
    EXPECT_NE(std::find(dumped.begin(), dumped.end(), line), dumped.end()) << line << "\n" << read.output;

  _BimCleanupExport(document);
  EXPECT_FALSE(_BimExportPending());
  EXPECT_TRUE(printedHas(L"BIM-Export abgeschlossen."));
  EXPECT_TRUE(setsOf(drawing.solids[0]).empty());
  EXPECT_TRUE(setsOf(drawing.solids[1]).empty());
  EXPECT_TRUE(definitionAttributes(L"qorMod03-Haltung").empty()) << "every attribute the run added is gone";
}

TEST_F(BimExport, AttributesThatWereThereBeforeStay) {
  OV_PropData bridge;
  const std::int64_t doc = reinterpret_cast<std::int64_t>(document);
  const std::int64_t definition = bridge.GetPropSetDef(doc, L"qorMod03-Haltung");
  // Material is also a property the run writes, Pruefer is not. Both exist before the run, so it
  // marks neither as its own, and the clean-up removes just the attributes it added itself.
  ASSERT_TRUE(bridge.AddPropSetDefAttr(doc, definition, L"Material", 2));
  ASSERT_TRUE(bridge.AddPropSetDefAttr(doc, definition, L"Pruefer", 2));
  runExport();
  _BimCleanupExport(document);
  EXPECT_EQ(definitionAttributes(L"qorMod03-Haltung"), (std::vector<std::wstring>{L"Material", L"Pruefer"}));
}

TEST_F(BimExport, ANewRunCleansUpTheRunStillPending) {
  runExport();
  // The second run has to clean up before it attaches anything. Otherwise it would find the first
  // run's attributes in place, leave them unmarked, and the single clean-up below would keep them.
  runExport();
  _BimCleanupExport(document);
  EXPECT_TRUE(setsOf(drawing.solids[0]).empty());
  EXPECT_TRUE(definitionAttributes(L"qorMod03-Haltung").empty())
      << "the first run's attributes would otherwise stay for good";
}

TEST_F(BimExport, MethodsAmongTheHostCommands) {
  // Each case sets which optional commands exist, the stored method and the answer to the prompt.
  // In the first case the stored 2 has no command behind it: the run takes AECIFCEXPORT without
  // asking and leaves the 2 stored.
  const struct {
    const char* what;
    bool infra, cpiXml;
    int setting;
    const wchar_t* answer;   // null: Enter; L"" cancels
    const wchar_t* prompt;   // null: none
    const wchar_t* command;  // null: none queued
    // An invalid or cancelled choice takes the sets off again, so nothing is pending. 99 queues no
    // command either but leaves the sets on the objects, so that run still needs its clean-up.
    bool pending;
    // Only an accepted method is stored: answer 2 turns 0 into 2, while 99, an invalid answer and
    // a cancel leave the 0.
    int settingAfter;
  } cases[] = {
      {"no optional command", false, false, 2, nullptr, nullptr, L"AECIFCEXPORT", true, 2},
      {"both, Enter keeps 1", true, true, 1, nullptr,
       L"IFCExport ( 0=IFCEXPORT (IFC2X3, IFC4), 1=IFCINFRAEXPORT (IFC4X3), 2=CPIXMLEXPORT ) <1>",
       L"IFCINFRAEXPORTSELECTED", true, 1},
      {"only the XML export, 1 is invalid", false, true, 0, L"1",
       L"IFCExport ( 0=IFCEXPORT (IFC2X3, IFC4),  2=CPIXMLEXPORT ) <0>", nullptr, false, 0},
      {"only the XML export, 2", false, true, 0, L"2", nullptr, L"CPIXMLEXPORT", true, 2},
      {"only the infra export, cancelled", true, false, 0, L"",
       L"IFCExport ( 0=IFCEXPORT (IFC2X3, IFC4), 1=IFCINFRAEXPORT (IFC4X3) ) <0>", nullptr, false, 0},
      {"99 keeps the sets", true, true, 0, L"99", nullptr, nullptr, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    civil::setExportCommands(c.infra, c.cpiXml);
    _RegSetModulInt(kModulHost, L"", L"ifc-method", c.setting);
    if (!c.answer)
      acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kNone);
    else if (!*c.answer)
      acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kCancel);
    else
      answer(c.answer);
    // Prompts printed by earlier cases would otherwise still be found in the transcript.
    clearPrinted();
    runExport();
    if (c.prompt) EXPECT_TRUE(printedHas(c.prompt)) << acad::toUtf8(printed());
    if (!c.infra && !c.cpiXml) EXPECT_FALSE(printedHas(L"IFCExport (")) << acad::toUtf8(printed());
    EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), c.command ? 1u : 0u);
    EXPECT_EQ(_BimExportPending(), c.pending);
    // The sets are on the solid exactly when the run is pending.
    EXPECT_EQ(setsOf(drawing.solids[0]).empty(), !c.pending);
    EXPECT_EQ(_RegGetModulInt(kModulHost, L"", L"ifc-method", -1), c.settingAfter);
    // This command works on the current selection, so the run must have selected the solids, in
    // drawing order, before the command starts.
    if (c.command && std::wstring(c.command) == L"IFCINFRAEXPORTSELECTED") {
      const std::vector<AcDbObjectId> picked = document->pickFirst();
      EXPECT_EQ(picked, (std::vector<AcDbObjectId>{drawing.solids[0], drawing.solids[1]}));
    }
    // The queued command runs without answers: it is cancelled at its first
    // prompt.
    acad::ScriptedInput::instance().clear();
    // Empties the queue, so that the next case counts its own command only. The clean-up after it
    // ends the pending run and takes the sets away before the next case.
    runQueued();
    _BimCleanupExport(document);
  }
}

TEST_F(BimExport, AnIdListWithoutElementsFindsNothing) {
  acad::AcDbObjectIdArray ids;
  ids.append(drawing.solids[0]);  // a drawn object, not an element
  runExport(ids);
  EXPECT_EQ(acad::AlertBox::shown(), (std::vector<std::wstring>{L"Keine Daten für BIM-Export gefunden!"}));
  EXPECT_FALSE(_BimExportPending());
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 0u);
  EXPECT_TRUE(setsOf(drawing.solids[0]).empty());

  acad::AcDbObjectIdArray second;
  // The list names elements, while the sets go to the solids drawn for them: passing pipes[1] puts
  // a set on solids[1] and leaves solids[0] without one.
  second.append(drawing.pipes[1]);
  runExport(second);
  EXPECT_TRUE(printedHas(L"1 Elemente zum Export selektiert."));
  EXPECT_TRUE(setsOf(drawing.solids[0]).empty());
  EXPECT_FALSE(setsOf(drawing.solids[1]).empty());
}

TEST_F(BimExport, ElementKindSwitchedOffIsLeftOut) {
  // The switch stands in a section of its own ahead of the usual definitions, so six of the seven
  // properties remain.
  writeDefinitions(std::string("[Allgemein]\nElementart=0\n") + kDefinitionFile);
  runExport();
  const Lines sets = setsOf(drawing.solids[0]);
  EXPECT_EQ(sets.size(), 6u);
  // The bars on both sides limit the search to the property name; a value or set name containing
  // the word would not match by itself.
  for (const std::string& line : sets) EXPECT_EQ(line.find("|Elementart|"), std::string::npos) << line;
}

TEST_F(BimExport, AMissingDefinitionFileGivesTheElementsOwnProperties) {
  std::filesystem::remove(tree.file("install/gemeinsame Dateien/Kanal/basis-eigenschaften.bim"));
  // Without the reset, the run could go on using definitions read before the file was removed.
  _ElementInfoSettingsReset(db);
  runExport();
  // Bauelement, Elementart and Name come from the element itself; the other four lines need the
  // definition file.
  EXPECT_EQ(setsOf(drawing.solids[0]), Lines(kFirstPipe.begin(), kFirstPipe.begin() + 3));
}

TEST_F(BimExport, AFailedValueIsReportedAndTheRunGoesOn) {
  // Just one call fails, the first value written: Bauelement of the first pipe. Its other six
  // values and all seven of the second pipe must still arrive.
  civil::failOnce(L"OV_PropData::ObjSetPropValue");
  runExport();
  EXPECT_TRUE(printedHas(L"_BimSetElemProps-PropertySet: error setting string-prop-value Bauelement (Haltung)"))
      << acad::toUtf8(printed());
  const Lines sets = setsOf(drawing.solids[0]);
  EXPECT_EQ(sets, Lines(kFirstPipe.begin() + 1, kFirstPipe.end()));
  EXPECT_EQ(setsOf(drawing.solids[1]).size(), 7u);
}

TEST_F(BimExport, TwoElementsOfOneKindShareTheSetAndItsAttributesAreRemovedOnce) {
  qorArray<BIMExportData, qorArrayObjectCopy<BIMExportData>> list;
  bool showKind = false;
  // An empty id list means the whole drawing here, which gives both pipes.
  ASSERT_EQ(_BimIfcGetElementsExport(document, {}, list, showKind, qorString(), nullptr), 2);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(showKind);
  // The first call adds the attributes and marks each record whose attribute it added. The second
  // call finds them all present, so its records stay unmarked although the set is the same.
  const std::int64_t first = _BimCreatePropSet(document, L"qorMod03-Haltung", list[0].props);
  const std::int64_t second = _BimCreatePropSet(document, L"qorMod03-Haltung", list[1].props);
  EXPECT_EQ(first, second);
  for (const qorUsrObjData& p : list[0].props) EXPECT_TRUE(p.Flag) << p.Name.GetWideText();
  for (const qorUsrObjData& p : list[1].props) EXPECT_FALSE(p.Flag) << p.Name.GetWideText();

  clearPrinted();
  // Removal follows the marks: the first list deletes every attribute, the second has nothing to
  // delete. Were both lists marked, the second pass would try to delete attributes already gone
  // and report errors.
  _BimCleanPropSet(document, L"qorMod03-Haltung", list[0].props);
  _BimCleanPropSet(document, L"qorMod03-Haltung", list[1].props);
  EXPECT_FALSE(printedHas(L"error deleting")) << acad::toUtf8(printed());
  EXPECT_TRUE(definitionAttributes(L"qorMod03-Haltung").empty());
}

// Switches on the block reference in the fixture's drawing, so the run meets a third object
// besides the two solids.
class BimExportWithReference : public BimExport {
  bool withReference() const override { return true; }
};

TEST_F(BimExportWithReference, SolidsAndBlockReferencesCarryTheSetOnlySolidsAreSelected) {
  civil::setExportCommands(true, false);
  answer(L"1");
  runExport();
  EXPECT_TRUE(printedHas(L"3 Elemente zum Export selektiert."));
  Lines reference = setsOf(drawing.reference);
  ASSERT_EQ(reference.size(), 7u);
  // The reference belongs to the same pipe as the first solid, so it carries that pipe's name, H
  // 1.
  EXPECT_EQ(reference[2], "qorMod03-Haltung|Name|H 1|text");
  EXPECT_EQ(document->pickFirst(), (std::vector<AcDbObjectId>{drawing.solids[0], drawing.solids[1]}));

  // The selected objects' export names its file in the header too, in the
  // file format's own form of a letter outside ASCII.
  const std::string file = files.file("\xC3\x9C" "bergabe.ifc");
  // This command asks for the file only, with no schema question before it.
  answer(win::WideFromUtf8(file));
  runQueued();
  const std::string text = readFile(file);
  // The size is counted in UTF-8 bytes, where the first letter takes two. The literal is split
  // because b and e are hex digits and would otherwise be read as part of the escape.
  const std::string folder = file.substr(0, file.size() - std::string("\xC3\x9C" "bergabe.ifc").size());
  EXPECT_NE(text.find("\nFILE_NAME('" + folder + "\\X2\\00DC\\X0\\bergabe.ifc','"), std::string::npos)
      << text.substr(0, 300);
  const std::string readable = files.file("infra4.ifc");
  // The text is rewritten in IFC4's form for the reader, so the dump below names IFC4. The
  // temporary stream closes at the end of the statement, which puts the whole file on disk before
  // ifcdump opens it.
  std::ofstream(readable, std::ios::binary | std::ios::trunc) << readableAsIfc4(text);
  const qortest::ProgramResult read = ifcdump(readable);
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  EXPECT_EQ(lines(read.output)[0], "schema IFC4");

  _BimCleanupExport(document);
  EXPECT_TRUE(setsOf(drawing.reference).empty());
  // The clean-up also drops the selection the run made for the command.
  EXPECT_TRUE(document->pickFirst().empty());
}

// The writers of the host commands: every value kind by its setter's type,
// awkward texts read back unchanged, the three schemas.
TEST_F(BimExport, FilesCarryTheValuesUnchanged) {
  OV_PropData bridge;
  const std::int64_t doc = reinterpret_cast<std::int64_t>(document);
  const std::int64_t definition = bridge.GetPropSetDef(doc, L"Prüfung");
  const std::wstring awkward = win::WideFromAnsi(kAwkwardRemark);
  // The last number is the attribute's type: 0 takes the integer, 1 the real and 2 the text.
  for (auto [name, type] :
       {std::pair{L"Zahl", 0}, std::pair{L"Wert", 1}, std::pair{L"Text", 2}, std::pair{L"Geprüft", 2}})
    ASSERT_TRUE(bridge.AddPropSetDefAttr(doc, definition, name, type));
  const std::int64_t set = bridge.ObjGetPropSet(doc, definition, drawing.solids[0].asOldId());
  ASSERT_TRUE(bridge.ObjSetPropValue(doc, set, L"Zahl", -12));
  ASSERT_TRUE(bridge.ObjSetPropValue(doc, set, L"Wert", 0.125));
  ASSERT_TRUE(bridge.ObjSetPropValue(doc, set, L"Text", awkward));
  // The attribute was created as type 2, yet the files must show a boolean: the kind follows the
  // value that was set, not the attribute's type.
  ASSERT_TRUE(bridge.ObjSetPropValue(doc, set, L"Geprüft", true));

  const std::vector<AcDbObjectId> objects = {drawing.solids[0]};
  const std::string awkwardUtf8 = acad::toUtf8(awkward);
  for (const wchar_t* schema : {L"IFC2X3", L"IFC4", L"IFC4X3"}) {
    SCOPED_TRACE(acad::toUtf8(schema));
    const std::string text = civil::ifcFile(objects, schema, L"");
    const std::string header = "FILE_SCHEMA(('" + acad::toUtf8(schema) + "'));";
    ASSERT_NE(text.find(header), std::string::npos);
    // Viewers show the header's time and originating system in their file info.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(R"(FILE_NAME\('[^']*','\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d',\(''\),\(''\),'[^']+','[^']+',''\);)")))
        << text.substr(0, 300);
    const std::string file = files.file("werte.ifc");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << readableAsIfc4(text);
    const qortest::ProgramResult read = ifcdump(file);
    ASSERT_EQ(read.exitCode, 0) << read.errors;
    Lines dumped = lines(read.output);
    // IFC++ of 2019 leaves doubled apostrophes and backslashes doubled.
    for (std::string& line : dumped)
      for (const char* doubled : {"''", "\\\\"})
        for (std::size_t at; (at = line.find(doubled)) != std::string::npos;) line.erase(at, 1);
    // Comparing the whole dump also proves that nothing else is written: one set, four values, in
    // the order the attributes were added. The IFC4X3 file shows as IFC4 because it was rewritten
    // for the reader.
    EXPECT_EQ(dumped, (Lines{"schema " + acad::toUtf8(std::wstring(schema) == L"IFC4X3" ? L"IFC4" : schema),
                             "pset Prüfung", "Prüfung|Zahl|-12|IfcInteger", "Prüfung|Wert|0.125|IfcReal",
                             "Prüfung|Text|" + awkwardUtf8 + "|IfcLabel", "Prüfung|Geprüft|true|IfcBoolean"}));
  }

  const std::string xml = files.file("werte.xml");
  std::ofstream(xml, std::ios::binary | std::ios::trunc) << civil::cpiXmlFile(objects);
  // expat resolves the XML escapes before the script prints name|type|value, so the awkward text
  // can be compared with its original form. Malformed XML raises an error and gives a nonzero exit
  // code.
  const std::string parse =
      "import sys, xml.parsers.expat\n"
      "p = xml.parsers.expat.ParserCreate()\n"
      "def start(name, attrs):\n"
      "    if name == 'property': print(attrs['name'] + '|' + attrs['type'] + '|' + attrs['value'])\n"
      "p.StartElementHandler = start\n"
      "p.ParseFile(open(sys.argv[1], 'rb'))\n";
  const std::string script = files.file("read.py");
  std::ofstream(script) << parse;
  // The single quotes keep blanks in the temporary paths from splitting the shell's arguments.
  const qortest::ProgramResult read = qortest::runProgram("/usr/bin/python3 '" + script + "' '" + xml + "'");
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  EXPECT_EQ(lines(read.output),
            (Lines{"Zahl|integer|-12", "Wert|real|0.125", "Text|text|" + awkwardUtf8, "Geprüft|boolean|true"}));
}

// The host command's file keeps each set on its object when objects it does
// not export (a line) stand before them.
TEST_F(BimExport, SetsStayOnTheirObjectsPastObjectsLeftOut) {
  OV_PropData bridge;
  const std::int64_t doc = reinterpret_cast<std::int64_t>(document);
  const std::int64_t definition = bridge.GetPropSetDef(doc, L"Zweite");
  ASSERT_TRUE(bridge.AddPropSetDefAttr(doc, definition, L"Text", 2));
  // The first solid gets no set, so a set in the file can come from the second solid alone.
  const std::int64_t set = bridge.ObjGetPropSet(doc, definition, drawing.solids[1].asOldId());
  ASSERT_TRUE(bridge.ObjSetPropValue(doc, set, L"Text", L"zwei"));
  const AcDbObjectId line = addEntity(db, new acad::AcDbLine({0, 0, 0}, {1, 0, 0}));
  const std::string file = files.file("zwei.ifc");
  // The line stands first in the list but is not exported, so positions differ: solids[1] is third
  // in the list and second among the objects written. Linking sets by list position would miss it.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      << civil::ifcFile({line, drawing.solids[0], drawing.solids[1]}, L"IFC4", L"");
  const qortest::ProgramResult read = ifcdump(file);
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  EXPECT_EQ(lines(read.output), (Lines{"schema IFC4", "pset Zweite", "Zweite|Text|zwei|IfcLabel"}));
}

}  // namespace
}  // namespace civiltest
