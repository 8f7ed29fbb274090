// The cadastral import controller of one document: the drawing's NAS settings
// and parameter text, the database connection and the objects built on it,
// the reference-system state of the cadastral data and a status word through
// which its entry points (exports, reactors, timers) tell each other what must
// be done next. One per document, made and deleted through the factory the
// controller registers with the shell.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "records/InterfaceRecords.h"
// The drawing of the cadastral map: its elements, rows and points.
#include <vector>
#include "nas/adapter/DtNdaRecords.h"
#include "nas/import/Element.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/win/Timers.h"
struct GEOSGeom_t;
struct TTextParams;

namespace acad {
class AcApDocument;
class AcDbObjectId;
}  // namespace acad

class IniFile;
class TAcadOpenLayer;

namespace NAS {
class ConnectionIF;
class NasDbAdapt;
struct NdaTableMapState;
class NasReader;
class NasReaderIF;
}  // namespace NAS

class TGeoTrans;
class TNas;

// The property-table set of a controller. Its classes lie above the
// controller: they hand down how a set is made and freed at kernel start-up;
// without that registration a controller has no set.
class TNasPropSet {
 public:
  virtual ~TNasPropSet() = default;
};
struct TNasPropSetFactory {
  TNasPropSet* (*create)(TNas* controller) = nullptr;
  void (*release)(TNas* controller, TNasPropSet* set) = nullptr;
};
// Returns the registration it replaces.
TNasPropSetFactory _RegisterNasPropSet(TNasPropSetFactory factory);

// One level of the view-size filter of a presentation style: the tables it
// shows (every one, or those whose first seven characters are listed) and the
// view size from which it applies.
struct TFilterLevel {
  bool allTables = false;
  qorArray<qorString> tables;
  double size = 0.0;
};

// The counts of one table or report group: inserted, updated, replaced and
// deleted records.
struct TNasCountRecord {
  std::int32_t inserted = 0;
  std::int32_t updated = 0;
  std::int32_t replaced = 0;
  std::int32_t deleted = 0;
};

// What a drawing pass (TNas::DrawView) ended with.
enum class TDrawViewResult {
  NothingDrawn = 0,  // nothing to do, or nothing new in the window
  Aborted = 1,       // an abort request ended it at a check
  Failed = 2,        // no adapter, no view window, or no mapping of it into the data's system
  Drawn = 3,         // new elements were drawn: the draw order is due
};

// The status word through which the controller's entry points (exports,
// reactors, timers) leave each other work for the next drawing pass. Each bit
// with the functions that set it and those that clear it; a bit a function
// only reads is not listed there.
//
//   StatusParamsChanged    set:   ApplyParams (another database), ImportFile, ImportDirectory
//                          clear: Connect, after each attempt (which it lets report and ask)
//   StatusActiveChanged    set:   SetActive (from 0 to 1 or from 1 to 0, not from unread)
//                          clear: DrawView, which shows or hides the root layer
//   StatusStaticChanged    set:   SetStatic (as SetActive), FinishImport (static drawing)
//                          clear: DrawView, which draws a static drawing once over the data
//   StatusRedrawContent    set:   ApplyParams (another style or database), SetActiveStyle,
//                                 LoadIniFiles (a style loaded or an INI file changed),
//                                 PrepareAfterImport (the data's system stored), FinishImport
//                                 (static drawing)
//                          clear: DrawView: once it has rebuilt the content, when it fails, when
//                                 the drawing turned inactive or is static and unchanged
//   StatusRedrawNow        set:   ApplyParams, SetActiveStyle, ShowCurrentViewNow
//                          clear: RequestRedraw, after drawing at once
//   StatusElementMark      set:   DrawView (content rebuild; stale elements of a non-static
//                                 drawing), OnViewportErased; RemoveStaleElementsAll restores it
//                          clear: RemoveStaleElements, which it tells to erase entities too;
//                                 DrawView before rebuilding the list after an undo
//   StatusElementReset     set:   DrawView (undo, content rebuild), OnViewportErased,
//                                 _NasOnUndoRedo, ~TNas; RemoveStaleElementsAll restores it
//                          clear: RemoveStaleElements, which it tells to take every element
//   StatusLongTransaction  set:   BeginLongTransaction      clear: EndLongTransaction
//   StatusUndoRunning      set:   OnUndoRedo (starting)     clear: OnUndoRedo (ending)
//   StatusRedrawQueued     set:   NasRedrawTimerProc (queueDrawOrder), arming the draw-order timer
//                          clear: NasRedrawTimerProc (queueDrawOrder: nothing to order),
//                                 NasReorderTimerProc
//   StatusDrawAbort        set:   RequestDrawAbort
//                          clear: DrawView and ApplyDrawOrder at each check (ending there),
//                                 RedrawNow, NasRedrawTimerProc, NasReorderTimerProc, CreateAtlas
//   StatusDrawing          set:   DrawView, ApplyDrawOrder, NasRedrawTimerProc, NasReorderTimerProc
//                          clear: RedrawNow, NasRedrawTimerProc, NasReorderTimerProc, CreateAtlas
//                                 (the callers of a pass); DrawView when it fails
//   StatusInitElements     set:   TNasStatus (initial value), DrawView (static turned off)
//                          clear: InitCurrentElements
//   StatusConnectFailed    set:   Connect (no connection made)
//                          clear: Connect (resetFailure), SetParams, ReleaseDatabase
inline constexpr std::uint32_t StatusParamsChanged = 0x1;
inline constexpr std::uint32_t StatusActiveChanged = 0x2;
inline constexpr std::uint32_t StatusStaticChanged = 0x4;
inline constexpr std::uint32_t StatusRedrawContent = 0x8;
inline constexpr std::uint32_t StatusRedrawNow = 0x10;
inline constexpr std::uint32_t StatusElementMark = 0x20;
inline constexpr std::uint32_t StatusElementReset = 0x40;
inline constexpr std::uint32_t StatusLongTransaction = 0x80;
inline constexpr std::uint32_t StatusUndoRunning = 0x100;
inline constexpr std::uint32_t StatusRedrawQueued = 0x200;
inline constexpr std::uint32_t StatusDrawAbort = 0x400;
inline constexpr std::uint32_t StatusDrawing = 0x800;
inline constexpr std::uint32_t StatusInitElements = 0x1000;
inline constexpr std::uint32_t StatusConnectFailed = 0x2000;

