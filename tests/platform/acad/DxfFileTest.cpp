// The DXF file: what the writer puts out is audited by ezdxf and read back by
// the database's own reader; damaged files give a status and an empty database.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "EntitySamples.h"
#include "ModelerTestSupport.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

using acadtest::appendToModelSpace;

AcDbObjectId modelSpaceOf(AcDbDatabase& db) { return acadtest::blockOf(db, ACDB_MODEL_SPACE); }

// ezdxf's audit of the file: the number of errors, then what the script prints.
qortest::ProgramResult audit(const std::string& path, const std::string& script = {}) {
  return qortest::runProgram("/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
                             "a = d.audit(); print(len(a.errors)); " +
                             script + "\" '" + path + "'");
}

TEST(DxfFile, LineIsAuditedCleanAndReadBack) {
  qortest::TempFolder folder;
  const std::string path = folder.file("line.dxf");
  AcDbDatabase db;
  const AcDbObjectId line = appendToModelSpace(db, new AcDbLine({1, 2, 3}, {4, 5.5, -6}));
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = audit(path, "print(*[e.dxf.end for e in d.modelspace()])");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0\n(4.0, 5.5, -6.0)\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  AcDbObjectId id;
  ASSERT_EQ(read.getAcDbObjectId(id, false, line.handle()), eOk);
  AcDbLine* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, id, kForRead), eOk);
  EXPECT_TRUE(copy->endPoint().isEqualTo({4, 5.5, -6}));
  copy->close();
}

// Every class drawn once: ezdxf audits the file without error and reads the
// geometry of each class it interprets as we wrote it; our reader gives back
// every element with its geometry (volumes and areas of solids and regions,
// whose shape text ezdxf only carries).
TEST(DxfFile, EveryEntityClassIsAuditedCleanAndReadBack) {
  qortest::TempFolder folder;
  const std::string path = folder.file("all.dxf");
  AcDbDatabase db;
  const auto& samples = acadtest::entitySamples();
  const std::vector<AcDbObjectId> ids = acadtest::drawEntitySamples(db);
  auto geometryOf = [&](AcDbObjectId id, size_t sample) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk) << samples[sample].className;
    if (!object) return std::vector<double>();
    EXPECT_STREQ(toUtf8(object->isA()->name()).c_str(), samples[sample].className);
    std::vector<double> numbers = samples[sample].geometry(*object);
    object->close();
    return numbers;
  };
  std::vector<std::vector<double>> written;
  for (size_t i = 0; i < samples.size(); ++i) {
    ASSERT_FALSE(ids[i].isNull()) << samples[i].className;
    written.push_back(geometryOf(ids[i], i));
  }
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());

  // ezdxf: the geometry of each element by handle, read before the audit
  // (which takes ownerless objects out), then the audit's errors.
  std::string script =
      "import sys, json, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for line in sys.stdin:\n"
      "    handle, expression = line.rstrip('\\n').split(' ', 1)\n"
      "    e = d.entitydb[handle]\n"
      "    print(e.dxftype(), json.dumps([float(x) for x in eval(expression)]))\n"
      "print(len(d.audit().errors))\n";
  qortest::TempFile program("geometry.py", script);
  std::string input;
  std::vector<size_t> asked;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!samples[i].ezdxfGeometry) continue;
    input += toUtf8(ids[i].handle().getIntoAsciiBuffer()) + " " + samples[i].ezdxfGeometry + "\n";
    asked.push_back(i);
  }
  const auto result = qortest::runProgram("/usr/bin/python3 '" + program.path() + "' '" + path + "'", input);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
  for (size_t i : asked) {
    std::string type, numbers;
    lines >> type;
    std::getline(lines, numbers);
    std::vector<double> read;
    std::istringstream values(numbers.substr(numbers.find('[') + 1));
    for (double value; values >> value;) {
      read.push_back(value);
      values.ignore(1);
    }
    ASSERT_EQ(read.size(), written[i].size()) << samples[i].className << " as " << type << ":" << numbers;
    for (size_t k = 0; k < read.size(); ++k)
      EXPECT_TRUE(near(read[k], written[i][k])) << samples[i].className << " number " << k << ": " << read[k]
                                                << " for " << written[i][k];
  }
  int errors = -1;
  lines >> errors;
  EXPECT_EQ(errors, 0) << result.output;

  AcDbDatabase again(false);
  ASSERT_EQ(again.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(again.lastError());
  for (size_t i = 0; i < samples.size(); ++i) {
    AcDbObjectId id;
    ASSERT_EQ(again.getAcDbObjectId(id, false, ids[i].handle()), eOk) << samples[i].className;
    const std::vector<double> read = geometryOf(id, i);
    ASSERT_EQ(read.size(), written[i].size()) << samples[i].className;
    for (size_t k = 0; k < read.size(); ++k)
      EXPECT_TRUE(near(read[k], written[i][k])) << samples[i].className << " number " << k << ": " << read[k]
                                                << " for " << written[i][k];
  }
}

