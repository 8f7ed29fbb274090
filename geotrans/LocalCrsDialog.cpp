/*
 * Runs the modal dialog that moves a drawing's model into a low-distortion local CRS or back.
 * RunLocalCrsDialog opens a frame with two tab pages: one picks the project CRS, the other shows
 * the extent and the projection parameters. Picking a CRS makes the first page call Update on the
 * second, which asks a short-lived TGeoTrans for a proposal and fills the fields. The text in the
 * fields is the working state: OnTransform reads it back, stores it in the document data,
 * configures a fresh TGeoTrans and exports or imports the model. The pages must be created and
 * linked before the lists and fields are filled.
 */
#include "geotrans/LocalCrsDialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/ldp/CrsLdp.h"
#include "crs/math/CrsMath.h"
#include "foundation/qorArray.h"
#include "foundation/qorFormat.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "geotrans/GeoTrans.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/ResBuf.h"
#include "platform/win/Sound.h"

using acad::AcApDocument;
using mfc::ControlKind;
using mfc::ControlTemplate;
using mfc::DialogTemplate;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Fallback for text that does not parse. Unlike 0 it cannot be mistaken for a typed value, and it
// carries through sums, so one unreadable part makes the whole angle unusable.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// EPSG codes of the Bessel 1841 ellipsoid and of the Transverse Mercator method. They are compared
// with the ids the catalogue returns, so they must stay in that numbering.
constexpr int kBessel = 7004;
constexpr int kTransverseMercator = 9807;
constexpr mfc::DWORD kEditStyle = mfc::ES_RIGHT | mfc::ES_AUTOHSCROLL;

// --- Resources ------------------------------------------------------------------

const DialogTemplate kFrame{101,
                            L"Transformation ins Local CRS",
                            L"MS Shell Dlg",
                            8,
                            331,
                            189,
                            false,
                            {{1007, ControlKind::kTab, L"", 1, 1, 322, 158},
                             {1001, ControlKind::kButton, L"schließen", 251, 168, 66, 14},
                             {1002, ControlKind::kButton, L"transformieren", 6, 168, 66, 14}}};

const DialogTemplate kSystemPage{102,
                                 L"",
                                 L"MS Shell Dlg",
                                 8,
                                 327,
                                 60,
                                 true,
                                 {{129, ControlKind::kStatic, L"Ursprungs-Koordinatensystem:", 7, 12, 102, 8},
                                  {1000, ControlKind::kDropDownList, L"", 114, 9, 202, 30}}};

// Control ids are unique only within one template: 1001 is the height here but the close button in
// the frame, and 1002 is the ellipsoid text here but the transform button there. Each window
// therefore handles its own commands. Ids 1008 to 1013 are the angle and offset fields, a range
// OnCommand relies on.
const DialogTemplate kParameterPage{103,
                                    L"",
                                    L"MS Shell Dlg",
                                    8,
                                    313,
                                    166,
                                    true,
                                    {{134, ControlKind::kStatic, L"Rechtswert", 20, 17, 48, 14},
                                     {-1, ControlKind::kStatic, L"von", 68, 17, 24, 14},
                                     {1003, ControlKind::kEdit, L"", 94, 17, 74, 14, kEditStyle | mfc::WS_DISABLED},
                                     {-1, ControlKind::kStatic, L"bis", 176, 17, 24, 14},
                                     {1004, ControlKind::kEdit, L"", 227, 17, 72, 14, kEditStyle | mfc::WS_DISABLED},
                                     {135, ControlKind::kStatic, L"Hochwert", 20, 37, 48, 14},
                                     {-1, ControlKind::kStatic, L"von", 68, 37, 24, 14},
                                     {1005, ControlKind::kEdit, L"", 94, 37, 74, 14, kEditStyle | mfc::WS_DISABLED},
                                     {-1, ControlKind::kStatic, L"bis", 176, 37, 24, 14},
                                     {1006, ControlKind::kEdit, L"", 227, 37, 72, 14, kEditStyle | mfc::WS_DISABLED},
                                     {-1, ControlKind::kLine, L"", 20, 60, 279, 1},
                                     {-1, ControlKind::kStatic, L"Grad", 94, 65, 34, 14},
                                     {-1, ControlKind::kStatic, L"Min.", 134, 65, 34, 14},
                                     {1016, ControlKind::kButton, L"VA-System lesen", 176, 65, 123, 15},
                                     {-1, ControlKind::kStatic, L"Mittelmeridian (Lon)", 20, 83, 70, 14},
                                     {1008, ControlKind::kEdit, L"", 94, 83, 34, 14, kEditStyle},
                                     {1012, ControlKind::kEdit, L"", 134, 83, 34, 14, kEditStyle},
                                     {-1, ControlKind::kStatic, L"False-Easting", 176, 83, 48, 14},
                                     {1010, ControlKind::kEdit, L"", 227, 83, 72, 14, kEditStyle},
                                     {-1, ControlKind::kStatic, L"Mittl. Breitengrad (Lat)", 20, 102, 70, 14},
                                     {1009, ControlKind::kEdit, L"", 94, 102, 34, 14, kEditStyle},
                                     {1013, ControlKind::kEdit, L"", 134, 102, 34, 14, kEditStyle},
                                     {-1, ControlKind::kStatic, L"False-Northing", 176, 102, 48, 14},
                                     {1011, ControlKind::kEdit, L"", 227, 102, 72, 14, kEditStyle},
                                     {-1, ControlKind::kStatic, L"Ellipsoid", 20, 121, 70, 8},
                                     {1002, ControlKind::kStatic, L"...", 94, 121, 205, 8, mfc::SS_RIGHT},
                                     {-1, ControlKind::kStatic, L"Höhe (ellipsoidisch)", 20, 139, 70, 8},
                                     {1001, ControlKind::kEdit, L"", 94, 136, 74, 14, kEditStyle},
                                     {-1, ControlKind::kStatic, L"Skalierung", 176, 139, 48, 8},
                                     {1014, ControlKind::kEdit, L"", 227, 136, 74, 14, kEditStyle}}};