class TNasStatus {
 public:
  virtual ~TNasStatus() = default;
  // Sets the bits when on, else clears them.
  virtual void Change(std::uint32_t bits, bool on) {
    if (on)
      flags |= bits;
    else
      flags &= ~bits;
  }
  virtual void Set(std::uint32_t bits) { flags |= bits; }
  bool Has(std::uint32_t bits) const { return (flags & bits) != 0; }

  std::uint32_t flags = StatusInitElements;
};

// The NAS reader's progress: at most one report per full percent of the run.
class TNasPositionCounter : public PAX_XML::PaxParserCB {
 public:
  using Callback = void (*)(ModelHandle model, std::uint8_t step, unsigned value, std::int64_t userData);

  void progress(int line, int column, std::int64_t position) override { OnPosition(line, column, position); }
  virtual void OnPosition(int line, int column, std::int64_t position);
  virtual int GetLine() { return line; }

  std::int64_t total = 0;
  std::int64_t lastPosition = 0;
  std::int64_t lastStep = 0;
  int line = 0;
  int column = 0;
  std::int64_t size = 0;
  double lastPercent = 0.0;
  Callback callback = nullptr;
  std::int64_t userData = 0;
  acad::AcApDocument* document = nullptr;
  std::uint8_t modulKind = 0;
  ModelHandle model = nullptr;
};

// --- Records of the lookups, the parcel information and the catalogues -----------
namespace NAS {
class DtNdaLageAdr;
class DtNdaPresApLPO;
}  // namespace NAS

// One parcel at one of its location entries, the texts as the parcel
// information and the catalogues write them.
struct ParcelData {
  qorString land, gemarkung, flur, flurstueck, gemeinde, strasse, hausnummer, flaeche;
};
// One owner at one of its addresses.
struct PersonData {
  qorString name, vorname, plz, stadt, strasse, hausnummer;
};
// The colour in which a module has the objects of one gml id drawn, and what
// they had before (0x1FFFFFFF: none).
struct SeparateColorData {
  std::int32_t colour = 0x1FFFFFFF;
  std::uint8_t savedByLayer = 1;
  std::int32_t savedColour = 0x1FFFFFFF;
  // Each object's own colour from before it was first coloured, so that a
  // boundary and its fill each get theirs back; savedByLayer and savedColour
  // stand for an object coloured by a drawing pass instead.
  struct Saved {
    std::uint8_t byLayer = 1;
    std::int32_t colour = 0x1FFFFFFF;
  };
  std::map<acad::AcDbObjectId, Saved> savedPerObject;
};

// The last answer of one cached query of a drawing: a module asks for the size
// first and fetches the text afterwards, and both calls get the answer of one
// query. The key is stored after the query, so that a drop while it runs (a
// connection it makes) leaves the new answer in place.
template <class Value>
struct TNasCachedAnswer {
  std::string key;
  Value value{};
  bool filled = false;

  template <class Query>
  const Value& Get(const std::string& newKey, Query&& query) {
    if (!filled || newKey != key) {
      Value answer = query();
      value = std::move(answer);
      key = newKey;
      filled = true;
    }
    return value;
  }
  void Drop() {
    filled = false;
    key.clear();
    value = Value{};
  }
};

