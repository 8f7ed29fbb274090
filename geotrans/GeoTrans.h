// One geo-transformation run over one drawing. A run is made for one
// transformation system, owns that system's engine from the coordinate library
// and converts plane coordinates forward ("export": from the drawing's system
// into the target system) or inverse ("import": back). Modules hold a run as
// their handle through the GT exports; the drawing walk, the NTv2 catalogue,
// the pass points and the local system keep their state in it.
//
// Errors are texts in lastError; operations answer false and print nothing.
// A run belongs to the host's main thread: every failed step writes lastError.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "records/InterfaceRecords.h"
#include "crs/CrsTypes.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbObject;
class AcDbEntity;
class AcGeCurve2d;
class AcGeLineSeg2d;
class AcGeCircArc2d;
class AcGeEllipArc2d;
class AcGeNurbCurve2d;
class AcDbHatch;
}  // namespace acad

namespace CRS {
class CrsNTv2R;
class CrsTguRp;
class CrsLtkSa;
class TransPP2D6P;
class Trans2D6P;
class CrsLdp;
class CrsProjConv;
}  // namespace CRS

// The transformation system of a run, fixed at its creation. Any other value
// makes a run without engine, whose every step fails.
using TGeoTransSystem = std::uint8_t;
inline constexpr TGeoTransSystem gtLocalCrs = 0;
inline constexpr TGeoTransSystem gtLtkSa = 1;
inline constexpr TGeoTransSystem gtNTv2 = 2;
inline constexpr TGeoTransSystem gtPassPoints = 3;
inline constexpr TGeoTransSystem gtSixParams = 4;
inline constexpr TGeoTransSystem gtProjConv = 5;

// How circles and arcs, and ellipses, are carried over; 0 is the only handling.
using TTransParCircles = std::uint8_t;
using TTransParEllis = std::uint8_t;

// The text of every failed coordinate step.
inline constexpr const char* kNotTransformed = "Koordinaten wurden nicht transformiert";

class TGeoTrans final {
 public:
  TGeoTrans(acad::AcApDocument* document, int system, const qorString& folder);
  // Not virtual: nothing derives from a run (final).
  ~TGeoTrans();
  TGeoTrans(const TGeoTrans&) = delete;
  TGeoTrans& operator=(const TGeoTrans&) = delete;

  // --- The virtual slots, in their fixed order --------------------------------
  // 0 .. 3: the EPSG codes a grid allows on its source or target side.
  virtual bool GetNTv2SrcEpsgList(int country, int part, int table, CRS::IntArray& list);
  virtual bool GetNTv2SrcEpsgList(const qorString& gridPath, CRS::IntArray& list);
  virtual bool GetNTv2TrgEpsgList(int country, int part, int table, CRS::IntArray& list);
  virtual bool GetNTv2TrgEpsgList(const qorString& gridPath, CRS::IntArray& list);
  // 4, 5: set up the grid engine.
  virtual bool InitNTv2(const qorString& countryKey, const qorString& partKey, const qorString& gridPath,
                        int sourceEpsg, int targetEpsg);
  virtual bool InitNTv2(int country, int part, int table, int sourceEpsg, int targetEpsg);
  // 6, 7: one element path of a grid's information file.
  virtual bool ReadNTv2GsbInfo(const qorString& gridPath, const qorString& elementPath,
                               qorArray<qorString>& values, qorString& text, qorString& attributeNames);
  virtual bool ReadNTv2GsbInfo(const qorString& gridPath, const qorString& elementPath,
                               qorArray<qorString>& values);
  // 8: one more element the run failed to transform, counted under its class.
  virtual void MarkFaulty(const acad::AcDbObject* object);
  // 9: a boundary curve of a hatch that failed; counted by the hatch itself.
  virtual void MarkFaultyCurve(const acad::AcGeCurve2d* curve);
  // 10 .. 15: lines, circular and elliptic arcs, as elements and as 2D curves.
  virtual bool DoTransLine(acad::AcApDocument* document, acad::AcDbEntity* line, bool inverse);
  virtual bool DoTransLine(acad::AcGeLineSeg2d& segment, bool inverse);
  virtual bool DoTransCircle(acad::AcApDocument* document, acad::AcDbEntity* circle, bool inverse);
  virtual bool DoTransCircle(acad::AcGeCircArc2d& arc, bool inverse);
  virtual bool DoTransEllipse(acad::AcApDocument* document, acad::AcDbEntity* ellipse, bool inverse);
  virtual bool DoTransEllipse(acad::AcGeEllipArc2d& arc, bool inverse);

