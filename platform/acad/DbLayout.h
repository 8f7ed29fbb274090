// The drawing's layouts: the entries of the named-object dictionary's
// "ACAD_LAYOUT", "Model" for model space and one per paper layout, each with
// its block record and its place among the tabs.
#pragma once

#include <functional>
#include <string>

#include "platform/acad/AcArray.h"
#include "platform/acad/AcString.h"
#include "platform/acad/DbObject.h"

namespace acad {

class AcDbLayout;

namespace detail {
// The layouts of a new drawing: "Model" on model space and "Layout1" on paper
// space. A drawing read without layouts gets them too (the host's own repair).
void addDefaultLayouts(AcDbDatabase* database);
// The layout whose block is the given record; null when none.
AcDbObjectId layoutOfBlock(AcDbObjectId block);
// Each layout of the drawing in dictionary order, while visit answers true;
// nothing when the layout dictionary cannot be opened for read.
void forEachLayout(const AcDbDatabase* database,
                   const std::function<bool(const AcDbLayout& layout, AcDbObjectId id)>& visit);
}  // namespace detail

class AcDbLayout : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLayout)

  // The name on the tab; the pointer lives as long as the object stays open.
  ErrorStatus getLayoutName(const wchar_t*& name) const;
  ErrorStatus getLayoutName(AcString& name) const;
  // eInvalidInput for an empty name; eDuplicateKey when another layout of the
  // drawing has it (names compare without case). The dictionary key follows.
  ErrorStatus setLayoutName(const wchar_t* name);
  // The block record that holds the layout's entities.
  AcDbObjectId getBlockTableRecordId() const;
  ErrorStatus setBlockTableRecordId(AcDbObjectId block);
  // The place among the tabs; "Model" is 0.
  int getTabOrder() const;
  ErrorStatus setTabOrder(int order);
  // The viewport entities of the layout's block in block order: the first is
  // the layout's own paper-space viewport.
  AcDbObjectIdArray getViewportArray() const;
  // Gives a layout whose block has no viewport its paper-space viewport (the
  // sheet, 420 x 297, number 1) and hands out its id; eOk with nothing made
  // when there is one. The layout must be open for write and in a drawing.
  ErrorStatus initialize(AcDbObjectId* paperViewportId = nullptr);

  // The same without an open, for the host's own parts (a layout may be open
  // for write elsewhere while the host looks it up).
  const std::wstring& layoutName() const { return name_; }
  AcDbObjectId blockTableRecord() const { return block_; }
  int tabOrder() const { return tabOrder_; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // The plot settings a reader expects (a sheet of 420 x 297 mm), then the
  // layout's name (1), tab order (71) and block record (330).
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend void detail::addDefaultLayouts(AcDbDatabase* database);
  std::wstring name_;
  AcDbObjectId block_;
  int tabOrder_ = 1;
};

// The layout dictionary of the database; null when it has none.
AcDbObjectId acdbLayoutDictionaryId(const AcDbDatabase* database);

}  // namespace acad
