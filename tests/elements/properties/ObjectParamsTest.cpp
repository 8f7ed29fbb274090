// The element parameters: the record's defaults, applying a record to an
// entity and reading it back, a layer handle that is no live layer, and the
// drawing's current values.
#include "elements/ObjectParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "shell/Models.h"
#include "elements/LayerProperties.h"
#include "elements/XData.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/win/CodePage.h"
#include "elements/properties/PropertiesFixture.h"

namespace {

using namespace acad;

// Runs TObjectParams records through both directions: written to an entity or to the drawing's
// current values, then read back into a second record. The by-layer flags take precedence over the
// values beside them, so a round trip returns what took effect rather than what was passed in.
// Results are also checked on the opened entity, and in one test in the DXF as ezdxf reads it, so
// that an error shared by writing and reading would still show. Layer handles are pointers to
// objects of the layer tree and are valid only until the outermost update bracket begins.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

using ObjectParams = qortest::Properties;

TObjectParams defaults() {
  TObjectParams params;
  _ObjectParamsInit(&params);
  return params;
}

TEST(ObjectParamsRecord, DefaultsLeaveThePaddingAlone) {
  TObjectParams params;
  std::memset(&params, 0xAB, sizeof params);
  _ObjectParamsInit(&params);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&params);
  // These offsets belong to no field and must still hold the fill pattern, so the defaults are
  // written field by field and not by clearing the whole record. A change to the record's layout
  // moves these numbers.
  for (std::size_t at : {5, 6, 7, 12, 13, 14, 15, 39, 49, 55}) EXPECT_EQ(bytes[at], 0xAB) << at;
  EXPECT_EQ(params.Order, 0);
  EXPECT_TRUE(params.Visible);
  EXPECT_EQ(params.Color, 0);
  EXPECT_EQ(params.LineStyle, nullptr);
  EXPECT_EQ(params.Layer, nullptr);
  EXPECT_FALSE(params.OrderByLayer);
  EXPECT_TRUE(params.Reserved1);
  EXPECT_FALSE(params.ColorByLayer || params.LineWidthByLayer || params.LineStyleByLayer || params.Scaleable ||
               params.Reserved2 || params.Reserved3);
  EXPECT_EQ(params.LineWidth, 0.0);
  // A null record is accepted and does nothing; the test passes by getting past this call.
  _ObjectParamsInit(nullptr);
}

TEST_F(ObjectParams, NullAndNonEntityArguments) {
  TObjectParams params = defaults();
  EXPECT_FALSE(_ObjectGetParams(document, addLine(), nullptr));
  params.Order = 5;
  EXPECT_FALSE(_ObjectGetParams(document, AcDbObjectId::kNull, &params));
  EXPECT_EQ(params.Order, 0);  // set to the defaults first
  params.Order = 5;
  // A layer record has a valid id but is no entity. It fails like the null id, and here too the 5
  // is replaced by the default before the failure is returned.
  EXPECT_FALSE(_ObjectGetParams(document, db->layerZero(), &params));
  EXPECT_EQ(params.Order, 0);
  EXPECT_FALSE(_ObjectSetParams(document, AcDbObjectId::kNull, &params));
  EXPECT_FALSE(_ObjectSetParams(document, addLine(), nullptr));
  EXPECT_FALSE(_ObjectSetParamsEnt(nullptr, &params, db));
  EXPECT_FALSE(_ObjectGetParamsEnt(nullptr, &params, db));
}