// The base data beside the geometry: layers with their flags, a registered
// application's extended data, an extension dictionary with an entry, entity
// properties, the current layer and the handle seed.
TEST(DxfFile, TablesExtendedDataAndDictionariesAreReadBack) {
  AcDbDatabase db;
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(acdbOpenObject(layers, db.layerTableId(), kForWrite), eOk);
  auto* layer = new AcDbLayerTableRecord;
  layer->setName(L"Straße");
  layer->setIsFrozen(true);
  layer->setIsLocked(true);
  layer->setIsOff(true);
  AcDbObjectId layerId;
  ASSERT_EQ(layers->add(layerId, layer), eOk);
  layer->close();
  layers->close();
  AcDbRegAppTable* apps = nullptr;
  ASSERT_EQ(acdbOpenObject(apps, db.regAppTableId(), kForWrite), eOk);
  auto* app = new AcDbRegAppTableRecord;
  app->setName(L"QORTEST");
  apps->add(app);
  app->close();
  apps->close();

  auto* line = new AcDbLine({0, 0, 0}, {1, 1, 0});
  line->setColorIndex(3);
  const AcDbObjectId lineId = appendToModelSpace(db, line);
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, lineId, kForWrite), eOk);
  resbuf* head = acutNewRb(kXdRegAppName);
  acutNewString(L"QORTEST", head->resval.rstring);
  resbuf* item = head->rbnext = acutNewRb(kXdAsciiString);
  acutNewString(L"Wert äöü\nzweite Zeile", item->resval.rstring);
  item = item->rbnext = acutNewRb(kXdReal);
  item->resval.rreal = 0.1;
  item = item->rbnext = acutNewRb(kXdInteger32);
  item->resval.rlong = -7;
  item = item->rbnext = acutNewRb(kXdWorldXCoord);
  item->resval.rpoint[0] = 1;
  item->resval.rpoint[1] = 2;
  item->resval.rpoint[2] = 3;
  ASSERT_EQ(object->setXData(head), eOk);
  acutRelRb(head);
  ASSERT_EQ(object->createExtensionDictionary(), eOk);
  const AcDbObjectId extension = object->extensionDictionary();
  object->close();
  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, extension, kForWrite), eOk);
  auto* entry = new AcDbDictionary;
  AcDbObjectId entryId;
  dictionary->setAt(L"Unter", entry, entryId);
  entry->close();
  dictionary->close();
  ASSERT_EQ(db.setClayer(layerId), eOk);

  std::string text;
  ASSERT_EQ(db.writeDxf(text), eOk);
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDxf(text), eOk) << toUtf8(read.lastError());
  EXPECT_GE(read.handseed().value(), db.handseed().value()) << "beyond every handle of the drawing";

  auto idIn = [&](AcDbObjectId original) {
    AcDbObjectId id;
    EXPECT_EQ(read.getAcDbObjectId(id, false, original.handle()), eOk);
    return id;
  };
  EXPECT_EQ(read.clayer(), idIn(layerId));
  AcDbLayerTableRecord* readLayer = nullptr;
  ASSERT_EQ(acdbOpenObject(readLayer, idIn(layerId), kForRead), eOk);
  EXPECT_EQ(readLayer->name(), L"Straße");
  EXPECT_TRUE(readLayer->isFrozen());
  EXPECT_TRUE(readLayer->isLocked());
  EXPECT_TRUE(readLayer->isOff());
  readLayer->close();

  AcDbLine* readLine = nullptr;
  ASSERT_EQ(acdbOpenObject(readLine, idIn(lineId), kForRead), eOk);
  EXPECT_EQ(readLine->colorIndex(), 3);
  resbuf* xdata = readLine->xData(L"QORTEST");
  ASSERT_NE(xdata, nullptr);
  const resbuf* value = xdata->rbnext;
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->resval.rstring, L"Wert äöü\nzweite Zeile");
  ASSERT_NE(value = value->rbnext, nullptr);
  EXPECT_EQ(value->resval.rreal, 0.1);
  ASSERT_NE(value = value->rbnext, nullptr);
  EXPECT_EQ(value->resval.rlong, -7);
  ASSERT_NE(value = value->rbnext, nullptr);
  EXPECT_EQ(value->restype, kXdWorldXCoord);
  EXPECT_EQ(value->resval.rpoint[2], 3);
  EXPECT_EQ(value->rbnext, nullptr);
  acutRelRb(xdata);
  EXPECT_EQ(readLine->extensionDictionary(), idIn(extension));
  readLine->close();
  AcDbDictionary* readExtension = nullptr;
  ASSERT_EQ(acdbOpenObject(readExtension, idIn(extension), kForRead), eOk);
  AcDbObjectId readEntry;
  EXPECT_EQ(readExtension->getAt(L"Unter", readEntry), eOk);
  EXPECT_EQ(readEntry, idIn(entryId));
  readExtension->close();

  // Model space holds the line once, after the reading as before.
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpaceOf(read), kForRead), eOk);
  int count = 0;
  for (auto it = model->newIterator(); !it->done(); it->step()) ++count;
  model->close();
  EXPECT_EQ(count, 1);
}