// Resolves the numeric ids passed to Create. An unknown id gives nullptr, which Create turns into
// FALSE instead of building a window.
const DialogTemplate* templateById(int id) {
  for (const DialogTemplate* t : {&kFrame, &kSystemPage, &kParameterPage})
    if (t->id == id) return t;
  return nullptr;
}

const std::map<int, const wchar_t*> kStrings{
    {10001, L"Projektausschnitt größer als 100 km. Die Umformung nach Local CRS ist nicht möglich."},
    {10002, L"Daten ins Local CRS"},
    {10003,
     L"Projektausschnitt größer als 20 km. Die Umformung nach Local CRS ist nicht sinnvoll.\r\n"
     L"Soll trotzdem transformiert werden?"},
    {10004, L"Die Eingabe ist ungültig.\r\nBitte einen gültigen Wert eintragen."},
    {10005, L"Fehler"},
    {10006, L"<nicht ausgewählt>"}};

// --- Numbers in the local form ----------------------------------------------------

qorString localNumber(double value, int decimals) { return _FormatDouble(value, 0, decimals, true, true); }

// Writes in the local number form; readNumber has to be able to parse what is written here,
// because the fields are the only place where edited values are kept.
void writeNumber(mfc::CWnd& field, double value, int decimals) {
  field.SetWindowText(localNumber(value, decimals).GetWideText());
}

// The fallback decides what unreadable text means: callers pass 0 where a missing part may count
// as nothing, and kNaN where they must notice it.
double readNumber(const mfc::CWnd& field, double fallback) {
  return qorString(field.GetWindowText().c_str()).ToDouble(fallback);
}

// One tolerance serves metres and radians alike. As an angle, 1e-8 is roughly 6 cm on the ground,
// so a real latitude or longitude is taken for unset only right at zero.
bool nearZero(double value) { return std::fabs(value) < 1e-8; }

// Ellipsoid and projection method of a catalogue CRS; false when it lacks the code.
bool catalogueIds(int code, int& ellipsoidId, int& methodId) {
  // The catalogue lives only for this call, so the two ids are copied out and the definition
  // pointer does not leave the function. On failure the outputs stay untouched, which is why
  // callers start them at 0.
  const CRS::CrsDefs catalogue;
  const CRS::CrsDef* definition = catalogue.get(code);
  if (!definition) return false;
  ellipsoidId = definition->getEllipsoidID();
  methodId = definition->getProjConvID();
  return true;
}

// The scale of a local system at the latitude (radians) and height; 1 when
// the catalogue lacks the CRS.
double scaleFor(int code, double lat, double height) {
  int ellipsoidId = 0, methodId = 0;
  if (!catalogueIds(code, ellipsoidId, methodId)) return 1.0;
  const CRS::CrsLdp engine;
  return engine.calc_Scale(ellipsoidId, methodId, CrsMath::conv_LatRad_To_DmshStr(lat, 1), height);
}

// Counterpart of scaleFor: it solves for the ellipsoidal height that belongs to a scale at this
// latitude. The pair lets the user enter either value and have the other follow.
double heightFor(int code, double lat, double scale) {
  int ellipsoidId = 0, methodId = 0;
  if (!catalogueIds(code, ellipsoidId, methodId)) return 1.0;
  const CRS::CrsLdp engine;
  return engine.calc_Height(ellipsoidId, methodId, CrsMath::conv_LatRad_To_DmshStr(lat, 1), scale);
}

void messageBox(const mfc::CWnd& owner, int textId, int captionId, win::UINT buttons, int* answer = nullptr) {
  // The two temporary strings live until the call returns, so their wide pointers stay valid while
  // the box is open.
  const int result =
      win::MessageBoxW(owner.m_hWnd, LocalCrsDialogText(textId).GetWide(), LocalCrsDialogText(captionId).GetWide(),
                       buttons | win::MB_SETFOREGROUND | win::MB_TASKMODAL);
  if (answer) *answer = result;
}

// WM_COMMAND packs the notification into the high word and the control id into the low word:
// 0x020003F0 splits into 0x0200, EN_KILLFOCUS, and 0x3F0, which is control 1008.
mfc::UINT notification(mfc::WPARAM wParam) { return static_cast<mfc::UINT>(wParam >> 16); }
int controlId(mfc::WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }

}  // namespace

