#include "platform/acad/RxObject.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Overrule.h"
#include "platform/win/Journal.h"

namespace acad {

void registerHostClasses();  // HostClasses.cpp

namespace {

AcRxDictionary* makeSysRegistry() {
  auto* registry = new AcRxDictionary;
  auto* classes = new AcRxDictionary;
  classes->setOwnsEntries(false);
  registry->atPut(L"ClassDictionary", classes);
  registry->atPut(L"ServiceDictionary", new AcRxDictionary);
  return registry;
}

AcRxDictionary* rawRegistry() {
  static AcRxDictionary* registry = makeSysRegistry();
  return registry;
}

AcRxDictionary* rawClasses() { return static_cast<AcRxDictionary*>(rawRegistry()->at(L"ClassDictionary")); }

// Set while the host registers its own classes, which the journal leaves out.
bool registeringHostClasses = false;

// The host's own classes are there before anybody asks for a class.
void ensureHostClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  registeringHostClasses = true;
  registerHostClasses();
  registeringHostClasses = false;
}

}  // namespace

AcRxDictionary* acrxSysRegistry() {
  ensureHostClasses();
  return rawRegistry();
}

AcRxDictionary* acrxClassDictionary() {
  ensureHostClasses();
  return rawClasses();
}

AcRxDictionary* acrxServiceDictionary() {
  return static_cast<AcRxDictionary*>(acrxSysRegistry()->at(L"ServiceDictionary"));
}

AcRxClass* acrxFindClass(const wchar_t* className) {
  return static_cast<AcRxClass*>(acrxClassDictionary()->at(className));
}

// AcRxObject

AcRxClass* AcRxObject::desc() {
  static AcRxClass* cache = nullptr;
  return acrxCachedClass(cache, L"AcRxObject");
}
AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }

bool AcRxObject::isKindOf(const AcRxClass* other) const {
  const AcRxClass* mine = isA();
  return mine && other && mine->isDerivedFrom(other);
}

// AcRxClass

ACAD_DEFINE_MEMBERS(AcRxClass, L"AcRxClass")

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
  for (const AcRxClass* c = this; c; c = c->parent_)
    if (c == other) return true;
  return false;
}

AcRxObject* AcRxClass::addX(AcRxClass* protocolClass, AcRxObject* protocolObject) {
  if (!protocolClass) return nullptr;
  AcRxObject* replaced = delX(protocolClass);
  if (protocolObject) extensions_[protocolClass] = protocolObject;
  return replaced;
}

AcRxObject* AcRxClass::getX(const AcRxClass* protocolClass) const {
  auto it = extensions_.find(protocolClass);
  return it == extensions_.end() ? nullptr : it->second;
}

AcRxObject* AcRxClass::delX(AcRxClass* protocolClass) {
  auto it = extensions_.find(protocolClass);
  if (it == extensions_.end()) return nullptr;
  AcRxObject* removed = it->second;
  extensions_.erase(it);
  return removed;
}

AcRxObject* AcRxClass::queryX(const AcRxClass* protocolClass) const {
  for (const AcRxClass* c = this; c; c = c->parent_)
    if (AcRxObject* extension = c->getX(protocolClass)) return extension;
  return nullptr;
}

AcRxObject* AcRxObject::queryX(const AcRxClass* protocolClass) const {
  const AcRxClass* mine = isA();
  return mine && protocolClass ? mine->queryX(protocolClass) : nullptr;
}

AcRxClass* newAcRxClass(const wchar_t* className, const wchar_t* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, AcRxClass::PseudoConstructor constructor,
                        const wchar_t* dxfName, const wchar_t* appName) {
  AcRxDictionary* classes = rawClasses();
  if (auto* existing = static_cast<AcRxClass*>(classes->at(className))) return existing;
  auto* rxClass = new AcRxClass;
  rxClass->name_ = className;
  rxClass->parentName_ = parentClassName ? parentClassName : L"";
  rxClass->dxfName_ = dxfName ? dxfName : L"";
  rxClass->appName_ = appName ? appName : L"";
  rxClass->dwgVersion_ = dwgVersion;
  rxClass->maintenanceVersion_ = maintenanceVersion;
  rxClass->proxyFlags_ = proxyFlags;
  rxClass->constructor_ = constructor;
  // Until the hierarchy is built the parent is linked when it is already known.
  rxClass->parent_ = rxClass->parentName_.empty() ? nullptr : static_cast<AcRxClass*>(classes->at(parentClassName));
  classes->atPut(className, rxClass);
  if (!registeringHostClasses) win::Journal::note(std::wstring(L"class ") + className);
  return rxClass;
}

