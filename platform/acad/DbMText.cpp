/*
 * Turns contents with inline codes into measured lines and builds a text entity on top of them.
 * The entity keeps the raw contents, a placement and some settings; size, box, plain text and
 * exploded lines come from a layout worked out afresh on request. Setters check the ranges that
 * the box and spacing arithmetic relies on. The DWG pair works by position and must keep one
 * order, while the DXF pair works by group codes. The geometry takes normal and direction as unit
 * vectors at right angles.
 */
#include "platform/acad/DbMText.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/acad/DbEntities.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbMText, L"AcDbMText")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::readVector;
using detail::setField;
using detail::writePoint;
using detail::writeVector;

namespace {

constexpr double kCharacterWidth = 0.8;  // of the height, as single-line texts take it
constexpr double kLineSpacing = 1.667;   // of the height, the host's distance of base lines
constexpr double kDescent = 1.0 / 3;     // of the height

// The value of a code up to its ";" (or the end); the position moves past it.
std::wstring codeValue(const std::wstring& text, size_t& at) {
  // Without a ";" the rest of the contents is the value and the position goes to the end, which
  // ends the caller's loop. A position already at the end gives an empty value.
  const size_t end = text.find(L';', at);
  std::wstring value = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
  at = end == std::wstring::npos ? text.size() : end + 1;
  return value;
}

double number(const std::wstring& value, double fallback) {
  wchar_t* end = nullptr;
  // Conversion stops at the first character that is no part of a number, so "2x" gives 2 and the
  // caller looks at the trailing "x" itself. No digits, an infinity or a NaN give the fallback.
  const double v = std::wcstod(value.c_str(), &end);
  return end != value.c_str() && std::isfinite(v) ? v : fallback;
}

}  // namespace

