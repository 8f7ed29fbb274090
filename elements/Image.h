// Raster images: a picture file placed in model space through the host's
// image definition (one per path, kept in the drawing's image dictionary under
// the path), the image entity that references it and the definition reactor
// that ties the two together.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
}  // namespace acad

// Places the picture with its lower-left corner at the point, its bottom edge
// along u (its length the width) and its left edge at right angles to u in
// the plane of the normal, h long; shown and transparent. The null id, and no
// image in the drawing, for a file that does not exist or a step the host
// refuses; a definition made on the way stays in the dictionary.
acad::AcDbObjectId _ObjectStoImage(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document,
                                   qorString fileName, const acad::AcGePoint3d& point, const acad::AcGeVector3d& normal,
                                   const acad::AcGeVector3d& u, double h, const TObjectParams* params);
// The origin and u as the host keeps them, the unit side vector of (0, 0, 1)
// × u, and the height |v|.
bool _ObjectGetImage(acad::AcApDocument* document, acad::AcDbObjectId id, double& originX, double& originY,
                     double& originZ, double& sideX, double& sideY, double& sideZ, double& widthX, double& widthY,
                     double& widthZ, double& height);
// Colours as packed RGB. The frame flag is the drawing's "IMAGEFRAME" not
// being 0; the background the host's model-space background, written only when
// the host gives its colours.
bool _ObjectGetImageParams(acad::AcApDocument* document, acad::AcDbObjectId id, std::uint8_t& transparent,
                           std::uint32_t& backgroundColor, std::uint8_t& frame, std::uint32_t& color);
// Sets the colour and the transparency; the background and the frame are
// the host's and the drawing's and are left alone. True when the host took
// the colour.
bool _ObjectSetImageParams(acad::AcApDocument* document, acad::AcDbObjectId id, std::uint8_t transparent,
                           std::uint32_t backgroundColor, std::uint8_t frame, std::uint32_t color);
// Width and height of the placement, the picture's size in pixels (read anew
// and as the host cached it) and its bits per pixel, which the kernel always
// gives as 8.
bool _ObjectGetImageInfo(acad::AcApDocument* document, acad::AcDbObjectId id, int& width, int& height, int& bits,
                         std::int64_t& size, std::int64_t& cachedSize);

// The placement as the host keeps it: origin, bottom edge u and left edge v.
bool _ObjectGetImageGeoRef(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& origin,
                           acad::AcGeVector3d& u, acad::AcGeVector3d& v);
bool _ObjectGetImageGeoRefEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& origin, acad::AcGeVector3d& u,
                              acad::AcGeVector3d& v);
bool _ObjectSetImageGeoRef(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& origin,
                           const acad::AcGeVector3d& u, const acad::AcGeVector3d& v);
bool _ObjectSetImageGeoRefEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& origin, const acad::AcGeVector3d& u,
                              const acad::AcGeVector3d& v);