  acad::AcApDocument* GetDocument() const { return document; }

  // --- Coordinates ------------------------------------------------------------
  // One engine step, without offsets; the outputs are written only on success.
  bool TransformForward(double x, double y, double& outX, double& outY);
  bool TransformInverse(double x, double y, double& outX, double& outY);
  // The step with the offsets; x and y change only on success, z never.
  bool TransformPoint(double& x, double& y, bool inverse);
  bool TransformPoint(acad::AcGePoint3d& point, bool inverse);
  // A direction at p; x and y of v change only on success, z never.
  bool TransformVector(const acad::AcGePoint3d& p, acad::AcGeVector3d& v, bool inverse);
  bool TransformDelta(double x, double y, double& dx, double& dy, bool inverse);
  // Point by point; at the first failure the earlier points stay transformed.
  bool TransformPoints(qorArray<acad::AcGePoint2d>& points, bool inverse);
  bool TransformPoints(qorArray<acad::AcGePoint3d>& points, bool inverse);
  // An angle in degrees at the point, replaced by its image.
  bool TransformAngle(const acad::AcGePoint3d& point, double& angle, bool inverse);
  // Adds the turn of the x direction at the point to z of the rotation, in degrees.
  bool AddRotation(const acad::AcGePoint3d& point, acad::AcGeVector3d& rotation, bool inverse);

  // --- System and parameters --------------------------------------------------
  TGeoTransSystem GetSystem() const { return system; }
  bool SetNTv2System(int country, int part, int table, int sourceEpsg, int targetEpsg);
  void GetCrsIds(int& source, int& target) const;
  double GetDistributionExponent() const;
  double GetMeanScale() const;
  void GetParams(std::uint8_t& circles, std::uint8_t& ellipses, std::uint8_t& symbols) const;
  void SetParams(int circles, int ellipses, int symbols);
  void SetOffsets(double inX, double inY, double outX, double outY);
  void ResetOffsets();

  // --- Texts ------------------------------------------------------------------
  qorString GetSystemName() const;
  qorString GetSourceCaption() const;
  qorString GetTargetCaption() const;
  // The last error, emptied by the read.
  qorString GetLastError();

  // --- Counters of a walk ------------------------------------------------------
  void ResetCounters();
  int GetUnhandledCount() const;
  int GetCount() const;
  int GetFailedCount() const;
  int GetLockedCount() const { return lockedCount; }