// Walks the contents once with a current format: codes change that format, characters go through
// put, which measures and wraps them, and newLine ends a line. Empty contents give no lines at
// all, which subGetGeomExtents takes as having no extents.
MTextLayout MTextLayout::of(const std::wstring& contents, double textHeight, double definedWidth,
                            double spacingFactor) {
  MTextLayout layout;
  if (contents.empty()) return layout;
  using State = Format;
  std::vector<State> groups;
  State state;
  state.height = textHeight;
  // The format of the characters put next: the last one, unless a code
  // changed the state since.
  bool formatChanged = true;
  Line line;
  // The last space of the line, for wrapping: where the line may break.
  size_t breakAt = std::wstring::npos;
  double widthAtBreak = 0, spaceWidth = 0;

  // breakAt is an index into the line just finished, so it must be cleared with it. Two "\P" in a
  // row push an empty line, which still takes up its spacing.
  auto newLine = [&] {
    layout.lines.push_back(line);
    line = Line();
    breakAt = std::wstring::npos;
  };
  auto put = [&](wchar_t c, double height) {
    // A format is stored when a character first needs it, so codes with no character after them
    // leave no entry behind.
    if (formatChanged) {
      layout.formats.push_back(state);
      formatChanged = false;
    }
    const double w = kCharacterWidth * height * state.widthFactor;
    // Wraps when the character would pass the defined width, a space was seen on this line and the
    // character is no space; a single long word therefore runs over. With characters 2 wide and a
    // defined width of 10, "AB CDE" reaches 10 at the D. The E would make 12, so the line ends as
    // "AB" with width 4, and "CD" starts the next one with 10 - 4 - 2 = 4.
    if (definedWidth > 0 && line.width + w > definedWidth && breakAt != std::wstring::npos && c != L' ') {
      // The word moves to a line of its own.
      Line rest;
      rest.text = line.text.substr(breakAt + 1);
      rest.formats.assign(line.formats.begin() + static_cast<std::ptrdiff_t>(breakAt) + 1, line.formats.end());
      rest.width = line.width - widthAtBreak - spaceWidth;
      rest.height = line.height;
      line.text.resize(breakAt);
      line.formats.resize(breakAt);
      line.width = widthAtBreak;
      layout.lines.push_back(line);
      line = rest;
      breakAt = std::wstring::npos;
    }
    if (c == L' ') {
      breakAt = line.text.size();
      widthAtBreak = line.width;
      spaceWidth = w;
    }
    line.text += c;
    // Text and formats grow together, one entry per character. The index is valid because
    // formatChanged starts as true, so the first character has stored a format before this.
    line.formats.push_back(layout.formats.size() - 1);
    line.width += w;
    line.height = std::max(line.height, height);
  };

  // Each branch moves i itself, since codes differ in length. A backslash as the last character
  // has no code after it and falls to the last branch as a plain character.
  for (size_t i = 0; i < contents.size();) {
    const wchar_t c = contents[i];
    if (c == L'{') {
      groups.push_back(state);
      ++i;
    } else if (c == L'}') {
      if (!groups.empty()) {
        state = groups.back();
        groups.pop_back();
        formatChanged = true;
      }
      ++i;
    } else if (c == L'%' && i + 2 < contents.size() && contents[i + 1] == L'%') {
      const wchar_t code = static_cast<wchar_t>(std::towlower(contents[i + 2]));
      put(code == L'c' ? L'\u00D8' : code == L'd' ? L'\u00B0' : code == L'p' ? L'\u00B1' : contents[i + 2],
          state.height);
      i += 3;
    } else if (c == L'\\' && i + 1 < contents.size()) {
      const wchar_t code = contents[i + 1];
      i += 2;
      switch (code) {
        case L'P':
        case L'N':
        case L'X':
          newLine();
          break;
        case L'H': {
          const std::wstring value = codeValue(contents, i);
          const double v = number(value, 1);
          // A trailing "x" multiplies the current height, so such codes build on each other: from
          // 2.5, "\H2x;" gives 5 and a second one 10, while "\H3;" sets 3. Zero and negative
          // values leave the height as it is.
          if (v > 0) state.height = !value.empty() && (value.back() == L'x' || value.back() == L'X') ? state.height * v : v;
          formatChanged = true;
          break;
        }
        case L'W': {
          const std::wstring value = codeValue(contents, i);
          const double v = number(value, 1);
          if (v > 0)
            state.widthFactor = !value.empty() && (value.back() == L'x' || value.back() == L'X') ? state.widthFactor * v : v;
          formatChanged = true;
          break;
        }
        case L'Q':
          state.oblique = number(codeValue(contents, i), 0) * M_PI / 180;
          formatChanged = true;
          break;
        case L'A':
        case L'T':
        case L'C':
        case L'c':
        case L'F':
        case L'f':
        case L'p':
          codeValue(contents, i);
          break;
        case L'S': {
          // Two parts over each other at half height: as wide as the wider.
          std::wstring value = codeValue(contents, i);
          const size_t split = value.find_first_of(L"/#^");
          const std::wstring upper = value.substr(0, split);
          const std::wstring lower = split == std::wstring::npos ? std::wstring() : value.substr(split + 1);
          const std::wstring& wider = upper.size() >= lower.size() ? upper : lower;
          // The stack's characters get a format of their own, so that two
          // stacks side by side stay two.
          const State outside = state;
          state.stack = split == std::wstring::npos ? L'^' : value[split];
          state.upper = upper;
          state.lower = lower;
          formatChanged = true;
          // The line holds the characters of the wider part, while the format carries both. At
          // height 2.5 and width factor 1, "1/16" adds the two characters of "16", each 0.8 * 1.25
          // = 1 wide. The stored format keeps the full height; the half goes to put alone.
          for (wchar_t part : wider) put(part, state.height / 2);
          state = outside;
          formatChanged = true;
          break;
        }
        case L'L':
        case L'l':
          state.underline = code == L'L';
          formatChanged = true;
          break;
        case L'O':
        case L'o':
          state.overline = code == L'O';
          formatChanged = true;
          break;
        case L'K':
        case L'k':
          state.strikethrough = code == L'K';
          formatChanged = true;
          break;
        case L'~':
          put(L' ', state.height);
          break;
        // Escaped backslashes and braces end up here as literal characters, which keeps "\{" from
        // opening a group. An unknown code shows its own letter.
        default:
          put(code, state.height);
          break;
      }
    } else {
      put(c, state.height);
      ++i;
    }
  }
  // The last line has no "\P" to end it, so it is pushed here, even if empty. From this point
  // there is at least one line, which front() and size() - 1 below depend on.
  layout.lines.push_back(line);
  const double spacing = kLineSpacing * textHeight * spacingFactor;
  const double ascent = std::max(textHeight, layout.lines.front().height);
  for (const Line& l : layout.lines) layout.width = std::max(layout.width, l.width);
  // For two lines at text height 2.5, factor 1 and no larger characters: 2.5 + 1.667 * 2.5 + 2.5 /
  // 3, about 7.5.
  layout.height = ascent + spacing * static_cast<double>(layout.lines.size() - 1) + kDescent * textHeight;
  return layout;
}

