// What the host keeps of an object whose class it does not know, or whose class
// cannot read it (a newer version): the base data and the filed bytes, written
// back unchanged. The class's proxy flags say whether it may be erased or cloned.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbProxyObject : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbProxyObject)
  AcDbProxyObject() = default;
  AcDbProxyObject(std::wstring className, std::wstring dxfName, std::wstring appName, int proxyFlags)
      : className_(std::move(className)),
        dxfName_(std::move(dxfName)),
        appName_(std::move(appName)),
        proxyFlags_(proxyFlags) {}

  bool isAProxy() const override { return true; }
  const std::wstring& originalClassName() const { return className_; }
  const std::wstring& originalDxfName() const { return dxfName_; }
  const std::wstring& applicationDescription() const { return appName_; }
  int proxyFlags() const { return proxyFlags_; }
  // The filed bytes after the base data.
  const std::vector<uint8_t>& data() const { return data_; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  AcDbObject* clone() const override;

 protected:
  ErrorStatus subErase(bool erasing) override;

 private:
  std::wstring className_, dxfName_, appName_;
  int proxyFlags_ = 0;
  std::vector<uint8_t> data_;
};

namespace detail {
// The type an object goes by in DXF: its class's DXF name (else its class
// name); a proxy's the one of the class it stands for.
std::wstring dxfTypeOf(const AcDbObject* object);

// The class a file names for an object: a proxy's the one it stands for, any
// other object's its registered class. An object whose class is not
// registered (its code is in the program, which did not register it) goes by
// its C++ name, without DXF name, application or proxy flags; reading the
// file back makes it a proxy unless the class is registered by then.
struct FiledClass {
  std::wstring name, dxfName, appName;
  int proxyFlags = 0;
  bool known = true;  // false for a proxy or an unregistered class
};
FiledClass filedClassOf(const AcDbObject* object);

// What a proxy of the object keeps: the bytes it files after its base data.
std::vector<uint8_t> proxyDataOf(const AcDbObject* object);
}  // namespace detail

}  // namespace acad
