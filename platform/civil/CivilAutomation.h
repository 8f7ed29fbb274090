// Civil 3D's automation as the kernel calls it: the land, pipe and roadway
// applications with their documents and databases, and the objects below
// them. Every interface is dual (IDispatch first); the ones whose identifiers
// the kernel asks for carry Civil 3D's, the others identifiers of their own.
//
// Object ids cross the interface as LONG_PTR (the host's in-memory id,
// AcDbObjectId::asOldId). Points cross as variants of VT_ARRAY | VT_R8 holding
// three doubles (x, y, z) from index 0; point lists as one such array with
// three doubles per point. Lengths and elevations are metres, except the
// resize by inner dimension (millimetres) and the size records' data fields
// (millimetres, as doubles).
#pragma once

#include <cstdint>

#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"

namespace civil {

using com::BSTR;
using com::HRESULT;
using com::IDispatch;
using com::IID;
using com::LONG;
using com::VARIANT;
using com::VARIANT_BOOL;
using LONG_PTR = std::int64_t;

// Civil 3D's own identifiers end in this.
#define CIVIL_IID(FIRST)                                                      \
  {                                                                           \
    FIRST, 0x008B, 0x4186, { 0x8D, 0xF9, 0x3D, 0x53, 0x72, 0xB7, 0xDC, 0x57 } \
  }
// The stand-in's own identifiers for interfaces the kernel does not name.
#define STANDIN_IID(LAST)                                                          \
  {                                                                                \
    0x7C1A0000, 0x51A3, 0x4C1B, { 0x9E, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, LAST } \
  }

struct IAeccSurface;
struct IAeccPoint;
struct IAeccSite;
struct IAeccLandFeatureLine;
struct IAeccFace;
struct IAeccAlignment;
struct IAeccCorridor;
struct IAeccBaseline;
struct IAeccPipeNetwork;
struct IAeccPartsList;
struct IAeccPartFamily;
struct IAeccPartSize;
struct IAeccPipe;
struct IAeccStructure;

// A read-only collection: count and item by position from 0 (VT_I2, VT_I4,
// VT_INT or VT_I8); DISP_E_BADINDEX outside, DISP_E_TYPEMISMATCH for another
// variant type.
template <class Element, unsigned char Tag>
struct IAeccCollection : IDispatch {
  static constexpr IID kIid = STANDIN_IID(Tag);
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, Element** item) = 0;
};

using IAeccSurfaces = IAeccCollection<IAeccSurface, 0x01>;
using IAeccPoints = IAeccCollection<IAeccPoint, 0x02>;
using IAeccSites = IAeccCollection<IAeccSite, 0x03>;
using IAeccLandFeatureLines = IAeccCollection<IAeccLandFeatureLine, 0x04>;
using IAeccFaces = IAeccCollection<IAeccFace, 0x05>;
using IAeccAlignments = IAeccCollection<IAeccAlignment, 0x06>;
using IAeccCorridors = IAeccCollection<IAeccCorridor, 0x07>;
using IAeccBaselines = IAeccCollection<IAeccBaseline, 0x08>;
using IAeccPartsListFamilies = IAeccCollection<IAeccPartFamily, 0x09>;
using IAeccPartSizes = IAeccCollection<IAeccPartSize, 0x0A>;
using IAeccPartsLists = IAeccCollection<IAeccPartsList, 0x0B>;

// Land

struct IAeccSurface : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9320395);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  // E_INVALIDARG outside the surface; kHoleElevation (-100000) inside a hole.
  virtual HRESULT FindElevationAtXY(double x, double y, double* elevation) = 0;
  // The surface's points, three doubles each.
  virtual HRESULT get_Points(VARIANT* points) = 0;
  // The surface along the plan segment: its ends where they lie on the surface
  // and every crossing of a triangle edge, in order from the start, three
  // doubles each.
  virtual HRESULT SampleElevations(double x1, double y1, double x2, double y2, VARIANT* samples) = 0;
};

struct IAeccPointStyle : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x10);
  virtual HRESULT get_Name(BSTR* name) = 0;
};

// A COGO point. An elevation of -1e20 means none.
struct IAeccPoint : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x11);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Easting(double* value) = 0;
  virtual HRESULT put_Easting(double value) = 0;
  virtual HRESULT get_Northing(double* value) = 0;
  virtual HRESULT put_Northing(double value) = 0;
  virtual HRESULT get_Elevation(double* value) = 0;
  virtual HRESULT put_Elevation(double value) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_Number(LONG* number) = 0;
  virtual HRESULT put_Number(LONG number) = 0;
  virtual HRESULT get_RawDescription(BSTR* text) = 0;
  virtual HRESULT put_RawDescription(BSTR text) = 0;
  virtual HRESULT get_FullDescription(BSTR* text) = 0;
  virtual HRESULT put_FullDescription(BSTR text) = 0;
  // The style of the point's style name (one object per name and database);
  // a point without style answers a null style.
  virtual HRESULT get_Style(IAeccPointStyle** style) = 0;
  virtual HRESULT putref_Style(IAeccPointStyle* style) = 0;
};

