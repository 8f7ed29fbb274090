/*
 * Carries the common parameters between a TObjectParams record and the drawing: from an entity, to
 * an entity, and to and from the database's current values. The functions that take an id open the
 * object, call the matching Ent function and close it again. When applying to an entity, a set
 * by-layer flag for colour, line type or weight wins over the value beside it. _ObjectSetParamsEnt
 * makes its changes within one switch to write and reports refused setters without stopping; for a
 * text it then calls itself for the banner leader.
 */
#include "elements/ObjectParams.h"

#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "elements/AcadOpenLayer.h"
#include "elements/LayerProperties.h"
#include "elements/LineWeights.h"
#include "elements/ObjectAnnotative.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

// "function: what (status text)".
void report(const wchar_t* function, const wchar_t* what, ErrorStatus status) {
  _PrintAcadError(qorString(function) + L": " + what, nullptr, status);
}

// The Ent functions are given a database at most, while layer and line style handles are looked up
// by document.
AcApDocument* documentOf(AcDbDatabase* database) {
  return database ? acDocManagerPtr()->document(database) : nullptr;
}

}  // namespace

// Assigns field by field. The reading functions rely on it for their failure results, so a field
// added to the record needs its default here as well.
void _ObjectParamsInit(TObjectParams* params) {
  if (!params) return;
  params->Order = 0;
  params->Visible = true;
  params->Color = 0;
  params->LineStyle = nullptr;
  params->Layer = nullptr;
  params->OrderByLayer = false;
  params->Reserved1 = true;
  params->ColorByLayer = false;
  params->LineWidthByLayer = false;
  params->LineStyleByLayer = false;
  params->Scaleable = false;
  params->Reserved2 = false;
  params->LineWidth = 0.0;
  params->Reserved3 = false;
}

bool _ObjectGetParams(AcApDocument* document, AcDbObjectId id, TObjectParams* params) {
  const qorString label = L"_ObjectGetParams";
  if (!params) return false;
  // Comes before the id is tested, so that each failure after it leaves the defaults in the
  // record.
  _ObjectParamsInit(params);
  if (id.isNull()) return false;
  // Without a document the database of the id serves.
  TAcadOpenObj* open = _OpenAcDbObject(document ? document->database() : id.database(), id, kForRead, label);
  if (!open) return false;
  const bool read = _ObjectGetParamsEnt(open->Object, params, nullptr);
  _CloseAcDbObject(&open, false, label);
  return read;
}

bool _ObjectGetParamsEnt(AcDbObject* object, TObjectParams* params, AcDbDatabase* database) {
  if (!params) return false;
  _ObjectParamsInit(params);
  auto* entity = AcDbEntity::cast(object);
  if (!entity) return false;
  // An entity that is in no database leaves this null, and the document below is null with it.
  if (!database) database = entity->database();
  AcApDocument* document = documentOf(database);

  const AcCmColor color = entity->color();
  params->ColorByLayer = color.isByLayer();
  // With a colour by layer the field keeps the default 0, so readers must look at the flag first.
  if (!params->ColorByLayer) params->Color = static_cast<std::int32_t>(_GetColorRGB(color));

  params->Layer = _LayerGetById(document, entity->layerId());

  // Three cases: BYLAYER sets the flag, CONTINUOUS leaves the flag false and the style null, and
  // other names give a handle. _ObjectSetParamsEnt reads a null style without the flag as
  // continuous again.
  const qorString linetype = entity->linetype().c_str();
  if (linetype.CompareNoCase(L"BYLAYER") == 0) {
    params->LineStyleByLayer = true;
  } else if (linetype.CompareNoCase(L"CONTINUOUS") != 0) {
    params->LineStyle = _LineStyleHandleGet(document, entity->linetypeId(), true);
  }

  // A by-block weight, like every weight outside the table, reads as 0.0.
  params->LineWidth = _LineWeightToMM(entity->lineWeight());
  params->LineWidthByLayer = entity->lineWeight() == kLnWtByLayer;
  params->Visible = entity->visibility() == kVisible;
  params->Scaleable = _ObjectIsAnnotative(entity);

  // An element without an order of its own follows its layer. The record then shows the layer's
  // order as the one in effect, and the flag keeps it from being written to the element as its own
  // when the record is applied.
  params->Order = GetXDataOrderEnt(entity);
  if (params->Order == cDrawOrderNone) {
    params->OrderByLayer = true;
    params->Order = _LayerGetOrder(database, entity->layerId());
  }
  return true;
}

