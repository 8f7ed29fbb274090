// One element of every kind changed through the setting exports, written as
// DXF and read by ezdxf: it audits the file clean and reads back the values
// the setters were given (coordinates to 1e-9, angles in degrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "elements/HatchPatterns.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// Checks the exports against an independent reader: setters change newly created entities, the
// drawing is saved to a temporary folder, and a Python process prints what it reads there. For
// each changed entity the test adds the line the script should print, so the script's output
// format and the expected strings have to change together. Lines carry the entity handle and both
// lists are sorted, which makes the order of entities in the file irrelevant. The second test
// takes the same way for an expanded symbol but compares the complete output. Both need
// /usr/bin/python3 with ezdxf installed.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Prints one line for each model space entity of a listed type; other types print nothing. n
// writes nine decimals and turns values under 5e-10 into plain zero, and a brings angles into one
// turn, so -90 becomes 270.
const char kScript[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
def n(v): return '%.9f' % (0.0 if abs(v) < 5e-10 else v)
def p(v): return ' '.join(n(c) for c in v)
def a(v): return n(v % 360.0)
for e in doc.modelspace():
    t = e.dxftype()
    h = e.dxf.handle
    if t == 'ARC': print(t, h, p(e.dxf.center), n(e.dxf.radius), a(e.dxf.start_angle), a(e.dxf.end_angle))
    elif t == 'ELLIPSE': print(t, h, p(e.dxf.center), p(e.dxf.major_axis), n(e.dxf.ratio), n(e.dxf.start_param), n(e.dxf.end_param))
    elif t == 'LWPOLYLINE': print(t, h, int(e.closed), ' '.join(p(v[:2]) for v in e.get_points()))
    elif t == 'POLYLINE': print(t, h, e.get_mode(), int(e.is_closed), int(e.dxf.flags & 4 != 0), len(e.vertices) > 0)
    elif t == 'HATCH': print(t, h, e.dxf.pattern_name, n(e.dxf.pattern_angle), n(e.dxf.pattern_scale))
    elif t == 'MTEXT': print(t, h, p(e.dxf.insert), p(e.dxf.text_direction))
    elif t == 'IMAGE':
        w, ht = e.dxf.image_size[0], e.dxf.image_size[1]
        print(t, h, p(e.dxf.insert), p(e.dxf.u_pixel * w), p(e.dxf.v_pixel * ht))
    elif t == 'INSERT': print(t, h, e.dxf.name, p(e.dxf.insert), n(e.dxf.xscale), n(e.dxf.yscale), n(e.dxf.zscale), a(e.dxf.rotation))
    elif t == 'LINE': print(t, h, e.rgb, n(e.dxf.lineweight), n(e.transparency))
)";

class ElementExportsDxf : public qortest::ObjectExports {
 protected:
  // The text has to equal the handle ezdxf reports character by character, as lines are compared
  // as strings.
  std::string handleOf(TObjectHandle handle) const {
    return toUtf8(_HandleObjectId(handle).handle().getIntoAsciiBuffer());
  }
  // Counterpart of n in the script with the same threshold. Without it a rounding rest such as
  // -1e-17 would print as "-0.000000000" and fail the text comparison.
  static std::string n(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9f", std::fabs(v) < 5e-10 ? 0.0 : v);
    return text;
  }
  static std::string p(double x, double y, double z) { return n(x) + " " + n(y) + " " + n(z); }
  // Holds the DXF file and the pattern file. gtest builds a new fixture object for each test, so
  // the tests do not share it.
  qortest::TempFolder folder;
};

