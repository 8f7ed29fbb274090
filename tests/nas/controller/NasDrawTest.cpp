// The view-following cadastral map in-process: elements made from stored
// geometry, a pass over the municipality with arcs beside sqlite3's rows of
// the window, pans outside and inside the stored window, the failing ends,
// the timers, the progress of an immediate redraw, undo cleanup, the drawing
// check on the drawn map and the lists of a second viewport.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NasDrawFixture.h"
#include "api/NasInterface.h"
#include "app/CommandHandlers.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectOwner.h"
#include "support/TempFolder.h"
#include "datamodel/ProjectSettings.h"
#include "elements/AcadOpenLayer.h"
#include "elements/Line.h"
#include "elements/LineStyles.h"
#include "elements/Symbols.h"
#include "modulehost/DrawingCheck.h"
#include "foundation/qorTimers.h"
#include "nas/controller/NasEvents.h"
#include "nas/controller/NasQueries.h"
#include "elements/ModelFunctions.h"
#include "elements/Polygon.h"
#include "geotrans/ProjPeers.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/import/sfa/SfaUtil.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbMText.h"
#include "foundation/IniFile.h"
#include "records/TextParamsRecord.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/StatusBar.h"
#include "shell/Models.h"
#include "shell/Notices.h"

namespace {

using namespace nastest;

// The parcels, buildings and land use the pass must draw, each row once.
const char* const kTables[] = {"ax11001_flurstueck", "ax31001_gebaeude", "ax41001_wohnbaufl"};

// Reads the layer name through the entity's layer id. The name stays empty when the object cannot
// be opened, is no entity or has a layer that cannot be found, so a comparison with a real layer
// name then fails instead of crashing.
std::wstring layerOf(acad::AcApDocument* document, acad::AcDbObjectId id) {
  TAcadOpenObj* open = _OpenAcDbObject(document->database(), id, acad::kForRead, L"test");
  std::wstring name;
  if (auto* entity = open ? acad::AcDbEntity::cast(open->Object) : nullptr)
    if (TAcadOpenLayer* layer = _LayerGetById(document, entity->layerId())) name = layer->GetNameComplete().GetWideText();
  _CloseAcDbObject(&open, false, L"test");
  return name;
}

// Sends each WKT text through wktToWkb and ReadGeometry and compares the elements made with the
// expected keys, kinds and point counts. Broken data follows at the end, to show that a failure
// leaves no element behind.
TEST_F(NasDraw, ElementsOfStoredGeometry) {
  struct Case {
    const char* what;
    const char* wkt;
    std::vector<std::wstring> keys;
    std::vector<int> kinds, points;
  };
  // A key is two numbers, a semicolon and the gml id. The second and third polygon of the
  // multi-polygon raise the first number (1/0;G, 2/0;G), while the second member of the collection
  // raises the second (0/1;G). A ring is counted with its closing point, so the square has 5
  // points, and its hole adds neither points nor an element.
  const Case cases[] = {
      {"point", "POINT (1 2)", {L"0/0;G"}, {1}, {1}},
      {"line", "LINESTRING (0 0, 1 1, 2 0)", {L"0/0;G"}, {2}, {3}},
      {"hole not drawn", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 2))", {L"0/0;G"}, {3}, {5}},
      {"multi-polygon: sub-part first",
       "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)), ((9 9, 10 9, 10 10, 9 9)))",
       {L"0/0;G", L"1/0;G", L"2/0;G"},
       {3, 3, 3},
       {4, 4, 4}},
      {"collection: part", "GEOMETRYCOLLECTION (POINT (1 1), LINESTRING (0 0, 3 3))", {L"0/0;G", L"0/1;G"}, {1, 2},
       {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<gmtry::Element*> made;
    EXPECT_TRUE(nas()->ReadGeometry(L"G", NAS::SfaUtil::wktToWkb(c.wkt), qorString(), 1, 2, 3, made)) << c.what;
    // This must stop the test on a mismatch, because the loop below indexes keys, kinds and points
    // by the number of elements made.
    ASSERT_EQ(made.size(), c.keys.size()) << c.what;
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i]->GetGmlId().GetWideText(), c.keys[i]) << c.what;
      EXPECT_EQ(made[i]->GetKind(), c.kinds[i]) << c.what;
      EXPECT_EQ(made[i]->GetPointCount(), c.points[i]) << c.what;
      // Of the three signature numbers passed to ReadGeometry, the first one comes back as the
      // area signature.
      EXPECT_EQ(made[i]->AreaSignature, 1) << c.what;
      // ReadGeometry hands out plain pointers and no element list takes these elements over, so
      // the test frees them itself.
      delete made[i];
    }
  }
  std::vector<gmtry::Element*> none;
  clearMessages();
  // A buffer without a readable geometry must give false, a message that names the gml id, and an
  // untouched result vector.
  qorMemBuf junk(9);
  EXPECT_FALSE(nas()->ReadGeometry(L"BAD", junk, qorString(), -1, -1, -1, none));
  EXPECT_TRUE(messaged(L"Fehler in Geometrie von GmlId BAD!"));
  EXPECT_TRUE(none.empty());
}

