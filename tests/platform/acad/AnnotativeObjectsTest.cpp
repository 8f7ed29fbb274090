// Annotative objects: the protocol-extension look-up, the annotative protocol
// and the object contexts of texts, multi-line texts, attributes, attribute
// definitions, leaders and block references; their state filed with the
// drawing and written to DXF as extended data and extension dictionaries that
// ezdxf audits clean.
#include "platform/acad/AnnotativeObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EntitySamples.h"
#include "ModelerTestSupport.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/HostText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

// Checks the annotative protocol first on bare classes, then on one text in a drawing, and last on
// a whole sample drawing sent through the binary file and DXF. The helpers share one path: a scale
// is put in the database's scale list, fetched back from it by name as a context, and handed to
// the object's interface. An object must be made annotative before it takes a scale, so the tests
// set the flag first. The round trips compare rows of text built per object and matched by handle,
// because object ids belong to one database.
AcDbObjectContextCollection* scalesOf(AcDbDatabase& db) {
  return db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
}

// The context handed out belongs to the caller, hence the unique_ptr. The tests dereference the
// result unchecked, so the name has to be in the scale list already.
std::unique_ptr<AcDbObjectContext> contextOf(AcDbDatabase& db, const wchar_t* name) {
  return std::unique_ptr<AcDbObjectContext>(scalesOf(db)->getContext(name));
}

// A helper of its own because ASSERT_EQ needs a function returning void: the constructor of
// AnnotativeDrawing could not use it directly. A failure here ends this helper but not its caller.
void addScale(AcDbDatabase& db, const wchar_t* name, double drawing) {
  AcDbAnnotationScale scale;
  scale.setName(name);
  scale.setDrawingUnits(drawing);
  ASSERT_EQ(scalesOf(db)->addContext(&scale), eOk);
}

// Null when neither the class nor a parent has the extension; AnnotativeDrawing relies on that to
// pick out the annotative kinds.
AcDbAnnotativeObjectPE* annotativePE(const AcDbObject* object) {
  return AcDbAnnotativeObjectPE::cast(object->queryX(AcDbAnnotativeObjectPE::desc()));
}

AcDbObjectContextInterface* contextInterface(const AcDbObject* object) {
  return AcDbObjectContextInterface::cast(object->queryX(AcDbObjectContextInterface::desc()));
}

// The names of the drawing's scales the object carries, in the list's order.
std::vector<std::wstring> contextsOf(AcDbDatabase& db, const AcDbObject* object) {
  // The list is walked and the object asked about each scale, so the order in which scales were
  // added to the object does not show. The object must offer the context interface, which is not
  // checked here.
  std::vector<std::wstring> names;
  std::unique_ptr<AcDbObjectContextCollectionIterator> it(scalesOf(db)->newIterator());
  for (it->start(); !it->done(); it->next()) {
    // Each turn receives a context of its own, which has to be deleted before the next.
    AcDbObjectContext* context = nullptr;
    it->getContext(context);
    if (contextInterface(object)->hasContext(object, *context)) {
      AcString name;
      context->getName(name);
      names.emplace_back(name.kwszPtr());
    }
    delete context;
  }
  return names;
}

TEST(ProtocolExtension, FoundOnTheClassOrItsNearestParent) {
  // A class made at run time takes part in look-ups after the hierarchy is built again, so that
  // call comes before the first addX.
  AcRxClass* protocol = newAcRxClass(L"TestProtocolX", L"AcRxObject", 0, 0, 0, nullptr, nullptr, nullptr);
  acrxBuildClassHierarchy();
  AcRxObject onEntities, onLines;
  AcRxClass* entity = acrxFindClass(L"AcDbEntity");
  AcRxClass* line = acrxFindClass(L"AcDbLine");
  // addX answers the extension it replaces, so null means that the class had none of its own.
  EXPECT_EQ(entity->addX(protocol, &onEntities), nullptr);
  AcDbLine segment;
  AcDbCircle circle;
  EXPECT_EQ(segment.queryX(protocol), &onEntities) << "inherited from the parent";
  EXPECT_EQ(line->getX(protocol), nullptr) << "getX is the class's own";
  EXPECT_EQ(line->addX(protocol, &onLines), nullptr);
  EXPECT_EQ(segment.x(protocol), &onLines) << "the nearest class wins";
  EXPECT_EQ(circle.queryX(protocol), &onEntities);
  EXPECT_EQ(line->addX(protocol, &onEntities), &onLines) << "the replaced one is answered";
  // The second delX finds nothing left on AcDbLine itself; the extension still on AcDbEntity is
  // not touched by it.
  EXPECT_EQ(line->delX(protocol), &onEntities);
  EXPECT_EQ(line->delX(protocol), nullptr);
  EXPECT_EQ(segment.queryX(nullptr), nullptr);
  // The extensions are locals of this test. Without this step AcDbEntity would keep a pointer to
  // onEntities after the test has returned.
  deleteAcRxClass(protocol);
  EXPECT_EQ(entity->getX(protocol), nullptr) << "a deleted protocol takes its extensions along";
}

