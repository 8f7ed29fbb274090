// Inside the stand-in only: the frame of its automation objects (failures on
// demand, one object per Civil 3D object so that identities compare, variants
// of points and indices).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/civil/CivilObjects.h"

namespace acad {
class AcApDocument;
}

namespace civil::detail {

using com::E_FAIL;
using com::E_INVALIDARG;
using com::E_POINTER;
using com::S_OK;

// A success code of its own: the member was asked to hand out a null interface.
inline constexpr HRESULT kNullInterface = 0x0004C1A1;

// The fault asked for the member's next call, S_OK for none.
HRESULT takeFault(const wchar_t* member);

// The frame of a member without interface result.
#define CIVIL_MEMBER(NAME)                                                  \
  if (const HRESULT fault_ = ::civil::detail::takeFault(NAME); fault_ != 0) \
    return fault_ == ::civil::detail::kNullInterface ? 0 : fault_;

// The frame of a member that hands out an interface through OUT.
#define CIVIL_MEMBER_OUT(NAME, OUT)                                         \
  if (!(OUT)) return ::civil::detail::E_POINTER;                            \
  *(OUT) = nullptr;                                                         \
  if (const HRESULT fault_ = ::civil::detail::takeFault(NAME); fault_ != 0) \
    return fault_ == ::civil::detail::kNullInterface ? 0 : fault_;

// Objects that stand for one drawing object: one per id while referenced, so
// that two references to one Civil 3D object answer the same IUnknown.
template <class Self, class... Interfaces>
class IdObject : public com::Object<Interfaces...> {
 public:
  // A new reference.
  static Self* of(acad::AcDbObjectId id) {
    auto [it, made] = objects().try_emplace(id, nullptr);
    if (!made) {
      it->second->AddRef();
      return it->second;
    }
    it->second = new Self(id);
    return it->second;
  }
  acad::AcDbObjectId id() const { return id_; }

 protected:
  explicit IdObject(acad::AcDbObjectId id) : id_(id) {}
  ~IdObject() override { objects().erase(id_); }
  acad::AcDbObjectId id_;

 private:
  static std::map<acad::AcDbObjectId, Self*>& objects() {
    static auto* made = new std::map<acad::AcDbObjectId, Self*>;
    return *made;
  }
};

// Hands a new reference out through the interface pointer.
template <class I, class Object>
HRESULT handOut(Object* object, I** out) {
  *out = static_cast<I*>(object);
  return S_OK;
}

inline bool usable(acad::AcDbObjectId id) { return id.isValid() && !id.isErased(); }
inline acad::AcDbObjectId toId(LONG_PTR id) { return acad::AcDbObjectId::fromOldId(id); }

// A position from an integer variant; false for another type.
bool indexOf(const VARIANT& index, long long& position);
// The three doubles of a point variant (VT_ARRAY | VT_R8, at least three).
HRESULT pointOf(const VARIANT& value, acad::AcGePoint3d& point);
// A variant of VT_ARRAY | VT_R8 with three doubles per point.
HRESULT pointsVariant(const std::vector<acad::AcGePoint3d>& points, VARIANT* out);

HRESULT putText(const std::wstring& text, BSTR* out);

// The Civil automation object of a drawing object of one of the Civil classes.
HRESULT objectOf(acad::AcDbObjectId id, acad::AcDbDatabase* database, IDispatch** object);

// The automation objects of the kinds, each a new reference; null for an id
// of another kind.
IDispatch* landObject(acad::AcDbObjectId id);
IDispatch* roadwayObject(acad::AcDbObjectId id);
IDispatch* pipeObject(acad::AcDbObjectId id);
IAeccSurface* surfaceObject(acad::AcDbObjectId id);
IAeccAlignment* alignmentObject(acad::AcDbObjectId id);

// The applications (new references), made when Civil 3D starts.
IDispatch* newLandApplication();
IDispatch* newRoadwayApplication();
IDispatch* newPipeApplication();

// The IFC export command, in the host's stack while Civil 3D runs (the other
// two go with it when it stops).
void registerIfcExport(bool on);

// A read-only collection of drawing objects: the ids are read afresh on every
// call (erased objects left out), the items made by make.
template <class Collection, class Element>
class IdCollection : public com::Object<Collection> {
 public:
  using Ids = std::function<std::vector<acad::AcDbObjectId>()>;
  using Make = Element* (*)(acad::AcDbObjectId);
  IdCollection(std::wstring name, Ids ids, Make make)
      : countName_(name + L"::get_Count"), itemName_(name + L"::Item"), ids_(std::move(ids)), make_(make) {}

  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    CIVIL_MEMBER(countName_.c_str())
    *count = static_cast<LONG>(live().size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, Element** item) override {
    CIVIL_MEMBER_OUT(itemName_.c_str(), item)
    long long position = 0;
    if (!indexOf(index, position)) return com::DISP_E_TYPEMISMATCH;
    const std::vector<acad::AcDbObjectId> ids = live();
    if (position < 0 || position >= static_cast<long long>(ids.size())) return com::DISP_E_BADINDEX;
    *item = make_(ids[static_cast<std::size_t>(position)]);
    return *item ? S_OK : E_FAIL;
  }