// Compares the drawing with the database in both directions: every stored row that meets the
// window must have its entities, and no key may be drawn that is not such a row. A second pass
// over the same view then has to leave the drawing as it is.
TEST_F(NasDraw, APassDrawsEveryRowOfTheWindowOnce) {
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
  // The rows are selected with the window the pass stored for the viewport, not with the corners
  // given to setView, since the window can reach further than the square asked for.
  TNas::TViewWindow window;
  ASSERT_TRUE(nas()->GetViewExtents(viewport, window));
  const auto tables = byTable();
  gmtry::ElementList* list = nas()->GetElementList(viewport);
  // The presentation objects of a table are drawn under its name too; their
  // keys are not rows of the table.
  std::set<std::wstring> presentation;
  // The ids get the prefix 0/0; so that they can be compared directly with the keys of drawn
  // entities.
  for (const std::string& id : lines(sql("SELECT gmlid FROM ap02310_apppo UNION SELECT gmlid FROM ap02320_aplpo "
                                         "UNION SELECT gmlid FROM ap02341_appto UNION SELECT gmlid FROM ap02342_aplto")))
    presentation.insert(L"0/0;" + win::WideFromUtf8(id));
  for (const char* table : kTables) {
    const std::set<std::wstring> rows = rowsIn(table, window.minX, window.minY, window.maxX, window.maxY);
    // With no rows in the window the comparison below would hold for an empty map as well, so an
    // empty selection ends the test.
    ASSERT_FALSE(rows.empty()) << table;
    std::set<std::wstring> expected, keys;
    // Each row is expected under the single key 0/0;id. A geometry in several parts would bring
    // further keys such as 1/0;id and fail the comparison.
    for (const std::wstring& id : rows) expected.insert(L"0/0;" + id);
    const auto found = tables.find(win::WideFromUtf8(table));
    ASSERT_NE(found, tables.end()) << table;
    for (const auto& [key, types] : found->second) {
      if (presentation.count(key)) continue;
      keys.insert(key);
      // The boundary and its fill, once each; parcels have no fill.
      const std::multiset<std::wstring> outlined = {L"AcDbPolyline"}, filled = {L"AcDbHatch", L"AcDbPolyline"};
      // The types are held in a multiset, so a row drawn twice shows up as two AcDbPolyline
      // entries and fails, which a plain set would hide.
      EXPECT_EQ(types, std::string(table) == "ax11001_flurstueck" ? outlined : filled)
          << table << " " << win::Utf8FromWide(key);
      // The element list of the viewport has to know each drawn key under the same table, because
      // later passes tell from the list what is already there.
      ASSERT_NE(list->Find(key.c_str()), nullptr);
      EXPECT_EQ(list->Find(key.c_str())->GetClassName().GetWideText(), win::WideFromUtf8(table));
    }
    // Comparing whole sets reports a row that was not drawn as well as a key that has no row in
    // the window.
    EXPECT_EQ(keys, expected) << table;
  }
  // Boundary on the table layer, fill on its area layer.
  for (const Drawn& entity : drawn()) {
    // Labels and symbols filed under the building table are skipped, as the two layers checked
    // here are those of the outline and its fill.
    if (entity.table != L"ax31001_gebaeude" || presentation.count(entity.key)) continue;
    const std::wstring layer = layerOf(document, entity.id);
    if (entity.type == L"AcDbPolyline")
      EXPECT_EQ(layer, L"[[ALKIS]-Gebäude]-gebaeude");
    else
      EXPECT_EQ(layer, L"[[[ALKIS]-Gebäude]-gebaeude]-gebaeude_Fläche");
  }
  // The same view again: nothing new, nothing removed.
  const std::size_t before = drawn().size();

  EXPECT_EQ(pass(), TDrawViewResult::NothingDrawn);
  EXPECT_EQ(drawn().size(), before);
}

// Follows the entities of three views by their object ids: a first view, a smaller one inside it
// and one moved 150 m north. Rows in both large windows must keep their very entities, new rows
// must appear, and rows left behind must be erased.
TEST_F(NasDraw, APanDrawsOnlyTheNewRowsAndRemovesThoseOutside) {
  // One level of every table without a least size: the drawing window is the
  // view's, and zooming in does not change the level.
  IniFile* style = nas()->GetStyleIni();
  IniFile* tables = nas()->GetTablesIni();
  ASSERT_TRUE(style && tables);
  // The settings are changed before the first pass, so all three passes below work with the same
  // single level. A change of level would add or remove tables and blur what the pan itself does.
  tables->SetReadOnly(false);
  tables->SetString(L"filters", L"levels", L"1");
  tables->SetString(L"filters", L"level0", L"0");
  style->SetReadOnly(false);
  style->SetString(L"filter0", L"tables", L"all");
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn);
  // Object ids are collected per key, because the same key with other ids would mean that the
  // entity was erased and drawn anew.
  std::map<std::wstring, std::set<acad::AcDbObjectId>> first;
  for (const Drawn& entity : drawn()) first[entity.key].insert(entity.id);
  TNas::TViewWindow old;
  // The first window is kept in its own variable, since the pass after the pan stores a new one
  // for the viewport.
  ASSERT_TRUE(nas()->GetViewExtents(viewport, old));

  // Inside the stored window: nothing read is new.
  setView(360050, 5620050, 360100, 5620100);
  EXPECT_EQ(pass(), TDrawViewResult::NothingDrawn);
  // The expected number is the sum of the ids over all keys of the first pass, so the smaller view
  // may neither add an entity nor remove one that now lies outside it.
  EXPECT_EQ(drawn().size(), [&] {
    std::size_t n = 0;
    for (const auto& [key, ids] : first) n += ids.size();
    return n;
  }());

  // Northings 5620000 to 5620200 become 5620150 to 5620350. A strip of 50 m is shared, which gives
  // the test kept, added and removed parcels at once.
  setView(360000, 5620150, 360200, 5620350);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn);
  TNas::TViewWindow now;
  ASSERT_TRUE(nas()->GetViewExtents(viewport, now));
  std::map<std::wstring, std::set<acad::AcDbObjectId>> second;
  for (const Drawn& entity : drawn()) second[entity.key].insert(entity.id);
  // Both row sets come from the database, so what should be kept, added or removed is decided
  // independently of the element list.
  const std::set<std::wstring> newRows = rowsIn("ax11001_flurstueck", now.minX, now.minY, now.maxX, now.maxY);
  const std::set<std::wstring> oldRows = rowsIn("ax11001_flurstueck", old.minX, old.minY, old.maxX, old.maxY);
  int kept = 0, added = 0;
  for (const std::wstring& id : newRows) {
    const std::wstring key = L"0/0;" + id;
    ASSERT_TRUE(second.count(key)) << win::Utf8FromWide(key);
    // A parcel that meets both windows must still have exactly the object ids of the first pass;
    // one that meets only the new window merely has to be present.
    if (oldRows.count(id)) {
      EXPECT_EQ(second[key], first[key]) << "kept entities keep their ids";
      ++kept;
    } else {
      ++added;
    }
  }
  // Both counts must be above zero, otherwise one of the two branches above would never have been
  // tested.
  EXPECT_GT(kept, 0);
  EXPECT_GT(added, 0);
  // For parcels that meet only the old window, two things are checked: the key is no longer among
  // the drawn entities, and the objects once drawn for it are erased.
  for (const std::wstring& id : oldRows)
    if (!newRows.count(id)) {
      EXPECT_FALSE(second.count(L"0/0;" + id)) << "a row outside is removed";
      for (const acad::AcDbObjectId& gone : first[L"0/0;" + id]) EXPECT_TRUE(gone.isErased());
    }
}

// A block's figure as text: its circles (radius) and lines (end points), in order.
std::string figureOf(const acad::AcDbObjectId& id) {
  // A block that cannot be opened gives an empty text, the same as a block without entities. The
  // caller treats an empty figure as an error, so both cases are reported.
  acad::AcDbBlockTableRecord* block = nullptr;
  if (acad::acdbOpenObject(block, id, acad::kForRead) != acad::eOk) return {};
  std::ostringstream figure;
  for (auto it = block->newIterator(); !it->done(); it->step()) {
    acad::AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, acad::kForRead) != acad::eOk) continue;
    // A circle of radius 0.5 becomes "C0.5;" and a line from 0,0 to 1,0 becomes "L0,0,1,0;". Other
    // entities all become "?;", so two blocks that differ only in such entities count as the same
    // figure.
    if (auto* circle = acad::AcDbCircle::cast(entity)) figure << "C" << circle->radius() << ";";
    else if (auto* line = acad::AcDbLine::cast(entity))
      figure << "L" << line->startPoint().x << "," << line->startPoint().y << "," << line->endPoint().x << ","
             << line->endPoint().y << ";";
    else
      figure << "?;";
    // Each entity is closed before the iterator steps on, and the block after the last one. In
    // ObjectARX an object left open for reading blocks a later opening for writing.
    entity->close();
  }
  block->close();
  return figure.str();
}

