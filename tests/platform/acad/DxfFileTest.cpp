// The DXF file: what the writer puts out is audited by ezdxf and read back by
// the database's own reader; damaged files give a status and an empty database.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
