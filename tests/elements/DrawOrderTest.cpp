// Draw order by rank: the stable sort of the elements' orders (their own or
// their layer's), placing a list and moving above a reference in the block's
// draw-order table, the detour through the document's cache while a
// transaction is open, and what ezdxf reads as the redraw order of the DXF
// written afterwards.
#include "elements/DrawOrder.h"

#include <sstream>

#include "elements/ElementFixture.h"
#include "elements/LayerProperties.h"
#include "elements/XData.h"
#include "platform/acad/DbSortents.h"

namespace {

using namespace acad;

qorArray<int> ints(std::initializer_list<int> values) {
  qorArray<int> array;
  for (int value : values) array.Add(value);
  return array;
}

class DrawOrder : public qortest::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // Orders take effect at once unless a test switches the cache on.
    data()->SetDrawOrderCache(0);
  }

  AcDbObjectId line(std::int32_t order, AcDbObjectId layer = {}) {
    const AcDbObjectId id = add(new AcDbLine({0, 0, 0}, {1, 0, 0}), layer);
    // With cDrawOrderNone no order is written to the element, which leaves its layer's order to
    // apply.
    if (order != cDrawOrderNone) SetXDataOrder(db, id, order);
    return id;
  }

  void change(AcDbObjectId id, const std::function<void(AcDbEntity&)>& how) {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    how(*entity);
    entity->close();
  }

  // The handles of model space lowest first, as the host draws them.
  std::vector<std::string> hostOrder() {
    std::vector<std::string> handles;
    for (const AcDbObjectId& id : drawOrder()) handles.push_back(handleOf(id));
    return handles;
  }

  // The redraw order of model space as ezdxf reads it from the DXF file,
  // which its audit finds sound.
  std::vector<std::string> ezdxfOrder() {
    // A failed audit ends the script with an assertion, so the exit code is not 0 and the error
    // text reaches the test's message. Otherwise it prints one handle per line, lowest first.
    const qortest::ProgramResult result = ezdxf(
        "import sys, ezdxf\nfrom ezdxf import reorder\nd = ezdxf.readfile(sys.argv[1])\n"
        "auditor = d.audit()\n"
        "assert not auditor.has_errors, [str(e) for e in auditor.errors]\n"
        "msp = d.modelspace()\n"
        "for e in reorder.ascending(msp, msp.get_redraw_order()): print(e.dxf.handle)\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    std::vector<std::string> handles;
    std::istringstream lines(result.output);
    for (std::string handle; std::getline(lines, handle);) handles.push_back(handle);
    return handles;
  }

  static std::vector<std::string> handles(const AcDbObjectIdArray& ids) {
    std::vector<std::string> result;
    for (const AcDbObjectId& id : ids) result.push_back(handleOf(id));
    return result;
  }
};