  // --- Smaller operations -----------------------------------------------------
  // An element handler that leaves the element as it is.
  bool DoTransNothing(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  static bool IsModuleTransformKind(int kind);
  static double GetHalfExtent(double a, double b, bool exact);
  static void PrintCurve2d(const acad::AcGeCurve2d* curve, int kind);
  // The current catalogue country and part are the state grid (country "DE",
  // part "07_RP"); the steps and captions choose their engine by it.
  bool IsNTv2StateGrid() const;

  // Elements the kernel moves itself: no owner module, an owner of kind 23 or
  // 25, or a 3D solid; the others are their modules' (false for null).
  static bool IsKernelTransformable(acad::AcDbDatabase* database, acad::AcDbObjectId id);

  // --- The drawing walk ---------------------------------------------------------
  // Every element of model space, counted for the report; true when one counts
  // as transformed or model space is empty, and no element stayed with a
  // module that did not move it (then lastError says how many moved and
  // stayed). The caller name is not used.
  bool DoTransModelSpace(acad::AcApDocument* document, bool inverse, const qorString& caller);
  // Named views, the current view and the limits; true only when the current
  // view was moved.
  bool DoTransViews(acad::AcApDocument* document, bool inverse, const qorString& caller);
  // The viewports of every layout; false only without a document.
  bool DoTransLayouts(acad::AcApDocument* document, bool inverse, const qorString& caller);
  // The entities of a single-use block definition whose reference sits at
  // insertion point p: each lands on the image of its drawing position, the
  // reference going to T(p) (p itself when p is (0, 0)). Nested calls add
  // their offsets to the outer pair, which is restored at the end.
  bool DoTransBlockTableRecord(acad::AcApDocument* document, acad::AcDbObjectId block,
                               const acad::AcGePoint3d& insertion, bool inverse);
  // One element by id: opened for read, dispatched, closed as changed; a null
  // id answers true, one that cannot be opened false.
  bool DoTransObject(acad::AcApDocument* document, acad::AcDbObjectId id, bool inverse);
  // The type dispatch of one opened element.
  bool DoTransEntity(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  // The associative hatches after the walk.
  bool DoTransAssociativeElements(acad::AcApDocument* document, bool inverse);
  // The block is model space or a definition the walk is inside of.
  bool IsBlockInWalk(acad::AcDbObjectId block) const;
  // Names the circle of definitions that leads back into the block.
  void TraceBlockCycle(acad::AcDbDatabase* database, acad::AcDbObjectId block) const;

  // --- Element handlers, each on an element opened for read ---------------------
  bool DoTransPoint(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransPolygon(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransFillPolygon(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransSpline(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransSolid(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransShape(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransUnderlayReference(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransViewport(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransRegion(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  // Translation, turn about z and a uniform scale fitted to the transformation
  // near the element; for what has no point-wise handler.
  bool DoTransByExtents(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransRay(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransXline(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransRasterImage(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransSolid3d(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransFeatureLine(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransCogoPoint(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);

  // --- Block references ------------------------------------------------------------
  // A single-use, unscaled, unrotated reference has its definition moved in
  // place; any other gets an insertion point, and by symbolMode a turn and a
  // scale, fitted to the transformation near it. Then its attributes, the
  // coordinate texts of a survey-point symbol and its clip follow.
  bool DoTransSymbol(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);

  // --- Annotation --------------------------------------------------------------------
  // Each dimension kind by its defining points; one point that fails leaves
  // the dimension unchanged, counted once.
  bool DoTransAlignedDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransArcDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransDiametricDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransRadialDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransRadialLargeDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransOrdinateDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransRotatedDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTrans3PointDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTrans2LineDimension(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  // A dimension of a kind without handler: said, and false.
  bool DoTransDimension();
  // Texts, multiline texts and attributes with their banner: the whole text
  // or nothing. A text at x or y zero is left alone without a word.
  bool DoTransText(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  // A leader moved with its text, or annotated by a multiline text, is left.
  bool DoTransLeader(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransMLeader(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);

  // --- Hatches and faces -----------------------------------------------------------
  // Every loop is transformed first; the loops are replaced only when all
  // were, otherwise the hatch stays as it was, counted once. An associative
  // hatch is left to DoTransAssociativeElements.
  bool DoTransNonAssociativeHatches(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  // Appends the transformed loop to the hatch; the read edges are deleted.
  // False when a vertex or an edge of types 1 to 4 fails.
  bool DoTransHatchLoop(acad::AcApDocument* document, acad::AcDbHatch* hatch, int loopType, int loopIndex,
                        acad::AcGeVoidPointerArray& edges, acad::AcGeIntArray& edgeTypes,
                        acad::AcGePoint2dArray& vertices, acad::AcGeDoubleArray& bulges, bool inverse);
  bool DoTransFaces(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransNurbCurve(acad::AcApDocument* document, acad::AcGeNurbCurve2d& curve, bool inverse);
  // Without callers: the hatch test of the dispatch, one edge copied by type
  // and transformed, one associative hatch rebuilt and evaluated.
  bool DoTransHatch(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse);
  bool DoTransHatchEdge(acad::AcApDocument* document, const acad::AcGeCurve2d* curve, int edgeType,
                        acad::AcGeCurve2d** copy, bool inverse);
  bool DoTransAssociativeHatches(acad::AcDbHatch* hatch);

  // --- The NTv2 catalogue -------------------------------------------------------
  // Two roots with one layout, COUNTRY/PART/GRID.gsb (state grid: GRID.txt),
  // with info files COUNTRY.dir, PART.dir and GRID.gsi: the installation's
  // (ntv2Folder) and the project's of the run's drawing, which wins where both
  // hold a name. Listings are sorted by name ignoring case. Indexes hold within
  // the run only; a count out of range is 0, a text empty, a lookup -1.
  // The countries are listed once per run; the parts again for each newly asked
  // country (which becomes current and clears the current part); the tables at
  // every table query (which makes its part current).
  int GetNTv2CountryCount();
  qorString GetNTv2CountryItem(int country);
  qorString GetNTv2CountryName(int country);
  qorString GetNTv2CountrySupplier(int country);
  qorString GetNTv2CountryHint(int country);
  qorString GetNTv2CountryDirFile(int country);
  int FindNTv2Country(const qorString& countryKey);
  int GetNTv2CountryPartCount(int country);
  qorString GetNTv2CountryPartItem(int country, int part);
  qorString GetNTv2CountryPartName(int country, int part);
  qorString GetNTv2CountryPartSupplier(int country, int part);
  qorString GetNTv2CountryPartHint(int country, int part);
  qorString GetNTv2CountryPartDirFile(int country, int part);
  // By the part's display name, as the project settings store it.
  int FindNTv2CountryPart(const qorString& countryKey, const qorString& partName);
  int FindNTv2CountryPartItem(const qorString& countryKey, const qorString& partKey);
  int GetNTv2CountryPartTableCount(int country, int part);
  bool HasNTv2CountryPartData(int country, int part);
  qorString GetNTv2CountryPartTablePath(int country, int part, int table);
  // The grid file's name without folder and extension.
  qorString GetNTv2CountryPartTableItem(int country, int part, int table);
  int FindNTv2CountryPartTable(const qorString& countryKey, const qorString& partKey, const qorString& tableItem);
  qorString GetNTv2CountryPartTableHint(int country, int part, int table);
  qorString GetNTv2CountryPartTableSupplier(int country, int part, int table);
  // The country's and part's hints and suppliers, the grid's own in place of
  // its part's, a part's that repeats its country's left out; CR LF between.
  qorString GetNTv2CountryPartTableInfo(int country, int part, int table);
  // The ellipsoid entry of the grid's info file: true for exactly one value;
  // useForGrid when its attribute ntv2 is "true" or "yes". Both outputs are
  // preset to 0 and false by the index forms only.
  bool GetNTv2CountryPartTableSrcEllipsoid(int country, int part, int table, int& epsg, bool& useForGrid);
  bool GetNTv2CountryPartTableTrgEllipsoid(int country, int part, int table, int& epsg, bool& useForGrid);
  bool GetNTv2SrcEllipsoid(const qorString& gridPath, int& epsg, bool& useForGrid);
  bool GetNTv2TrgEllipsoid(const qorString& gridPath, int& epsg, bool& useForGrid);
  static bool IsNTv2StateGrid(const qorString& countryKey, const qorString& partKey);
  bool IsNTv2StateGrid(int country, int part);
  bool ReadNTv2DirInfo(const qorString& dirPath, const qorString& elementPath, qorArray<qorString>& values);
  // The grid files of the part matching the pattern, project first; the part
  // index out is the part, or -1 when country or part is out of range.
  int ScanNTv2Tables(int country, int part, const qorString& pattern, qorArray<qorString>& paths, int& partIndexOut);
  int ReadCountries() { return GetNTv2CountryCount(); }
  // The project's NTv2 root, with "/"; empty for a run without drawing.
  qorString GetNTv2ProjectFolder() const;
  // The grid header's system names, each added once; false when the grid does
  // not load.
  bool CollectNTv2SystemNames(const qorString& gridPath, qorArray<qorString>& sourceNames,
                              qorArray<qorString>& targetNames);

  // --- The CRS queries; the run is only their handle ----------------------------
  CRS::IntArray GetCrsIdList() const;
  CRS::IntArray GetCrsEllipsoidList() const;
  CRS::IntArray GetCrsProjectionList() const;
  CRS::IntArray GetCrsCoordSystemList() const;
  int GetCrsEllipsoid(int epsg) const;
  int GetCrsProjection(int epsg) const;
  int GetCrsCoordSystem(int epsg) const;
  qorString GetCrsName(int epsg) const;
  qorString GetEllipsoidName(int ellipsoidId) const;
  qorString GetProjectionName(int projectionId) const;
  qorString GetCoordSystemName(int coordSystemId) const;
  // The CRS that a projection conversion from the source may target; system 5 only.
  bool GetProjUmfTargetCrsIds(int sourceEpsg, CRS::IntArray& list);
  bool SetProjUmfParams(int sourceEpsg, int targetEpsg);

  // --- Pass points and six parameters -----------------------------------------
  void SetPassPoints(CRS::DoubleArray sourceX, CRS::DoubleArray sourceY, CRS::DoubleArray targetX,
                     CRS::DoubleArray targetY, std::uint8_t exponentCode);
  bool CalcPassPointParams(CRS::DoubleArray& residualX, CRS::DoubleArray& residualY);
  bool GetPassPointParams(double& tx, double& ty, double& mx, double& my, double& rx, double& ry) const;
  // rx and ry in the engine's sense (the opposite of the interface's).
  bool GetSixParams(double& tx, double& ty, double& mx, double& my, double& rx, double& ry) const;

  // --- The local coordinate system (system 0) -----------------------------------
  // Defines the local system (angles in radians, height in metres) and pairs it
  // with the project CRS; a later call replaces the definition.
  bool SetLocalCrsParams(int crsEpsg, double lat, double lon, double falseEasting, double falseNorthing,
                         double height);
  // Origin and false origin proposed for an envelope in coordinates of crsEpsg;
  // the outputs change only on success.
  bool CalcLocalCrsProposal(int crsEpsg, double minX, double minY, double maxX, double maxY, double& lat,
                            double& lon, double& falseEasting, double& falseNorthing);

 private:
  // Scale factors and turn angles (degrees, counter-clockwise) of the affine
  // transformation fitted to a box, with the run that maps points by it.
  struct BoxFit {
    std::unique_ptr<TGeoTrans> run;
    double m1 = 1, m2 = 1, alpha = 0, beta = 0;
  };
  bool FitBox(acad::AcApDocument* document, const acad::AcGePoint3d (&p)[3], const acad::AcGePoint3d (&q)[3],
              BoxFit& fit);
  // A point at the origin of the drawing counts as unset; inside a walked
  // block definition the origin is a real position.
  bool IsUnsetPoint(double x, double y) const;

  friend bool SetSixParams(TGeoTrans* run, double tx, double ty, double mx, double my, double rx, double ry);

  template <class Get, class Set>
  bool TransformBaseAndDirection(acad::AcDbEntity* entity, bool inverse, Get get, Set set);
  qorString Caption(bool target) const;

 public:
  // The members, in their fixed order. Only the operations of the run and the
  // parts of the subsystem that keep their state here write them.
  acad::AcApDocument* document;
  qorString lastError;
  TGeoTransSystem system;
  bool ntv2Reverse = false;
  qorString ntv2Folder;
  bool countriesRead = false;
  qorArray<qorString> countries;
  int countryIndex = -1;
  qorArray<qorString> parts;
  int partIndex = -1;
  qorArray<qorString> tables;
  CRS::CrsNTv2R* ntv2Engine = nullptr;
  CRS::CrsTguRp* stateGridEngine = nullptr;
  CRS::CrsLtkSa* ltkSaEngine = nullptr;
  int gridSourceEpsg = -1, gridTargetEpsg = -1;
  CRS::DoubleArray passSourceX, passSourceY, passTargetX, passTargetY;
  std::uint8_t passExponent = 3;
  bool paramsValid = false;
  CRS::TransPP2D6P* passPointEngine = nullptr;
  CRS::Trans2D6P* sixParamEngine = nullptr;
  CRS::CrsLdp* localCrsEngine = nullptr;
  int localProjectEpsg = -1;
  CRS::CrsProjConv* projConvEngine = nullptr;
  int projConvSourceEpsg = -1, projConvTargetEpsg = -1;
  TTransParCircles circleMode = 0;
  TTransParEllis ellipseMode = 0;
  std::uint8_t symbolMode = 0;
  double offsetInX = 0.0, offsetInY = 0.0;
  double offsetOutX = 0.0, offsetOutY = 0.0;
  bool useOffsets = false;
  std::map<qorString, int> unhandledClasses;
  int faultyCount = 0;
  std::map<qorString, int> faultyClasses;
  int elementCount = 0;
  int lockedCount = 0;
  qorArray<acad::AcDbObjectId> handledIds;
  // Elements of model space that stayed where they were because their owner
  // module is none the kernel moves and was not handed its data in this model
  // run; by owner module kind.
  int stayedCount = 0;
  std::map<int, int> stayedModules;
  // One bit per module kind whose data the module-data step of the current
  // model run handed to its module: its elements count as moved by it.
  std::uint32_t modulesHanded = 0;
  // Model space and the single-use definitions the walk is inside of, outermost
  // first: a reference into one of them closes a circle.
  std::vector<acad::AcDbObjectId> walkedBlocks;
};

// The direction of the model run whose module data step runs now: the module
// host sets it before each module's transform call and leaves it; false at
// start. CTFTransformPoint follows it.
extern bool moduleTransformExport;

// --- Free functions: each accepts a null run -------------------------------------

// A new run on the heap, null when it cannot be made.
TGeoTrans* CreateGeoTrans(acad::AcApDocument* document, int system, const qorString& folder);
// Deletes the run the pointer holds and nulls the pointer; a null address does nothing.
void DeleteGeoTrans(TGeoTrans** run);
// The output gets a copy of the input first, then its x and y are transformed.
bool ExportCoord(TGeoTrans* run, const TCADVec2& input, TCADVec2& output);
bool ImportCoord(TGeoTrans* run, const TCADVec2& input, TCADVec2& output);
// The target caption when target is set, else the source caption.
qorString GetCaption(const TGeoTrans* run, bool target);

// The model run: the modules' own data, model space, the report, then views,
// layouts and a regeneration; the result is the walk's, false for a null run
// or one without drawing.
bool _GTExportModel(TGeoTrans* run);
bool _GTImportModel(TGeoTrans* run);
// The model run's first step: the application modules that keep data in the
// drawing transform it (TransformModuleData of the module host, which sits
// above and registers it at kernel start-up); true when none asked to stop.
// Until then no module is handed the run.
using TGTModuleDataTransform = bool (*)(TGeoTrans* run, bool exportRun);
// Null restores the default.
void _GTSetModuleDataTransform(TGTModuleDataTransform transform);

// The CRS queries; a null run gives 0, an empty text or false ("EPSG: %d" for
// the CRS name).
int GetCrsIdCount(const TGeoTrans* run);
int GetCrsIdItem(const TGeoTrans* run, int index);
int GetCrsEllipsoidCount(const TGeoTrans* run);
int GetCrsEllipsoidItem(const TGeoTrans* run, int index);
int GetCrsProjectionCount(const TGeoTrans* run);
int GetCrsProjectionItem(const TGeoTrans* run, int index);
int GetCrsCoordSystemCount(const TGeoTrans* run);
int GetCrsCoordSystemItem(const TGeoTrans* run, int index);
int GetCrsEllipsoid(const TGeoTrans* run, int epsg);
int GetCrsProjection(const TGeoTrans* run, int epsg);
int GetCrsCoordSystem(const TGeoTrans* run, int epsg);
qorString GetCrsName(const TGeoTrans* run, int epsg);
qorString GetEllipsoidName(const TGeoTrans* run, int ellipsoidId);
qorString GetProjectionName(const TGeoTrans* run, int projectionId);
qorString GetCoordSystemName(const TGeoTrans* run, int coordSystemId);
bool GetProjUmfTargetCrsIds(TGeoTrans* run, int sourceEpsg, CRS::IntArray& list);
bool SetProjUmfParams(TGeoTrans* run, int sourceEpsg, int targetEpsg);

// Pass points and six parameters; a null run answers false and touches nothing.
// Source points that coincide or lie on one line determine no fit: refused with
// the reason in lastError, the previous fit kept.
bool SetPassPointsAndCalc(TGeoTrans* run, CRS::DoubleArray sourceX, CRS::DoubleArray sourceY,
                          CRS::DoubleArray targetX, CRS::DoubleArray targetY, std::uint8_t exponentCode);
bool GetPassPointResiduals(TGeoTrans* run, CRS::DoubleArray& residualX, CRS::DoubleArray& residualY);
bool GetPassPointParams(TGeoTrans* run, double* tx, double* ty, double* mx, double* my, double* rx, double* ry);
// The engine's answer: a singular matrix is refused, and the run then
// transforms nothing until parameters are accepted.
bool SetSixParams(TGeoTrans* run, double tx, double ty, double mx, double my, double rx, double ry);
// rx and ry in the interface sense.
bool GetSixParams(TGeoTrans* run, double* tx, double* ty, double* mx, double* my, double* rx, double* ry);
bool SetLocalCrsParams(TGeoTrans* run, int crsEpsg, double lat, double lon, double falseEasting, double falseNorthing,
                       double height);