void acrxBuildClassHierarchy() {
  win::Journal::note(L"class hierarchy");
  AcRxDictionary* classes = acrxClassDictionary();
  classes->forEach([&](const std::wstring&, AcRxObject* object) {
    auto* rxClass = static_cast<AcRxClass*>(object);
    rxClass->parent_ =
        rxClass->parentName_.empty() ? nullptr : static_cast<AcRxClass*>(classes->at(rxClass->parentName_.c_str()));
  });
}

void deleteAcRxClass(AcRxClass* rxClass) {
  if (!rxClass) return;
  win::Journal::note(L"delete class " + rxClass->name_);
  AcRxDictionary* classes = acrxClassDictionary();
  if (classes->at(rxClass->name_.c_str()) == rxClass) classes->remove(rxClass->name_.c_str());
  // Children keep no pointer to a deleted parent.
  classes->forEach([&](const std::wstring&, AcRxObject* object) {
    auto* child = static_cast<AcRxClass*>(object);
    if (child->parent_ == rxClass) child->parent_ = nullptr;
    // Extensions for a protocol that is gone can no longer be asked for.
    child->extensions_.erase(rxClass);
  });
  detail::forgetOverrules(rxClass);
  delete rxClass;
}

// AcRxDictionary

ACAD_DEFINE_MEMBERS(AcRxDictionary, L"AcRxDictionary")

AcRxDictionary::~AcRxDictionary() {
  if (ownsEntries_)
    for (auto& entry : entries_) delete entry.second;
}

AcRxObject* AcRxDictionary::at(const wchar_t* key) const {
  if (!key) return nullptr;
  const auto it = index_.find(std::wstring_view(key));
  return it == index_.end() ? nullptr : *it->second;
}

AcRxObject* AcRxDictionary::atPut(const wchar_t* key, AcRxObject* object) {
  const auto [it, added] = entries_.try_emplace(key, nullptr);
  if (added) index_.emplace(std::wstring_view(it->first), &it->second);
  AcRxObject* previous = it->second;
  it->second = object;
  return previous;
}

AcRxObject* AcRxDictionary::remove(const wchar_t* key) {
  if (!key) return nullptr;
  auto it = entries_.find(std::wstring_view(key));
  if (it == entries_.end()) return nullptr;
  AcRxObject* object = it->second;
  index_.erase(std::wstring_view(it->first));
  entries_.erase(it);
  return object;
}

void AcRxDictionary::forEach(const std::function<void(const std::wstring&, AcRxObject*)>& visit) const {
  // A copy: a visitor may change the dictionary.
  const auto entries = entries_;
  for (const auto& entry : entries) visit(entry.first, entry.second);
}

// Services

ACAD_DEFINE_MEMBERS(AcRxService, L"AcRxService")

AcRxService* acrxRegisterService(const wchar_t* serviceName) {
  AcRxDictionary* services = acrxServiceDictionary();
  if (auto* existing = AcRxObject::cast<AcRxService>(services->at(serviceName))) return existing;
  auto* service = new AcRxService;
  delete services->atPut(serviceName, service);
  win::Journal::note(std::wstring(L"service ") + serviceName);
  return service;
}

bool acrxServiceIsRegistered(const wchar_t* serviceName) {
  win::Journal::note(std::wstring(L"service look-up ") + serviceName);
  return acrxServiceDictionary()->has(serviceName);
}

void acrx_abort(const wchar_t* format, ...) {
  wchar_t text[1024];
  va_list args;
  va_start(args, format);
  std::vswprintf(text, sizeof text / sizeof *text, format, args);
  va_end(args);
  CommandLine::instance().print(std::wstring(L"\nFATAL ERROR: ") + text);
  std::fprintf(stderr, "\nFATAL ERROR: %s\n", toUtf8(text).c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace acad
