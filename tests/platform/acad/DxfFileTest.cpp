// The DXF file: what the writer puts out is audited by ezdxf and read back by
// the database's own reader; damaged files give a status and an empty database.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "EntitySamples.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

AcDbObjectId modelSpaceOf(AcDbDatabase& db) {
  AcDbBlockTable* blocks = nullptr;
  acdbOpenObject(blocks, db.blockTableId(), kForRead);
  AcDbObjectId id;
  blocks->getAt(ACDB_MODEL_SPACE, id);
  blocks->close();
  return id;
}

AcDbObjectId append(AcDbDatabase& db, AcDbEntity* entity) {
  AcDbBlockTableRecord* record = nullptr;
  acdbOpenObject(record, modelSpaceOf(db), kForWrite);
  AcDbObjectId id;
  record->appendAcDbEntity(id, entity);
  entity->close();
  record->close();
  return id;
}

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
  const AcDbObjectId line = append(db, new AcDbLine({1, 2, 3}, {4, 5.5, -6}));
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
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, kForRead), eOk) << samples[sample].className;
    if (!entity) return std::vector<double>();
    std::vector<double> numbers = samples[sample].geometry(*entity);
    entity->close();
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

}  // namespace