TEST_F(DrawOrder, SortsStablyByOwnOrElseTheLayersOrder) {
  const AcDbObjectId ranked = addLayer(L"Rang5", false);
  _LayerSetOrder(db, ranked, 5);
  const AcDbObjectId a = line(3), b = line(1), c = line(3), d = line(2), e = line(1);
  const AcDbObjectId byLayer = line(cDrawOrderNone, ranked);
  const AcDbObjectId hidden = line(0);
  change(hidden, [](AcDbEntity& entity) { entity.setVisibility(kInvisible); });

  // With the input index in brackets, the orders are byLayer 5 (0), a 3 (1), b 1 (2), c 3 (4),
  // hidden 0 (5), d 2 (6) and e 1 (7). Equal orders keep their input sequence, so b comes before e
  // and a before c. If the invisible element were not left out, its 0 would put it first.
  const AcDbObjectIdArray ids{byLayer, a, b, AcDbObjectId(), c, hidden, d, e};
  EXPECT_EQ(_ObjectGetOrderValue(db, byLayer), 5);
  EXPECT_EQ(_ObjectGetOrderValue(db, ranked), 0) << "a layer record is no entity";
  EXPECT_EQ(handles(_ObjectSortByOrder(db, ids)), handles({b, e, d, a, c, byLayer}))
      << "null ids and invisible elements left out";

  // The caller owns the returned list and deletes it below.
  DrawOrderList* list = _ObjectGetOrder(db, ids);
  ASSERT_EQ(list->GetCount(), 6);
  EXPECT_EQ((*list)[0]->Index, 2) << "records keep the input index";
  EXPECT_EQ((*list)[5]->Order, 5);
  EXPECT_EQ(_SetDrawOrderForArray(db, *list, 0), 6);
  AcDbObjectIdArray listIds;
  qorArray<int> indexes, orders;
  // Moves the records into three parallel arrays and leaves the list empty; the list object itself
  // still has to be deleted.
  list->ToArrays(listIds, indexes, orders);
  EXPECT_TRUE(list->IsEmpty());
  delete list;
  EXPECT_EQ(handles(listIds), handles({b, e, d, a, c, byLayer}));
  EXPECT_EQ(std::vector<int>(indexes.begin(), indexes.end()), (std::vector<int>{2, 7, 6, 1, 4, 0}));
  EXPECT_EQ(std::vector<int>(orders.begin(), orders.end()), (std::vector<int>{1, 1, 2, 3, 3, 5}));

  const std::vector<std::string> expected = handles({b, e, d, a, c, byLayer});
  std::vector<std::string> drawn = hostOrder();
  // The hidden element was not among the placed ones, so it is taken out before the sequences are
  // compared.
  std::erase(drawn, handleOf(hidden));
  EXPECT_EQ(drawn, expected) << "the invisible element did not move either";
  std::vector<std::string> read = ezdxfOrder();
  std::erase(read, handleOf(hidden));
  EXPECT_EQ(read, expected);
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

// An element that cannot be placed is skipped, but ids from two blocks make the whole call fail
// with nothing moved.
TEST_F(DrawOrder, PlacesWhatItCanAndRefusesAsAWhole) {
  const AcDbObjectId a = line(0), b = line(0), c = line(0);
  const AcDbObjectId erased = line(0);
  change(erased, [](AcDbEntity& entity) { entity.erase(); });
  const std::vector<std::string> before = hostOrder();

  // A single record has no other to be ordered against, so nothing is placed.
  EXPECT_EQ(_SetDrawOrderFromArrays(db, {c}, ints({0}), ints({0}), 0), 0) << "one record";
  EXPECT_EQ(hostOrder(), before);
  // The shortest array has three entries, so b is cut off; the erased line drops out, and c and a
  // are placed. They share out the positions they already held, the first and the third, which
  // turns a, b, c into c, b, a while b keeps the middle.
  EXPECT_EQ(_SetDrawOrderFromArrays(db, {erased, c, a, b}, ints({0, 1, 2}), ints({0, 1, 2, 3}), 0), 2)
      << "as many records as the shortest array; the erased first hands the block on";
  EXPECT_EQ(hostOrder(), handles({c, b, a}));
  EXPECT_EQ(printed(), L"");

  // The host takes the ids of one block only.
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db->blockTableId(), kForRead), eOk);
  AcDbObjectId paperSpace;
  blocks->getAt(ACDB_PAPER_SPACE, paperSpace);
  blocks->close();
  AcDbBlockTableRecord* paper = nullptr;
  ASSERT_EQ(acdbOpenObject(paper, paperSpace, kForWrite), eOk);
  AcDbObjectId onPaper;
  // A line in paper space, so that the list below mixes two blocks.
  auto* other = new AcDbLine;
  ASSERT_EQ(paper->appendAcDbEntity(onPaper, other), eOk);
  other->close();
  paper->close();
  clearPrinted();
  EXPECT_EQ(_SetDrawOrderFromArrays(db, {a, onPaper, b}, ints({0, 1, 2}), ints({0, 0, 0}), 0), 0);
  EXPECT_EQ(hostOrder(), handles({c, b, a})) << "nothing changed";
  const std::wstring report = printed();
  EXPECT_NE(report.find(L"_SetDrawOrderForArray: error setting drawing order ("), std::wstring::npos) << report;
  // The report names the handles of the whole refused list, joined by slashes, and not just the
  // one that does not belong.
  const std::wstring associated = L"_SetDrawOrderForArray:   associated " + acad::fromUtf8(handleOf(a)) + L"/" +
                                  acad::fromUtf8(handleOf(onPaper)) + L"/" + acad::fromUtf8(handleOf(b));
  EXPECT_NE(report.find(associated), std::wstring::npos) << report;
  EXPECT_EQ(openCount(), 0);
}

