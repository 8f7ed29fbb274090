// Drawing single cadastral elements: a line or open polyline for a line, a
// closed polyline with a solid fill for an area, a text, a symbol of the
// library; colours, widths, line styles and fonts from the signature INI
// files and the presentation style. Every entity carries the element's NAS
// link and is recorded in the element, which the viewport's list files.
#include <cmath>

#include "datamodel/ObjectOwner.h"
#include "elements/AcadOpenLayer.h"
#include "elements/Area.h"
#include "elements/Colors.h"
#include "elements/GeometryMath.h"
#include "elements/LayerProperties.h"
#include "elements/Line.h"
#include "elements/LineStyles.h"
#include "elements/ObjectProperties.h"
#include "elements/Polygon.h"
#include "elements/SymbolImport.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextStyles.h"
#include "foundation/GlobalConstants.h"
#include "foundation/IniFile.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/controller/Nas.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ge/GeScale3d.h"
#include "shell/Models.h"

using gmtry::Element;

namespace {

// Used for the boundary frame and its label; cadastral elements are drawn with the module number
// their caller passes.
constexpr TqorModul kModulNas = 23;
// Ten points in millimetres, the default text size.
constexpr double kTenPoints = 3.5277777777777777;
const double kPi = std::acos(-1.0);

void report(const wchar_t* format, const wchar_t* function) {
  qorString text;
  text.Format(format, function);
  _PrintMessage(text);
}

// The format must hold exactly two %s, the function first and the value second.
void reportWith(const wchar_t* format, const wchar_t* function, const qorString& value) {
  qorString text;
  text.Format(format, function, static_cast<const wchar_t*>(value));
  _PrintMessage(text);
}

acad::AcDbDatabase* databaseOf(acad::AcApDocument* document) { return document ? document->database() : nullptr; }

}  // namespace

// The answer is looked up through passAnswers_ while that is set, and read from the INI file
// otherwise. Only the key identifies a remembered answer, not the default, so every call for one
// key should pass the same default.
bool TNas::StyleSwitch(const wchar_t* key, bool defaultValue) {
  const auto read = [&] {
    IniFile* style = GetStyleIni();
    return style ? style->GetBool(L"layers", key, defaultValue) : defaultValue;
  };
  return passAnswers_ ? TPassAnswers::Remembered(passAnswers_->switches, std::wstring_view(key), read) : read();
}

// A missing layer has order 0 and is not remembered.
std::int32_t TNas::LayerOrder(TAcadOpenLayer* layer) {
  if (!layer) return 0;
  const auto read = [&] { return _LayerGetOrder(layer->Db(), layer->GetId()); };
  return passAnswers_ ? TPassAnswers::Remembered(passAnswers_->layerOrders, layer->GetId().asOldId(), read) : read();
}

// The INI file is part of the key because the same signature number can occur in the line, area
// and text files with different colours. A missing file or entry gives colour 0.
TColor TNas::SignatureColor(IniFile* ini, int signature) {
  const auto read = [&] {
    const qorString color = ini ? ini->GetString(qorString::FromInt(signature), L"color", qorString()) : qorString();
    return color.IsEmpty() ? TColor(0) : _CMYKToColor(color);
  };
  const std::pair<const IniFile*, int> key(ini, signature);
  return passAnswers_ ? TPassAnswers::Remembered(passAnswers_->colors, key, read) : read();
}

// Returns the block together with its colour. A null id means the symbol is not in the drawing; a
// colour of -1 means the INI file names none, and DrawSymbol then sets no colour.
std::pair<acad::AcDbObjectId, std::int64_t> TNas::SymbolOf(int signature) {
  const auto read = [&] {
    const qorString name = qorString::FromInt(signature);
    std::pair<acad::AcDbObjectId, std::int64_t> symbol{acad::AcDbObjectId(), -1};
    _SybGetSymbolByName(symbol.first, document_, qorString(), name);
    if (symbolsIni_ && symbolsIni_->HasKey(name, L"color"))
      symbol.second = _CMYKToColor(symbolsIni_->GetString(name, L"color", qorString()));
    return symbol;
  };
  return passAnswers_ ? TPassAnswers::Remembered(passAnswers_->symbols, signature, read) : read();
}

