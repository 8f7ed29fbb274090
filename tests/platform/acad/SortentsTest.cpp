// The draw-order table of a block: made on request, only with the block record
// open for write, found again afterwards and kept in the drawing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostText.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "tests/platform/acad/ModelSpaceFixture.h"

namespace {

using namespace acad;

TEST(Sortents, MadeOnRequestWithTheBlockOpenForWrite) {
  AcDbDatabase db;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId modelSpace;
  blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForRead), eOk);
  AcDbSortentsTable* table = nullptr;
  EXPECT_EQ(model->getSortentsTable(table, kForRead, false), eKeyNotFound);
  EXPECT_EQ(model->getSortentsTable(table, kForRead, true), eNotOpenForWrite);
  EXPECT_EQ(table, nullptr);
  ASSERT_EQ(model->upgradeOpen(), eOk);
  ASSERT_EQ(model->getSortentsTable(table, kForRead, true), eOk);
  EXPECT_EQ(table->blockId(), modelSpace);
  EXPECT_FALSE(table->isWriteEnabled());
  const AcDbObjectId id = table->objectId();
  table->close();
  model->close();

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << read.lastError();
  AcDbObjectId readModel;
  ASSERT_EQ(read.getAcDbObjectId(readModel, false, modelSpace.handle()), eOk);
  ASSERT_EQ(acdbOpenObject(model, readModel, kForRead), eOk);
  ASSERT_EQ(model->getSortentsTable(table, kForRead, false), eOk);
  EXPECT_EQ(table->objectId().handle(), id.handle());
  EXPECT_EQ(table->blockId(), readModel);
  table->close();
  model->close();
}

// Moving boundary objects above a hatch, as areas do: the move, the relative
// order that tells whether anything has to move, and ids not in the block.
class SortentsOrder : public acadtest::ModelSpaceFixture {};

TEST_F(SortentsOrder, MovesAboveAndAnswersTheRelativeOrder) {
  std::vector<AcDbObjectId> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(append(new AcDbLine({0, 0, 0}, {1, 1, 0})));
  const AcDbObjectId a = lines[0], b = lines[1], c = lines[2], d = lines[3];
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
  AcDbSortentsTable* table = nullptr;
  ASSERT_EQ(model->getSortentsTable(table, kForWrite, true), eOk);
  model->close();

  auto array = [](std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray array;
    for (const AcDbObjectId& id : ids) array.append(id);
    return array;
  };
  auto sorted = [&](std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray relative = array(ids);
    EXPECT_EQ(table->getRelativeDrawOrder(relative), eOk);
    return std::vector<AcDbObjectId>(relative.begin(), relative.end());
  };
  EXPECT_EQ(sorted({d, a, c}), (std::vector<AcDbObjectId>{a, c, d}));
  ASSERT_EQ(table->moveAbove(array({a, b}), c), eOk);
  AcDbObjectIdArray full;
  ASSERT_EQ(table->getFullDrawOrder(full), eOk);
  EXPECT_EQ(std::vector<AcDbObjectId>(full.begin(), full.end()), (std::vector<AcDbObjectId>{c, a, b, d}));
  // The reference comes out lowest: the ids lie above it already.
  EXPECT_EQ(sorted({b, a, c}).front(), c);
  EXPECT_EQ(sorted({}), std::vector<AcDbObjectId>());

  AcDbObjectIdArray foreign = array({a, db.blockTableId()});
  EXPECT_EQ(table->getRelativeDrawOrder(foreign), eInvalidInput);
  EXPECT_EQ(table->moveAbove(array({a}), db.blockTableId()), eInvalidInput);
  table->close();
}

