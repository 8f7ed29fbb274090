#include "commands/ModulQueries.h"

namespace {

TModulQueries none;
TModulQueries* registered = nullptr;

}  // namespace

TModulQueries& _ModulQueries() { return registered ? *registered : none; }

void _SetModulQueries(TModulQueries* queries) { registered = queries; }
