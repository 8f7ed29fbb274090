// Symbols: definitions found by category and name, their names, scaling rule,
// listing and counts, walking them, and block references created, read and
// changed, with their attributes and spatial clip.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "elements/ObjectAnnotative.h"
#include "elements/SymbolFixture.h"
#include "elements/Symbols.h"
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbSpatialFilter.h"

namespace {

using namespace acad;

// Fixture of the tests below. Each one puts definitions and references into the fixture's drawing,
// calls a kernel function with an id or an open entity, and reads the result back from the host's
// objects. A final openCount() of 0 means that whatever the kernel opened was closed again, also
// on the paths that answer false.
class Symbols : public qortest::SymbolTest {};

TEST(SymbolNames, MakeValidNameReplacesInOrder) {
  // Three things can happen to a character: slash, colon and double quote become "-"; backslash,
  // comma and equals sign become "_"; bar, star, semicolon, angle brackets, question mark and
  // backtick are dropped. So "a,b=c`d" gives "a_b_cd". Brackets, blanks, dots and hyphens stay,
  // which keeps a category prefix such as "[K]" whole.
  const struct {
    const wchar_t* given;
    const wchar_t* valid;
  } cases[] = {
      {L"x/y:z", L"x-y-z"},
      {L"a|b*c", L"abc"},
      {L"a\\b", L"a_b"},
      {L"a;b>c<d?e", L"abcde"},
      {L"\"q\"", L"-q-"},
      {L"a,b=c`d", L"a_b_cd"},
      {L"[K] Na-me.1", L"[K] Na-me.1"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(_SybMakeValidName(c.given), qorString(c.valid)) << toUtf8(c.given);
}

TEST_F(Symbols, LookUpByCategoryAndName) {
  // The third definition carries the name already made valid. Asking for "x/y:z" in category A
  // finds it only because the lookup cleans the name before it searches.
  for (const wchar_t* name : {L"Schacht", L"[Kanal]Schacht", L"[A]x-y-z", L"Pumpe", L"x/y"}) addBlock(name);
  const struct {
    const wchar_t* kategorie;
    const wchar_t* name;
    const wchar_t* found;  // null: none
  } cases[] = {
      {L"System", L"Schacht", L"Schacht"},  // no [System]Schacht: the bare name
      {L"Kanal", L"Schacht", L"[Kanal]Schacht"},
      {L"A", L"x/y:z", L"[A]x-y-z"},
      {L"", L"Schacht", L"Schacht"},
      {L"Kanal", L"Pumpe", nullptr},  // only System falls back to the bare name
      {L"Kanal", L"Deckel", nullptr},
  };
  for (const auto& c : cases) {
    // Starts as a valid id, so the two cases without a match prove that the lookup sets its output
    // to null and does not just leave it alone.
    AcDbObjectId id = db->layerZero();
    _SybGetSymbolByName(id, document, c.kategorie, c.name);
    EXPECT_EQ(id, c.found ? blockNamed(c.found) : AcDbObjectId()) << toUtf8(c.kategorie) << " " << toUtf8(c.name);
  }
  // Added only after the cases, since the first of them needs this definition to be missing. From
  // here on both "[System]Schacht" and the bare "Schacht" exist, and the prefixed one must win.
  const AcDbObjectId system = addBlock(L"[System]Schacht");
  AcDbObjectId id;
  _SybGetSymbolByName(id, document, L"System", L"Schacht");
  EXPECT_EQ(id, system);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Symbols, NameAndCategoryOfADefinition) {
  const AcDbObjectId kanal = addBlock(L"[Kanal]Schacht"), bare = addBlock(L"Deckel");
  // An entity in place of a block definition, for the type mismatch below.
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(_SybGetName(db, kanal), qorString(L"Schacht"));
  EXPECT_EQ(_SybGetKategorie(db, kanal), qorString(L"Kanal"));
  EXPECT_EQ(_SybGetName(db, bare), qorString(L"Deckel"));
  // A name without a bracket prefix belongs to System, the counterpart of the lookup's fallback to
  // the bare name.
  EXPECT_EQ(_SybGetKategorie(db, bare), qorString(L"System"));
  // Empties the captured output, so that the message searched for below can only come from the two
  // calls on the line.
  clearPrinted();
  EXPECT_EQ(_SybGetName(db, line), qorString());
  EXPECT_EQ(_SybGetKategorie(db, line), qorString()) << "not a definition: empty, not System";
  EXPECT_NE(printed().find(L"type mismatch"), std::wstring::npos);
  EXPECT_EQ(_SybGetKategorie(db, AcDbObjectId()), qorString());
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Symbols, ListedDefinitionsLeaveOutStarNamesAndExternalReferences) {
  const AcDbObjectId a = addBlock(L"A");
  addBlock(L"*U2");
  // The name alone does not make this an external reference. The path set in the next block does,
  // and it must be in place before the definitions are counted.
  const AcDbObjectId xref = addBlock(L"Lageplan");
  {
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, xref, kForWrite), eOk);
    record->setPathName(L"/plans/Lageplan.dwg");
    record->close();
  }
  const AcDbObjectId b = addBlock(L"[K]B");
  ASSERT_EQ(_SybGetSymbolDefCount(document), 2);
  const struct {
    int index;
    // Indexes run without gaps over the definitions that are listed: [K]B has index 1 although two
    // left-out ones were added before it. An index past the end or below 0 gives a null id.
    AcDbObjectId expected;
  } cases[] = {{0, a}, {1, b}, {2, {}}, {-1, {}}};
  for (const auto& c : cases) {
    // Not null at the start, so a null result for 2 and -1 has been written by the function.
    AcDbObjectId id = db->layerZero();
    _SybGetSymbolDef(id, document, c.index);
    EXPECT_EQ(id, c.expected) << c.index;
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Symbols, ScalingRuleAndCounts) {
  const AcDbObjectId inner = addBlock(L"Innen", {new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbCircle({0, 0, 0}, 1)});
  const AcDbObjectId outer = addBlock(L"Aussen", {new AcDbBlockReference({0, 0, 0}, inner)});
  addReference(inner, {0, 0, 0});
  addReference(outer, {5, 0, 0});
  // Three references exist in all, and each counts for the inner definition: its own in the
  // drawing, the one inside "Aussen", and the reference of "Aussen" that shows it indirectly. The
  // outer definition has only its own.
  EXPECT_EQ(_SybGetRefCount(db, inner), 3) << "nested and through the outer definition";
  EXPECT_EQ(_SybGetRefCount(db, outer), 1);
  EXPECT_EQ(_SymbolDefObjCount(db, inner), 2);
  {
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, inner, kForRead), eOk);
    AcDbEntity* first = nullptr;
    // The definition is open for read only; the entity in it is opened for write on its own, and
    // both have to be closed again.
    ASSERT_EQ(record->newIterator()->getEntity(first, kForWrite), eOk);
    first->erase();
    first->close();
    record->close();
  }
  EXPECT_EQ(_SymbolDefObjCount(db, inner), 1) << "erased entities are not counted";
  EXPECT_EQ(_SybGetRefCount(db, AcDbObjectId()), 0);

