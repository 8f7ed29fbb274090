#include "app/RxClassRegistration.h"

using namespace acad;

AcRxClass* qorRxClassRegistration::Register() {
  if (registered_) {
    AcRxClass* found = acrxFindClass(name_);
    if (found) {
      if (found != registered_) acrx_abort(L"Class mismatch");
      return found;
    }
  }
  registered_ = newAcRxClass(name_, parentName_, 0, 0, 0, constructor_, nullptr, nullptr);
  return registered_;
}

AcRxClass* qorRxClassRegistration::Desc() const { return acrxFindClass(name_); }

void qorRxClassRegistration::Delete() {
  if (!registered_) return;
  if (AcRxClass* rxClass = acrxFindClass(name_)) deleteAcRxClass(rxClass);
  registered_ = nullptr;
}
