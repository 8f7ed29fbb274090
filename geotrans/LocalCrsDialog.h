// The dialog that moves the whole drawing into its local coordinate system and
// back: page "Koordinatensystem" chooses the project CRS, page "Parameter"
// proposes and edits envelope, origin, false origin, height and scale.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/AdUiDialog.h"

namespace acad {
class AcApDocument;
}

class CToLCRSDlg;
class CCoordPanel;

// The texts of the dialog's string table, by id (10001 to 10006).
qorString LocalCrsDialogText(int id);

// The values of a projection file ("*_Proj.txt", one PROJ-style line):
// usable when all eight keys matched.
struct ProjectionFileValues {
  bool usable = false;
  double lat0 = 0.0, lon0 = 0.0, k = 1.0, x0 = 0.0, y0 = 0.0;  // degrees, scale, metres
};
ProjectionFileValues ReadProjectionFile(const qorString& path);

class CCoordSystemPanel : public mfc::CDialog {
 public:
  CCoordSystemPanel();
  ~CCoordSystemPanel() override;
  using mfc::CDialog::Create;
  // The page of the template id, as a child of the dialog.
  mfc::BOOL Create(int templateId, mfc::CWnd* parent);

  // The EPSG code of the selected item; 0 for none or item 0.
  int SelectedCode() const;

  mfc::CComboBox list;
  mfc::CStatic label;
  mfc::CButton* transformButton = nullptr;
  CCoordPanel* parameterPage = nullptr;

 protected:
  void DoDataExchange(mfc::CDataExchange* exchange) override;
  mfc::BOOL OnCommand(mfc::WPARAM wParam, mfc::LPARAM lParam) override;
};

class CCoordPanel : public mfc::CDialog {
 public:
  CCoordPanel();
  ~CCoordPanel() override;
  using mfc::CDialog::Create;
  mfc::BOOL Create(int templateId, mfc::CWnd* parent);

  // Fills the page for the CRS: with recompute a new proposal for the
  // envelope replaces origin and false origin.
  void Update(int crsEpsg, bool recompute, double lat, double lon, double falseEasting, double falseNorthing,
              double height);
  void FillEnvelope();
  void FillParameters(int crsEpsg, double lat, double lon, double falseEasting, double falseNorthing, double height);

  // The edits, by control id, and the ellipsoid text.
  mfc::CEdit minX, maxX, minY, maxY;                 // 1003, 1004, 1005, 1006
  mfc::CEdit lonDegrees, lonMinutes, falseEasting;   // 1008, 1012, 1010
  mfc::CEdit latDegrees, latMinutes, falseNorthing;  // 1009, 1013, 1011
  mfc::CEdit height, scale;                          // 1001, 1014
  mfc::CStatic ellipsoid;                            // 1002
  mfc::CButton readProjection;                       // 1016

  acad::AcApDocument* document = nullptr;
  CToLCRSDlg* owner = nullptr;
  int filledEllipsoid = 0, filledProjection = 0;

  mfc::CEdit* Edit(int id);
  // The latitude of the degree and minute fields, radians.
  double FieldLatitude();
  // The number of a field; NaN when its text is not a number.
  double FieldNumber(int id);

 protected:
  void DoDataExchange(mfc::CDataExchange* exchange) override;
  mfc::BOOL OnCommand(mfc::WPARAM wParam, mfc::LPARAM lParam) override;

 private:
  void OnLeaveNumber();
  void OnLeaveHeight();
  void OnLeaveScale();
  void OnReadProjection();
};

class CToLCRSDlg : public acad::CAdUiBaseDialog {
 public:
  CToLCRSDlg(acad::AcApDocument* document, bool toLocal, mfc::CWnd* parent);
  ~CToLCRSDlg() override;

  acad::AcApDocument* document;
  bool toLocal;
  qorString caption;
  mfc::HICON smallIcon = nullptr;
  mfc::CTabCtrl tab;
  mfc::CButton closeButton, transformButton;
  CCoordSystemPanel systemPage;
  CCoordPanel parameterPage;
  mfc::CComboBox* list = nullptr;
  mfc::CStatic* listLabel = nullptr;
  int buttonWidth = 0, buttonHeight = 0;
  int storedEpsg = 0;
  double storedLat = 0, storedLon = 0, storedFalseEasting = 0, storedFalseNorthing = 0, storedHeight = 0;

 protected:
  void DoDataExchange(mfc::CDataExchange* exchange) override;
  mfc::BOOL OnInitDialogBegin() override;
  mfc::BOOL OnInitDialogFinish() override;
  mfc::BOOL OnCommand(mfc::WPARAM wParam, mfc::LPARAM lParam) override;
  mfc::BOOL OnNotify(mfc::WPARAM wParam, mfc::LPARAM lParam, win::LRESULT* result) override;
  void OnSize(mfc::UINT type, int cx, int cy) override;
  void OnGetMinMaxInfo(mfc::MINMAXINFO* info) override;
  void OnPaint() override;

 private:
  void Layout();
  void ShowPage(int index);
  void OnTransform();
  void Close(int result);
};

// The commands' dialog run: modal, then its window destroyed and the dialog deleted.
void RunLocalCrsDialog(acad::AcApDocument* document, bool toLocal);
