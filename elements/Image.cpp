/*
 * Places raster images in model space and reads or changes those already there. Placing runs in a
 * fixed order: the definition is found or made, the image is given its definition and orientation
 * and appended, and only then is the reactor attached, because it needs the image's id. The
 * readers go through readImage or the ElementFrame readers and report false for an entity of
 * another kind. The setters run through ElementFrame::ChangeById with the shared kChangeImage
 * settings, where the result of the inner function tells whether the host took the change.
 */
#include "elements/Image.h"

#include "shell/HostVariables.h"
#include "dbopen/Dictionaries.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbRasterImage.h"
#include "platform/acad/HostServices.h"
#include "platform/win/Files.h"

using acad::AcDbObjectId;
using acad::AcDbRasterImage;
using acad::AcDbRasterImageDef;
using acad::AcDbRasterImageDefReactor;
using acad::AcGePoint3d;
using acad::AcGeVector3d;
using acad::ErrorStatus;

namespace {

// Passed as the caller's name to the opening, closing and changing helpers; kStoImage also starts
// the messages of this file.
const wchar_t kStoImage[] = L"_ObjectStoImage";
const wchar_t kGetImage[] = L"_ObjectGetImage";
const wchar_t kGetImageParams[] = L"_ObjectGetImageParams";
const wchar_t kSetImageParams[] = L"_ObjectSetImageParams";
const wchar_t kGetImageInfo[] = L"_ObjectGetImageInfo";
const wchar_t kGetImageGeoRef[] = L"_ObjectGetImageGeoRef";
const wchar_t kSetImageGeoRef[] = L"_ObjectSetImageGeoRef";

// The changing functions close changed only when the host took the change,
// and redraw in any case.
const ElementFrame::TSetDepartures kChangeImage{.changedOnlyOnSuccess = true,
                                                .redraw = ElementFrame::TSetDepartures::kAlways};

// The format needs exactly two %s: the first takes the function name, the second the detail.
void report(const wchar_t* format, const wchar_t* detail) {
  qorString message;
  message.Format(format, kStoImage, detail);
  _PrintMessage(message);
}

void report(const wchar_t* format, ErrorStatus status) { report(format, acad::acadErrorStatusText(status)); }

// The definition of the path in the image dictionary, made and loaded when
// the path is not a key yet; the null id when there is none. The dictionary
// is made when the drawing has none.
AcDbObjectId findOrMakeDefinition(acad::AcDbDatabase* database, const qorString& path) {
  AcDbObjectId dictionaryId = AcDbRasterImageDef::imageDictionary(database);
  if (dictionaryId.isNull()) {
    // On success the id of the new dictionary is in dictionaryId, and the code goes on as if it
    // had been there before.
    const ErrorStatus status = AcDbRasterImageDef::createImageDictionary(database, dictionaryId);
    if (status != acad::eOk) {
      report(L"%s: could not create the ImageDictionary (%s)", status);
      return AcDbObjectId();
    }
  }
  // Opened for writing from the start, because a new definition may have to be entered.
  TAcadOpenObj* dictionary = _OpenDictionary(database, dictionaryId, acad::kForWrite, kStoImage);
  if (!dictionary) return AcDbObjectId();
  auto* entries = acad::AcDbDictionary::cast(dictionary->Object);
  AcDbObjectId definitionId;
  // Only a missing key leads to a new definition. A path already entered shares its definition,
  // which is not loaded again here.
  if (_getAtDictionary(entries, path, definitionId, false) == acad::eKeyNotFound) {
    // The definition belongs to this function until the dictionary accepts it; up to then every
    // failure has to delete it.
    auto* definition = new AcDbRasterImageDef;
    // The source name must be set before load, which reads that file. Loading comes before the
    // entry, so a picture that cannot be loaded leaves no key behind.
    if (definition->setSourceFileName(path.GetWide()) != acad::eOk) {
      delete definition;
    } else if (const ErrorStatus loaded = definition->load(); loaded != acad::eOk) {
      delete definition;
      qorString message;
      message.Format(L"%s: unable to load <%s> (%s)", kStoImage, path.GetWide(), acad::acadErrorStatusText(loaded));
      _PrintMessage(message);
    } else if (_setAtDictionary(entries, path, definition, definitionId, kStoImage, false) && !definitionId.isNull()) {
      // Now owned by the database: it is closed and must not be deleted.
      _CloseNewlyAcDbObject(database, &definition, L"");
    } else {
      // Refused by the dictionary, so in no database.
      delete definition;
      // The caller knows a failure only by the null id.
      definitionId = AcDbObjectId();
    }
  }
  // Every path after the successful opening comes through here, so the dictionary does not stay
  // open.
  _CloseAcDbObject(&dictionary, true, kStoImage);
  return definitionId;
}

// Ties the appended image to its definition: a reactor owned by the image,
// recorded by it and attached to the definition as a persistent reactor. The
// reactor is closed (or deleted, when it never reached the database) here.
void attachReactor(acad::AcDbDatabase* database, AcDbRasterImage* image, AcDbObjectId definitionId) {
  auto* reactor = new AcDbRasterImageDefReactor;
  AcDbObjectId reactorId;
  // The owner is given by id, so the image must already be in the database. A failure in any step
  // here is only reported; the image stays in the drawing.
  if (const ErrorStatus owned = reactor->setOwnerId(image->objectId()); owned != acad::eOk) {
    report(L"%s: unable to set owner of imagedefreactor (%s)", owned);
  } else if (const ErrorStatus added = database->addAcDbObject(reactorId, reactor); added != acad::eOk) {
    report(L"%s: unable to add imagedefreactor (%s)", added);
  } else {
    // Needs the image still open, which is why the caller closes it only after this function.
    image->setReactorId(reactorId);
    AcDbRasterImageDef* definition = nullptr;
    if (const ErrorStatus opened = acad::acdbOpenObject(definition, definitionId, acad::kForWrite);
        opened != acad::eOk) {
      report(L"%s: unable to open imagedefreactor (%s)", opened);
    } else {
      definition->addPersistentReactor(reactorId);
      definition->close();
    }
  }
  // The id is filled only when the database takes the reactor. Null therefore means it is still
  // ours to delete; otherwise it may only be closed.
  if (reactorId.isNull())
    delete reactor;
  else
    reactor->close();
}

// A by-id reader of raster images: false for another kind, outputs untouched.
template <class Read>
bool readImage(acad::AcApDocument* document, AcDbObjectId id, const qorString& caller, Read read) {
  return ElementFrame::ReadById(document, id, caller, [&](const acad::AcDbEntity* entity) {
    return ElementFrame::ReadEnt<AcDbRasterImage>(entity, [&](const AcDbRasterImage& image) { read(image); });
  });
}

// 64 bits, because a large picture exceeds an int: 70000 by 40000 pixels are 2,800,000,000, above
// 2,147,483,647.
std::int64_t pixels(const acad::AcGeVector2d& size) {
  return static_cast<std::int64_t>(_RoundHalfEven(size.x * size.y));
}

}  // namespace