// Colour and flag belong together: with ColorByLayer left on, the parameters would still ask for
// the layer's colour.
void NasSetParamsColor(TColor color, TObjectParams& params) {
  params.Color = static_cast<std::int32_t>(color);
  params.ColorByLayer = false;
}

// Last step of every successful drawing: ties entity and element together and files the element in
// the viewport's list. With first set the entity goes in through SetCadObject, otherwise through
// AddCadObject, which lets an area carry both boundary and fill.
void TNas::RecordDrawn(const acad::AcDbObjectId& viewport, gmtry::Element* element, acad::AcDbObjectId entity,
                       std::int32_t order, bool first, const acad::AcDbObjectId& linked) {
  // The link is written here only if the entity did not already get it while it was made, which is
  // what linked reports.
  if (linked != entity) _ObjectSetNasData(databaseOf(document_), entity, element->GetClassName(), element->GetGmlId());
  if (first)
    element->SetCadObject(entity, order);
  else
    element->AddCadObject(entity, order);
  GetElementList(viewport)->Add(element);
  DropResultCaches();
}

// Picks the drawing method by the element's kind; other kinds draw nothing and return false. An
// element can be drawn only once, because its points are removed afterwards even if drawing
// failed, and one without points is turned away at the start.
bool TNas::DrawElement(std::uint8_t modulKind, const acad::AcDbObjectId& viewport, const qorString&,
                       gmtry::Element* element, TAcadOpenLayer* tableLayer, TAcadOpenLayer* areaLayer) {
  if (!element || element->GetPointCount() == 0 || !document_) return false;
  GetDbAdapt();
  bool drawn = false;
  switch (element->GetKind()) {
    case 1:
    case 8:
      drawn = DrawSymbol(viewport, modulKind, element, tableLayer);
      break;
    case 2:
      drawn = DrawLine(viewport, modulKind, element, tableLayer);
      break;
    case 3:
      drawn = DrawPolygon(viewport, modulKind, element, tableLayer, areaLayer);
      break;
    case 7:
      drawn = DrawText(viewport, modulKind, element, tableLayer);
      break;
    default:
      break;
  }
  // The drawing keeps the points; the element keeps key, signatures and entities.
  element->RemoveAllPoints();
  return drawn;
}

// Resets all parameters, so it has to come before any colour, width or line style is set. The
// order is returned as well because RecordDrawn needs it after the entity exists.
std::int32_t TNas::InitElementParams(TObjectParams& params, TAcadOpenLayer* layer) {
  params = TObjectParams{};
  params.Layer = layer;
  params.Visible = true;
  params.Scaleable = true;
  params.Order = LayerOrder(layer);
  return params.Order;
}

// A signature of -1 leaves the colour as it is; any other number sets one, even if the INI file
// has no entry and the result is 0.
void TNas::ApplySignatureColor(IniFile* ini, int signature, TObjectParams& params) {
  if (signature == -1) return;
  NasSetParamsColor(SignatureColor(ini, signature), params);
}

// Width and line style start as the layer's and change only where the signature supplies its own,
// so each can fall back without the other.
void TNas::ApplySignatureLine(IniFile* ini, int signature, TObjectParams& params) {
  if (signature == -1) return;
  const qorString section = qorString::FromInt(signature);
  params.LineWidthByLayer = true;
  if (ini && ini->HasKey(section, L"lwidth")) {
    params.LineWidthByLayer = false;
    // Widths are stored in hundredths: 18 becomes 0.18.
    params.LineWidth = ini->GetInt(section, L"lwidth", 18) / 100.0;
  }
  params.LineStyleByLayer = true;
  // Line styles are named after the signature number, so no INI entry is needed to find one.
  const acad::AcDbObjectId style = _LineStyleFindByName(databaseOf(document_), qorString(), section);
  if (!style.isNull())
    if (TLineStyleHandle handle = _LineStyleHandleGet(document_, style, true)) {
      params.LineStyle = handle;
      params.LineStyleByLayer = false;
    }
}