// AcDbMText

AcGePoint3d AcDbMText::location() const { return readField(this, location_); }
ErrorStatus AcDbMText::setLocation(const AcGePoint3d& point) { return setField(this, location_, point); }
AcGeVector3d AcDbMText::normal() const { return readField(this, normal_); }
AcGeVector3d AcDbMText::direction() const { return readField(this, direction_); }
double AcDbMText::width() const { return readField(this, width_); }
double AcDbMText::textHeight() const { return readField(this, height_); }
AcDbMText::AttachmentPoint AcDbMText::attachment() const { return readField(this, attachment_); }
const std::wstring& AcDbMText::contents() const { return readField(this, contents_); }
AcDbObjectId AcDbMText::textStyle() const { return readField(this, style_); }
AcDbMText::LineSpacingStyle AcDbMText::lineSpacingStyle() const { return readField(this, spacingStyle_); }
double AcDbMText::lineSpacingFactor() const { return readField(this, spacingFactor_); }
bool AcDbMText::backgroundFillOn() const { return readField(this, backgroundFill_); }
bool AcDbMText::useBackgroundColorOn() const { return readField(this, useBackgroundColor_); }
bool AcDbMText::showBorders() const { return readField(this, borders_); }

ErrorStatus AcDbMText::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return eInvalidInput;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  normal_ = normal.normal();
  // The direction stays in the plane: its part along the normal goes.
  AcGeVector3d direction = direction_ - normal_ * direction_.dotProduct(normal_);
  // A direction parallel to the new normal leaves nothing, and the x axis of the normal's own
  // coordinate system takes over. A direction of X with a new normal along (1, 0, 1) leaves (0.5,
  // 0, -0.5), which is then normalised.
  direction_ = direction.isZeroLength() ? detail::Ocs(normal_).x : direction.normal();
  return eOk;
}

// Takes off the part along the normal, which relies on normal_ having length 1. With the normal on
// Z, (3, 0, 4) becomes X, and (0, 0, 4) is refused because nothing remains.
ErrorStatus AcDbMText::setDirection(const AcGeVector3d& direction) {
  const AcGeVector3d inPlane = direction - normal_ * direction.dotProduct(normal_);
  if (inPlane.isZeroLength()) return eInvalidInput;
  return setField(this, direction_, inPlane.normal());
}

// No angle is stored: it is derived from the direction, so setNormal and setDirection can change
// it too.
double AcDbMText::rotation() const { return detail::angleInPlane(normal(), direction_); }

ErrorStatus AcDbMText::setRotation(double angle) {
  return setField(this, direction_, detail::directionInPlane(normal_, angle));
}

