// Writes the start corpus of the drawing-reader fuzz target: small drawings that
// together hold every class the stand-in files, with their fields set, one
// with objects of a class the fuzz target does not know (read as proxies), and
// the hostile drawings below. With --dxf the same drawings as DXF files, the
// DXF reader's start corpus.
//
//   make_drawing_corpus <folder>        (the corpus is tests/data/fuzz/drawing_reader)
//   make_drawing_corpus --dxf <folder>  (tests/data/fuzz/dxf_reader)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbField.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbMaterial.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSpatialFilter.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbUcsTable.h"
#include "platform/acad/DbVisualStyle.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/LongTransactions.h"
#include "tests/platform/acad/DrawingFileLayout.h"
#include "tests/platform/acad/EntitySamples.h"
#include "tests/platform/acad/TestRecord.h"

namespace {

using namespace acad;
using acadtest::TestRecord;

AcDbObjectId modelSpaceOf(AcDbDatabase& db) {
  AcDbBlockTable* blocks = nullptr;
  acdbOpenObject(blocks, db.blockTableId(), kForRead);
  AcDbObjectId id;
  blocks->getAt(ACDB_MODEL_SPACE, id);
  blocks->close();
  return id;
}

AcDbObjectId append(AcDbObjectId block, AcDbEntity* entity) {
  AcDbBlockTableRecord* record = nullptr;
  acdbOpenObject(record, block, kForWrite);
  AcDbObjectId id;
  record->appendAcDbEntity(id, entity);
  entity->close();
  record->close();
  return id;
}

AcDbObjectId addRecord(AcDbObjectId tableId, AcDbSymbolTableRecord* record, const wchar_t* name) {
  AcDbSymbolTable* table = nullptr;
  acdbOpenObject(table, tableId, kForWrite);
  record->setName(name);
  AcDbObjectId id;
  table->add(id, record);
  record->close();
  table->close();
  return id;
}

// Puts the object under the key of a dictionary ("*" makes a key).
AcDbObjectId addEntry(AcDbObjectId dictionaryId, const wchar_t* key, AcDbObject* object) {
  AcDbDictionary* dictionary = nullptr;
  acdbOpenObject(dictionary, dictionaryId, kForWrite);
  AcDbObjectId id;
  dictionary->setAt(key, object, id);
  object->close();
  dictionary->close();
  return id;
}

AcDbObjectId entryOf(AcDbObjectId dictionaryId, const wchar_t* key) {
  AcDbDictionary* dictionary = nullptr;
  acdbOpenObject(dictionary, dictionaryId, kForRead);
  AcDbObjectId id;
  dictionary->getAt(key, id);
  dictionary->close();
  return id;
}

// Lines, points, circles and texts on a layer of their own, a block with its
// insertion, a group and the draw-order table of model space.
void entities(AcDbDatabase& db) {
  const AcDbObjectId model = modelSpaceOf(db);
  auto* layer = new AcDbLayerTableRecord;
  layer->setIsLocked(false);
  layer->setIsFrozen(true);
  layer->setIsOff(true);
  addRecord(db.layerTableId(), layer, L"Straße");

  auto* line = new AcDbLine({0, 0, 0}, {10, 5, 1});
  line->setLayer(L"Straße");
  line->setColorIndex(1);
  line->setLinetype(L"Continuous");
  line->setLinetypeScale(2.5);
  line->setLineWeight(kLnWt050);
  const AcDbObjectId lineId = append(model, line);
  auto* circle = new AcDbCircle({3, 4, 0}, 2);
  AcCmColor trueColor;
  trueColor.setRGB(10, 20, 30);
  circle->setColor(trueColor);
  const AcDbObjectId circleId = append(model, circle);
  append(model, new AcDbPoint({-1, -2, -3}));
  auto* text = new AcDbText({1, 2, 0}, L"Schacht Süd", 0.5);
  text->setRotation(0.25);
  append(model, text);

  AcDbBlockTable* blocks = nullptr;
  acdbOpenObject(blocks, db.blockTableId(), kForWrite);
  auto* tree = new AcDbBlockTableRecord;
  tree->setName(L"Baum");
  tree->setOrigin({0.5, 0.5, 0});
  tree->setBlockInsertUnits(6);
  tree->setBlockScaling(AcDbBlockTableRecord::kUniform);
  AcDbObjectId treeId;
  blocks->add(treeId, tree);
  tree->close();
  blocks->close();
  append(treeId, new AcDbCircle({0, 0, 0}, 1));
  auto* insertion = new AcDbBlockReference({20, 20, 0}, treeId);
  insertion->setScale(2);
  insertion->setRotation(1);
  const AcDbObjectId insertionId = append(model, insertion);
  // Its clip.
  AcDbObject* clipped = nullptr;
  acdbOpenAcDbObject(clipped, insertionId, kForWrite);
  clipped->createExtensionDictionary();
  const AcDbObjectId filters = addEntry(clipped->extensionDictionary(), L"ACAD_FILTER", new AcDbDictionary);
  clipped->close();
  auto* clip = new AcDbSpatialFilter;
  clip->setDefinition({{-1, -1}, {1, -1}, {0, 1}}, AcGeVector3d::kZAxis, 0.5, 2, -2, true);
  addEntry(filters, L"SPATIAL", clip);

  // A group takes members once it is in the drawing.
  auto* group = new AcDbGroup;
  group->setDescription(L"Gruppe");
  group->setSelectable(false);
  const AcDbObjectId groupId = addEntry(entryOf(db.namedObjectsDictionaryId(), L"ACAD_GROUP"), L"*", group);
  acdbOpenObject(group, groupId, kForWrite);
  group->append(lineId);
  group->append(circleId);
  group->close();

  AcDbBlockTableRecord* record = nullptr;
  acdbOpenObject(record, model, kForWrite);
  AcDbSortentsTable* order = nullptr;
  if (record->getSortentsTable(order, kForWrite, true) == eOk) {
    AcDbObjectIdArray moved;
    moved.append(lineId);
    order->moveAbove(moved, circleId);
    order->close();
  }
  record->close();
}

// Annotative texts, multiline texts and leaders with their scale contexts, a
// text field, a material, the geographic location, the visual styles and an
// xrecord: the objects that hang off entities and dictionaries.
void annotations(AcDbDatabase& db) {
  const AcDbObjectId model = modelSpaceOf(db);
  AcDbAnnotationScale scale;
  scale.setName(L"1:500");
  scale.setDrawingUnits(500);
  db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->addContext(&scale);
  auto* mtext = new AcDbMText;
  mtext->setContents(L"Fläche");
  auto* leader = new AcDbLeader;
  leader->appendVertex({0, 0, 0});
  leader->appendVertex({5, 5, 0});
  for (AcDbEntity* entity : {static_cast<AcDbEntity*>(new AcDbText({1, 1, 0}, L"Maßstab", 1)),
                             static_cast<AcDbEntity*>(mtext), static_cast<AcDbEntity*>(leader)}) {
    AcDbBlockTableRecord* record = nullptr;
    acdbOpenObject(record, model, kForWrite);
    AcDbObjectId id;
    record->appendAcDbEntity(id, entity);
    record->close();
    auto* annotative = AcDbAnnotativeObjectPE::cast(entity->queryX(AcDbAnnotativeObjectPE::desc()));
    auto* contexts = AcDbObjectContextInterface::cast(entity->queryX(AcDbObjectContextInterface::desc()));
    if (annotative && contexts && annotative->setAnnotative(entity, true) == eOk) contexts->addContext(entity, scale);
    if (entity == mtext) {
      AcDbObjectId fieldId;
      acdbSetField(entity, L"TEXT", new AcDbField(L"%<\\AcVar CustomDP.Gemarkung>%", true), fieldId);
    }
    entity->close();
  }

  auto* material = new AcDbMaterial;
  material->setName(L"Beton");
  const AcDbObjectId materialId = addEntry(db.materialDictionaryId(), L"Beton", material);
  auto* line = new AcDbLine({0, 0, 0}, {2, 0, 0});
  line->setMaterial(materialId);
  append(model, line);

  auto* geo = new AcDbGeoData;
  geo->setCoordinateType(AcDbGeoData::kCoordTypLocal);
  geo->setBlockTableRecordId(model);
  geo->setCoordinateSystem(L"ETRS89.UTM-32N");
  AcDbObjectId geoId;
  if (geo->postToDb(geoId) == eOk)
    geo->close();
  else
    delete geo;

  acdbVisualStyleDictionaryId(&db);
  resbuf* chain = acutNewRb(1);
  acutNewString(L"Zustand", chain->resval.rstring);
  chain->rbnext = acutNewRb(70);
  chain->rbnext->resval.rint = 3;
  auto* xrecord = new AcDbXrecord;
  xrecord->setFromRbChain(chain);
  acutRelRb(chain);
  addEntry(db.namedObjectsDictionaryId(), L"Ablage Xrecord", xrecord);
}

// The base data every object files (extended data, an extension dictionary,
// persistent reactors), the tables and records no new drawing holds, and a long
// transaction with its work set.
void objects(AcDbDatabase& db) {
  const AcDbObjectId model = modelSpaceOf(db);
  addRecord(db.regAppTableId(), new AcDbRegAppTableRecord, L"QORTEST");
  auto* ucs = new AcDbUCSTableRecord;
  ucs->setOrigin({10, 20, 0});
  ucs->setAxes({0, 1, 0}, {-1, 0, 0});
  addRecord(db.UCSTableId(), ucs, L"Plan");
  const AcDbObjectId lineId = append(model, new AcDbLine({0, 0, 0}, {1, 1, 0}));
  const AcDbObjectId pointId = append(model, new AcDbPoint({5, 5, 0}));

  AcDbObject* line = nullptr;
  acdbOpenAcDbObject(line, lineId, kForWrite);
  resbuf* head = acutNewRb(kXdRegAppName);
  acutNewString(L"QORTEST", head->resval.rstring);
  resbuf* item = head->rbnext = acutNewRb(kXdAsciiString);
  acutNewString(L"Wert äöü", item->resval.rstring);
  item = item->rbnext = acutNewRb(kXdReal);
  item->resval.rreal = 1.5;
  item = item->rbnext = acutNewRb(kXdInteger32);
  item->resval.rlong = -7;
  item = item->rbnext = acutNewRb(kXdWorldXCoord);
  item->resval.rpoint[0] = 1;
  item->resval.rpoint[1] = 2;
  item->resval.rpoint[2] = 3;
  line->setXData(head);
  acutRelRb(head);
  line->createExtensionDictionary();
  line->addPersistentReactor(pointId);
  const AcDbObjectId extension = line->extensionDictionary();
  line->close();
  addEntry(extension, L"Unter", new AcDbDictionary);

  const AcDbObjectId styles = addEntry(db.namedObjectsDictionaryId(), L"Textstile", new AcDbTextStyleTable);
  addRecord(styles, new AcDbTextStyleTableRecord, L"Standard");
  const AcDbObjectId records = addEntry(db.namedObjectsDictionaryId(), L"Ablage", new AcDbDictionary);
  auto* view = new AcDbViewTableRecord;
  view->setName(L"Ansicht");
  addEntry(records, L"Ansicht", view);
  auto* viewport = new AcDbViewportTableRecord;
  viewport->setName(L"*Active");
  addEntry(records, L"Fenster", viewport);

  AcDbDictionary* dictionary = nullptr;
  acdbOpenObject(dictionary, records, kForWrite);
  auto* transaction = new AcDbLongTransaction;
  AcDbObjectId transactionId;
  dictionary->setAt(L"Transaktion", transaction, transactionId);
  dictionary->close();
  transaction->addToWorkSet(lineId);
  transaction->addToWorkSet(pointId);
  transaction->close();
}

// Objects of a class the fuzz target does not register: every filer type, read
// back as proxies with their bytes kept.
void unknownClass(AcDbDatabase& db) {
  const AcDbObjectId records = addEntry(db.namedObjectsDictionaryId(), L"Fremd", new AcDbDictionary);
  for (int i = 0; i < 2; ++i) {
    auto* record = new TestRecord;
    record->setEveryField(db);
    record->flag = i == 0;
    addEntry(records, L"*", record);
  }
}

// The classes of the objects the database holds.
void collectClasses(AcDbDatabase& db, std::set<std::wstring>& classes) {
  for (uint64_t handle = 1; handle < db.handseed().value(); ++handle) {
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    if (db.getAcDbObjectId(id, false, AcDbHandle(handle)) != eOk) continue;
    if (acdbOpenAcDbObject(object, id, kForRead, true) != eOk) continue;
    classes.insert(object->isA()->name());
    object->close();
  }
}

// The registered classes whose objects a drawing files: those that make
// objects. A proxy files the class it stands for.
std::set<std::wstring> filedClasses() {
  std::set<std::wstring> classes;
  acrxClassDictionary()->forEach([&](const std::wstring& name, AcRxObject* entry) {
    auto* rxClass = static_cast<AcRxClass*>(entry);
    if (!rxClass->isDerivedFrom(AcDbObject::desc()) || name == L"AcDbProxyObject") return;
    if (AcRxObject* object = rxClass->create()) {
      classes.insert(name);
      delete object;
    }
  });
  return classes;
}

// One element of each entity class (with what it needs beside it: attributes,
// vertex objects, the image definition and reactor, a point-cloud definition).
void allEntityClasses(AcDbDatabase& db) { acadtest::drawEntitySamples(db); }

// Hostile drawings, each of a fault the readers let through once: the
// interface lets a program make blocks that reference themselves; the other
// files are sound ones changed after writing, as a careless tool or an
// attacker would change them (a drawing file's checksum made anew). The
// reader tests read them from the corpus, refused for the reason their names
// give, or read and repaired.

AcDbObjectId blockNamed(AcDbDatabase& db, const wchar_t* name) {
  return addRecord(db.blockTableId(), new AcDbBlockTableRecord, name);
}

// Block A holds a reference to B and one to itself, B a line and a reference
// to A; model space a reference to A.
void blockCycle(AcDbDatabase& db) {
  const AcDbObjectId a = blockNamed(db, L"A");
  const AcDbObjectId b = blockNamed(db, L"B");
  append(b, new AcDbLine({0, 0, 0}, {1, 1, 0}));
  append(a, new AcDbBlockReference({10, 0, 0}, b));
  append(a, new AcDbBlockReference({0, 10, 0}, a));
  append(b, new AcDbBlockReference({5, 5, 0}, a));
  append(modelSpaceOf(db), new AcDbBlockReference({0, 0, 0}, a));
}

// Model space, A, B, C, and C back to A.
void blockCycleOfThree(AcDbDatabase& db) {
  const AcDbObjectId a = blockNamed(db, L"A");
  const AcDbObjectId b = blockNamed(db, L"B");
  const AcDbObjectId c = blockNamed(db, L"C");
  append(c, new AcDbLine({0, 0, 0}, {1, 1, 0}));
  append(a, new AcDbBlockReference({1, 0, 0}, b));
  append(b, new AcDbBlockReference({1, 0, 0}, c));
  append(c, new AcDbBlockReference({1, 0, 0}, a));
  append(modelSpaceOf(db), new AcDbBlockReference({0, 0, 0}, a));
}

// Model space holds a reference to itself.
void modelSpaceInItself(AcDbDatabase& db) {
  append(modelSpaceOf(db), new AcDbLine({0, 0, 0}, {1, 1, 0}));
  append(modelSpaceOf(db), new AcDbBlockReference({5, 0, 0}, modelSpaceOf(db)));
}

std::string written(AcDbDatabase& db, bool dxf) {
  if (dxf) {
    std::string text;
    db.writeDxf(text);
    return text;
  }
  const std::vector<uint8_t> bytes = db.writeDrawing();
  return std::string(bytes.begin(), bytes.end());
}

// In the filed bytes of the object of a drawing file, the first occurrence
// of `from` becomes `to`, of the same length; the checksum is made anew.
void changeObject(std::string& file, AcDbObjectId object, const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes(file.begin(), file.end());
  for (const size_t record : acadtest::objectRecords(bytes)) {
    uint64_t handle;
    uint32_t size;
    std::memcpy(&handle, bytes.data() + record, 8);
    std::memcpy(&size, bytes.data() + record + 13, 4);
    if (handle != object.handle().value()) continue;
    const size_t found = file.substr(record + 17, size).find(from);
    if (found != std::string::npos) std::copy(to.begin(), to.end(), bytes.begin() + record + 17 + found);
  }
  acadtest::resealDrawing(bytes);
  file.assign(bytes.begin(), bytes.end());
}

// An id as the drawing file's filer files it: the item's tag, the handle.
constexpr char kSoftPointer = 9, kHardOwnership = 12;
std::string filedId(char tag, AcDbObjectId id) {
  const uint64_t handle = id.handle().value();
  return tag + std::string(reinterpret_cast<const char*>(&handle), 8);
}

std::string handleText(AcDbObjectId id) { return toUtf8(id.handle().getIntoAsciiBuffer()); }

// The first `from` after `after` in a DXF text becomes `to`.
void changeText(std::string& text, const std::string& after, const std::string& from, const std::string& to) {
  const size_t found = text.find(from, text.find(after));
  if (found != std::string::npos) text.replace(found, from.size(), to);
}

// Model space lists its first line where its second stands.
std::string entityListedTwice(bool dxf) {
  if (dxf) return {};
  AcDbDatabase db;
  const AcDbObjectId first = append(modelSpaceOf(db), new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId second = append(modelSpaceOf(db), new AcDbLine({0, 0, 0}, {0, 1, 0}));
  std::string file = written(db, false);
  changeObject(file, modelSpaceOf(db), filedId(kHardOwnership, second), filedId(kHardOwnership, first));
  return file;
}

// A line of model space names paper space as its owner.
std::string entityOfAnotherOwner(bool dxf) {
  if (dxf) return {};
  AcDbDatabase db;
  const AcDbObjectId line = append(modelSpaceOf(db), new AcDbLine({0, 0, 0}, {1, 0, 0}));
  std::string file = written(db, false);
  AcDbBlockTable* blocks = nullptr;
  acdbOpenObject(blocks, db.blockTableId(), kForRead);
  AcDbObjectId paper;
  blocks->getAt(ACDB_PAPER_SPACE, paper);
  blocks->close();
  changeObject(file, line, filedId(kSoftPointer, modelSpaceOf(db)), filedId(kSoftPointer, paper));
  return file;
}

// Model space renamed: the drawing has a block of that name and none of model
// space.
std::string noModelSpace(bool dxf) {
  AcDbDatabase db;
  const AcDbObjectId model = modelSpaceOf(db);
  append(model, new AcDbLine({0, 0, 0}, {1, 0, 0}));
  std::string file = written(db, dxf);
  if (!dxf) {
    changeObject(file, model, "*Model_Space", "*Model_Spacf");
    return file;
  }
  for (size_t at = file.find("*Model_Space"); at != std::string::npos; at = file.find("*Model_Space", at))
    file.replace(at, 12, "*Model_Spacf");
  return file;
}

// A line names an owner the file does not hold.
std::string ownerNamesNoObject(bool dxf) {
  if (!dxf) return {};
  AcDbDatabase db;
  const AcDbObjectId line = append(modelSpaceOf(db), new AcDbLine({0, 0, 0}, {1, 0, 0}));
  std::string file = written(db, true);
  changeText(file, "  5\n" + handleText(line) + "\n", "330\n" + handleText(modelSpaceOf(db)) + "\n", "330\nFFFF\n");
  return file;
}

// A line on a layer the layer table lacks.
std::string undefinedLayer(bool dxf) {
  if (!dxf) return {};
  AcDbDatabase db;
  const AcDbObjectId line = append(modelSpaceOf(db), new AcDbLine({0, 0, 0}, {1, 0, 0}));
  std::string file = written(db, true);
  changeText(file, "  5\n" + handleText(line) + "\n", "  8\n0\n", "  8\nMauer\n");
  return file;
}

// Points at the end of the numbers: the extents are finite, their size is
// not.
std::string coordinatesNear1e308(bool dxf) {
  AcDbDatabase db;
  append(modelSpaceOf(db), new AcDbPoint({-1e308, -1e308, 0}));
  append(modelSpaceOf(db), new AcDbPoint({1e308, 1e308, 0}));
  return written(db, dxf);
}

template <void (*fill)(AcDbDatabase&)>
std::string madeThroughTheInterface(bool dxf) {
  AcDbDatabase db;
  fill(db);
  return written(db, dxf);
}

struct HostileDrawing {
  const char* name;
  std::string (*file)(bool dxf);  // empty: none for that reader
};
const HostileDrawing kHostileDrawings[] = {
    {"block-cycle", madeThroughTheInterface<blockCycle>},
    {"block-cycle-of-three", madeThroughTheInterface<blockCycleOfThree>},
    {"model-space-in-itself", madeThroughTheInterface<modelSpaceInItself>},
    {"entity-listed-twice", entityListedTwice},
    {"entity-of-another-owner", entityOfAnotherOwner},
    {"no-model-space", noModelSpace},
    {"owner-names-no-object", ownerNamesNoObject},
    {"undefined-layer", undefinedLayer},
    {"coordinates-near-1e308", coordinatesNear1e308},
};

bool saveBytes(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) return true;
  std::fprintf(stderr, "make_drawing_corpus: cannot write %s\n", name.c_str());
  return false;
}

bool save(AcDbDatabase& db, const std::string& folder, std::string name, bool dxf) {
  if (dxf) name = name.substr(0, name.rfind('.')) + ".dxf";
  const std::wstring path = fromUtf8(folder + "/" + name);
  if ((dxf ? db.dxfOut(path.c_str()) : db.saveAs(path.c_str())) == eOk) return true;
  std::fprintf(stderr, "make_drawing_corpus: %s\n", toUtf8(db.lastError()).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool dxf = argc == 3 && std::string(argv[1]) == "--dxf";
  if (argc != 2 && !dxf) {
    std::fprintf(stderr, "usage: make_drawing_corpus [--dxf] <folder>\n");
    return 2;
  }
  const char* folder = argv[argc - 1];
  TestRecord::registerClass(kEraseAllowed);
  struct Drawing {
    const char* name;
    void (*fill)(AcDbDatabase&);
  };
  const Drawing drawings[] = {{"new.qdwg", nullptr},
                              {"entities.qdwg", entities},
                              {"objects.qdwg", objects},
                              {"annotations.qdwg", annotations},
                              {"unknown-class.qdwg", unknownClass},
                              {"entity-classes.qdwg", allEntityClasses}};
  bool ok = true;
  std::set<std::wstring> written;
  for (const Drawing& drawing : drawings) {
    AcDbDatabase db;
    if (drawing.fill) drawing.fill(db);
    ok = save(db, folder, drawing.name, dxf) && ok;
    collectClasses(db, written);
  }
  for (const HostileDrawing& drawing : kHostileDrawings)
    if (const std::string bytes = drawing.file(dxf); !bytes.empty())
      ok = saveBytes(folder, drawing.name + std::string(dxf ? ".dxf" : ".qdwg"), bytes) && ok;
  // A class added to the stand-in later needs a drawing here.
  for (const std::wstring& name : filedClasses()) {
    if (written.count(name)) continue;
    std::fprintf(stderr, "make_drawing_corpus: no drawing holds an object of %s\n", toUtf8(name).c_str());
    ok = false;
  }
  TestRecord::unregisterClass();
  return ok ? 0 : 1;
}