  EXPECT_EQ(_SybGetScaleUniformly(db, inner), 0);
  // The answer tells whether something changed, not whether the rule now holds: 0 on a definition
  // that has 0 is false, 1 is true, and a null id is false.
  EXPECT_FALSE(_SybSetScaleUniformly(db, inner, 0)) << "unchanged";
  EXPECT_TRUE(_SybSetScaleUniformly(db, inner, 1));
  EXPECT_EQ(_SybGetScaleUniformly(db, inner), 1);
  EXPECT_FALSE(_SybSetScaleUniformly(db, AcDbObjectId(), 1));
  EXPECT_EQ(openCount(), 0);
}

// What collect() gathers, handed through the walk as its untyped data pointer. The default limit
// lies far above the entities in any block here, so a walk runs to its end unless a case lowers
// it.
struct Visit {
  std::vector<TCADObjectKind> kinds;
  size_t stopAfter = 100;
};
// True asks for the next entity, false ends the walk. With stopAfter 2 the first call compares 1 <
// 2 and goes on, the second compares 2 < 2 and stops, so two kinds are recorded and the third
// entity is not visited.
bool collect(AcApDocument* document, AcDbObjectId, TCADObjectKind kind, void* data) {
  auto* visit = static_cast<Visit*>(data);
  EXPECT_NE(document, nullptr);
  visit->kinds.push_back(kind);
  return visit->kinds.size() < visit->stopAfter;
}

