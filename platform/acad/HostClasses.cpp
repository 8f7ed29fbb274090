// The host's own classes, registered before any module asks for a class.
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbField.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMaterial.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbMline.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DbRasterImage.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbScale.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSpatialFilter.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbSurface.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbTable.h"
#include "platform/acad/DbUcsTable.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/DbShape.h"
#include "platform/acad/DbUnderlay.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/DbVisualStyle.h"
#include "platform/acad/LongTransactions.h"
#include "platform/acad/RxObject.h"

namespace acad {

namespace {

template <class T>
AcRxObject* construct() {
  return new T;
}

struct HostClass {
  const wchar_t* name;
  const wchar_t* parent;
  const wchar_t* dxfName;
  AcRxClass::PseudoConstructor constructor;
};

// Parents before children.
const HostClass kHostClasses[] = {
    {L"AcRxObject", nullptr, nullptr, nullptr},
    {L"AcRxClass", L"AcRxObject", nullptr, nullptr},
    {L"AcRxDictionary", L"AcRxObject", nullptr, nullptr},
    {L"AcRxService", L"AcRxObject", nullptr, nullptr},
    {L"AcEditor", L"AcRxObject", nullptr, nullptr},
    {L"AcEdCommandStack", L"AcRxObject", nullptr, nullptr},
    {L"AcEdUIContext", L"AcRxObject", nullptr, nullptr},
    {L"AcRxOverrule", L"AcRxObject", nullptr, nullptr},
    {L"AcDbObjectOverrule", L"AcRxOverrule", nullptr, nullptr},
    {L"AcDbObject", L"AcRxObject", nullptr, nullptr},
    {L"AcDbDictionary", L"AcDbObject", L"DICTIONARY", construct<AcDbDictionary>},
    {L"AcDbProxyObject", L"AcDbObject", L"ACAD_PROXY_OBJECT", construct<AcDbProxyObject>},
    {L"AcDbSymbolTable", L"AcDbObject", nullptr, nullptr},
    {L"AcDbSymbolTableRecord", L"AcDbObject", nullptr, nullptr},
    {L"AcDbBlockTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbBlockTable>},
    {L"AcDbBlockTableRecord", L"AcDbSymbolTableRecord", L"BLOCK_RECORD", construct<AcDbBlockTableRecord>},
    {L"AcDbLayerTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbLayerTable>},
    {L"AcDbLayerTableRecord", L"AcDbSymbolTableRecord", L"LAYER", construct<AcDbLayerTableRecord>},
    {L"AcDbRegAppTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbRegAppTable>},
    {L"AcDbRegAppTableRecord", L"AcDbSymbolTableRecord", L"APPID", construct<AcDbRegAppTableRecord>},
    {L"AcDbLinetypeTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbLinetypeTable>},
    {L"AcDbLinetypeTableRecord", L"AcDbSymbolTableRecord", L"LTYPE", construct<AcDbLinetypeTableRecord>},
    {L"AcDbAbstractViewTableRecord", L"AcDbSymbolTableRecord", nullptr, nullptr},
    {L"AcDbViewTableRecord", L"AcDbAbstractViewTableRecord", L"VIEW", construct<AcDbViewTableRecord>},
    {L"AcDbViewportTableRecord", L"AcDbAbstractViewTableRecord", L"VPORT", construct<AcDbViewportTableRecord>},
    {L"AcDbViewTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbViewTable>},
    {L"AcDbViewportTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbViewportTable>},
    {L"AcDbUCSTableRecord", L"AcDbSymbolTableRecord", L"UCS", construct<AcDbUCSTableRecord>},
    {L"AcDbUCSTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbUCSTable>},
    {L"AcDbTextStyleTable", L"AcDbSymbolTable", L"TABLE", construct<AcDbTextStyleTable>},
    {L"AcDbTextStyleTableRecord", L"AcDbSymbolTableRecord", L"STYLE", construct<AcDbTextStyleTableRecord>},
    {L"AcDbEntity", L"AcDbObject", nullptr, nullptr},
    {L"AcDbCurve", L"AcDbEntity", nullptr, nullptr},
    {L"AcDbLine", L"AcDbCurve", L"LINE", construct<AcDbLine>},
    {L"AcDbPoint", L"AcDbEntity", L"POINT", construct<AcDbPoint>},
    {L"AcDbCircle", L"AcDbCurve", L"CIRCLE", construct<AcDbCircle>},
    {L"AcDbArc", L"AcDbCurve", L"ARC", construct<AcDbArc>},
    {L"AcDbEllipse", L"AcDbCurve", L"ELLIPSE", construct<AcDbEllipse>},
    {L"AcDbRay", L"AcDbCurve", L"RAY", construct<AcDbRay>},
    {L"AcDbXline", L"AcDbCurve", L"XLINE", construct<AcDbXline>},
    {L"AcDbText", L"AcDbEntity", L"TEXT", construct<AcDbText>},
    {L"AcDbAttributeDefinition", L"AcDbText", L"ATTDEF", construct<AcDbAttributeDefinition>},
    {L"AcDbAttribute", L"AcDbText", L"ATTRIB", construct<AcDbAttribute>},
    {L"AcDbMText", L"AcDbEntity", L"MTEXT", construct<AcDbMText>},
    {L"AcDbPolyline", L"AcDbCurve", L"LWPOLYLINE", construct<AcDbPolyline>},
    {L"AcDb2dPolyline", L"AcDbCurve", L"POLYLINE", construct<AcDb2dPolyline>},
    {L"AcDb3dPolyline", L"AcDbCurve", L"POLYLINE", construct<AcDb3dPolyline>},
    {L"AcDbVertex", L"AcDbEntity", nullptr, nullptr},
    {L"AcDb2dVertex", L"AcDbVertex", L"VERTEX", construct<AcDb2dVertex>},
    {L"AcDb3dPolylineVertex", L"AcDbVertex", L"VERTEX", construct<AcDb3dPolylineVertex>},
    {L"AcDbSpline", L"AcDbCurve", L"SPLINE", construct<AcDbSpline>},
    {L"AcDbMline", L"AcDbEntity", L"MLINE", construct<AcDbMline>},
    {L"AcDbFace", L"AcDbEntity", L"3DFACE", construct<AcDbFace>},
    {L"AcDbTrace", L"AcDbEntity", L"TRACE", construct<AcDbTrace>},
    {L"AcDbSolid", L"AcDbEntity", L"SOLID", construct<AcDbSolid>},
    {L"AcDbShape", L"AcDbEntity", L"SHAPE", construct<AcDbShape>},
    {L"AcDbMLeader", L"AcDbEntity", L"MULTILEADER", construct<AcDbMLeader>},
    {L"AcDbDimension", L"AcDbEntity", nullptr, nullptr},
    {L"AcDbAlignedDimension", L"AcDbDimension", L"DIMENSION", construct<AcDbAlignedDimension>},
    {L"AcDbRotatedDimension", L"AcDbDimension", L"DIMENSION", construct<AcDbRotatedDimension>},
    {L"AcDbArcDimension", L"AcDbDimension", L"ARC_DIMENSION", construct<AcDbArcDimension>},
    {L"AcDbDiametricDimension", L"AcDbDimension", L"DIMENSION", construct<AcDbDiametricDimension>},
    {L"AcDbRadialDimension", L"AcDbDimension", L"DIMENSION", construct<AcDbRadialDimension>},
    {L"AcDbRadialDimensionLarge", L"AcDbDimension", L"LARGE_RADIAL_DIMENSION", construct<AcDbRadialDimensionLarge>},
    {L"AcDbOrdinateDimension", L"AcDbDimension", L"DIMENSION", construct<AcDbOrdinateDimension>},
    {L"AcDb3PointAngularDimension", L"AcDbDimension", L"DIMENSION", construct<AcDb3PointAngularDimension>},
    {L"AcDb2LineAngularDimension", L"AcDbDimension", L"DIMENSION", construct<AcDb2LineAngularDimension>},
    {L"AcDbUnderlayReference", L"AcDbEntity", nullptr, nullptr},
    {L"AcDbPdfReference", L"AcDbUnderlayReference", L"PDFUNDERLAY", construct<AcDbPdfReference>},
    {L"AcDbUnderlayDefinition", L"AcDbObject", nullptr, nullptr},
    {L"AcDbPdfDefinition", L"AcDbUnderlayDefinition", L"PDFDEFINITION", construct<AcDbPdfDefinition>},
    {L"AcDbViewport", L"AcDbEntity", L"VIEWPORT", construct<AcDbViewport>},
    {L"AcDbBlockReference", L"AcDbEntity", L"INSERT", construct<AcDbBlockReference>},
    {L"AcDbTable", L"AcDbBlockReference", L"ACAD_TABLE", construct<AcDbTable>},
    {L"AcDbRegion", L"AcDbEntity", L"REGION", construct<AcDbRegion>},
    {L"AcDb3dSolid", L"AcDbEntity", L"3DSOLID", construct<AcDb3dSolid>},
    {L"AcDbSurface", L"AcDbEntity", L"SURFACE", construct<AcDbSurface>},
    {L"AcDbPlaneSurface", L"AcDbSurface", L"PLANESURFACE", construct<AcDbPlaneSurface>},
    {L"AcDbGroup", L"AcDbObject", L"GROUP", construct<AcDbGroup>},
    {L"AcDbLayout", L"AcDbObject", L"LAYOUT", construct<AcDbLayout>},
    {L"AcDbVisualStyle", L"AcDbObject", L"VISUALSTYLE", construct<AcDbVisualStyle>},
    {L"AcDbLongTransaction", L"AcDbObject", L"LONG_TRANSACTION", construct<AcDbLongTransaction>},
    {L"AcDbMaterial", L"AcDbObject", L"MATERIAL", construct<AcDbMaterial>},
    {L"AcDbScale", L"AcDbObject", L"SCALE", construct<AcDbScale>},
    {L"AcDbAnnotativeObjectPE", L"AcRxObject", nullptr, nullptr},
    {L"AcDbObjectContextInterface", L"AcRxObject", nullptr, nullptr},
    {L"AcDbObjectContextPE", L"AcDbObjectContextInterface", nullptr, nullptr},
    {L"AcDbAnnotScaleObjectContextData", L"AcDbObject", nullptr, nullptr},
    {L"AcDbTextObjectContextData", L"AcDbAnnotScaleObjectContextData", L"ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
     construct<AcDbTextObjectContextData>},
    {L"AcDbMTextObjectContextData", L"AcDbAnnotScaleObjectContextData", L"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS",
     construct<AcDbMTextObjectContextData>},
    {L"AcDbLeaderObjectContextData", L"AcDbAnnotScaleObjectContextData", L"ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
     construct<AcDbLeaderObjectContextData>},
    {L"AcDbBlkRefObjectContextData", L"AcDbAnnotScaleObjectContextData", L"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS",
     construct<AcDbBlkRefObjectContextData>},
    {L"AcDbSortentsTable", L"AcDbObject", L"SORTENTSTABLE", construct<AcDbSortentsTable>},
    {L"AcDbLeader", L"AcDbCurve", L"LEADER", construct<AcDbLeader>},
    {L"AcDbHatch", L"AcDbEntity", L"HATCH", construct<AcDbHatch>},
    {L"AcDbMPolygon", L"AcDbEntity", L"MPOLYGON", construct<AcDbMPolygon>},
    {L"AcDbImage", L"AcDbEntity", nullptr, nullptr},
    {L"AcDbRasterImage", L"AcDbImage", L"IMAGE", construct<AcDbRasterImage>},
    {L"AcDbRasterImageDef", L"AcDbObject", L"IMAGEDEF", construct<AcDbRasterImageDef>},
    {L"AcDbRasterImageDefReactor", L"AcDbObject", L"IMAGEDEF_REACTOR", construct<AcDbRasterImageDefReactor>},
    {L"AcDbPointCloudDefEx", L"AcDbObject", L"ACDBPOINTCLOUDDEFEX", construct<AcDbPointCloudDefEx>},
    {L"AcDbFilter", L"AcDbObject", nullptr, nullptr},
    {L"AcDbSpatialFilter", L"AcDbFilter", L"SPATIAL_FILTER", construct<AcDbSpatialFilter>},
    {L"AcDbXrecord", L"AcDbObject", L"XRECORD", construct<AcDbXrecord>},
    {L"AcDbGeoData", L"AcDbObject", L"GEODATA", construct<AcDbGeoData>},
    {L"AcDbField", L"AcDbObject", L"FIELD", construct<AcDbField>},
};

}  // namespace

void registerHostClasses() {
  for (const HostClass& hostClass : kHostClasses)
    newAcRxClass(hostClass.name, hostClass.parent, 0, 0, 0, hostClass.constructor, hostClass.dxfName, L"");
  detail::registerAnnotativeProtocol();
}

}  // namespace acad
