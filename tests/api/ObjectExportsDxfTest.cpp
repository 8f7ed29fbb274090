// One element of every kind made through the creating exports, written as
// DXF and read by ezdxf: it audits the file clean and reads the entity types,
// coordinates (to 1e-9), angles, the fill polygon's loop order, the groups'
// members and the owner entry of the "qor" extended data the kernel wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "elements/HatchPatterns.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbHatch.h"
#include "platform/com/HostApplication.h"
#include "platform/acad/DbMText.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// The initializer runs before main starts the tests, which is when googletest must learn of an
// environment. Googletest takes ownership of the object, so nothing here deletes it, and the
// constant exists just to carry the call.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Prints one line per entity and per group in the format that head, n and p build on the C++ side,
// so a change here needs the same change there. Angles are taken modulo 360, which turns -90 into
// 270. The owner is the first string (code 1000) outside braces. A polygon's repeated closing
// vertex is dropped before counting, and the sign of the shoelace sum gives the loop's direction.
const char kScript[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
def n(v): return '%.9f' % (0.0 if abs(v) < 5e-10 else v)
def p(v): return ' '.join(n(c) for c in v)
def a(v): return n(v % 360.0)
def owner(e):
    if not e.has_xdata('qor'): return '-'
    depth = 0
    for code, value in e.get_xdata('qor'):
        if code == 1002: depth += 1 if value == '{' else -1
        elif code == 1000 and depth == 0: return value
    return '-'
for e in doc.modelspace():
    t = e.dxftype()
    head = '%s %s %s' % (t, e.dxf.handle, owner(e))
    if t == 'POINT': print(head, p(e.dxf.location))
    elif t == 'LINE': print(head, p(e.dxf.start), p(e.dxf.end))
    elif t == 'ARC': print(head, p(e.dxf.center), n(e.dxf.radius), a(e.dxf.start_angle), a(e.dxf.end_angle))
    elif t == 'CIRCLE': print(head, p(e.dxf.center), n(e.dxf.radius))
    elif t == 'ELLIPSE': print(head, p(e.dxf.center), p(e.dxf.major_axis), n(e.dxf.ratio))
    elif t == 'LWPOLYLINE': print(head, int(e.closed), ' '.join(p(v[:2]) for v in e.get_points()))
    elif t == 'POLYLINE': print(head, e.get_mode(), int(e.dxf.flags & 4 != 0))
    elif t == 'MPOLYGON':
        v = [tuple(x[:2]) for x in e.paths[0].vertices]
        if len(v) > 1 and v[0] == v[-1]: v = v[:-1]
        area = sum(v[i][0] * v[(i + 1) % len(v)][1] - v[(i + 1) % len(v)][0] * v[i][1] for i in range(len(v)))
        print(head, len(v), 'ccw' if area > 0 else 'cw', e.dxf.pattern_name)
    elif t == 'HATCH': print(head, e.dxf.solid_fill, e.dxf.pattern_name)
    elif t == 'MTEXT': print(head, p(e.dxf.insert), e.text)
    elif t == 'IMAGE':
        w, h = e.dxf.image_size[0], e.dxf.image_size[1]
        print(head, p(e.dxf.insert), p(e.dxf.u_pixel * w), p(e.dxf.v_pixel * h))
    elif t in ('RAY', 'XLINE'): print(head, p(e.dxf.start), p(e.dxf.unit_vector))
    else: print(head)
for name, group in doc.groups:
    print('GROUP', '*' if name.startswith('*') else name, group.dxf.selectable,
          ' '.join(sorted(m.dxf.handle for m in group)))
)";

// Builds the expected lines in the script's own spelling, so that the comparison is one of plain
// strings.
class ObjectExportsDxf : public qortest::ObjectExports {
 protected:
  // The export's handle is turned into an object id and that id's database handle into text, which
  // is what ezdxf reports as the entity's handle.
  std::string handleOf(TObjectHandle handle) const {
    return toUtf8(_HandleObjectId(handle).handle().getIntoAsciiBuffer());
  }
  // The three fields an entity line starts with: type, handle and owner. The expected owner is the
  // module code of kModule, the module whose model makes the elements.
  std::string head(const char* type, TObjectHandle handle) const {
    return std::string(type) + " " + handleOf(handle) + " " + toUtf8(_GetModulCode(kModule, true).GetWide());
  }
  // Values below 5e-10 are written as 0.0, as in the script; a tiny negative value would otherwise
  // print as -0.000000000 and differ from 0.000000000.
  static std::string n(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9f", std::fabs(v) < 5e-10 ? 0.0 : v);
    return text;
  }
  static std::string p(double x, double y, double z) { return n(x) + " " + n(y) + " " + n(z); }
  static std::string p(const AcGePoint3d& v) { return p(v.x, v.y, v.z); }
  qortest::TempFolder folder;
};