// The comparison is false for a NaN, so that is refused as well; the range tests of the other
// number setters do the same.
ErrorStatus AcDbMText::setWidth(double width) { return width >= 0 ? setField(this, width_, width) : eInvalidInput; }
ErrorStatus AcDbMText::setTextHeight(double height) {
  return height > 0 ? setField(this, height_, height) : eInvalidInput;
}
// box and explode split this number into a row and a column, so it must stay within 1 to 9.
ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment) {
  return attachment >= kTopLeft && attachment <= kBottomRight ? setField(this, attachment_, attachment)
                                                              : eInvalidInput;
}
ErrorStatus AcDbMText::setContents(const wchar_t* contents) {
  return setField(this, contents_, std::wstring(contents ? contents : L""));
}
ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
  if (!style.isNull() && !AcDbTextStyleTableRecord::cast(detail::objectOf(style))) return eInvalidInput;
  return setField(this, style_, style);
}
ErrorStatus AcDbMText::setLineSpacingStyle(LineSpacingStyle style) {
  return style == kAtLeast || style == kExactly ? setField(this, spacingStyle_, style) : eInvalidInput;
}
ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
  return factor >= 0.25 && factor <= 4 ? setField(this, spacingFactor_, factor) : eInvalidInput;
}
ErrorStatus AcDbMText::setBackgroundFill(bool enable) { return setField(this, backgroundFill_, enable); }
ErrorStatus AcDbMText::getBackgroundFillColor(AcCmColor& color) const {
  assertReadEnabled();
  if (!backgroundFill_) return eNotApplicable;
  color = backgroundColor_;
  return eOk;
}
ErrorStatus AcDbMText::setBackgroundFillColor(const AcCmColor& color) {
  return setField(this, backgroundColor_, color);
}
ErrorStatus AcDbMText::setUseBackgroundColor(bool enable) { return setField(this, useBackgroundColor_, enable); }
ErrorStatus AcDbMText::getBackgroundScaleFactor(double& factor) const {
  assertReadEnabled();
  if (!backgroundFill_) return eNotApplicable;
  factor = backgroundScale_;
  return eOk;
}
ErrorStatus AcDbMText::setBackgroundScaleFactor(double factor) {
  return factor >= 1 && factor <= 5 ? setField(this, backgroundScale_, factor) : eInvalidInput;
}
ErrorStatus AcDbMText::setShowBorders(bool enable) { return setField(this, borders_, enable); }

std::wstring AcDbMText::text() const {
  std::wstring plain;
  for (const MTextLayout::Line& line : layout().lines) {
    if (!plain.empty()) plain += L"\r\n";
    plain += line.text;
  }
  return plain;
}

// Nothing is cached, so a call walks the whole contents again. Methods needing several measures
// should take one layout and reuse it, as explode does.
MTextLayout AcDbMText::layout() const {
  assertReadEnabled();
  return MTextLayout::of(contents_, height_, width_, spacingFactor_);
}

double AcDbMText::actualWidth() const { return layout().width; }
double AcDbMText::actualHeight() const { return layout().height; }
double AcDbMText::ascent() const { return textHeight(); }
double AcDbMText::descent() const { return kDescent * textHeight(); }

void AcDbMText::box(const MTextLayout& layout, double& left, double& right, double& bottom, double& top) const {
  // The nine points count row by row from the top left: kMiddleRight, 6, gives column 2 and row 1.
  // A layout 8 wide and 4 high then runs from -8 to 0 across and from -2 to 2 upwards. The
  // measured width counts here, not the defined one.
  const int column = (attachment_ - 1) % 3, row = (attachment_ - 1) / 3;
  left = column == 0 ? 0 : column == 1 ? -layout.width / 2 : -layout.width;
  right = left + layout.width;
  top = row == 0 ? 0 : row == 1 ? layout.height / 2 : layout.height;
  bottom = top - layout.height;
}

ErrorStatus AcDbMText::getBoundingPoints(AcGePoint3dArray& points) const {
  const MTextLayout l = layout();
  points.removeAll();
  double left = 0, right = 0, bottom = 0, top = 0;
  box(l, left, right, bottom, top);
  const AcGeVector3d up = normal_.crossProduct(direction_);
  for (const auto& [u, v] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
    points.append(location_ + direction_ * u + up * v);
  return eOk;
}

ErrorStatus AcDbMText::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (layout().lines.empty()) return eNullExtents;
  AcGePoint3dArray corners;
  getBoundingPoints(corners);
  for (const AcGePoint3d& corner : corners) extents.addPoint(corner);
  return eOk;
}

ErrorStatus AcDbMText::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  plane.set(location_, normal_);
  type = kPlanar;
  return eOk;
}

ErrorStatus AcDbMText::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Height and width are single numbers that cannot follow a scaling that differs by axis, so such
  // a transform is refused before anything changes.
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  const double factor = transform.scale();
  location_ = transform * location_;
  normal_ = detail::imageNormal(transform, normal_);
  direction_ = detail::soundNormal(transform * direction_);
  height_ *= factor;
  width_ *= factor;
  return eOk;
}

