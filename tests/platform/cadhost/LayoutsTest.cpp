// cadhost opens a drawing with two paper layouts (written by ezdxf) and saves
// it as DXF; ezdxf finds the layouts in tab order with their viewports, each
// with the number, frame and view the fixture gave it.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using qortest::runProgram;

TEST(CadhostLayouts, OpensAndSavesTwoPaperLayouts) {
  const qortest::TempFolder folder;
  const std::string out = folder.file("out.dxf");
  const std::string script = std::string("open ") + QOR_TEST_DATA_DIR + "/layouts/two-layouts.dxf\nsave " + out + "\n";
  const auto result = runProgram("QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'",
                                 script);
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  const auto layouts = runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); print(len(a.errors), len(a.fixes))\n"
      "for n in d.layouts.names_in_taborder():\n"
      "  l = d.layouts.get(n); print(n, l.block_record_name)\n"
      "  for v in l.query('VIEWPORT'): print(' ', v.dxf.id, v.dxf.center, v.dxf.width, v.dxf.height, "
      "v.dxf.view_center_point, v.dxf.view_height, round(v.dxf.view_twist_angle, 9), v.dxf.flags & 16384)\" '" +
      out + "'");
  ASSERT_EQ(layouts.exitCode, 0) << layouts.errors;
  EXPECT_EQ(layouts.output,
            "0 0\n"
            "Model *Model_Space\n"
            "Lageplan *Paper_Space\n"
            "  1 (210.0, 148.5, 0.0) 462.00000000000006 326.70000000000005 (210.0, 148.5, 0.0) 326.70000000000005 0.0 0\n"
            "  3 (150.0, 100.0, 0.0) 200.0 120.0 (50.0, 25.0, 0.0) 60.0 0.0 0\n"
            "Detail *Paper_Space0\n"
            "  1 (210.0, 148.5, 0.0) 462.00000000000006 326.70000000000005 (210.0, 148.5, 0.0) 326.70000000000005 0.0 0\n"
            "  5 (210.0, 150.0, 0.0) 100.0 50.0 (10.0, 20.0, 0.0) 25.0 30.0 16384\n"
            "  6 (350.0, 250.0, 0.0) 60.0 40.0 (80.0, 40.0, 0.0) 80.0 0.0 0\n");
}

}  // namespace