AcDbObjectId _ObjectStoImage(AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document, qorString fileName,
                             const AcGePoint3d& point, const AcGeVector3d& normal, const AcGeVector3d& u, double h,
                             const TObjectParams* params) {
  // Cleared first, so each early return hands back the null id and not what the caller had in it.
  id = AcDbObjectId();
  acad::AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  // Tested before anything is opened, so a missing file leaves the drawing, and its image
  // dictionary, untouched.
  if (!database || !win::PathFileExistsW(fileName.GetWide())) return id;
  const AcDbObjectId definitionId = findOrMakeDefinition(database, fileName);
  if (definitionId.isNull()) return id;

  TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite);
  if (!modelSpace) return id;
  auto* image = new AcDbRasterImage;
  // Until it is appended the image is in no database, so a failed step deletes it and closes model
  // space before returning.
  if (const ErrorStatus status = image->setImageDefId(definitionId); status != acad::eOk) {
    delete image;
    _CloseAcDbObject(&modelSpace, false, kStoImage);
    report(L"%s: could not set Image Def (%s)", status);
    return id;
  }
  // The left edge is the cross product of normal and u, brought to length h. Normal (0, 0, 1), u
  // (4, 0, 0) and h 3 give (0, 4, 0), then (0, 1, 0), then (0, 3, 0). The length of the normal
  // does not matter, but it must not be parallel to u, or there is no direction to take.
  if (!image->setOrientation(point, u, normal.crossProduct(u).normal() * h)) {
    delete image;
    _CloseAcDbObject(&modelSpace, false, kStoImage);
    report(L"%s: unable to set image orientation <%s>", fileName.GetWide());
    return id;
  }
  image->setDisplayOpt(AcDbRasterImage::kShow, true);
  image->setDisplayOpt(AcDbRasterImage::kTransparent, true);
  if (_AppendEntity(modelSpace, id, image) != acad::eOk) {
    delete image;
    // The null pointer makes the block below be skipped.
    image = nullptr;
    id = AcDbObjectId();
  }
  // Model space is closed before the image is finished; the image itself is still open.
  _CloseAcDbObject(&modelSpace, true, kStoImage);

  if (image) {
    // The reactor and the parameters need the open image, so they come before the close. The owner
    // is entered afterwards, by id.
    attachReactor(database, image, definitionId);
    _ObjectSetParamsEnt(image, params, nullptr);
    _CloseNewlyAcDbObject(database, &image, L"");
    _ObjectOccupyOwner(database, owner, id, false);
  }
  // Also reached with the null id when the append failed.
  _ObjectRedraw(document, id);
  return id;
}