ErrorStatus AcDbMText::explode(AcDbVoidPtrArray& entitySet) const {
  const MTextLayout l = layout();
  double left = 0, right = 0, bottom = 0, top = 0;
  box(l, left, right, bottom, top);
  const AcGeVector3d up = normal_.crossProduct(direction_);
  const int column = (attachment_ - 1) % 3;
  const double spacing = kLineSpacing * height_ * spacingFactor_;
  // The first base line lies one ascent below the top, by the rule of MTextLayout::of. For
  // top-left text of height 2.5 it is at -2.5 and the next, with factor 1, at about -6.67.
  double baseline = top - std::max(height_, l.lines.empty() ? 0 : l.lines.front().height);
  for (const MTextLayout::Line& line : l.lines) {
    const double x = column == 0 ? left : column == 1 ? left + (l.width - line.width) / 2 : right - line.width;
    if (!line.text.empty()) {
      // The new texts are in no database; the caller gets them as plain pointers and has to add
      // them to one or delete them.
      auto* text = new AcDbText(location_ + direction_ * x + up * baseline, line.text.c_str(), height_);
      text->setNormal(normal_);
      text->setRotation(detail::angleInPlane(normal_, direction_));
      text->setTextStyle(style_);
      text->setPropertiesFrom(this);
      entitySet.append(text);
    }
    // Outside the test, so an empty line makes no entity but still moves the next one down.
    baseline -= spacing;
  }
  return eOk;
}

ErrorStatus AcDbMText::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // These values carry no tags: dwgInFields must read the same types in the same order, so a field
  // added here has to be added there at the same place.
  writePoint(filer, location_);
  writeVector(filer, normal_);
  writeVector(filer, direction_);
  filer->writeDouble(width_);
  filer->writeDouble(height_);
  filer->writeString(contents_);
  filer->writeHardPointerId(style_);
  filer->writeInt16(attachment_);
  filer->writeInt16(spacingStyle_);
  filer->writeDouble(spacingFactor_);
  filer->writeBool(backgroundFill_);
  filer->writeBool(useBackgroundColor_);
  filer->writeBool(borders_);
  filer->writeDouble(backgroundScale_);
  filer->writeUInt8(backgroundColor_.colorMethod());
  filer->writeInt16(static_cast<int16_t>(backgroundColor_.colorIndex()));
  filer->writeUInt8(backgroundColor_.red());
  filer->writeUInt8(backgroundColor_.green());
  filer->writeUInt8(backgroundColor_.blue());
  return filer->filerStatus();
}

ErrorStatus AcDbMText::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  location_ = readPoint(filer);
  normal_ = detail::soundNormal(readVector(filer));
  direction_ = detail::soundNormal(readVector(filer));
  width_ = readReal(filer);
  height_ = readReal(filer);
  filer->readString(&contents_);
  filer->readHardPointerId(&style_);
  const int16_t attachment = detail::readShort(filer);
  attachment_ = attachment >= kTopLeft && attachment <= kBottomRight ? static_cast<AttachmentPoint>(attachment)
                                                                     : kTopLeft;
  spacingStyle_ = detail::readShort(filer) == kExactly ? kExactly : kAtLeast;
  spacingFactor_ = readReal(filer);
  backgroundFill_ = detail::readFlag(filer);
  useBackgroundColor_ = detail::readFlag(filer);
  borders_ = detail::readFlag(filer);
  backgroundScale_ = readReal(filer);
  uint8_t method = 0, red = 0, green = 0, blue = 0;
  filer->readUInt8(&method);
  const int16_t index = detail::readShort(filer);
  filer->readUInt8(&red);
  filer->readUInt8(&green);
  filer->readUInt8(&blue);
  backgroundColor_ = AcCmColor();
  // The parts were all read above to keep the position in the record; the method now decides which
  // of them count. An index is clamped to 0 to 256, so 300 becomes 256.
  if (method == AcCmColor::kByColor)
    backgroundColor_.setRGB(red, green, blue);
  else if (method == AcCmColor::kNone)
    backgroundColor_.setNone();
  else
    backgroundColor_.setColorIndex(static_cast<uint16_t>(std::clamp<int16_t>(index, 0, 256)));
  return filer->filerStatus();
}

