// The host's runtime classes: every host object knows its class descriptor, and
// descriptors live in the class dictionary under their class names.
//
// Each module keeps its symbols to itself, so a class compiled into two modules has
// two C++ copies; they meet through the descriptor that one of them registered,
// which the other finds by name (`desc` of a class caches that look-up).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcRxClass;

class AcRxObject {
 public:
  virtual ~AcRxObject() = default;
  static AcRxClass* desc();
  virtual AcRxClass* isA() const;
  bool isKindOf(const AcRxClass* other) const;
  // Null when the object is not of that class or one derived from it.
  template <class T>
  static T* cast(AcRxObject* object) {
    return object && object->isKindOf(T::desc()) ? static_cast<T*>(object) : nullptr;
  }
  template <class T>
  static const T* cast(const AcRxObject* object) {
    return object && object->isKindOf(T::desc()) ? static_cast<const T*>(object) : nullptr;
  }
  // The protocol extension that the object's class (or its nearest parent
  // that has one) keeps for the protocol class; null when none.
  AcRxObject* queryX(const AcRxClass* protocolClass) const;
  // The same; null when none, where the host also reports eNotApplicable.
  AcRxObject* x(const AcRxClass* protocolClass) const { return queryX(protocolClass); }
};

// Proxy flags of a class: what the host allows on a proxy of it.
enum ProxyFlags : int {
  kNoOperation = 0,
  kEraseAllowed = 0x1,
  kTransformAllowed = 0x2,
  kColorChangeAllowed = 0x4,
  kLayerChangeAllowed = 0x8,
  kLinetypeChangeAllowed = 0x10,
  kLinetypeScaleChangeAllowed = 0x20,
  kVisibilityChangeAllowed = 0x40,
  kCloningAllowed = 0x80,
  kLineWeightChangeAllowed = 0x100,
  kPlotStyleNameChangeAllowed = 0x200,
  kDisableProxyWarning = 0x400,
  kMaterialChangeAllowed = 0x800,
};

class AcRxClass : public AcRxObject {
 public:
  using PseudoConstructor = AcRxObject* (*)();

  static AcRxClass* desc();
  AcRxClass* isA() const override;

  const std::wstring& name() const { return name_; }
  const std::wstring& dxfName() const { return dxfName_; }
  const std::wstring& appName() const { return appName_; }
  const std::wstring& parentName() const { return parentName_; }
  // The parent class, known once the hierarchy is built (null for the root).
  AcRxClass* myParent() const { return parent_; }
  int proxyFlags() const { return proxyFlags_; }
  int dwgVersion() const { return dwgVersion_; }
  int maintenanceVersion() const { return maintenanceVersion_; }
  // A new object of the class; null for a class without pseudo-constructor.
  AcRxObject* create() const { return constructor_ ? constructor_() : nullptr; }
  bool isDerivedFrom(const AcRxClass* other) const;

  // Protocol extensions: an object registered on this class for a protocol
  // class, found by queryX of objects of this class and of derived classes
  // that register none of their own. The class does not own them. addX
  // answers the object it replaces, delX the one it removes (null when none).
  AcRxObject* addX(AcRxClass* protocolClass, AcRxObject* protocolObject);
  AcRxObject* getX(const AcRxClass* protocolClass) const;
  AcRxObject* delX(AcRxClass* protocolClass);
  // This class's own, else the nearest parent's.
  AcRxObject* queryX(const AcRxClass* protocolClass) const;

 private:
  friend AcRxClass* newAcRxClass(const wchar_t*, const wchar_t*, int, int, int, PseudoConstructor, const wchar_t*,
                                 const wchar_t*);
  friend void acrxBuildClassHierarchy();
  friend void deleteAcRxClass(AcRxClass*);
  AcRxClass() = default;

  std::wstring name_, parentName_, dxfName_, appName_;
  AcRxClass* parent_ = nullptr;
  PseudoConstructor constructor_ = nullptr;
  int proxyFlags_ = 0, dwgVersion_ = 0, maintenanceVersion_ = 0;
  std::map<const AcRxClass*, AcRxObject*> extensions_;
};

