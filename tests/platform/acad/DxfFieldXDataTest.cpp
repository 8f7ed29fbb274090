// Values that DXF carries as extended data: a hatch's background colour
// ("HATCHBACKGROUNDCOLOR") and a leader's dimension-variable overrides
// ("ACAD" / "DSTYLE"), written as the format has them, audited and read by
// ezdxf, and read back into the fields by our reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntitySamples.h"
#include "ModelerTestSupport.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

// Each corner gets a bulge of 0, so the edges are straight and the loop is a 4 by 4 square. The
// hatch goes into model space, and the returned id is what the test later uses to find it again by
// handle.
AcDbObjectId squareHatch(AcDbDatabase& db, const AcCmColor& background) {
  auto* hatch = new AcDbHatch;
  hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  AcGePoint2dArray corners;
  AcGeDoubleArray bulges;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)}) {
    corners.append(p);
    bulges.append(0);
  }
  hatch->appendLoop(AcDbHatch::kExternal, corners, bulges);
  hatch->setBackgroundColor(background);
  return acadtest::appendToModelSpace(db, hatch);
}

// Sets three overrides through the leader's own setters. The line colour is left out here because
// the test sets it later, once the leader also carries extended data of its own.
AcDbObjectId leaderWith(AcDbDatabase& db, int dimtad, double dimgap, double dimasz) {
  auto* leader = new AcDbLeader;
  leader->appendVertex({0, 0, 0});
  leader->appendVertex({5, 5, 0});
  leader->setDimtad(dimtad);
  leader->setDimgap(dimgap);
  leader->setDimasz(dimasz);
  return acadtest::appendToModelSpace(db, leader);
}

template <class T>
T* openIn(AcDbDatabase& db, AcDbObjectId source) {
  // Object ids belong to one database, but the handle is written to the file, so the source's
  // handle finds the counterpart in the database read back. A missing handle or a failed open
  // gives null; otherwise the caller must close the object.
  AcDbObjectId id;
  T* object = nullptr;
  if (db.getAcDbObjectId(id, false, source.handle()) != eOk || acdbOpenObject(object, id, kForRead) != eOk)
    return nullptr;
  return object;
}

TEST(DxfFieldXData, HatchBackgroundAndLeaderOverrides) {
  qortest::TempFolder folder;
  const std::string path = folder.file("fields.dxf");
  AcDbDatabase db;
  AcCmColor rgb, index, none;
  rgb.setRGB(10, 20, 30);
  index.setColorIndex(3);
  none.setNone();
  const std::vector<AcCmColor> backgrounds{rgb, index, none};
  std::vector<AcDbObjectId> hatches;
  // Filled in the order of the colours, so hatches[i] belongs to backgrounds[i] in the comparison
  // after reading.
  for (const AcCmColor& color : backgrounds) hatches.push_back(squareHatch(db, color));
  const AcDbObjectId leader = leaderWith(db, 1, 0.25, 2.5);
  // The leader's own data of "ACAD" stays beside the overrides.
  {
    AcDbLeader* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, leader, kForWrite), eOk);
    // The 0 ends the argument list. The chain stays the test's to release after setXData.
    resbuf* own = acutBuildList(kXdRegAppName, L"ACAD", kXdAsciiString, L"eigene Daten", 0);
    EXPECT_EQ(open->setXData(own), eOk);
    AcCmColor line;
    line.setColorIndex(5);
    // Set after the extended data, so an override must join "ACAD" without displacing the string
    // already there.
    EXPECT_EQ(open->setDimclrd(line), eOk);
    acutRelRb(own);
    open->close();
  }
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());

  // The slice [2:-1] drops the list's name and its opening and closing braces, leaving pairs of
  // variable code and value: 77 1 is dimtad, 147 0.25 dimgap, 41 2.5 dimasz and 176 5 dimclrd. The
  // last print expects the leader's own string first, ahead of the overrides.
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); print(len(d.audit().errors)); "
      "print(*[h.bgcolor for h in d.modelspace().query('HATCH')]); "
      "l = d.modelspace().query('LEADER').first; "
      "print(*[t.value for t in l.get_xdata_list('ACAD', 'DSTYLE')][2:-1]); "
      "print(l.get_xdata('ACAD')[0].value)\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // ezdxf takes the low three bytes as red, green, blue: an index colour shows as (0, 0, index).
  EXPECT_EQ(result.output, "0\n(10, 20, 30) (0, 0, 3) None\n77 1 147 0.25 41 2.5 176 5\neigene Daten\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  for (size_t i = 0; i < hatches.size(); ++i) {
    AcDbHatch* hatch = openIn<AcDbHatch>(read, hatches[i]);
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(hatch->backgroundColor(), backgrounds[i]) << i;
    resbuf* left = hatch->xData(L"HATCHBACKGROUNDCOLOR");
    EXPECT_EQ(left, nullptr) << "the value is the field's, not extended data";
    acutRelRb(left);
    hatch->close();
  }
  AcDbLeader* copy = openIn<AcDbLeader>(read, leader);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->dimtad(), 1);
  // 0.25 and 2.5 are exact in binary, so they can be compared without a tolerance.
  EXPECT_EQ(copy->dimgap(), 0.25);
  EXPECT_EQ(copy->dimasz(), 2.5);
  EXPECT_EQ(copy->dimclrd().colorIndex(), 5);
  resbuf* own = copy->xData(L"ACAD");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->rbnext, nullptr);
  EXPECT_STREQ(own->rbnext->resval.rstring, L"eigene Daten");
  // The chain is the application name, then the string, then nothing.
  EXPECT_EQ(own->rbnext->rbnext, nullptr) << "the overrides are not left in the extended data";
  acutRelRb(own);
  copy->close();
}

}  // namespace

// The line colour is filed after the leader's other fields; a leader filed
// without it reads by block.
TEST(DxfFieldXData, LeaderLineColourFiledAndOlderLeadersByBlock) {
  AcDbDatabase db;
  AcDbLeader leader;
  leader.appendVertex({0, 0, 0});
  AcCmColor rgb;
  rgb.setRGB(10, 20, 30);
  ASSERT_EQ(leader.setDimclrd(rgb), eOk);
  MemoryFiler out(&db);
  ASSERT_EQ(leader.dwgOutFields(&out), eOk);
  std::vector<uint8_t> bytes = out.takeBytes();
  AcDbLeader copy;
  MemoryFiler in(&db, bytes);
  ASSERT_EQ(copy.dwgInFields(&in), eOk);
  EXPECT_EQ(copy.dimclrd(), rgb);

  // Files one colour alone to learn its length in bytes. Cutting that many from the end gives a
  // leader filed without it, which holds only while the colour is the last field filed.
  MemoryFiler colourOnly(&db);
  detail::writeColor(&colourOnly, rgb);
  bytes.resize(bytes.size() - colourOnly.bytes().size());
  AcDbLeader older;
  MemoryFiler olderIn(&db, bytes);
  ASSERT_EQ(older.dwgInFields(&olderIn), eOk);
  EXPECT_TRUE(older.dimclrd().isByBlock());
  // The vertex shows that the fields before the cut are still read.
  EXPECT_EQ(older.numVertices(), 1);
}
