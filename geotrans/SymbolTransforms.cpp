// Block references in the drawing walk. A reference that is the only,
// unscaled and unrotated use of its block has its definition moved in place;
// every other one keeps its definition and is placed, turned and scaled by the
// transformation fitted to its box. Its attributes, the coordinate texts of
// the survey-point symbol and its clip boundary follow.
#include <cmath>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectBox.h"
#include "elements/Symbols.h"
#include "foundation/qorMessage.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ge/GeTol.h"

namespace {

bool isZero(double value) { return std::fabs(value) < 1e-8; }

bool isUnitScale(const acad::AcGeScale3d& scale) {
  const double tolerance = acad::AcGeContext::gTol.equalPoint();
  return std::fabs(scale.sx - 1) < tolerance && std::fabs(scale.sy - 1) < tolerance &&
         std::fabs(scale.sz - 1) < tolerance;
}

// The survey-point symbol's coordinate texts keep their width and decimals.
qorString coordinateText(const std::wstring& old, double value) {
  const int width = static_cast<int>(old.size());
  const std::wstring::size_type point = old.find(L'.');
  const int k = point == std::wstring::npos ? -1 : static_cast<int>(point);
  const int decimals = k > 0 ? width - k - 1 : 0;
  qorString text;
  text.Format(L"%*.*lf", width, decimals, value);
  return text;
}

// The references placing the block directly. The kernel's count adds the
// references of the blocks that contain it, so that a block placed once
// inside a single-use block would count twice; the walk only enters
// definitions placed once, so the direct count decides.
int directReferenceCount(acad::AcDbDatabase* database, acad::AcDbObjectId block) {
  const qorString label = L"TGeoTrans::DoTransSymbol";
  TAcadOpenObj* record = _OpenAcDbObject(database, block, acad::kForRead, label);
  if (!record) return 0;
  int count = 0;
  if (const auto* definition = record->GetBlockRecord()) {
    acad::AcDbObjectIdArray references;
    if (definition->getBlockReferenceIds(references, true) == acad::eOk) count = references.length();
  }
  _CloseAcDbObject(&record, false, label);
  return count;
}

// The host's status for an outside point, as the clip's message gives it.
constexpr auto kClipStatus = static_cast<acad::ErrorStatus>(24);

}  // namespace

bool TGeoTrans::IsUnsetPoint(double x, double y) const {
  const bool inDefinition = useOffsets && (offsetInX != 0 || offsetInY != 0 || offsetOutX != 0 || offsetOutY != 0);
  return !inDefinition && isZero(x) && isZero(y);
}