// The cached answers of the Nas exports, one set per drawing. They hold for
// the connection and the stock they were read from: TNas::DropResultCaches
// runs when either changes and when the drawn map changes.
struct TNasResultCaches {
  TNasCachedAnswer<qorString> locations, dictionary, parcelInfo, geometry;
  TNasCachedAnswer<std::vector<acad::AcDbObjectId>> cadObjects;
  void Drop() {
    locations.Drop();
    dictionary.Drop();
    parcelInfo.Drop();
    geometry.Drop();
    cadObjects.Drop();
  }
};

// What an import of a file or a folder answers; the import exports hand it on
// to the module as their number.
enum TNasImportResult : int {
  NasImportKept = -1,   // the delete question was cancelled: the stored data stays
  NasImportFailed = 0,  // a failure or refusal, or nothing read: the database as it was
  NasImportRead = 1,    // the data was read into the database
};

class TNas {
 public:
  explicit TNas(acad::AcApDocument* document);
  virtual ~TNas();
  TNas(const TNas&) = delete;
  TNas& operator=(const TNas&) = delete;

  acad::AcApDocument* GetDocument() const { return document_; }
  TNasStatus& GetStatus() { return status_; }
  TNasPositionCounter& GetPositionCounter() { return positionCounter_; }

  // --- The data target --------------------------------------------------------
  // 4 SQLite, 2 PostgreSQL, 3 PostgreSQL-GIS; false (kind 0) when the text does
  // not parse or names another target.
  virtual bool GetDataTargetKind(char& kind);
  // The target and the adapter's dialect: 1 PostgreSQL, 2 SQLite, 0 another
  // target (which still answers true when the text parses).
  virtual bool GetDataTarget(qorString& target, int& kind);

  // --- Reference system of the cadastral data ---------------------------------
  virtual void CheckAlkisCrs(const qorString& alkisName);
  virtual void CheckDatabaseCrs();

  // --- Connection ---------------------------------------------------------------
  // The open connection, or null. A failed attempt is not repeated until
  // resetFailure, a stored parameter text or a release; only after a parameter
  // change may the attempt report and offer to create the database.
  virtual NAS::ConnectionIF* Connect(bool resetFailure);
  // Since the parameters were stored, an attempt failed that the operator saw
  // fail (its error boxes, or a question answered No), and none succeeded.
  bool ConnectionRefused() const { return connectRefused_; }

  // --- Settings in the drawing --------------------------------------------------
  // The parameter text with its defaults; the password in the clear.
  qorString GetParams();
  // Stores the text; the password goes to the user's login store and the
  // drawing keeps only a reference to it.
  bool SetParams(const qorString& text);
  bool ApplyParams(const qorString& text, bool active, bool isStatic);
  bool IsActive();
  bool SetActive(bool on);
  bool IsStatic();
  bool SetStatic(bool on);
  bool HasLoginData();
  // Model space holds an entity with a NAS link.
  bool HasElements();
  // Active, and the adapter is there; after a failed connection offers to
  // deactivate.
  bool IsUsable();

  // --- Parameters of the connection --------------------------------------------
  static bool ParseParams(const qorString& text, qorString& target, qorString& server, int& port,
                          qorString& database, qorString& user, qorString& password);
  bool GetConnectionParams(qorString& target, qorString& server, int& port, qorString& database, qorString& user,
                           qorString& password);
  void SetConnectionParams(const qorString& target, const qorString& server, int port, const qorString& database,
                           const qorString& user, const qorString& password);
  qorString GetSqliteFilePath(const qorString& target, const qorString& database) const;
  static bool IsSameConnection(const qorString& oldText, const qorString& newText);
  // The "style" value of a parameter text.
  static qorString GetStyleFromParams(const qorString& text);
  static bool IsSameStyle(const qorString& oldText, const qorString& newText);

  // --- Database objects ---------------------------------------------------------
  NAS::NasDbAdapt* GetDbAdapt();
  NAS::NasReaderIF* GetWriter();
  NAS::NasReader* GetReader();
  void CheckDatabaseVersion();
  void EnsureConnection();
  // Drops the property-table set, adapter, reader, writer and connection.
  void ReleaseDatabase();
  // The property-table set over the database's current contents, made on the
  // first request; released with the database and whenever the contents it
  // was built from change.
  TNasPropSet* GetPropSet();
  void ReleasePropSet();
  void CloseDatabase();
  NAS::ConnectionIF* GetConnection() const { return connection_; }
  // The database of the connection (the SQLite file or the server's database
  // name); empty without one. Does not retry a failed connection.
  qorString GetDatabaseName();
  // The adapter's preparation after an import (or on the operator's request);
  // false without adapter. A failure is said with the step that failed: the
  // database then needs a new preparation.
  using PrepareProgress = void (*)(void* context, std::uint8_t phase, std::int32_t percent, std::intptr_t userData);
  bool PrepareAfterImport(ModelHandle model, const qorString& crsName, PrepareProgress callback,
                          std::intptr_t userData, bool rebuildLookup, bool buildExtents);

