// Symbol import and creation: a library's definitions copied (kept or
// replaced), a drawing's model space made one definition named after the file
// (an existing one replaced only once the copy is whole), and definitions made
// of the drawing's own elements.
#include <stdexcept>

#include "shell/Notices.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectParams.h"
#include "elements/SymbolFixture.h"
#include "elements/SymbolImport.h"
#include "elements/Symbols.h"
#include "platform/acad/Overrule.h"

namespace {

using namespace acad;

// Brings definitions into the drawing by three routes: a whole library, a file's model space as
// one block, and elements moved out of the drawing itself. Each test calls the kernel, then reads
// the block table back through blockNamed and contents, and checks the outcome against the notice
// log and the printed messages. The log and the printed text collect over several calls, so tests
// clear them where a message must come from one particular call. Failure cases also compare ids
// and definition counts, to show that nothing was changed or left behind.
class SymbolImport : public qortest::SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    data();  // the document's notice log exists
  }
};

TEST(SymbolFileNames, BlockNameOfAPath) {
  // The name starts after the last slash or backslash, even where both occur in one path, and ends
  // before the last dot: Pumpe.alt.dwg gives Pumpe.alt. A dot at the very start is no extension,
  // so .hidden stays whole.
  const struct {
    const wchar_t* path;
    const wchar_t* block;
  } cases[] = {
      {L"/home/lib/pump.dwg", L"pump"},  {L"C:\\Symbole\\Pumpe.alt.dwg", L"Pumpe.alt"},
      {L"C:/lib/pump.dwg", L"pump"},     {L"Schacht.dwg", L"Schacht"},
      {L"/lib/.hidden", L".hidden"},     {L"/lib/ohne", L"ohne"},
      {L"C:\\a/b\\mixed.dwg", L"mixed"},
  };
  for (const auto& c : cases) EXPECT_EQ(_SybBlockNameOfPath(c.path), qorString(c.block)) << toUtf8(c.path);
}