TEST_F(ElementExportsDxf, SettersReadBackByEzdxf) {
  std::vector<std::string> expected{"audit 0"};
  const TCADVec3 z{0, 0, 1};

  // An arc of 90 degrees from 30 degrees, radius 2.
  const TObjectHandle arc = ObjectStoArc(model, 0, 0, 0, 0, 0, 1, 1, 0, 0, 45, nullptr);
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  // The start vector is relative to the centre and carries both radius and start angle: (1.732, 1)
  // has length 2 and points to 30 degrees. With the sweep of 90 the arc ends at 120.
  const TCADVec3 centre{5, 6, 0}, start{2 * c30, 2 * s30, 0};
  ASSERT_TRUE(ObjectSetArc(model, arc, &centre, &z, &start, 90));
  expected.push_back("ARC " + handleOf(arc) + " " + p(5, 6, 0) + " " + n(2) + " " + n(30) + " " + n(120));

  const TObjectHandle ellipse = ObjectStoEllipse(model, 0, 0, 0, 0, 0, 1, 2, 0, 0, 1, 0, 360, nullptr);
  const TCADVec3 eCentre{10, 0, 0}, major{0, 4, 0};
  // The major axis has length 4 and the minor 1, hence the ratio 0.25. The angles are given in
  // degrees, while DXF stores parameters in radians, so 180 is expected as pi.
  ASSERT_TRUE(ObjectSetEllipse(model, ellipse, &eCentre, &z, &major, 1, 0, 180));
  expected.push_back("ELLIPSE " + handleOf(ellipse) + " " + p(10, 0, 0) + " " + p(0, 4, 0) + " " + n(0.25) + " " +
                     n(0) + " " + n(M_PI));

  const TCADVec3 first[] = {{0, 0, 0}, {1, 0, 0}};
  const TCADVec3 chain[] = {{20, 0, 0}, {25, 0, 0}, {25, 5, 0}};
  const TObjectHandle simple = ObjectStoPolygon(model, 1, first, 2, false, nullptr);
  // The polyline was created open with two vertices; the setter replaces them with three, and the
  // last argument closes it.
  ASSERT_TRUE(ObjectSetPolygon(model, simple, 1, chain, 3, 1));
  expected.push_back("LWPOLYLINE " + handleOf(simple) + " 1 " + n(20) + " " + n(0) + " " + n(25) + " " + n(0) + " " +
                     n(25) + " " + n(5));
  const TObjectHandle fitted = ObjectStoPolygon(model, 3, first, 2, false, nullptr);
  ASSERT_TRUE(ObjectSetPolygon(model, fitted, 3, chain, 3, 1));
  // For the fitted curve only the kind, the closed state, bit 4 of the flags and the presence of
  // vertices are compared, since the test does not calculate the curve's own vertices.
  expected.push_back("POLYLINE " + handleOf(fitted) + " AcDb2dPolyline 1 1 True");

  // The kernel's pattern list: index 2 is ANSI37, which the host finds in
  // its support folder.
  _HatchPatternsFree();
  for (const wchar_t* name : {L"ANSI32", L"ANSI37", L"ANSI31"}) _HatchFindPattern(L"vordefiniert", name, true);
  ASSERT_EQ(_HatchGetName(2), L"ANSI37");
  // The stream is a temporary that ends with this statement, which writes and closes the file
  // before the hatch setter looks for the pattern.
  std::ofstream(folder.file("acad.pat")) << "*ANSI37, crossed\n45, 0,0, 0,0.125\n135, 0,0, 0,0.125\n";
  auto& preferences = com::HostApplication::instance().preferences();
  const std::wstring supportPath = preferences.supportPath;
  preferences.supportPath = fromUtf8(folder.path());
  TObjectHandle square[4];
  const double corners[][2] = {{60, 0}, {64, 0}, {64, 4}, {60, 4}};
  for (int i = 0; i < 4; ++i)
    square[i] =
        ObjectStoLineZ0(model, corners[i][0], corners[i][1], corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], nullptr);
  const TObjectHandle area = ObjectStoArea(model, square, 4, nullptr);
  // The direction carries two values: its angle of 90 degrees becomes the pattern angle and its
  // length 2 the pattern scale.
  const TCADVec3 origin{60, 0, 0}, direction{0, 2, 0};
  const bool styled = ObjectSetAreaHatchStyle(model, area, 2, &origin, &direction, &z);
  // The path is put back before the result is asserted. A failing ASSERT leaves the test at once,
  // and the host preferences would keep pointing at the temporary folder.
  preferences.supportPath = supportPath;
  ASSERT_TRUE(styled);
  expected.push_back("HATCH " + handleOf(area) + " ANSI37 " + n(90) + " " + n(2));

  TTextParams textParams{};
  textParams.height = 2.5;
  const TObjectHandle text = ObjectStoText(model, "Schacht", 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, &textParams, nullptr);
  const TCADVec3 at{80, 5, 0}, towards{80, 6, 0}, none{0, 0, 0};
  ASSERT_TRUE(ObjectSetTextPos(model, text, &at, &towards, &z, &none));
  // The host's insertion point lies beside the position by the text's
  // attachment; the direction is the one given.
  std::string location;
  // The expected insertion point comes from the entity itself, so the DXF line proves that the
  // file carries the stored point. The position that was set is checked through the export below.
  read<AcDbMText>(text, [&](const AcDbMText& m) { location = p(m.location().x, m.location().y, m.location().z); });
  TCADVec3 readAt{}, readTowards{}, readNormal{}, readAlignment{};
  ASSERT_TRUE(ObjectGetTextPos(model, text, &readAt, &readTowards, &readNormal, &readAlignment));
  EXPECT_EQ(p(readAt.x, readAt.y, readAt.z), p(80, 5, 0));
  EXPECT_EQ(p(readTowards.x, readTowards.y, readTowards.z), p(80, 6, 0));
  expected.push_back("MTEXT " + handleOf(text) + " " + location + " " + p(0, 1, 0));

  const std::string imageFile = QOR_TEST_DATA_DIR "/images/w7h3.png";
  const TObjectHandle image = ObjectStoImage(model, imageFile.c_str(), 0, 0, 0, 0, 0, 1, 7, 0, 0, 3, nullptr);
  // The two vectors span the whole image, whereas DXF stores them per pixel, so the script
  // multiplies by the image size. With 7 by 3 pixels, (0, 2, 0) times 7 gives (0, 14, 0) and (-2,
  // 0, 0) times 3 gives (-6, 0, 0).
  ASSERT_TRUE(ObjectSetImageGeoRef(model, image, 90, 1, 0, 0, 14, 0, -6, 0, 0));
  expected.push_back("IMAGE " + handleOf(image) + " " + p(90, 1, 0) + " " + p(0, 14, 0) + " " + p(-6, 0, 0));

  const TObjectHandle piece = ObjectStoLine(model, 0, 0, 0, 1, 1, 0, nullptr);
  const TObjectHandle other = ObjectStoLine(model, 0, 0, 0, 2, 0, 0, nullptr);
  const TObjectHandle schacht = SybCreateSymbolDirectly(model, "Kanal", "Schacht", &piece, 1, 0, 0, 0);
  const TObjectHandle deckel = SybCreateSymbolDirectly(model, "Kanal", "Deckel", &other, 1, 0, 0, 0);
  ASSERT_NE(schacht, nullptr);
  ASSERT_NE(deckel, nullptr);
  const TObjectHandle reference = ObjectStoSymbol(model, schacht, 0, 0, 0, 1, 1, 1, 0, 0, 0, nullptr);
  const TCADVec3 place{100, 2, 0}, scale{2, 3, 1}, rotation{0, 0, 30};
  ASSERT_TRUE(ObjectSetSymbol(model, reference, &place, &scale, &rotation));
  // The definition is exchanged after the placement, so the expected line also shows that
  // position, scales and rotation survive the change to the other symbol.
  ASSERT_TRUE(ObjectSetSybID(model, reference, deckel));
  expected.push_back("INSERT " + handleOf(reference) + " [Kanal]Deckel " + p(100, 2, 0) + " " + n(2) + " " + n(3) +
                     " " + n(1) + " " + n(30));

  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 3, 4, 0, nullptr);
  TObjectParams params{};
  // The parameters are read first and written back as a whole, so the fields not changed below
  // keep the line's own values.
  ASSERT_TRUE(ObjectGetParams(model, line, &params));
  params.Color = 0x0000FF;  // red in the low byte
  params.ColorByLayer = false;
  params.LineWidth = 0.5;
  params.LineWidthByLayer = false;
  ASSERT_TRUE(ObjectSetParams(model, line, &params));
  ASSERT_TRUE(ObjectSetTransparency(model, line, 40));
  // DXF holds the line weight in hundredths of a millimetre, so 0.5 is read as 50, and the
  // transparency of 40 percent as 0.4.
  expected.push_back("LINE " + handleOf(line) + " (255, 0, 0) " + n(50) + " " + n(0.4));

  const std::string path = folder.file("changed.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  // With "-" Python takes the program from standard input, and the path becomes sys.argv[1]. The
  // quotes keep a path with spaces in one piece.
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::vector<std::string> got;
  std::istringstream lines(result.output);
  // Helper lines, such as those drawn for the hatch boundary, can be printed as well, so of the
  // LINE entries only the changed one is kept. The spaces around the handle stop 2A from matching
  // 12A.
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("LINE ", 0) != 0 || l.find(" " + handleOf(line) + " ") != std::string::npos) got.push_back(l);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