// Checks the symbols in three steps: sample names exist in the drawing, every section of the
// symbol settings has a block with a figure of its own, and a pass places one block reference for
// each boundary point in the window.
TEST_F(NasDraw, TheLibraryGivesTheSignaturesTheirSymbolsAndLineTypes) {
  acad::AcDbObjectId symbol;
  _SybGetSymbolByName(symbol, document, qorString(), L"3300");
  EXPECT_FALSE(symbol.isNull()) << "imported when the parameters were set";
  EXPECT_FALSE(_LineStyleGetByName(database(), qorString(), L"2028").isNull());
  // Every point signature of the shipped INI file has a figure of its own.
  nas()->LoadIniFiles();
  IniFile* symbols = nas()->GetSymbolsIni();
  ASSERT_NE(symbols, nullptr);
  // The section names arrive as one buffer of zero-terminated strings that ends with an empty
  // string. The loop below therefore steps on by the length of the name plus one and stops at the
  // empty name.
  std::vector<wchar_t> names(IniFile::kBufferSize);
  symbols->ReadSectionNames(names.data());
  std::vector<qorString> sections;
  for (const wchar_t* name = names.data(); *name; name += std::wcslen(name) + 1) sections.emplace_back(name);
  std::map<std::string, std::wstring> figures;
  for (const qorString& section : sections) {
    acad::AcDbObjectId block;
    _SybGetSymbolByName(block, document, qorString(), section);
    ASSERT_FALSE(block.isNull()) << win::Utf8FromWide(section.GetWideText());
    const std::string figure = figureOf(block);
    EXPECT_FALSE(figure.empty()) << win::Utf8FromWide(section.GetWideText());
    // The figure is the key of the map, so emplace refuses a second signature with the same figure
    // and returns the entry of the first, whose name goes into the message.
    const auto [other, added] = figures.emplace(figure, section.GetWideText());
    EXPECT_TRUE(added) << win::Utf8FromWide(section.GetWideText()) << " looks like " << win::Utf8FromWide(other->second);
  }
  // A lower limit, so that an empty or nearly empty symbol file does not pass just because the
  // loop above had little to compare.
  EXPECT_GE(figures.size(), 5u);
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn);
  // A symbol missing from the drawing is reported with the words "not found", as in the last case
  // of the single element test, so the pass must not have printed them.
  EXPECT_FALSE(messaged(L"not found"));
  int points = 0;
  for (const Drawn& entity : drawn())
    if (entity.table == L"ax11003_grenzpunkt") {
      EXPECT_EQ(entity.type, L"AcDbBlockReference");
      ++points;
    }
  TNas::TViewWindow window;
  ASSERT_TRUE(nas()->GetViewExtents(viewport, window));
  const auto rows = rowsIn("ax11003_grenzpunkt", window.minX, window.minY, window.maxX, window.maxY);
  EXPECT_GT(points, 0);
  // Entities are counted, not keys, so a boundary point drawn twice makes the number too large.
  EXPECT_EQ(points, static_cast<int>(rows.size())) << "one symbol per boundary point";
}

// Derives the text height from a style entry of font, size and options, then the width, slant and
// decoration that follow from it. The heights expected are worked out here with the same two
// factors for every case.
TEST_F(NasDraw, TextParametersFromTheTextSignaturesStyle) {
  nas()->LoadIniFiles();
  IniFile* texts = nas()->GetTextIni();
  ASSERT_NE(texts, nullptr);
  texts->SetReadOnly(false);
  // Four forms of the entry are covered: a size in drawing units with italics, a size in points, a
  // font alone, and a size with underlining.
  texts->SetString(L"9001", L"style", L"Arial,2.5units,italic");
  texts->SetString(L"9002", L"style", L"Arial,8");
  texts->SetString(L"9003", L"style", L"Arial");
  texts->SetString(L"9004", L"style", L"Arial,8,underlined");
  // A point is 25.4 / 72 = 0.3528 mm. For 9002 this gives 8 * 0.3528 * 0.66 * 2 = 3.725. A size in
  // units skips the point factor, so 9001 gives 2.5 * 0.66 * 2 = 3.3.
  const double factor = 0.66, points = 25.4 / 72.0;
  struct Case {
    int signature;
    double scale, height;
    int italic, decoration;
  };
  // Without a size, as for 9003 and the unknown signature -1, 10 points are taken: 10 * 0.3528 *
  // 0.66 = 2.328 at scale 1.
  const Case cases[] = {
      {9001, 2, 2.5 * factor * 2, 1, 0},  {9002, 2, 8 * points * factor * 2, 0, 0},
      {9003, 2, 10 * points * factor * 2, 0, 0}, {9004, 1, 8 * points * factor, 0, 1},
      {-1, 1, 10 * points * factor, 0, 0},       {9003, 0, 10 * points * factor, 0, 0},  // a scale of 0 counts as 1
      // A line text without a scale of its own reads as -1: its height is still the signature's.
      {9003, -1, 10 * points * factor, 0, 0},
  };
  for (const Case& c : cases) {
    TTextParams text{};
    ASSERT_TRUE(nas()->GetTextParams(c.signature, text, c.scale)) << c.signature;
    EXPECT_NEAR(text.height, c.height, 1e-12) << c.signature;
    // The character width follows the height at 0.6, so the height of 3.3 for 9001 gives a width
    // of 1.98.
    EXPECT_NEAR(text.charWidth, 0.6 * c.height, 1e-12) << c.signature;
    EXPECT_EQ(text.italic, c.italic) << c.signature;
    // Italic text leans by 15 degrees, stored as the tangent 0.268; upright text has 0.
    EXPECT_NEAR(text.slant, c.italic ? std::tan(15.0 * std::acos(-1.0) / 180.0) : 0.0, 1e-12) << c.signature;
    EXPECT_EQ(text.decoration, c.decoration) << c.signature;
    EXPECT_EQ(text.horzAlign, 3);
  }
}

