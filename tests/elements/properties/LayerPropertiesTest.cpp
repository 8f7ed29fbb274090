// The properties of single layers: visibility as wishes over a three-level
// tree, the getters and setters with the root and the changes-pending flag,
// and the written drawing read back by ezdxf.
#include "elements/LayerProperties.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "elements/XData.h"
#include "platform/acad/DbFaces.h"
#include "platform/win/CodePage.h"
#include "elements/properties/PropertiesFixture.h"

namespace {

using namespace acad;

// The tests make layers in a fresh drawing, change them through the layer functions and compare
// the getters with the table records, the stored wish and the written file. A layer's wish is kept
// apart from the off and frozen flags, which also depend on its parents and on the current layer.
// The changes-pending flag is asked for without naming a drawing, so a test resets it before each
// step it wants to observe. Printed text is collected too, and an empty text proves that a call
// was silent.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

using LayerProperties = qortest::Properties;

// The first two flags come from the table record, the wish from the layer's extended data. They
// may differ: a layer wished visible under a hidden parent is off and frozen with wish true.
struct State {
  bool off, frozen, wish;
  bool operator==(const State&) const = default;
};

// Lets gtest print the flags by name when a comparison fails.
std::ostream& operator<<(std::ostream& out, const State& s) {
  return out << "{off " << s.off << ", frozen " << s.frozen << ", wish " << s.wish << "}";
}

// Top, [Top]-Mid, [[Top]-Mid]-Leaf: each case sets wishes in order and finds
// the records' off, frozen and wish states.
TEST_F(LayerProperties, VisibilityWishesOverThreeLevels) {
  // The first three index both the ids and the expected states. None is no index and must be
  // tested for before it is used as one.
  enum { Top, Mid, Leaf, None = -1 };
  struct Wish {
    int layer;
    bool visible;
  };
  // In the third case Mid is hidden first, then Top is hidden and shown again. Top comes back, but
  // Mid's own wish is still false, so Mid stays off and frozen and keeps Leaf hidden, though
  // Leaf's wish is true.
  const struct {
    const char* what;
    std::vector<Wish> wishes;
    int current;  // the drawing's current layer, which cannot be frozen
    State top, mid, leaf;
  } cases[] = {
      {"hiding the top hides the subtree, wishes stay", {{Top, false}}, None, {true, true, false},
       {true, true, true}, {true, true, true}},
      {"showing it again shows every wish", {{Top, false}, {Top, true}}, None, {false, false, true},
       {false, false, true}, {false, false, true}},
      {"a hidden middle stays hidden under a shown top",
       {{Mid, false}, {Top, false}, {Top, true}},
       None,
       {false, false, true},
       {true, true, false},
       {true, true, true}},
      {"a wish under a hidden parent waits", {{Top, false}, {Leaf, false}, {Leaf, true}}, None, {true, true, false},
       {true, true, true}, {true, true, true}},
      {"the current layer is switched off, not frozen, silently", {{Top, false}}, Mid, {true, true, false},
       {true, false, true}, {true, true, true}},
      {"and comes back", {{Top, false}, {Top, true}}, Mid, {false, false, true}, {false, false, true},
       {false, false, true}},
      {"showing a shown layer changes nothing", {{Leaf, true}}, None, {false, false, true}, {false, false, true},
       {false, false, true}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Layers of earlier cases stay in the drawing, so each case gets its own top name. The
    // brackets carry the tree: [T1]-M is the child of T1, and [[T1]-M]-L the child of that.
    const std::wstring top = L"T" + std::to_wstring(++n);
    const AcDbObjectId ids[] = {addLayer(top.c_str()), addLayer((L"[" + top + L"]-M").c_str()),
                                addLayer((L"[[" + top + L"]-M]-L").c_str())};
    // Checks that the names really produced the tree; otherwise the wishes would have no subtree
    // to act on.
    ASSERT_EQ(_LayerGetById(document, ids[Leaf])->GetParent(), _LayerGetById(document, ids[Mid]));
    // Without a current layer in the case, layer zero takes that place, so all three layers can be
    // frozen.
    db->setClayer(c.current == None ? db->layerZero() : ids[c.current]);
    // Drops whatever the setup printed, so the check at the end of the case covers the wishes
    // alone.
    clearPrinted();
    for (const Wish& w : c.wishes) _LayerSetVisible(db, ids[w.layer], w.visible);
    const State expected[] = {c.top, c.mid, c.leaf};
    for (int i : {Top, Mid, Leaf}) {
      AcDbLayerTableRecord* record = nullptr;
      ASSERT_EQ(acdbOpenObject(record, ids[i], kForRead), eOk);
      // The second argument is the answer for a record without a stored wish, here its present
      // visibility.
      const State found{record->isOff(), record->isFrozen(),
                        GetXDataVisible(record, !record->isOff() && !record->isFrozen())};
      record->close();
      EXPECT_EQ(found, expected[i]) << i;
      // One getter answers the wish, the other the actual state. For Leaf under a hidden Top they
      // disagree: true here, false below.
      EXPECT_EQ(_LayerGetVisible(db, ids[i]), expected[i].wish) << i;
      EXPECT_EQ(_LayerIsVisible(db, ids[i]), !expected[i].off && !expected[i].frozen) << i;
    }
    EXPECT_EQ(printed(), L"");
  }
  db->setClayer(db->layerZero());
}

TEST_F(LayerProperties, AWishIsStoredWhenFirstRead) {
  const AcDbObjectId id = addLayer(L"Aus");
  AcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForWrite), eOk);
  record->setIsOff(true);
  record->close();
  // This read stores the wish false, taken from the record being off. The record is closed before
  // the call, which works on the same layer by its id.
  EXPECT_FALSE(_LayerGetVisible(db, id));
  ASSERT_EQ(acdbOpenObject(record, id, kForWrite), eOk);
  // Switches the record on directly, past the layer functions, so the stored wish doesn't follow.
  record->setIsOff(false);
  EXPECT_FALSE(GetXDataVisible(record, true));  // stored as it was when first read
  record->close();
}