TEST_F(Symbols, IterateWalksTheDefinitionAndAnswersFalse) {
  const AcDbObjectId block = addBlock(
      L"Drei", {new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbCircle({0, 0, 0}, 1), new AcDbText({0, 0, 0}, L"T")});
  const AcDbObjectId reference = addReference(block, {1, 1, 0});
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const struct {
    AcDbObjectId id;
    size_t stopAfter;
    // Kinds are expected in the order in which the entities were added to the definition. A
    // reference gives the same list as its definition, and an entity that is neither gives an
    // empty one.
    std::vector<TCADObjectKind> kinds;
  } cases[] = {
      {block, 100, {6, 7, 11}},
      {reference, 100, {6, 7, 11}},
      {reference, 2, {6, 7}},  // the callback stops the walk
      {line, 100, {}},
  };
  for (const auto& c : cases) {
    Visit visit;
    visit.stopAfter = c.stopAfter;
    // False also after a complete walk, so a caller cannot tell from the answer whether the
    // callback stopped it; that has to come from the callback's own data.
    EXPECT_FALSE(_SybIterate(document, c.id, collect, &visit));
    EXPECT_EQ(visit.kinds, c.kinds);
  }
  EXPECT_FALSE(_SybIterate(document, block, nullptr, nullptr));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Symbols, StoredReferenceReadsBackAndSetsTheScalingRule) {
  const struct {
    AcGeScale3d scale;
    int scalingAfter;
  } cases[] = {
      {{2, 2, 2}, 1},  // uniform: the definition's rule stays
      {{1, 2, 1}, 0},  // any scaling first
  };
  for (const auto& c : cases) {
    // Each case needs a definition of its own, since storing a reference may change the rule of
    // the definition it uses.
    const AcDbObjectId block =
        addBlock(c.scale.sy == 2 && c.scale.sx == 2 ? L"Gleich" : L"Ungleich", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    // The rule is set to uniform first; only then can the second case, with factors 1, 2, 1, show
    // that storing resets it to 0.
    ASSERT_TRUE(_SybSetScaleUniformly(db, block, 1));
    AcDbObjectId id;
    _ObjectStoSymbol(id, kOwner, document, block, {10, 20, 0}, c.scale, {0, 0, 30}, nullptr);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(_SybGetScaleUniformly(db, block), c.scalingAfter);
    AcGePoint3d position;
    AcGeScale3d scale;
    AcGeVector3d rotation;
    AcDbObjectId used;
    ASSERT_TRUE(_ObjectGetSymbol(document, id, position, scale, rotation, used));
    EXPECT_EQ(position, AcGePoint3d(10, 20, 0));
    EXPECT_EQ(scale, c.scale);
    // Angles go in and come out in degrees while the host keeps radians, hence a tolerance here
    // and exact comparison for the position and factors.
    EXPECT_NEAR(rotation.z, 30, 1e-12);
    EXPECT_EQ(rotation.x, 0);
    EXPECT_EQ(rotation.y, 0);
    EXPECT_EQ(used, block);
    EXPECT_EQ(ownerOf(id), kOwner);
  }
  // A valid id again, to show that a store without a definition nulls its output.
  AcDbObjectId none = db->layerZero();
  _ObjectStoSymbol(none, kOwner, document, AcDbObjectId(), {0, 0, 0}, AcGeScale3d(), {}, nullptr);
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(_ObjectCreateSymbol(document, AcDbObjectId(), {0, 0, 0}, AcGeScale3d(), {}, nullptr), nullptr);
  AcGePoint3d position;
  AcGeScale3d scale;
  AcGeVector3d rotation;
  AcDbObjectId used;
  EXPECT_FALSE(_ObjectGetSymbol(document, add(new AcDbLine({0, 0, 0}, {1, 0, 0})), position, scale, rotation, used));
  EXPECT_EQ(openCount(), 0);
}

// The host keeps what a drawing file holds: factors of 0, which no setter
// takes, come from a file written elsewhere. The file's three doubles are
// patched and the drawing read without its checksum.
TEST_F(Symbols, ZeroFactorsReadAsOne) {
  const AcDbObjectId block = addBlock(L"Null", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  AcDbObjectId id;
  // Three different and unusual values, so that each byte pattern found in the file is the factor
  // itself and not some other number.
  _ObjectStoSymbol(id, kOwner, document, block, {0, 0, 0}, {1234.5, 2345.5, 3456.5}, {}, nullptr);
  std::vector<uint8_t> bytes = db->writeDrawing();
  int patched = 0;
  for (double factor : {1234.5, 2345.5, 3456.5}) {
    uint8_t pattern[sizeof(double)];
    std::memcpy(pattern, &factor, sizeof factor);
    // Looks for the double's bytes as they lie in memory. Overwriting them in place keeps the
    // file's length and the offsets of everything behind them.
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    // A missing pattern is not reported here but through the count below.
    if (at == bytes.end()) continue;
    std::fill(at, at + sizeof(double), uint8_t{0});
    ++patched;
  }
  ASSERT_EQ(patched, 3) << "the drawing file holds the factors as doubles";
  // Made without the default drawing contents, because the patched bytes are read into it.
  AcDbDatabase other(false, true);
  ASSERT_EQ(other.readDrawing(bytes, false), eOk);
  AcDbObjectId copy;
  // Object ids hold only within one database. The handle is stored with the drawing and finds the
  // same reference in the copy; false means that no new id is made for an unknown handle.
  ASSERT_EQ(other.getAcDbObjectId(copy, false, id.handle()), eOk);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, copy, kForRead), eOk);
  AcGePoint3d position;
  AcGeScale3d scale;
  AcGeVector3d rotation;
  AcDbObjectId used;
  // Proves that the zeros reached the reference. Without this check the test could pass on factors
  // that were 1 from the start.
  EXPECT_EQ(AcDbBlockReference::cast(entity)->scaleFactors(), AcGeScale3d(0, 0, 0));
  EXPECT_TRUE(_ObjectGetSymbolEnt(entity, position, scale, rotation, used));
  EXPECT_EQ(scale, AcGeScale3d(1, 1, 1));
  entity->close();
}