// Draws hand-made elements one at a time with DrawElement and checks the entity type, the
// registration in the viewport's list and the release of the points. The cases are the borderline
// ones: fractions, empty labels, and symbols that are missing or have the scale 0.
TEST_F(NasDraw, SingleElementsBecomeTheirEntities) {
  TAcadOpenLayer* layer = nullptr;
  TAcadOpenLayer* areaLayer = nullptr;
  // DrawElement takes the layers from its caller, so the boundary and area layers of the table are
  // made once and used for all cases.
  ASSERT_TRUE(nas()->AppendTableLayers(L"ax11001_flurstueck", layer, areaLayer));
  struct Case {
    const char* what;
    int kind, point;
    const wchar_t* text;
    double scale;
    std::vector<acad::AcGePoint3d> points;
    bool drawn;
    std::wstring type, contents;
  };
  // The flag drawn and the entity type are separate on purpose: an empty label returns true but
  // leaves no entity, while symbol 0 and a missing symbol return false.
  const Case cases[] = {
      {"two points: a line", 2, -1, L"", 1, {{0, 0, 0}, {1, 0, 0}}, true, L"AcDbLine", L""},
      {"three points: an open polyline", 2, -1, L"", 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, L"AcDbPolyline", L""},
      {"a fraction", 7, 4111, L"12/3", 1, {{5, 5, 0}}, true, L"AcDbMText", L"\\S12/3;"},
      {"half a fraction", 7, 4111, L"12/", 1, {{5, 5, 0}}, true, L"AcDbMText", L"12/"},
      {"no fraction signature", 7, 4140, L"12/3", 1, {{5, 5, 0}}, true, L"AcDbMText", L"12/3"},
      {"an empty label counts as drawn", 7, 4111, L"", 1, {{5, 5, 0}}, true, L"", L""},
      {"symbol 0", 8, 0, L"", 1, {{5, 5, 0}}, false, L"", L""},
      {"a symbol scaled 0", 8, 3300, L"", 0, {{5, 5, 0}}, true, L"AcDbBlockReference", L""},
      {"a missing symbol", 8, 9999, L"", 1, {{5, 5, 0}}, false, L"", L""},
  };
  for (const Case& c : cases) {
    // Messages are cleared before each case, so after the loop only those of the last case are
    // left. The check for symbol 9999 below relies on the missing symbol staying last in the
    // table.
    clearMessages();
    // The element lives on the heap because the viewport's list keeps the pointer once the element
    // has been drawn with an entity.
    auto* element = new gmtry::Element;
    // The label of the case makes the key unique, so an element cannot be mistaken in the list for
    // one of an earlier case.
    element->SetGmlId(L"0/0;" + qorString(c.what));
    element->SetClassName(L"ax11001_flurstueck");
    element->SetKind(c.kind);
    element->PointSignature = c.point;
    element->Text = c.text;
    element->Scale = c.scale;
    for (const acad::AcGePoint3d& p : c.points) element->AddPoint(p.x, p.y, p.z);
    EXPECT_EQ(nas()->DrawElement(23, viewport, L"ax11001_flurstueck", element, layer, areaLayer), c.drawn) << c.what;
    // DrawElement empties the point array in every case here, including those that draw nothing,
    // so the coordinates cannot be read from an element afterwards.
    EXPECT_EQ(element->GetPointCount(), 0) << c.what << ": the points are freed";
    if (c.type.empty()) {
      EXPECT_EQ(element->GetCadObjectCount(), 0) << c.what;
      // Without an entity the element may or may not be in the list. It is deleted only when the
      // list does not hold it, as the list would otherwise keep a pointer to freed memory.
      if (!nas()->GetElementList(viewport)->Find(element->GetGmlId())) delete element;
      continue;
    }
    ASSERT_EQ(element->GetCadObjectCount(), 1) << c.what;
    EXPECT_EQ(nas()->GetElementList(viewport)->Find(element->GetGmlId()), element) << c.what;
    TAcadOpenObj* open = _OpenAcDbObject(database(), element->GetCadObjectId(0), acad::kForRead, L"test");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(std::wstring(open->Object->isA()->name()), c.type) << c.what;
    // The kernel wraps the text in its width code: "{\\W0.89955;" text "}".
    if (auto* text = acad::AcDbMText::cast(open->Object))
      EXPECT_EQ(text->contents().substr(text->contents().find(L';') + 1), c.contents + L"}") << c.what;
    // The only symbol drawn here was given the scale 0, which must count as 1; a block reference
    // scaled by 0 would be invisible.
    if (auto* reference = acad::AcDbBlockReference::cast(open->Object))
      EXPECT_EQ(reference->scaleFactors().sx, 1.0) << c.what;
    _CloseAcDbObject(&open, false, L"test");
  }
  EXPECT_TRUE(messaged(L"TNas::DrawSymbol: symbol 9999 not found!"));
}

// A pass that cannot work out its window must return Failed, draw nothing and store no window, yet
// still clear the request for new content.
TEST_F(NasDraw, AWindowWithoutWidthEndsThePassAsFailed) {
  setView(360000, 5620000, 360200, 5620200);
  // The height is set to 0 directly in the live view, after setView, so that the pass finds a view
  // without an area.
  acad::detail::liveView(database())->setHeight(0.0);
  // The flag is set beforehand to show that the pass also clears it on its failing way out and
  // does not leave it for later passes.
  nas()->GetStatus().Set(StatusRedrawContent);
  EXPECT_EQ(pass(), TDrawViewResult::Failed);
  EXPECT_FALSE(nas()->GetStatus().Has(StatusRedrawContent));
  EXPECT_TRUE(drawn().empty());
  TNas::TViewWindow window;
  EXPECT_FALSE(nas()->GetViewExtents(viewport, window));
}

// The frame is made of temporary entities under the table name _TEMP_, which no row of the data
// uses. The next pass that draws rows must clear them away.
TEST_F(NasDraw, TheBoundaryFrameMarksTheDataUntilAPassDrawsRows) {
  setView(360000, 5620000, 360200, 5620200);
  // The conversion from the data's coordinate system is set up before the frame is drawn and
  // dropped afterwards, so the later pass starts without it.
  nas()->CheckAlkisCrs(L"ETRS89_UTM32");
  ASSERT_TRUE(nas()->DrawBoundaryFrame(viewport));
  nas()->ResetCrsTransformation();
  std::map<std::wstring, std::wstring> frame;
  for (const Drawn& entity : drawn()) {
    EXPECT_EQ(entity.table, L"_TEMP_");
    EXPECT_EQ(layerOf(document, entity.id), L"0");
    frame[entity.key] = entity.type;
  }
  // The whole map is compared, so the outline and its text must both be there and nothing else may
  // be drawn.
  EXPECT_EQ(frame, (std::map<std::wstring, std::wstring>{{L"_BOUNDARY_FRAME_", L"AcDbPolyline"},
                                                          {L"_BOUNDARY_FRAME_TEXT_", L"AcDbMText"}}));
  ASSERT_EQ(pass(), TDrawViewResult::Drawn);
  for (const Drawn& entity : drawn()) EXPECT_NE(entity.table, L"_TEMP_") << "removed as not seen";
}