TEST_F(ObjectParams, AppliedToALineAndReadBack) {
  const AcDbObjectId layerA = addLayer(L"A");
  // Order 7 is used by no row as its own order, so a 7 read back can only come from the layer.
  _LayerSetOrder(db, layerA, 7);
  TAcadOpenLayer* a = _LayerGetById(document, layerA);
  ASSERT_NE(a, nullptr);

  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so no row can refer to the
    // layer; the loop sets it before calling this.
    void (*set)(TObjectParams&);
    // Expected after reading back.
    bool colorByLayer;
    std::int32_t color;
    AcCmColor::ColorMethod method;
    LineWeight weight;
    double width;
    bool widthByLayer;
    const wchar_t* linetype;
    bool linetypeByLayer;
    std::int32_t order;
    bool orderByLayer;
    bool visible;
  };
  const Case cases[] = {
      {"defaults: black, continuous, weight 0", [](TObjectParams&) {}, false, 0, AcCmColor::kByColor, kLnWt000, 0.0,
       false, L"Continuous", false, 0, false, true},
      {"by layer everything",
       [](TObjectParams& p) {
         // Colour and width are filled in as well to show that the flags win: they read back as 0
         // and 0.0, not as 0x0000FF and 0.5.
         p.ColorByLayer = p.LineWidthByLayer = p.LineStyleByLayer = true;
         p.Color = 0x0000FF;
         p.LineWidth = 0.5;
       },
       true, 0, AcCmColor::kByLayer, kLnWtByLayer, 0.0, true, L"ByLayer", true, 0, false, true},
      {"by block: colour -1, width -1.0",
       [](TObjectParams& p) {
         // By block has no flag of its own in the record. Both values read back as 0, the same as
         // black and weight 0, so only the checks on the opened entity tell these states apart.
         p.Color = -1;
         p.LineWidth = -1.0;
       },
       false, 0, AcCmColor::kByBlock, kLnWtByBlock, 0.0, false, L"Continuous", false, 0, false, true},
      {"true colour, a standard width",
       [](TObjectParams& p) {
         p.Color = 0x804020;  // blue 0x80, green 0x40, red 0x20
         // Widths are in millimetres, line weights in hundredths of them: 0.35 becomes 35.
         p.LineWidth = 0.35;
       },
       false, 0x804020, AcCmColor::kByColor, static_cast<LineWeight>(35), 0.35, false, L"Continuous", false, 0, false, true},
      {"order by layer reads the layer's order",
       [](TObjectParams& p) {
         p.OrderByLayer = true;
         // The 3 is ignored because the flag is set; reading gives the layer's 7.
         p.Order = 3;
       },
       false, 0, AcCmColor::kByColor, kLnWt000, 0.0, false, L"Continuous", false, 7, true, true},
      {"own order, invisible",
       [](TObjectParams& p) {
         p.Order = 12;
         p.Visible = false;
       },
       false, 0, AcCmColor::kByColor, kLnWt000, 0.0, false, L"Continuous", false, 12, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AcDbObjectId line = addLine();
    TObjectParams params = defaults();
    params.Layer = a;
    c.set(params);
    EXPECT_TRUE(_ObjectSetParams(document, line, &params));

    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, line, kForRead), eOk);
    EXPECT_EQ(entity->layerId(), layerA);
    EXPECT_EQ(entity->color().colorMethod(), c.method);
    EXPECT_EQ(entity->lineWeight(), c.weight);
    EXPECT_EQ(entity->linetype(), c.linetype);
    // An element that follows its layer stores cDrawOrderNone instead of a copy of the layer's 7,
    // so a later change of the layer's order reaches it.
    EXPECT_EQ(GetXDataOrderEnt(entity), c.orderByLayer ? cDrawOrderNone : c.order);
    entity->close();

    TObjectParams read;
    std::memset(&read, 0, sizeof read);
    ASSERT_TRUE(_ObjectGetParams(document, line, &read));
    EXPECT_EQ(read.ColorByLayer, c.colorByLayer);
    EXPECT_EQ(read.Color, c.color);
    EXPECT_EQ(read.Layer, a);
    EXPECT_EQ(read.LineWidth, c.width);
    EXPECT_EQ(read.LineWidthByLayer, c.widthByLayer);
    EXPECT_EQ(read.LineStyleByLayer, c.linetypeByLayer);
    // The handle is null for a continuous element and for one by layer; only LineStyleByLayer
    // separates the two.
    EXPECT_EQ(read.LineStyle, nullptr);
    EXPECT_EQ(read.Order, c.order);
    EXPECT_EQ(read.OrderByLayer, c.orderByLayer);
    EXPECT_EQ(read.Visible, c.visible);

    // What was read applies again to the same state: a layer-ordered
    // element keeps following its layer.
    EXPECT_TRUE(_ObjectSetParams(document, line, &read));
    TObjectParams again;
    ASSERT_TRUE(_ObjectGetParams(document, line, &again));
    EXPECT_EQ(again.Order, read.Order);
    EXPECT_EQ(again.OrderByLayer, read.OrderByLayer);
  }
  EXPECT_EQ(printed(), L"");
}

