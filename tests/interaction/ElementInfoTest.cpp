// The element behind a drawn entity and its records: the element found
// through the representation object, kind and name, the configured
// properties resolved from the element's attributes (one reference deep, long
// texts from the value lists), the settings file's folders and its cache, and
// the IFC mode with the module's callback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "ElementInfoFixture.h"
#include "datamodel/UsrObject.h"
#include "foundation/IniFile.h"
#include "platform/acad/CommandLine.h"

namespace {

using namespace acad;
using qortest::ElementInfoTest;

// Checks the way from a drawn line to the records shown for it: owner module, representation
// object, element, then the properties that a settings file names. Results are compared as name,
// value and text, the value being formed with the database at hand. Tests that change a settings
// file go through rewrite, because the later file time is what makes it read again. In the IFC
// test a callback supplies the values instead, fed and counted through two maps at namespace
// scope.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

using Shown = ElementInfoTest::Shown;

TEST_F(ElementInfoTest, ElementKindAndNameBehindAnEntity) {
  struct Case {
    const char* what;
    AcDbObjectId entity;
    bool found;
    TqorModul modul;
    AcDbObjectId element;
  };
  // The owner module is reported even where no element is found: 3 for the orphan and the wrong
  // line, 0 for the plain line. A pipe does refer to the wrong line's representation object, so it
  // is the class name that makes this row fail to find one.
  const Case cases[] = {
      {"the pipe's line", drawing.pipeLine, true, 3, drawing.pipe},
      {"a representation without element", drawing.orphanLine, false, 3, {}},
      {"CLS_qorMod03_Darstellung is no representation class", drawing.wrongLine, false, 3, {}},
      {"no owner module", drawing.plainLine, false, 0, {}},
  };
  for (const Case& c : cases) {
    // Both outputs start with values that no row expects. On failure the cover must become the
    // null id and 99 must become 3 or 0, so a lookup that left them alone would be caught.
    AcDbObjectId element = drawing.cover;
    TqorModul modul = 99;
    EXPECT_EQ(_ObjectGetElement(db, c.entity, element, modul), c.found) << c.what;
    EXPECT_EQ(element, c.element) << c.what;
    EXPECT_EQ(modul, c.modul) << c.what;
  }

  // The kind is the class name without the module's prefix: for module 3, "CLS_qorMod03_Haltung"
  // gives "Haltung". The representation's class "qorMod03_Darstellung" lacks the "CLS_" part and
  // so has no kind.
  EXPECT_EQ(_UsrObjectGetElementKind(db, 3, drawing.pipe).GetWideText(), L"Haltung");
  EXPECT_EQ(_UsrObjectGetElementKind(db, 3, drawing.manhole).GetWideText(), L"Schacht");
  EXPECT_TRUE(_UsrObjectGetElementKind(db, 0, drawing.pipe).IsEmpty()) << "no module, no prefix";
  EXPECT_TRUE(_UsrObjectGetElementKind(db, 4, drawing.pipe).IsEmpty()) << "another module's prefix";
  EXPECT_TRUE(_UsrObjectGetElementKind(db, 3, drawing.representation).IsEmpty());
  EXPECT_EQ(_UsrObjectGetElementName(db, drawing.pipe).GetWideText(), L"H 1");
  EXPECT_TRUE(_UsrObjectGetElementName(db, drawing.cover).IsEmpty()) << "no attribute Name";
  EXPECT_TRUE(_UsrObjectGetElementName(db, drawing.pipeLine).IsEmpty()) << "no user object";
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "everything opened was closed";
}

TEST_F(ElementInfoTest, PaletteRecordsInTheirOrderWithTypedValues) {
  // The part behind the double slash in "Material//Werkstoff der Haltung" becomes the record's
  // text. The part before it leads to the list class "WL_qorMod03_Material", which turns PVC into
  // Polyvinylchlorid.
  const std::wstring material = L"Werkstoff der Haltung";
  const std::vector<Shown> expected = {
      {L"Bauelement", L"Haltung", L""},
      {L"Elementart", L"Regenwasser", L""},
      {L"Name", L"H 1", L""},
      {L"Material", L"Polyvinylchlorid", material},  // " (Langtext)": the list's long text
      {L"Nennweite", L"300", L""},                   // 16 bits, type 4; property 2 is empty
      {L"Nummer", L"-7", L""},                       // 16 bits, type 1
      {L"Stueck", L"70000", L""},                    // 32 bits, type 5
      {L"Baujahr", L"1987", L""},                    // 64 bits, type 6
      {L"Gefaelle", L"0.5000", L""},                 // 32-bit real
      {L"Laenge", L"42.1235", L""},                  // 64-bit real
      {L"Sohlhoehe", L"101.2500", L""},              // 64-bit real, type 9
      {L"Tiefe", L"2.5000", L""},                    // through the referenced manhole
      // "Gewicht" lies two references deep and "Fehlt" nowhere: left out.
      {L"Name", L"PVC", material},
      {L"Bemerkung", L"", L""},  // a text never written
  };
  bool showKind = false;
  EXPECT_EQ(paletteRecords(drawing.pipeLine, &showKind), expected);
  EXPECT_TRUE(showKind);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(ElementInfoTest, RealsFollowTheLinearUnitPrecision) {
  struct Case {
    std::int16_t luprec;
    const wchar_t* gefaelle;
    const wchar_t* laenge;
  };
  // The length is stored as 42.123456789 and rounded when the text is formed: two places give
  // 42.12, six give 42.123457. The gradient 0.5 is filled up with zeros to the same number of
  // places.
  for (const Case& c : {Case{2, L"0.50", L"42.12"}, Case{6, L"0.500000", L"42.123457"}}) {
    ASSERT_EQ(db->setLuprec(c.luprec), eOk);
    std::map<std::wstring, std::wstring> values;
    for (const Shown& r : paletteRecords(drawing.pipeLine)) values[r.name] = r.value;
    EXPECT_EQ(values[L"Gefaelle"], c.gefaelle) << c.luprec;
    EXPECT_EQ(values[L"Laenge"], c.laenge) << c.luprec;
  }
}

TEST_F(ElementInfoTest, ElementKindRecordFollowsTheSetting) {
  const std::string file = settingsFile("projekt");
  struct Case {
    const char* general;
    bool shown;
  };
  // Zero and a negative number hide the kind record. A missing key, a text that is no number and
  // the number 2 show it, so showing is the default.
  const Case cases[] = {
      {"[Allgemein]\nElementart=0\n", false}, {"[Allgemein]\nElementart=-1\n", false},
      {"", true},                             {"[Allgemein]\nElementart=ja\n", true},
      {"[Allgemein]\nElementart=2\n", true},
  };
  for (const Case& c : cases) {
    // The later file time makes the next query read the file again, so the loop needs no reset
    // between rows. The section is named after the element's kind.
    rewrite(file, std::string(c.general) + "[Haltung]\nAnzahl=1\nProperty1=DN\n");
    bool showKind = !c.shown;
    const std::vector<std::wstring> expected =
        c.shown ? std::vector<std::wstring>{L"Bauelement", L"Elementart", L"Name", L"DN"}
                : std::vector<std::wstring>{L"Bauelement", L"Name", L"DN"};
    EXPECT_EQ(names(paletteRecords(drawing.pipeLine, &showKind)), expected) << c.general;
    EXPECT_EQ(showKind, c.shown) << c.general;
  }

  // The file of the last row, with the value 2, is still in force. The flag stays true although
  // the record is gone: it reports the setting, not whether a record was made.
  ASSERT_TRUE(_ObjectSetElemKind(db, drawing.pipeLine, qorString()));
  bool showKind = false;
  EXPECT_EQ(names(paletteRecords(drawing.pipeLine, &showKind)),
            (std::vector<std::wstring>{L"Bauelement", L"Name", L"DN"}))
      << "an entity without kind text has no record to show";
  EXPECT_TRUE(showKind);
}

TEST_F(ElementInfoTest, ProjectFileWinsAndAChangedFileIsReadAgain) {
  std::filesystem::remove(settingsFile("projekt"));
  const std::vector<Shown> installed = paletteRecords(drawing.pipeLine);
  ASSERT_EQ(installed.size(), 4u);
  EXPECT_EQ(installed[3], (Shown{L"DN aus der Installation", L"300", L""})) << "the data folder's file";

  // A run over many elements checks the file once, then reads it as it was.
  _ElementInfoSettingsHold(true);
  // This query makes the one check of the file under the hold. The rewrite has to follow it; done
  // earlier, it would be noticed and the held answer would go untested.
  paletteRecords(drawing.pipeLine);
  rewrite(settingsFile("install"), "[Haltung]\nAnzahl=1\nProperty1=Nummer\n");
  EXPECT_EQ(paletteRecords(drawing.pipeLine).back(), installed[3]) << "held";
  _ElementInfoSettingsHold(false);
  EXPECT_EQ(paletteRecords(drawing.pipeLine).back(), (Shown{L"Nummer", L"-7", L""})) << "a new file time";

  rewrite(settingsFile("projekt"), "[Haltung]\nAnzahl=1\nProperty1=Baujahr\n");
  EXPECT_EQ(paletteRecords(drawing.pipeLine).back().name, L"Nummer")
      << "the reader keeps the path it opened until the cache is emptied";
  _ElementInfoSettingsReset(db);
  EXPECT_EQ(paletteRecords(drawing.pipeLine).back(), (Shown{L"Baujahr", L"1987", L""})) << "the project's file";
}

TEST_F(ElementInfoTest, ModuleSubfolderOfTheSettings) {
  std::filesystem::remove_all(tree.file("projekt"));
  const std::string data = tree.file("install") + "/gemeinsame Dateien/";
  struct Case {
    TqorModul modul;
    std::string folder;
  };
  // The folder of module 13 is written as UTF-8 bytes to match the converted file name below. A
  // hex escape ends at the first character that is no hex digit, here the g and the s. An empty
  // folder means the file lies directly in "gemeinsame Dateien".
  const Case cases[] = {
      {3, "Kanal/"},   {4, "Kanal/"},     {9, "Kanal/"},    {16, "Kanal/"},
      {20, "Kanal/"},  {2, "Leitung/"},   {10, "Leitung/"}, {15, "Leitung/"},
      {21, "Leitung/"}, {13, "Flie\xc3\x9fgew\xc3\xa4sser/"}, {1, ""}, {19, ""}, {5, ""},
  };
  for (const Case& c : cases) {
    TOPMPropSettings settings(c.modul, L"infoeigenschaften.ini");
    IniFile* reader = settings.GetIniFile(db);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(win::Utf8FromWide(reader->GetFileName().GetWideText()), data + c.folder + "infoeigenschaften.ini")
        << int(c.modul);
  }
}

TEST_F(ElementInfoTest, SettingsFileNamesThatLeaveTheirFolderReadNothing) {
  // The array is passed again for the next name without being emptied here. Three records after
  // the second call show that the call replaces the earlier contents; appending would give six.
  qorArray<qorUsrObjData> records;
  bool showKind = false;
  // The file beside the module folders configures a record "ausserhalb".
  for (const wchar_t* name :
       {L"..\\ausserhalb.ini", L"../ausserhalb.ini", L"Kanal/infoeigenschaften.ini", L"c:ausserhalb.ini", L".."}) {
    EXPECT_TRUE(_ObjectGetElementInfo(db, drawing.pipeLine, records, showKind, nullptr, 0, name));
    EXPECT_EQ(names(shown(records)), (std::vector<std::wstring>{L"Bauelement", L"Elementart", L"Name"}))
        << win::Utf8FromWide(name);
    EXPECT_TRUE(showKind);
  }
  EXPECT_TRUE(_ObjectGetElementInfo(db, drawing.pipeLine, records, showKind, nullptr, 0, L"InfoEigenschaften.INI"));
  EXPECT_EQ(records.GetCount(), 14) << "a plain name is lower-cased and read";
}

// The module's side of the IFC export: what it answers per property.
struct ModuleAnswer {
  TCADUsrAttrType type;
  // The first text becomes the record's text, the second its value: for "DN" these are "Nennweite
  // in mm" and 300.
  std::string a, b;
  std::int32_t firstA, firstB;  // the lengths of the first call
  std::int32_t secondA, secondB;
};
// moduleProperty is a plain function, so the test hands it the answers through this map and reads
// the number of calls from the one below. Both outlive a test, so the user sets one and clears the
// other first.
std::map<std::string, ModuleAnswer> answers;
std::map<std::string, int> calls;

// Plays the module in two steps: without buffers it gives type and lengths, with buffers it copies
// the texts. A property that is not listed returns false before an output is written, but its call
// is counted.
bool moduleProperty(ModelHandle, std::int64_t, const char* property, TCADUsrAttrType* type, char* bufferA,
                    std::int32_t* lengthA, char* bufferB, std::int32_t* lengthB) {
  ++calls[property];
  const auto it = answers.find(property);
  if (it == answers.end()) return false;
  const ModuleAnswer& answer = it->second;
  *type = answer.type;
  if (!bufferA || !bufferB) {
    *lengthA = answer.firstA;
    *lengthB = answer.firstB;
    return true;
  }
  // Fills what it was given and leaves a mark where the terminator belongs.
  std::memcpy(bufferA, answer.a.data(), std::min<std::size_t>(answer.a.size(), *lengthA));
  std::memcpy(bufferB, answer.b.data(), std::min<std::size_t>(answer.b.size(), *lengthB));
  // Writes one place behind the given length, so the caller's buffer must hold one byte more. A
  // value of six characters gets its mark at index 6. The caller has to put the terminator there
  // after the call, or the mark would show up in "Material".
  bufferA[*lengthA] = '#';
  bufferB[*lengthB] = '#';
  *lengthA = answer.secondA;
  *lengthB = answer.secondB;
  return true;
}

ModuleAnswer answer(TCADUsrAttrType type, const std::string& a, const std::string& b) {
  const auto la = static_cast<std::int32_t>(a.size()), lb = static_cast<std::int32_t>(b.size());
  return {type, a, b, la, lb, la, lb};
}

TEST_F(ElementInfoTest, IfcModeAsksTheModule) {
  // Leading blanks and tabs are dropped before a value is read. A text that is no number gives NaN
  // under the real type 8 and 0 under the integer type 1. The module is asked with the suffix "
  // (Langtext)", which the record's name no longer carries.
  answers = {
      {"DN", answer(4, "Nennweite in mm", " \t 300")},
      {"Gefaelle", answer(8, "", "steil")},
      {"Nummer", answer(1, "Nr", "x")},
      {"Material (Langtext)", answer(11, "Werkstoff", "  Polyvinylchlorid")},
      {"Negativ", {5, "a", "1", -1, 1, -1, 1}},
      {"Wachsend", {5, "a", "1", 1, 1, 1, 9}},
  };
  calls.clear();
  qorArray<qorUsrObjData> records;
  bool showKind = false;
  ASSERT_TRUE(_ObjectGetElementInfo(db, drawing.pipeLine, records, showKind, moduleProperty, 1, qorString()));
  for (const qorUsrObjData& r : records) EXPECT_EQ(r.Group.GetWideText(), L"qor:");
  const std::vector<Shown> expected = {
      {L"Bauelement", L"Haltung", L""},
      {L"Elementart", L"Regenwasser", L""},
      {L"Name", L"H 1", L""},
      {L"DN", L"300", L"Nennweite in mm"},
      {L"Gefaelle", L"nan", L""},
      {L"Nummer", L"0", L"Nr"},
      {L"Material", L"Polyvinylchlorid", L"Werkstoff"},
      // "Unbekannt" the module does not know; "Negativ" and "Wachsend" lie
      // about their lengths.
  };
  const std::vector<Shown> got = shown(records);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, expected[i].name) << i;
    EXPECT_EQ(got[i].text, expected[i].text) << i;
    // The spelling of NaN depends on the library, so "nan" in the table marks a value that is not
    // compared as text. Record 4 is tested as a number after the loop.
    if (expected[i].value != L"nan") {
      EXPECT_EQ(got[i].value, expected[i].value) << i;
    }
  }
  EXPECT_TRUE(std::isnan(records[4].Value.Double));
  EXPECT_EQ(records[4].Value.DataType, qorValue::kDouble);
  EXPECT_EQ(records[5].Value.DataType, qorValue::kInteger);
  EXPECT_EQ(records[6].Value.DataType, qorValue::kText) << "a long text stays text";
  EXPECT_EQ(calls["Unbekannt"], 1);
  EXPECT_EQ(calls["Negativ"], 1) << "no buffers for a negative length";
  EXPECT_EQ(calls["Wachsend"], 2);