bool _ObjectSetParams(AcApDocument* document, AcDbObjectId id, const TObjectParams* params) {
  const qorString label = L"_ObjectSetParams";
  if (id.isNull() || !params) return false;
  // Opened for read only: _ObjectSetParamsEnt raises the entity to write itself and takes it back
  // before the close.
  TAcadOpenObj* open = _OpenAcDbObject(document ? document->database() : id.database(), id, kForRead, label);
  if (!open) return false;
  const bool applied = _ObjectSetParamsEnt(open->Object, params, nullptr);
  _CloseAcDbObject(&open, true, label);
  return applied;
}

bool _ObjectSetParamsEnt(AcDbObject* object, const TObjectParams* params, AcDbDatabase* database) {
  const wchar_t* const label = L"_ObjectSetParams";
  auto* entity = AcDbEntity::cast(object);
  if (!entity || !params) return false;
  if (!database) database = entity->database();

  // Only an entity in a database that is not yet open for write is switched, and only then
  // switched back; a caller's own write access stays. Once switched, the way to _DowngradeOpen
  // must have no return, or the entity would stay open for write.
  const bool upgrade = entity->database() && !entity->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(entity, label)) return false;
  // The vertices of vertex polylines follow their polyline.
  const bool subEntities = AcDb2dPolyline::cast(entity) || AcDb3dPolyline::cast(entity);
  ErrorStatus status = eOk;

  // The flag comes first, then -1 for by block; other values go to _GetColor as an unsigned
  // colour.
  AcCmColor color;
  if (params->ColorByLayer)
    color.setByLayer();
  else if (params->Color == -1)
    color.setByBlock();
  else
    _GetColor(static_cast<std::uint32_t>(params->Color), color);
  if ((status = entity->setColor(color, subEntities)) != eOk) report(label, L"error setting color", status);
  // The pattern of a polygon with a hatch has a colour of its own, which setColor does not stand
  // in for.
  if (auto* polygon = AcDbMPolygon::cast(entity); polygon && (status = polygon->setPatternColor(color)) != eOk)
    report(label, L"error setting pattern color", status);

  // A leader's line takes the colour of the leader itself.
  if (auto* leader = AcDbLeader::cast(entity)) {
    AcCmColor byBlock;
    byBlock.setByBlock();
    if ((status = leader->setDimclrd(byBlock)) != eOk) report(label, L"error setting Dimclrd", status);
  }

  AcApDocument* document = documentOf(database);
  // Stays null when the handle is refused, and the test below then leaves the entity on its layer.
  // No handle at all, or the root layer, means the help layer instead.
  AcDbObjectId layerId;
  if (!params->Layer) {
    _LayerGetHelpLayer(layerId, database);
  } else if (TAcadOpenLayer* layer = _LayerFromHandle(document, params->Layer)) {
    if (layer->IsRoot())
      _LayerGetHelpLayer(layerId, database);
    else
      layerId = layer->GetId();
  } else {
    // A handle that is no live layer of the drawing is never read through.
    report(label, L"error setting layer", eInvalidInput);
  }
  // An entity already on the layer is skipped, and so is the unhiding. After a real change the new
  // layer is shown, so that the element does not vanish by being moved to it.
  if (!layerId.isNull() && layerId.isValid() && layerId != entity->layerId()) {
    if ((status = entity->setLayer(layerId)) != eOk)
      report(label, L"error setting layer", status);
    else
      _LayerSetHidden(database, layerId, false);
  }

  // The order of the cases matters: the by-block style is also a handle and must be recognised
  // before handles in general are turned into ids. A null style means continuous.
  AcDbObjectId linetype;
  if (params->LineStyleByLayer)
    linetype = database ? database->byLayerLinetype() : AcDbObjectId::kNull;
  else if (params->LineStyle && params->LineStyle == _LineStyleHandleGet2(document, -1, false))
    linetype = database ? database->byBlockLinetype() : AcDbObjectId::kNull;
  else if (params->LineStyle)
    linetype = _LineStyleHandleGetId(params->LineStyle);
  else
    linetype = _GetContinuousLinetypeId(database);
  if ((status = entity->setLinetype(linetype)) != eOk) report(label, L"error setting linetype", status);

  // By layer unless the flag is off; a width of -1.0 then means by block, and other widths are
  // converted from millimetres.
  LineWeight weight = kLnWtByLayer;
  if (!params->LineWidthByLayer)
    weight = params->LineWidth == -1.0 ? kLnWtByBlock : static_cast<LineWeight>(_LineWeightFromMM(params->LineWidth));
  if ((status = entity->setLineWeight(weight)) != eOk) report(label, L"error setting lineweight", status);

  // An invisible point keeps its own order even when it follows its layer.
  const bool invisiblePoint = AcDbPoint::cast(entity) && !params->Visible;
  // cDrawOrderNone marks an element that follows its layer. With OrderByLayer set and Order 5, a
  // line stores cDrawOrderNone, while an invisible point stores 5.
  SetXDataOrderEnt(entity, params->OrderByLayer && !invisiblePoint ? cDrawOrderNone : params->Order);

  _ObjectSetScaleable(entity, params->Scaleable);

  if ((status = entity->setVisibility(params->Visible ? kVisible : kInvisible)) != eOk)
    report(label, L"error setting visibility", status);

  // The entity is back at read before its leader is opened. When that fails, the leader is left as
  // it was.
  if (upgrade && !_DowngradeOpen(entity, label)) return false;

  // A text's banner leader follows it, shown only while the banner is.
  if (_GetAcDbObjectKind(entity) == kTextObjectKind) {
    const AcDbObjectId leaderId = _TextGetLeader(entity);
    AcGePoint3d point;
    bool shown = false;
    if (!leaderId.isNull() && _ObjectGetTextBannerPosEnt(entity, point, shown)) {
      // A copy, because only the leader's visibility differs: a visible text with its banner
      // switched off gets an invisible leader. The result of the leader's own call does not change
      // the result for the text.
      TObjectParams leaderParams = *params;
      leaderParams.Visible = params->Visible && shown;
      TAcadOpenObj* leader = _OpenAcDbObject(entity->database(), leaderId, kForRead, label);
      if (leader) {
        _ObjectSetParamsEnt(leader->Object, &leaderParams, nullptr);
        _CloseAcDbObject(&leader, true, label);
      }
    }
  }
  return true;
}