// A coordinate that is no number has no DXF form: nothing is written.
// A record of a module's class that this program has the code of but never
// registered, as a kernel record is when the object module is not loaded.
class UnregisteredRecord : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(UnregisteredRecord)
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(0x01020304);
    filer->writeString(L"Straße");
    return filer->filerStatus();
  }
};
ACAD_DEFINE_MEMBERS(UnregisteredRecord, L"UnregisteredRecord")

// The record and its proxy (the record's drawing read back without the class)
// are written as the host writes proxies: an ACAD_PROXY_OBJECT under the
// record's key, the number of its class, marked as not loaded, and the
// record's filed data; ezdxf audits both clean and reads the same from both.
// The reader keeps the record as a proxy of that data, which it writes again
// as it read it.
TEST(DxfFile, ObjectsOfClassesNotRegisteredAreWrittenAsProxies) {
  ASSERT_EQ(acrxFindClass(L"UnregisteredRecord"), nullptr);
  AcDbDatabase db;
  AcDbDictionary* named = nullptr;
  ASSERT_EQ(acdbOpenObject(named, db.namedObjectsDictionaryId(), kForWrite), eOk);
  auto* record = new UnregisteredRecord;
  AcDbObjectId id;
  ASSERT_EQ(named->setAt(L"record", record, id), eOk);
  record->close();
  named->close();
  AcDbDatabase proxies(false);
  ASSERT_EQ(proxies.readDrawing(db.writeDrawing()), eOk) << toUtf8(proxies.lastError());

  const std::string script =
      "p = d.rootdict['record']; s = p.xtags.get_subclass('AcDbProxyObject'); "
      "c = [c for c in d.classes if c.dxf.cpp_class_name == 'UnregisteredRecord'][0]; "
      "print(p.dxftype(), s.get_first_value(91) - 500 == list(d.classes).index(c), "
      "c.dxf.name, c.dxf.was_a_proxy, c.dxf.instance_count, "
      "s.get_first_value(93), b''.join(t.value for t in s if t.code == 310).hex())";
  // The data as the drawing file files it: the int32 and the string (type
  // tag, then the little-endian value; the length, then the UTF-8 bytes).
  const std::string expected =
      "0\nACAD_PROXY_OBJECT True UnregisteredRecord 1 1 136 0404030201070700000053747261c39f65\n";
  qortest::TempFolder folder;
  struct Case {
    const char* what;
    AcDbDatabase* database;
  };
  for (const Case& c : {Case{"the record", &db}, Case{"its proxy", &proxies}}) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.file(std::string(c.what) + ".dxf");
    ASSERT_EQ(c.database->dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(c.database->lastError());
    const auto result = audit(path, script);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, expected);
    AcDbDatabase read(false);
    ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
    const std::string again = folder.file(std::string(c.what) + " again.dxf");
    ASSERT_EQ(read.dxfOut(fromUtf8(again).c_str()), eOk) << toUtf8(read.lastError());
    EXPECT_EQ(audit(again, script).output, expected);
  }
}