// An unknown id gives an empty string, so callers need no null test.
qorString LocalCrsDialogText(int id) {
  const auto it = kStrings.find(id);
  return it == kStrings.end() ? qorString() : qorString(it->second);
}

// Reads a PROJ-style parameter text such as "+proj=tmerc +lat_0=0 +k=1". Callers must test usable
// before using the numbers, since fields met before a problem are already filled in. Angles stay
// in degrees, as in the file.
ProjectionFileValues ReadProjectionFile(const qorString& path) {
  ProjectionFileValues values;
  qorArray<qorString> lines;
  if (!qorStringList<qorString>::ReadLines(path, lines) || lines.GetCount() == 0) return values;
  qorString text;
  for (int i = 0; i < lines.GetCount(); ++i) text += lines[i];
  // Lower case lets keys and names be compared directly, so "+ellps=Bessel" matches too.
  text.MakeLower();
  int matches = 0;
  const qorArray<qorString> pieces = qorArray<qorString>::SplitWhite(text);
  for (int i = 0; i < pieces.GetCount(); ++i) {
    const qorArray<qorString> pair = qorArray<qorString>::Split(pieces[i], L"=");
    // Flags without a value, such as "+no_defs", yield a single piece and are skipped without
    // affecting the count.
    if (pair.GetCount() < 2) continue;
    const qorString& key = pair[0];
    const qorString& value = pair[1];
    const double number = value.ToDouble(kNaN);
    const auto take = [&](double& field) {
      // A known key with an unreadable number is not counted, so it has the same effect as a
      // missing key.
      if (std::isnan(number)) return;
      field = number;
      ++matches;
    };
    if (key == "+proj" && value == "tmerc")
      ++matches;
    else if (key == "+lat_0")
      take(values.lat0);
    else if (key == "+lon_0")
      take(values.lon0);
    else if (key == "+k")
      take(values.k);
    else if (key == "+x_0")
      take(values.x0);
    else if (key == "+y_0")
      take(values.y0);
    else if (key == "+ellps" && value == "bessel")
      ++matches;
    else if (key == "+units" && value == "m")
      ++matches;
  }
  // Three fixed entries (projection, ellipsoid, unit) and five numbers make eight. A file with
  // each of them once but lacking "+k" stops at 7 and is rejected; a different ellipsoid also
  // costs one match.
  values.usable = matches == 8;
  return values;
}

// --- Page 1: the project CRS ------------------------------------------------------

CCoordSystemPanel::CCoordSystemPanel() : mfc::CDialog(kSystemPage, nullptr) {}
CCoordSystemPanel::~CCoordSystemPanel() = default;

mfc::BOOL CCoordSystemPanel::Create(int templateId, mfc::CWnd* parent) {
  const DialogTemplate* page = templateById(templateId);
  return page ? mfc::CDialog::Create(*page, parent) : win::FALSE;
}

void CCoordSystemPanel::DoDataExchange(mfc::CDataExchange* exchange) {
  mfc::CDialog::DoDataExchange(exchange);
  mfc::DDX_Control(exchange, 1000, list);
  mfc::DDX_Control(exchange, 129, label);
}

// Index 0 is the "not selected" entry and a list without a selection reports -1; both give 0,
// which the rest of the dialog treats as no CRS.
int CCoordSystemPanel::SelectedCode() const {
  const int index = list.GetCurSel();
  return index > 0 ? static_cast<int>(list.GetItemData(index)) : 0;
}

mfc::BOOL CCoordSystemPanel::OnCommand(mfc::WPARAM wParam, mfc::LPARAM lParam) {
  if (controlId(wParam) != 1000) return mfc::CDialog::OnCommand(wParam, lParam);
  if (notification(wParam) == mfc::CBN_SELENDOK) {
    // The transform button belongs to the frame and is linked only after this page has been
    // created, hence the pointer test; the same holds for the parameter page below.
    if (transformButton) transformButton->EnableWindow(list.GetCurSel() > 0);
  } else if (notification(wParam) == mfc::CBN_SELCHANGE) {
    const int index = list.GetCurSel();
    const int code = index >= 0 ? static_cast<int>(list.GetItemData(index)) : 0;
    // The zeros are placeholders: with recompute set, Update replaces the angles and offsets by
    // the proposal. The height has no proposal and starts at 0.
    if (parameterPage) parameterPage->Update(code, true, 0, 0, 0, 0, 0);
  }
  return win::TRUE;
}

// --- Page 2: envelope and parameters ----------------------------------------------

CCoordPanel::CCoordPanel() : mfc::CDialog(kParameterPage, nullptr) {}
CCoordPanel::~CCoordPanel() = default;

mfc::BOOL CCoordPanel::Create(int templateId, mfc::CWnd* parent) {
  const DialogTemplate* page = templateById(templateId);
  return page ? mfc::CDialog::Create(*page, parent) : win::FALSE;
}

void CCoordPanel::DoDataExchange(mfc::CDataExchange* exchange) {
  mfc::CDialog::DoDataExchange(exchange);
  // The ids run along the rows of the page, so 1004 is maxX and 1005 is minY. This table and the
  // switch in Edit must agree, or code that goes by id would touch a different field.
  const std::pair<int, mfc::CWnd*> bindings[] = {
      {1003, &minX},       {1004, &maxX},         {1005, &minY},       {1006, &maxY},          {1008, &lonDegrees},
      {1012, &lonMinutes}, {1010, &falseEasting}, {1009, &latDegrees}, {1013, &latMinutes},    {1011, &falseNorthing},
      {1001, &height},     {1014, &scale},        {1002, &ellipsoid},  {1016, &readProjection}};
  for (const auto& [id, control] : bindings) mfc::DDX_Control(exchange, id, *control);
}