TEST_F(LayerProperties, GettersAndSettersWithTheRootAndThePendingFlag) {
  const AcDbObjectId id = addLayer(L"P");
  const AcDbObjectId root = db->layerTableId();
  _LayerSetChangesPending(false);

  _LayerSetReadOnly(db, id, true);
  EXPECT_TRUE(_LayerGetReadOnly(db, id));
  // Pickable is the opposite of read-only and has no setter call of its own here.
  EXPECT_FALSE(_LayerGetPickable(db, id));
  EXPECT_TRUE(_LayerChangesPending());
  _LayerSetReadOnly(db, id, false);
  EXPECT_TRUE(_LayerGetPickable(db, id));

  _LayerSetChangesPending(false);
  _LayerSetOrder(db, id, 0);  // written although 0 is what it reads already
  EXPECT_FALSE(_LayerChangesPending());
  EXPECT_EQ(_LayerGetOrder(db, id), 0);
  // Negative orders are kept as they are.
  _LayerSetOrder(db, id, -3);
  EXPECT_EQ(_LayerGetOrder(db, id), -3);

  // The null line type is the continuous one; the same again is no change.
  _LayerSetLineStyle(db, id, db->byLayerLinetype());
  // Starting from the by-layer line type makes the null id below a real change. The flag is reset
  // only now, so that preparing step doesn't count.
  _LayerSetChangesPending(false);
  _LayerSetLineStyle(db, id, AcDbObjectId::kNull);
  AcDbObjectId linetype;
  EXPECT_EQ(_LayerGetLineStyle(linetype, db, id), _GetContinuousLinetypeId(db));
  EXPECT_TRUE(_LayerChangesPending());
  _LayerSetChangesPending(false);
  _LayerSetLineStyle(db, id, AcDbObjectId::kNull);
  EXPECT_FALSE(_LayerChangesPending());

  // 0.33 lies between the standard weights 0.30 and 0.35, so the width read back need not be the
  // width set.
  _LayerSetLineWidth(db, id, 0.33);
  EXPECT_EQ(_LayerGetLineWidth(db, id), 0.35);  // the standard weight chosen

  // A layer in the foreground colour keeps it for black and white.
  EXPECT_EQ(_LayerGetColor(db, id), 0xFFFFFFu);
  _LayerSetChangesPending(false);
  // On a foreground-coloured layer both black and white count as the colour it already has, so
  // neither raises the flag.
  _LayerSetColor(db, id, 0x000000);
  _LayerSetColor(db, id, 0xFFFFFF);
  EXPECT_FALSE(_LayerChangesPending());
  // From here on the layer has a true colour, and black is stored as black instead of being taken
  // for the foreground.
  _LayerSetColor(db, id, 0x123456);
  EXPECT_EQ(_LayerGetColor(db, id), 0x123456u);
  _LayerSetColor(db, id, 0x000000);
  EXPECT_EQ(_LayerGetColor(db, id), 0x000000u);  // a true colour is no foreground colour

  // The answer tells whether something changed, so hiding a hidden layer gives false.
  EXPECT_TRUE(_LayerSetHidden(db, id, true));
  EXPECT_FALSE(_LayerSetHidden(db, id, true));
  EXPECT_TRUE(_LayerGetHidden(db, id));

  // The root answers its values and takes no change.
  EXPECT_EQ(_LayerGetColor(db, root), 0u);
  EXPECT_TRUE(_LayerGetVisible(db, root));
  EXPECT_TRUE(_LayerIsVisible(db, root));
  EXPECT_TRUE(_LayerGetPickable(db, root));
  EXPECT_FALSE(_LayerGetReadOnly(db, root));
  EXPECT_EQ(_LayerGetOrder(db, root), 0);
  EXPECT_TRUE(_LayerGetLineStyle(linetype, db, root).isNull());
  EXPECT_EQ(_LayerGetLineWidth(db, root), 0.0);
  EXPECT_FALSE(_LayerGetHidden(db, root));
  EXPECT_FALSE(_LayerSetHidden(db, root, true));
  EXPECT_TRUE(_LayerHasEntries(db, root));
  // The root takes these three calls without a message, which the empty printed text at the end of
  // the test confirms.
  _LayerSetReadOnly(db, root, true);
  _LayerSetOrder(db, root, 5);
  _LayerSetVisible(db, root, false);

  // Grayed and scaleable read false whatever is set.
  _LayerSetGrayed(db, id, true);
  _LayerSetScaleable(db, id, true);
  EXPECT_FALSE(_LayerGetGrayed(db, id));
  EXPECT_FALSE(_LayerGetScaleable(db, id));

  // Layer zero and P; the root is not counted.
  EXPECT_EQ(_LayerCount(db), 2u);  // hidden P counted
  AcDbObjectId zero;
  EXPECT_EQ(_LayerGetHelpLayer(zero, db), db->layerZero());
  EXPECT_EQ(_LayerTableIdOf(linetype, db), root);
  EXPECT_TRUE(_LayerTableIdOf(linetype, nullptr).isNull());
  EXPECT_EQ(printed(), L"");
}

