// The status blocks of running inputs, and what is left of a module menu
// interface. A status-block export visits the drawing's module instances of
// every kind in order; each one with a running input applies the operation to
// its current registration, and the last one's result counts.
#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "foundation/qorModulCodes.h"
#include "modulehost/ItemList.h"
#include "modulehost/ModulInstance.h"

namespace {

// Ids -1 and -2 are the input machinery's own.
bool reserved(int id) { return id == -1 || id == -2; }

// Result is deduced from failure, and the value returned by work has to convert to it. That is why
// callers pass 0 for an id and false for a success flag.
template <class Result, class Work>
Result onStatusBlocks(ModelHandle model, Result failure, Work work) {
  acad::AcApDocument* document = _ModelGetDocument(model);
  if (!document) return failure;
  // The lock lasts until the function returns, so it covers the lookup of the instances and every
  // call of work.
  TDocumentLock lock(document);
  CDocData* data = qorDataManager::GetDocData(document);
  // Stays at failure when no instance has a running input, so the caller cannot tell that case
  // from an operation that failed.
  Result result = failure;
  // Kind 0 is left out and kModulCount is the exclusive end. The test of data comes first in the
  // condition, so without document data the loop ends before its first pass.
  for (int kind = 1; data && kind < kModulCount; ++kind) {
    TModulInstance* instance = data->GetModulInstance(static_cast<TqorModul>(kind));
    // A success does not end the loop. If kinds 2 and 5 both have a running input and return true
    // and then false, both operations have been carried out and the result is false.
    if (instance && instance->HasStatusBlock()) result = work(*instance);
  }
  return result;
}

}  // namespace

// With several running inputs each one adds its own field, but only the id from the last is
// returned. The three int options are narrowed to a byte, so just 0 to 255 pass unchanged.
int StatusBlockAddField(ModelHandle model, const char* label, double minimum, double maximum, int visible,
                        int lockState, int fieldType) {
  return _ExportRun("StatusBlockAddField", 0, [&](int& id) {
    // The label is copied once, before the drawing is looked up and locked, and the same copy
    // serves each instance. A null label becomes an empty name.
    const qorString name = label ? qorString(label) : qorString();
    id = onStatusBlocks(model, 0, [&](TModulInstance& instance) {
      return instance.StatusBlockAddField(name, minimum, maximum, static_cast<std::uint8_t>(visible),
                                          static_cast<std::uint8_t>(lockState), static_cast<std::uint8_t>(fieldType));
    });
  });
}

bool StatusBlockDelField(ModelHandle model, int id) {
  return _ExportRun("StatusBlockDelField", false, [&](bool& done) {
    // No test for the reserved ids here: -1 and -2 are passed on to the instances like other ids.
    done = onStatusBlocks(model, false, [&](TModulInstance& instance) { return instance.StatusBlockDelField(id); });
  });
}

bool StatusBlockSetValue(ModelHandle model, int id, double value) {
  return _ExportRun("StatusBlockSetValue", false, [&](bool& done) {
    // Returns before the drawing is looked up or locked, leaving done as it was handed in.
    if (reserved(id)) return;
    done =
        onStatusBlocks(model, false, [&](TModulInstance& instance) { return instance.StatusBlockSetValue(id, value); });
  });
}

bool StatusBlockGetValue(ModelHandle model, int id, double* value) {
  return _ExportRun("StatusBlockGetValue", false, [&](bool& done) {
    if (!value) return;
    // A reserved id writes 0 to the caller's variable but does not set done. The caller has to go
    // by the returned flag, as a 0 alone may also be a real value.
    if (reserved(id)) {
      *value = 0;
      return;
    }
    // All instances get the same variable, so with several running inputs a later one can
    // overwrite an earlier value. With none running, nothing is written to it here.
    done = onStatusBlocks(model, false,
                          [&](TModulInstance& instance) { return instance.StatusBlockGetValue(id, *value); });
  });
}

