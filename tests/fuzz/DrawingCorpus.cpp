// Writes the start corpus of the drawing-reader fuzz target: small drawings that
// together hold every class the stand-in files, with their fields set, and one
// with objects of a class the fuzz target does not know (read as proxies). With
// --dxf the same drawings as DXF files, the DXF reader's start corpus.
//
//   make_drawing_corpus <folder>        (the corpus is tests/data/fuzz/drawing_reader)
//   make_drawing_corpus --dxf <folder>  (tests/data/fuzz/dxf_reader)
#include <cstdio>
#include <set>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbMline.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRasterImage.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/LongTransactions.h"
#include "platform/acad/ge/GeEllipArc2d.h"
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
  AcDbObjectId treeId;
  blocks->add(treeId, tree);
  tree->close();
  blocks->close();
  append(treeId, new AcDbCircle({0, 0, 0}, 1));
  auto* insertion = new AcDbBlockReference({20, 20, 0}, treeId);
  insertion->setScale(2);
  insertion->setRotation(1);
  append(model, insertion);

  auto* group = new AcDbGroup;
  group->setDescription(L"Gruppe");
  group->append(lineId);
  group->append(circleId);
  addEntry(entryOf(db.namedObjectsDictionaryId(), L"ACAD_GROUP"), L"*", group);

  AcDbBlockTableRecord* record = nullptr;
  acdbOpenObject(record, model, kForWrite);
  AcDbSortentsTable* order = nullptr;
  if (record->getSortentsTable(order, kForRead, true) == eOk) order->close();
  record->close();
}

// The base data every object files (extended data, an extension dictionary,
// persistent reactors), the tables and records no new drawing holds, and a long
// transaction with its work set.
void objects(AcDbDatabase& db) {
  const AcDbObjectId model = modelSpaceOf(db);
  addRecord(db.regAppTableId(), new AcDbRegAppTableRecord, L"QORTEST");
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

// Curves of every class, polylines with their vertex objects, attributes of a
// block reference, faces, traces, a multiline, a viewport, a region and a solid.
void curvesAndBodies(AcDbDatabase& db) {
  const AcDbObjectId model = modelSpaceOf(db);
  append(model, new AcDbArc({1, 1, 0}, 2, 0.5, 2));
  append(model, new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {3, 0, 0}, 0.5, 0, 4));
  auto* ray = new AcDbRay;
  ray->setBasePoint({1, 2, 3});
  ray->setUnitDir({1, 1, 0});
  append(model, ray);
  auto* xline = new AcDbXline;
  xline->setBasePoint({-1, 0, 0});
  xline->setUnitDir({0, 1, 0});
  append(model, xline);
  auto* light = new AcDbPolyline;
  light->addVertexAt(0, {0, 0}, 0.5, 0.1, 0.2);
  light->addVertexAt(1, {5, 0});
  light->addVertexAt(2, {5, 5});
  light->setClosed(true);
  append(model, light);
  AcGePoint3dArray corners;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 1), AcGePoint3d(4, 4, 2)}) corners.append(p);
  append(model, new AcDb2dPolyline(k2dSimplePoly, corners, 1.5, true));
  append(model, new AcDb3dPolyline(k3dSimplePoly, corners, false));
  AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  append(model, new AcDbSpline(2, false, false, false, corners, knots, weights));
  auto* mline = new AcDbMline;
  mline->appendSeg({0, 0, 0});
  mline->appendSeg({10, 0, 0});
  append(model, mline);
  append(model, new AcDbFace({0, 0, 0}, {1, 0, 0}, {1, 1, 1}, false, true, true, false));
  append(model, new AcDbTrace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  auto* viewport = new AcDbViewport;
  viewport->setCenterPoint({5, 5, 0});
  viewport->setViewDirection({1, 1, 1});
  append(model, viewport);

  AcDbBlockTable* blocks = nullptr;
  acdbOpenObject(blocks, db.blockTableId(), kForWrite);
  auto* sign = new AcDbBlockTableRecord;
  sign->setName(L"Schild");
  AcDbObjectId signId;
  blocks->add(signId, sign);
  sign->close();
  blocks->close();
  append(signId, new AcDbAttributeDefinition({0, 0, 0}, L"Wert", L"NUMMER", L"Nummer?"));
  auto* reference = new AcDbBlockReference({3, 3, 0}, signId);
  reference->appendAttribute(new AcDbAttribute({3, 3, 0}, L"42", L"NUMMER"));
  append(model, reference);

  AcDbVoidPtrArray curves, regions;
  curves.append(new AcDbCircle({20, 0, 0}, 2));
  if (AcDbRegion::createFromCurves(curves, regions) == eOk)
    for (int i = 0; i < regions.length(); ++i) append(model, static_cast<AcDbRegion*>(regions[i]));
  delete static_cast<AcDbCircle*>(curves[0]);
  auto* solid = new AcDb3dSolid;
  solid->createBox(1, 2, 3);
  append(model, solid);
}