namespace {

// The boundary's colour, width and line style: the line signature's when the
// style takes signatures from the INI files, the layer's otherwise.
void lineProperties(TNas& nas, bool signaturesFromIni, const Element& element, TObjectParams& params) {
  if (signaturesFromIni && element.LineSignature >= 0) {
    nas.ApplySignatureColor(nas.GetLineIni(), element.LineSignature, params);
    nas.ApplySignatureLine(nas.GetLineIni(), element.LineSignature, params);
  } else {
    params.ColorByLayer = params.LineWidthByLayer = params.LineStyleByLayer = true;
  }
}

}  // namespace

// Two points make a line, more make an open polyline. With fewer, no entity is made and the null
// id leads to false.
bool TNas::DrawLine(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                    TAcadOpenLayer* layer) {
  TObjectParams params;
  const std::int32_t order = InitElementParams(params, layer);
  lineProperties(*this, StyleSwitch(L"signaturesfromini", false), *element, params);
  const acad::AcGePoint3dArray points = element->GetPoints();
  acad::AcDbObjectId entity;
  // Has to exist before the entity is made and live until Linked is read, since it announces the
  // class and key for the entity about to be created.
  const TNasLinkForNew link(element->GetClassName(), element->GetGmlId());
  if (points.length() == 2)
    entity = _ObjectStoLine(modulKind, document_, points[0], points[1], &params);
  else if (points.length() > 2)
    _ObjectStoPolygon(entity, modulKind, document_, cPolygonSimple, points, false, &params);
  if (entity.isNull()) return false;
  RecordDrawn(viewport, element, entity, order, true, link.Linked());
  return true;
}

// The boundary decides the result: once it is drawn the method returns true, even if the fill is
// switched off or cannot be made.
bool TNas::DrawPolygon(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                       TAcadOpenLayer* tableLayer, TAcadOpenLayer* areaLayer) {
  if (element->GetPointCount() < 2) return false;
  TObjectParams params;
  const std::int32_t order = InitElementParams(params, tableLayer);
  lineProperties(*this, StyleSwitch(L"signaturesfromini", false), *element, params);
  acad::AcDbObjectId boundary;
  {
    // The inner block ends this link before the fill sets up its own.
    const TNasLinkForNew link(element->GetClassName(), element->GetGmlId());
    _ObjectStoPolygon(boundary, modulKind, document_, cPolygonSimple, element->GetPoints(), true, &params);
    if (boundary.isNull()) return false;
    // Not marked as first, so boundary and fill are both added to the element's entities.
    RecordDrawn(viewport, element, boundary, order, false, link.Linked());
  }
  // Areas are drawn unless the style says otherwise, but only for elements with an area signature.
  if (StyleSwitch(L"drawareas", true) && element->AreaSignature != -1) {
    TObjectParams fill;
    const std::int32_t fillOrder = InitElementParams(fill, areaLayer);
    fill.LineWidthByLayer = fill.LineStyleByLayer = true;
    ApplySignatureColor(areaIni_, element->AreaSignature, fill);
    acad::AcDbObjectIdArray boundaries;
    // The fill is bounded by the polyline just drawn, which is why it cannot come first.
    boundaries.append(boundary);
    acad::AcDbObjectId area;
    const TNasLinkForNew link(element->GetClassName(), element->GetGmlId());
    _ObjectStoFilledArea(area, modulKind, document_, boundaries, static_cast<TCADAreaFillMode>(1), 0,
                         L"TNas::DrawPolygon", &fill);
    // The fill is recorded with the order of its own layer, which may differ from the boundary's.
    if (!area.isNull()) RecordDrawn(viewport, element, area, fillOrder, false, link.Linked());
  }
  return true;
}

