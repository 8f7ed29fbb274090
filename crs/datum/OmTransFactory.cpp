/*
 * Maps method codes to new transformation objects through one table of codes and creation
 * functions. The constructor also builds one prototype per row, which answers questions about name
 * and reversibility without a new object each time; callers never receive a prototype.
 */
#include "crs/datum/OmTransFactory.h"

#include "crs/datum/OM1031_Translation3ParGeoCentric.h"
#include "crs/datum/OM1032_Helmert7ParCFR.h"
#include "crs/datum/OM1033_Helmert7ParPV.h"
#include "crs/datum/OM1034_MolodenskyBadekasCFR.h"
#include "crs/datum/OM1056_Helmert7ParTimeDependentCFR.h"
#include "crs/datum/OM1061_MolodenskyBadekasPV.h"

namespace CRS {

namespace {

template <class Method>
AbstractTrans* make() {
  return new Method;
}

struct Method {
  int code;
  AbstractTrans* (*create)();
};

// Codes must be unique: a second row with the same code would overwrite the pointer to the first
// prototype in the constructor's map, and that object would never be deleted.
constexpr Method kMethods[] = {
    {1031, make<OM1031_Translation3ParGeoCentric>},
    {1032, make<OM1032_Helmert7ParCFR>},
    {1033, make<OM1033_Helmert7ParPV>},
    {1034, make<OM1034_MolodenskyBadekasCFR>},
    {1056, make<OM1056_Helmert7ParTimeDependentCFR>},
    {1061, make<OM1061_MolodenskyBadekasPV>},
};

}  // namespace

OmTransFactory::OmTransFactory() {
  for (const Method& m : kMethods) prototypes_[m.code] = m.create();
}

OmTransFactory::~OmTransFactory() {
  for (auto& entry : prototypes_) delete entry.second;
}

AbstractTrans* OmTransFactory::createOmTrans(int code) const {
  for (const Method& m : kMethods)
    if (m.code == code) return m.create();
  return nullptr;
}

bool OmTransFactory::isReverse(int code) const {
  auto it = prototypes_.find(code);
  return it != prototypes_.end() && it->second->isReversible();
}

qorString OmTransFactory::getName(int code) const {
  auto it = prototypes_.find(code);
  return it == prototypes_.end() ? qorString() : it->second->getTransName();
}

}  // namespace CRS