// A dictionary of named runtime objects, the form of the host's system registry
// and its class and service dictionaries. Keys compare exactly; iteration follows
// key order.
class AcRxDictionary : public AcRxObject {
 public:
  AcRxDictionary() = default;
  AcRxDictionary(const AcRxDictionary&) = delete;
  AcRxDictionary& operator=(const AcRxDictionary&) = delete;
  ~AcRxDictionary() override;
  static AcRxClass* desc();
  AcRxClass* isA() const override;

  AcRxObject* at(const wchar_t* key) const;
  // Stores the object (the dictionary owns it) and answers the one it replaced.
  AcRxObject* atPut(const wchar_t* key, AcRxObject* object);
  // Takes the entry out and hands it to the caller; null when absent.
  AcRxObject* remove(const wchar_t* key);
  bool has(const wchar_t* key) const { return at(key) != nullptr; }
  size_t numEntries() const { return entries_.size(); }
  // Walks the entries in key order.
  void forEach(const std::function<void(const std::wstring&, AcRxObject*)>& visit) const;
  // Keeps the entries without owning them (the class dictionary: descriptors are
  // deleted through deleteAcRxClass).
  void setOwnsEntries(bool owns) { ownsEntries_ = owns; }

 private:
  std::map<std::wstring, AcRxObject*, std::less<>> entries_;
  // The entries by name for the look-ups, which outnumber the changes by far;
  // the names are those of entries_, whose nodes do not move.
  std::unordered_map<std::wstring_view, AcRxObject**> index_;
  bool ownsEntries_ = true;
};

// A registered service; its presence is what counts.
class AcRxService : public AcRxObject {
 public:
  static AcRxClass* desc();
  AcRxClass* isA() const override;
};

// The host's system registry, with the entries "ClassDictionary" and
// "ServiceDictionary".
AcRxDictionary* acrxSysRegistry();
AcRxDictionary* acrxClassDictionary();
AcRxDictionary* acrxServiceDictionary();

// Registers a class. A class of that name that already exists is answered as it is.
AcRxClass* newAcRxClass(const wchar_t* className, const wchar_t* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, AcRxClass::PseudoConstructor constructor,
                        const wchar_t* dxfName, const wchar_t* appName);
// Links every class to its parent by the parent's name.
void acrxBuildClassHierarchy();
// Takes the class out of the class dictionary and deletes it. Objects of the class
// must be gone.
void deleteAcRxClass(AcRxClass* rxClass);
// The class of that name, or null.
AcRxClass* acrxFindClass(const wchar_t* className);

// Registers a service under the name; an existing one is answered as it is.
AcRxService* acrxRegisterService(const wchar_t* serviceName);
bool acrxServiceIsRegistered(const wchar_t* serviceName);

// The host's abort routine: reports the message and stops the host.
[[noreturn]] void acrx_abort(const wchar_t* format, ...);

// Looks a class up by name once it is registered and caches it; the look-up
// repeats while it finds nothing. `desc` of every class goes through this, at
// every cast: inline, so that a found class costs a load.
inline AcRxClass* acrxCachedClass(AcRxClass*& cache, const wchar_t* className) {
  if (!cache) cache = acrxFindClass(className);
  return cache;
}

}  // namespace acad

// Declares the runtime class members of a host class.
#define ACAD_DECLARE_MEMBERS(CLASS)      \
  static acad::AcRxClass* desc();        \
  acad::AcRxClass* isA() const override; \
  static CLASS* cast(acad::AcRxObject* object) { return acad::AcRxObject::cast<CLASS>(object); }

// Defines them: the descriptor is found by class name in the class dictionary.
#define ACAD_DEFINE_MEMBERS(CLASS, NAME)       \
  acad::AcRxClass* CLASS::desc() {             \
    static acad::AcRxClass* cache = nullptr;   \
    return acad::acrxCachedClass(cache, NAME); \
  }                                            \
  acad::AcRxClass* CLASS::isA() const { return CLASS::desc(); }
