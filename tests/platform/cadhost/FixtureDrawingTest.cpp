// cadhost opens a drawing with line types, text styles, layers, groups and a
// draw order and saves it as DXF; ezdxf audits the file and finds the
// drawing's line types, layer flags, draw order and group members in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
using qortest::runProgram;

// Checks that drawing resources survive the way from a drawing file through cadhost into DXF.
// Fixture builds a database in the test's own process and saves it; cadhost, as a separate
// program, opens that file and saves it as DXF; a Python script then prints what ezdxf reads
// there. Fixture::expected() writes the same lines from the database still in memory, and the two
// texts are compared whole. Any change to a printed line must therefore be made in both places,
// with the same order and spelling.
std::string cadhost() {
  static const qortest::TempFolder registry;
  return "QOR_REGISTRY_FILE='" + registry.file("registry.txt") + "' '" + CADHOST_PATH + "'";
}

// Hexadecimal text, the form in which ezdxf gives handles, so both sides can be compared as
// strings. This relies on entities keeping their handles through both saves.
std::string handleOf(AcDbObjectId id) { return toUtf8(id.handle().getIntoAsciiBuffer()); }

// Returns the ids in the order of the table's iterator, which becomes the order of the expected
// lines. The table is closed before the caller opens the records; an id stays usable without it.
std::vector<AcDbObjectId> recordsOf(AcDbObjectId tableId) {
  std::vector<AcDbObjectId> ids;
  AcDbSymbolTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, tableId, kForRead), eOk);
  for (auto it = table->newIterator(); !it->done(); it->step()) ids.push_back(it->getRecordId());
  table->close();
  return ids;
}

// Opens for reading, which may happen while the caller has the same record open for reading too,
// as expected() does. A record that cannot be opened yields "?", so the comparison shows where it
// was.
std::string nameOf(AcDbObjectId recordId) {
  AcDbSymbolTableRecord* record = nullptr;
  EXPECT_EQ(acdbOpenObject(record, recordId, kForRead), eOk);
  const std::string name = record ? toUtf8(record->name()) : "?";
  if (record) record->close();
  return name;
}

// Takes a new record and hands it to the table. The name is set first because the table files
// records by name. After add the database owns the record, so it is closed and not deleted. The
// caller names the table class; the record class follows from the argument.
template <class Table, class Record>
AcDbObjectId addRecord(AcDbObjectId tableId, Record* record, const wchar_t* name) {
  Table* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, tableId, kForWrite), eOk);
  record->setName(name);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

// The fixture, and what ezdxf should find of it in the DXF file, in the
// lines the script below prints.
struct Fixture {
  AcDbDatabase db;
  // Found once in the constructor and used again by expected().
  AcDbObjectId modelSpace;

