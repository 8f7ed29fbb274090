// The element handlers of the drawing walk for annotation: dimensions by
// their defining points, texts with their banner, leaders and multileaders.
// Each element is moved whole or not at all: every point is transformed
// before the first one is written.
#include <cmath>
#include <type_traits>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "foundation/qorMessage.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbMText.h"

namespace {

// Tolerance for taking a value as unset. Callers test x and y separately and join them with "or",
// so a point such as (0, 5) counts as unset although just one coordinate is zero.
bool isZero(double value) { return std::fabs(value) < 1e-8; }

// One defining point of a dimension kind: its getter, its setter and the
// message of a failing setter.
template <class Dimension>
struct DimensionPoint {
  // get and set of one entry must name the same property, because the value read through the one
  // goes back, transformed, through the other.
  acad::AcGePoint3d (Dimension::*get)() const;
  acad::ErrorStatus (Dimension::*set)(const acad::AcGePoint3d&);
  const wchar_t* message;
};

}  // namespace

// The shared pattern: every mandatory point transformed first (one failure
// leaves the dimension as it was, counted once), then set in the table's
// order; a failing setter is reported and makes the answer false unless it is
// the optional point's. The optional point moves only when it is set.
template <class Dimension, size_t N>
static bool transformDimension(TGeoTrans& run, acad::AcDbEntity* entity, bool inverse, const qorString& label,
                               const DimensionPoint<Dimension> (&points)[N],
                               const std::type_identity_t<DimensionPoint<Dimension>>* optional, size_t optionalAfter,
                               bool optionalCounts) {
  // An entity of another class gives null here and the answer false, with nothing reported or
  // counted.
  auto* dimension = Dimension::cast(entity);
  if (!dimension) return false;
  // Holds the images until the last point has succeeded. The getters return by value, so the
  // dimension itself is not touched in this loop.
  acad::AcGePoint3d moved[N];
  for (size_t i = 0; i < N; ++i) {
    // The entry first: gcc 12 with UBSan miscompiles a call through a member
    // pointer read from an indexed table in the call itself.
    const DimensionPoint<Dimension>& point = points[i];
    moved[i] = (dimension->*point.get)();
    if (!run.TransformPoint(moved[i], inverse)) {
      run.MarkFaulty(entity);
      return false;
    }
  }
  // Switched to writing after the last transformation, so a point that fails above leaves nothing
  // to undo.
  TAcadWriteSwitch write(dimension, label, label);
  if (!write.Ok()) return false;
  bool answer = true;
  // The optional point is read at the time of the call, after the first optionalAfter setters have
  // run. An unset point or a failing transformation leaves it where it is without a message; a
  // failing setter is reported, and optionalCounts decides whether it spoils the answer.
  auto setOptional = [&] {
    acad::AcGePoint3d p = (dimension->*optional->get)();
    if (isZero(p.x) || isZero(p.y) || !run.TransformPoint(p, inverse)) return;
    const acad::ErrorStatus status = (dimension->*optional->set)(p);
    if (status == acad::eOk) return;
    _PrintAcadError(optional->message, dimension, status);
    if (optionalCounts) answer = false;
  };
  for (size_t i = 0; i < N; ++i) {
    const DimensionPoint<Dimension>& point = points[i];
    const acad::ErrorStatus status = (dimension->*point.set)(moved[i]);
    // A failing setter does not end the loop: the remaining points are still written, and one
    // failure is enough for the answer false.
    if (status != acad::eOk) {
      _PrintAcadError(points[i].message, dimension, status);
      answer = false;
    }
    // optionalAfter counts setters done: 1 means right after the first point, 4 after the fourth.
    // 0 matches no round.
    if (optional && i + 1 == optionalAfter) setOptional();
  }
  return answer;
}

bool TGeoTrans::DoTransDimension() {
  // Has no entity to work on, so it moves and counts nothing.
  _PrintMessage(qorString(L"AcDbDimension: Unknown specific Type"));
  return false;
}

