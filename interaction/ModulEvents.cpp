/*
 * Keeps one unowned sink pointer; a static silent sink stands in for null, so callers need no
 * check.
 */
#include "interaction/ModulEvents.h"

namespace {

TModulEventSink silent;
TModulEventSink* registered = nullptr;

}  // namespace

TModulEventSink& _ModulEvents() { return registered ? *registered : silent; }

void _SetModulEvents(TModulEventSink* sink) { registered = sink; }
