// Line styles and layers made through the exports, written as DXF and read
// by ezdxf: the dashes and the inscription of a line style made from a
// definition list, the built-in line styles, and the names, colours, line
// types, line weights and frozen and off states of a layer tree.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "ObjectExportsFixture.h"
#include "platform/win/CodePage.h"
#include "support/EzdxfLinetypes.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

const char kLayerScript[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
for layer in doc.layers:
    rgb = layer.rgb
    print('LAYER', layer.dxf.name, '%02x%02x%02x' % rgb if rgb else '-', layer.dxf.linetype,
          layer.dxf.lineweight, int(layer.is_frozen()), int(layer.is_off()))
)";

// The lines of the script's output that begin with head, by the word after it.
std::map<std::string, std::string> linesByName(const std::string& output, const std::string& head) {
  std::map<std::string, std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(head, 0) != 0) continue;
    const std::string rest = line.substr(head.size());
    lines[rest.substr(0, rest.find(' '))] = rest;
  }
  return lines;
}

class LayerExportsDxf : public qortest::ObjectExports {
 protected:
  qortest::ProgramResult ezdxf(const char* script) {
    const std::string path = folder.file("layers.dxf");
    EXPECT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
    return qortest::runProgram("PYTHONIOENCODING=utf-8 /usr/bin/python3 - '" + path + "'", script);
  }
  std::string ours(TLineStyleHandle handle) {
    std::string line = "-";
    read<AcDbLinetypeTableRecord>(LineStyleGetID(handle), [&](const AcDbLinetypeTableRecord& record) {
      line = qortest::describeLinetype(record);
    });
    return line;
  }
  qortest::TempFolder folder;
};

TEST_F(LayerExportsDxf, ALineStyleFromADefinitionListAndTheBuiltIns) {
  TLineStyleDefList list = LineStyleDefListCreate();
  const TCADVec2 start{0, 0}, end{2, 0}, dot{3, 0}, inscription{4, 0};
  ASSERT_TRUE(LineStyleDefListAddLine(list, nullptr, nullptr, nullptr, nullptr, nullptr, &start, &end));
  ASSERT_TRUE(LineStyleDefListAddPoint(list, nullptr, nullptr, nullptr, nullptr, nullptr, &dot));
  ASSERT_TRUE(LineStyleDefListAddText(list, nullptr, nullptr, nullptr, nullptr, nullptr, &inscription, "W", 10, 0.5,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      _ObjectIdHandle(db->textstyle())));
  const TLineStyleHandle made = LineStyleCreate(model, "Test", "Schrift");
  ASSERT_TRUE(LineStyleSetDefList(made, list, 6, false, false, false));
  LineStyleDefListFree(&list);
  ASSERT_GT(LineStyleCount(model), 7);

  const qortest::ProgramResult result = ezdxf(qortest::dxfLinetypesScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::set<std::string> seen;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) seen.insert(line);

  // The walk: dash 2, gap 1 to the point, the dot, the gap that carries the
  // text at 4, and the rest of the 6 as a gap.
  const std::string expected = ours(made);
  EXPECT_EQ(expected.substr(0, expected.find(" r=")), "[Test]Schrift 2 -1 0 -1 text=W s=0.5");
  EXPECT_EQ(expected.substr(expected.find(" x=")), " x=0 y=0 -2");
  EXPECT_TRUE(seen.count(expected)) << expected << "\n" << result.output;
  read<AcDbLinetypeTableRecord>(LineStyleGetID(made), [](const AcDbLinetypeTableRecord& record) {
    EXPECT_EQ(record.patternLength(), 6);
    EXPECT_EQ(record.shapeRotationAt(3), 10) << "the module's rotation, unchanged";
  });

  const char* const builtIns[] = {"durchgezogen", "gepunktet", "gestrichelt", "langer Strich",
                                  "langer Strich Strich Strich", "Strich Punkt", "Strich Punkt Punkt"};
  for (const char* name : builtIns) {
    const TLineStyleHandle handle = LineStyleFindByName(model, "System", name, nullptr);
    ASSERT_NE(handle, nullptr) << name;
    EXPECT_TRUE(seen.count(ours(handle))) << ours(handle) << "\n" << result.output;
  }
}

TEST_F(LayerExportsDxf, ALayerTreeWithItsAttributesAndVisibility) {
  const TLineStyleHandle dashed = LineStyleFindByName(model, "System", "gestrichelt", nullptr);
  const TLayerHandle a = LayerCreate(model, "A", 0x0000FF, true, true, false, false, 0, 0.25, nullptr, nullptr);
  const TLayerHandle b = LayerCreate(model, "B", 0x00FF00, true, true, false, false, 0, 0.5, dashed, a);
  const TLayerHandle c = LayerCreate(model, "C", 0x563412, true, true, false, false, 0, 0.35, nullptr, b);
  const TLayerHandle d = LayerCreate(model, "D", 0x808080, true, true, false, false, 0, 0.18, nullptr, nullptr);
  ASSERT_TRUE(a && b && c && d);

  qortest::ProgramResult result = ezdxf(kLayerScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("audit 0\n"), std::string::npos) << result.output;
  std::map<std::string, std::string> layers = linesByName(result.output, "LAYER ");
  // Colours as red, green, blue: the packed value's low byte is red.
  EXPECT_EQ(layers["A"], "A ff0000 Continuous 25 0 0");
  EXPECT_EQ(layers["[A]-B"], "[A]-B 00ff00 [System]gestrichelt 50 0 0");
  EXPECT_EQ(layers["[[A]-B]-C"], "[[A]-B]-C 123456 Continuous 35 0 0");

  // Hiding B freezes and switches off B and C; the current layer D is only
  // switched off, as the host does not freeze it.
  ASSERT_EQ(db->setClayer(_HandleObjectId(LayerGetID(d))), eOk);
  LayerSetVisible(b, false);
  LayerSetVisible(d, false);
  EXPECT_FALSE(LayerGetVisible(b));
  result = ezdxf(kLayerScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  layers = linesByName(result.output, "LAYER ");
  EXPECT_EQ(layers["A"], "A ff0000 Continuous 25 0 0");
  EXPECT_EQ(layers["[A]-B"], "[A]-B 00ff00 [System]gestrichelt 50 1 1");
  EXPECT_EQ(layers["[[A]-B]-C"], "[[A]-B]-C 123456 Continuous 35 1 1");
  EXPECT_EQ(layers["D"], "D 808080 Continuous 18 0 1");

  LayerSetVisible(b, true);
  result = ezdxf(kLayerScript);
  layers = linesByName(result.output, "LAYER ");
  EXPECT_EQ(layers["[[A]-B]-C"], "[[A]-B]-C 123456 Continuous 35 0 0") << "the layers below follow back";
}

}  // namespace