bool TGeoTrans::DoTransAlignedDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbAlignedDimension;
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbAlignedDimension: error setting TextPosition"},
      {&D::dimLinePoint, &D::setDimLinePoint, L"AcDbAlignedDimension: error setting LinePoint"},
      {&D::xLine1Point, &D::setXLine1Point, L"AcDbAlignedDimension: error setting XLine1Point"},
      {&D::xLine2Point, &D::setXLine2Point, L"AcDbAlignedDimension: error setting XLine2Point"}};
  static const DimensionPoint<D> block = {&D::dimBlockPosition, &D::setDimBlockPosition,
                                          L"AcDbAlignedDimension: error setting DimBlockPosition"};
  // The block position follows the fourth setter, so it is read when all defining points are
  // already written. Its failing setter is reported but leaves the answer alone.
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransAlignedDimension", points, &block, 4, false);
}

// The arc's two ends (its extension lines) move with it, or the arc would
// measure from points left in the old system.
bool TGeoTrans::DoTransArcDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbArcDimension;
  // The two leader points are mandatory like the others: if one cannot be transformed, the whole
  // dimension stays.
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbArcDimension: error setting TextPosition"},
      {&D::centerPoint, &D::setCenterPoint, L"AcDbArcDimension: error setting CenterPoint"},
      {&D::arcPoint, &D::setArcPoint, L"AcDbArcDimension: error setting ArcPoint"},
      {&D::leader1Point, &D::setLeader1Point, L"AcDbArcDimension: error setting Leader1Point"},
      {&D::leader2Point, &D::setLeader2Point, L"AcDbArcDimension: error setting Leader2Point"},
      {&D::xLine1Point, &D::setXLine1Point, L"AcDbArcDimension: error setting XLine1Point"},
      {&D::xLine2Point, &D::setXLine2Point, L"AcDbArcDimension: error setting XLine2Point"}};
  // nullptr is accepted because type_identity_t keeps this parameter out of template deduction;
  // the class comes from the table. The 0 and false behind it then have no effect.
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransArcDimension", points, nullptr, 0, false);
}

bool TGeoTrans::DoTransDiametricDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbDiametricDimension;
  // The two chord points are the ends of the measured diameter, so the new length follows from
  // their images and no radius has to be scaled.
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbDiametricDimension: error setting TextPosition"},
      {&D::farChordPoint, &D::setFarChordPoint, L"AcDbDametricDimension: error setting FarChordPoint"},
      {&D::chordPoint, &D::setChordPoint, L"AcDbDiametricDimension: error setting ChordPoint"}};
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransDiametricDimension", points, nullptr, 0, false);
}

bool TGeoTrans::DoTransRadialDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbRadialDimension;
  // The radius is the distance from centre to chord point and follows from the two images.
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbRadialDimension: error setting TextPosition"},
      {&D::center, &D::setCenter, L"AcDbRadialDimension: error setting Center"},
      {&D::chordPoint, &D::setChordPoint, L"AcDbRadialDimension: error setting ChordPoint"}};
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransRadialDimension", points, nullptr, 0, false);
}

// The drawn centre of a jogged radius is a defining point like the others.
bool TGeoTrans::DoTransRadialLargeDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbRadialDimensionLarge;
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbRadialDimensionLarge: error setting TextPosition"},
      {&D::center, &D::setCenter, L"AcDbRadialDimensionLarge: error setting Center"},
      {&D::chordPoint, &D::setChordPoint, L"AcDbRadialDimensionLarge: error setting ChordPoint"},
      {&D::jogPoint, &D::setJogPoint, L"AcDbRadialDimensionLarge: error setting JogPoint"},
      {&D::overrideCenter, &D::setOverrideCenter, L"AcDbRadialDimensionLarge: error setting OverrideCenter"}};
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransRadialLargeDimension", points, nullptr, 0,
                            false);
}

bool TGeoTrans::DoTransOrdinateDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbOrdinateDimension;
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbOrdinateDimension: error setting TextPosition"},
      {&D::definingPoint, &D::setDefiningPoint, L"AcDbOrdinateDimension: error setting DefiningPoint"},
      {&D::leaderEndPoint, &D::setLeaderEndPoint, L"AcDbOrdinateDimension: error setting LeaderEndPoint"}};
  // An origin with x or y at zero is taken as unset by transformDimension and stays as it is.
  static const DimensionPoint<D> origin = {&D::origin, &D::setOrigin, L"AcDbOrdinateDimension: error setting Origin"};
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransOrdinateDimension", points, &origin, 3, false);
}

