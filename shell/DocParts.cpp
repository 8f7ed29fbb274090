/*
 * Keeps one record of function pointers per service type and one ordered list of document-data
 * listeners, all process-wide. The levels above store their records through
 * _RegisterShellServices, and shell code reads them through _ShellServices. The notify functions
 * call the listeners in list order and skip null pointers.
 */
#include "shell/DocParts.h"

#include <vector>

namespace {

template <class Services>
Services& registered() {
  // Made on first use, so a registration during static initialisation still finds a constructed
  // record.
  static Services services;
  return services;
}

std::vector<TDocDataListener>& listeners() {
  static std::vector<TDocDataListener> list;
  return list;
}

bool same(const TDocDataListener& a, const TDocDataListener& b) {
  // The pair of functions is the identity: two listeners that share just one of them both stay in
  // the list.
  return a.toBeDeleted == b.toBeDeleted && a.deleted == b.deleted;
}

}  // namespace

template <class Services>
Services _RegisterShellServices(const Services& services) {
  // Copied before the overwrite; a reference would already show the new record.
  const Services replaced = registered<Services>();
  registered<Services>() = services;
  return replaced;
}

template <class Services>
const Services& _ShellServices() {
  return registered<Services>();
}

// The registrations the shell offers, one line each.
#define QOR_SHELL_SERVICES(Services)                                              \
  template Services _RegisterShellServices<Services>(const Services& services); \
  template const Services& _ShellServices<Services>();
// The templates are defined in this file, so a type without a line here compiles for its callers
// but does not link.
QOR_SHELL_SERVICES(TDocPartFactory<qorDynDbEntityList>)
QOR_SHELL_SERVICES(TDocPartFactory<TKanal>)
QOR_SHELL_SERVICES(TDocPartFactory<TLandBridge>)
QOR_SHELL_SERVICES(TDocPartFactory<TNas>)
QOR_SHELL_SERVICES(TDocPartFactory<TDgm>)
QOR_SHELL_SERVICES(TDocPartFactory<TAcadOpenLayerList>)
QOR_SHELL_SERVICES(TDocModulServices)
QOR_SHELL_SERVICES(TDocDrawingServices)
QOR_SHELL_SERVICES(TDocJigServices)
QOR_SHELL_SERVICES(TDocKanalServices)
#undef QOR_SHELL_SERVICES

void _AddDocDataListener(const TDocDataListener& listener) {
  for (const TDocDataListener& added : listeners())
    if (same(added, listener)) return;
  listeners().push_back(listener);
}

void _RemoveDocDataListener(const TDocDataListener& listener) {
  std::erase_if(listeners(), [&](const TDocDataListener& added) { return same(added, listener); });
}

// A listener may add or remove listeners while it is told: the list is walked
// as it was.
void _NotifyDocDataToBeDeleted(CDocData* data) {
  // A listener removed during the walk is still called this time; one added waits for the next.
  const std::vector<TDocDataListener> told = listeners();
  for (const TDocDataListener& listener : told)
    if (listener.toBeDeleted) listener.toBeDeleted(data);
}

void _NotifyDocDataDeleted(CDocData* data) {
  const std::vector<TDocDataListener> told = listeners();
  for (const TDocDataListener& listener : told)
    if (listener.deleted) listener.deleted(data);
}