struct IAeccLandFeatureLine : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x12);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  // The points of the kind, in line order.
  virtual HRESULT GetPoints(LONG kind, VARIANT* points) = 0;
  // Deletes the first point at the position (within 1e-8); E_INVALIDARG when
  // none lies there.
  virtual HRESULT DeletePoint(VARIANT point) = 0;
  // Appends the point with its kind at the line's end.
  virtual HRESULT InsertFeaturePoint(VARIANT point, LONG kind) = 0;
};

struct IAeccFaceStatistics : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x13);
  virtual HRESULT get_Area(double* area) = 0;
  virtual HRESULT get_Perimeter(double* perimeter) = 0;
};

struct IAeccFace : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x14);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Statistics(IAeccFaceStatistics** statistics) = 0;
};

struct IAeccSite : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x15);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_FeatureLines(IAeccLandFeatureLines** lines) = 0;
  virtual HRESULT get_Faces(IAeccFaces** faces) = 0;
};

struct IAeccAlignment : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x16);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_StartingStation(double* station) = 0;
  virtual HRESULT get_EndingStation(double* station) = 0;
  // Station and offset (positive to the right) of the point at its nearest
  // place on the alignment. The status is 1 when the point lies beyond either
  // end (the station and offset are then those along the end segment's
  // extension), else 0. The tolerance is not used.
  virtual HRESULT StationOffsetEx(double easting, double northing, double tolerance, double* station, double* offset,
                                  LONG* status) = 0;
  // The point at the station and offset; E_INVALIDARG for a station beyond the
  // ends.
  virtual HRESULT PointLocation(double station, double offset, double* easting, double* northing) = 0;
};

struct IAeccDatabase : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE932003A);
  virtual HRESULT get_Surfaces(IAeccSurfaces** surfaces) = 0;
  virtual HRESULT get_Points(IAeccPoints** points) = 0;
  virtual HRESULT get_Sites(IAeccSites** sites) = 0;
  // The automation object of a Civil 3D object of the database.
  virtual HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) = 0;
};

struct IAeccDocument : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9330004);
  virtual HRESULT get_Database(IDispatch** database) = 0;
  virtual HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) = 0;
  virtual HRESULT get_AlignmentsSiteless(IAeccAlignments** alignments) = 0;
};

struct IAeccApplication : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9330002);
  // The Civil document of the host's current document.
  virtual HRESULT get_ActiveDocument(IDispatch** document) = 0;
};

// Roadway

struct IAeccBaseline : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x20);
  virtual HRESULT get_Alignment(IAeccAlignment** alignment) = 0;
};

struct IAeccCorridor : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x21);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Baselines(IAeccBaselines** baselines) = 0;
  virtual HRESULT get_CorridorSurfaces(IAeccSurfaces** surfaces) = 0;
};

struct IAeccRoadwayDatabase : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE934002F);
  virtual HRESULT get_Corridors(IAeccCorridors** corridors) = 0;
};

struct IAeccRoadwayDocument : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9350004);
  virtual HRESULT get_Database(IDispatch** database) = 0;
};

struct IAeccRoadwayApplication : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9350002);
  virtual HRESULT get_ActiveDocument(IDispatch** document) = 0;
};

// Pipe

struct IAeccPartDataField : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x30);
  virtual HRESULT get_Context(LONG* context) = 0;
  // VT_R8, millimetres.
  virtual HRESULT get_Value(VARIANT* value) = 0;
  // The field's identifying texts in the catalogue: its short symbol, its
  // description and the name of its context; empty for a context the
  // catalogue does not describe.
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Description(BSTR* description) = 0;
  virtual HRESULT get_ContextString(BSTR* context) = 0;
};

struct IAeccPartDataRecord : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x31);
  // The field of the context (an integer variant); E_INVALIDARG when the
  // record has none.
  virtual HRESULT GetDataFieldBy(VARIANT context, IAeccPartDataField** field) = 0;
  // The fields by position from 0, in the order of their contexts.
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IAeccPartDataField** field) = 0;
};

struct IAeccPartSize : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9360009);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_SizeDataRecord(IAeccPartDataRecord** record) = 0;
};

