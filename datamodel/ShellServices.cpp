#include "datamodel/ShellServices.h"

#include "foundation/qorMessage.h"

namespace {
TLongTransCheckedOutQuery checkedOutQuery = nullptr;
bool objectModuleBehaviour = false;
TTemplatePathQuery templatePathQuery = nullptr;
}  // namespace

void _SetLongTransCheckedOutQuery(TLongTransCheckedOutQuery query) { checkedOutQuery = query; }

bool _LongTransIsCheckedOut(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  return checkedOutQuery && checkedOutQuery(database, id);
}

void _UseObjectModuleBehaviour(bool on) {
  objectModuleBehaviour = on;
  _SetMessageBoxOutput(on);
}

bool _IsObjectModuleBehaviour() { return objectModuleBehaviour; }

void _SetTemplatePathQuery(TTemplatePathQuery query) { templatePathQuery = query; }

qorString _GetTemplatePath() { return templatePathQuery ? templatePathQuery() : qorString(); }