// A reference with two attributes expanded with the values as one text: the
// drawing gains the parts and one multi-line text of the values joined by
// "\N", all in one new group, and ezdxf audits it clean.
TEST_F(ElementExportsDxf, ExpandedSymbolWithOneTextReadByEzdxf) {
  // The arc sweeps the full 360 degrees, which is why the script reports a CIRCLE in the group.
  const TObjectHandle pieces[] = {ObjectStoLine(model, 0, 0, 0, 2, 0, 0, nullptr),
                                  ObjectStoArc(model, 0, 0, 0, 0, 0, 1, 1, 0, 0, 360, nullptr)};
  const TObjectHandle symbol = SybCreateSymbolDirectly(model, "Kanal", "Schacht", pieces, 2, 0, 0, 0);
  const TObjectHandle reference = ObjectStoSymbol(model, symbol, 100, 50, 0, 1, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(reference, nullptr);
  AcDbBlockReference* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, _HandleObjectId(reference), kForWrite), eOk);
  const std::pair<const wchar_t*, const wchar_t*> attributes[] = {{L"SCHACHT", L"S12"}, {L"DN", L"300"}};
  double y = 50;
  for (const auto& [tag, value] : attributes) {
    // y falls by one per attribute, from 50 to 49, so DN lies below SCHACHT. Once appended, the
    // attribute belongs to the reference and is closed, not deleted.
    auto* attribute = new AcDbAttribute({101.5, y--, 0}, value, tag);
    AcDbObjectId id;
    EXPECT_EQ(open->appendAttribute(id, attribute), eOk);
    attribute->close();
  }
  // The reference has to be closed before the export opens it by its handle; an object open for
  // writing cannot be opened a second time.
  open->close();
  const TCADVec3 offset{-2, 3, 0};
  const TObjectHandle group = ObjectExpandSymbolEx2(model, reference, false, false, true, &offset, false);
  ASSERT_NE(group, nullptr);

  const char script[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
for name, group in doc.groups:
    print('GROUP', ' '.join(sorted(m.dxftype() for m in group)))
    for m in group:
        if m.dxftype() == 'MTEXT': print('TEXT', m.text)
)";
  const std::string path = folder.file("expanded.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // Comparing the complete output also proves that there is exactly one group and one text in it.
  // The types are sorted by the script, so the order of the members does not count.
  EXPECT_EQ(result.output, "audit 0\nGROUP CIRCLE LINE MTEXT\nTEXT SCHACHT: S12\\NDN: 300\n");
}

}  // namespace
