/*
 * Keeps a leader as a list of lines, each a list of vertices, together with text, block and
 * tolerance data of which type_ says which one counts. Giving it a text or a block switches type_
 * as well, while the plain position setters leave it alone. Lines are addressed by their position
 * in the list, and the editing methods only append lines, so an index stays good until the leader
 * is read anew. The binary form files all content in a fixed order; the DXF form nests lines in a
 * leader and the leader in a context, and the reader follows that nesting to tell apart group
 * codes that occur at several levels.
 */
#include "platform/acad/DbMLeader.h"

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/ge/GeMatrix3d.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbMLeader, L"AcDbMLeader")

using detail::readField;
using detail::readPoint;
using detail::setField;
using detail::writePoint;

AcDbMLeader::ContentType AcDbMLeader::contentType() const { return readField(this, type_); }
// Changes the selector alone: the data of the other kinds stays stored and is there again when the
// type is switched back.
ErrorStatus AcDbMLeader::setContentType(ContentType type) { return setField(this, type_, type); }

// Builds a new object at each call, which the caller then owns. It is a copy, so editing it does
// not change the leader until it is handed to setMText. The result is null unless the content is
// text.
AcDbMText* AcDbMLeader::mtext() const {
  assertReadEnabled();
  if (type_ != kMTextContent) return nullptr;
  auto* text = new AcDbMText;
  text->setContents(text_.contents.c_str());
  text->setLocation(text_.location);
  text->setDirection(text_.direction);
  text->setTextHeight(text_.height);
  text->setWidth(text_.width);
  return text;
}

// Copies five properties and keeps no pointer, so the caller still owns the text. The braces fill
// text_ by position: their order must match the order of its members.
ErrorStatus AcDbMLeader::setMText(const AcDbMText* text) {
  if (!text) return eNullObjectPointer;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  text_ = {text->contents(), text->location(), text->direction(), text->textHeight(), text->width()};
  type_ = kMTextContent;
  return eOk;
}

AcDbObjectId AcDbMLeader::blockContentId() const { return readField(this, block_); }
ErrorStatus AcDbMLeader::setBlockContentId(const AcDbObjectId& block) {
  const ErrorStatus status = setField(this, block_, block);
  // The type follows only when the block was really stored; a refused call leaves the former
  // content in force.
  if (status == eOk) type_ = kBlockContent;
  return status;
}
// Answers the stored position whatever the content type is, unlike getToleranceLocation, which
// refuses when the content is not a tolerance.
ErrorStatus AcDbMLeader::getBlockPosition(AcGePoint3d& position) const {
  position = readField(this, blockPosition_);
  return eOk;
}
ErrorStatus AcDbMLeader::setBlockPosition(const AcGePoint3d& position) {
  return setField(this, blockPosition_, position);
}
ErrorStatus AcDbMLeader::getToleranceLocation(AcGePoint3d& location) const {
  if (readField(this, type_) != kToleranceContent) return eInvalidInput;
  location = tolerance_;
  return eOk;
}
// Does not switch the type: the location can be read back only once setContentType has chosen
// kToleranceContent.
ErrorStatus AcDbMLeader::setToleranceLocation(const AcGePoint3d& location) {
  return setField(this, tolerance_, location);
}

// A new line starts with the given point as its first vertex, so lines made here are never empty.
// The index returned is its place in the list: 0 for the first line, 1 for the second.
ErrorStatus AcDbMLeader::addLeaderLine(const AcGePoint3d& point, int& index) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  lines_.push_back({point});
  index = static_cast<int>(lines_.size()) - 1;
  return eOk;
}
ErrorStatus AcDbMLeader::addLeaderLineVertex(int index, const AcGePoint3d& point) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (index < 0 || index >= static_cast<int>(lines_.size())) return eInvalidIndex;
  assertWriteEnabled();
  lines_[index].push_back(point);
  return eOk;
}
// The indexes are added behind whatever the caller's array already holds. Three lines append 0, 1
// and 2.
ErrorStatus AcDbMLeader::getLeaderLineIndexes(AcArray<int>& indexes) const {
  assertReadEnabled();
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) indexes.append(i);
  return eOk;
}
ErrorStatus AcDbMLeader::numVertices(int index, int& count) const {
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(lines_.size())) return eInvalidIndex;
  count = static_cast<int>(lines_[index].size());
  return eOk;
}
// The line index has to be checked first, because the vertex check already looks into that line.
// The point is left unchanged on failure.
ErrorStatus AcDbMLeader::getVertex(int index, int vertex, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(lines_.size())) return eInvalidIndex;
  if (vertex < 0 || vertex >= static_cast<int>(lines_[index].size())) return eInvalidIndex;
  point = lines_[index][vertex];
  return eOk;
}
// Replaces an existing vertex. An index equal to the vertex count is refused; addLeaderLineVertex
// is the way to extend a line.
ErrorStatus AcDbMLeader::setVertex(int index, int vertex, const AcGePoint3d& point) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (index < 0 || index >= static_cast<int>(lines_.size())) return eInvalidIndex;
  if (vertex < 0 || vertex >= static_cast<int>(lines_[index].size())) return eInvalidIndex;
  assertWriteEnabled();
  lines_[index][vertex] = point;
  return eOk;
}

