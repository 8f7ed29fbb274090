// 3D faces made from three or four corners: the corner counts refused, edge
// visibility for all edges, and the faces saved as DXF, audited by ezdxf.
#include "elements/Face.h"

#include "elements/ElementFixture.h"
#include "platform/acad/DbFaces.h"

namespace {

using namespace acad;

// Each test face is built from generated corners, and the same formula later gives the expected
// vertices. The faces are checked first in the database and then through a saved DXF file, where
// the edge visibility comes back as one number per face.
class Faces : public qortest::ElementTest {};

// The points follow a parabola in the plane z = 2x: 0 0 0, then 1 1 2, 2 4 4 and 3 9 6. No three
// lie on a line, so every count from 3 up gives a face with an area.
AcGePoint3dArray corners(int count) {
  AcGePoint3dArray points;
  for (int i = 0; i < count; ++i) points.append(AcGePoint3d(i, i * i, 2 * i));
  return points;
}

TEST_F(Faces, CornerCountsAndEdges) {
  const struct {
    int count;
    const wchar_t* message;
  } refused[] = {{0, L"_ObjectStoFace: less than 3 points"},
                 {2, L"_ObjectStoFace: less than 3 points"},
                 {5, L"_ObjectStoFace: more than 4 points"}};
  for (const auto& c : refused) {
    // Emptied for each count, so that the message found belongs to this call.
    clearPrinted();
    EXPECT_TRUE(_ObjectStoFace(kOwner, document, corners(c.count), nullptr, true).isNull()) << c.count;
    EXPECT_NE(printed().find(c.message), std::wstring::npos) << printed();
  }
  const AcDbObjectId triangle = _ObjectStoFace(kOwner, document, corners(3), nullptr, true);
  const AcDbObjectId hidden = _ObjectStoFace(kOwner, document, corners(4), nullptr, false);
  ASSERT_FALSE(triangle.isNull());
  ASSERT_FALSE(hidden.isNull()) << "edges hidden, still appended";
  EXPECT_EQ(ownerOf(hidden), kOwner);
  read<AcDbFace>(triangle, [](const AcDbFace& face) {
    AcGePoint3d third, fourth;
    face.getVertexAt(2, third);
    face.getVertexAt(3, fourth);
    EXPECT_EQ(fourth, third) << "the host's three-point face";
    bool visible = false;
    face.isEdgeVisibleAt(0, visible);
    EXPECT_TRUE(visible);
  });
  read<AcDbFace>(hidden, [](const AcDbFace& face) {
    for (std::uint16_t i = 0; i < 4; ++i) {
      // Set to the opposite of the expected answer, so that a call which does not fill it in fails
      // the test.
      bool visible = true;
      face.isEdgeVisibleAt(i, visible);
      EXPECT_FALSE(visible) << i;
      AcGePoint3d corner;
      face.getVertexAt(i, corner);
      EXPECT_EQ(corner, AcGePoint3d(i, i * i, 2 * i));
    }
  });
  EXPECT_EQ(openCount(), 0);

  const std::string path = dxfFolder.file("faces.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
for face in doc.modelspace().query('3DFACE'):
    print(face.dxf.get('invisible', 0))
)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // The faces come in the order of creation. The triangle has no hidden edge and gives 0; the
  // other has all four edge bits set, 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(result.output, "audit 0\n0\n15\n");
}

}  // namespace