// 1:500 current (CANNOSCALEVALUE 0.002): an annotative reference of factor
// 500 reads 1; a set stores the given scale as it is.
TEST_F(Symbols, AnnotativeReferenceReadsAtTheAnnotationScale) {
  AcDbObjectContextCollection* scales = addAnnotationScale(500);
  const std::unique_ptr<AcDbObjectContext> current(scales->getContext(L"1:500"));
  ASSERT_EQ(scales->setCurrentContext(current.get()), eOk);
  const AcDbObjectId block = addBlock(L"Anno", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  AcDbObjectId plain, annotative;
  // Both references get the same factor and only the second becomes annotative, so the first shows
  // that the current scale alone does not alter what is read.
  _ObjectStoSymbol(plain, kOwner, document, block, {0, 0, 0}, AcGeScale3d(500), {}, nullptr);
  _ObjectStoSymbol(annotative, kOwner, document, block, {0, 0, 0}, AcGeScale3d(500), {}, nullptr);
  // The kernel makes only texts and leaders annotative: the host's user did it.
  {
    AcDbObject* reference = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(reference, annotative, kForWrite), eOk);
    auto* protocol = AcDbAnnotativeObjectPE::cast(reference->queryX(AcDbAnnotativeObjectPE::desc()));
    ASSERT_NE(protocol, nullptr);
    ASSERT_EQ(protocol->setAnnotative(reference, true), eOk);
    reference->close();
  }
  // The kernel must see the reference as annotative before the readings below mean anything.
  ASSERT_TRUE(_ObjectIsScaledById(document, annotative));
  AcGePoint3d position;
  AcGeScale3d scale;
  AcGeVector3d rotation;
  AcDbObjectId used;
  ASSERT_TRUE(_ObjectGetSymbol(document, annotative, position, scale, rotation, used));
  // 500 * 0.002 = 1.
  EXPECT_NEAR(scale.sx, 1, 1e-12);
  EXPECT_NEAR(scale.sy, 1, 1e-12);
  EXPECT_NEAR(scale.sz, 1, 1e-12);
  ASSERT_TRUE(_ObjectGetSymbol(document, plain, position, scale, rotation, used));
  EXPECT_EQ(scale, AcGeScale3d(500));
  ASSERT_TRUE(_ObjectSetSymbol(document, annotative, {1, 2, 3}, AcGeScale3d(3), {0, 0, 90}));
  read<AcDbBlockReference>(annotative, [](const AcDbBlockReference& reference) {
    // The 3 is stored undivided and unmultiplied; reading it through the kernel would again apply
    // the annotation scale, so the host's reference is asked directly.
    EXPECT_EQ(reference.scaleFactors(), AcGeScale3d(3));
    EXPECT_EQ(reference.position(), AcGePoint3d(1, 2, 3));
    EXPECT_NEAR(reference.rotation(), 3.141592653589793 / 2, 1e-15);
  });
}