  // --- Import of NAS files ---------------------------------------------------------
  using ImportCallback = TNasPositionCounter::Callback;
  TNasImportResult ImportFile(std::uint8_t modulKind, bool ask, const qorString& file, double x1, double x2, double y1,
                              double y2, ImportCallback callback, std::int64_t userData);
  // Every "*.xml" file directly in the folder, the delete question at most once.
  TNasImportResult ImportDirectory(std::uint8_t modulKind, const qorString& folder, double x1, double x2, double y1,
                                   double y2, ImportCallback callback, std::int64_t userData);
  TNasImportResult _NasImportFile(std::uint8_t modulKind, bool ask, const qorString& ndtFolder, const qorString& file,
                                  double x1, double x2, double y1, double y2, ImportCallback callback,
                                  std::int64_t userData);
  int AskDeleteExistingData(int formatCode);
  static qorString GetDeleteQuestion(int formatCode);
  static qorString GetFileSizeText(std::int64_t bytes);
  // The tables the open database lists; empty without connection.
  qorArray<qorString> GetTableNames();
  // The file's bounding box in drawing coordinates; false for a file without
  // NAS data or without a box of two values a corner.
  bool GetFileExtents(const qorString& file, double& xMin, double& xMax, double& yMin, double& yMax);
  bool GetDirectoryExtents(const qorString& folder, double& xMin, double& xMax, double& yMin, double& yMax);

  // --- Import statistics ------------------------------------------------------------
  void BeginImportStatistics();
  void EndImportStatistics();
  void CountFormat(int formatCode);
  qorString GetFormatCountText();
  qorString GetTableGroup(const qorString& table);
  static qorString GetGroupName(int index);
  void SumStatisticsByGroup();
  void CountRowsByGroup();
  const std::map<qorString, TNasCountRecord>& GetImportStatistics() const { return importStatistics_; }
  const std::map<qorString, TNasCountRecord>& GetImportSummary() const { return importSummary_; }
  const std::map<int, int>& GetFormatCounts() const { return formatCounts_; }
  // Records the writer refused in the last import (the sum over a folder's files).
  std::int32_t GetRefusedCount() const { return importRefused_; }
  // Deletes and changes of objects the database did not hold: they changed nothing.
  std::int32_t GetAbsentDeleteCount() const { return importAbsentDeleted_; }
  std::int32_t GetAbsentUpdateCount() const { return importAbsentUpdated_; }

  // --- Answers of the cached exports ---------------------------------------------
  TNasResultCaches& GetResultCaches() { return resultCaches_; }
  // The stock, the connection or the drawn map changed: no answer read before holds.
  void DropResultCaches() { resultCaches_.Drop(); }

  // --- Presentation styles and INI files ------------------------------------------
  qorArray<qorString> GetStyles(bool refresh);
  void FindStyles(std::uint8_t modulKind);
  qorString GetActiveStyle();
  // Writes the name under "style" into the parameter text and asks for the
  // viewport's redraw.
  virtual void ApplyStyle(const acad::AcDbObjectId& viewport, qorString& params, const qorString& style);
  void SetActiveStyle(const acad::AcDbObjectId& viewport, const qorString& style);
  // Loads the five INI files and the active style, or reads again those whose
  // file changed; rebuilds the filter levels.
  void LoadIniFiles();
  bool LoadIniFile(IniFile*& slot, const qorString& name, bool& changed);
  bool LoadStyleFile();
  void ReadFilterLevels();
  void ClearFilterLevels();
  IniFile* GetStyleIni();
  static qorString GetDefaultStyleName() { return qorString(L"ALKIS-vereinfacht"); }
  IniFile* GetTablesIni() const { return tablesIni_; }
  IniFile* GetLineIni() const { return lineIni_; }
  IniFile* GetAreaIni() const { return areaIni_; }
  IniFile* GetTextIni() const { return textIni_; }
  IniFile* GetSymbolsIni() const { return symbolsIni_; }
  const qorArray<TFilterLevel*>& GetFilterLevels() const { return filterLevels_; }

