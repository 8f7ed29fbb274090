// The layer tree of the cadastral map: "ALKIS", one group layer per layer
// group of the presentation, below it a layer per table and below that the
// table's area layer; colours, widths, line styles and ranks from the style
// and the signature INI files.
#include "elements/AcadOpenLayer.h"
#include "elements/Colors.h"
#include "elements/LayerProperties.h"
#include "elements/LineStyles.h"
#include "foundation/IniFile.h"
#include "foundation/qorMessage.h"
#include "nas/controller/Nas.h"
#include "platform/acad/Documents.h"
#include "shell/Models.h"

namespace {

// Handed to the four _LayerCreateIndirect calls below, so root, group, table and area layers are
// created under one module number.
constexpr std::uint8_t kModulNas = 23;

void report(const wchar_t* format, const wchar_t* function) {
  qorString text;
  text.Format(format, function);
  _PrintMessage(text);
}
void report(const wchar_t* format, const wchar_t* function, const qorString& table) {
  qorString text;
  // The table goes in as a plain wide string pointer because the %s of the format reads one; the
  // class object itself must not be passed there.
  text.Format(format, function, static_cast<const wchar_t*>(table));
  _PrintMessage(text);
}
void report(const wchar_t* format, const wchar_t* function, int number) {
  qorString text;
  text.Format(format, function, number);
  _PrintMessage(text);
}

// Builds the numbered keys of the "layers" section: stem "order" and group 3 give "order3".
qorString numbered(const wchar_t* stem, int i) {
  qorString key;
  key.Format(L"%s%d", stem, i);
  return key;
}

// The braces zero the members that are not set here. A null parent is used for the root, a null
// style for layers without a line style of their own.
TLayerData layerData(TColor color, int order, double width, TLineStyleHandle style, TAcadOpenLayer* parent) {
  TLayerData data{};
  data.Visible = data.Pickable = data.Scaleable = true;
  data.Color = color;
  data.Order = order;
  data.LineWidth = width;
  data.LineStyle = style;
  data.Parent = parent;
  return data;
}

// A missing INI file and a missing key both come out as -1, which the callers read as "not
// assigned".
int styleInt(IniFile* style, const qorString& section, const wchar_t* key) {
  return style ? style->GetInt(section, key, -1) : -1;
}

}  // namespace

// Drops the seven characters that TableSection keeps, then the underscores after them:
// "ax11001_flurstueck" leaves "_flurstueck" and becomes "flurstueck". Names under nine characters,
// or with nothing but underscores left, give an empty string.
qorString TNas::TableBaseName(const qorString& table) {
  if (table.GetLength() < 9) return qorString();
  std::wstring rest = table.Mid(7).GetWideText();
  const std::size_t first = rest.find_first_not_of(L'_');
  return first == std::wstring::npos ? qorString() : qorString(rest.substr(first).c_str());
}

// The first seven characters name the table's section in the style INI, "ax11001" for
// "ax11001_flurstueck". At least one more character has to follow them, otherwise the result is
// empty.
qorString TNas::TableSection(const qorString& table) {
  return table.GetLength() < 8 ? qorString() : table.Mid(0, 7);
}

// Tries the remembered id first, then the name, and creates the layer last; whichever succeeds is
// remembered in rootLayer_ for the next call. Null comes back only after the failure has been
// reported.
TAcadOpenLayer* TNas::GetRootLayer() {
  TAcadOpenLayer* root = rootLayer_.isNull() ? nullptr : _LayerGetById(document_, rootLayer_);
  // A root removed behind the map's back (the operator, an undo of the first
  // pass) is found or made again: the map would otherwise never draw again.
  if (!root) root = _LayerFindByName(document_, L"ALKIS", nullptr, false);
  if (!root) root = _LayerCreateIndirect(document_, kModulNas, L"ALKIS", layerData(0, 0, 0.0, nullptr, nullptr));
  if (root) {
    rootLayer_ = root->GetId();
    return root;
  }
  report(L"%s: Kann Layer-Struktur nicht anlegen!", L"TNas::GetRootLayer");
  return nullptr;
}