bool TGeoTrans::DoTransRotatedDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDbRotatedDimension;
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDbRotatedDimension: error setting TextPosition"},
      {&D::dimLinePoint, &D::setDimLinePoint, L"AcDbRotatedDimension: error setting DimLinePoint"},
      {&D::xLine1Point, &D::setXLine1Point, L"AcDbRotatedDimension: error setting XLine1Point"},
      {&D::xLine2Point, &D::setXLine2Point, L"AcDbRotatedDimension: error setting XLine2Point"}};
  static const DimensionPoint<D> jog = {&D::jogSymbolPosition, &D::setJogSymbolPosition,
                                        L"AcDbRotatedDimension: error setting JogSymbolPosition"};
  // The jog symbol is handled right after the text position, before the dimension line and
  // extension points are written. Unlike the optional points of the aligned and ordinate
  // dimensions, its failing setter makes the answer false.
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTransRotatedDimension", points, &jog, 1, true);
}

bool TGeoTrans::DoTrans3PointDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDb3PointAngularDimension;
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDb3PointAngularDimension: error setting TextPosition"},
      {&D::centerPoint, &D::setCenterPoint, L"AcDb3PointAngularDimension: error setting CenterPoint"},
      {&D::arcPoint, &D::setArcPoint, L"AcDb3PointAngularDimension: error setting ArcPoint"},
      {&D::xLine1Point, &D::setXLine1Point, L"AcDb3PointAngularDimension: error setting XLine1Point"},
      {&D::xLine2Point, &D::setXLine2Point, L"AcDb3PointAngularDimension: error setting XLine2Point"}};
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTrans3PointDimension", points, nullptr, 0, false);
}

bool TGeoTrans::DoTrans2LineDimension(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  using D = acad::AcDb2LineAngularDimension;
  // The vertex of the angle has no entry: it is where the two lines meet and follows from their
  // four moved ends.
  static const DimensionPoint<D> points[] = {
      {&D::textPosition, &D::setTextPosition, L"AcDb2LineAngularDimension: error setting TextPosition"},
      {&D::arcPoint, &D::setArcPoint, L"AcDb2LineAngularDimension: error setting ArcPoint"},
      {&D::xLine1Start, &D::setXLine1Start, L"AcDb2LineAngularDimension: error setting XLine1Start"},
      {&D::xLine1End, &D::setXLine1End, L"AcDb2LineAngularDimension: error setting XLine1End"},
      {&D::xLine2Start, &D::setXLine2Start, L"AcDb2LineAngularDimension: error setting XLine2Start"},
      {&D::xLine2End, &D::setXLine2End, L"AcDb2LineAngularDimension: error setting XLine2End"}};
  return transformDimension(*this, entity, inverse, L"TGeoTrans::DoTrans2LineDimension", points, nullptr, 0, false);
}

// --- Texts -------------------------------------------------------------------------

