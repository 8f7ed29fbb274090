#include "elements/Face.h"

#include "elements/ElementFrame.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbFaces.h"

using namespace acad;

namespace {
const wchar_t kStoFace[] = L"_ObjectStoFace";

void report(const wchar_t* format) {
  qorString message;
  message.Format(format, kStoFace);
  _PrintMessage(message);
}
}  // namespace

AcDbObjectId _ObjectStoFace(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& points,
                            const TObjectParams* params, bool edgesVisible) {
  if (points.length() < 3) {
    report(L"%s: less than 3 points");
    return {};
  }
  if (points.length() > 4) {
    report(L"%s: more than 4 points");
    return {};
  }
  // Solids and faces take their properties after the append, and no
  // line-type scale.
  ElementFrame::TStoDepartures departures;
  departures.lineTypeScale = false;
  departures.paramsAfterAppend = true;
  return ElementFrame::StoreEntity(owner, document, params, kStoFace, departures, [&]() -> AcDbEntity* {
    const bool v = edgesVisible;
    if (points.length() == 3) return new AcDbFace(points[0], points[1], points[2], v, v, v, v);
    return new AcDbFace(points[0], points[1], points[2], points[3], v, v, v, v);
  });
}