// The table as the host keeps it: sort handles handed round among the
// entities, followed through the drawing file and DXF, read by ezdxf.
class SortentsTable : public acadtest::ModelSpaceFixture {
 protected:
  void SetUp() override {
    ModelSpaceFixture::SetUp();
    for (int i = 0; i < 5; ++i) lines.push_back(append(new AcDbLine({0, 0, 0}, {1.0 * i, 1, 0})));
  }
  // The change on the model space's table, opened for write for it.
  template <class Change>
  ErrorStatus change(Change how) {
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
    AcDbSortentsTable* table = nullptr;
    ErrorStatus status = model->getSortentsTable(table, kForWrite, true);
    model->close();
    if (status != eOk) return status;
    status = how(*table);
    table->close();
    return status;
  }
  // Model space's full order in this drawing or one read from it.
  std::vector<AcDbObjectId> fullOrder(AcDbDatabase& database, std::uint8_t mask = 0) {
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, sameHandle(database, modelSpace), kForRead), eOk);
    AcDbSortentsTable* table = nullptr;
    AcDbObjectIdArray order;
    if (model->getSortentsTable(table, kForRead, false) == eOk) {
      EXPECT_EQ(table->getFullDrawOrder(order, mask), eOk);
      table->close();
    }
    model->close();
    return {order.begin(), order.end()};
  }
  static AcDbObjectIdArray array(std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray array;
    for (const AcDbObjectId& id : ids) array.append(id);
    return array;
  }
  std::vector<std::string> handles(const std::vector<AcDbObjectId>& ids) {
    std::vector<std::string> texts;
    for (const AcDbObjectId& id : ids) texts.push_back(toUtf8(id.handle().getIntoAsciiBuffer()));
    return texts;
  }
  std::vector<AcDbObjectId> lines;
};

TEST_F(SortentsTable, PlacesAndRefuses) {
  const AcDbObjectId a = lines[0], b = lines[1], c = lines[2], d = lines[3], e = lines[4];
  ASSERT_EQ(change([&](AcDbSortentsTable& t) { return t.setRelativeDrawOrder(array({e, b, a})); }), eOk);
  EXPECT_EQ(fullOrder(db), (std::vector<AcDbObjectId>{e, b, c, d, a})) << "the three swap into their places";
  ASSERT_EQ(change([&](AcDbSortentsTable& t) { return t.moveAbove(array({e, c}), d); }), eOk);
  EXPECT_EQ(fullOrder(db), (std::vector<AcDbObjectId>{b, d, e, c, a}));
  const AcDbObjectId f = append(new AcDbLine({0, 0, 0}, {2, 2, 0}));
  EXPECT_EQ(fullOrder(db).back(), f) << "a new entity lies on top";

  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId paperSpace;
  blocks->getAt(ACDB_PAPER_SPACE, paperSpace);
  blocks->close();
  AcDbBlockTableRecord* paper = nullptr;
  ASSERT_EQ(acdbOpenObject(paper, paperSpace, kForWrite), eOk);
  AcDbObjectId onPaper;
  auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(paper->appendAcDbEntity(onPaper, line), eOk);
  line->close();
  paper->close();
  const std::vector<AcDbObjectId> before = fullOrder(db);
  struct Case {
    const char* what;
    std::function<ErrorStatus(AcDbSortentsTable&)> change;
    ErrorStatus status;
  };
  const Case cases[] = {
      {"another block's entity", [&](AcDbSortentsTable& t) { return t.setRelativeDrawOrder(array({a, onPaper})); },
       eInvalidInput},
      {"a target of another block", [&](AcDbSortentsTable& t) { return t.moveAbove(array({a}), onPaper); },
       eInvalidInput},
      {"no entity", [&](AcDbSortentsTable& t) { return t.setRelativeDrawOrder(array({a, db.layerZero()})); },
       eInvalidInput},
      {"an id twice", [&](AcDbSortentsTable& t) { return t.setRelativeDrawOrder(array({a, b, a})); }, eDuplicateKey},
      {"an id twice above", [&](AcDbSortentsTable& t) { return t.moveAbove(array({a, a}), b); }, eDuplicateKey},
      {"the target among the ids", [&](AcDbSortentsTable& t) { return t.moveAbove(array({a, b}), b); },
       eInvalidInput},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(change(test.change), test.status);
    EXPECT_EQ(fullOrder(db), before) << "nothing changed";
  }
}

