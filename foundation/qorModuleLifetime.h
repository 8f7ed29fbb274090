// Objects a module makes once and keeps for its lifetime: registries, caches
// and tables behind a static pointer. They are never destroyed while the
// process ends, since the host may still call the module from its own exit
// code; but when the host unloads the module they are given back, after the
// module's last static destructor has run, so that repeated loads and unloads
// in one host keep no memory behind. Host main thread only.
#pragma once

// Hands the object to the module's keeping; release(object) frees it when the
// module is unloaded. Returns the object.
void* _ModuleKeep(void* object, void (*release)(void*));

// The object, deleted when the module is unloaded.
template <class T>
T* _ModuleKeep(T* object) {
  _ModuleKeep(static_cast<void*>(object), [](void* kept) { delete static_cast<T*>(kept); });
  return object;
}

// The container of owned records, deleted with them when the module is unloaded.
template <class Container>
Container* _ModuleKeepWithRecords(Container* container) {
  _ModuleKeep(static_cast<void*>(container), [](void* kept) {
    auto* records = static_cast<Container*>(kept);
    for (auto* record : *records) delete record;
    delete records;
  });
  return container;
}

// Set by the module's unload message (the host unloads the module next, and
// what it keeps is released as its static destructors end) and cleared by its
// start-up (a module the host keeps mapped stays whole until the process ends).
void _ModuleSetReleaseAtUnload(bool release);