TEST(AnnotativeProtocol, OfferedByTextsMTextsAttributesLeadersAndReferencesOnly) {
  AcDbText text;
  AcDbMText mtext;
  AcDbAttribute attribute;
  AcDbAttributeDefinition definition;
  AcDbLeader leader;
  AcDbBlockReference reference;
  for (const AcDbObject* object :
       std::vector<const AcDbObject*>{&text, &mtext, &attribute, &definition, &leader, &reference}) {
    // None of these objects is in a database: the look-up goes by class alone. The class name in
    // the message tells which kind failed.
    EXPECT_NE(annotativePE(object), nullptr) << toUtf8(object->isA()->name());
    ASSERT_NE(contextInterface(object), nullptr) << toUtf8(object->isA()->name());
    EXPECT_TRUE(contextInterface(object)->supportsCollection(object, ACDB_ANNOTATIONSCALES_COLLECTION));
    EXPECT_FALSE(contextInterface(object)->supportsCollection(object, L"ACDB_MLEADERSCALES"));
    EXPECT_NE(object->queryX(AcDbObjectContextPE::desc()), nullptr);
  }
  AcDbLine line;
  AcDbCircle circle;
  // Both derive from AcDbEntity, so an extension registered there instead of on the annotative
  // classes would be found here.
  EXPECT_EQ(annotativePE(&line), nullptr);
  EXPECT_EQ(contextInterface(&circle), nullptr);
}

TEST(AnnotativeProtocol, FlagsAndScalesOfATextInADrawing) {
  AcDbDatabase db;
  addScale(db, L"1:500", 0.5);
  addScale(db, L"1:1000", 1);
  auto* text = new AcDbText({1, 2, 0}, L"Schacht", 2.5);
  acadtest::appendToModelSpace(db, text);
  AcDbObject* object = nullptr;
  // Opened for read first, so that the refusals can be seen before upgradeOpen. The extensions
  // belong to the class, so the two pointers fetched below serve for the whole test.
  ASSERT_EQ(acdbOpenAcDbObject(object, text->objectId(), kForRead), eOk);
  AcDbAnnotativeObjectPE* pe = annotativePE(object);
  AcDbObjectContextInterface* contexts = contextInterface(object);
  const auto plan = contextOf(db, L"1:500");

  EXPECT_FALSE(pe->annotative(object));
  EXPECT_FALSE(pe->forceAnnoAllVisible(object));
  EXPECT_EQ(pe->setAnnotative(object, true), eNotOpenForWrite);
  // At this point the text is neither open for write nor annotative; the answer shows that the
  // open mode is checked first.
  EXPECT_EQ(contexts->addContext(object, *plan), eNotOpenForWrite);
  ASSERT_EQ(object->upgradeOpen(), eOk);
  EXPECT_EQ(contexts->addContext(object, *plan), eNotApplicable) << "only annotative objects carry scales";

  // Made annotative, it carries the current scale.
  ASSERT_EQ(pe->setAnnotative(object, true), eOk);
  EXPECT_TRUE(pe->annotative(object));
  // A new drawing has 1:1 as its current scale, although the test added just the other two.
  EXPECT_EQ(contextsOf(db, object), std::vector<std::wstring>{L"1:1"});
  EXPECT_EQ(pe->setForceAnnoAllVisible(object, true), eOk);
  EXPECT_TRUE(pe->forceAnnoAllVisible(object));
  EXPECT_TRUE(pe->annotative(object)) << "the flags are kept apart";

  EXPECT_EQ(contexts->addContext(object, *plan), eOk);
  EXPECT_EQ(contexts->addContext(object, *plan), eOk) << "a scale it carries is no change";
  EXPECT_EQ(contextsOf(db, object), (std::vector<std::wstring>{L"1:1", L"1:500"}));
  // A context the caller makes is found by its name.
  AcDbAnnotationScale byName;
  // Its drawing units are left unset, unlike those of the 1:1000 in the list, and still it
  // matches: the name decides.
  byName.setName(L"1:1000");
  EXPECT_EQ(contexts->addContext(object, byName), eOk);
  EXPECT_TRUE(contexts->hasContext(object, byName));
  AcDbAnnotationScale unknown;
  unknown.setName(L"1:250");
  EXPECT_EQ(contexts->addContext(object, unknown), eKeyNotFound);
  EXPECT_FALSE(contexts->hasContext(object, unknown));

  EXPECT_EQ(contexts->removeContext(object, *plan), eOk);
  EXPECT_EQ(contexts->removeContext(object, *plan), eKeyNotFound);
  EXPECT_EQ(contextsOf(db, object), (std::vector<std::wstring>{L"1:1", L"1:1000"}));

  // The extended data is the host's, beside the kernel's own.
  resbuf* data = object->xData(ACAD_ANNOTATIVE_APP);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data->rbnext->resval.rstring, L"AnnotativeData");
  acutRelRb(data);

  // Not annotative any more: its scales go, forced visibility stays.
  ASSERT_EQ(pe->setAnnotative(object, false), eOk);
  EXPECT_FALSE(pe->annotative(object));
  EXPECT_TRUE(pe->forceAnnoAllVisible(object));
  EXPECT_TRUE(contextsOf(db, object).empty());
  object->close();

  // Outside a drawing the flags are kept; scales need one.
  AcDbMText loose;
  // An object that is in no database needs no opening for write. The scale below is refused even
  // though the text is annotative by then, so eNoDatabase is not about the flag.
  EXPECT_EQ(annotativePE(&loose)->setAnnotative(&loose, true), eOk);
  EXPECT_TRUE(annotativePE(&loose)->annotative(&loose));
  EXPECT_EQ(contextInterface(&loose)->addContext(&loose, *plan), eNoDatabase);
  EXPECT_FALSE(contextInterface(&loose)->hasContext(&loose, *plan));
}