TEST_F(SymbolImport, LibraryImportedTwiceKeepsOrReplaces) {
  const qorString a = fromUtf8(library("A")).c_str(), b = fromUtf8(library("B")).c_str();
  clearPrinted();
  ASSERT_TRUE(_SybImportLibOpt(document, a, false));
  EXPECT_NE(_NoticeListGet(document).Find(L"Bl\u00f6cke aus <"), -1);
  for (const wchar_t* name : {L"Schacht", L"Fl\u00e4che", L"Pumpe", L"*U1", L"Nur-Attribut"})
    EXPECT_FALSE(blockNamed(name).isNull()) << toUtf8(name);
  EXPECT_EQ(contents(blockNamed(L"Schacht")), "AcDbCircle AcDbLine AcDbAttributeDefinition AcDbAttributeDefinition");
  EXPECT_EQ(modelSpaceCount(), 0) << "model space is not copied";

  // Library B also has a Schacht, made of a single line. Without replacing, the first copy stays
  // while Ventil, which is new, is still added.
  ASSERT_TRUE(_SybImportLibOpt(document, b, false));
  EXPECT_EQ(contents(blockNamed(L"Schacht")), "AcDbCircle AcDbLine AcDbAttributeDefinition AcDbAttributeDefinition")
      << "the first copy is kept";
  EXPECT_FALSE(blockNamed(L"Ventil").isNull());
  // The same file again, now with replacing: the existing Schacht takes on B's content.
  ASSERT_TRUE(_SybImportLibOpt(document, b, true));
  EXPECT_EQ(contents(blockNamed(L"Schacht")), "AcDbLine") << "replaced";

  // A file that cannot be read gives false and a printed message.
  EXPECT_FALSE(_SybImportLibOpt(document, L"/nowhere/none.dwg", false));
  EXPECT_NE(printed().find(L"_SybImportLibOpt: error opening dwg"), std::wstring::npos);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(SymbolImport, LibraryOfOnlyModelAndPaperSpace) {
  const std::string path = dxfFolder.file("Leer.dwg");
  // The default constructor builds a drawing that already has its model and paper space, and
  // nothing else is added before it is saved.
  AcDbDatabase empty;
  ASSERT_EQ(empty.saveAs(fromUtf8(path).c_str()), eOk);
  const int before = _SybGetSymbolDefCount(document);
  _NoticeListClear(document);
  // Having no block to copy counts as success: the result is true, the definition count stays the
  // same and the notice is still written.
  EXPECT_TRUE(_SybImportLibOpt(document, fromUtf8(path).c_str(), false));
  EXPECT_EQ(_SybGetSymbolDefCount(document), before);
  const qorString expected = qorString(L"Bl\u00f6cke aus <") + fromUtf8(path).c_str() + L"> importiert.";
  EXPECT_NE(_NoticeListGet(document).Find(expected.GetWide()), -1);
}

TEST_F(SymbolImport, DrawingFileBecomesOneDefinition) {
  const qorString a = fromUtf8(library("A")).c_str(), b = fromUtf8(library("B")).c_str();
  ASSERT_TRUE(_SybImportFile(document, a, false));
  // The block takes the file's name without folder and extension, and its content is the library's
  // model space, not the blocks defined in it.
  const AcDbObjectId made = blockNamed(L"Symbolbibliothek-A");
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(contents(made), "AcDbLine AcDbCircle");
  EXPECT_NE(_NoticeListGet(document).Find(L"Block <Symbolbibliothek-A> erstellt."), -1);
  EXPECT_FALSE(_SybImportFile(document, a, false)) << "exists, no replace";
  // Replaced from another file of the same name.
  const std::string copy = dxfFolder.file("Symbolbibliothek-A.dwg");
  {
    // Made without the default content, because readDwgFile needs a database that is still empty.
    AcDbDatabase other(false, true);
    ASSERT_EQ(other.readDwgFile(fromUtf8(library("B")).c_str()), eOk);
    addTo(other, new AcDbCircle({0, 0, 0}, 3));
    // Saved in the test's folder under the name of library A, so importing it leads to the block
    // name that already exists.
    ASSERT_EQ(other.saveAs(fromUtf8(copy).c_str()), eOk);
  }
  ASSERT_TRUE(_SybImportFile(document, fromUtf8(copy).c_str(), true));
  EXPECT_EQ(contents(blockNamed(L"Symbolbibliothek-A")), "AcDbCircle");
  EXPECT_EQ(_SybGetSymbolDefCount(document), 1) << "no temporary definition is left";
  EXPECT_EQ(openCount(), 0);
}

// The host's copy refused, and thrown from: the old definition stays whole,
// no temporary one is left, and the caller hears false.
class CloneRefusal : public AcDbObjectOverrule {
 public:
  // Switched by the test between its cases, so one registered object covers both the refused and
  // the throwing copy.
  bool throws = false;
  // True for whatever is asked, so the class under which the overrule is registered alone decides
  // which objects it affects.
  bool isApplicable(const AcRxObject*) const override { return true; }
  ErrorStatus wblockClone(const AcDbObject*, AcRxObject*, AcDbObject*& clone, AcDbIdMapping&, bool) override {
    clone = nullptr;
    if (throws) throw std::runtime_error("disk full");
    return eNotApplicable;
  }
};

TEST_F(SymbolImport, FailedReplacementLeavesTheSymbol) {
  const std::string path = dxfFolder.file("Pumpe.dwg");
  {
    AcDbDatabase source;
    ASSERT_EQ(source.saveAs(fromUtf8(path).c_str()), eOk);
  }
  const AcDbObjectId old = addBlock(L"Pumpe", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  // Unreadable: nothing changes.
  clearPrinted();
  // The path ends in the name of the existing block and replacing is allowed, yet the old
  // definition must keep both its id and its content, because the file is never opened.
  EXPECT_FALSE(_SybImportFile(document, L"/nowhere/Pumpe.dwg", true));
  EXPECT_NE(printed().find(L"_SybImportFile: error opening dwg"), std::wstring::npos);
  EXPECT_EQ(blockNamed(L"Pumpe"), old);
  EXPECT_EQ(contents(old), "AcDbLine");

  // A file with model-space content whose copy the host refuses or throws from.
  const std::string full = dxfFolder.file("Pumpe2.dwg");
  {
    AcDbDatabase source;
    addTo(source, new AcDbCircle({0, 0, 0}, 3));
    ASSERT_EQ(source.saveAs(fromUtf8(full).c_str()), eOk);
  }
  CloneRefusal refusal;
  // Registered for circles, the one kind of entity put into the source file. The registration has
  // no effect until overruling is switched on as well.
  ASSERT_EQ(AcRxOverrule::addOverrule(AcDbCircle::desc(), &refusal), eOk);
  AcRxOverrule::setIsOverruling(true);
  // Taken before the failing imports; an unchanged count afterwards shows that no temporary
  // definition is left.
  const int definitions = _SybGetSymbolDefCount(document);
  const struct {
    bool throws;
    // The text expected in brackets in the message: the host's wording for the status when the
    // copy is refused, and the exception's own text when it throws.
    std::wstring reason;
  } cases[] = {{false, acadErrorStatusText(eNotApplicable)}, {true, L"disk full"}};
  for (const auto& c : cases) {
    refusal.throws = c.throws;
    clearPrinted();
    _NoticeListClear(document);
    EXPECT_FALSE(_SybImportFile(document, fromUtf8(full).c_str(), true));
    EXPECT_NE(printed().find(L"_SybImportFile: could not block clone objects (" + c.reason + L")"), std::wstring::npos)
        << toUtf8(printed());
    EXPECT_EQ(_NoticeListGet(document).Find(L"erstellt"), -1);
    EXPECT_EQ(blockNamed(L"Pumpe"), old);
    EXPECT_EQ(contents(old), "AcDbLine");
    EXPECT_EQ(_SybGetSymbolDefCount(document), definitions);
  }
  // The overrule is a local object, so it must be unregistered before the test returns, or the
  // host would keep a pointer to a destroyed object. The loop above uses EXPECT alone, so a failed
  // check there does not skip this line.
  AcRxOverrule::removeOverrule(AcDbCircle::desc(), &refusal);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(SymbolImport, CreatedDirectlyFromElements) {
  const AcDbObjectId lockedLayer = addLayer(L"Gesperrt", true);
  const AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId b = add(new AcDbCircle({0, 0, 0}, 1));
  const AcDbObjectId c = add(new AcDbLine({0, 0, 0}, {0, 1, 0}));
  const AcDbObjectId locked = add(new AcDbLine({0, 0, 0}, {2, 2, 0}), lockedLayer);
  const AcDbObjectId sign = addBlock(L"Schild", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  const AcDbObjectId reference = addReference(sign, {5, 5, 0}, {{L"NR", L"1"}});
  AcDbObjectIdArray attributes;
  ASSERT_TRUE(_ObjectGetSymbolAttributs(document, reference, attributes));
  AcDbDatabase other;
  // Lies in another database, so it cannot be moved into a block of this drawing.
  const AcDbObjectId foreign = addTo(other, new AcDbLine({0, 0, 0}, {1, 1, 0}));
  // Colour 0 and line width 0: by block after the move; b keeps its layer colour.
  TObjectParams params;
  // The element's parameters are read first and then changed in part, so the fields not touched
  // here are written back as they were.
  ASSERT_TRUE(_ObjectGetParams(document, a, &params));
  params.ColorByLayer = false;
  params.Color = 0;
  params.LineWidthByLayer = false;
  params.LineWidth = 0;
  ASSERT_TRUE(_ObjectSetParams(document, a, &params));

  AcDbObjectIdArray grouped;
  grouped.append(a);
  grouped.append(b);
  AcDbObjectId group;
  _ObjectStoGroup(group, kOwner, db, grouped, true);
  AcDbObjectIdArray ids;
  // The list tests the selection: a is named directly and also through the group, while the locked
  // line, the foreign line and the attribute must be left out. What remains is a and c as listed,
  // then b, which is reached through the group alone.
  for (const AcDbObjectId& id : {group, a, c, locked, foreign, attributes[0]}) ids.append(id);
  AcDbObjectId made;
  _SybCreateSymbolDirectly(made, document, L"Kanal", L"Neu:1", ids, {1, 2, 0});
  // The two names are joined as [Kanal]Neu-1. The colon is not allowed in a block name and becomes
  // a hyphen.
  ASSERT_EQ(made, blockNamed(L"[Kanal]Neu-1"));
  EXPECT_EQ(contents(made), "AcDbLine AcDbLine AcDbCircle") << "a once, c, then the group's b at the end";
  read<AcDbBlockTableRecord>(made, [](const AcDbBlockTableRecord& block) {
    EXPECT_EQ(block.origin(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(block.blockInsertUnits(), 6);
    EXPECT_TRUE(block.explodable());
    EXPECT_EQ(block.blockScaling(), AcDbBlockTableRecord::kAny);
  });
  // The elements left out keep their place: the locked line has not gone to the new block, and the
  // attribute still belongs to its reference.
  read<AcDbEntity>(locked, [&](const AcDbEntity& e) { EXPECT_NE(e.ownerId(), made); });
  read<AcDbEntity>(attributes[0], [&](const AcDbEntity& e) { EXPECT_EQ(e.ownerId(), reference); });
  read<AcDbLine>(a, [](const AcDbLine& line) {
    EXPECT_TRUE(line.color().isByBlock());
    EXPECT_EQ(line.lineWeight(), kLnWtByBlock);
  });
  read<AcDbCircle>(b, [](const AcDbCircle& circle) { EXPECT_TRUE(circle.color().isByLayer()); });

  // An existing name: that definition, nothing moved.
  const AcDbObjectId loose = add(new AcDbLine({0, 0, 0}, {3, 0, 0}));
  AcDbObjectIdArray more;
  more.append(loose);
  AcDbObjectId again;
  // Same names but another element and base point. The call returns the id of the first
  // definition, and the loose line is still owned by model space.
  _SybCreateSymbolDirectly(again, document, L"Kanal", L"Neu:1", more, {0, 0, 0});
  EXPECT_EQ(again, made);
  read<AcDbEntity>(loose, [&](const AcDbEntity& e) { EXPECT_EQ(e.ownerId(), modelSpaceId()); });
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