TEST(DxfFile, NotANumberIsRefused) {
  qortest::TempFolder folder;
  AcDbDatabase db;
  const AcDbObjectId line = appendToModelSpace(db, new AcDbLine({0, 0, 0}, {std::nan(""), 0, 0}));
  const std::string path = folder.file("nan.dxf");
  EXPECT_EQ(db.dxfOut(fromUtf8(path).c_str()), eInvalidInput);
  EXPECT_NE(db.lastError().find(line.handle().getIntoAsciiBuffer()), std::wstring::npos) << toUtf8(db.lastError());
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Damaged and truncated files: a status, a reason, an empty database.
TEST(DxfFile, DamagedFilesGiveAStatusAndAnEmptyDatabase) {
  AcDbDatabase db;
  acadtest::drawEntitySamples(db);
  std::string good;
  ASSERT_EQ(db.writeDxf(good), eOk);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // The first letter of the shape text's header changed: another format.
  std::string shapeDamaged = good;
  const std::string shapeStart = "AcDbModelerGeometry\n 70\n1\n  1\n";
  ASSERT_NE(good.find(shapeStart), std::string::npos);
  shapeDamaged[good.find(shapeStart) + shapeStart.size()] = 'x';
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no DXF", "hello\nworld\n"},
      {"cut in an object", good.substr(0, good.size() / 2)},
      {"cut before EOF", good.substr(0, good.rfind("  0\nEOF"))},
      {"cut between code and value", good.substr(0, good.find("AcDbLine") - 5)},
      {"a code that is no number", replaced("100\nAcDbLine", "1x0\nAcDbLine")},
      {"a real that is no number", replaced(" 10\n1.0\n", " 10\nabc\n")},
      {"a handle twice", replaced("  5\n2\n", "  5\n1\n")},
      {"no layer table", replaced("  2\nLAYER\n", "  2\nLAYERS\n")},
      {"a damaged shape text", shapeDamaged},
  };
  for (const auto& c : cases) {
    AcDbDatabase read(false);
    EXPECT_NE(read.readDxf(c.text), eOk) << c.what;
    EXPECT_FALSE(read.lastError().empty()) << c.what;
    EXPECT_EQ(read.numObjects(), 0u) << c.what;
  }
  AcDbDatabase read(false);
  EXPECT_EQ(read.readDxf(good), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(read.readDxf(good), eInvalidInput) << "only into an empty database";
}

// A layer that entities name and the file's table lacks is made with the
// default properties, as other programs make it on reading, and the opening
// says so: the entity keeps its layer, and so does the file saved again.
TEST(DxfFile, LayerTheTableLacksIsMadeWithTheDefaults) {
  const std::wstring file = fromUtf8(QOR_TEST_DATA_DIR "/fuzz/dxf_reader/undefined-layer.dxf");
  const std::wstring notice = L"layer Mauer is not in the file's layer table: made with the default properties";
  AcDbDatabase db(false);
  ASSERT_EQ(db.dxfIn(file.c_str()), eOk) << toUtf8(db.lastError());
  EXPECT_EQ(db.readNotices(), std::vector<std::wstring>{notice});
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpaceOf(db), kForRead), eOk);
  AcDbEntity* line = nullptr;
  ASSERT_EQ(model->newIterator()->getEntity(line, kForRead), eOk);
  model->close();
  EXPECT_EQ(line->layer(), L"Mauer");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, line->layerId(), kForRead), eOk);
  EXPECT_EQ(layer->color().colorIndex(), 7);
  EXPECT_FALSE(layer->isOff());
  EXPECT_EQ(layer->linetypeObjectId(), detail::findRecord(db.linetypeTableId(), L"Continuous"));
  layer->close();
  line->close();

  qortest::TempFolder folder;
  const std::string path = folder.file("resaved.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result =
      audit(path, "print(*[e.dxf.layer for e in d.modelspace()]); print(d.layers.get('Mauer').dxf.color)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0\nMauer\n7\n");

  CommandLine::instance().clearTranscript();
  AcApDocument* document = AcApDocManager::instance().openDocument(file.c_str());
  ASSERT_NE(document, nullptr);
  EXPECT_NE(CommandLine::instance().transcript().find(L"\n" + notice + L"."), std::wstring::npos);
  AcApDocManager::instance().closeDocument(document);
}

}  // namespace