// Of v only the length is returned. Side times height therefore gives back v only for an image
// whose left edge is horizontal and at right angles to u; to restore a placement exactly, use
// _ObjectGetImageGeoRef.
bool _ObjectGetImage(acad::AcApDocument* document, AcDbObjectId id, double& originX, double& originY, double& originZ,
                     double& sideX, double& sideY, double& sideZ, double& widthX, double& widthY, double& widthZ,
                     double& height) {
  return readImage(document, id, kGetImage, [&](const AcDbRasterImage& image) {
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image.getOrientation(origin, u, v);
    // Taken from the z axis and not from the image's own plane, so the side vector has no z part:
    // u (4, 0, 0) gives (0, 1, 0).
    const AcGeVector3d side = AcGeVector3d::kZAxis.crossProduct(u).normal();
    originX = origin.x, originY = origin.y, originZ = origin.z;
    sideX = side.x, sideY = side.y, sideZ = side.z;
    widthX = u.x, widthY = u.y, widthZ = u.z;
    height = v.length();
  });
}

bool _ObjectGetImageParams(acad::AcApDocument* document, AcDbObjectId id, std::uint8_t& transparent,
                           std::uint32_t& backgroundColor, std::uint8_t& frame, std::uint32_t& color) {
  return readImage(document, id, kGetImageParams, [&](const AcDbRasterImage& image) {
    // Any value other than 0 counts as a frame, so 2 gives 1 just as 1 does.
    frame = acadGetVarAsInt(image.database(), L"IMAGEFRAME") != 0;
    color = _GetColorRGB(image.color());
    transparent = image.isImageTransparent();
    acad::AcColorSettings settings;
    acad::AcCmColor background;
    // When either step fails the output keeps its old value, so the caller should set it
    // beforehand.
    if (acad::acedGetCurrentColors(&settings) && _GetColor(settings.dwGfxModelBkColor, background))
      backgroundColor = _GetColorRGB(background);
  });
}

bool _ObjectSetImageParams(acad::AcApDocument* document, AcDbObjectId id, std::uint8_t transparent,
                           std::uint32_t /*backgroundColor*/, std::uint8_t /*frame*/, std::uint32_t color) {
  return ElementFrame::ChangeById(document, id, kSetImageParams, kChangeImage, [&](acad::AcDbEntity* entity) {
    // Null for an entity of another kind; the false then counts as a change not made.
    auto* image = AcDbRasterImage::cast(entity);
    if (!image) return false;
    const TAcadWriteSwitch write(image, kSetImageParams, kSetImageParams);
    if (!write.Ok()) return false;
    acad::AcCmColor hostColor;
    // The colour is set only if it could be converted. The transparency below is set in either
    // case, but the result depends on the colour alone.
    const bool colored = _GetColor(color, hostColor) && image->setColor(hostColor, true) == acad::eOk;
    image->setImageTransparency(transparent != 0);
    return colored;
  });
}

bool _ObjectGetImageInfo(acad::AcApDocument* document, AcDbObjectId id, int& width, int& height, int& bits,
                         std::int64_t& size, std::int64_t& cachedSize) {
  return readImage(document, id, kGetImageInfo, [&](const AcDbRasterImage& image) {
    // The placement's size in drawing units as a whole number, so a width of 0.4 comes back as 0.
    width = static_cast<int>(_RoundHalfEven(image.imageWidth()));
    height = static_cast<int>(_RoundHalfEven(image.imageHeight()));
    size = pixels(image.imageSize());
    cachedSize = pixels(image.imageSize(true));
    bits = 8;
  });
}

// Opens the entity by id and leaves the reading to the Ent function, which callers holding an open
// entity can use directly.
bool _ObjectGetImageGeoRef(acad::AcApDocument* document, AcDbObjectId id, AcGePoint3d& origin, AcGeVector3d& u,
                           AcGeVector3d& v) {
  return ElementFrame::ReadById(document, id, kGetImageGeoRef, [&](const acad::AcDbEntity* entity) {
    return _ObjectGetImageGeoRefEnt(entity, origin, u, v);
  });
}

bool _ObjectGetImageGeoRefEnt(const acad::AcDbEntity* entity, AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) {
  return ElementFrame::ReadEnt<AcDbRasterImage>(
      entity, [&](const AcDbRasterImage& image) { image.getOrientation(origin, u, v); });
}

// Takes the vectors as _ObjectGetImageGeoRef gives them, so a placement read there can be written
// back unchanged.
bool _ObjectSetImageGeoRef(acad::AcApDocument* document, AcDbObjectId id, const AcGePoint3d& origin,
                           const AcGeVector3d& u, const AcGeVector3d& v) {
  return ElementFrame::ChangeById(document, id, kSetImageGeoRef, kChangeImage, [&](acad::AcDbEntity* entity) {
    return _ObjectSetImageGeoRefEnt(entity, origin, u, v);
  });
}

bool _ObjectSetImageGeoRefEnt(acad::AcDbEntity* entity, const AcGePoint3d& origin, const AcGeVector3d& u,
                              const AcGeVector3d& v) {
  // The host's answer to setOrientation is the result. The redraw setting belongs to the by-id
  // function; none is passed here.
  return ElementFrame::ChangeEnt<AcDbRasterImage>(
      entity, kSetImageGeoRef, [&](AcDbRasterImage& image) { return image.setOrientation(origin, u, v); });
}