struct IAeccPartFamily : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x32);
  virtual HRESULT get_Name(BSTR* name) = 0;
  // "{…}" text.
  virtual HRESULT get_GUID(BSTR* guid) = 0;
  // 1 pipes, 2 structures.
  virtual HRESULT get_Domain(LONG* domain) = 0;
  // 101 for a null-structure family.
  virtual HRESULT get_PartType(LONG* type) = 0;
  // The family's catalogue identifier.
  virtual HRESULT get_Identifier(BSTR* identifier) = 0;
  virtual HRESULT get_PartSizes(IAeccPartSizes** sizes) = 0;
};

struct IAeccPartsList : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x33);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IAeccPartFamily** family) = 0;
};

struct IAeccPipeStyle : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x34);
  virtual HRESULT get_Name(BSTR* name) = 0;
};

struct IAeccStructureStyle : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x35);
  virtual HRESULT get_Name(BSTR* name) = 0;
};

// A point object of a part: its three coordinates together.
struct IAeccPoint3d : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x36);
  virtual HRESULT GetPoint(double* x, double* y, double* z) = 0;
  virtual HRESULT SetPoint(double x, double y, double z) = 0;
};

// What pipes and structures share.
struct IAeccPart : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9360018);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_PartFamily(IAeccPartFamily** family) = 0;
  virtual HRESULT get_Network(IAeccPipeNetwork** network) = 0;
  // Swaps to a family of the network's parts list (by GUID) and one of its
  // sizes; the part takes the family's style where the family has one.
  virtual HRESULT SwapPartFamilyAndSize(BSTR familyGuid, IAeccPartSize* size) = 0;
  virtual HRESULT Highlight(VARIANT_BOOL on) = 0;
};

struct IAeccPipe : IAeccPart {
  static constexpr IID kIid = CIVIL_IID(0xE936001B);
  virtual HRESULT get_StartPoint(IAeccPoint3d** point) = 0;
  virtual HRESULT get_EndPoint(IAeccPoint3d** point) = 0;
  // End 0 is the start, 1 the end; the end moves to the structure's position.
  virtual HRESULT ConnectToStructure(LONG end, IAeccStructure* structure) = 0;
  virtual HRESULT Disconnect(LONG end) = 0;
  virtual HRESULT get_StartStructure(IAeccStructure** structure) = 0;
  virtual HRESULT get_EndStructure(IAeccStructure** structure) = 0;
  // 2: the water runs from the end point to the start point.
  virtual HRESULT get_FlowDirection(LONG* direction) = 0;
  virtual HRESULT put_FlowDirection(LONG direction) = 0;
  virtual HRESULT get_FlowDirectionMethod(LONG* method) = 0;
  virtual HRESULT put_FlowDirectionMethod(LONG method) = 0;
  virtual HRESULT get_CrossSectionalShape(LONG* shape) = 0;
  // To the family's size whose inner diameter (401) or width (402) lies within
  // half a millimetre of the dimension; E_FAIL when none does. The flag is
  // taken and not used.
  virtual HRESULT ResizeByInnerDiaOrWidth(BSTR familyGuid, double millimetres, VARIANT_BOOL flag) = 0;
  virtual HRESULT get_Style(IAeccPipeStyle** style) = 0;
  virtual HRESULT putref_Style(IAeccPipeStyle* style) = 0;
  virtual HRESULT get_InnerDiameterOrWidth(double* value) = 0;
  virtual HRESULT get_InnerHeight(double* value) = 0;
  // 3D centre-line length.
  virtual HRESULT get_Length3D(double* value) = 0;
  // Fall from start to end over the plan length; 0 for a pipe without plan length.
  virtual HRESULT get_Slope(double* value) = 0;
  virtual HRESULT get_Radius(double* value) = 0;
  virtual HRESULT get_WallThickness(double* value) = 0;
  virtual HRESULT get_WaterLevelUp(double* value) = 0;
  virtual HRESULT put_WaterLevelUp(double value) = 0;
  virtual HRESULT get_WaterLevelDown(double* value) = 0;
  virtual HRESULT put_WaterLevelDown(double value) = 0;
  virtual HRESULT get_HoldOnResize(VARIANT_BOOL* hold) = 0;
  virtual HRESULT put_HoldOnResize(VARIANT_BOOL hold) = 0;
};