// Gives access by id to the twelve edit fields. The ellipsoid text and the read button are not
// edits and give nullptr, so callers that dereference the result may pass only ids listed here.
mfc::CEdit* CCoordPanel::Edit(int id) {
  switch (id) {
    case 1003:
      return &minX;
    case 1004:
      return &maxX;
    case 1005:
      return &minY;
    case 1006:
      return &maxY;
    case 1008:
      return &lonDegrees;
    case 1012:
      return &lonMinutes;
    case 1010:
      return &falseEasting;
    case 1009:
      return &latDegrees;
    case 1013:
      return &latMinutes;
    case 1011:
      return &falseNorthing;
    case 1001:
      return &height;
    case 1014:
      return &scale;
    default:
      return nullptr;
  }
}

// Unreadable text and an unknown id both give NaN, which OnTransform filters out before it uses
// the angles and offsets.
double CCoordPanel::FieldNumber(int id) {
  mfc::CEdit* field = Edit(id);
  return field ? readNumber(*field, kNaN) : kNaN;
}

// Empty or unreadable parts count as 0, so height and scale can be converted while the latitude is
// incomplete. 47 degrees and 30 minutes give 47.5 degrees, or 0.8290 rad. A southern latitude
// needs the minus sign in both fields.
double CCoordPanel::FieldLatitude() {
  return (readNumber(latMinutes, 0.0) / 60.0 + readNumber(latDegrees, 0.0)) * kPi / 180.0;
}

void CCoordPanel::FillEnvelope() {
  double envelope[4] = {0, 0, 0, 0};
  CDocData* data = qorDataManager::GetDocData(document);
  if (data) data->GetTransLCrsEnvelope(envelope[0], envelope[1], envelope[2], envelope[3]);
  // Four near-zero values mean that no envelope was stored; the bounds of the model are taken
  // instead. The array order is minX, minY, maxX, maxY, which differs from the order of the
  // control ids.
  if (nearZero(envelope[0]) && nearZero(envelope[1]) && nearZero(envelope[2]) && nearZero(envelope[3])) {
    double minimum[3] = {0, 0, 0}, maximum[3] = {0, 0, 0};
    _ModelCalcBounds(document, minimum, maximum);
    envelope[0] = minimum[0], envelope[1] = minimum[1], envelope[2] = maximum[0], envelope[3] = maximum[1];
  }
  writeNumber(minX, envelope[0], 4);
  writeNumber(maxX, envelope[2], 4);
  writeNumber(minY, envelope[1], 4);
  writeNumber(maxY, envelope[3], 4);
}

void CCoordPanel::FillParameters(int crsEpsg, double lat, double lon, double eastOffset, double northOffset,
                                 double heightValue) {
  // Truncating toward zero gives both parts the same sign: -33.5 becomes -33 and -30.0000, and
  // adding them restores -33.5. If rounding turns the minutes into 60.0000, the sum is still
  // right, as 47 and 60 read back as 48.
  const auto angle = [](double radians, mfc::CEdit& degreesField, mfc::CEdit& minutesField) {
    const double degrees = radians * 180.0 / kPi;
    const double whole = std::trunc(degrees);
    writeNumber(degreesField, whole, 0);
    writeNumber(minutesField, (degrees - whole) * 60.0, 4);
  };
  angle(lat, latDegrees, latMinutes);
  angle(lon, lonDegrees, lonMinutes);
  writeNumber(falseEasting, eastOffset, 4);
  writeNumber(falseNorthing, northOffset, 4);
  writeNumber(height, heightValue, 4);
  // The scale is derived from latitude and height, never passed in. With 8 decimals the rounding
  // error stays near 0.1 mm over 20 km.
  writeNumber(scale, scaleFor(crsEpsg, lat, heightValue), 8);
}