// Every annotative kind of the samples made annotative with a second scale.
struct AnnotativeDrawing {
  AcDbDatabase db;
  std::vector<AcDbObjectId> annotative;
  AnnotativeDrawing() {
    addScale(db, L"1:500", 0.5);
    const auto plan = contextOf(db, L"1:500");
    for (const AcDbObjectId& id : acadtest::drawEntitySamples(db)) {
      std::vector<AcDbObjectId> ids{id};
      // Attributes belong to their reference, so they are gathered from it. It is closed again
      // before the loop below, which opens the same reference for write and would pass over it if
      // that failed.
      if (AcDbBlockReference* reference = nullptr; acdbOpenObject(reference, id, kForRead) == eOk) {
        for (auto it = reference->attributeIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
        reference->close();
      }
      for (const AcDbObjectId& each : ids) {
        AcDbObject* object = nullptr;
        if (acdbOpenAcDbObject(object, each, kForWrite) != eOk) continue;
        if (AcDbAnnotativeObjectPE* pe = annotativePE(object)) {
          // The flag comes first, since addContext answers eNotApplicable without it. Afterwards
          // the object carries 1:1 from setAnnotative and 1:500 from the next line.
          EXPECT_EQ(pe->setAnnotative(object, true), eOk);
          EXPECT_EQ(contextInterface(object)->addContext(object, *plan), eOk);
          annotative.push_back(each);
        }
        object->close();
      }
    }
  }
};

// What the drawing's annotative objects carry, by handle: annotative flag and scales.
std::vector<std::wstring> annotativeState(AcDbDatabase& db, const std::vector<AcDbObjectId>& ids) {
  std::vector<std::wstring> rows;
  for (const AcDbObjectId& source : ids) {
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    // The handle survives filing, the id does not. An object that is not found still gives a row,
    // so the rows of two drawings stay aligned and a mismatch points at the right one.
    if (db.getAcDbObjectId(id, false, source.handle()) != eOk || acdbOpenAcDbObject(object, id, kForRead) != eOk) {
      rows.push_back(L"missing");
      continue;
    }
    std::wstring row = object->isA()->name() + (annotativePE(object)->annotative(object) ? L" annotative" : L" plain");
    for (const std::wstring& name : contextsOf(db, object)) row += L" " + name;
    rows.push_back(row);
    object->close();
  }
  return rows;
}

TEST(AnnotativeProtocol, FiledWithTheDrawing) {
  AnnotativeDrawing drawing;
  ASSERT_EQ(drawing.annotative.size(), 6u) << "text, MText, attribute definition, block reference, attribute, leader";
  const auto state = annotativeState(drawing.db, drawing.annotative);
  // Pins one row to a fixed text; comparing the two drawings alone would also pass if both had
  // lost their scales.
  EXPECT_EQ(state.front(), L"AcDbText annotative 1:1 1:500");
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(drawing.db.writeDrawing()), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(annotativeState(read, drawing.annotative), state);
}

TEST(AnnotativeProtocol, DxfAsTheHostWritesIt) {
  qortest::TempFolder folder;
  const std::string path = folder.file("annotative.dxf");
  AnnotativeDrawing drawing;
  ASSERT_EQ(drawing.db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(drawing.db.lastError());
  // ezdxf: the flag in the extended data, the scales as the context data of
  // the extension dictionary, each naming its scale object.
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); print(len(d.audit().errors)); "
      "t = d.modelspace().query('TEXT').first; "
      "print(t.get_xdata('AcadAnnotative')[3].value); "
      "s = t.get_extension_dict()['AcDbContextDataManager']['ACDB_ANNOTATIONSCALES']; "
      "print(*sorted(d.entitydb[e.xtags.get_subclass('AcDbAnnotScaleObjectContextData').get_first_value(340)]"
      ".xtags.get_subclass('AcDbScale').get_first_value(300) for k, e in s.items()))\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // No audit errors, the flag as 1, then the scale names. They are sorted in the script, so the
  // order of the dictionary's entries does not matter.
  EXPECT_EQ(result.output, "0\n1\n1:1 1:500\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  // Our own reader has to find the same state again, so the DXF is checked from both sides.
  EXPECT_EQ(annotativeState(read, drawing.annotative), annotativeState(drawing.db, drawing.annotative));
}

}  // namespace