// A system that counted no object, as a failed preparation leaves it: no
// frame, no zoom to its empty envelope, no view of it in a static drawing.
TEST_F(NasDraw, AnEnvelopeWithoutDataDrawsNoFrameAndSetsNoView) {
  setView(360000, 5620000, 360200, 5620200);
  // The database is released before sqlite3 changes the table from outside. The next GetDbAdapt
  // connects again and so meets the emptied extents.
  nas()->ReleaseDatabase();
  sql("UPDATE _crs SET east_min = NULL, east_max = NULL, north_min = NULL, north_max = NULL, cnt = 0");
  ASSERT_NE(nas()->GetDbAdapt(), nullptr);
  acad::AcGePoint3d min, max;
  EXPECT_FALSE(nas()->GetDatabaseExtents(min, max));
  EXPECT_FALSE(nas()->DrawBoundaryFrame(viewport));
  EXPECT_TRUE(drawn().empty());
  acad::AcDbExtents2d before, after;
  _ViewGetExtents(database(), viewport, before);
  // Showing everything has no target here, so the view's extents must be the same before and after
  // the call.
  NasShowAll(_ModelFind(document, 23, true));
  _ViewGetExtents(database(), viewport, after);
  EXPECT_EQ(after.minPoint().x, before.minPoint().x);
  EXPECT_EQ(after.maxPoint().y, before.maxPoint().y);
  EXPECT_TRUE(drawn().empty());
  EXPECT_FALSE(messaged(L"Texth")) << win::Utf8FromWide(printed());
}

// Covers the ways a pass can end without drawing: an abort asked for beforehand, a null viewport
// id, and a view far away from the data.
TEST_F(NasDraw, AbortsAndFailures) {
  setView(360000, 5620000, 360200, 5620200);
  nas()->RequestDrawAbort();
  EXPECT_EQ(pass(), TDrawViewResult::Aborted);
  // The pass uses up the abort request. If the flag stayed set, the passes after it would end as
  // aborted too.
  EXPECT_FALSE(nas()->GetStatus().Has(StatusDrawAbort));
  EXPECT_EQ(nas()->DrawView(acad::AcDbObjectId(), false), TDrawViewResult::Failed) << "no viewport";
  // Data that does not meet the view: nothing to do.
  setView(100, 100, 200, 200);
  EXPECT_EQ(pass(), TDrawViewResult::NothingDrawn);
  EXPECT_TRUE(drawn().empty());
}

// Follows one redraw through its timers: two requests become one timer of 250 ms, a running pass
// puts it off by 20 ms, then the redraw fires and queues a second timer for the draw order.
TEST_F(NasDraw, TimersDebounceWaitAndQueueTheDrawOrder) {
  setView(360000, 5620000, 360200, 5620200);
  nas()->RequestRedraw(viewport);
  nas()->RequestRedraw(viewport);
  // Timers are found by owner and number. The owner is the viewport's id taken as a pointer;
  // number 1 is the redraw and number 2 the draw order.
  const void* owner = reinterpret_cast<const void*>(viewport.asOldId());
  ASSERT_NE(_TimerFind(owner, 1), 0u);
  EXPECT_EQ(win::TimerQueue::running().size(), 1u) << "the second request replaced the first";
  EXPECT_EQ(win::TimerQueue::running()[0].interval, 250u);

  // A pass of another document runs: the timer waits 20 ms.
  NasRedrawRunning = true;
  win::TimerQueue::pump();
  NasRedrawRunning = false;
  // The timer that fired during the other pass must not have drawn anything, only started itself
  // again with the short interval.
  EXPECT_TRUE(drawn().empty());
  ASSERT_EQ(win::TimerQueue::running().size(), 1u);
  EXPECT_EQ(win::TimerQueue::running()[0].interval, 20u);

  win::TimerQueue::pump();
  EXPECT_FALSE(drawn().empty());
  EXPECT_EQ(_TimerFind(owner, 1), 0u) << "the redraw fires once";
  const win::UINT_PTR reorder = _TimerFind(owner, 2);
  ASSERT_NE(reorder, 0u) << "a pass that drew queues the draw order";
  EXPECT_TRUE(nas()->GetStatus().Has(StatusRedrawQueued));
  // The next pump runs the draw order, after which its timer is gone and the status is clear
  // again.
  win::TimerQueue::pump();
  EXPECT_EQ(_TimerFind(owner, 2), 0u);
  EXPECT_FALSE(nas()->GetStatus().Has(StatusRedrawQueued | StatusDrawing));

  // During a long transaction requests do nothing.
  nas()->BeginLongTransaction();
  nas()->RequestRedraw(viewport);
  EXPECT_EQ(_TimerFind(owner, 1), 0u);
  nas()->EndLongTransaction();
}

// With StatusRedrawNow set, RequestRedraw draws within the call itself. The flag must be used up,
// the progress meter started and stopped again, and no timer left behind.
TEST_F(NasDraw, RedrawNowDrawsAtOnceWithProgress) {
  setView(360000, 5620000, 360200, 5620200);
  // Events that the fixture's own redraw may have left are removed, so those found below come from
  // this request.
  acad::ProgressMeter::clear();
  nas()->GetStatus().Set(StatusRedrawNow);
  nas()->RequestRedraw(viewport);
  EXPECT_FALSE(nas()->GetStatus().Has(StatusRedrawNow));
  EXPECT_FALSE(drawn().empty());
  EXPECT_FALSE(acad::ProgressMeter::events().empty());
  EXPECT_FALSE(acad::ProgressMeter::running());
  EXPECT_TRUE(win::TimerQueue::running().empty());
}

// New parameters redraw the current viewport at once, with no timer; during
// a long transaction the request does nothing and the flag waits.
TEST_F(NasDraw, NewParametersRedrawTheCurrentViewAtOnce) {
  setView(360000, 5620000, 360200, 5620200);
  // Applying the unchanged parameter text is enough, because the redraw hangs on the call and not
  // on a difference in the text.
  const qorString text = nas()->GetParams();
  nas()->BeginLongTransaction();
  ASSERT_TRUE(nas()->ApplyParams(text, true, false));
  EXPECT_TRUE(drawn().empty());
  // The flag stays set since the request was turned down, and it is the second ApplyParams, after
  // the long transaction, that draws and clears it.
  EXPECT_TRUE(nas()->GetStatus().Has(StatusRedrawNow));
  nas()->EndLongTransaction();
  ASSERT_TRUE(nas()->ApplyParams(text, true, false));
  EXPECT_FALSE(nas()->GetStatus().Has(StatusRedrawNow));
  EXPECT_FALSE(drawn().empty()) << win::Utf8FromWide(printed());
  EXPECT_TRUE(win::TimerQueue::running().empty());
  // An immediate redraw must close each transaction it opens; a count above 0 would mean that one
  // was left open.
  EXPECT_EQ(data()->GetTransactionCount(), 0);
}