// Reads "name<group>" and "order<group>" from the "layers" section. The two are checked
// separately, so one call can report both as missing, and a name that was found is kept even if
// the rank is missing. Group -1 returns true and leaves both outputs as the caller set them.
bool TNas::GetGroupDataFromIni(int group, qorString& name, int& order) {
  if (group == -1) return true;
  // The return value is not needed here, but the call has to stay ahead of the read of tablesIni_.
  GetStyleIni();
  IniFile* tables = tablesIni_;
  bool ok = true;
  name = tables ? tables->GetString(L"layers", numbered(L"name", group), qorString()) : qorString();
  if (name.IsEmpty()) {
    report(L"%s: Der Gruppe %d ist kein Layer-Name zugeordnet!", L"TNas::GetGroupDataFromIni", group);
    ok = false;
  }
  order = tables ? tables->GetInt(L"layers", numbered(L"order", group), -1) : -1;
  if (order == -1) {
    report(L"%s: Der Gruppe %d ist kein Rang zugeordnet!", L"TNas::GetGroupDataFromIni", group);
    // A missing rank becomes 0 so that the layers can still be created with a defined order; the
    // false result tells of the gap.
    order = 0;
    ok = false;
  }
  return ok;
}

// The result speaks only of the group. Area and line are read even when the group is missing, and
// are -1 when the section does not name them.
bool TNas::GetTblDataFromIni(const qorString& table, qorString& name, int& order, int& line, int& area) {
  name.Empty();
  order = 0;
  IniFile* style = GetStyleIni();
  const qorString section = TableSection(table);
  const int group = styleInt(style, section, L"layergroup");
  bool ok = false;
  if (group == -1)
    report(L"%s: Der Tabelle %s ist keine Gruppe zugeordnet!", L"TNas::GetTblDataFromIni", table);
  else
    ok = GetGroupDataFromIni(group, name, order);
  area = styleInt(style, section, L"area");
  line = styleInt(style, section, L"line");
  return ok;
}

// Signatures share one group, taken from the "signatures" section, so the table plays no part in
// the lookup.
bool TNas::GetSignatureDataFromIni(qorString& name, int& order) {
  name.Empty();
  order = 0;
  const int group = styleInt(GetStyleIni(), L"signatures", L"layergroup");
  if (group == -1) {
    report(L"%s: Den Signaturen ist keine Gruppe zugeordnet!", L"TNas::GetSignatureDataFromIni");
    return false;
  }
  return GetGroupDataFromIni(group, name, order);
}

