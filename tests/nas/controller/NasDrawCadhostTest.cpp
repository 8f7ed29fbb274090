// The cadastral map as the operator reaches it in cadhost: a drawing bound to
// the municipality with arcs, the initialisation question answered, the
// probe's NasShowAll, the timers, then the map saved as DXF for ezdxf and the
// database beside it, and the screenshot read back at the pixels of every
// parcel vertex.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "NasCadhostFixture.h"
#include "platform/acad/Documents.h"
#include "platform/acad/GsView.h"
#include "platform/acad/HostServices.h"
#include "support/RunProgram.h"

namespace {

using nastest::NasCadhost;

// Builds a bound drawing and its database, lets cadhost draw and save the map, and checks the
// results in three ways. A Python script compares the DXF with the database and prints the parcel
// vertices, which are collected here. The saved drawing is then opened in this process and its
// picture must equal cadhost's screenshot pixel for pixel. Last, the picture is taken again on
// white and each collected vertex is looked up in it, so the last check depends on the vertex list
// of the first and on the size compared in the second.
struct Vertex {
  double x, y;
};

TEST_F(NasCadhost, TheOperatorsMapFollowsTheViewAndSavesAsTheDatabaseHoldsIt) {
  const std::string drawing = folder.file("muni.dwg");
  // The drawing comes first and the database after it; they meet only through the name, muni in
  // the parameters and muni_qorALKIS.sqlite in the folder.
  auto made = run("",
                  "qorMod23Start\n"
                  "qorMod23Cmd0 \"ModelSetCoordSystem model 25832; NasSetParams model "
                  "'DataTarget=SQLite\\nDatabase=muni' 1 0\"\n"
                  "expect Ergebnis: NasSetParams -> 1\n"
                  "save " +
                      drawing + "\n");
  ASSERT_EQ(made.exitCode, 0) << made.errors << made.output;
  const std::string xml = folder.file("arcs.xml"), sqlite = folder.file("muni_qorALKIS.sqlite");
  const auto generated =
      qortest::runProgram(std::string("/usr/bin/python3 '") + NASGEN_PATH + "' bda '" + xml + "' --arcs");
  ASSERT_EQ(generated.exitCode, 0) << generated.errors;
  const auto database =
      qortest::runProgram(std::string("'") + MAKE_NAS_DATABASE_PATH + "' '" + xml + "' '" + sqlite + "'");
  ASSERT_EQ(database.exitCode, 0) << database.errors << database.output;

  const std::string dxf = folder.file("map.dxf"), png = folder.file("map.png"), saved = folder.file("map.dwg");
  // The timers run before the saves and the screenshot, so all three outputs show the same
  // finished state of the map.
  const auto result = run(drawing,
                          "answer yes\n"
                          "qorMod23Start\n"
                          "qorMod23Cmd0 \"NasShowAll model\"\n"
                          "expect ALKIS: Daten werden initialisiert ..\n"
                          "timers\ntimers\n"
                          "save " + dxf + "\n"
                          "save " + saved + "\n"
                          "screenshot " + png + "\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  EXPECT_EQ(result.output.find("not found"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("_ViewSetWind"), std::string::npos) << "the view's record takes the new window";

  const auto checked = qortest::runProgram(std::string("/usr/bin/python3 '") + NAS_CHECK_MAP_DXF + "' '" + dxf +
                                           "' '" + sqlite + "'");
  EXPECT_EQ(checked.exitCode, 0) << checked.errors << checked.output.substr(checked.output.find("PARCELS"));
  EXPECT_NE(checked.output.find("PARCELS 140\n"), std::string::npos);
  std::vector<Vertex> vertices;
  std::istringstream lines(checked.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("V ", 0) == 0) {
      // A line such as "V 10.5 20.25" loses its first two characters and gives x 10.5 and y 20.25.
      Vertex v{};
      std::istringstream(line.substr(2)) >> v.x >> v.y;
      vertices.push_back(v);
    }
  // More than 560 vertices. This also keeps the last comparison from passing on an empty list,
  // where 0 lit pixels would equal 0 vertices.
  ASSERT_GT(vertices.size(), 140u * 4);

  // The screenshot is the renderer's picture of the saved view: the same
  // pixels the host gives for the drawing opened here.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  auto& manager = acad::AcApDocManager::instance();
  ASSERT_TRUE(manager.openDocument(win::WideFromUtf8(saved).c_str(), true));
  // The lambda returns nothing, as the fatal assertion inside requires; that assertion leaves only
  // the lambda, not the test.
  const auto shot = [](std::vector<std::uint32_t>& rgb, int& w, int& h) {
    acad::AcGsScreenShot* picture = acad::acgsGetScreenShot(2);
    ASSERT_NE(picture, nullptr);
    int depth = 0;
    picture->getSize(w, h, depth);
    rgb.assign(static_cast<std::size_t>(w) * h, 0);
    for (int row = 0; row < h; ++row)
      for (int column = 0; column < w; ++column) {
        const auto* p = static_cast<const std::uint8_t*>(picture->getScanline(column, row));
        // The first byte goes to the lowest place: 0x10, 0x20, 0x30 become 0x302010, the layout in
        // which the PNG's pixels are compared below.
        rgb[static_cast<std::size_t>(row) * w + column] = p[0] | p[1] << 8 | p[2] << 16;
      }
    picture->release();
  };
  std::vector<std::uint32_t> host;
  int hostWidth = 0, hostHeight = 0;
  shot(host, hostWidth, hostHeight);
  // The sizes must agree before the loop, which indexes the host's picture with the width of the
  // PNG.
  ASSERT_EQ(hostWidth, width);
  ASSERT_EQ(hostHeight, height);
  int differing = 0;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      // Cairo keeps a pixel as a 32-bit value in native byte order, and a row may be longer than
      // width times 4, hence the stride. The mask removes the top byte, which is no colour:
      // 0xFF302010 is compared as 0x302010.
      std::uint32_t value = 0;
      std::memcpy(&value, data + row * stride + column * 4, 4);
      if ((value & 0xFFFFFFu) != host[static_cast<std::size_t>(row) * width + column]) ++differing;
    }
  EXPECT_EQ(differing, 0);
  // The pixel data belongs to the surface, so it is released only after the last comparison.
  cairo_surface_destroy(surface);

  // On a white background every parcel vertex's pixel is lit: the boundaries
  // are black, as the line signature's colour says, and vanish on black.
  acad::AcColorSettings colours, white;
  acad::acedGetCurrentColors(&colours);
  // A copy in which only the model background changes; the untouched settings are kept to be put
  // back.
  white = colours;
  white.dwGfxModelBkColor = 0x00FFFFFF;
  acad::acadSetCurrentColors(white);
  std::vector<std::uint32_t> light;
  shot(light, hostWidth, hostHeight);
  // Restored before the checks that follow, so a fatal one among them cannot leave the white
  // background behind.
  acad::acadSetCurrentColors(colours);
  int lit = 0;
  for (const Vertex& v : vertices) {
    acad::AcGsDCPoint at;
    // The same viewport number as in the screenshot, otherwise the pixel would not belong to this
    // picture.
    ASSERT_TRUE(acad::acedCoordFromWorldToPixel(2, acad::AcGePoint3d(v.x, v.y, 0), at));
    // Guards the index below: at width 800 the pixel x 10, y 2 is element 1610.
    ASSERT_TRUE(at.x >= 0 && at.x < width && at.y >= 0 && at.y < height) << v.x << " " << v.y;
    if (light[static_cast<std::size_t>(at.y) * width + at.x] != 0x00FFFFFFu) ++lit;
  }
  EXPECT_EQ(lit, static_cast<int>(vertices.size()));
  manager.closeDocument(manager.curDocument());
}

}  // namespace
