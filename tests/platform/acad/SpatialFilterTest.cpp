// The clip of a block reference: a spatial filter under "ACAD_FILTER" /
// "SPATIAL" in the reference's extension dictionary, its definition checked,
// filed and written to DXF, where ezdxf audits it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ModelSpaceFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSpatialFilter.h"
#include "platform/acad/DbSymbolTables.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

class SpatialFilter : public acadtest::ModelSpaceFixture {
 protected:
  // A reference clipped as the host's clip command leaves it.
  AcDbObjectId clippedReference() {
    const AcDbObjectId reference = append(new AcDbBlockReference({10, 10, 0}, modelSpaceBlock()));
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, reference, kForWrite), eOk);
    entity->createExtensionDictionary();
    const AcDbObjectId extension = entity->extensionDictionary();
    entity->close();
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, extension, kForWrite), eOk);
    auto* filters = new AcDbDictionary;
    AcDbObjectId filtersId;
    dictionary->setAt(L"ACAD_FILTER", filters, filtersId);
    dictionary->close();
    auto* filter = new AcDbSpatialFilter;
    AcDbObjectId filterId;
    filters->setAt(L"SPATIAL", filter, filterId);
    filters->close();
    EXPECT_EQ(filter->setDefinition(boundary(), AcGeVector3d(0, 0, 2), 1.5, 4, AcDbSpatialFilter::kInfiniteDepth * -1,
                                    true),
              eOk);
    filter->close();
    return reference;
  }
  AcDbObjectId modelSpaceBlock() {
    if (!block_.isNull()) return block_;
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForWrite), eOk);
    auto* record = new AcDbBlockTableRecord;
    record->setName(L"Bestand");
    blocks->add(block_, record);
    record->close();
    blocks->close();
    return block_;
  }
  static AcGePoint2dArray boundary() { return {{0, 0}, {4, 0}, {4, 3}, {0, 3}}; }
  // The filter found the way the kernel looks it up.
  static AcDbSpatialFilter* openFilter(AcDbObjectId reference) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, reference, kForRead) != eOk) return nullptr;
    const AcDbObjectId extension = entity->extensionDictionary();
    entity->close();
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, extension, kForRead) != eOk) return nullptr;
    AcDbObjectId filtersId;
    dictionary->getAt(L"ACAD_FILTER", filtersId);
    dictionary->close();
    AcDbDictionary* filters = nullptr;
    if (acdbOpenObject(filters, filtersId, kForRead) != eOk) return nullptr;
    AcDbObject* object = nullptr;
    filters->getAt(L"SPATIAL", object, kForRead);
    filters->close();
    auto* filter = AcDbSpatialFilter::cast(object);
    if (!filter && object) object->close();
    return filter;
  }
  static void expectDefinition(AcDbSpatialFilter* filter) {
    AcGePoint2dArray points;
    AcGeVector3d normal;
    double elevation = 0, front = 0, back = 0;
    bool enabled = false;
    ASSERT_EQ(filter->getDefinition(points, normal, elevation, front, back, enabled), eOk);
    ASSERT_EQ(points.length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(points.at(i).isEqualTo(boundary().at(i)));
    EXPECT_TRUE(normal.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_EQ(elevation, 1.5);
    EXPECT_EQ(front, 4);
    EXPECT_EQ(back, -AcDbSpatialFilter::kInfiniteDepth);
    EXPECT_TRUE(enabled);
  }
  AcDbObjectId block_;
};

TEST_F(SpatialFilter, DefinitionIsCheckedKeptAndFiled) {
  const AcDbObjectId reference = clippedReference();
  AcDbSpatialFilter* filter = openFilter(reference);
  ASSERT_NE(filter, nullptr);
  expectDefinition(filter);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(filter->setDefinition(boundary(), AcGeVector3d::kZAxis, 0, 1, 1, true), eNotOpenForWrite);
  ASSERT_EQ(filter->upgradeOpen(), eOk);
  struct Refusal {
    const char* what;
    AcGePoint2dArray points;
    AcGeVector3d normal;
  };
  const Refusal refusals[] = {
      {"one point", {{1, 1}}, AcGeVector3d::kZAxis},
      {"a point that is no number", {{0, 0}, {nan, 1}}, AcGeVector3d::kZAxis},
      {"null normal", boundary(), AcGeVector3d(0, 0, 0)},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(filter->setDefinition(r.points, r.normal, 0, 0, 0, false), eInvalidInput);
  }
  filter->close();
  filter = openFilter(reference);
  ASSERT_NE(filter, nullptr);
  expectDefinition(filter);
  filter->close();

  const auto read = reread(db);
  filter = openFilter(sameHandle(*read, reference));
  ASSERT_NE(filter, nullptr);
  expectDefinition(filter);
  filter->close();
}

TEST_F(SpatialFilter, DxfIsAuditedCleanAndReadBack) {
  const AcDbObjectId reference = clippedReference();
  qortest::TempFolder folder;
  const std::string path = folder.file("clip.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  // ezdxf keeps the filter as an object of its own type, below the dictionary.
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); a = d.audit(); "
      "print(len(a.errors)); i = d.modelspace().query('INSERT')[0]; x = i.get_extension_dict(); "
      "f = x['ACAD_FILTER']['SPATIAL']; print(f.dxftype(), f.dxf.owner == x['ACAD_FILTER'].dxf.handle)\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0\nSPATIAL_FILTER True\n");

  AcDbDatabase copy(false);
  ASSERT_EQ(copy.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(copy.lastError());
  AcDbSpatialFilter* filter = openFilter(sameHandle(copy, reference));
  ASSERT_NE(filter, nullptr);
  expectDefinition(filter);
  filter->close();
}

}  // namespace