TEST_F(Symbols, ChangingAReference) {
  const AcDbObjectId first = addBlock(L"Eins", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  const AcDbObjectId second = addBlock(L"Zwei", {new AcDbCircle({0, 0, 0}, 1)});
  const AcDbObjectId reference = addReference(first, {0, 0, 0});
  const AcDbObjectId locked = addReference(first, {0, 0, 0}, {}, addLayer(L"Gesperrt", true));
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));

  // The refusals come before the successful change, while the reference still uses the first
  // block.
  EXPECT_FALSE(_ObjectSetSybID(document, reference, first)) << "the block it uses already";
  EXPECT_FALSE(_ObjectSetSybID(document, reference, AcDbObjectId()));
  EXPECT_FALSE(_ObjectSetSybID(document, line, second));
  EXPECT_FALSE(_ObjectSetSybID(document, locked, second));
  EXPECT_TRUE(_ObjectSetSybID(document, reference, second));
  read<AcDbBlockReference>(reference, [&](const AcDbBlockReference& r) { EXPECT_EQ(r.blockTableRecord(), second); });

  EXPECT_FALSE(_ObjectSetSymbol(document, locked, {5, 5, 0}, AcGeScale3d(2), {}));
  EXPECT_FALSE(_ObjectSetSymbol(document, line, {5, 5, 0}, AcGeScale3d(2), {}));
  // A factor of 0 is refused and reported; position and rotation still take.
  clearPrinted();
  // The answer is true although the scale was refused. The message names "Zwei" because the
  // reference was moved to that block above.
  EXPECT_TRUE(_ObjectSetSymbol(document, reference, {5, 5, 0}, {0, 1, 1}, {0, 0, 45}));
  EXPECT_NE(printed().find(L"_ObjectSetSymbol: <Zwei> error setting block scale"), std::wstring::npos);
  read<AcDbBlockReference>(reference, [](const AcDbBlockReference& r) {
    EXPECT_EQ(r.position(), AcGePoint3d(5, 5, 0));
    EXPECT_EQ(r.scaleFactors(), AcGeScale3d(1));
    EXPECT_NEAR(r.rotation(), 3.141592653589793 / 4, 1e-15);
  });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Symbols, AttributesOfAReference) {
  const AcDbObjectId block = addBlock(L"Schild", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  const AcDbObjectId with = addReference(block, {0, 0, 0}, {{L"SCHACHT", L"S12"}, {L"DN", L"300"}});
  const AcDbObjectId without = addReference(block, {0, 0, 0});
  AcDbObjectIdArray ids;
  // An entry already in the array: two attributes must make it 3 long, and the loop below starts
  // at 1 to pass over it.
  ids.append(db->layerZero());
  ASSERT_TRUE(_ObjectGetSymbolAttributs(document, with, ids));
  ASSERT_EQ(ids.length(), 3) << "appended";
  std::vector<std::wstring> tags;
  for (int i = 1; i < ids.length(); ++i)
    read<AcDbAttribute>(ids[i], [&](const AcDbAttribute& attribute) { tags.push_back(attribute.tag()); });
  EXPECT_EQ(tags, (std::vector<std::wstring>{L"SCHACHT", L"DN"}));
  // A reference without attributes and an entity that is no reference both answer false and leave
  // the array at its 3 entries.
  EXPECT_FALSE(_ObjectGetSymbolAttributs(document, without, ids));
  EXPECT_FALSE(_ObjectGetSymbolAttributs(document, add(new AcDbLine({0, 0, 0}, {1, 0, 0})), ids));
  EXPECT_EQ(ids.length(), 3);
}

TEST_F(Symbols, SpatialClipReadAndRemoved) {
  const AcDbObjectId block = addBlock(L"Plan", {new AcDbLine({0, 0, 0}, {10, 10, 0})});
  const AcDbObjectId clipped = addReference(block, {0, 0, 0});
  const AcDbObjectId plain = addReference(block, {0, 0, 0});
  AcGePoint2dArray corners;
  // Two points stand for a rectangle given by opposite corners, and are read back as two.
  corners.append({1, 1});
  corners.append({4, 3});
  addClip(clipped, corners, 2, 5, -5);
  // True only if a clip was read, is enabled and has the z axis as normal. Both flags start false,
  // so an entity that does not open counts as unclipped.
  auto clipOf = [&](AcDbObjectId id, AcGePoint2dArray& boundary, double& elevation, double& front, double& back) {
    AcGeVector3d normal;
    bool enabled = false, read = false;
    // The local flag named read hides the fixture's method of that name, hence the explicit this.
    this->read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      read = _SymbolGetClipEnt(&entity, boundary, normal, elevation, front, back, enabled);
    });
    return read && enabled && normal == AcGeVector3d::kZAxis;
  };
  AcGePoint2dArray boundary;
  double elevation = 0, front = 0, back = 0;
  ASSERT_TRUE(clipOf(clipped, boundary, elevation, front, back));
  EXPECT_EQ(boundary.length(), 2);
  EXPECT_EQ(boundary[1], AcGePoint2d(4, 3));
  EXPECT_EQ(elevation, 2);
  EXPECT_EQ(front, 5);
  EXPECT_EQ(back, -5);
  EXPECT_FALSE(clipOf(plain, boundary, elevation, front, back));

  auto removeClip = [&](AcDbObjectId id) {
    bool removed = false;
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) { removed = _SymbolRemoveClipEnt(&entity); });
    return removed;
  };
  // True means that a clip was there and is gone. A reference without one answers false, and so
  // does a second removal from the same reference.
  EXPECT_FALSE(removeClip(plain));
  EXPECT_TRUE(removeClip(clipped));
  EXPECT_FALSE(clipOf(clipped, boundary, elevation, front, back));
  EXPECT_FALSE(removeClip(clipped));
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