// Gathers the vertices of all lines and one point for the content in force. A line from 0,0,0 to
// 10,5,0 with its text at 12,5,0 gives 0,0,0 to 12,5,0. Content of another kind that is still
// stored must not count, or it would stretch the box to a place where nothing is shown.
ErrorStatus AcDbMLeader::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  for (const auto& line : lines_)
    for (const AcGePoint3d& p : line) extents.addPoint(p);
  if (type_ == kMTextContent) extents.addPoint(text_.location);
  if (type_ == kBlockContent) extents.addPoint(blockPosition_);
  if (type_ == kToleranceContent) extents.addPoint(tolerance_);
  return extents.isEmpty() ? eNullExtents : eOk;
}

// Moves the positions of all content kinds, not just the one in force, so that a later change of
// type finds them in place relative to the lines. The direction is a vector, so a translation does
// not affect it.
ErrorStatus AcDbMLeader::subTransformBy(const AcGeMatrix3d& transform) {
  assertWriteEnabled();
  for (auto& line : lines_)
    for (AcGePoint3d& p : line) p = transform * p;
  text_.location = transform * text_.location;
  text_.direction = transform * text_.direction;
  blockPosition_ = transform * blockPosition_;
  tolerance_ = transform * tolerance_;
  return eOk;
}

// All content is filed whatever the type, which keeps the layout the same for each leader. There
// is no version number among these fields, so dwgInFields has to match this sequence exactly.
ErrorStatus AcDbMLeader::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeInt16(static_cast<int16_t>(type_));
  filer->writeString(text_.contents);
  writePoint(filer, text_.location);
  detail::writeVector(filer, text_.direction);
  filer->writeDouble(text_.height);
  filer->writeDouble(text_.width);
  filer->writeHardPointerId(block_);
  writePoint(filer, blockPosition_);
  writePoint(filer, tolerance_);
  // Counts go ahead of the data: first the number of lines, then for each line its number of
  // vertices and the points.
  filer->writeUInt32(static_cast<uint32_t>(lines_.size()));
  for (const auto& line : lines_) {
    filer->writeUInt32(static_cast<uint32_t>(line.size()));
    for (const AcGePoint3d& p : line) writePoint(filer, p);
  }
  return filer->filerStatus();
}

ErrorStatus AcDbMLeader::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  int16_t type = 0;
  filer->readInt16(&type);
  type_ = static_cast<ContentType>(type);
  filer->readString(&text_.contents);
  text_.location = readPoint(filer);
  text_.direction = detail::readVector(filer);
  filer->readDouble(&text_.height);
  filer->readDouble(&text_.width);
  filer->readHardPointerId(&block_);
  blockPosition_ = readPoint(filer);
  tolerance_ = readPoint(filer);
  uint32_t count = 0;
  filer->readUInt32(&count);
  lines_.clear();
  // Both loops also watch the filer's status, so a count larger than the data ends at the first
  // failed read instead of running on to that count.
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    uint32_t n = 0;
    filer->readUInt32(&n);
    std::vector<AcGePoint3d> line;
    for (uint32_t k = 0; k < n && filer->filerStatus() == eOk; ++k) line.push_back(readPoint(filer));
    lines_.push_back(std::move(line));
  }
  return filer->filerStatus();
}