// Starts from a default font and size and lets the signature's style entry override them piece by
// piece. It returns false only when not even a default font is available. A signature of -1 gives
// the plain defaults, as the boundary frame uses them.
bool TNas::GetTextParams(int signature, TTextParams& params, double scale) {
  // A line text without a scale of its own is read as -1 (and any text as 0
  // when its scale is missing): neither is a size, both mean the signature's.
  if (_ValIsZero(scale) || scale < 0.0) scale = 1.0;
  IniFile* style = GetStyleIni();
  const double factor = style ? style->GetDouble(L"layers", L"textsizefactor", 0.66) : 0.66;
  params = TTextParams{};
  acad::AcDbObjectId font = _FontGetDefault(document_);
  // All measures follow from the height, so a new size must go through here rather than set the
  // height alone.
  const auto proportions = [&params](double height) {
    params.height = height;
    params.charWidth = 0.6 * height;
    params.reserved1 = 0.2 * height;
    params.lineSpacing = 0.1 * height;
  };
  // With factor 0.66 and scale 1 the default height is 0.66 * 3.5278, about 2.33.
  proportions(factor * kTenPoints * scale);
  params.horzAlign = 3;
  params.vertAlign = 0;
  // The entry is a list in fixed order: font, size, then style words, as in "Arial,10,italic".
  const qorString value = signature >= 0 && textIni_
                              ? textIni_->GetString(qorString::FromInt(signature), L"style", qorString())
                              : qorString();
  if (!value.IsEmpty()) {
    qorArray<qorString> pieces;
    for (const qorString& piece : qorArray<qorString>::Split(value, L","))
      if (!piece.IsEmpty()) pieces.Add(piece);
    if (pieces.GetCount() > 0) {
      // A font the drawing does not know is added to it; if that fails too, the default font
      // stays.
      acad::AcDbObjectId named = _FontGetFontByName(document_, qorString(), pieces[0]);
      if (named.isNull()) named = _FontAddTrueTypeFont(document_, pieces[0], qorString());
      if (!named.isNull()) font = named;
    }
    for (int i = 2; i < pieces.GetCount(); ++i) {
      if (pieces[i] == L"italic") {
        params.italic = 1;
        // Italic also slants the letters by 15 degrees, given as a tangent of about 0.268.
        params.slant = std::tan(15.0 * kPi / 180.0);
      } else if (pieces[i] == L"underlined") {
        params.decoration = 1;
      }
    }
    if (pieces.GetCount() > 1) {
      std::wstring size = pieces[1].GetWideText();
      double millimetres = 0.0;
      const std::wstring& units = cKeyUnits.GetWideText();
      // A size that ends in the unit key is taken as millimetres as it stands; a bare number is in
      // points and is converted.
      if (size.size() >= units.size() && size.compare(size.size() - units.size(), units.size(), units) == 0) {
        size.erase(size.size() - units.size());
        millimetres = qorString(size.c_str()).ToDouble(kTenPoints);
      } else {
        // 10 points are 10 * 25.4 / 72, about 3.53 mm, the same as the default size.
        millimetres = qorString(size.c_str()).ToDouble(10.0) * 25.4 / 72.0;
      }
      // Replaces the default proportions entirely; factor and scale apply to the signature's size
      // too.
      proportions(millimetres * factor * scale);
    }
  }
  params.style = reinterpret_cast<void*>(font.asOldId());
  return !font.isNull();
}

