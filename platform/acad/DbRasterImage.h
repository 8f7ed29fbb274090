// Raster images: the definition of one picture file (kept in the drawing's
// image dictionary "ACAD_IMAGE_DICT"), the image entity that places it, and
// the definition's reactor that ties each image to its definition; and the
// point-cloud definition, an object of the drawing without owner.
#pragma once

#include <string>

#include "platform/acad/DbEntity.h"
#include "platform/acad/ge/GePoint2d.h"

namespace acad {

namespace detail {
// The size in pixels of a PNG, JPEG, TIFF or BMP picture, from its header.
// eFileNotFound for a path that names no regular file, eInvalidInput for a
// file of another kind or a damaged or cut header.
ErrorStatus readImageSize(const std::wstring& path, int& width, int& height);
}  // namespace detail

class AcDbRasterImageDef : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRasterImageDef)
  AcDbRasterImageDef() = default;

  ErrorStatus setSourceFileName(const wchar_t* path);
  std::wstring sourceFileName() const;
  // Reads the picture's size from the file's header; on failure the
  // definition stays unloaded.
  ErrorStatus load();
  ErrorStatus unload();
  bool isLoaded() const;
  // The size in pixels of the picture last loaded (kept with the drawing).
  AcGeVector2d size() const;

  // The drawing's image dictionary, null when it has none.
  static AcDbObjectId imageDictionary(AcDbDatabase* database);
  // Makes the image dictionary when it is missing; eOk and its id either way.
  static ErrorStatus createImageDictionary(AcDbDatabase* database, AcDbObjectId& dictionaryId);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  std::wstring source_;
  bool loaded_ = false;
  int width_ = 0, height_ = 0;
};

// Owned by its image; a persistent reactor of the definition.
class AcDbRasterImageDefReactor : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRasterImageDefReactor)
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

class AcDbRasterImage : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRasterImage)
  enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };

  AcDbRasterImage() = default;

  AcDbObjectId imageDefId() const;
  // eInvalidInput for an id that names no image definition.
  ErrorStatus setImageDefId(AcDbObjectId imageDefId);
  AcDbObjectId reactorId() const;
  void setReactorId(AcDbObjectId reactorId);

  // The lower-left corner and the bottom and left edges. False for edges of
  // no length or in one line.
  bool setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v);
  void getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const;
  // The edges' lengths in drawing units.
  double imageWidth() const;
  double imageHeight() const;
  // The size in pixels: read anew from the definition, or the value kept
  // from the last time.
  AcGeVector2d imageSize(bool getCachedValue = false) const;

  ErrorStatus setDisplayOpt(ImageDisplayOpt option, bool value);
  bool isSetDisplayOpt(ImageDisplayOpt option) const;
  bool isImageTransparent() const;
  ErrorStatus setImageTransparency(bool value);

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcDbObjectId definition_, reactor_;
  AcGePoint3d origin_;
  AcGeVector3d u_ = AcGeVector3d::kXAxis, v_ = AcGeVector3d::kYAxis;
  uint16_t display_ = kShow;
  mutable AcGeVector2d cachedSize_;
};

// A point-cloud file registered with the drawing; added to the database
// without owner.
class AcDbPointCloudDefEx : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPointCloudDefEx)
  ErrorStatus setSourceFileName(const wchar_t* path);
  std::wstring sourceFileName() const;
  // eFileNotFound for a path that names no regular file.
  ErrorStatus load();
  bool isLoaded() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  std::wstring source_;
  bool loaded_ = false;
};

}  // namespace acad