  // Builds in the order of the references: the text style before the line type that shows a letter
  // in it, the dashed line type before the layers that use it, the lines before their draw order
  // and groups.
  Fixture() {
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
    blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    auto* font = new AcDbTextStyleTableRecord;
    // A style set by typeface instead of a font file; expected() has a branch for this.
    EXPECT_EQ(font->setFont(L"Arial", false, true, 0, 2, 32), eOk);
    const AcDbObjectId lettering =
        addRecord<AcDbTextStyleTable>(db.textStyleTableId(), font, L"[System]Beschriftung");
    // A dashed line type and one with a text element between its dashes.
    auto* dashes = new AcDbLinetypeTableRecord;
    // The number of dashes comes first, since the calls below address them by index. Positive
    // lengths are strokes and negative ones gaps; the pattern length adds up their amounts, here
    // 1.5 + 0.5 = 2.
    EXPECT_EQ(dashes->setNumDashes(2), eOk);
    EXPECT_EQ(dashes->setDashLengthAt(0, 1.5), eOk);
    EXPECT_EQ(dashes->setDashLengthAt(1, -0.5), eOk);
    EXPECT_EQ(dashes->setPatternLength(2), eOk);
    const AcDbObjectId dashed = addRecord<AcDbLinetypeTable>(db.linetypeTableId(), dashes, L"[System]Strich");
    auto* railway = new AcDbLinetypeTableRecord;
    // One stroke and two gaps, 2 + 1 + 1 = 4. The letter belongs to element 1 and so stands in the
    // gap between the strokes.
    EXPECT_EQ(railway->setNumDashes(3), eOk);
    EXPECT_EQ(railway->setDashLengthAt(0, 2), eOk);
    EXPECT_EQ(railway->setDashLengthAt(1, -1), eOk);
    EXPECT_EQ(railway->setShapeStyleAt(1, lettering), eOk);
    EXPECT_EQ(railway->setTextAt(1, L"B"), eOk);
    EXPECT_EQ(railway->setDashLengthAt(2, -1), eOk);
    EXPECT_EQ(railway->setPatternLength(4), eOk);
    addRecord<AcDbLinetypeTable>(db.linetypeTableId(), railway, L"Bahn");
    struct Layer {
      const wchar_t* name;
      bool frozen, locked, off;
    };
    // One property per layer, so that a mix-up of two flags shows. The bar in the last name is the
    // form of a layer from an external reference, which expected() asks for with isDependent().
    for (const Layer& layer : {Layer{L"Kanal", true, false, false}, Layer{L"Bestand", false, true, false},
                               Layer{L"Aus", false, false, true}, Layer{L"Plan|Kanal", false, false, false}}) {
      auto* record = new AcDbLayerTableRecord;
      EXPECT_EQ(record->setIsFrozen(layer.frozen), eOk);
      record->setIsLocked(layer.locked);
      record->setIsOff(layer.off);
      EXPECT_EQ(record->setLinetypeObjectId(dashed), eOk);
      addRecord<AcDbLayerTable>(db.layerTableId(), record, layer.name);
    }
    // Kept in order of creation, so that the steps below can pick lines by index.
    std::vector<AcDbObjectId> lines;
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
    for (int i = 0; i < 5; ++i) {
      auto* line = new AcDbLine({0, 1.0 * i, 0}, {10, 1.0 * i, 0});
      AcDbObjectId id;
      EXPECT_EQ(model->appendAcDbEntity(id, line), eOk);
      line->close();
      lines.push_back(id);
    }
    AcDbSortentsTable* table = nullptr;
    // The last argument creates the table if the block has none yet, for which the block must be
    // open for writing.
    EXPECT_EQ(model->getSortentsTable(table, kForWrite, true), eOk);
    model->close();
    AcDbObjectIdArray placed, moved;
    for (int i : {4, 2, 0}) placed.append(lines[i]);
    EXPECT_EQ(table->setRelativeDrawOrder(placed), eOk);
    moved.append(lines[1]);
    EXPECT_EQ(table->moveAbove(moved, lines[3]), eOk);
    table->close();

    AcDbDictionary* groups = nullptr;
    EXPECT_EQ(acdbOpenObject(groups, db.groupDictionaryId(), kForWrite), eOk);
    // The key "*" asks for an unnamed group, whose actual name the database makes up; expected()
    // therefore reads the names back from the dictionary. The second group lists its lines in
    // reverse. Both pairs have one type because pair's deduction turns the string literals into
    // pointers.
    for (const auto& [key, members] : {std::pair{L"*", std::vector{lines[0], lines[1]}},
                                       std::pair{L"Schacht_1", std::vector{lines[3], lines[2]}}}) {
      auto* group = new AcDbGroup;
      AcDbObjectId id;
      EXPECT_EQ(groups->setAt(key, group, id), eOk);
      group->setDescription(key);
      for (const AcDbObjectId& member : members) EXPECT_EQ(group->append(member), eOk);
      group->close();
    }
    groups->close();
  }

