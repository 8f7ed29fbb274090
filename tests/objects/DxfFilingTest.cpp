// The eight classes in DXF: every field of every record comes back, whether
// the file goes straight back, through ezdxf, or through a host without the
// object module (which keeps the records as proxies); a newer version stays a
// proxy with its groups.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ObjectModuleFixture.h"
#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObject.h"
#include "objects/qorProjSetVars.h"
#include "objects/qorVar.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbProxy.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
using qortest::ObjectModule;
using qortest::runProgram;
using qortest::Versioned;

// Every field of an object as its DWG filing gives it; ids as their handles,
// so that equal images in two databases mean equal fields.
std::vector<uint8_t> imageOf(AcDbDatabase& database, AcDbHandle handle) {
  AcDbObjectId id;
  if (database.getAcDbObjectId(id, false, handle) != eOk) return {};
  AcDbObject* object = nullptr;
  if (acdbOpenAcDbObject(object, id, kForRead) != eOk) return {};
  MemoryFiler filer(&database, kFileFiler);
  object->dwgOutFields(&filer);
  object->close();
  return filer.takeBytes();
}

bool isProxy(AcDbDatabase& database, AcDbHandle handle) {
  AcDbObjectId id;
  AcDbObject* object = nullptr;
  if (database.getAcDbObjectId(id, false, handle) != eOk || acdbOpenAcDbObject(object, id, kForRead) != eOk)
    return false;
  const bool proxy = object->isAProxy();
  object->close();
  return proxy;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A record's groups in a DXF text: from its type to the next object.
std::string recordText(const std::string& text, const std::string& type, AcDbHandle handle) {
  const std::string head = "  0\n" + type + "\n  5\n" + toUtf8(handle.getIntoAsciiBuffer()) + "\n";
  const size_t at = text.find(head);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find("  0\n", at + head.size()) - at);
}

// cadhost without any module, with a registry store of its own.
std::string cadhostWithoutModules(const qortest::TempFolder& folder) {
  return "QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'";
}