  // --- The layer tree of the cadastral map -----------------------------------------
  // "ALKIS" at the top of the drawing's layer tree, found or made.
  TAcadOpenLayer* GetRootLayer();
  bool GetGroupDataFromIni(int group, qorString& name, int& order);
  bool GetTblDataFromIni(const qorString& table, qorString& name, int& order, int& line, int& area);
  bool GetSignatureDataFromIni(qorString& name, int& order);
  // Group, table and area layer of a table, made or brought up to date.
  bool AppendLayers(const qorString& table, const qorString& groupName, int order, TAcadOpenLayer*& tableLayer,
                    TAcadOpenLayer*& areaLayer, int line, int area);
  bool AppendTableLayers(const qorString& table, TAcadOpenLayer*& tableLayer, TAcadOpenLayer*& areaLayer);
  bool AppendSignatureLayers(const qorString& table, TAcadOpenLayer*& tableLayer, TAcadOpenLayer*& areaLayer);
  qorString GetTableGroupName(const qorString& table);
  // "flurstueck" for "ax11001_flurstueck"; empty below nine characters.
  static qorString TableBaseName(const qorString& table);
  // "ax11001" for "ax11001_flurstueck"; empty below eight characters.
  static qorString TableSection(const qorString& table);

  // --- Conversions between drawing and cadastral coordinates -------------------
  static void ParseAlkisCrs(const qorString& alkisName, int projectCode, int& alkisCode, bool& isUtm, int& utmZone,
                            bool& isGk, int& gkStrip);
  // Drawing to cadastral coordinates with toAlkis, else back; false when a
  // transformation that ran failed (it leaves the point as it was before it).
  bool TransformPoint(double& x, double& y, bool toAlkis);
  void ResetCrsTransformation();
  TGeoTrans* GetDataTransform() const { return dataTransform_; }
  TGeoTrans* GetLocalCrsTransform() const { return localCrsTransform_; }
  bool GetDataCrsIsGk() const { return dataCrsIsGk_; }
  int GetDataGkStrip() const { return dataGkStrip_; }
  int GetProjectCrsCode() const { return projectCrsCode_; }
  int GetDataCrsCode() const { return dataCrsCode_; }

  // --- Reactor hooks --------------------------------------------------------------
  void OnUndoRedo(bool starting) { status_.Change(StatusUndoRunning, starting); }
  void BeginLongTransaction() { status_.Set(StatusLongTransaction); }
  void EndLongTransaction() { status_.Change(StatusLongTransaction, false); }
  // True when no pass runs.
  bool RequestDrawAbort();
  bool IsDrawing() const { return status_.Has(StatusDrawing | StatusDrawAbort); }