bool TGeoTrans::DoTransText(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  // Moves a text together with its banner point and the leader between them. The order is read,
  // transform all, write text, write banner, write leader vertices, scale the height.
  // DoTransMLeader also calls this for the text copy of a multileader.
  const qorString label = L"TGeoTrans::DoTransText";
  acad::AcGePoint3d p, banner;
  acad::AcGeVector3d direction, normal, alignment;
  bool shown = false;
  if (!_ObjectGetTextPosEnt(entity, p, direction, normal, alignment) ||
      !_ObjectGetTextBannerPosEnt(entity, banner, shown))
    return false;
  if (isZero(p.x) || isZero(p.y)) {
    // The banner leader stays with its text: the leader handler must not move
    // it alone.
    if (const acad::AcDbObjectId leader = _TextGetLeader(entity); !leader.isNull()) handledIds.Add(leader);
    return false;
  }

  // Everything is transformed before anything is written.
  bool moved =
      (alignment.isZeroLength() || TransformVector(p, alignment, inverse)) && TransformVector(p, direction, inverse);
  // p keeps the old place, since the vectors above are transformed at it; p2 receives the image.
  // The normal is written back as read.
  acad::AcGePoint3d p2 = p;
  moved = moved && TransformPoint(p2, inverse);
  // Without a set banner point the id stays null, and all leader steps below are skipped.
  const acad::AcDbObjectId leaderId =
      !isZero(banner.x) && !isZero(banner.y) ? _TextGetLeader(entity) : acad::AcDbObjectId();
  TAcadOpenObj* leader = nullptr;
  acad::AcGePoint3dArray vertices;
  bool leaderVisible = false;
  if (!leaderId.isNull()) {
    // Claimed before it is opened: even if opening or a transformation fails, DoTransLeader will
    // not move the leader apart from its text.
    handledIds.Add(leaderId);
    leader = _OpenAcDbObject(entity->database(), leaderId, acad::kForRead, label);
    // Every vertex after the banner point moves, the last one too: it is where
    // the leader meets the text, which lands on the image of its old place.
    if (leader && _ObjectGetLeaderPoints(acad::AcDbEntity::cast(leader->Object), vertices, leaderVisible) >= 2)
      for (int i = 1; i < vertices.length(); ++i) moved = TransformPoint(vertices.at(i), inverse) && moved;
    // The call stands before moved so that it runs after an earlier failure too. Vertex 0 then
    // takes the banner's image, which makes the leader start exactly at the banner point.
    moved = TransformPoint(banner, inverse) && moved;
    if (vertices.length() >= 2) vertices.at(0) = banner;
  }
  // The leader is still open on this path and has to be closed before leaving. However many points
  // failed, the text is counted once.
  if (!moved) {
    if (leader) _CloseAcDbObject(&leader, false, label);
    MarkFaulty(entity);
    return false;
  }

  bool answer = _ObjectSetTextPosEnt(entity, p2, direction, normal, alignment, true);
  if (!leaderId.isNull()) {
    // The banner's setter draws the leader anew from the banner point to the
    // text, which keeps two vertices; the moved vertices are written after it.
    answer = _ObjectSetTextBannerPosEnt(entity, banner, shown) && answer;
    if (leader) {
      // With fewer than two vertices read, the leader stays as the banner's setter drew it.
      if (vertices.length() >= 2) _ObjectSetLeader(acad::AcDbEntity::cast(leader->Object), vertices, shown);
      _CloseAcDbObject(&leader, true, label);
    }
  }

  // Adapts the height of a multi-line text with a set width to the scale between the systems: a
  // height of 2.5 and a factor of 1.0004 give 2.501. Factors within 1e-8 of 1 are skipped. A
  // failing height is reported but does not change the answer, as the text has already moved.
  const double factor = GetMeanScale();
  TTextParams params{};
  auto* mtext = acad::AcDbMText::cast(entity);
  if (answer && std::fabs(factor - 1.0) > 1e-8 && mtext && _ObjectGetTextParaEnt(entity, params) &&
      !isZero(mtext->width())) {
    TAcadWriteSwitch write(mtext, label, label);
    if (write.Ok()) {
      const acad::ErrorStatus status = mtext->setTextHeight(factor * mtext->textHeight());
      if (status != acad::eOk) _PrintAcadError(label + qorString(L": error setHeight"), mtext, status);
    }
  }
  return answer;
}

// --- Leaders -----------------------------------------------------------------------

bool TGeoTrans::DoTransLeader(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  const qorString label = L"TGeoTrans::DoTransLeader";
  auto* leader = acad::AcDbLeader::cast(entity);
  if (!leader) return false;
  const acad::AcDbObjectId id = entity->objectId();
  // Already moved, either with its text by DoTransText or by an earlier visit; a second pass would
  // transform the vertices twice.
  if (handledIds.Contains(id)) return true;
  // A leader annotated by an AcDbMText is left to DoTransText, so the result does not depend on
  // which of the two the walk meets first. With another annotation, or one that cannot be opened,
  // the leader is moved here.
  const acad::AcDbObjectId annotation = leader->annotationObjId();
  if (!annotation.isNull()) {
    if (TAcadOpenObj* text = _OpenAcDbObject(entity->database(), annotation, acad::kForRead, label)) {
      // The class is noted before closing, as the object must not be used afterwards.
      const bool annotated = acad::AcDbMText::cast(text->Object) != nullptr;
      _CloseAcDbObject(&text, false, label);
      if (annotated) return true;
    }
  }
  acad::AcGePoint3dArray vertices;
  // Collected first, so that a vertex failing later in the list leaves the leader whole in the old
  // system.
  for (int i = 0; i < leader->numVertices(); ++i) vertices.append(leader->vertexAt(i));
  for (acad::AcGePoint3d& vertex : vertices)
    if (!TransformPoint(vertex, inverse)) {
      MarkFaulty(entity);
      return false;
    }
  TAcadWriteSwitch write(leader, label, label);
  // A leader that cannot be switched to writing is passed over with true and does not enter
  // handledIds.
  if (!write.Ok()) return true;
  bool all = true;
  // The setter stands before all, so the remaining vertices are written after a failure too.
  for (int i = 0; i < vertices.length(); ++i) all = leader->setVertexAt(i, vertices.at(i)) && all;
  // Recorded even when a setter failed, since some vertices may already be in the new system.
  handledIds.Add(id);
  return all;
}