class DxfFiling : public ObjectModule {
 protected:
  // One record of each class in the named-object dictionary, every field away
  // from its default: texts over several groups, with blanks at either end, a
  // line break and umlauts, an empty one; an unsigned number above the signed
  // range, a negative zero; a byte value over several binary chunks, a
  // reference value, an index and parents that name other records. The
  // records come from a drawing file, so that they are of their classes and
  // filed as the classes file them.
  void SetUp() override {
    ObjectModule::SetUp();
    AcDbDatabase built;
    const AcDbObjectId target = put(built, L"target", new qorObject);
    const AcDbObjectId object = put(built, L"object", new Versioned<qorObject>(4, [target](AcDbDwgFiler* f) {
                                      f->writeInt32(1);
                                      f->writeHardPointerId(target);
                                      f->writeUInt32(0xFFFFFFF0u);
                                    }));
    std::wstring values = L" Straße, Öl\nzweite Zeile ";
    while (values.size() < 600) values += L"; Wert " + std::to_wstring(values.size());
    put(built, L"attrdef", new Versioned<qorAttrDef>(2, [=](AcDbDwgFiler* f) {
          f->writeBool(true);
          f->writeUInt8(11);
          f->writeInt16(-3);
          f->writeInt32(0x7FFFFFFF);
          f->writeString(values);
          f->writeInt32(2);
          f->writeString(L"Alpha");
          f->writeSoftPointerId(object);
          f->writeString(L"Beta");
          f->writeSoftPointerId(target);
        }));
    std::vector<uint8_t> block(300);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    put(built, L"bytes", new Versioned<qorAttrValue>(1, [block](AcDbDwgFiler* f) {
          f->writeUInt8(13);
          f->writeInt32(static_cast<int32_t>(block.size()));
          f->writeInt32(1);
          f->writeBytes(block.data(), static_cast<uint32_t>(block.size()));
        }));
    put(built, L"references", new Versioned<qorAttrValue>(1, [=](AcDbDwgFiler* f) {
          f->writeUInt8(12);
          f->writeInt32(2);
          f->writeInt32(8);
          f->writeSoftPointerId(target);
          f->writeSoftPointerId(object);
        }));
    put(built, L"class", new Versioned<qorClass>(1, [](AcDbDwgFiler* f) { f->writeInt32(-7); }));
    put(built, L"modul", new Versioned<qorModul>(3, [target](AcDbDwgFiler* f) {
          f->writeInt32(5);
          f->writeUInt8(2);
          f->writeSoftPointerId(target);
          f->writeSoftPointerId(AcDbObjectId::kNull);
        }));
    put(built, L"var", new Versioned<qorVar>(2, [](AcDbDwgFiler* f) {
          f->writeInt32(-1);
          f->writeString(L"");
        }));
    put(built, L"text var", new Versioned<qorVar>(2, [](AcDbDwgFiler* f) {
          f->writeInt32(0);
          f->writeString(L"  Leerzeichen  ");
        }));
    const std::wstring nasParams(300, L'ä');
    put(built, L"dbdata", new Versioned<qorDbData>(10, [nasParams](AcDbDwgFiler* f) {
          f->writeString(L"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
          f->writeUInt8(200);
          f->writeString(L"r1");
          f->writeBool(false);
          f->writeString(nasParams);
          f->writeBool(true);
          for (double v : {1e-300, -0.0, 12345678.901234567, -5.5}) f->writeDouble(v);
          for (double v : {0.1, 2.0 / 3, 1e300, 4.0}) f->writeDouble(v);
          for (uint32_t v : {0u, 4294967295u, 7u}) f->writeUInt32(v);
          f->writeString(L"r2");
          f->writeString(L"1:500;1:1000");
          f->writeDouble(0.25);
        }));
    put(built, L"projset", new Versioned<qorProjSetVars>(2, [](AcDbDwgFiler* f) {
          f->writeString(L"/tmp/Projekt Ä");
          f->writeString(L"Notiz\n\tzweite Zeile");
        }));
    drawing = reread(built);
    ASSERT_EQ(drawing->lastError(), L"");
  }

  AcDbObjectId put(AcDbDatabase& database, const wchar_t* key, AcDbObject* object) {
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(acdbOpenObject(named, database.namedObjectsDictionaryId(), kForWrite), eOk);
    AcDbObjectId id;
    EXPECT_EQ(named->setAt(key, object, id), eOk);
    object->close();
    named->close();
    records.push_back(id.handle());
    return id;
  }

  // Every record of the drawing is in the database, of its class, with every
  // field of the drawing's.
  void expectSameRecords(AcDbDatabase& read) {
    for (const AcDbHandle& handle : records) {
      SCOPED_TRACE(toUtf8(handle.getIntoAsciiBuffer()));
      EXPECT_FALSE(isProxy(read, handle));
      const std::vector<uint8_t> image = imageOf(read, handle);
      EXPECT_FALSE(image.empty());
      EXPECT_EQ(image, imageOf(*drawing, handle));
    }
  }

  void expectSameRecordsIn(const std::string& path) {
    AcDbDatabase read(false);
    ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
    expectSameRecords(read);
  }

  qortest::TempFolder folder;
  std::unique_ptr<AcDbDatabase> drawing;
  std::vector<AcDbHandle> records;
};

// Straight back, and through ezdxf: its audit is clean, it reads the groups
// by their codes, and the file it writes again reads back the same.
TEST_F(DxfFiling, EveryFieldComesBackStraightAndThroughEzdxf) {
  const std::string path = folder.file("records.dxf");
  ASSERT_EQ(drawing->dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(drawing->lastError());
  expectSameRecordsIn(path);

  const std::string resaved = folder.file("ezdxf.dxf");
  const auto result = runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); print(len(d.audit().errors)); "
      "v = d.rootdict['dbdata']; s = v.xtags.get_subclass('qorDbData'); "
      "print(v.dxftype(), s.get_first_value(91), s.get_first_value(280), [t.value for t in s if t.code == 91]); "
      "c = [c for c in d.classes if c.dxf.name == 'QORATTRDEF'][0]; "
      "print(c.dxf.cpp_class_name, c.dxf.was_a_proxy, c.dxf.is_an_entity); "
      "d.saveas(sys.argv[2])\" '" +
      path + "' '" + resaved + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0\nQORDBDATA 10 200 [10, 0, 4294967295, 7]\nqorAttrDef 0 0\n");
  expectSameRecordsIn(resaved);
}

// Each way round through a host without the object module: a drawing file of
// the records saved there as DXF (proxies of their filed data) opens with the
// classes; a DXF file of the records opened there and saved again, as DXF and
// as a drawing file (proxies of their groups), opens with the classes.
TEST_F(DxfFiling, EveryFieldComesBackThroughAHostWithoutTheClasses) {
  const std::string drawingFile = folder.file("records.qdwg");
  writeBytes(drawingFile, drawing->writeDrawing());
  const std::string written = folder.file("records.dxf");
  ASSERT_EQ(drawing->dxfOut(fromUtf8(written).c_str()), eOk) << toUtf8(drawing->lastError());
  const std::string fromDrawing = folder.file("from drawing.dxf");
  const std::string fromDxf = folder.file("from dxf.dxf"), fromDxfDrawing = folder.file("from dxf.qdwg");
  const auto result =
      runProgram(cadhostWithoutModules(folder), "open \"" + drawingFile + "\"\nsave \"" + fromDrawing +
                                                   "\"\nclose\nopen \"" + written + "\"\nsave \"" + fromDxf +
                                                   "\"\nsave \"" + fromDxfDrawing + "\"\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;

  for (const std::string& path : {fromDrawing, fromDxf}) {
    SCOPED_TRACE(path);
    expectSameRecordsIn(path);
    const auto audit = runProgram("/usr/bin/python3 -c \"import sys, ezdxf; print(len(ezdxf.readfile(sys.argv[1])"
                                  ".audit().errors))\" '" + path + "'");
    EXPECT_EQ(audit.output, "0\n") << audit.errors;
  }
  EXPECT_NE(readText(fromDrawing).find("ACAD_PROXY_OBJECT"), std::string::npos);
  EXPECT_EQ(recordText(readText(fromDxf), "QORDBDATA", records[9]),
            recordText(readText(written), "QORDBDATA", records[9]))
      << "the proxy gives back the groups it read";
  std::ifstream in(fromDxfDrawing, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(bytes), eOk) << toUtf8(read.lastError());
  expectSameRecords(read);
}

// A record of a newer version than its class knows stays a proxy of its
// groups, which it gives back unchanged, in DXF and through a drawing file.
TEST_F(DxfFiling, NewerVersionStaysAProxyOfItsGroups) {
  AcDbDatabase newer;
  const AcDbObjectId id = put(newer, L"var", new Versioned<qorVar>(3, [](AcDbDwgFiler* f) {
                                f->writeInt32(4);
                                f->writeString(L"Text");
                                f->writeDouble(2.5);
                              }));
  std::string text;
  ASSERT_EQ(newer.writeDxf(text), eOk);
  const std::string record = recordText(text, "QORVAR", id.handle());
  EXPECT_NE(record.find("100\nqorVar\n 91\n3\n 90\n4\n  1\nText\n 40\n2.5\n"), std::string::npos) << record;

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDxf(text), eOk) << toUtf8(read.lastError());
  EXPECT_TRUE(isProxy(read, id.handle()));
  std::string again;
  ASSERT_EQ(read.writeDxf(again), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(recordText(again, "QORVAR", id.handle()), record);

  auto throughDrawing = reread(read);
  EXPECT_TRUE(isProxy(*throughDrawing, id.handle()));
  ASSERT_EQ(throughDrawing->writeDxf(again), eOk) << toUtf8(throughDrawing->lastError());
  EXPECT_EQ(recordText(again, "QORVAR", id.handle()), record);
}

}  // namespace