TEST_F(ObjectParams, NullLayerOrRootMovesToLayerZeroAndShowsTheTarget) {
  const AcDbObjectId hidden = addLayer(L"H", true);
  const AcDbObjectId line = addLine();
  TObjectParams params = defaults();
  params.Layer = _LayerGetById(document, hidden);
  ASSERT_TRUE(_ObjectSetParams(document, line, &params));
  TObjectParams read;
  ASSERT_TRUE(_ObjectGetParams(document, line, &read));
  EXPECT_EQ(read.Layer, _LayerGetById(document, hidden));
  // Putting an element on a hidden layer also shows that layer, otherwise the element would land
  // where the user cannot find it in the layer manager.
  EXPECT_FALSE(_LayerGetHidden(db, hidden));

  for (TLayerHandle layer : {static_cast<TLayerHandle>(nullptr), static_cast<TLayerHandle>(_LayerRoot(document))}) {
    // Each pass first moves the line back to H. Without this the second pass would start on layer
    // 0 and pass even if the root handle were ignored.
    params.Layer = _LayerGetById(document, hidden);
    ASSERT_TRUE(_ObjectSetParams(document, line, &params));
    params.Layer = layer;
    ASSERT_TRUE(_ObjectSetParams(document, line, &params));
    ASSERT_TRUE(_ObjectGetParams(document, line, &read));
    ASSERT_NE(read.Layer, nullptr);
    EXPECT_EQ(static_cast<TAcadOpenLayer*>(read.Layer)->GetId(), db->layerZero());
  }
}

// A handle kept across the outermost update bracket names a freed object: it
// is refused by the look-up, reported, and the entity keeps its layer. Run
// under AddressSanitizer this also shows that nothing reads the freed memory.
TEST_F(ObjectParams, StaleOrMadeUpLayerHandleIsReportedAndLeavesTheLayer) {
  const AcDbObjectId layerA = addLayer(L"A");
  const AcDbObjectId layerB = addLayer(L"B");
  const AcDbObjectId line = addLine();
  TObjectParams params = defaults();
  params.Layer = _LayerGetById(document, layerA);
  ASSERT_TRUE(_ObjectSetParams(document, line, &params));

  // Taken before the bracket, because the outermost begin frees every layer object and leaves this
  // pointer dangling. It may be compared with live objects but not dereferenced.
  TLayerHandle stale = _LayerGetById(document, layerB);
  ASSERT_TRUE(_LayerBeginUpdate(document));
  EXPECT_EQ(_LayerFromHandle(document, stale), nullptr);
  // The address of a local int is a valid pointer that is no layer object, so the look-up has to
  // refuse it without reading through it.
  int madeUp = 0;
  for (TLayerHandle handle : {stale, static_cast<TLayerHandle>(&madeUp)}) {
    // Cleared in each pass so that the message found below belongs to this handle and not to the
    // one before.
    clearPrinted();
    params.Layer = handle;
    params.Color = 0x0000FF;
    // The call still returns true: a refused layer is reported in the printed text, not in the
    // result.
    EXPECT_TRUE(_ObjectSetParams(document, line, &params));
    EXPECT_NE(printed().find(L"_ObjectSetParams: error setting layer (eInvalidInput)"), std::wstring::npos)
        << printed();
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, line, kForRead), eOk);
    EXPECT_EQ(entity->layerId(), layerA);
    EXPECT_TRUE(entity->color().isByColor());  // the other steps still apply
    entity->close();
  }
  _LayerEndUpdate(document);
  // The same layer asked for again is a live object (at whatever address).
  EXPECT_NE(_LayerGetById(document, layerB), nullptr);
}