struct IAeccStructure : IAeccPart {
  static constexpr IID kIid = CIVIL_IID(0xE9360019);
  virtual HRESULT get_Style(IAeccStructureStyle** style) = 0;
  virtual HRESULT putref_Style(IAeccStructureStyle* style) = 0;
  // 1 round, 2 box, as the family says.
  virtual HRESULT get_BoundingShape(LONG* form) = 0;
  virtual HRESULT get_InnerDiameterOrWidth(double* value) = 0;
  virtual HRESULT get_InnerLength(double* value) = 0;
  virtual HRESULT get_RimElevation(double* value) = 0;
  virtual HRESULT put_RimElevation(double value) = 0;
  virtual HRESULT get_SumpElevation(double* value) = 0;
  // Rim and sump at once; E_INVALIDARG for another family than the
  // structure's or a sump above the rim.
  virtual HRESULT ResizeByRimAndSump(BSTR familyGuid, double rim, double sump) = 0;
  virtual HRESULT get_Position(IAeccPoint3d** position) = 0;
  virtual HRESULT get_ReferenceSurface(IAeccSurface** surface) = 0;
  virtual HRESULT get_Description(BSTR* text) = 0;
  // The pipes of the network connected to the structure, in network order.
  virtual HRESULT get_ConnectedPipesCount(LONG* count) = 0;
  virtual HRESULT get_ConnectedPipe(LONG index, IAeccPipe** pipe) = 0;
  // Whether the connected pipe is attached with its end point.
  virtual HRESULT IsConnectedAtPipeEnd(LONG index, VARIANT_BOOL* atEnd) = 0;
  virtual HRESULT get_ControlSumpBy(LONG* control) = 0;
  virtual HRESULT put_ControlSumpBy(LONG control) = 0;
  virtual HRESULT get_SumpDepth(double* depth) = 0;
  virtual HRESULT put_SumpDepth(double depth) = 0;
  virtual HRESULT get_AutomaticRimSurfaceAdjustment(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_AutomaticRimSurfaceAdjustment(VARIANT_BOOL on) = 0;
};

struct IAeccPipes : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x37);
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IAeccPipe** pipe) = 0;
  virtual HRESULT Add(BSTR familyGuid, IAeccPartSize* size, VARIANT startPoint, VARIANT endPoint, IAeccPipe** pipe) = 0;
  // Erases the pipe at the index.
  virtual HRESULT Remove(VARIANT index) = 0;
};

struct IAeccStructures : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x38);
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IAeccStructure** structure) = 0;
  virtual HRESULT Add(BSTR familyGuid, IAeccPartSize* size, VARIANT position, double rotation,
                      IAeccStructure** structure) = 0;
  // Erases the structure at the index and disconnects its pipes.
  virtual HRESULT Remove(VARIANT index) = 0;
};

struct IAeccPipeNetwork : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9360029);
  virtual HRESULT get_ObjectID(LONG_PTR* id) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_PartsList(IAeccPartsList** partsList) = 0;
  virtual HRESULT get_Pipes(IAeccPipes** pipes) = 0;
  virtual HRESULT get_Structures(IAeccStructures** structures) = 0;
};

struct IAeccPipeNetworks : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x39);
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IAeccPipeNetwork** network) = 0;
  // A new network with the drawing's first parts list.
  virtual HRESULT Add(BSTR name, IAeccPipeNetwork** network) = 0;
};

struct IAeccPipeDatabase : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9360032);
  virtual HRESULT get_PipeNetworks(IAeccPipeNetworks** networks) = 0;
  virtual HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) = 0;
};

struct IAeccPipeSettingsRoot : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9360017);
};

// The document's event list.
struct IAeccEventViewer : IDispatch {
  static constexpr IID kIid = STANDIN_IID(0x3A);
  virtual HRESULT AddEvent(LONG type, BSTR source, BSTR text) = 0;
};

struct IAeccPipeDocument : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9370004);
  virtual HRESULT get_Database(IDispatch** database) = 0;
  virtual HRESULT get_Settings(IDispatch** settings) = 0;
  virtual HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) = 0;
  virtual HRESULT get_EventViewer(IAeccEventViewer** viewer) = 0;
  // The drawing's parts lists.
  virtual HRESULT get_PartsLists(IAeccPartsLists** lists) = 0;
};

struct IAeccPipeApplication : IDispatch {
  static constexpr IID kIid = CIVIL_IID(0xE9370002);
  virtual HRESULT get_ActiveDocument(IDispatch** document) = 0;
};

#undef CIVIL_IID
#undef STANDIN_IID

// Program identifiers of the three applications.
inline constexpr const wchar_t* kLandProgId = L"AeccXUiLand.AeccApplication.13.9";
inline constexpr const wchar_t* kPipeProgId = L"AeccXUiPipe.AeccPipeApplication.13.9";
inline constexpr const wchar_t* kRoadwayProgId = L"AeccXUiRoadway.AeccRoadwayApplication.13.9";

}  // namespace civil