// Brings the page in line with a CRS. With recompute the passed angles and offsets are only
// starting values; without it they are shown as given, as for stored parameters.
void CCoordPanel::Update(int crsEpsg, bool recompute, double lat, double lon, double eastOffset, double northOffset,
                         double heightValue) {
  TGeoTrans* run = CreateGeoTrans(document, gtLocalCrs, qorString());
  const bool haveRun = run != nullptr;
  int ellipsoidId = 0;
  if (run) {
    if (recompute) {
      if (crsEpsg == 0 && owner) crsEpsg = owner->systemPage.SelectedCode();
      // The extent comes from the page's own fields, so FillEnvelope must have run before. A
      // failed proposal leaves the passed values as they were, because the outputs are set only on
      // success.
      run->CalcLocalCrsProposal(crsEpsg, readNumber(minX, 0.0), readNumber(minY, 0.0), readNumber(maxX, 0.0),
                                readNumber(maxY, 0.0), lat, lon, eastOffset, northOffset);
    }
    ellipsoidId = GetCrsEllipsoid(run, crsEpsg);
    const int projectionId = GetCrsProjection(run, crsEpsg);
    // The fields are refilled only when the ellipsoid or the projection differs from the last
    // fill. Switching between two CRSs that share both therefore keeps typed values and those read
    // from a projection file.
    if (ellipsoidId != filledEllipsoid || projectionId != filledProjection) {
      FillParameters(crsEpsg, lat, lon, eastOffset, northOffset, heightValue);
      filledEllipsoid = ellipsoidId;
      filledProjection = projectionId;
    }
  }
  if (crsEpsg != 0 && haveRun) {
    ellipsoid.SetWindowText(
        (qorString::FromInt(ellipsoidId) + L": " + GetEllipsoidName(run, ellipsoidId)).GetWideText());
  } else {
    ellipsoid.SetWindowText(L"<kein Koordinatensystem gesetzt>");
  }
  // The ellipsoid name above still needs the run, so it is released only here. The test for the
  // read button below uses the catalogue alone and works even when no run could be created.
  DeleteGeoTrans(&run);
  int catalogueEllipsoid = 0, method = 0;
  const bool vaSystem = catalogueIds(crsEpsg, catalogueEllipsoid, method) && catalogueEllipsoid == kBessel &&
                        method == kTransverseMercator;
  readProjection.ShowWindow(vaSystem ? mfc::SW_SHOW : mfc::SW_HIDE);
}

// Checks and reformats seven fields whenever one of the angle or offset fields loses the focus,
// not just the one left. It stops at the first unreadable one and puts the focus there; fields
// later in the table wait for the next pass.
void CCoordPanel::OnLeaveNumber() {
  struct Rewrite {
    int id, decimals;
  };
  // Each id must be known to Edit, since the pointer is used unchecked. Degrees are written
  // without decimals, so a fraction of a degree belongs in the minutes.
  static constexpr Rewrite kRewrites[] = {{1013, 4}, {1012, 4}, {1010, 4}, {1011, 4}, {1001, 4}, {1009, 0}, {1008, 0}};
  for (const Rewrite& rewrite : kRewrites) {
    mfc::CEdit* field = Edit(rewrite.id);
    const double value = readNumber(*field, kNaN);
    if (std::isnan(value)) {
      messageBox(*this, 10004, 10005, win::MB_OK);
      field->SetFocus();
      return;
    }
    writeNumber(*field, value, rewrite.decimals);
  }
}

// Height drives scale here, while OnLeaveScale goes the other way. Writing a field from code
// raises no EN_KILLFOCUS, so the two handlers do not set each other off.
void CCoordPanel::OnLeaveHeight() {
  const double value = readNumber(height, kNaN);
  if (!std::isnan(value)) writeNumber(height, value, 4);
  // Unreadable text is left for the user to correct, and the scale is worked out for height 0
  // meanwhile.
  const double heightValue = std::isnan(value) ? 0.0 : value;
  const int code = owner ? owner->systemPage.SelectedCode() : 0;
  writeNumber(scale, scaleFor(code, FieldLatitude(), heightValue), 8);
}

// OnTransform passes on the height and not the scale, so a typed scale takes effect only through
// the height computed here. Unreadable text counts as scale 1.
void CCoordPanel::OnLeaveScale() {
  const double value = readNumber(scale, kNaN);
  if (!std::isnan(value)) writeNumber(scale, value, 8);
  const double scaleValue = std::isnan(value) ? 1.0 : value;
  const int code = owner ? owner->systemPage.SelectedCode() : 0;
  writeNumber(height, heightFor(code, FieldLatitude(), scaleValue), 4);
}

void CCoordPanel::OnReadProjection() {
  const int code = owner ? owner->systemPage.SelectedCode() : 0;
  int ellipsoidId = 0, method = 0;
  if (catalogueIds(code, ellipsoidId, method)) {
    // The ellipsoid is tested first, so its message can also name the projection when both are
    // unsuitable.
    if (ellipsoidId != kBessel) {
      _Alert(method == kTransverseMercator
                 ? L"VA-Systeme sind nur fuer Bessel-Ellpsoid anwendbar!"
                 : L"VA-Systeme sind nur fuer Bessel-Ellpsoid und Transverse_Mercator-Projektion anwendbar!");
      return;
    }
    if (method != kTransverseMercator) {
      _Alert(L"VA-Systeme sind nur fuer Transverse-Mercator-Projektion anwendbar!");
      return;
    }
  }
  // The starting folder is the machine's temporary folder.
  std::error_code error;
  // The overload with an error code does not throw; on failure it returns an empty path and the
  // file dialog gets an empty folder. The generic form uses forward slashes, so one kind of
  // separator is enough to test for.
  std::wstring folder = std::filesystem::temp_directory_path(error).generic_wstring();
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  acad::resbuf file;
  if (acad::acedGetFileD(L"VA-System (*_Proj.txt)", folder.c_str(), L"txt", 0, &file) != acad::RTNORM) return;
  const qorString path = file.resval.rstring;
  // The path is built from the returned string before that string is freed; the string must not be
  // read after this.
  delete[] file.resval.rstring;
  const ProjectionFileValues values = ReadProjectionFile(path);
  if (!values.usable) {
    _Alert(
        L"Parameter der Projektdatei für Projektionsumformung nicht verwendbar (Projektion und Ellipsoid müssen "
        L"identisch sein)!");
    return;
  }
  const double lat = values.lat0 * kPi / 180.0, lon = values.lon0 * kPi / 180.0;
  // FillParameters takes a height, so the file's scale is first converted to the height that
  // belongs to it, and the scale field is then computed from that height. The ellipsoid and
  // projection remembered by Update stay unchanged.
  FillParameters(code, lat, lon, values.x0, values.y0, heightFor(code, lat, values.k));
}