TEST_F(ObjectParams, CurrentValuesThroughCecolorClayerCeltype) {
  const AcDbObjectId layerA = addLayer(L"A", true);
  TObjectParams params = defaults();
  params.Color = 0x112233;
  params.Layer = _LayerGetById(document, layerA);
  _ObjectCurrentSetValues(document, &params);
  EXPECT_EQ(db->clayer(), layerA);
  EXPECT_FALSE(_LayerGetHidden(db, layerA));  // shown again before it became current
  EXPECT_TRUE(db->cecolor().isByColor());
  // The colour is held with red in the lowest byte: 0x112233 is red 0x33, green 0x22, blue 0x11.
  EXPECT_EQ(db->cecolor().red(), 0x33);
  EXPECT_EQ(db->cecolor().blue(), 0x11);

  TObjectParams current;
  std::memset(&current, 0, sizeof current);
  // 99 is a marker. It is overwritten here because the current colour is a true colour, and is
  // left standing further down when the colour is by layer.
  current.Color = 99;
  _ObjectCurrentGetValues(document, &current);
  EXPECT_EQ(current.Color, 0x112233);
  EXPECT_FALSE(current.ColorByLayer);
  EXPECT_EQ(current.Layer, _LayerGetById(document, layerA));
  EXPECT_TRUE(current.LineStyleByLayer);  // a new drawing's CELTYPE
  EXPECT_EQ(current.LineStyle, nullptr);
  // The flag and a real width come together here: the weight is by layer, while the number is the
  // drawing's default of 25 hundredths, that is 0.25.
  EXPECT_TRUE(current.LineWidthByLayer);
  EXPECT_EQ(current.LineWidth, 0.25);  // LWDEFAULT 25
  EXPECT_TRUE(current.Scaleable && current.Reserved1 && current.Reserved2 && current.Visible);
  EXPECT_FALSE(current.Reserved3 || current.OrderByLayer);

  // By layer; a continuous line type made current, then by layer again.
  params.ColorByLayer = true;
  // LineStyleByLayer is still false in these parameters, so the handle decides and CELTYPE becomes
  // continuous.
  params.LineStyle = _LineStyleHandleGet(document, _GetContinuousLinetypeId(db), true);
  _ObjectCurrentSetValues(document, &params);
  EXPECT_TRUE(db->cecolor().isByLayer());
  EXPECT_EQ(db->celtype(), _GetContinuousLinetypeId(db));
  current.Color = 99;
  _ObjectCurrentGetValues(document, &current);
  EXPECT_TRUE(current.ColorByLayer);
  EXPECT_EQ(current.Color, 99);  // left as the caller set it
  EXPECT_FALSE(current.LineStyleByLayer);
  // The current values return the handle for the continuous line type, whereas reading a
  // continuous entity gives null.
  EXPECT_EQ(current.LineStyle, params.LineStyle);
  // The continuous handle stays in the record, so this also shows that the flag overrides a handle
  // that is set.
  params.LineStyleByLayer = true;
  _ObjectCurrentSetValues(document, &params);
  EXPECT_EQ(db->celtype(), db->byLayerLinetype());
  EXPECT_EQ(printed(), L"");
}