// Works from the top down, since a layer needs its parent to be found or created: root, group,
// table layer, area layer. Layers that exist are reused and updated, the others created. True
// means that both outputs are set; after false the table layer may still be set while the area
// layer is null. An empty table name returns before the outputs are touched.
bool TNas::AppendLayers(const qorString& table, const qorString& groupName, int order, TAcadOpenLayer*& tableLayer,
                        TAcadOpenLayer*& areaLayer, int line, int area) {
  if (table.IsEmpty()) return false;
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  GetStyleIni();
  TAcadOpenLayer* parent = GetRootLayer();
  // Without a group name the table layer hangs directly below the root. The rank is given to the
  // group only on creation; a group that is found keeps its own.
  if (!groupName.IsEmpty() && parent) {
    TAcadOpenLayer* group = _LayerFindByName(document_, groupName, parent, false);
    if (!group)
      group = _LayerCreateIndirect(document_, kModulNas, groupName, layerData(0, order, 0.0, nullptr, parent));
    if (!group)
      report(L"%s: Kann den Gruppen-Layer für die Tabelle %s nicht anlegen!", L"TNas::AppendLayers", table);
    parent = group;
  }

  const qorString lineSection = qorString::FromInt(line);
  const TColor lineColor = _CMYKToColor(lineIni_ ? lineIni_->GetString(lineSection, L"color", qorString()) : qorString());
  // The INI holds hundredths: the default 18 becomes a width of 0.18.
  const double lineWidth = (lineIni_ ? lineIni_->GetInt(lineSection, L"lwidth", 18) : 18) / 100.0;
  acad::AcDbObjectId lineStyle;
  if (line > -1 && database) lineStyle = _LineStyleFindByName(database, qorString(), lineSection);
  const TLineStyleHandle styleHandle = lineStyle.isNull() ? nullptr : _LineStyleHandleGet(document_, lineStyle, true);
  // With this status set, existing layers get colour and width again even if the table has no line
  // or area number.
  const bool refresh = status_.Has(StatusRedrawContent);

  const qorString base = TableBaseName(table);
  tableLayer = _LayerFindByName(document_, base, parent, false);
  if (tableLayer) {
    // The rank is brought up to date on every pass, whereas the look changes only under the
    // condition below. A call with line -1, as for signatures, thus does not overwrite the colours
    // of a layer that is already there.
    _LayerSetOrder(database, tableLayer->GetId(), order);
    if (line > -1 || refresh) {
      _LayerSetColor(database, tableLayer->GetId(), lineColor);
      _LayerSetLineWidth(database, tableLayer->GetId(), lineWidth);
      // If no line style was found, the layer keeps the one it has.
      if (!lineStyle.isNull()) _LayerSetLineStyle(database, tableLayer->GetId(), lineStyle);
    }
  } else {
    tableLayer =
        _LayerCreateIndirect(document_, kModulNas, base, layerData(lineColor, order, lineWidth, styleHandle, parent));
    if (!tableLayer)
      report(L"%s: Kann den Tabellen-Layer für die Tabelle %s nicht anlegen!", L"TNas::AppendLayers", table);
  }

  const TColor areaColor =
      _CMYKToColor(areaIni_ ? areaIni_->GetString(qorString::FromInt(area), L"color", qorString()) : qorString());
  areaLayer = nullptr;
  if (tableLayer) {
    // The area layer takes its name from the table layer, "flurstueck_Fläche" below "flurstueck",
    // and a rank one lower: table rank 5 gives area rank 4.
    const qorString areaName = base + L"_" + L"Fläche";
    areaLayer = _LayerFindByName(document_, areaName, tableLayer, false);
    if (areaLayer) {
      _LayerSetOrder(database, areaLayer->GetId(), order - 1);
      if (area >= 0 || refresh) _LayerSetColor(database, areaLayer->GetId(), areaColor);
    } else {
      areaLayer = _LayerCreateIndirect(document_, kModulNas, areaName,
                                       layerData(areaColor, order - 1, lineWidth, nullptr, tableLayer));
    }
  }
  if (!tableLayer || !areaLayer) {
    report(L"%s: Für die Tabelle %s konnten die Zeichen-Layer nicht angelegt werden!", L"TNas::AppendLayers", table);
    return false;
  }
  return true;
}

// Does nothing if the caller already holds both layers; if one is missing, both are determined
// again.
bool TNas::AppendTableLayers(const qorString& table, TAcadOpenLayer*& tableLayer, TAcadOpenLayer*& areaLayer) {
  if (tableLayer && areaLayer) return true;
  if (table.IsEmpty()) return false;
  qorString name;
  int order = 0, line = -1, area = -1;
  // The result is deliberately not a condition: a table without a group leaves the name empty and
  // the rank 0, and its layers are then placed directly below the root.
  GetTblDataFromIni(table, name, order, line, area);
  return AppendLayers(table, name, order, tableLayer, areaLayer, line, area);
}

// Same course as AppendTableLayers, but with the group of the signatures and with -1 for line and
// area, so existing layers keep their colours unless a redraw of the content is under way.
bool TNas::AppendSignatureLayers(const qorString& table, TAcadOpenLayer*& tableLayer, TAcadOpenLayer*& areaLayer) {
  if (tableLayer && areaLayer) return true;
  if (table.IsEmpty()) return false;
  qorString name;
  int order = 0;
  GetSignatureDataFromIni(name, order);
  return AppendLayers(table, name, order, tableLayer, areaLayer, -1, -1);
}

// A quiet lookup: a missing group or name gives an empty string, and unlike GetTblDataFromIni
// nothing is reported to the operator.
qorString TNas::GetTableGroupName(const qorString& table) {
  if (table.IsEmpty()) return qorString();
  const int group = styleInt(GetStyleIni(), TableSection(table), L"layergroup");
  if (group == -1 || !tablesIni_) return qorString();
  return tablesIni_->GetString(L"layers", numbered(L"name", group), qorString());
}