mfc::BOOL CCoordPanel::OnCommand(mfc::WPARAM wParam, mfc::LPARAM lParam) {
  const int id = controlId(wParam);
  const mfc::UINT code = notification(wParam);
  // The range covers the six angle and offset fields. Height and scale are handled apart because
  // leaving one rewrites the other.
  if (code == mfc::EN_KILLFOCUS && id >= 1008 && id <= 1013) {
    OnLeaveNumber();
  } else if (code == mfc::EN_KILLFOCUS && id == 1001) {
    OnLeaveHeight();
  } else if (code == mfc::EN_KILLFOCUS && id == 1014) {
    OnLeaveScale();
  } else if (code == mfc::BN_CLICKED && id == 1016) {
    OnReadProjection();
  } else {
    return mfc::CDialog::OnCommand(wParam, lParam);
  }
  return win::TRUE;
}

// --- The dialog --------------------------------------------------------------------

CToLCRSDlg::CToLCRSDlg(AcApDocument* document, bool toLocal, mfc::CWnd* parent)
    : acad::CAdUiBaseDialog(kFrame, parent),
      document(document),
      toLocal(toLocal),
      caption(toLocal ? L"Transformieren nach Local CRS" : L"Transformieren von Local CRS") {
  smallIcon = mfc::LoadIconFile((_GetInstallPath() + L"qorApp.ico").GetWideText(), true, true);
  parameterPage.document = document;
  // The parameter page reaches the selected CRS through this pointer. The page is a member of the
  // dialog, so the pointer cannot outlive its target.
  parameterPage.owner = this;
}

CToLCRSDlg::~CToLCRSDlg() = default;

void CToLCRSDlg::DoDataExchange(mfc::CDataExchange* exchange) {
  acad::CAdUiBaseDialog::DoDataExchange(exchange);
  mfc::DDX_Control(exchange, 1007, tab);
  mfc::DDX_Control(exchange, 1001, closeButton);
  mfc::DDX_Control(exchange, 1002, transformButton);
}

// Builds and links the pages; OnInitDialogFinish depends on it, because it uses list and listLabel
// without testing them. The base call comes first so that the frame's own controls are set up.
mfc::BOOL CToLCRSDlg::OnInitDialogBegin() {
  acad::CAdUiBaseDialog::OnInitDialogBegin();
  SetWindowText(caption.GetWideText());
  SetIcon(smallIcon, win::FALSE);
  systemPage.Create(102, this);
  parameterPage.Create(103, this);
  systemPage.transformButton = &transformButton;
  systemPage.parameterPage = &parameterPage;
  list = &systemPage.list;
  listLabel = &systemPage.label;
  return win::TRUE;
}

mfc::BOOL CToLCRSDlg::OnInitDialogFinish() {
  if (CDocData* data = qorDataManager::GetDocData(document))
    data->GetTransLCrsParams(storedEpsg, storedLat, storedLon, storedFalseEasting, storedFalseNorthing, storedHeight);
  tab.InsertItem(0, L"Koordinatensystem");
  tab.InsertItem(1, L"Parameter");

  // This entry must stay at index 0 with code 0: SelectedCode, the button state and OnTransform
  // take an index above 0 to mean a real CRS.
  list->AddString(LocalCrsDialogText(10006).GetWideText());
  list->SetItemData(0, 0);
  int selection = 0;
  if (TGeoTrans* run = CreateGeoTrans(document, gtLocalCrs, qorString())) {
    const CRS::IntArray codes = run->GetCrsIdList();
    for (int i = 0; i < codes.GetCount(); ++i) {
      const int index = list->AddString(GetCrsName(run, codes[i]).GetWideText());
      list->SetItemData(index, static_cast<mfc::DWORD_PTR>(codes[i]));
      // A stored code that the run does not offer leaves the selection at 0, and with it the
      // transform button disabled.
      if (codes[i] == storedEpsg) selection = index;
    }
    DeleteGeoTrans(&run);
  }
  // Selecting from code sends no combo box notification, so the button state and the parameter
  // page are brought up to date by hand below.
  list->SetCurSel(selection);
  transformButton.EnableWindow(selection > 0);
  listLabel->SetWindowText(toLocal ? L"aktuelles Koordinatensystem:" : L"Ursprungs-Koordinatensystem:");
  // On the way back the source CRS is the one stored with the document, so the list only displays
  // it.
  list->EnableWindow(toLocal);

  mfc::CRect close, transform;
  closeButton.GetWindowRect(&close);
  transformButton.GetWindowRect(&transform);
  // Both buttons take the larger width and height of the two. Layout uses these sizes, so they are
  // measured before it is called.
  buttonWidth = std::max(close.Width(), transform.Width());
  buttonHeight = std::max(close.Height(), transform.Height());
  Layout();

  // The extent is measured, not entered. Read-only fields still let the user select and copy the
  // text; for the way back the next loop disables them along with the parameters.
  for (int id : {1003, 1004, 1005, 1006}) parameterPage.Edit(id)->SetReadOnly(win::TRUE);
  for (int id : {1003, 1004, 1005, 1006, 1008, 1012, 1010, 1009, 1013, 1011, 1001, 1014})
    parameterPage.Edit(id)->EnableWindow(toLocal);

  // The envelope goes first because the proposal in Update reads it from the fields.
  parameterPage.FillEnvelope();
  // A proposal is made only when the four stored values are all near zero. A stored set with just
  // one zero offset is shown unchanged.
  const bool propose =
      nearZero(storedLat) && nearZero(storedLon) && nearZero(storedFalseEasting) && nearZero(storedFalseNorthing);
  parameterPage.Update(storedEpsg, propose, storedLat, storedLon, storedFalseEasting, storedFalseNorthing,
                       storedHeight);
  ShowPage(0);

  const int left = _RegGetModulInt(kModulHost, L"lcrs", L"Left", -1);
  const int top = _RegGetModulInt(kModulHost, L"lcrs", L"Top", -1);
  // The default of -1 marks a position never saved. A negative coordinate counts the same, which
  // also covers the -32000 that Windows reports for a minimised window.
  if (left >= 0 && top >= 0) SetWindowPos(nullptr, left, top, 0, 0, mfc::SWP_NOSIZE | mfc::SWP_NOZORDER);
  return win::TRUE;
}