// One table of records, each applied to a line, a point, a text and a 2D
// polyline: read back through the kernel, and from the written DXF by ezdxf
// (layer, colour 256 / 0 / true colour, line type, line weight -1 / -2 /
// value, the invisible flag).
TEST_F(ObjectParams, TableOverFourKindsReadBackAndByEzdxf) {
  const AcDbObjectId layerA = addLayer(L"A");
  _LayerSetOrder(db, layerA, 7);
  const AcDbObjectId dashed = addLinetype(L"STRICH");
  TAcadOpenLayer* a = _LayerGetById(document, layerA);
  const TLineStyleHandle strich = _LineStyleHandleGet(document, dashed, true);
  // The number -1 asks for the by-block line type, the same value that means by block for a
  // colour.
  const TLineStyleHandle byBlock = _LineStyleHandleGet2(document, -1, false);

  struct Expected {
    const char* layer;
    // Kept as text so that an index colour and a true colour can share one column and be compared
    // directly with the script's output.
    const char* color;  // as ezdxf reads it: "256", "0", "rgb RRGGBB"
    const char* linetype;
    int weight;
    bool invisible;
  };
  const struct {
    const char* what;
    TObjectParams params;
    Expected file;
  } cases[] = {
      {"by layer",
       [&] {
         TObjectParams p = defaults();
         p.Layer = a;
         p.ColorByLayer = p.LineStyleByLayer = p.LineWidthByLayer = true;
         return p;
       }(),
       {"A", "256", "ByLayer", -1, false}},
      {"by block: colour -1, width -1.0, the by-block line style",
       [&] {
         TObjectParams p = defaults();
         p.Layer = a;
         p.Color = -1;
         p.LineWidth = -1.0;
         p.LineStyle = byBlock;
         return p;
       }(),
       {"A", "0", "ByBlock", -2, false}},
      {"true colour, line style, width; a null layer is layer 0",
       [&] {
         TObjectParams p = defaults();
         // The low byte FF is red, 80 is green and the high byte 00 is blue, so the file has to
         // show FF8000.
         p.Color = 0x0080FF;  // red FF, green 80
         p.LineStyle = strich;
         p.LineWidth = 0.7;
         return p;
       }(),
       {"0", "rgb FF8000", "STRICH", 70, false}},
      {"order by layer, invisible",
       [&] {
         TObjectParams p = defaults();
         p.Layer = a;
         p.OrderByLayer = true;
         p.Order = 2;
         p.Visible = false;
         // Set for all four kinds, but only the text is expected to take it.
         p.Scaleable = true;
         return p;
       }(),
       {"A", "rgb 000000", "Continuous", 0, true}},
  };

  std::map<std::string, std::string> expectedInFile;  // by handle
  for (const auto& c : cases) {
    // The last slot stays null until the polyline's corners have been collected.
    AcDbEntity* kinds[] = {new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbPoint({2, 2, 0}),
                           new AcDbText({0, 5, 0}, L"Schacht"), nullptr};
    AcGePoint3dArray corners;
    corners.append({0, 0, 0});
    corners.append({4, 0, 0});
    corners.append({4, 3, 0});
    kinds[3] = new AcDb2dPolyline(k2dSimplePoly, corners);
    for (AcDbEntity* entity : kinds) {
      SCOPED_TRACE(std::string(c.what) + " on " + win::Utf8FromWide(entity->isA()->name()));
      const bool isPoint = AcDbPoint::cast(entity) != nullptr;
      const bool isText = AcDbText::cast(entity) != nullptr;
      // Applied before the entity is in the drawing, as the creating functions do.
      ASSERT_TRUE(_ObjectSetParamsEnt(entity, &c.params, db));
      const AcDbObjectId id = addEntity(entity);

      TObjectParams read;
      ASSERT_TRUE(_ObjectGetParams(document, id, &read));
      const TObjectParams& p = c.params;
      EXPECT_EQ(read.ColorByLayer, p.ColorByLayer);
      // The condition covers both by layer and by block: either one reads back as 0, and only a
      // true colour returns its own number.
      EXPECT_EQ(read.Color, p.ColorByLayer || p.Color == -1 ? 0 : p.Color);
      EXPECT_EQ(read.Layer, p.Layer ? p.Layer : _LayerGetById(document, db->layerZero()));
      EXPECT_EQ(read.LineStyleByLayer, p.LineStyleByLayer);
      // The by-block record reads as the handle of that record, which applies
      // as by block again.
      const AcDbObjectId linetype = p.LineStyle == byBlock ? db->byBlockLinetype() : _LineStyleHandleGetId(p.LineStyle);
      EXPECT_EQ(_LineStyleHandleGetId(read.LineStyle), linetype);
      EXPECT_EQ(read.LineStyle == nullptr, p.LineStyle == nullptr);
      EXPECT_EQ(read.LineWidthByLayer, p.LineWidthByLayer);
      EXPECT_EQ(read.LineWidth, p.LineWidthByLayer || p.LineWidth == -1.0 ? 0.0 : p.LineWidth);
      EXPECT_EQ(read.Visible, p.Visible);
      EXPECT_EQ(read.Scaleable, p.Scaleable && isText);  // texts only
      // An invisible point keeps its own order.
      EXPECT_EQ(read.OrderByLayer, p.OrderByLayer && !(isPoint && !p.Visible));
      // In the last case the line, text and polyline follow the layer and give 7, while the
      // invisible point gives the 2 from its record.
      EXPECT_EQ(read.Order, read.OrderByLayer ? 7 : p.Order);

      std::ostringstream line;
      line << c.file.layer << " " << c.file.color << " " << c.file.linetype << " " << c.file.weight << " "
           << c.file.invisible;
      // Keyed by handle because the handle is the one identity that the kernel and the DXF share;
      // the order of the entities in the file then does not matter.
      expectedInFile[win::Utf8FromWide(id.handle().getIntoAsciiBuffer())] = line.str();
    }
  }
  EXPECT_EQ(printed(), L"");

  // The script prints the same columns as the stream above, with the invisible flag as 0 or 1 in
  // both. Comparing whole maps also catches an entity that is missing from the file or appears
  // there in addition.
  const auto inFile = readByEzdxf(
      "for e in d.modelspace():\n"
      "    x = e.dxf\n"
      "    color = 'rgb %02X%02X%02X' % e.rgb if x.hasattr('true_color') else str(x.color)\n"
      "    print('%s|%s %s %s %d %d' % (x.handle, x.layer, color, x.linetype, x.lineweight, x.invisible))\n");
  EXPECT_EQ(inFile, expectedInFile);
}