  // The mode's own file is "basis-eigenschaften.bim"; a given name is
  // lower-cased before it is looked up.
  ASSERT_TRUE(_ObjectGetElementInfo(db, drawing.pipeLine, records, showKind, moduleProperty, 1,
                                    L"Basis-Eigenschaften.BIM"));
  EXPECT_EQ(records.GetCount(), 7);
  ASSERT_TRUE(_ObjectGetElementInfo(db, drawing.pipeLine, records, showKind, nullptr, 1, qorString()));
  // "Unbekannt", "Negativ" and "Wachsend" are no attributes of the pipe, so the same seven names
  // come back.
  EXPECT_EQ(names(shown(records)),
            (std::vector<std::wstring>{L"Bauelement", L"Elementart", L"Name", L"DN", L"Gefaelle", L"Nummer",
                                       L"Material"}))
      << "without callback the attributes answer";
}

TEST_F(ElementInfoTest, ValueListsSplitAtTheFirstDoubleSlash) {
  struct Case {
    const wchar_t* text;
    const wchar_t* first;
    const wchar_t* second;
  };
  const Case cases[] = {
      {L"Material//Werkstoff", L"Material", L"Werkstoff"},
      {L"Material", L"Material", L""},
      {L"a//b//c", L"a", L"b//c"},
      {L"//b", L"", L"b"},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the rows with an empty part prove that the function clears an output
    // and does not skip it.
    qorString first = L"x", second = L"y";
    _SplitValueList(c.text, first, second);
    EXPECT_EQ(first.GetWideText(), c.first) << win::Utf8FromWide(c.text);
    EXPECT_EQ(second.GetWideText(), c.second) << win::Utf8FromWide(c.text);
  }
}

}  // namespace