void CToLCRSDlg::Layout() {
  // Size messages can arrive while the dialog is still being built, before the pages and buttons
  // have windows to move.
  if (!tab.m_hWnd || !systemPage.m_hWnd || !parameterPage.m_hWnd || !closeButton.m_hWnd || !transformButton.m_hWnd)
    return;
  mfc::CRect r;
  GetClientRect(&r);
  const int w = buttonWidth, h = buttonHeight;
  transformButton.MoveWindow(r.left + 5, r.bottom - h - 5, w, h);
  closeButton.MoveWindow(r.right - w - 5, r.bottom - h - 5, w, h);
  // Leaves 5 pixels above and below the buttons: with a client height of 400 and buttons 24 high,
  // the buttons start at 371 and the tab ends at 366.
  const int bottom = r.bottom - h - 10;
  tab.MoveWindow(r.left, r.top, r.right - r.left, bottom - r.top);
  mfc::CRect area = r;
  // Shrinks the rectangle to the display area below the tab headings. The pages are children of
  // the dialog and not of the tab, so the result is used directly in the dialog's client
  // coordinates.
  tab.AdjustRect(win::FALSE, &area);
  area.left = 0;
  area.bottom = bottom;
  systemPage.MoveWindow(area);
  parameterPage.MoveWindow(area);
}

// Pages are hidden, not destroyed, so their fields keep their text and can be read from the other
// page.
void CToLCRSDlg::ShowPage(int index) {
  systemPage.ShowWindow(index == 0 ? mfc::SW_SHOW : mfc::SW_HIDE);
  parameterPage.ShowWindow(index == 1 ? mfc::SW_SHOW : mfc::SW_HIDE);
}

void CToLCRSDlg::OnSize(mfc::UINT type, int cx, int cy) {
  acad::CAdUiBaseDialog::OnSize(type, cx, cy);
  Layout();
}

void CToLCRSDlg::OnGetMinMaxInfo(mfc::MINMAXINFO* info) {
  // Windows asks for the size limits before the controls exist, so the default limits apply until
  // the list and the fields have windows.
  if (!info || !list || !list->m_hWnd || !parameterPage.maxY.m_hWnd) return;
  mfc::CRect listRect, edgeRect;
  list->GetWindowRect(&listRect);
  ScreenToClient(&listRect);
  parameterPage.maxY.GetWindowRect(&edgeRect);
  ScreenToClient(&edgeRect);
  // The minimum size is taken from the right edge of the CRS list and the bottom of the extent
  // rows, with room for the button row as in Layout.
  info->ptMinTrackSize.x = listRect.right + 5;
  info->ptMinTrackSize.y = edgeRect.bottom + buttonHeight + 10;
}

void CToLCRSDlg::OnPaint() {
  if (!IsIconic()) return;
  mfc::CPaintDC dc(this);
  mfc::CRect r;
  GetClientRect(&r);
  // The icon of default size (32 × 32) centred in the client area.
  dc.DrawIcon((r.Width() - 32 + 1) / 2, (r.Height() - 32 + 1) / 2, smallIcon);
}

mfc::BOOL CToLCRSDlg::OnNotify(mfc::WPARAM wParam, mfc::LPARAM lParam, win::LRESULT* result) {
  const auto* header = reinterpret_cast<const mfc::NMHDR*>(lParam);
  if (header && header->idFrom == 1007 && header->code == mfc::TCN_SELCHANGE) {
    // An absent tab selection (-1) falls back to the first page.
    ShowPage(tab.GetCurSel() == 1 ? 1 : 0);
    return win::TRUE;
  }
  return acad::CAdUiBaseDialog::OnNotify(wParam, lParam, result);
}