 private:
  std::vector<acad::AcDbObjectId> live() const {
    std::vector<acad::AcDbObjectId> ids = ids_();
    std::erase_if(ids, [](acad::AcDbObjectId id) { return !usable(id); });
    return ids;
  }
  std::wstring countName_, itemName_;
  Ids ids_;
  Make make_;
};

// A style: one object per database and name, so that styles compare by
// identity.
template <class Interface>
class NamedStyle final : public com::Object<Interface> {
 public:
  static NamedStyle* of(acad::AcDbDatabase* database, const std::wstring& name, const wchar_t* member) {
    auto [it, made] = styles().try_emplace({database, name}, nullptr);
    if (!made) {
      it->second->AddRef();
      return it->second;
    }
    return it->second = new NamedStyle(database, name, member);
  }
  HRESULT get_Name(BSTR* name) override {
    CIVIL_MEMBER(member_)
    return putText(name_, name);
  }

 private:
  NamedStyle(acad::AcDbDatabase* database, std::wstring name, const wchar_t* member)
      : database_(database), name_(std::move(name)), member_(member) {}
  ~NamedStyle() override { styles().erase({database_, name_}); }
  static std::map<std::pair<acad::AcDbDatabase*, std::wstring>, NamedStyle*>& styles() {
    static auto* made = new std::map<std::pair<acad::AcDbDatabase*, std::wstring>, NamedStyle*>;
    return *made;
  }
  acad::AcDbDatabase* database_;
  std::wstring name_;
  const wchar_t* member_;
};

// The name of a style given to a setter.
template <class Interface>
HRESULT styleName(Interface* style, std::wstring& name) {
  if (!style) return E_POINTER;
  BSTR text = nullptr;
  if (com::FAILED(style->get_Name(&text))) return E_INVALIDARG;
  name = com::fromBstr(text);
  com::SysFreeString(text);
  return S_OK;
}

// The document is still open.
bool isOpen(const acad::AcApDocument* document);

// Reads (or changes) the data of the drawing object behind an automation
// object: E_FAIL when the object is gone.
template <class T, class Body>
HRESULT reading(acad::AcDbObjectId id, Body&& body) {
  HRESULT result = E_FAIL;
  withObject<T>(id, acad::kForRead, [&](T& object) { result = body(object.data()); });
  return result;
}

template <class T, class Body>
HRESULT writing(acad::AcDbObjectId id, Body&& body) {
  HRESULT result = E_FAIL;
  withObject<T>(id, acad::kForWrite, [&](T& object) { result = body(object.edit()); });
  return result;
}

// An object handed out as a plain IDispatch that the caller asks for its typed
// interface (applications, documents, databases, pipe settings): a fault on
// "<interface>::QueryInterface" refuses its next question, as an object of
// another Civil 3D release would.
template <class Interface>
class Handed : public com::Object<Interface> {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (const HRESULT fault = takeFault(queryMember_); fault != 0) {
      if (object) *object = nullptr;
      return fault == kNullInterface ? com::E_NOINTERFACE : fault;
    }
    return com::Object<Interface>::QueryInterface(iid, object);
  }

 protected:
  explicit Handed(const wchar_t* queryMember) : queryMember_(queryMember) {}

 private:
  const wchar_t* queryMember_;
};

// An application: its active document stands for the host's current
// document.
template <class Interface, class Document, class DocumentInterface>
class Application final : public Handed<Interface> {
 public:
  Application(const wchar_t* member, const wchar_t* queryMember) : Handed<Interface>(queryMember), member_(member) {}
  HRESULT get_ActiveDocument(IDispatch** document) override {
    CIVIL_MEMBER_OUT(member_, document)
    acad::AcApDocument* current = acad::AcApDocManager::instance().curDocument();
    if (!current) return E_FAIL;
    *document = static_cast<DocumentInterface*>(new Document(current));
    return S_OK;
  }

 private:
  const wchar_t* member_;
};

}  // namespace civil::detail