void StatusBlockSetMinMaxValue(ModelHandle model, int id, double minimum, double maximum) {
  _ExportRunVoid("StatusBlockSetMinMaxValue", [&] {
    // The export returns nothing, so the result is dropped; false is passed only to give the
    // template its result type.
    onStatusBlocks(model, false,
                   [&](TModulInstance& instance) { return instance.StatusBlockSetMinMaxValue(id, minimum, maximum); });
  });
}

// The id operations that refuse the reserved ids.
#define QOR_STATUS_BLOCK_EXPORT(exportName, member)                                                       \
  bool exportName(ModelHandle model, int id) {                                                            \
    return _ExportRun(#exportName, false, [&](bool& done) {                                               \
      if (reserved(id)) return;                                                                           \
      done = onStatusBlocks(model, false, [&](TModulInstance& instance) { return instance.member(id); }); \
    });                                                                                                   \
  }

// The id operations for every id.
#define QOR_STATUS_BLOCK_QUERY(exportName, member)                                                        \
  bool exportName(ModelHandle model, int id) {                                                            \
    return _ExportRun(#exportName, false, [&](bool& done) {                                               \
      done = onStatusBlocks(model, false, [&](TModulInstance& instance) { return instance.member(id); }); \
    });                                                                                                   \
  }

// The first name becomes the function and, as text, the name given to _ExportRun; the second is
// the instance member, which must accept an int id. The first two entries stop at -1 and -2, the
// other six pass them on.
QOR_STATUS_BLOCK_EXPORT(StatusBlockLockField, StatusBlockLockField)
QOR_STATUS_BLOCK_EXPORT(StatusBlockUnLockField, StatusBlockUnLockField)
QOR_STATUS_BLOCK_QUERY(StatusBlockFieldLocked, StatusBlockFieldLocked)
QOR_STATUS_BLOCK_QUERY(StatusBlockDisableField, StatusBlockDisableField)
QOR_STATUS_BLOCK_QUERY(StatusBlockEnableField, StatusBlockEnableField)
QOR_STATUS_BLOCK_QUERY(StatusBlockFieldVisible, StatusBlockFieldVisible)
QOR_STATUS_BLOCK_QUERY(StatusBlockHideField, StatusBlockHideField)
QOR_STATUS_BLOCK_QUERY(StatusBlockShowField, StatusBlockShowField)

// --- Menus ------------------------------------------------------------------

TMenuHandle MenuItemAdd(ModelHandle model, TMenuHandle parent, const char* caption, const char* command, int flags,
                        int position, void* data) {
  return _ExportRun("MenuItemAdd", TMenuHandle{}, [&](TMenuHandle& result) {
    TDocumentLock lock(_ModelGetDocument(model));
    // Null texts become empty ones before the call. The position is narrowed to 16 bits, so only
    // -32768 to 32767 arrive unchanged, and parent moves to the end of the argument list.
    result = _MenuItemAdd(model, qorString(caption ? caption : ""), qorString(command ? command : ""), flags,
                          static_cast<std::int16_t>(position), static_cast<TCommandHandle>(data), parent);
  });
}

void MenuItemDelete(TMenuHandle*) {
  // No item is ever handed out, so no handle names one; the caller's is left.
  _ExportRunVoid("MenuItemDelete", [] {});
}

void MenuRefresh(ModelHandle model) {
  _ExportRunVoid("MenuRefresh", [&] {
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    // Only the instance of the handle's own module kind is refreshed, whereas the status block
    // exports visit all kinds. Without such an instance the call does nothing.
    if (TModulInstance* instance = qorDataManager::GetDocData(document)->GetModulInstance(_ModelGetKind(model)))
      instance->MenuRefresh();
  });
}

void MenuSetMainCaption(ModelHandle model, const char*) {
  _ExportRunVoid("MenuSetMainCaption", [&] { TDocumentLock lock(_ModelGetDocument(model)); });
}