mfc::BOOL CToLCRSDlg::OnCommand(mfc::WPARAM wParam, mfc::LPARAM lParam) {
  if (notification(wParam) == mfc::BN_CLICKED && controlId(wParam) == 1002) {
    OnTransform();
    return win::TRUE;
  }
  // Esc arrives as IDCANCEL with a zero notification code, which equals BN_CLICKED. It is caught
  // here so that this way out also passes through Close and saves the position.
  if (notification(wParam) == mfc::BN_CLICKED && (controlId(wParam) == 1001 || controlId(wParam) == mfc::IDCANCEL)) {
    Close(mfc::IDCANCEL);
    return win::TRUE;
  }
  return acad::CAdUiBaseDialog::OnCommand(wParam, lParam);
}

void CToLCRSDlg::OnTransform() {
  CCoordPanel& page = parameterPage;
  if (toLocal) {
    // The longer side of the extent in kilometres. A side of 25,000 m gives 25 and asks the user;
    // exactly 100 still only asks, and anything above is refused. The way back has no such limit.
    const double size =
        std::max(page.FieldNumber(1004) - page.FieldNumber(1003), page.FieldNumber(1006) - page.FieldNumber(1005)) *
        0.001;
    if (size > 100.0) {
      messageBox(*this, 10001, 10002, win::MB_OK);
      return;
    }
    if (size > 20.0) {
      int answer = 0;
      messageBox(*this, 10003, 10002, win::MB_YESNO, &answer);
      if (answer != win::IDYES) return;
    }
  }
  TGeoTrans* run = CreateGeoTrans(document, gtLocalCrs, qorString());
  const int index = list->GetCurSel();
  const int code = index > 0 ? static_cast<int>(list->GetItemData(index)) : 0;
  if (run && index > 0 && code > 0) {
    const auto angle = [&](int degreesId, int minutesId) {
      // Joins degrees and minutes as FieldLatitude does, but unreadable text gives NaN here
      // instead of counting as 0, so the check below can reject it.
      return (page.FieldNumber(degreesId) + page.FieldNumber(minutesId) / 60.0) * kPi / 180.0;
    };
    const double lat = angle(1009, 1013), lon = angle(1008, 1012);
    const double east = page.FieldNumber(1010), north = page.FieldNumber(1011), heightValue = page.FieldNumber(1001);
    const double envelope[4] = {page.FieldNumber(1003), page.FieldNumber(1005), page.FieldNumber(1004),
                                page.FieldNumber(1006)};
    // Zero counts as missing, so a false northing of 0 leads to the message about limits and
    // nothing is stored or transformed.
    const auto usable = [](double value) { return !std::isnan(value) && !nearZero(value); };
    qorString message;
    if (usable(lat) && usable(lon) && usable(east) && usable(north)) {
      if (CDocData* data = qorDataManager::GetDocData(document)) {
        // Envelope and parameters are stored before the run starts, so they reappear the next time
        // the dialog opens even if the transformation fails. Angles are stored in radians.
        data->SetTransLCrsEnvelope(envelope[0], envelope[1], envelope[2], envelope[3]);
        data->SetTransLCrsParams(code, lat, lon, east, north, heightValue);
      }
      // The run needs its local definition and the paired project CRS before a model can be
      // exported or imported.
      if (run->SetLocalCrsParams(code, lat, lon, east, north, heightValue)) {
        if (toLocal && _GTExportModel(run)) {
          // The drawing is marked as local only after the export has succeeded; the import below
          // clears the mark on the same condition.
          _ModelSetLocalCrs(document->database(), true);
          message = GetCaption(run, false) + L" -> " + GetCaption(run, true);
        } else if (!toLocal && _GTImportModel(run)) {
          _ModelSetLocalCrs(document->database(), false);
          message = GetCaption(run, true) + L" -> " + GetCaption(run, false);
        } else {
          // The drawing keeps its system's mark; what moved and what stayed.
          message = run->GetLastError();
        }
      }
    } else {
      message = L"\nDie Grenzen wurden nicht korrekt angegeben!";
    }
    if (!message.IsEmpty()) acad::acutPrintf(L"\n%ls", message.GetWide());
  }
  // The size checks return before the run is created, so this one release covers the paths that
  // have a run. The dialog then closes whatever the outcome, with the result on the command line.
  DeleteGeoTrans(&run);
  Close(mfc::IDOK);
}

// Shared way out for both results. The position is read while the window still exists, in screen
// coordinates, the form OnInitDialogFinish restores it from.
void CToLCRSDlg::Close(int result) {
  mfc::CRect rect;
  GetWindowRect(&rect);
  _RegSetModulInt(kModulHost, L"lcrs", L"Left", rect.left);
  _RegSetModulInt(kModulHost, L"lcrs", L"Top", rect.top);
  EndDialog(result);
}

void RunLocalCrsDialog(AcApDocument* document, bool toLocal) {
  auto* dialog = new CToLCRSDlg(document, toLocal, nullptr);
  // Blocks until Close ends the dialog. The result is not needed, because OnTransform has done its
  // work by then.
  dialog->DoModal();
  dialog->DestroyWindow();
  delete dialog;
}