// Returns false when texts are switched off or no font or entity can be had. An element with an
// empty text counts as done and returns true although nothing is drawn.
bool TNas::DrawText(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                    TAcadOpenLayer* layer) {
  if (!StyleSwitch(L"drawtexts", true)) return false;
  const int signature = element->PointSignature;
  qorString label = element->Text;
  if (label.IsEmpty()) return true;
  TTextParams text;
  if (!GetTextParams(signature, text, element->Scale)) return false;
  TObjectParams params;
  const std::int32_t order = InitElementParams(params, layer);
  params.LineStyleByLayer = true;
  // Text width comes from one common setting, never from the layer or the signature; 18 gives
  // 0.18.
  params.LineWidth = (tablesIni_ ? tablesIni_->GetInt(L"defaults", L"textlwidth", 18) : 18) / 100.0;
  params.LineWidthByLayer = false;
  if (StyleSwitch(L"signaturesfromini", false) && signature > -1)
    ApplySignatureColor(textIni_, signature, params);
  else
    params.ColorByLayer = true;
  // The angle is in radians: 0 writes along the x axis, pi / 2 upwards.
  const acad::AcGeVector3d direction(std::cos(element->Angle), std::sin(element->Angle), 0.0);
  // Signatures marked as fractions show "123/4" stacked, numerator above denominator.
  if (signature >= 0 && textIni_ && textIni_->GetBool(qorString::FromInt(signature), L"fraction", false)) {
    int parts = 0;
    bool filled = true;
    // Counts the pieces that are not empty: "123/4" has two, "1/2/3" has three and "123/" only
    // one. A piece of blanks counts but clears filled, so only a complete pair is stacked.
    for (const qorString& piece : qorArray<qorString>::Split(label, L"/"))
      if (!piece.IsEmpty()) {
        ++parts;
        filled = filled && !piece.Trim().IsEmpty();
      }
    if (parts == 2 && filled) {
      // "123/4" becomes "\S123/4;", the stacking code of AutoCAD multiline text.
      label = qorString(L"\\S") + label + L";";
      text.vertAlign = 1;
    }
  }
  const TNasLinkForNew link(element->GetClassName(), element->GetGmlId());
  const acad::AcDbObjectId entity =
      _ObjectStoText(modulKind, document_, label, element->GetPoint(0), direction, acad::AcGeVector3d(0, 0, 1),
                     acad::AcGeVector3d(0, 0, 0), text, &params);
  if (entity.isNull()) return false;
  RecordDrawn(viewport, element, entity, order, true, link.Linked());
  return true;
}

// Needs a signature above 0 and a block of that name in the drawing, which ImportSymbols brings
// in. A missing block is reported and the element is left out.
bool TNas::DrawSymbol(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                      TAcadOpenLayer* layer) {
  if (!StyleSwitch(L"drawsymbols", true)) return false;
  const int signature = element->PointSignature;
  if (signature <= 0) return false;
  const auto [block, color] = SymbolOf(signature);
  if (block.isNull()) {
    reportWith(L"%s: symbol %s not found!", L"TNas::DrawSymbol", qorString::FromInt(signature));
    return false;
  }
  TObjectParams params;
  const std::int32_t order = InitElementParams(params, layer);
  if (color >= 0) NasSetParamsColor(static_cast<TColor>(color), params);
  // A scale of 0 stands for a missing one and draws the symbol at its own size; it would otherwise
  // shrink to nothing.
  const double factor = _ValIsZero(element->Scale) ? 1.0 : element->Scale;
  const acad::AcGeScale3d scale(factor, factor, factor);
  // The third component is the angle in degrees, so an element angle of pi / 2 becomes 90.
  const acad::AcGeVector3d rotation(1, 1, element->Angle * 180.0 / kPi);
  acad::AcDbObjectId entity;
  const TNasLinkForNew link(element->GetClassName(), element->GetGmlId());
  _ObjectStoSymbol(entity, modulKind, document_, block, element->GetPoint(0), scale, rotation, &params);
  if (entity.isNull()) return false;
  RecordDrawn(viewport, element, entity, order, true, link.Linked());
  return true;
}