TEST_F(LayerProperties, HiddenRefusedOnAnXrefLayer) {
  // The bar in the name marks a layer that depends on an xref.
  const AcDbObjectId id = addLayer(L"X|A");
  // Sets the code with which hiding a dependent layer is refused. eNotApplicable is reported,
  // eInvalidXrefDependent is not, so exactly one message is expected at the end.
  acadScriptDependentHiddenRefusal(eNotApplicable);
  EXPECT_FALSE(_LayerSetHidden(db, id, true));
  acadScriptDependentHiddenRefusal(eInvalidXrefDependent);
  EXPECT_FALSE(_LayerSetHidden(db, id, true));  // silently
  // Takes the scripted refusal back, so that later hiding is not refused.
  acadScriptDependentHiddenRefusal(eOk);
  EXPECT_EQ(printed(), L"\nqor-ERR: _LayerSetHidden: error setting layer hidden true (xref-dependent) (X|A) (eNotApplicable)");
}

TEST_F(LayerProperties, FacesOnALayer) {
  const AcDbObjectId id = addLayer(L"F");
  auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
  addEntity(line);
  // A line is in the drawing but no face yet.
  EXPECT_FALSE(_LayerHasFaces(id));
  auto* face = new AcDbFace({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  const AcDbObjectId faceId = addEntity(face);
  // The face exists but lies on another layer, so a search that ignored the layer would already
  // answer true here.
  EXPECT_FALSE(_LayerHasFaces(id));
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, faceId, kForWrite), eOk);
  entity->setLayer(id);
  entity->close();
  EXPECT_TRUE(_LayerHasFaces(id));
}