bool TGeoTrans::DoTransSymbol(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  const qorString label = L"TGeoTrans::DoTransSymbol";
  acad::AcGePoint3d p;
  acad::AcGeScale3d scale;
  acad::AcGeVector3d rotation;
  acad::AcDbObjectId block;
  if (!_ObjectGetSymbolEnt(entity, p, scale, rotation, block)) return false;
  acad::AcDbDatabase* database = entity->database();

  bool fitted = false;
  acad::AcGePoint3d target;
  if (isUnitScale(scale) && rotation.z == 0 && directReferenceCount(database, block) == 1) {
    // A definition that holds, at some depth, the reference that leads into it
    // would be walked without end: the reference stays, counted and named.
    if (IsBlockInWalk(block)) {
      TraceBlockCycle(database, block);
      MarkFaulty(entity);
      return false;
    }
    const bool definitionMoved = DoTransBlockTableRecord(document, block, p, inverse);
    if (!(definitionMoved && IsUnsetPoint(p.x, p.y)) && !TransformPoint(p, inverse)) {
      MarkFaulty(entity);
      return false;
    }
  } else {
    acad::AcGePoint3d low, high;
    if (!_ObjectGetGeomExtents(entity, low, high)) {
      if (!isZero(p.x) && !isZero(p.y) && !TransformPoint(p, inverse)) {
        MarkFaulty(entity);
        return false;
      }
    } else if (low.isEqualTo(high)) {
      acad::AcGePoint3d moved = low;
      if (!TransformPoint(moved, inverse)) {
        MarkFaulty(entity);
        return false;
      }
      p.x += moved.x - low.x;
      p.y += moved.y - low.y;
    } else {
      const acad::AcGePoint3d c((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
      target = c;
      const acad::AcGePoint3d box[3] = {low, {high.x, low.y, c.z}, high};
      acad::AcGePoint3d images[3] = {box[0], box[1], box[2]};
      if (!TransformPoint(target, inverse) || !TransformPoint(images[0], inverse) ||
          !TransformPoint(images[1], inverse) || !TransformPoint(images[2], inverse)) {
        MarkFaulty(entity);
        return false;
      }
      BoxFit fit;
      if (!FitBox(document, box, images, fit) || !fit.run->TransformForward(p.x, p.y, p.x, p.y)) return false;
      // The fitted angles turn counter-clockwise, as the reference must.
      if (symbolMode < 2) rotation.z += (fit.alpha + fit.beta) / 2;
      if (symbolMode == 0) {
        if (_SybGetScaleUniformly(database, block) == 1) {
          const double mean = (fit.m1 + fit.m2) / 2;
          scale = acad::AcGeScale3d(scale.sx * mean, scale.sy * mean, scale.sz * mean);
        } else {
          scale = acad::AcGeScale3d(scale.sx * fit.m2, scale.sy * fit.m1, scale.sz);
        }
      }
      fitted = true;
    }
  }

  // The reference's own write gates the re-centring and the clip; attributes
  // count for themselves.
  bool placed = _ObjectSetSymbolEnt(entity, p, scale, rotation);
  acad::AcDbObjectIdArray attributes;
  _ObjectGetSymbolAttributsEnt(entity, attributes);
  for (const acad::AcDbObjectId& attribute : attributes) {
    DoTransObject(document, attribute, inverse);
    ++elementCount;
  }

  if (fitted && placed) {
    acad::AcGePoint3d low, high;
    if (_ObjectGetGeomExtents(entity, low, high)) {
      p.x += target.x - (low.x + high.x) / 2;
      p.y += target.y - (low.y + high.y) / 2;
      placed = _ObjectSetSymbolEnt(entity, p, scale, rotation) && placed;
    }
  }

  if (_SybGetName(database, block).IsEqual(L"XVUPKT", false)) {
    for (const acad::AcDbObjectId& id : attributes) {
      TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, label);
      if (!record) continue;
      if (auto* attribute = acad::AcDbAttribute::cast(record->Object)) {
        const std::wstring& tag = attribute->tag();
        const std::wstring text = attribute->textString();
        if ((tag == L"X_H" || tag == L"Y_R") && !text.empty()) {
          const qorString value = coordinateText(text, tag == L"X_H" ? p.x : p.y);
          TAcadWriteSwitch write(attribute, label, label);
          if (write.Ok()) {
            const acad::ErrorStatus status = attribute->setTextString(value.GetWideText().c_str());
            if (status != acad::eOk) _PrintAcadError(label + L": attribut setText", attribute, status);
          }
        }
      }
      _CloseAcDbObject(&record, true, label);
    }
  }

  acad::AcGePoint2dArray boundary;
  acad::AcGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = false;
  if (placed && _SymbolGetClipEnt(entity, boundary, normal, elevation, front, back, enabled)) {
    bool moved = true;
    for (int i = 0; i < boundary.length() && moved; ++i) {
      acad::AcGePoint2d& point = boundary.at(i);
      moved = TransformPoint(point.x, point.y, inverse);
    }
    if (moved)
      _ObjectSetSymbolClip(entity, boundary, normal, elevation, front, back, enabled);
    else
      _PrintAcadError(label + L": error spatialfilter-transpoints", entity, kClipStatus);
  }
  return placed;
}
