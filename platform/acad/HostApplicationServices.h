// The host's application services: the working database, the layout manager
// and the registry keys of the product.
#pragma once

#include <vector>

#include "platform/acad/DbObjectId.h"

namespace acad {

class AcDbDatabase;

// The layout notices. The stand-in's drawings have no layouts of their own yet;
// the host's parts send these when they make, remove, rename or switch one.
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

}  // namespace acad