// Leaders, hatches and MPolygons with every kind of loop, and a raster image
// with its definition, reactor and the image dictionary, and a point-cloud
// definition without owner.
void areasAndImages(AcDbDatabase& db) {
  const AcDbObjectId model = modelSpaceOf(db);
  auto* text = new AcDbMText;
  text->setLocation({10, 10, 0});
  text->setContents(L"Fl\u00e4che");
  const AcDbObjectId textId = append(model, text);
  auto* leader = new AcDbLeader;
  leader->appendVertex({0, 0, 0});
  leader->appendVertex({5, 5, 0});
  leader->setDimgap(0.25);
  leader->setDimldrblk(L"_DOT");
  const AcDbObjectId leaderId = append(model, leader);
  AcDbLeader* opened = nullptr;
  acdbOpenObject(opened, leaderId, kForWrite);
  opened->attachAnnotation(textId);
  opened->close();

  AcDbObjectIdArray sides;
  sides.append(append(model, new AcDbLine({0, 0, 0}, {10, 0, 0})));
  sides.append(append(model, new AcDbLine({10, 0, 0}, {10, 10, 0})));
  sides.append(append(model, new AcDbArc({5, 10, 0}, 5, 0, AcGe::kPi)));
  sides.append(append(model, new AcDbLine({0, 10, 0}, {0, 0, 0})));
  auto* hatch = new AcDbHatch;
  hatch->setAssociative(true);
  hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
  hatch->setPatternSpace(0.5);
  hatch->setPatternDouble(true);
  hatch->setPatternAngle(0.5);
  hatch->setOriginPoint({1, 2});
  AcCmColor background;
  background.setColorIndex(3);
  hatch->setBackgroundColor(background);
  hatch->appendLoop(AcDbHatch::kExternal, sides);
  AcGePoint2dArray square;
  for (const AcGePoint2d& p : {AcGePoint2d(2, 2), AcGePoint2d(4, 2), AcGePoint2d(4, 4), AcGePoint2d(2, 4)})
    square.append(p);
  AcGeDoubleArray bulges;
  for (double b : {0.0, 0.5, 0.0, 0.0}) bulges.append(b);
  hatch->appendLoop(AcDbHatch::kDefault, square, bulges);
  AcGeEllipArc2d ellipse({6, 6}, AcGeVector2d::kXAxis, AcGeVector2d::kYAxis, 1, 0.5);
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  edges.append(&ellipse);
  types.append(AcDbHatch::kEllArc);
  hatch->appendLoop(AcDbHatch::kDefault, edges, types);
  hatch->evaluateHatch();
  append(model, hatch);

  auto* polygon = new AcDbMPolygon;
  polygon->setElevation(2);
  polygon->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  polygon->appendMPolygonLoop(square, bulges, false);
  append(model, polygon);

  AcDbObjectId images;
  AcDbRasterImageDef::createImageDictionary(&db, images);
  auto* definition = new AcDbRasterImageDef;
  definition->setSourceFileName(L"C:/Bilder/Luftbild.png");
  const AcDbObjectId definitionId = addEntry(images, L"C:/Bilder/Luftbild.png", definition);
  auto* image = new AcDbRasterImage;
  image->setImageDefId(definitionId);
  image->setOrientation({1, 2, 0}, {100, 0, 0}, {0, 50, 0});
  image->setDisplayOpt(AcDbRasterImage::kTransparent, true);
  const AcDbObjectId imageId = append(model, image);
  auto* reactor = new AcDbRasterImageDefReactor;
  reactor->setOwnerId(imageId);
  AcDbObjectId reactorId;
  db.addAcDbObject(reactorId, reactor);
  reactor->close();
  AcDbRasterImage* placed = nullptr;
  acdbOpenObject(placed, imageId, kForWrite);
  placed->setReactorId(reactorId);
  placed->close();
  AcDbRasterImageDef* opened2 = nullptr;
  acdbOpenObject(opened2, definitionId, kForWrite);
  opened2->addPersistentReactor(reactorId);
  opened2->close();

  auto* cloud = new AcDbPointCloudDefEx;
  cloud->setSourceFileName(L"C:/Punkte/Scan.rcs");
  AcDbObjectId cloudId;
  db.addAcDbObject(cloudId, cloud);
  cloud->close();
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

// One element of each entity class.
void allEntityClasses(AcDbDatabase& db) { acadtest::drawEntitySamples(db); }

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
                              {"curves-bodies.qdwg", curvesAndBodies},
                              {"areas-images.qdwg", areasAndImages},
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
  // A class added to the stand-in later needs a drawing here.
  for (const std::wstring& name : filedClasses()) {
    if (written.count(name)) continue;
    std::fprintf(stderr, "make_drawing_corpus: no drawing holds an object of %s\n", toUtf8(name).c_str());
    ok = false;
  }
  TestRecord::unregisterClass();
  return ok ? 0 : 1;
}
