// Every element kind of the frame created in one drawing, written as DXF and
// audited by ezdxf without an error; ezdxf reads back the geometry the kernel
// gave (within 1e-9) and the owner entry of the "qor" extended data.
#include <sstream>

#include "elements/ElementFixture.h"
#include "elements/Image.h"
#include "elements/Line.h"
#include "elements/Point.h"
#include "elements/PointCloud.h"
#include "elements/Ray.h"
#include "elements/Straight.h"
#include "foundation/qorModulCodes.h"

namespace {

using namespace acad;

// The test creates one element of each kind and records for each the text line the script should
// print for it: kind, handle, owner and geometry. The drawing then goes through DXF into the
// script, whose output is compared with those lines as plain text. The order of creation, the
// order of fields and the number format therefore have to stay the same on the C++ and the Python
// side.
class ElementsDxf : public qortest::ElementTest {};

// Point-cloud definitions have no owner, and the audit takes them out as a
// fix: they are read before it.
const char kScript[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def p(v): return ' '.join('%.12g' % c for c in v)
def owner(e):
    if not e.has_xdata('qor'): return '-'
    depth = 0
    for code, value in e.get_xdata('qor'):
        if code == 1002: depth += 1 if value == '{' else -1
        elif code == 1000 and depth == 0: return value
    return '-'
for o in doc.objects:
    if o.dxftype() == 'ACDBPOINTCLOUDDEFEX':
        names = [t.value for t in o.xtags.get_subclass('AcDbPointCloudDefEx') if t.code == 1]
        print('cloud', o.dxf.handle, owner(o), names[0])
auditor = doc.audit()
print('audit', len(auditor.errors))
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'LINE': print('line', e.dxf.handle, owner(e), p(e.dxf.start), p(e.dxf.end))
    elif t == 'POINT': print('point', e.dxf.handle, owner(e), p(e.dxf.location))
    elif t in ('RAY', 'XLINE'): print(t.lower(), e.dxf.handle, owner(e), p(e.dxf.start), p(e.dxf.unit_vector))
    elif t == 'IMAGE':
        w, h = e.dxf.image_size[0], e.dxf.image_size[1]
        print('image', e.dxf.handle, owner(e), p(e.dxf.insert), p(e.dxf.u_pixel * w), p(e.dxf.v_pixel * h),
              e.image_def.dxf.filename)
)";

// Uses the same "%.12g" as p() in the script, so equal coordinates give equal strings. Three such
// numbers take less than 60 characters, which the buffer holds.
std::string text(const AcGePoint3d& p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.12g %.12g %.12g", p.x, p.y, p.z);
  return buffer;
}

TEST_F(ElementsDxf, EveryKindAuditedAndReadBack) {
  const std::string owner = toUtf8(_GetModulCode(kOwner, true).GetWide());
  std::vector<std::string> expected;
  // A failed ASSERT inside the lambda leaves only the lambda: the element's line is then missing
  // from the expected list and the test goes on to the next kind.
  auto expect = [&](const char* kind, AcDbObjectId id, const std::string& geometry) {
    ASSERT_FALSE(id.isNull()) << kind;
    expected.push_back(std::string(kind) + " " + handleOf(id) + " " + owner + " " + geometry);
  };

  const AcGePoint3d start(1.25, 2.5, 0.125), end(1000.5, -20.75, 3);
  expect("line", _ObjectStoLine(kOwner, document, start, end, nullptr), text(start) + " " + text(end));
  const AcGePoint3d position(500000.125, 5700000.25, 41.5);
  expect("point", _ObjectStoPoint(kOwner, document, position, nullptr), text(position));
  const AcGePoint3d base(3, 4, 0);
  // The direction has length 2 on purpose. The script prints the unit vector, so 0 2 0 has to come
  // back as 0 1 0, and the -5 0 0 of the next element as -1 0 0.
  expect("ray", _ObjectStoRay(kOwner, document, base, {0, 2, 0}, nullptr), text(base) + " 0 1 0");
  expect("xline", _ObjectStoStraight(kOwner, document, base, {-5, 0, 0}, nullptr), text(base) + " -1 0 0");
  const std::string picture = QOR_TEST_DATA_DIR "/images/w7h3.png";
  AcDbObjectId image;
  _ObjectStoImage(image, kOwner, document, fromUtf8(picture).c_str(), {10, 20, 0}, AcGeVector3d::kZAxis, {100, 0, 0},
                  50, nullptr);
  // DXF holds the vectors of a single pixel; the script multiplies them by the image size in
  // pixels, which gives back the full width of 100 and height of 50.
  expect("image", image, "10 20 0 100 0 0 0 50 0 " + picture);

  qortest::TempFolder folder;
  // The test writes no scan under this name: only the path stored in the definition is compared.
  const std::string scan = folder.file("scan.rcp");
  AcDbObjectId cloud;
  _ObjectStoPointCloud(cloud, kOwner, document, L"", fromUtf8(scan).c_str(), 0, 0, 0, 0, nullptr);
  ASSERT_FALSE(cloud.isNull());
  EXPECT_EQ(openCount(), 0);

  const qortest::ProgramResult result = ezdxf(kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  std::string line;
  // The script prints the cloud definition first, then the audit count, then the model space, so
  // the first two lines are taken off before the elements are gathered.
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "cloud " + handleOf(cloud) + " " + owner + " " + scan);
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "audit 0") << result.output;
  std::vector<std::string> read;
  while (std::getline(lines, line)) read.push_back(line);
  // Whole lists are compared, so a missing, doubled or reordered element fails as well as a wrong
  // coordinate.
  EXPECT_EQ(read, expected);
}

}  // namespace