// Imitates an undo that brings back an entity the element list has no record of: a line gets a NAS
// link by hand, and the handling of undo has to find and erase it.
TEST_F(NasDraw, UndoCleanupErasesWhatTheListDoesNotKnow) {
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn);
  const std::size_t before = drawn().size();
  TObjectParams params{};
  params.Visible = true;
  const acad::AcDbObjectId stray = _ObjectStoLine(23, document, {0, 0, 0}, {1, 1, 0}, &params);
  ASSERT_TRUE(_ObjectSetNasData(database(), stray, L"ax11001_flurstueck", L"0/0;DENWSTRAY"));
  // The call with true opens the undo and the one with false ends it. The pass in between runs
  // while the undo is still marked as going on, and the result is checked only after the end.
  nas()->OnUndoRedo(true);
  pass();
  nas()->OnUndoRedo(false);
  EXPECT_TRUE(stray.isErased());
  EXPECT_EQ(drawn().size(), before);
  // The list rebuilt from the drawing: every key once, with all its entities.
  const gmtry::ElementList* list = nas()->GetElementList(viewport);
  std::size_t objects = 0;
  for (const auto& [key, element] : list->GetMap()) objects += element->GetCadObjectCount();
  // The lists' object counts add up to the number of linked entities in model space, so no entity
  // is missing from the list and none is entered twice.
  EXPECT_EQ(objects, before);
}

// The drawing check takes a cadastral element's object in the document's
// database for its data: the drawn map keeps its protection, and an element
// of the module without parent keeps it only through a link to an object the
// database holds.
TEST_F(NasDraw, TheDrawingCheckLeavesTheDrawnMapProtected) {
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
  const std::vector<Drawn> map = drawn();
  ASSERT_FALSE(map.empty());
  // Gives the owning module from the object's extended data, or -1 if the object cannot be opened,
  // which then counts as protection lost.
  auto ownerOf = [this](acad::AcDbObjectId id) {
    TAcadOpenObj* open = _OpenAcDbObject(database(), id, acad::kForRead, L"test");
    const TqorModul owner = open ? GetXDataOwner(open->Object) : -1;
    _CloseAcDbObject(&open, false, L"test");
    return owner;
  };
  struct Case {
    const char* what;
    std::wstring table, key;
    bool keepsOwner;
  };
  // Of the four lines only the first has a link whose table and key both lead to a stored object.
  // The other three fail on the key, on the table and on the missing link.
  const Case cases[] = {
      {"linked to a drawn object", map.front().table, map.front().key, true},
      {"linked to an object the table lacks", map.front().table, L"0/0;DENWNOTINTHEDATABASE", false},
      {"linked into a table the database lacks", L"ax99999_unbekannt", map.front().key, false},
      {"without link", L"", L"", false},
  };
  std::vector<acad::AcDbObjectId> lines;
  TObjectParams params{};
  params.Visible = true;
  for (const Case& c : cases) {
    // The four lines are alike and all belong to module 23, so a difference after the check can
    // come only from their links.
    lines.push_back(_ObjectStoLine(23, document, {0, 0, 0}, {1, 1, 0}, &params));
    if (!c.table.empty()) ASSERT_TRUE(_ObjectSetNasData(database(), lines.back(), c.table.c_str(), c.key.c_str()));
  }
  qorDBCheck(document);
  int lifted = 0;
  // The comparison counts as 1 for each drawn element that is no longer owned by module 23, so the
  // sum must stay 0.
  for (const Drawn& entity : map) lifted += ownerOf(entity.id) != 23;
  EXPECT_EQ(lifted, 0) << "of " << map.size() << " drawn elements";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ownerOf(lines[i]) == 23, cases[i].keepsOwner) << cases[i].what;
  // The 3 in the notice matches the three cases with keepsOwner false; a higher number would mean
  // that elements of the drawn map had been counted too.
  EXPECT_NE(_NoticeListGet(document).GetWideText().find(L" bei 3 Grafikelementen den qorSchutz entfernt."),
            std::wstring::npos)
      << win::Utf8FromWide(_NoticeListGet(document).GetWideText());
}

// Adds a second viewport record, gives it a list entry and a waiting redraw, then erases it. Both
// must go with the viewport, so that no timer fires for an erased record.
TEST_F(NasDraw, ASecondViewportHasItsOwnListAndTimers) {
  acad::AcDbObjectId second;
  {
    TAcadOpenObj* table = _OpenAcDbObject(database(), database()->viewportTableId(), acad::kForWrite, L"test");
    // Once added, the record belongs to the database, so it is closed here and not deleted.
    auto* record = new acad::AcDbViewportTableRecord;
    record->setName(L"Zweites");
    ASSERT_EQ(acad::AcDbSymbolTable::cast(table->Object)->add(second, record), acad::eOk);
    record->close();
    _CloseAcDbObject(&table, true, L"test");
  }
  // What the database reactor hands on.
  _NasOnViewportAppended(document, second);
  gmtry::ElementList* list = nas()->GetElementList(second);
  list->Add([] {
    auto* e = new gmtry::Element;
    e->SetGmlId(L"0/0;X");
    return e;
  }());
  nas()->RequestRedraw(second);
  const void* owner = reinterpret_cast<const void*>(second.asOldId());
  ASSERT_NE(_TimerFind(owner, 1), 0u);
  {
    // The record is erased and closed before the event is handed on, so the handler meets a
    // viewport that is already gone.
    TAcadOpenObj* record = _OpenAcDbObject(database(), second, acad::kForWrite, L"test");
    ASSERT_EQ(record->Object->erase(), acad::eOk);
    _CloseAcDbObject(&record, true, L"test");
  }
  _NasOnViewportErased(document, second);
  EXPECT_EQ(_TimerFind(owner, 1), 0u);
  // GetElementList makes a list when the viewport has none, so a count of 0 shows that the one
  // holding 0/0;X was dropped.
  EXPECT_EQ(nas()->GetElementList(second)->GetCount(), 0) << "a new, empty list";
}

// Model space holds cadastral elements once an entity carries a NAS link:
// not before a pass, nor for an entity without one.
TEST_F(NasDraw, HasElementsOnceAnEntityCarriesANasLink) {
  // Whatever the parameters' first redraw left goes first.
  for (Drawn entity : drawn()) _ObjectDelete(database(), entity.id, false);
  // The starting state is checked, because a linked entity left over would make the next
  // expectation fail for the wrong reason.
  ASSERT_TRUE(drawn().empty());
  EXPECT_FALSE(nas()->HasElements()) << "an empty model space";
  // The line belongs to module 23 but has no link, which shows that ownership alone does not make
  // an entity a cadastral element.
  ASSERT_FALSE(_ObjectStoLine(23, document, acad::AcGePoint3d(0, 0, 0), acad::AcGePoint3d(1, 1, 0), nullptr).isNull());
  EXPECT_FALSE(nas()->HasElements()) << "a line without a link";
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn);
  EXPECT_TRUE(nas()->HasElements());
}