// The expected lines are gathered while the elements are made, and the script's output is compared
// with them as a whole. An entity too many, such as a leftover helper line, therefore fails the
// test just as a missing one does.
TEST_F(ObjectExportsDxf, EveryKindAuditedAndReadBackByEzdxf) {
  // The kernel's pattern list reaches index 3, a predefined pattern the
  // host finds in its support folder.
  _HatchPatternsFree();
  // The order matters: the third name added has to land on index 3, the number passed to
  // ObjectStoHatchedArea further down.
  for (const wchar_t* name : {L"ANSI32", L"ANSI37", L"ANSI31"}) _HatchFindPattern(L"vordefiniert", name, true);
  ASSERT_EQ(_HatchGetName(3), L"ANSI31");
  // The temporary stream closes at the end of the statement, so the pattern is on disk before the
  // host looks for it.
  std::ofstream(folder.file("acad.pat")) << "*ANSI31, diagonal\n45, 0,0, 0,0.125\n";
  auto& preferences = com::HostApplication::instance().preferences();
  // The preference belongs to the host application and not to this test, so it is put back once
  // the patterned hatch exists. The assertions in add and read leave only those functions, so a
  // failure there still reaches the restoring line.
  const std::wstring supportPath = preferences.supportPath;
  preferences.supportPath = fromUtf8(folder.path());
  std::vector<std::string> expected{"audit 0"};
  // A null handle fails the test but returns only from the lambda: the remaining elements are
  // still made, and the failed one has no expected line.
  const auto add = [&](TObjectHandle handle, const char* type, const std::string& rest) {
    ASSERT_NE(handle, nullptr) << type;
    expected.push_back(head(type, handle) + (rest.empty() ? "" : " " + rest));
  };

  add(ObjectStoPoint(model, 1, 2, 3, nullptr), "POINT", p(1, 2, 3));
  add(ObjectStoLine(model, 0, 0, 0, 3, 4, 0, nullptr), "LINE", p(0, 0, 0) + " " + p(3, 4, 0));
  // The start vector (2, 0, 0) gives radius 2 and start angle 0. A sweep of -90 runs clockwise to
  // 270, and since DXF arcs run counterclockwise, the same arc reads back as 270 to 0.
  add(ObjectStoArc(model, 10, 0, 0, 0, 0, 1, 2, 0, 0, -90, nullptr), "ARC",
      p(10, 0, 0) + " " + n(2) + " " + n(270) + " " + n(0));
  // A sweep of exactly 360 becomes a circle, while the next call, 0.00001 degrees short of it,
  // must stay an arc.
  add(ObjectStoArc(model, 20, 0, 0, 0, 0, 1, 2, 0, 0, 360, nullptr), "CIRCLE", p(20, 0, 0) + " " + n(2));
  add(ObjectStoArc(model, 30, 0, 0, 0, 0, 1, 2, 0, 0, 359.99999, nullptr), "ARC",
      p(30, 0, 0) + " " + n(2) + " " + n(0) + " " + n(359.99999));
  // DXF wants the longer axis as the major one. The given vector has length 2 and the other axis
  // 5, so the axes swap: major axis (0, 5, 0), ratio 2 / 5 = 0.4.
  add(ObjectStoEllipse(model, 40, 0, 0, 0, 0, 1, 2, 0, 0, 5, 0, 360, nullptr), "ELLIPSE",
      p(40, 0, 0) + " " + p(0, 5, 0) + " " + n(0.4));
  const TCADVec3 chain[] = {{0, 10, 0}, {5, 10, 0}, {5, 15, 0}};
  // The leading 1 is the closed flag; x and y of the three vertices follow without z.
  add(ObjectStoPolygon(model, 1, chain, 3, true, nullptr), "LWPOLYLINE",
      "1 " + n(0) + " " + n(10) + " " + n(5) + " " + n(10) + " " + n(5) + " " + n(15));
  // The last 1 says that bit 4 of the polyline flags, the spline-fit bit, is set.
  add(ObjectStoPolygon(model, 3, chain, 3, false, nullptr), "POLYLINE", "AcDb2dPolyline 1");
  // Emptied first, so that the message looked for below can only come from the one-point call.
  // That call warns but still makes a polyline.
  clearPrinted();
  add(ObjectStoPolygon(model, 1, chain, 1, false, nullptr), "LWPOLYLINE", "0 " + n(0) + " " + n(10));
  EXPECT_NE(printed().find(L"_ObjectStoPolygon: less than 2 points"), std::wstring::npos);
  // The shoelace sum of these points is 200 - 216 + 0 = -16, so they run clockwise; the loop must
  // still be read back counterclockwise.
  const TCADVec3 clockwise[] = {{50, 0, 0}, {50, 4, 0}, {54, 0, 0}};
  add(ObjectStoFillPolygon(model, clockwise, 3, true, nullptr), "MPOLYGON", "3 ccw SOLID");

  TObjectHandle square[4];
  // The index (i + 1) % 4 closes the square: the fourth line runs from (60, 4) back to (60, 0).
  const double corners[][2] = {{60, 0}, {64, 0}, {64, 4}, {60, 4}};
  for (int i = 0; i < 4; ++i) {
    square[i] = ObjectStoLineZ0(model, corners[i][0], corners[i][1], corners[(i + 1) % 4][0],
                                corners[(i + 1) % 4][1], nullptr);
    add(square[i], "LINE",
        p(corners[i][0], corners[i][1], 0) + " " + p(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], 0));
  }
  add(ObjectStoArea(model, square, 4, nullptr), "HATCH", "1 SOLID");
  const TCADVec3 origin{70, 0, 0}, direction{1, 0, 0}, normal{0, 0, 1};
  // The result is not passed to add at once, because its pattern name has to be read from the
  // entity first.
  const TObjectHandle patterned = ObjectStoHatchedArea(model, square, 4, 3, &origin, &direction, &normal, 2, nullptr);
  std::string pattern;
  read<AcDbHatch>(patterned, [&](const AcDbHatch& h) { pattern = toUtf8(h.patternName()); });
  preferences.supportPath = supportPath;
  add(patterned, "HATCH", "0 " + pattern);
  // The line added above compares the file with the drawing only; this check ties the drawing's
  // name to the pattern asked for.
  EXPECT_EQ(pattern, "ANSI31");

  TTextParams textParams{};
  textParams.height = 2.5;
  const TObjectHandle text =
      ObjectStoText(model, "Schacht 7", 80, 0, 0, 81, 0, 0, 0, 0, 1, 0, 0, 0, &textParams, nullptr);
  // Position and contents are taken from the entity as stored, so this case checks that the DXF
  // agrees with the drawing, not where the export places text.
  std::string placed;
  read<AcDbMText>(text, [&](const AcDbMText& m) { placed = p(m.location()) + " " + toUtf8(m.contents()); });
  add(text, "MTEXT", placed);
  const std::string image = QOR_TEST_DATA_DIR "/images/w7h3.png";
  // The script multiplies the vectors for one pixel by the image's pixel size, which gives back
  // the full edges of 7 and 3 units.
  add(ObjectStoImage(model, image.c_str(), 90, 0, 0, 0, 0, 1, 7, 0, 0, 3, nullptr), "IMAGE",
      p(90, 0, 0) + " " + p(7, 0, 0) + " " + p(0, 3, 0));
  // The direction (0, 2, 0) is read back with unit length, as (0, 1, 0); the straight below goes
  // from (3, 0, 0) to (1, 0, 0) in the same way.
  add(ObjectStoRay(model, 100, 0, 0, 0, 2, 0, nullptr), "RAY", p(100, 0, 0) + " " + p(0, 1, 0));
  add(ObjectStoStraight(model, 110, 0, 0, 3, 0, 0, nullptr), "XLINE", p(110, 0, 0) + " " + p(1, 0, 0));

  const TObjectHandle members[] = {square[0], square[1]};
  ASSERT_NE(ObjectStoGroup(model, members, 2), nullptr);
  ASSERT_NE(ObjectStoNamedGroup(model, "Haltung", members, 2), nullptr);
  // ezdxf hands the members in no fixed order: both sides sort them.
  std::vector<std::string> handles{handleOf(square[0]), handleOf(square[1])};
  std::sort(handles.begin(), handles.end());
  const std::string memberHandles = handles[0] + " " + handles[1];
  // The script shortens a name beginning with an asterisk to the asterisk alone, so the generated
  // part of an anonymous group's name does not matter. The digit is the selectable flag: 0 for the
  // anonymous group, 1 for the named one.
  expected.push_back("GROUP * 0 " + memberHandles);
  expected.push_back("GROUP Haltung 1 " + memberHandles);

  const std::string path = folder.file("objects.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  // The dash makes Python read its program from standard input, where kScript goes, and leaves the
  // path as sys.argv[1].
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::vector<std::string> got;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // Both sides are sorted because the order of the entities in the file is not part of what is
  // tested.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

}  // namespace