TEST_F(DrawOrder, MovesVisibleElementsAboveTheReference) {
  const AcDbObjectId a = line(0), b = line(0), c = line(0), d = line(0);
  change(b, [](AcDbEntity& entity) { entity.setVisibility(kInvisible); });

  EXPECT_TRUE(_SetDrawOrderAbove(db, {}, d)) << "nothing to move";
  EXPECT_TRUE(_SetDrawOrderAbove(db, {b}, d)) << "only an invisible element";
  EXPECT_EQ(hostOrder(), handles({a, b, c, d}));
  // The null id and the invisible b are skipped and the repeated a counts once: a, b, c, d becomes
  // b, c, a, d, with a directly above c.
  EXPECT_TRUE(_SetDrawOrderAbove(db, {a, AcDbObjectId(), b, a}, c));
  EXPECT_EQ(hostOrder(), handles({b, c, a, d}));
  EXPECT_EQ(ezdxfOrder(), handles({b, c, a, d}));

  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpaceId(), kForWrite), eOk);
  AcDbSortentsTable* table = nullptr;
  ASSERT_EQ(model->getSortentsTable(table, kForWrite, true), eOk);
  // The table is an object of its own and stays open until its own close below.
  model->close();
  // Starts from b, c, a, d. Both elements are above b already, so 0 reports that nothing had to
  // move.
  EXPECT_EQ(_DrawOrderMoveAbove(table, {a, d}, b, L"test"), 0) << "the reference lies below both";
  // Here the invisible b does move: the filter for visibility belongs to _SetDrawOrderAbove, not
  // to this function. The order becomes c, a, d, b.
  EXPECT_EQ(_DrawOrderMoveAbove(table, {b}, d, L"test"), 1);
  // A refusal by the host answers -1, apart from the 0 for nothing to do, and leaves the order as
  // it was. The last argument is the prefix of the printed report.
  EXPECT_EQ(_DrawOrderMoveAbove(table, {db->layerZero()}, c, L"test"), -1) << "no entity of the block";
  table->close();
  EXPECT_EQ(hostOrder(), handles({c, a, d, b}));
  const std::wstring associated =
      L"test:   " + acad::fromUtf8(handleOf(c)) + L": associated " + acad::fromUtf8(handleOf(db->layerZero()));
  EXPECT_NE(printed().find(L"test: error setting drawing order ("), std::wstring::npos) << printed();
  EXPECT_NE(printed().find(associated), std::wstring::npos) << printed();

  EXPECT_FALSE(_SetDrawOrderAbove(db, {a}, db->layerZero())) << "a reference in no block";
  EXPECT_EQ(openCount(), 0);
}

// With the cache on and a transaction open, requests are kept by the document and carried out when
// the transaction ends.
TEST_F(DrawOrder, WaitsForTheTransactionWhenTheCacheIsOn) {
  data()->SetDrawOrderCache(1);
  const AcDbObjectId a = line(2), b = line(1), c = line(0), d = line(0);
  ASSERT_TRUE(data()->StartTransaction(0, L"test", false));
  DrawOrderList* list = _ObjectGetOrder(db, {a, b, c});
  // Answers 1 for the request taken, not the number of elements placed, which would be 3.
  EXPECT_EQ(_SetDrawOrderForArray(db, *list, 0), 1);
  // Deleted before the transaction ends, so the kept request must not depend on this list.
  delete list;
  EXPECT_TRUE(_SetDrawOrderAbove(db, {c}, d));
  EXPECT_EQ(hostOrder(), handles({a, b, c, d})) << "unchanged inside the transaction";
  ASSERT_TRUE(data()->EndTransaction());
  // Sorting c, b, a into the first three positions gives c, b, a, d, and moving c above d then
  // gives b, a, d, c. The reverse sequence would end in c, b, d, a, so the result shows which
  // request ran first.
  EXPECT_EQ(hostOrder(), handles({b, a, d, c})) << "replayed in the order made";
  EXPECT_EQ(ezdxfOrder(), handles({b, a, d, c}));
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

// The array must be sorted beforehand. The cases cover an empty array, a place in the middle, at
// the front and at the end, and a value already present, which is not added again.
TEST(DrawOrderValues, InsertSortedUnique) {
  struct Case {
    std::vector<int> before;
    int value;
    std::vector<int> after;
  } cases[] = {
      {{}, 3, {3}}, {{1, 5}, 3, {1, 3, 5}}, {{1, 5}, 5, {1, 5}}, {{1, 5}, -99999, {-99999, 1, 5}}, {{1, 5}, 9, {1, 5, 9}},
  };
  for (const Case& c : cases) {
    qorArray<int> values;
    for (int v : c.before) values.Add(v);
    _InsertSortedUnique(values, c.value);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), c.after) << c.value;
  }
}

}  // namespace
