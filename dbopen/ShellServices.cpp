/*
 * Keeps the hooks and the mode flag that the shell installs, in variables shared by the whole
 * process. A query that is not installed answers with false or an empty text, so callers need no
 * check of their own.
 */
#include "dbopen/ShellServices.h"

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/qorMessage.h"
#include "foundation/qorModuleLifetime.h"
#include "platform/acad/Documents.h"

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
  // Message output changes together with the flag, so the two cannot drift apart through this
  // function.
  _SetMessageBoxOutput(on);
}

bool _IsObjectModuleBehaviour() { return objectModuleBehaviour; }

void _SetTemplatePathQuery(TTemplatePathQuery query) { templatePathQuery = query; }

qorString _GetTemplatePath() { return templatePathQuery ? templatePathQuery() : qorString(); }
