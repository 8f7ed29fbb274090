// The events that the kernel's input, jig and command records send to an
// application module, and the cursor point they hand to a module's waiting
// input. The module host, which sits above, delivers them: it registers its
// sink at kernel start-up. Until then the sink is one that sends nothing, so a
// program that links only this level runs its input without any module
// hearing of it.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "records/InterfaceRecords.h"

namespace acad {
class AcApDocument;
class AcDbObjectId;
}  // namespace acad

class TModulEventSink {
 public:
  virtual ~TModulEventSink() = default;

  virtual void Point(ModelHandle /*model*/, double /*x*/, double /*y*/, double /*z*/, void* /*data*/) {}
  virtual void Move(ModelHandle /*model*/, double /*x*/, double /*y*/, double /*z*/, void* /*data*/) {}
  virtual void Select(ModelHandle /*model*/, acad::AcDbObjectId* /*ids*/, std::int32_t /*count*/, double /*x*/,
                      double /*y*/, double /*z*/, void* /*data*/) {}
  virtual void Break(ModelHandle /*model*/, void* /*data*/) {}
  virtual void InitLoop(ModelHandle /*model*/, void* /*data*/) {}
  virtual void Value(ModelHandle /*model*/, std::int32_t /*fieldId*/, double /*value*/, std::uint8_t /*locked*/,
                     const qorString& /*text*/, void* /*data*/) {}
  virtual void Command(ModelHandle /*model*/, void* /*data*/) {}
  // The cursor point for the input of the document's module of the kind, when
  // the module has an instance there.
  virtual void InputPoint(acad::AcApDocument* /*document*/, TqorModul /*kind*/, double /*x*/, double /*y*/,
                          double /*z*/) {}
};

// The registered sink, or the one that sends nothing.
TModulEventSink& _ModulEvents();
// The sink stays the caller's and must outlive every event; null goes back to
// sending nothing.
void _SetModulEvents(TModulEventSink* sink);