TEST_F(SortentsTable, MaskTheDrawingDoesNotSortForGivesDatabaseOrder) {
  const AcDbObjectId a = lines[0], b = lines[1], c = lines[2];
  ASSERT_EQ(change([&](AcDbSortentsTable& t) { return t.moveAbove(array({a}), c); }), eOk);
  EXPECT_EQ(db.sortents(), 127);
  EXPECT_EQ(db.setSortents(128), eInvalidInput);
  ASSERT_EQ(db.setSortents(127 & ~16), eOk);
  EXPECT_EQ(fullOrder(db, 1).front(), b) << "selection sorts";
  EXPECT_EQ(fullOrder(db, 16), lines) << "regeneration does not";
  EXPECT_EQ(fullOrder(db, 0).front(), b) << "no mask: draw order";
  ASSERT_EQ(change([&](AcDbSortentsTable& t) {
              AcDbObjectIdArray ids = array({c, a, b});
              EXPECT_EQ(t.getRelativeDrawOrder(ids, 17), eOk);
              EXPECT_EQ(std::vector<AcDbObjectId>(ids.begin(), ids.end()), (std::vector<AcDbObjectId>{a, b, c}));
              ids = array({c, a, b});
              EXPECT_EQ(t.getRelativeDrawOrder(ids, 1), eOk);
              EXPECT_EQ(std::vector<AcDbObjectId>(ids.begin(), ids.end()), (std::vector<AcDbObjectId>{b, c, a}));
              return eOk;
            }),
            eOk);
}

TEST_F(SortentsTable, FiledWithTheDrawingAndTheDxf) {
  const AcDbObjectId a = lines[0], b = lines[1], c = lines[2], d = lines[3], e = lines[4];
  ASSERT_EQ(change([&](AcDbSortentsTable& t) { return t.setRelativeDrawOrder(array({d, a, e, c})); }), eOk);
  ASSERT_EQ(change([&](AcDbSortentsTable& t) { return t.moveAbove(array({b}), e); }), eOk);
  // An entity erased after the change leaves the order of the others as it was.
  AcDbLine* gone = nullptr;
  ASSERT_EQ(acdbOpenObject(gone, c, kForWrite), eOk);
  ASSERT_EQ(gone->erase(), eOk);
  gone->close();
  ASSERT_EQ(db.setSortents(3), eOk);
  const std::vector<std::string> expected = handles({d, a, e, b});
  ASSERT_EQ(handles(fullOrder(db)), expected);

  const std::unique_ptr<AcDbDatabase> read = reread(db);
  EXPECT_EQ(handles(fullOrder(*read)), expected);
  EXPECT_EQ(read->sortents(), 3);
  std::string text;
  ASSERT_EQ(db.writeDxf(text), eOk);
  AcDbDatabase fromDxf(false);
  ASSERT_EQ(fromDxf.readDxf(text), eOk) << toUtf8(fromDxf.lastError());
  EXPECT_EQ(handles(fullOrder(fromDxf)), expected);
  EXPECT_EQ(fromDxf.sortents(), 3);

  qortest::TempFolder folder;
  const std::string path = folder.file("order.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk);
  const std::string script =
      "import sys, ezdxf\n"
      "from ezdxf import reorder\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print('errors', len(doc.audit().errors))\n"
      "msp = doc.modelspace()\n"
      "print('order', ' '.join(e.dxf.handle for e in reorder.ascending(msp, msp.get_redraw_order())))\n"
      "print('sortents', doc.header.get('$SORTENTS'))\n";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::string order = "order";
  for (const std::string& handle : expected) order += " " + handle;
  EXPECT_NE(result.output.find("errors 0\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(order + "\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("sortents 3\n"), std::string::npos) << result.output;
}

TEST(SortentsVariable, IsTheWorkingDrawings) {
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* document = manager.newDocument();
  resbuf value{};
  value.restype = RTSHORT;
  value.resval.rint = 33;
  EXPECT_EQ(acedSetVar(L"SORTENTS", &value), RTNORM);
  EXPECT_EQ(document->database()->sortents(), 33);
  value.resval.rint = 200;
  EXPECT_EQ(acedSetVar(L"SORTENTS", &value), RTERROR);
  resbuf read{};
  EXPECT_EQ(acedGetVar(L"SORTENTS", &read), RTNORM);
  EXPECT_EQ(read.resval.rint, 33);
  manager.closeAll();
  acedResetSystemVariables();
}

}  // namespace
