// Every kind of area written as DXF: solid, patterned with a pattern file the
// kernel wrote, masking, one bounded by a closed polyline and one whose loops
// were replaced. ezdxf audits the file clean and reads the loop vertices the
// kernel made, and the patterned hatch's pattern lines are those of the .pat
// file as ezdxf parses it, after the hatch's pattern angle and scale.
#include <cmath>
#include <sstream>

#include "elements/Area.h"
#include "elements/AreaFill.h"
#include "elements/AreaFixture.h"
#include "elements/HatchLoopEdges.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"

namespace {

using namespace acad;

// Builds two lists of text lines about the same hatches, one from the open drawing and one printed
// by a Python script that reads the DXF file, and expects them to match. Each area is created and
// edited first; then expectHatch queues its attribute line and collects its loops through loopsOf.
// Once the areas exist, the drawing is written and the script runs on it. The comparison is
// textual, so number here and n in the script have to format coordinates identically.
class AreasDxf : public qortest::AreaTest {
 protected:
  // Adds four separate lines, each starting where the one before ended, counter-clockwise from the
  // lower left corner. The modulo closes the ring: for i = 3 the line runs from corner 3 back to
  // corner 0. square(10, 20, 0) covers x from 20 to 30.
  AcDbObjectIdArray square(double size, double x, double y) {
    AcDbObjectIdArray ids;
    const AcGePoint3d corners[] = {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
    for (int i = 0; i < 4; ++i) ids.append(add(new AcDbLine(corners[i], corners[(i + 1) % 4])));
    return ids;
  }

  // The loops as the kernel hands them out: "path <handle> <loop>" and the
  // points, nine decimals.
  std::string loopsOf(AcDbObjectId id) {
    std::ostringstream out;
    read<AcDbHatch>(id, [&](const AcDbHatch& hatch) {
      for (int loop = 0; loop < hatch.numLoops(); ++loop) {
        out << "path " << handleOf(id) << " " << loop;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        // The polyline form is asked for first; a false result means the loop has to be read as
        // edges. The two forms print differently, "x,y" per vertex against "start>end" per edge,
        // and the script makes the same distinction by path type.
        if (_HatchGetPolylineLoop(&hatch, loop, vertices, bulges)) {
          for (const AcGePoint2d& v : vertices) out << " " << number(v.x) << "," << number(v.y);
        } else {
          AcGeVoidPointerArray edges;
          AcGeIntArray types;
          _HatchGetEdgeLoop(&hatch, loop, edges, types);
          for (int i = 0; i < edges.length(); ++i) {
            AcGePoint2d start, end;
            _EdgeGetEndPoints(edges[i], types[i], start, end);
            out << " " << number(start.x) << "," << number(start.y) << ">" << number(end.x) << "," << number(end.y);
            // The edge curves arrive as untyped pointers and are released here, after their end
            // points have been read. The cast is needed because deleting a void pointer would run
            // no destructor.
            delete static_cast<AcGeCurve2d*>(edges[i]);
          }
        }
        out << "\n";
      }
    });
    return out.str();
  }
  static std::string number(double v) {
    char text[40];
    // A tiny negative such as -1e-12 would print as "-0.000000000" and differ from a plain zero,
    // so anything that rounds to zero at nine decimals is printed as 0.0.
    std::snprintf(text, sizeof text, "%.9f", std::fabs(v) < 5e-10 ? 0.0 : v);
    return text;
  }
};

// Takes the DXF file as first argument and the folder of .pat files as second. same_angle compares
// modulo a full turn: 360 against 0 gives 540 % 360 - 180 = 0, so they count as equal.
const char kScript[] = R"(
import sys, ezdxf, math
from ezdxf.tools import pattern
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
def n(v): return '%.9f' % (0.0 if abs(v) < 5e-10 else v)
def close(a, b): return abs(a - b) <= 1e-9
def same_angle(a, b): return abs((a - b + 180) % 360 - 180) <= 1e-9
for e in doc.modelspace().query('HATCH'):
    h = e.dxf.handle
    print('hatch', h, e.dxf.solid_fill, e.dxf.pattern_name, e.dxf.associative, len(e.get_xdata('qor')) > 0)
    for i, path in enumerate(e.paths):
        text = 'path %s %d' % (h, i)
        if path.type == ezdxf.entities.BoundaryPathType.POLYLINE:
            text += ''.join(' %s,%s' % (n(v[0]), n(v[1])) for v in path.vertices)
        else:
            text += ''.join(' %s,%s>%s,%s' % (n(g.start[0]), n(g.start[1]), n(g.end[0]), n(g.end[1])) for g in path.edges)
        print(text)
    if not e.dxf.solid_fill and e.pattern:
        name = e.dxf.pattern_name
        written = pattern.parse(open(sys.argv[2] + '/' + name + '.pat', encoding='cp1252').read())[name]
        expected = pattern.scale_pattern(written, e.dxf.pattern_scale, e.dxf.pattern_angle)
        got = [[l.angle, l.base_point, l.offset, l.dash_length_items] for l in e.pattern.lines]
        same = len(got) == len(expected) and all(
            same_angle(g[0], x[0]) and all(close(a, b) for a, b in zip(g[1], x[1])) and
            all(close(a, b) for a, b in zip(g[2], x[2])) and len(g[3]) == len(x[3]) and
            all(close(a, b) for a, b in zip(g[3], x[3])) for g, x in zip(got, expected))
        print('pattern', h, name, len(got), 'as written' if same else 'differs %r %r' % (got, expected))
)";

TEST_F(AreasDxf, EveryKindAuditedAndReadBack) {
  std::vector<std::string> expected{"audit 0"};
  std::string paths;
  const auto expectHatch = [&](AcDbObjectId id, const char* rest) {
    // A failed ASSERT leaves only this lambda; the test itself runs on, already marked as failed.
    ASSERT_FALSE(id.isNull());
    // The rest of the line holds, in the script's order, the solid fill flag, the pattern name,
    // the associative flag and whether the hatch carries "qor" extended data.
    expected.push_back("hatch " + handleOf(id) + " " + rest);
    paths += loopsOf(id);
  };

  AcDbObjectIdArray ids = square(10, 0, 0);
  AcDbObjectId solid;
  _ObjectStoFilledArea(solid, kOwner, document, ids, 1, 1, L"ObjectStoArea", nullptr);
  expectHatch(solid, "1 SOLID 1 True");

  // A pattern of two dashed families at 37.5 and -52.5 degrees, the hatch
  // turned by 20 degrees and scaled by 2.5.
  AcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db->linetypeTableId(), kForWrite), eOk);
  auto* record = new AcDbLinetypeTableRecord;
  record->setName(L"strich");
  // The number of dashes comes before their lengths, which are set by index. A positive length is
  // a stroke and a negative one a gap, so 0.75 and 0.25 add up to the pattern length of 1.
  record->setNumDashes(2);
  record->setDashLengthAt(0, 0.75);
  record->setDashLengthAt(1, -0.25);
  record->setPatternLength(1);
  AcDbObjectId dashed;
  ASSERT_EQ(table->add(dashed, record), eOk);
  // The table owns the record once it is added, so the record is closed and not deleted. Both are
  // closed before the line style is made from the linetype.
  record->close();
  table->close();
  const TLineStyleHandle style = _LineStyleHandleGet(document, dashed, true);
  ASSERT_GT(_HatchCreateWithLineStyle(document, style, 0.3, 37.5, 0, style, 0.7, 0, 0, false, L"schraeg", L"Peer"),
            0);
  ids = square(10, 20, 0);
  AcDbObjectId patterned;
  _ObjectStoHatchedArea(patterned, kOwner, document, ids, {20, 0, 0}, {std::cos(20 * M_PI / 180), std::sin(20 * M_PI / 180), 0},
                        {0, 0, 0}, L"schraeg", L"Peer", 1, nullptr, 2);
  ASSERT_FALSE(patterned.isNull());
  // The names come in the opposite order to the calls above, and a swap would still compile. One
  // vector carries turn and scale: its length is 2.5 and its direction 20 degrees, about (2.349,
  // 0.855).
  ASSERT_TRUE(_ObjectSetAreaHatchStyle(document, patterned, L"Peer", L"schraeg", {20, 0, 0},
                                       {2.5 * std::cos(20 * M_PI / 180), 2.5 * std::sin(20 * M_PI / 180), 0}, {}));
  expectHatch(patterned, "0 Peer--schraeg 1 True");

  ids = square(5, 40, 0);
  AcDbObjectId masking;
  _ObjectStoFilledArea(masking, kOwner, document, ids, 0, 0, L"ObjectStoArea", nullptr);
  // Masking is no solid fill but a hatch with a pattern of its own, so the script also looks for
  // Freistellen.pat and prints a pattern line for it.
  expectHatch(masking, "0 Freistellen 1 True");

  auto* outline = new AcDbPolyline;
  for (const AcGePoint2d& p : {AcGePoint2d(60, 0), AcGePoint2d(70, 0), AcGePoint2d(65, 8.5)})
    outline->addVertexAt(outline->numVerts(), p);
  outline->setClosed(true);
  // Empties the array, which still holds the four lines of the masking square, so that the
  // polyline is the sole boundary.
  ids.setLogicalLength(0);
  ids.append(add(outline));
  AcDbObjectId bounded;
  _ObjectStoFilledArea(bounded, kOwner, document, ids, 3, 1, L"ObjectStoArea", nullptr);
  expectHatch(bounded, "1 SOLID 1 True");

  // Loops added and replaced keep a file ezdxf reads the same.
  ids = square(30, 100, 0);
  AcDbObjectId replaced;
  _ObjectStoFilledArea(replaced, kOwner, document, ids, 1, 1, L"ObjectStoArea", nullptr);
  ids = square(5, 105, 5);
  ASSERT_EQ(_ObjectAddAreaLoop(db, replaced, ids), 1);
  ids = square(5, 115, 15);
  // Index 1 is the loop just added, as the outer boundary is loop 0. The new square spans 115 to
  // 120 by 15 to 20, still inside the outer one.
  ASSERT_TRUE(_ObjectSetAreaLoop(db, replaced, 1, ids, 1));
  expectHatch(replaced, "1 SOLID 1 True");

  std::istringstream lines(paths);
  for (std::string line; std::getline(lines, line);) expected.push_back(line);
  expected.push_back("pattern " + handleOf(patterned) + " Peer--schraeg 2 as written");
  expected.push_back("pattern " + handleOf(masking) + " Freistellen 1 as written");

  const std::string path = dxfFolder.file("areas.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  // The dash makes Python read its program from standard input; the drawing and the folder then
  // become argv[1] and argv[2]. The quotes keep paths with spaces whole.
  const qortest::ProgramResult result =
      qortest::runProgram("/usr/bin/python3 - '" + path + "' '" + qortest::areaSupportFolder().path() + "'", kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::vector<std::string> got;
  std::istringstream out(result.output);
  for (std::string line; std::getline(out, line);) got.push_back(line);
  // ezdxf lists hatches, then their paths, per hatch: compare as sets of
  // lines in the kernel's order of kinds.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  // Sorting keeps duplicates, so a line printed twice or missing fails as well as a changed one.
  EXPECT_EQ(got, expected);
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