  // Writes a line per line type, text style, layer and group and one for the draw order, in the
  // sequence of the script's print calls. Objects are opened for reading and closed again, so the
  // database stays as it was saved.
  std::string expected() {
    std::string text;
    for (const AcDbObjectId& id : recordsOf(db.linetypeTableId())) {
      AcDbLinetypeTableRecord* linetype = nullptr;
      EXPECT_EQ(acdbOpenObject(linetype, id, kForRead), eOk);
      // The number of dashes matches the script's count of tags with code 49, one per element: 2
      // for the dashed line type, 3 for Bahn.
      text += "ltype " + nameOf(id) + " " + std::to_string(linetype->numDashes()) + "\n";
      linetype->close();
    }
    for (const AcDbObjectId& id : recordsOf(db.textStyleTableId())) {
      AcDbTextStyleTableRecord* style = nullptr;
      EXPECT_EQ(acdbOpenObject(style, id, kForRead), eOk);
      std::wstring file;
      style->fileName(file);
      // A style without a font file is listed by its typeface, as "Arial" for the fixture's own
      // style.
      if (file.empty()) {
        std::wstring typeface;
        bool bold = false, italic = false;
        int charset = 0, pitch = 0, family = 0;
        style->font(typeface, bold, italic, charset, pitch, family);
        file = typeface;
      }
      text += "style " + nameOf(id) + " " + toUtf8(file) + "\n";
      style->close();
    }
    for (const AcDbObjectId& id : recordsOf(db.layerTableId())) {
      AcDbLayerTableRecord* layer = nullptr;
      EXPECT_EQ(acdbOpenObject(layer, id, kForRead), eOk);
      // The bits of a DXF layer's flags: 1 frozen, 4 locked, 16 dependent. The layers give 1 for
      // Kanal, 4 for Bestand, 16 for Plan|Kanal and 0 for Aus, because off is no flag in DXF but a
      // negative colour, and is printed as a word.
      const int flags = (layer->isFrozen() ? 1 : 0) | (layer->isLocked() ? 4 : 0) | (layer->isDependent() ? 16 : 0);
      text += "layer " + toUtf8(layer->name()) + " " + std::to_string(flags) + (layer->isOff() ? " off " : " on ") +
              nameOf(layer->linetypeObjectId()) + "\n";
      layer->close();
    }
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, modelSpace, kForRead), eOk);
    AcDbSortentsTable* order = nullptr;
    // Opened without creating it, so a table missing from the constructor's work would show here.
    EXPECT_EQ(model->getSortentsTable(order, kForRead, false), eOk);
    AcDbObjectIdArray ids;
    // The full order covers the lines that were not placed explicitly as well, like the script's
    // list of the whole model space.
    order->getFullDrawOrder(ids);
    order->close();
    model->close();
    text += "order";
    for (const AcDbObjectId& id : ids) text += " " + handleOf(id);
    text += "\n";
    AcDbDictionary* groups = nullptr;
    EXPECT_EQ(acdbOpenObject(groups, db.groupDictionaryId(), kForRead), eOk);
    for (auto it = groups->newIterator(); !it->done(); it->next()) {
      AcDbGroup* group = nullptr;
      EXPECT_EQ(acdbOpenObject(group, it->objectId(), kForRead), eOk);
      text += "group " + toUtf8(it->name());
      // ezdxf keeps a group's members as a set: compared in handle order.
      std::vector<AcDbObjectId> members = group->allEntityIds();
      // Compares numbers, as the script does with int(h, 16). As text, "100" would come before
      // "9F" although it is the larger handle.
      std::sort(members.begin(), members.end(),
                [](AcDbObjectId a, AcDbObjectId b) { return a.handle().value() < b.handle().value(); });
      for (const AcDbObjectId& id : members) text += " " + handleOf(id);
      text += "\n";
      group->close();
    }
    groups->close();
    // The closing line is what the script prints when ezdxf's audit finds nothing.
    return text + "errors 0\n";
  }
};

TEST(CadhostFixture, OpenedDrawingSavedAsDxfKeepsItsResources) {
  qortest::TempFolder folder;
  const std::string drawing = folder.file("Fixture.dwg"), dxf = folder.file("out.dxf");
  Fixture fixture;
  // Stops the test here if saving fails, as cadhost would have nothing to open.
  ASSERT_EQ(fixture.db.saveAs(fromUtf8(drawing).c_str()), eOk);
  const auto saved = runProgram(cadhost(), "open " + drawing + "\nsave " + dxf + "\nclose\n");
  ASSERT_EQ(saved.exitCode, 0) << saved.errors << saved.output;

  // Prints the lines of expected() from the DXF file. reorder.ascending sorts the entities by the
  // file's redraw order, without which they would come in the order of the file.
  const std::string script =
      "import sys, ezdxf\n"
      "from ezdxf import reorder\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for lt in doc.linetypes:\n"
      "    print('ltype', lt.dxf.name, sum(1 for tag in lt.pattern_tags.tags if tag.code == 49))\n"
      "for style in doc.styles:\n"
      "    print('style', style.dxf.name, style.dxf.font)\n"
      // ezdxf adds the layer "Defpoints" when it loads a drawing without it.
      "for layer in (layer for layer in doc.layers if layer.dxf.name != 'Defpoints'):\n"
      "    print('layer', layer.dxf.name, layer.dxf.flags, 'off' if layer.is_off() else 'on', layer.dxf.linetype)\n"
      "msp = doc.modelspace()\n"
      "print('order', *[e.dxf.handle for e in reorder.ascending(msp, msp.get_redraw_order())])\n"
      "for name, group in doc.groups:\n"
      "    print('group', name, *sorted((e.dxf.handle for e in group), key=lambda h: int(h, 16)))\n"
      "print('errors', len(doc.audit().errors))\n";
  // With "-" Python reads its program from standard input, so the script needs no quoting for the
  // shell; the DXF path arrives as sys.argv[1].
  const auto read = runProgram("/usr/bin/python3 - '" + dxf + "'", script);
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  // One comparison of the whole text: a missing, additional or reordered record fails it just as a
  // wrong value does.
  EXPECT_EQ(read.output, fixture.expected());
}

}  // namespace