  // --- The drawing of the cadastral map ---------------------------------------------
  // The viewport's drawn elements; an empty list is made on the first request.
  gmtry::ElementList* GetElementList(const acad::AcDbObjectId& viewport);
  void ResetElementStates(const acad::AcDbObjectId& viewport);
  // The list rebuilt from the NAS-linked entities of model space.
  void InitCurrentElements(const acad::AcDbObjectId& viewport);
  // StatusElementReset: every element instead of the unseen ones;
  // StatusElementMark: their entities are erased too.
  void RemoveStaleElements(const acad::AcDbObjectId& viewport);
  void RemoveStaleElementsAll();
  // Erases the NAS-linked entities the viewport's list does not know.
  void CleanUpDatabase(const acad::AcDbObjectId& viewport);
  void CreateGeometryElements(const acad::AcDbObjectId& viewport, const NAS::DtNdaGeomWkbList& rows,
                              const qorString& table, std::vector<gmtry::Element*>& newElements, bool showProgress);
  void ReadGeometryRow(std::vector<gmtry::Element*>& newElements, const qorString& gmlId,
                       const NAS::DtNdaGeomWkb& row);
  bool ReadGeometryStream(std::vector<gmtry::Element*>& newElements, const qorString& gmlId, const qorMemBuf& wkb,
                          const qorString& crs, int area, int line, int point);
  bool ReadGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs, int area, int line,
                    int point, std::vector<gmtry::Element*>& newElements);
  void AddGeometryElements(unsigned long part, unsigned long subPart, const qorString& gmlId,
                           const GEOSGeom_t* geometry, const qorString& crs, int area, int line, int point,
                           std::vector<gmtry::Element*>& newElements);
  bool ElementToDrawing(gmtry::Element& element, const qorString& crs);
  void GetElementSignatures(const gmtry::Element& element, int& area, int& line, int& point);
  acad::AcDbObjectId GetFirstElemOtherApp();

  // Entities of single elements, linked to them and filed in the viewport's list.
  bool DrawElement(std::uint8_t modulKind, const acad::AcDbObjectId& viewport, const qorString& table,
                   gmtry::Element* element, TAcadOpenLayer* tableLayer, TAcadOpenLayer* areaLayer);
  bool DrawLine(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                TAcadOpenLayer* layer);
  bool DrawPolygon(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                   TAcadOpenLayer* tableLayer, TAcadOpenLayer* areaLayer);
  bool DrawText(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                TAcadOpenLayer* layer);
  bool DrawSymbol(const acad::AcDbObjectId& viewport, std::uint8_t modulKind, gmtry::Element* element,
                  TAcadOpenLayer* layer);
  std::int32_t InitElementParams(TObjectParams& params, TAcadOpenLayer* layer);
  void ApplySignatureColor(IniFile* ini, int signature, TObjectParams& params);
  void ApplySignatureLine(IniFile* ini, int signature, TObjectParams& params);
  bool GetTextParams(int signature, TTextParams& params, double scale);
  bool DrawBoundaryFrame(const acad::AcDbObjectId& viewport);
  // The symbol and line-type library, once per drawing.
  void ImportSymbols();

  void RequestRedraw(const acad::AcDbObjectId& viewport);
  void RedrawNow(const acad::AcDbObjectId& viewport);
  int GetRedrawDelay();
  int GetReorderDelay();
  bool BeginDrawUpdate();
  void EndDrawUpdate();
  // Both keep StatusDrawing set while they run; their callers clear it when
  // their turn ends.
  TDrawViewResult DrawView(const acad::AcDbObjectId& viewport, bool showProgress);
  void ApplyDrawOrder(const acad::AcDbObjectId& viewport, bool& aborted);
  // The drawing window a pass chose for a viewport, in drawing coordinates.
  struct TViewWindow {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  };
  bool GetViewExtents(const acad::AcDbObjectId& viewport, TViewWindow& window);
  qorString GetDatabaseCrsName();
  bool GetDataExtents(const qorString& crsName, acad::AcGePoint3d& min, acad::AcGePoint3d& max);
  bool GetDatabaseExtents(acad::AcGePoint3d& min, acad::AcGePoint3d& max);
  virtual bool ZoomToData(const acad::AcDbObjectId& viewport);
  bool ZoomCurrentViewToData();
  // The current ("*Active") viewport drawn at once, zoomed to the data first
  // when asked: the zoom's own view change makes the request then.
  void ShowCurrentViewNow(bool zoomToData);
  bool IsTableShown(const qorString& table, int level, int kind);
  bool IsTableDrawable(const qorString& table, int level);
  bool ReadTableGeometries(const qorString& table, double xMin, double xMax, double yMin, double yMax,
                           const qorString& crsName, NAS::DtNdaGeomWkbList& rows);
  int GetCurrentFilterLevel() const { return currentFilterLevel_; }
  // Lists, windows and timers of a viewport that is gone.
  void OnViewportErased(const acad::AcDbObjectId& viewport);

 private:
  // The steps of DrawView, in pass order. Each answers whether the pass goes
  // on; where it ends, the step has set the pass's result.
  struct TDrawPass;
  bool CatchUpWithDrawing(TDrawPass& pass);
  bool FollowSettings(TDrawPass& pass);
  bool FindView(TDrawPass& pass);
  bool ChooseDrawingWindow(TDrawPass& pass);
  bool MapWindowToAlkis(TDrawPass& pass);
  bool CollectElements(TDrawPass& pass);
  bool DrawCollectedElements(TDrawPass& pass);
  void RemoveUnseenElements(TDrawPass& pass);
  void FollowActiveFlag();
  int FilterLevelFor(double viewSize) const;
  bool ConnectImportTarget();
  std::map<acad::AcDbObjectId, gmtry::ElementList*> viewElements_;
  std::map<acad::AcDbObjectId, TViewWindow> viewExtents_;
  int currentFilterLevel_ = -1;
  void DeleteElementLists();
  // The entity's NAS link (unless its creation under `linked` wrote it), its
  // drawn object and the element filed in the list.
  void RecordDrawn(const acad::AcDbObjectId& viewport, gmtry::Element* element, acad::AcDbObjectId entity,
                   std::int32_t order, bool first, const acad::AcDbObjectId& linked = {});

  // Answers that are the same for every element of one pass: the style's
  // switches, the layers' ranks, the signatures' colours, the symbols' blocks
  // and the style's signature numbers per table section. They are kept only
  // while a pass reads and draws (TPassScope), which reloads none of the files
  // they come from; the ranks are dropped whenever the pass makes layers.
  struct TPassAnswers {
    std::map<std::wstring, bool, std::less<>> switches;
    std::map<std::int64_t, std::int32_t> layerOrders;
    std::map<std::pair<const IniFile*, int>, TColor> colors;
    // The block of a symbol signature and the colour "NasSymbols.ini" gives it
    // (-1: none).
    std::map<int, std::pair<acad::AcDbObjectId, std::int64_t>> symbols;
    std::map<std::wstring, std::array<int, 3>, std::less<>> tableSignatures;
    // The answer kept under the key; read and kept when there is none yet.
    template <class Map, class Key, class Read>
    static auto& Remembered(Map& answers, const Key& key, Read read) {
      auto found = answers.find(key);
      if (found == answers.end()) found = answers.emplace(typename Map::key_type(key), read()).first;
      return found->second;
    }
  };
  TPassAnswers* passAnswers_ = nullptr;
  class TPassScope {
   public:
    // An inner scope joins the pass that is open.
    explicit TPassScope(TNas& nas)
        : nas_(nas), answers_(nas.passAnswers_ ? nullptr : std::make_unique<TPassAnswers>()) {
      if (answers_) nas_.passAnswers_ = answers_.get();
    }
    ~TPassScope() {
      if (answers_) nas_.passAnswers_ = nullptr;
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

   private:
    TNas& nas_;
    std::unique_ptr<TPassAnswers> answers_;
  };
  // The style file's [layers] switch, the default without style file.
  bool StyleSwitch(const wchar_t* key, bool defaultValue);
  std::int32_t LayerOrder(TAcadOpenLayer* layer);
  // The signature's colour as ApplySignatureColor sets it.
  TColor SignatureColor(IniFile* ini, int signature);
  // The symbol's block (null when the drawing has none) and its colour from
  // "NasSymbols.ini" (-1 when the file gives none).
  std::pair<acad::AcDbObjectId, std::int64_t> SymbolOf(int signature);

 private:
  acad::AcApDocument* document_;
  TNasStatus status_;
  int activeState_ = -1;
  int staticState_ = -1;
  TNasPositionCounter positionCounter_;
  NAS::ConnectionIF* connection_ = nullptr;
  bool connectRefused_ = false;
  NAS::NasReaderIF* writer_ = nullptr;
  NAS::NasReader* reader_ = nullptr;
  NAS::NasDbAdapt* adapter_ = nullptr;
  // The table map of the adapter an import let go, for the next adapter on
  // the same database (dropped with every other release of the database).
  std::unique_ptr<NAS::NdaTableMapState> keptTableMap_;
  // See FollowChanges.
  std::optional<std::string> preparedStamp_;
  std::optional<std::int64_t> followedFrom_;
  TNasPropSet* propSet_ = nullptr;
  qorString dataCrsName_;
  bool dataCrsIsUtm_ = false;
  bool dataCrsIsGk_ = false;
  int dataUtmZone_ = 0;
  int dataGkStrip_ = 0;
  int projectCrsCode_ = 0;
  int dataCrsCode_ = 0;
  TGeoTrans* dataTransform_ = nullptr;
  TGeoTrans* localCrsTransform_ = nullptr;
  std::map<qorString, TNasCountRecord> importStatistics_;
  std::map<qorString, TNasCountRecord> importSummary_;
  std::map<int, int> formatCounts_;
  int importRunDepth_ = 0;
  std::int32_t importRefused_ = 0;
  std::int32_t importAbsentDeleted_ = 0;
  std::int32_t importAbsentUpdated_ = 0;
  TNasResultCaches resultCaches_;
  IniFile* tablesIni_ = nullptr;
  IniFile* lineIni_ = nullptr;
  IniFile* areaIni_ = nullptr;
  IniFile* textIni_ = nullptr;
  IniFile* symbolsIni_ = nullptr;
  IniFile* styleIni_ = nullptr;
  qorArray<qorString> styleNames_;
  qorString styleName_{L"style not set"};
  qorArray<TFilterLevel*> filterLevels_;
  acad::AcDbObjectId rootLayer_;

  // The project's module folder first, then the installed one.
  qorString IniPath(const qorString& name);
  void ReleaseIniFiles();

  // The writer's counts of the last read added to the statistics.
  void AddWriterStatistics();
  // The preparation after a read and the release of the database objects;
  // false when the preparation failed.
  bool FinishImport(ModelHandle model, ImportCallback callback, std::int64_t userData);

  // The preparation after an import looks only at the objects the writer
  // changed when those are every change since the last successful
  // preparation after an import (NasChangeRecord.cpp). For an SQLite file:
  // its header as that preparation left it (the change counter moves with
  // every transaction that wrote to it, whichever connection ran it), and
  // the connection's data version (which other connections' commits move)
  // from the moment the writer took the connection, if the file was then as
  // left. A server database, a file in WAL mode and any doubt: the whole
  // preparation.
  //   preparedStamp_      set: NotePreparation (success); cleared: NotePreparation
  //                       (failure), ReleaseDatabase (kept by FinishImport)
  //   followedFrom_       set: FollowChanges (Connect); cleared: FollowChanges,
  //                       NotePreparation (failure), ReleaseDatabase
  void FollowChanges();
  void HandChangedObjects();
  void NotePreparation(bool prepared);

  // --- Location search, object lookups, parcel information, catalogues, map
  // sheets and signature objects --------------------------------------------------
 public:
  // One line per location text (ordered by it): the text, then the extents of
  // its parcels in drawing coordinates, tab-separated with six decimals.
  void FindLocations(const qorString& municipality, const qorString& street, const qorString& houseNumber,
                     qorArray<qorString>& lines);
  // The stored extents in drawing coordinates; false, and zeros, for an object
  // the lookup table does not know or without a row.
  bool GetObjectExtents(const qorString& gmlId, double& xMin, double& xMax, double& yMin, double& yMax);
  qorString PickParcel(double x, double y);
  qorString GetStreetNames(const qorString& gmlId);
  qorString GetDictionaryEntry(const qorString& table, const qorString& column, const qorString& value);
  bool GetCadObjects(const qorString& gmlId, qorArray<acad::AcDbObjectId>& objects);
  qorString GetGeometryData(const qorString& gmlId);
  qorArray<qorString> GetIntersectingObjects(const qorString& gmlId, const qorArray<qorString>& targetTables);
  SeparateColorData GetSeparateColorData(const qorString& key);
  int GetSeparateDrawColor(const qorString& key) { return GetSeparateColorData(key).colour; }
  // Colour 0x1FFFFFFF removes the gml id's colour.
  bool SetSeparateDrawColor(const qorString& gmlId, int colour);

  // The parcel information text of the parcels, and of the parcels a picked
  // text or line presentation object presents.
  void GetParcelInfo(const qorString& gmlId, qorString& text);
  void BuildParcelInfo(qorArray<qorString>& ids, qorString& text);
  bool ResolveParcelId(qorArray<qorString>& ids, int index);
  virtual void GetParcelDescription(const qorString& gmlId, const NAS::DtNdaLageAdr& entry, ParcelData& data);
  void GetPersonData(const qorString& personId, qorArray<PersonData>& persons);

  // Kind 0 the parcel catalogue, 1 the owner catalogue.
  void WriteCatalogue(std::uint8_t kind, std::ostream& output, const qorArray<qorString>& ids);
  void GetAllParcelIds(qorArray<qorString>& ids);

  // The atlas sheet grid over the extents with the sheet size of "NasTables.ini";
  // false, with a message, when the size or the extents give no grid.
  bool GetAtlasGrid(double minX, double minY, double maxX, double maxY, struct TNasAtlasGrid& grid);
  // The overview of the grid: its lines drawn, the drawing saved static into
  // the temporary folder, the lines erased.
  void CreateAtlasOverview(const acad::AcDbObjectId& viewport, double x0, double y0, int columns, int rows,
                           double width, double height);
  // The whole drawing under the name, in the host's save version.
  bool SaveAtlasDrawing(const qorString& file);

  // The presentation objects of the table in the window (database
  // coordinates), in the database's reference system; the list owns them.
  void GetSignatureObjects(const qorString& table, double xMin, double xMax, double yMin, double yMax,
                           const qorString& databaseCrs, qorArray<NAS::DtNdaPresApLPO*>& records);
  // The records as elements of the viewport's list (gml ids drawn already
  // are only marked current); every record is freed and its slot set to null.
  void CreateSignatureElements(const acad::AcDbObjectId& viewport, qorArray<NAS::DtNdaPresApLPO*>& records,
                               const qorString& table, std::vector<gmtry::Element*>& newElements, bool showProgress);
  // The atlas over the data with the viewport's view moved from sheet to sheet.
  void CreateAtlas(const acad::AcDbObjectId& viewport, const qorString& prefix);

 private:
  std::map<qorString, SeparateColorData> separateColors_;
};

