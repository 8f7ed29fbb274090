// The multileader: leader lines, each a list of vertices, ending at one
// content, a multiline text or a block, or a tolerance at a location. The
// content's text is kept as contents, location, direction, height and width;
// the lines are not drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbMText;

class AcDbMLeader : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbMLeader)
  enum ContentType { kNoneContent = 0, kBlockContent = 1, kMTextContent = 2, kToleranceContent = 3 };

  ContentType contentType() const;
  ErrorStatus setContentType(ContentType type);
  // A new multiline text, in no database, the caller owns; null without one.
  AcDbMText* mtext() const;
  // Takes the text's contents and placement.
  ErrorStatus setMText(const AcDbMText* text);
  AcDbObjectId blockContentId() const;
  ErrorStatus setBlockContentId(const AcDbObjectId& block);
  ErrorStatus getBlockPosition(AcGePoint3d& position) const;
  ErrorStatus setBlockPosition(const AcGePoint3d& position);
  // eInvalidInput unless the content is a tolerance.
  ErrorStatus getToleranceLocation(AcGePoint3d& location) const;
  ErrorStatus setToleranceLocation(const AcGePoint3d& location);

  // A new line of one vertex; its index out.
  ErrorStatus addLeaderLine(const AcGePoint3d& point, int& index);
  ErrorStatus addLeaderLineVertex(int index, const AcGePoint3d& point);
  ErrorStatus getLeaderLineIndexes(AcArray<int>& indexes) const;
  // eInvalidIndex for a line or vertex that is not there.
  ErrorStatus numVertices(int index, int& count) const;
  ErrorStatus getVertex(int index, int vertex, AcGePoint3d& point) const;
  ErrorStatus setVertex(int index, int vertex, const AcGePoint3d& point);

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // MULTILEADER with its context data: the text or block content and one
  // leader of all lines.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Text {
    std::wstring contents;
    AcGePoint3d location;
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    double height = 2.5, width = 0;
  };
  ContentType type_ = kNoneContent;
  Text text_;
  AcDbObjectId block_;
  AcGePoint3d blockPosition_, tolerance_;
  std::vector<std::vector<AcGePoint3d>> lines_;
};

}  // namespace acad
