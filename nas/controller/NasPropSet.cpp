// The controller's hold on its property-table set, made and freed through the
// factory the property tables register.
#include "nas/controller/Nas.h"

namespace {

TNasPropSetFactory& factory() {
  static TNasPropSetFactory registered;
  return registered;
}

}  // namespace

TNasPropSetFactory _RegisterNasPropSet(TNasPropSetFactory next) {
  const TNasPropSetFactory previous = factory();
  factory() = next;
  return previous;
}

TNasPropSet* TNas::GetPropSet() {
  if (!propSet_ && factory().create) propSet_ = factory().create(this);
  return propSet_;
}

void TNas::ReleasePropSet() {
  if (!propSet_) return;
  TNasPropSet* set = propSet_;
  propSet_ = nullptr;
  if (factory().release)
    factory().release(this, set);
  else
    delete set;
}