// Draws the extent of the database as a closed polyline with a label, in project coordinates. It
// returns false before drawing if the system or a usable extent is missing; after that the result
// tells only whether all points could be transformed, not whether the entities were made.
bool TNas::DrawBoundaryFrame(const acad::AcDbObjectId& viewport) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCrsMan()) return false;
  const qorString name = GetDatabaseCrsName();
  if (name.IsEmpty()) return false;
  const NAS::DtNdaCrsDef definition = adapter->getCrsMan()->getCrsDef(name);
  if (!definition.envelope.holdsData()) return false;
  const double xMin = definition.envelope.minX, xMax = definition.envelope.maxX;
  const double yMin = definition.envelope.minY, yMax = definition.envelope.maxY;
  TObjectParams params{};
  params.Layer = _LayerFindByName(document_, L"0", _LayerRoot(document_), false);
  params.Visible = true;
  // An extent without width or height would give a frame without area.
  if (_ValIsEqual(xMin, xMax) || _ValIsEqual(yMin, yMax)) return false;
  bool ok = true;
  const double corners[5][2] = {{xMin, yMin}, {xMax, yMin}, {xMax, yMax}, {xMin, yMax}, {xMin, yMin}};
  acad::AcGePoint3dArray ring;
  for (const auto& corner : corners) {
    double x = corner[0], y = corner[1];
    // Each corner is transformed on its own, so the frame need not stay a rectangle. A corner that
    // fails is still added, and the frame is drawn nevertheless.
    ok = TransformPoint(x, y, false) && ok;
    ring.append(acad::AcGePoint3d(x, y, 0));
  }
  acad::AcDbObjectId frame;
  _ObjectStoPolygon(frame, kModulNas, document_, cPolygonSimple, ring, true, &params);
  // The frame's elements are ordinary ones: the next pass that draws removes them.
  const auto file = [&](const wchar_t* key, acad::AcDbObjectId entity) {
    auto* element = new Element;
    element->SetGmlId(key);
    element->SetClassName(L"_TEMP_");
    RecordDrawn(viewport, element, entity, 0, true);
    // If the list does not hold this very element under its key, for example because the key was
    // taken, nothing else refers to it and it is freed here.
    if (GetElementList(viewport)->Find(key) != element) delete element;
  };
  if (!frame.isNull()) {
    file(L"_BOUNDARY_FRAME_", frame);
    TTextParams text;
    // The text grows with the extent: a height of 4000 gives a scale of 100 and, with factor 0.66,
    // letters about 233 high.
    GetTextParams(-1, text, (yMax - yMin) / 40.0);
    text.horzAlign = 0;
    // The label starts at the upper left corner, transformed like the frame, and is moved off it
    // by half the text height in both directions.
    double x = xMin, y = yMax;
    ok = TransformPoint(x, y, false) && ok;
    const double half = text.height / 2.0;
    const acad::AcDbObjectId label =
        _ObjectStoText(kModulNas, document_, L"Umgrenzung ALKIS-Datenbestand", acad::AcGePoint3d(x, y, 0),
                       acad::AcGeVector3d(1, 0, 0), acad::AcGeVector3d(0, 0, 1), acad::AcGeVector3d(half, half, 0),
                       text, &params);
    if (!label.isNull()) file(L"_BOUNDARY_FRAME_TEXT_", label);
  }
  return ok;
}

void TNas::ImportSymbols() {
  acad::AcDbObjectId known;
  // Symbol 3020 stands for the whole library: if it is in the drawing, neither symbols nor line
  // styles are imported again.
  _SybGetSymbolByName(known, document_, qorString(), L"3020");
  if (!known.isNull()) return;
  // One folder of common files, whatever the case of its name on disk.
  const qorString path = _GetCommonFilesDir() + L"ALKIS/Syb/" + L"Symbolbibliothek ALKIS.dwg";
  // The two imports are independent; a failure of the symbols is reported and the line styles are
  // still tried.
  if (!_SybImportLibOpt(document_, path, false))
    report(L"%s: Symbolbibliothek konnte nicht importiert werden!", L"TNas::ImportSymbols");
  if (!_LineStyleImportLibOpt(document_, path, false))
    report(L"%s: Linienartenbibliothek konnte nicht importiert werden!", L"TNas::ImportSymbols");
}
