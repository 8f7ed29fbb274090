// The host's application services: the working database, the layout manager
// and the registry keys of the product.
#pragma once

#include <vector>

#include "platform/acad/AcString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbDatabase;

// The layout notices: the layout manager sends layoutCreated and
// layoutSwitched; the host's parts send the others when they remove or rename
// a layout.
class AcDbLayoutManagerReactor {
 public:
  virtual ~AcDbLayoutManagerReactor() = default;
  virtual void layoutCreated(const wchar_t* /*name*/, const AcDbObjectId& /*layoutId*/) {}
  virtual void layoutToBeRemoved(const wchar_t* /*name*/, const AcDbObjectId& /*layoutId*/) {}
  virtual void layoutRemoved(const wchar_t* /*name*/, const AcDbObjectId& /*layoutId*/) {}
  virtual void layoutRenamed(const wchar_t* /*oldName*/, const wchar_t* /*newName*/, const AcDbObjectId& /*layoutId*/) {
  }
  virtual void layoutSwitched(const wchar_t* /*name*/, const AcDbObjectId& /*layoutId*/) {}
};

class AcDbLayoutManager {
 public:
  // Told in order of adding; a reactor is added once.
  void addReactor(AcDbLayoutManagerReactor* reactor);
  void removeReactor(AcDbLayoutManagerReactor* reactor);
  const std::vector<AcDbLayoutManagerReactor*>& reactors() const { return reactors_; }

  // Sent by the host's parts.
  void layoutCreated(const wchar_t* name, const AcDbObjectId& layoutId);
  void layoutToBeRemoved(const wchar_t* name, const AcDbObjectId& layoutId);
  void layoutRemoved(const wchar_t* name, const AcDbObjectId& layoutId);
  void layoutRenamed(const wchar_t* oldName, const wchar_t* newName, const AcDbObjectId& layoutId);
  void layoutSwitched(const wchar_t* name, const AcDbObjectId& layoutId);

  // The layouts of a drawing (DbLayout.h), by default of the working one
  // (LayoutManager.cpp).
  // Makes a layout current. "Model" is the model tab (TILEMODE 1); a paper
  // layout's block becomes "*Paper_Space", the block that was takes the
  // layout's former block name, and TILEMODE is 0. A layout whose block has
  // no viewport gets its paper-space viewport first (AcDbLayout::initialize).
  // layoutSwitched is told. eInvalidInput for an id of no layout; a block
  // record open elsewhere refuses the rename with its open status.
  ErrorStatus setCurrentLayoutId(AcDbObjectId layoutId);
  ErrorStatus setCurrentLayout(const wchar_t* name, AcDbDatabase* database = nullptr);
  // The current layout's name; without allowModel the paper layout of
  // "*Paper_Space", current or last current. eNoDatabase without a drawing.
  ErrorStatus getActiveLayoutName(AcString& name, bool allowModel, const AcDbDatabase* database = nullptr) const;
  // By name without case; null when none.
  AcDbObjectId findLayoutNamed(const wchar_t* name, const AcDbDatabase* database = nullptr) const;
  // The block of the current layout: model space while TILEMODE is 1.
  AcDbObjectId getActiveLayoutBTRId(const AcDbDatabase* database = nullptr) const;
  int countLayouts(const AcDbDatabase* database = nullptr) const;
  // A paper layout on a new block "*Paper_Space<n>", behind the last tab;
  // layoutCreated is told. eInvalidInput for an empty name, eDuplicateKey
  // for a name in use.
  ErrorStatus createLayout(const wchar_t* name, AcDbObjectId& layoutId, AcDbObjectId& blockId,
                           AcDbDatabase* database = nullptr);

 private:
  template <class Call>
  void tell(Call call);
  std::vector<AcDbLayoutManagerReactor*> reactors_;
};

class AcDbHostApplicationServices {
 public:
  AcDbDatabase* workingDatabase() const;
  AcDbLayoutManager* layoutManager();
  // Below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER (HostRegistry.h).
  const wchar_t* getMachineRegistryProductRootKey() const;
  const wchar_t* getUserRegistryProductRootKey() const;

 private:
  AcDbLayoutManager layouts_;
};

AcDbHostApplicationServices* acdbHostApplicationServices();

// TILEMODE: 1 makes the model tab current, 0 the paper layout of
// "*Paper_Space"; layoutSwitched is told when it changes.
ErrorStatus acdbSetTilemode(AcDbDatabase* database, bool tilemode);

}  // namespace acad