// Marks every element filed for the gml id current: part 0/0, then sub-parts
// and parts up to the first missing key; false when 0/0 is not filed.
bool _NasMarkElementsCurrent(gmtry::ElementList& list, const qorString& gmlId);

// Files a new element in the list; true when it is filed under its key. An
// element whose key is filed already (a gml id twice in one read) is deleted
// and false: drawn, its entities would be filed nowhere and never leave the
// drawing.
bool _NasFileNewElement(gmtry::ElementList& list, gmtry::Element* element);

// The import report of the controller's last import: formats, changes and
// the records the database holds, every line ended by CR LF.
qorString _NasImportStatisticsText(TNas* nas);
// Shows the report in the box "Informationen zum Import".
void _NasShowImportStatistics(acad::AcApDocument* document, TNas* nas);
// The changes and the row counts per group as notices of the document.
void _NasNoticeGroupChanges(acad::AcApDocument* document, TNas* nas);
void _NasNoticeGroupRowCounts(acad::AcApDocument* document, TNas* nas);

// The drawing pass's timers and the two flags that keep passes of every
// document from overlapping: a timer that fires while one is set waits 20 ms.
extern bool NasRedrawRunning;
extern bool NasReorderRunning;
// The sheet width of a running map-sheet run, 0 while none runs: the pass
// re-levels only views of that width then.
extern double NasAtlasSheetWidth;
void NasRedrawTimerProc(win::HWND window, win::UINT message, win::UINT_PTR timer, win::DWORD time);
void NasReorderTimerProc(win::HWND window, win::UINT message, win::UINT_PTR timer, win::DWORD time);
// The colour, no longer by layer.
void NasSetParamsColor(TColor color, TObjectParams& params);