// The drawing's own names of the by-layer and continuous line types may come
// in any letter case.
TEST_F(ObjectParams, LinetypeNamesInAnyCase) {
  const AcDbObjectId line = addLine();
  const AcDbObjectId continuous = _GetContinuousLinetypeId(db);
  // Only the names change. The ids stay the same, so the line created before still points to its
  // by-layer record, and what is tested is the recognition by name.
  for (const auto& [id, name] : {std::pair{db->byLayerLinetype(), L"BYLAYER"}, {continuous, L"cOnTiNuOuS"}}) {
    AcDbSymbolTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, kForWrite), eOk);
    ASSERT_EQ(record->setName(name), eOk);
    record->close();
  }
  TObjectParams read;
  ASSERT_TRUE(_ObjectGetParams(document, line, &read));
  EXPECT_TRUE(read.LineStyleByLayer);  // a new line is by layer
  EXPECT_EQ(read.LineStyle, nullptr);
  TObjectParams params = defaults();
  // The defaults have a null handle and no by-layer flag, which asks for continuous; the record
  // has to be found although its name is now "cOnTiNuOuS".
  ASSERT_TRUE(_ObjectSetParams(document, line, &params));
  ASSERT_TRUE(_ObjectGetParams(document, line, &read));
  EXPECT_FALSE(read.LineStyleByLayer);
  EXPECT_EQ(read.LineStyle, nullptr);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForRead), eOk);
  EXPECT_EQ(entity->linetypeId(), continuous);
  entity->close();
}

// An MPolygon's pattern takes the element's colour too, and keeps it through
// the drawing file.
TEST_F(ObjectParams, MPolygonPatternTakesTheColour) {
  auto* polygon = new AcDbMPolygon;
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4)}) {
    vertices.append(p);
    // A bulge of 0 makes the edge straight, so the loop is a plain triangle.
    bulges.append(0);
  }
  ASSERT_EQ(polygon->appendMPolygonLoop(vertices, bulges), eOk);
  const AcDbObjectId id = addEntity(polygon);
  struct Case {
    const char* name;
    bool byLayer;
    std::int32_t color;
    AcCmColor::ColorMethod method;
  } cases[] = {{"true colour", false, 0x204080, AcCmColor::kByColor},
               {"by block", false, -1, AcCmColor::kByBlock},
               {"by layer", true, 0, AcCmColor::kByLayer}};
  // All rows use the same polygon, so each has to replace the pattern colour left by the one
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TObjectParams params = defaults();
    params.ColorByLayer = c.byLayer;
    params.Color = c.color;
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, kForWrite), eOk);
    EXPECT_TRUE(_ObjectSetParamsEnt(object, &params, db));
    const AcCmColor pattern = AcDbMPolygon::cast(object)->patternColor();
    EXPECT_EQ(pattern.colorMethod(), c.method);
    EXPECT_TRUE(pattern == AcDbEntity::cast(object)->color());
    object->close();
  }
  EXPECT_EQ(printed(), L"");

  // The last row left the polygon by layer. A true colour is set before saving so that the value
  // read from the file cannot be mistaken for a default.
  TObjectParams params = defaults();
  params.Color = 0x204080;
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, id, kForWrite), eOk);
  _ObjectSetParamsEnt(object, &params, db);
  object->close();
  qortest::TempFolder folder;
  const std::wstring path = win::WideFromUtf8(folder.file("pattern.dwg"));
  ASSERT_EQ(db->saveAs(path.c_str()), eOk);
  // Created without a default drawing, as readDwgFile requires of the database it fills.
  AcDbDatabase reopened(false, true);
  ASSERT_EQ(reopened.readDwgFile(path.c_str()), eOk);
  AcDbObjectId again;
  // Object ids hold only within one open database, while handles are saved in the file, so the
  // polygon is found again by its handle.
  ASSERT_EQ(reopened.getAcDbObjectId(again, false, id.handle()), eOk);
  ASSERT_EQ(acdbOpenObject(object, again, kForRead), eOk);
  EXPECT_TRUE(AcDbMPolygon::cast(object)->patternColor() == AcDbEntity::cast(object)->color());
  // Equality alone would also hold if both colours had fallen back to the same default, so the
  // method is checked as well.
  EXPECT_EQ(AcDbMPolygon::cast(object)->patternColor().colorMethod(), AcCmColor::kByColor);
  object->close();
}

}  // namespace