ErrorStatus AcDbMLeader::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbMLeader");
  filer->writeInt16(270, 2);
  filer->writeString(300, L"CONTEXT_DATA{");
  filer->writeDouble(40, 1.0);
  // The same base point is written twice, as group 10 of the context and of the leader: the
  // block's position for block content, the text's location otherwise.
  const AcGePoint3d base = type_ == kBlockContent ? blockPosition_ : text_.location;
  filer->writePoint3d(10, base);
  filer->writeDouble(41, text_.height);
  // This flag and group 296 below announce which content groups follow; dxfInFields derives the
  // type from the two.
  filer->writeBool(290, type_ == kMTextContent);
  if (type_ == kMTextContent) {
    filer->writeString(304, text_.contents);
    filer->writeVector3d(11, AcGeVector3d::kZAxis);
    filer->writePoint3d(12, text_.location);
    filer->writeVector3d(13, text_.direction);
    filer->writeDouble(42, 0.0);
    filer->writeDouble(43, text_.width);
  }
  filer->writeBool(296, type_ == kBlockContent);
  if (type_ == kBlockContent) {
    if (!block_.isNull()) filer->writeObjectId(341, block_);
    filer->writeVector3d(14, AcGeVector3d::kZAxis);
    filer->writePoint3d(15, blockPosition_);
    filer->writePoint3d(16, {1, 1, 1});
    filer->writeDouble(46, 0.0);
  }
  filer->writePoint3d(110, {0, 0, 0});
  filer->writeVector3d(111, AcGeVector3d::kXAxis);
  filer->writeVector3d(112, AcGeVector3d::kYAxis);
  filer->writeBool(297, false);
  // One leader holds all the lines. Its braces have codes of their own, 302 to open and 303 to
  // close, which the reader uses to follow the nesting.
  filer->writeString(302, L"LEADER{");
  filer->writeBool(290, true);
  filer->writeBool(291, true);
  filer->writePoint3d(10, base);
  filer->writeVector3d(11, AcGeVector3d::kXAxis);
  filer->writeInt32(90, 0);
  filer->writeDouble(40, 0.0);
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Inside the leader group 304 opens a line, while in the context the same code carries the
    // text.
    filer->writeString(304, L"LEADER_LINE{");
    for (const AcGePoint3d& p : lines_[i]) filer->writePoint3d(10, p);
    filer->writeInt32(91, static_cast<int32_t>(i));
    filer->writeString(305, L"}");
  }
  filer->writeInt16(271, 0);
  filer->writeString(303, L"}");
  filer->writeString(301, L"}");
  filer->writeInt16(170, 1);
  filer->writeInt16(172, static_cast<int16_t>(type_ == kNoneContent ? 0 : type_));
  // The block is named a second time outside the context; dxfInFields takes it from group 341
  // within.
  if (type_ == kBlockContent && !block_.isNull()) filer->writeObjectId(344, block_);
  return filer->filerStatus();
}

// The groups are read by their place in the context data: the content's own
// before the leader, the vertices inside each leader line.
ErrorStatus AcDbMLeader::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbMLeader")) return filer->filerStatus();
  // The level the reader is at. Groups 300, 302 and 304 lead inwards, 305, 303 and 301 back out
  // one level each. Group 10 is a vertex only at kLine, so the base points of the context and the
  // leader are not mistaken for vertices.
  enum { kOutside, kContext, kLeader, kLine } where = kOutside;
  bool hasText = false, hasBlock = false;
  lines_.clear();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 300)
      where = kContext;
    else if (item.code == 302)
      where = kLeader;
    else if (item.code == 304 && where == kLeader) {
      where = kLine;
      // The line is added when its brace opens, so each following group 10 can go to the last line
      // in the list.
      lines_.emplace_back();
    } else if (item.code == 305)
      where = kLeader;
    else if (item.code == 303)
      where = kContext;
    else if (item.code == 301)
      where = kOutside;
    else if (where == kLine && item.code == 10)
      lines_.back().push_back(item.point);
    else if (where == kContext) {
      // Only the context's own 290 arrives here. The leader writes a 290 too, always true, which
      // would mark block content as text if it were read at this level.
      if (item.code == 290) hasText = item.integer != 0;
      if (item.code == 296) hasBlock = item.integer != 0;
      if (item.code == 41) text_.height = item.real;
      if (item.code == 304) text_.contents = item.text;
      if (item.code == 12) text_.location = item.point;
      if (item.code == 13) text_.direction = item.point.asVector();
      if (item.code == 43) text_.width = item.real;
      if (item.code == 341) block_ = item.id;
      if (item.code == 15) blockPosition_ = item.point;
    }
  }
  // Decided after the loop, when both flags are known. Text wins if both are set, and with neither
  // the leader has no content.
  type_ = hasText ? kMTextContent : hasBlock ? kBlockContent : kNoneContent;
  return filer->filerStatus();
}

}  // namespace acad
