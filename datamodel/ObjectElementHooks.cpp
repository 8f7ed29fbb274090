/*
 * Keeps the one set of hooks in a function-local static, created empty on first use.
 */
#include "datamodel/ObjectElementHooks.h"

namespace {

TObjectElementHooks& hooks() {
  static TObjectElementHooks installed;
  return installed;
}

}  // namespace

void _SetObjectElementHooks(const TObjectElementHooks& installed) { hooks() = installed; }

const TObjectElementHooks& _GetObjectElementHooks() { return hooks(); }