// The record is not reset first. When the current colour is by layer or by block, Color keeps the
// value the caller had in it.
void _ObjectCurrentGetValues(AcApDocument* document, TObjectParams* params) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!params || !database) return;
  const AcCmColor color = database->cecolor();
  params->ColorByLayer = color.isByLayer();
  if (!color.isByLayer() && !color.isByBlock()) params->Color = static_cast<std::int32_t>(_GetColorRGB(color));
  params->Layer = _LayerGetById(document, database->clayer());
  // Compared by id, not by name as for an entity: a continuous current line type therefore comes
  // back as a handle, not as null.
  if (database->celtype() == database->byLayerLinetype()) {
    params->LineStyleByLayer = true;
    params->LineStyle = nullptr;
  } else {
    params->LineStyleByLayer = false;
    params->LineStyle = _LineStyleHandleGet(document, database->celtype(), true);
  }
  // The width shows the drawing's default weight while the flag says by layer, so an element given
  // this record gets its weight by layer.
  params->LineWidth = _LineWeightToMM(acadGetVarAsInt(database, L"LWDEFAULT"));
  params->LineWidthByLayer = true;
  params->Order = 0;
  params->OrderByLayer = false;
  params->Reserved1 = true;
  params->Scaleable = true;
  params->Reserved2 = true;
  params->Reserved3 = false;
  params->Visible = true;
}

// Writes back colour, layer and line type only; width, order, visibility and the remaining fields
// of the record are not used.
void _ObjectCurrentSetValues(AcApDocument* document, const TObjectParams* params) {
  const wchar_t* const label = L"_ObjectCurrentSetValues";
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!params || !database) return;
  ErrorStatus status = eOk;

  AcCmColor color;
  if (params->ColorByLayer)
    color.setByLayer();
  else
    _GetColor(static_cast<std::uint32_t>(params->Color), color);
  // The database is touched only when the colour differs, as with the layer and a line style given
  // by handle below.
  if (!(color == database->cecolor()) && (status = database->setCecolor(color)) != eOk)
    report(label, L"error setting default color", status);

  // A handle that is no live layer of the drawing names no record.
  if (TAcadOpenLayer* layer = _LayerFromHandle(document, params->Layer)) {
    const AcDbObjectId layerId = layer->GetId();
    if (layerId.isValid() && layerId != database->clayer()) {
      // A hidden layer is shown before it becomes the current one, since new elements are drawn on
      // it.
      if (_LayerGetHidden(database, layerId)) _LayerSetHidden(database, layerId, false);
      if ((status = database->setClayer(layerId)) != eOk) {
        qorString message;
        message.Format(L"%s: error setting current layer %s (%s)", label, layer->GetNameWithoutXref().GetWide(),
                       acadErrorStatusText(status));
        _PrintMessage(message);
      }
    }
  }

  if (params->LineStyleByLayer) {
    database->setCeltype(database->byLayerLinetype());
  } else if (params->LineStyle) {
    const AcDbObjectId linetype = _LineStyleHandleGetId(params->LineStyle);
    if (linetype.isValid() && linetype != database->celtype() && (status = database->setCeltype(linetype)) != eOk)
      report(label, L"error setting default linetype", status);
  }
}