// A changed style shows at once: setting the active style draws the viewport
// anew in it, and writing a style into a parameter text asks for the
// viewport's redraw.
TEST_F(NasDraw, AChangedStyleShowsAtOnce) {
  qortest::TempFolder projectFolder;
  ASSERT_TRUE(_SetProjTempDir(database(), L"PatternPath", win::WideFromUtf8(projectFolder.file("projekt")).c_str()));
  const std::string project = win::Utf8FromWide(_GetProjectModulBinDir(database(), 23).GetWideText());
  // The folder must exist before the style is written, as an output stream creates files but not
  // folders.
  std::filesystem::create_directories(project);
  {
    // The installed style without its texts.
    std::ifstream installed(std::string(KERNEL_TREE) + "/qorMod23/bin/ALKIS-vereinfacht.ndp");
    std::string style((std::istreambuf_iterator<char>(installed)), std::istreambuf_iterator<char>());
    // The search text has 14 characters, the length given to replace below. If the installed style
    // no longer holds it, the test stops here instead of writing an unchanged copy.
    const std::size_t at = style.find("drawtexts=true");
    ASSERT_NE(at, std::string::npos);
    // The stream is a temporary that is closed at the end of this statement, so the style is
    // complete on disk before anything reads it.
    std::ofstream(project + "OhneTexte.ndp") << style.replace(at, 14, "drawtexts=false");
  }
  const auto texts = [&] {
    int count = 0;
    for (const Drawn& entity : drawn()) count += entity.type == L"AcDbMText";
    return count;
  };
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
  // The first style must draw at least one text, otherwise the count of 0 below would say nothing
  // about the change.
  ASSERT_GT(texts(), 0);
  // Redraw timers still waiting are stopped before the change, so that a timer found later belongs
  // to the calls under test.
  const void* owner = reinterpret_cast<const void*>(viewport.asOldId());
  while (const win::UINT_PTR timer = _TimerFind(owner, 1)) _TimerKill(timer);

  // This call draws at once and leaves no timer, unlike ApplyStyle below, which writes the style
  // into the text it is given and only asks for a redraw.
  nas()->SetActiveStyle(viewport, L"OhneTexte");
  EXPECT_EQ(texts(), 0) << "drawn in the new style without a view change";
  EXPECT_FALSE(drawn().empty()) << "the rest of the map stays";
  EXPECT_EQ(_TimerFind(owner, 1), 0u) << "no redraw left to wait for";
  EXPECT_EQ(data()->GetTransactionCount(), 0);

  qorString params = nas()->GetParams();
  nas()->ApplyStyle(viewport, params, L"ALKIS-vereinfacht");
  EXPECT_NE(params.GetWideText().find(L"\r\nstyle=ALKIS-vereinfacht"), std::wstring::npos);
  EXPECT_NE(_TimerFind(owner, 1), 0u) << "the viewport's redraw asked for";
}

// The shipped levels: a view larger than 5 km shows only parcels and
// buildings, a smaller one every table at the level of the next size up.
TEST_F(NasDraw, TheShippedLevelsShowTheCoarseMapForALargeViewAndAllForASmallOne) {
  struct Case {
    double size;
    int level;
    bool landUseShown;
  };
  // The screen is 16:9: a square asked for is 1.78 times as wide as high.
  const Case cases[] = {{20000, 0, false}, {4000, 0, false}, {2000, 1, true},
                        {400, 3, true},    {100, 5, true},    {4000, 0, false}};
  for (const Case& c : cases) {
    setView(360000, 5620000, 360000 + c.size, 5620000 + c.size);
    // The level is chosen during the pass, so the pass has to run before it is read. Its result
    // does not matter here.
    pass();
    ASSERT_EQ(nas()->GetCurrentFilterLevel(), c.level) << c.size;
    EXPECT_TRUE(nas()->IsTableShown(L"ax11001_flurstueck", c.level, 3)) << c.size;
    EXPECT_TRUE(nas()->IsTableShown(L"ax31001_gebaeude", c.level, 3)) << c.size;
    EXPECT_EQ(nas()->IsTableShown(L"ax41001_wohnbaufl", c.level, 3), c.landUseShown) << c.size;
  }
}

// The information box's level: the level of the last pass, with its size
// threshold when it has one; nothing for an inactive map. Two levels of 5000 m
// and 100 m: a view of 1000 m is drawn at the first, one of 50 m at the second.
TEST_F(NasDraw, TheFilterLevelTextNamesTheLevelOfTheLastPass) {
  // A square of 100 m is about 178 m wide on the screen, below the 200 m of level 5.
  setView(360000, 5620000, 360100, 5620100);
  pass();
  EXPECT_EQ(_NasGetFilterLevelText(document).GetWideText(), L"5 (200 m)") << "the installed level of small views";
  IniFile* tables = nas()->GetTablesIni();
  ASSERT_NE(tables, nullptr);
  tables->SetReadOnly(false);
  // With the limits 5000 and 100, a view of 1000 is about 1780 m wide and takes level 0, while one
  // of 50 is about 89 m wide and falls to level 1.
  tables->SetString(L"filters", L"levels", L"2");
  tables->SetString(L"filters", L"level0", L"5000");
  tables->SetString(L"filters", L"level1", L"100");
  struct Case {
    double size;
    const wchar_t* text;
  };
  // The first size comes again at the end, so the text must also follow the level back when the
  // view is enlarged.
  const Case cases[] = {{1000, L"0 (5000 m)"}, {50, L"1 (100 m)"}, {1000, L"0 (5000 m)"}};
  for (const Case& c : cases) {
    setView(360000, 5620000, 360000 + c.size, 5620000 + c.size);
    pass();
    EXPECT_EQ(_NasGetFilterLevelText(document).GetWideText(), c.text) << c.size;
  }
  // Earlier message boxes are cleared, so that exactly one, that of the command, is left to be
  // read.
  boxes();
  cmdAlkisInfoDlg();
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(L"\nStufe: 0 (5000 m)"), std::wstring::npos) << win::Utf8FromWide(shown[0]);
  // Switching the map off must empty the text even though the level of the last pass was known a
  // moment before.
  ASSERT_TRUE(nas()->SetActive(false));
  EXPECT_EQ(_NasGetFilterLevelText(document).GetWideText(), L"") << "an inactive map";
}