// Every record written to DXF as the getters answer it: ezdxf reads the same
// names, on/off, frozen and locked flags, colours, line types and weights.
TEST_F(LayerProperties, TheWrittenDrawingAsEzdxfReadsIt) {
  // One data block serves all three layers, and a field not set again carries over: C takes B's
  // colour and its width 0.
  TLayerData data{};
  data.Visible = true;
  data.Color = 0x3366CC;
  data.LineWidth = 0.5;
  // The hex escape ends before the n because n is no hex digit. A letter from a to f in its place
  // would be read as part of the escape.
  TAcadOpenLayer* a = _LayerCreateIndirect(document, 0, L"Gr\xFCn", data);
  ASSERT_NE(a, nullptr);
  data.Parent = a;
  data.Visible = false;
  data.ReadOnly = true;
  data.Color = 0xFFFFFF;
  data.LineWidth = 0.0;
  TAcadOpenLayer* b = _LayerCreateIndirect(document, 0, L"B", data);
  ASSERT_NE(b, nullptr);
  data.Parent = b;
  data.Visible = true;
  data.ReadOnly = false;
  TAcadOpenLayer* c = _LayerCreateIndirect(document, 0, L"C", data);
  ASSERT_NE(c, nullptr);
  _LayerSetLineStyle(db, c->GetId(), db->byBlockLinetype());
  // C gets a line type and a weight unlike the others after it is made, so the setters' results
  // are compared with the file as well.
  _LayerSetLineWidth(db, c->GetId(), 2.0);

  std::map<std::string, std::string> expected;
  // Starts after the root, which has no record to open. The walk meets layer zero and the three
  // new layers, hence four entries.
  for (TAcadOpenLayer* at = _LayerGetNext(_LayerRoot(document)); at; at = _LayerGetNext(at)) {
    const AcDbObjectId id = at->GetId();
    AcDbObjectId linetype;
    _LayerGetLineStyle(linetype, db, id);
    AcDbLinetypeTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, linetype, kForRead), eOk);
    // Copied into a string of its own before the record is closed.
    const std::wstring linetypeName = record->name();
    record->close();
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, id, kForRead), eOk);
    const bool frozen = layer->isFrozen(), off = layer->isOff();
    const int weight = layer->lineWeight();
    layer->close();
    char color[16];
    // The value holds blue, green and red from the high byte down, so 0x3366CC is red CC, green 66
    // and blue 33. The script prints its components in reverse to match.
    std::snprintf(color, sizeof color, "%06X", _LayerGetColor(db, id));
    std::ostringstream line;
    // The text must equal the script's format character by character: flags as 0 or 1, and the
    // width as %g writes it, so 2.0 becomes 2.
    line << "on=" << !off << " frozen=" << frozen << " locked=" << _LayerGetReadOnly(db, id) << " color=" << color
         << " linetype=" << win::Utf8FromWide(linetypeName) << " weight=" << weight
         << " mm=" << _LayerGetLineWidth(db, id);
    EXPECT_EQ(_LayerIsVisible(db, id), !off && !frozen);
    expected[win::Utf8FromWide(static_cast<const std::wstring&>(at->GetNameComplete()))] = line.str();
  }
  ASSERT_EQ(expected.size(), 4u);
  // The expected lines are built from the kernel's own answers, so these literal beginnings pin
  // down values that kernel and file could otherwise get wrong together.
  EXPECT_EQ(expected["[Gr\xC3\xBCn]-B"].substr(0, 25), "on=0 frozen=1 locked=1 co");
  EXPECT_EQ(expected["[[Gr\xC3\xBCn]-B]-C"].substr(0, 14), "on=0 frozen=1 ");  // under a hidden parent

  // Weights are hundredths of a millimetre, so 200 gives 2. The negative ones are special values
  // without a width and count as 0.
  const auto inFile = readByEzdxf(
      "from ezdxf import colors\n"
      "for l in d.layers:\n"
      "    if l.dxf.name == 'Defpoints': continue  # ezdxf adds it when it reads a file\n"
      "    rgb = l.rgb if l.rgb is not None else colors.aci2rgb(l.color)\n"
      "    w = l.dxf.lineweight\n"
      "    mm = {-1: 0.0, -2: 0.0, -3: 0.0}.get(w, w / 100.0)\n"
      "    print('%s|on=%d frozen=%d locked=%d color=%02X%02X%02X linetype=%s weight=%d mm=%g' % (l.dxf.name,\n"
      "          l.is_on(), l.is_frozen(), l.is_locked(), rgb[2], rgb[1], rgb[0], l.dxf.linetype, w, mm))\n");
  // Compares whole maps, so a layer missing from the file or one too many fails as well.
  EXPECT_EQ(inFile, expected);
}

}  // namespace