bool TGeoTrans::DoTransMLeader(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  const qorString label = L"TGeoTrans::DoTransMLeader";
  auto* mleader = acad::AcDbMLeader::cast(entity);
  if (!mleader) return false;

  // Content, tolerance location and every leader vertex transformed first.
  bool moved = true;
  // mtext() hands out a copy that belongs to this method; the multileader changes when setMText
  // gives it back below.
  std::unique_ptr<acad::AcDbMText> content;
  acad::AcGePoint3d blockPosition;
  const int contentType = mleader->contentType();
  if (contentType == acad::AcDbMLeader::kMTextContent) {
    content.reset(mleader->mtext());
    if (content) {
      // The copy is the multileader's: a failure counts the multileader.
      const int faulty = faultyCount;
      const auto classes = faultyClasses;
      moved = DoTransText(document, content.get(), inverse);
      faultyCount = faulty;
      faultyClasses = classes;
    }
  } else if (contentType == acad::AcDbMLeader::kBlockContent) {
    moved = mleader->getBlockPosition(blockPosition) == acad::eOk && TransformPoint(blockPosition, inverse);
  }
  acad::AcGePoint3d tolerance;
  // Having no tolerance location is no failure; the flag just keeps it from being written later.
  const bool hasTolerance = mleader->getToleranceLocation(tolerance) == acad::eOk;
  if (hasTolerance) moved = TransformPoint(tolerance, inverse) && moved;
  struct Line {
    // The multileader's own number of the line, as getLeaderLineIndexes gives it, not the position
    // in lines; setVertex needs it again.
    int index;
    std::vector<acad::AcGePoint3d> vertices;
  };
  std::vector<Line> lines;
  acad::AcArray<int> indexes;
  mleader->getLeaderLineIndexes(indexes);
  for (int index : indexes) {
    int count = 0;
    // A line whose vertices cannot be counted already decides the outcome: nothing will be
    // written.
    if (mleader->numVertices(index, count) != acad::eOk) {
      moved = false;
      continue;
    }
    Line line{index, {}};
    for (int k = 0; k < count; ++k) {
      acad::AcGePoint3d vertex;
      moved = mleader->getVertex(index, k, vertex) == acad::eOk && TransformPoint(vertex, inverse) && moved;
      line.vertices.push_back(vertex);
    }
    lines.push_back(std::move(line));
  }
  if (!moved) {
    MarkFaulty(entity);
    return false;
  }

  TAcadWriteSwitch write(mleader, label, label);
  if (!write.Ok()) return false;
  bool answer = true;
  // Reports a failing setter and lets the following ones run, so one bad vertex does not hold back
  // the rest.
  auto report = [&](const wchar_t* what, acad::ErrorStatus status) {
    if (status == acad::eOk) return;
    _PrintAcadError(label + qorString(what), mleader, status);
    answer = false;
  };
  if (content) report(L": error setMText", mleader->setMText(content.get()));
  if (contentType == acad::AcDbMLeader::kBlockContent)
    report(L": error setBlockPosition", mleader->setBlockPosition(blockPosition));
  if (hasTolerance) mleader->setToleranceLocation(tolerance);
  // The vertices are written last, so no setter for content, block or tolerance runs after them.
  for (const Line& line : lines)
    for (int k = 0; k < static_cast<int>(line.vertices.size()); ++k)
      report(L": error setVertex", mleader->setVertex(line.index, k, line.vertices[k]));
  // Unlike in transformDimension, a failing setter also counts the element as faulty. The earlier
  // MarkFaulty returned at once, so it is not counted twice.
  if (!answer) MarkFaulty(entity);
  return answer;
}