// NasShowAll in a session whose view was never changed: the screen and the
// "*Active" record both show the data's extents, and nothing is refused.
TEST_F(NasDraw, ShowAllZoomsTheViewAndItsRecordToTheData) {
  ModelHandle model = _ModelFind(document, 23, true);
  ASSERT_NE(model, nullptr);
  NasShowAll(model);
  EXPECT_FALSE(messaged(L"_ViewSetWind")) << win::Utf8FromWide(printed());
  acad::AcGePoint3d min, max;
  ASSERT_TRUE(nas()->GetDatabaseExtents(min, max));
  TAcadOpenObj* open = _OpenAcDbObject(database(), viewport, acad::kForRead, L"test");
  ASSERT_NE(open, nullptr);
  const auto* record = acad::AcDbViewportTableRecord::cast(open->Object);
  ASSERT_NE(record, nullptr);
  // The values are copied while the record is open, as the pointer must not be used after the
  // object is closed.
  const double width = record->width(), height = record->height();
  // A plan view: the centre lies at the target, displaced by the centre point.
  const acad::AcGePoint2d centre(record->target().x + record->centerPoint().x,
                                 record->target().y + record->centerPoint().y);
  _CloseAcDbObject(&open, false, L"test");
  // The box is shown whole at the screen's shape: one side fits exactly.
  EXPECT_NEAR(centre.x, (min.x + max.x) / 2, 1e-6);
  // The zoom is centred on the middle of the data; only the width or the height may be larger than
  // the data, to fill the shape of the screen.
  EXPECT_NEAR(centre.y, (min.y + max.y) / 2, 1e-6);
  EXPECT_GE(width, max.x - min.x - 1e-6);
  EXPECT_GE(height, max.y - min.y - 1e-6);
  EXPECT_TRUE(std::abs(width - (max.x - min.x)) < 1e-6 || std::abs(height - (max.y - min.y)) < 1e-6)
      << width << " x " << height;
  // Both counts back at 0 show that the zoom closed its transaction and released its document
  // lock.
  EXPECT_EQ(data()->GetTransactionCount(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// Gauss-Krueger data of strip 3 in a UTM drawing with the BeTA2007 grid: the
// elements reach the drawing through the same conversion as single points,
// every parcel vertex within 1 mm of cs2cs on the stored vertex with the strip
// number before its easting.
class NasDrawGk : public NasShell {
 protected:
  qortest::TempFolder folder;
};

// Draws parcels stored in one coordinate system into a drawing of another and checks each vertex
// against the separate program cs2cs. The reference starts from the stored coordinates, so an
// error in the drawing's own conversion cannot cancel itself out.
TEST_F(NasDrawGk, ParcelsOfGaussKruegerDataLandWhereCs2csPutsThem) {
  qortest::useOwnOdbcInstIni();
  addModuleRecord();
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  // Country, region and grid file are set before the parameters are applied, because ApplyParams
  // can already lead to a first redraw.
  ASSERT_TRUE(_ModelSetCoordCountry(database(), L"DE"));
  ASSERT_TRUE(_ModelSetCoordRegion(database(), L"Bundeseinheitliches Transformationsgitter BeTA2007"));
  ASSERT_TRUE(_ModelSetCoordGridFile(database(), L"BETA2007"));
  const std::string xml = folder.file("gk.xml"), base = folder.file("gk");
  const auto made = qortest::runProgram(std::string("/usr/bin/python3 '") + NASGEN_PATH + "' nrw '" + xml +
                                        "' --srs DE_DHDN_3GK3_BW100");
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  const auto stored = qortest::runProgram(std::string("'") + MAKE_NAS_DATABASE_PATH + "' '" + xml + "' '" + base +
                                          "_qorALKIS.sqlite'");
  ASSERT_EQ(stored.exitCode, 0) << stored.errors << stored.output;
  // The new database has not been prepared yet, so the question about it is answered with Yes in
  // advance.
  win::Recorder::answerMessageBox(win::IDYES);
  ASSERT_TRUE(nas()->ApplyParams((L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(base)).c_str(), true, false));
  NAS::NasDbAdapt* adapter = nas()->GetDbAdapt();
  ASSERT_NE(adapter, nullptr);
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, database());
  // The view has to be moved to the data first; a pass over a view away from the data draws
  // nothing.
  ASSERT_TRUE(nas()->ZoomToData(viewport));
  nas()->BeginDrawUpdate();
  ASSERT_EQ(nas()->DrawView(viewport, false), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
  nas()->EndDrawUpdate();

  // The two vectors run in step: entry i of one is the stored vertex and entry i of the other the
  // same vertex as drawn.
  std::vector<gttest::XY> prefixed, drawnPoints;
  int parcels = 0;
  for (const auto& [key, element] : nas()->GetElementList(viewport)->GetMap()) {
    // Areas only: the table's presentation objects are filed under its name too.
    if (element->GetClassName() != L"ax11001_flurstueck" || !element->IsArea()) continue;
    // The key is split into its two numbers and the gml id, since the database knows the parcel by
    // the id alone.
    unsigned long part = 0, sub = 0;
    const qorString gmlId = gmtry::ParseElementKey(key, part, sub);
    // The stored ring, "POLYGON ((x y, ...), ...)": its first ring.
    std::wstring wkt = adapter->getGeomAsWkt(L"ax11001_flurstueck", gmlId).GetWideText();
    wkt = wkt.substr(wkt.find(L"((") + 2);
    // Cuts the text down to the first ring: "POLYGON ((1 2, 3 4, 1 2))" becomes "1 2, 3 4, 1 2".
    wkt = wkt.substr(0, wkt.find(L')'));
    std::vector<gttest::XY> ring;
    std::wistringstream in(wkt);
    for (double x, y; in >> x >> y;) {
      // Puts the strip number 3 before the easting: a stored 500000 becomes 3500000, the false
      // easting of the projection given to cs2cs below.
      ring.push_back({x + 3000000.0, y});
      // Skips the comma after a pair. After the last pair nothing is left, the next read fails and
      // the loop ends.
      in.ignore(1, L',');
    }
    acad::AcGePoint3dArray points;
    acad::AcGeDoubleArray bulges;
    ASSERT_TRUE(_ObjectGetPolygonPoints(database(), element->GetCadObjectId(0), points, bulges));
    // A closed polyline keeps the ring without its closing point.
    ASSERT_GE(ring.size(), static_cast<std::size_t>(points.length()));
    // Vertices are compared by position, which relies on the polyline keeping the start and
    // direction of the stored ring.
    for (int i = 0; i < points.length(); ++i) {
      prefixed.push_back(ring[i]);
      drawnPoints.push_back({points[i].x, points[i].y});
    }
    ++parcels;
  }
  // Without a single parcel the comparison below would have nothing to compare and would pass.
  ASSERT_GT(parcels, 0);
  const std::vector<gttest::XY> expected =
      gttest::cs2cs("+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m "
                    "+nadgrids=BETA2007.gsb",
                    "EPSG:25832", prefixed);
  // cs2cs must return one point for each point given, otherwise the pairs would shift against each
  // other.
  ASSERT_EQ(expected.size(), drawnPoints.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The unit is metres, so 0.001 is the limit of 1 mm.
    EXPECT_NEAR(drawnPoints[i].x, expected[i].x, 0.001) << i;
    EXPECT_NEAR(drawnPoints[i].y, expected[i].y, 0.001) << i;
  }
  // This fixture has no TearDown of its own, so the database is released here, before the
  // temporary folder that holds its file goes away.
  nas()->ReleaseDatabase();
}

}  // namespace
