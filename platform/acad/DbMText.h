// The host's multi-line text: contents with inline format codes, laid out
// without fonts by a fixed character model (MTextLayout below), so that widths,
// heights and the bounding box follow the contents as the Parts expect.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"

namespace acad {

// The layout of contents: lines with their widths, for a text height.
//
// Model: a character is 0.8 of the current height wide, times the current width
// factor; the current height is the text height, changed by "\H<v>;" (absolute)
// and "\H<v>x;" (relative), the width factor by "\W<v>;"; braces keep both to
// their group. "\P" starts a line; a defined width wraps words. The codes "\A",
// "\Q", "\T", "\C", "\F", "\f" take their value up to ";" and have no width,
// "\L", "\l", "\O", "\o", "\K", "\k" none at all; "\S…;" stacks its two parts
// at half height; "\~", "\\", "\{", "\}" and "%%c", "%%d", "%%p" are one
// character each. Lines lie 1.667 times their highest character (at least the
// text height) times the line-spacing factor apart; the ascent is the text
// height and the descent a third of it.
//
// For drawing, each character keeps the format its codes give it: height,
// width factor, obliquing ("\Q", degrees), the lines "\L", "\O", "\K" (on
// until "\l", "\o", "\k" or the group's end) and, for the characters a
// stack stands in for, the stack's two parts and its kind.
struct MTextLayout {
  struct Format {
    double height = 0, widthFactor = 1;
    double oblique = 0;  // radians
    bool underline = false, overline = false, strikethrough = false;
    // '/' over a bar, '#' side by side across a slash, '^' over each other
    // without a bar; 0 for plain characters.
    wchar_t stack = 0;
    std::wstring upper, lower;
  };
  struct Line {
    std::wstring text;  // the characters without codes
    std::vector<size_t> formats;  // per character, into the layout's formats
    double width = 0;
    double height = 0;  // the highest character of the line
  };
  std::vector<Format> formats;
  std::vector<Line> lines;
  double width = 0;   // the widest line
  double height = 0;  // ascent of the first line to descent of the last

  static MTextLayout of(const std::wstring& contents, double textHeight, double definedWidth, double spacingFactor);
};

class AcDbMText : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbMText)

  enum AttachmentPoint : int16_t {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9,
  };
  enum LineSpacingStyle : int16_t { kAtLeast = 1, kExactly = 2 };

  AcGePoint3d location() const;
  ErrorStatus setLocation(const AcGePoint3d& point);
  AcGeVector3d normal() const;
  // The direction is kept at right angles to the normal; eInvalidInput for a
  // zero vector.
  ErrorStatus setNormal(const AcGeVector3d& normal);
  AcGeVector3d direction() const;
  ErrorStatus setDirection(const AcGeVector3d& direction);
  // The angle of the direction in the plane of the normal.
  double rotation() const;
  ErrorStatus setRotation(double angle);
  // The defined width: 0 does not wrap.
  double width() const;
  ErrorStatus setWidth(double width);
  double textHeight() const;
  ErrorStatus setTextHeight(double height);
  AttachmentPoint attachment() const;
  ErrorStatus setAttachment(AttachmentPoint attachment);
  const std::wstring& contents() const;
  ErrorStatus setContents(const wchar_t* contents);
  // The contents without format codes, lines joined by "\r\n".
  std::wstring text() const;
  AcDbObjectId textStyle() const;
  ErrorStatus setTextStyle(AcDbObjectId style);

  LineSpacingStyle lineSpacingStyle() const;
  ErrorStatus setLineSpacingStyle(LineSpacingStyle style);
  double lineSpacingFactor() const;
  // 0.25 to 4 (eInvalidInput beyond).
  ErrorStatus setLineSpacingFactor(double factor);

  double actualWidth() const;
  double actualHeight() const;
  double ascent() const;
  double descent() const;
  // Top-left, top-right, bottom-left, bottom-right of the text's box.
  ErrorStatus getBoundingPoints(AcGePoint3dArray& points) const;

  bool backgroundFillOn() const;
  ErrorStatus setBackgroundFill(bool enable);
  // eNotApplicable while the background fill is off.
  ErrorStatus getBackgroundFillColor(AcCmColor& color) const;
  ErrorStatus setBackgroundFillColor(const AcCmColor& color);
  bool useBackgroundColorOn() const;
  ErrorStatus setUseBackgroundColor(bool enable);
  // The margin of the fill around the text, 1 to 5; eNotApplicable while the
  // background fill is off.
  ErrorStatus getBackgroundScaleFactor(double& factor) const;
  ErrorStatus setBackgroundScaleFactor(double factor);
  bool showBorders() const;
  ErrorStatus setShowBorders(bool enable);

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  // Uniform transforms only: eCannotScaleNonUniformly otherwise.
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  // One single-line text per line, on its base line.
  ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // The MText groups without the entity's, as attributes embed them.
  void dxfOutEmbedded(AcDbDxfFiler* filer) const;
  // Reads embedded groups up to the end of the object.
  void dxfInEmbedded(AcDbDxfFiler* filer);

 private:
  MTextLayout layout() const;
  // The box's corners in the text's plane relative to the location: left,
  // right, bottom and top.
  void box(const MTextLayout& layout, double& left, double& right, double& bottom, double& top) const;

  AcGePoint3d location_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis, direction_ = AcGeVector3d::kXAxis;
  double width_ = 0, height_ = 2.5, spacingFactor_ = 1, backgroundScale_ = 1.5;
  std::wstring contents_;
  AcDbObjectId style_;
  AttachmentPoint attachment_ = kTopLeft;
  LineSpacingStyle spacingStyle_ = kAtLeast;
  bool backgroundFill_ = false, useBackgroundColor_ = false, borders_ = false;
  AcCmColor backgroundColor_;
};

}  // namespace acad