void AcDbMText::dxfOutEmbedded(AcDbDxfFiler* filer) const {
  filer->writePoint3d(10, location_);
  filer->writeDouble(40, height_);
  filer->writeDouble(41, width_);
  filer->writeDouble(46, 0);
  filer->writeInt16(71, attachment_);
  filer->writeInt16(72, 1);
  // Contents longer than 250 characters go in pieces: groups 3, then 1.
  size_t at = 0;
  // 600 characters give two groups 3 of 250 and a group 1 of 100; exactly 250 go into group 1
  // alone.
  while (contents_.size() - at > 250) {
    filer->writeString(3, contents_.substr(at, 250));
    at += 250;
  }
  filer->writeString(1, contents_.substr(at));
  auto* style = AcDbTextStyleTableRecord::cast(detail::objectOf(style_));
  filer->writeString(7, style ? style->name() : L"Standard");
  filer->writeVector3d(210, normal_);
  filer->writeVector3d(11, direction_);
  filer->writeInt16(73, spacingStyle_);
  filer->writeDouble(44, spacingFactor_);
}

ErrorStatus AcDbMText::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbMText");
  dxfOutEmbedded(filer);
  if (backgroundFill_ || borders_) {
    // Bit 1 fills with the colour, bit 2 with the drawing's background, bit 16
    // shows the frame.
    filer->writeInt32(90, (backgroundFill_ ? (useBackgroundColor_ ? 3 : 1) : 0) | (borders_ ? 16 : 0));
    filer->writeInt16(63, static_cast<int16_t>(backgroundColor_.isByACI() ? backgroundColor_.colorIndex() : 256));
    if (backgroundColor_.isByColor())
      filer->writeInt32(421, backgroundColor_.red() << 16 | backgroundColor_.green() << 8 | backgroundColor_.blue());
    filer->writeDouble(45, backgroundScale_);
    filer->writeInt32(441, 0);
  }
  return filer->filerStatus();
}

void AcDbMText::dxfInEmbedded(AcDbDxfFiler* filer) {
  std::wstring contents;
  DxfGroup item;
  // Groups are taken as they come, until readItem has no more. Out-of-range heights, spacing
  // factors and attachments are skipped and leave the present value.
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 10:
        location_ = item.point;
        break;
      case 40:
        if (item.real > 0) height_ = item.real;
        break;
      case 41:
        width_ = std::max(0.0, item.real);
        break;
      case 71:
        if (item.integer >= kTopLeft && item.integer <= kBottomRight)
          attachment_ = static_cast<AttachmentPoint>(item.integer);
        break;
      case 3:
      case 1:
        contents += item.text;
        break;
      case 210:
        normal_ = detail::soundNormal(item.point.asVector());
        break;
      case 11:
        direction_ = detail::soundNormal(item.point.asVector());
        break;
      case 50:
        // Measured in the plane of the normal read so far. Groups 11 and 50 set the same field, so
        // the later of the two counts.
        direction_ = detail::directionInPlane(normal_, dxfAngle(item));
        break;
      case 73:
        spacingStyle_ = item.integer == kExactly ? kExactly : kAtLeast;
        break;
      case 44:
        if (item.real >= 0.25 && item.real <= 4) spacingFactor_ = item.real;
        break;
      case 90:
        backgroundFill_ = (item.integer & 3) != 0;
        useBackgroundColor_ = (item.integer & 2) != 0;
        borders_ = (item.integer & 16) != 0;
        break;
      case 63:
        // A true colour already read is kept, and one read later replaces the index, so group 421
        // wins in either order.
        if (!backgroundColor_.isByColor())
          backgroundColor_.setColorIndex(static_cast<uint16_t>(std::clamp<int64_t>(item.integer, 0, 256)));
        break;
      case 421:
        backgroundColor_.setRGB(static_cast<uint8_t>(item.integer >> 16), static_cast<uint8_t>(item.integer >> 8),
                                static_cast<uint8_t>(item.integer));
        break;
      case 45:
        if (item.real >= 1 && item.real <= 5) backgroundScale_ = item.real;
        break;
      default:
        break;
    }
  }
  // Assigned after the loop, so an object without text groups ends up with empty contents and not
  // with its former ones.
  contents_ = contents;
}

ErrorStatus AcDbMText::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbMText")) return filer->filerStatus();
  dxfInEmbedded(filer);
  return filer->filerStatus();
}

}  // namespace acad
