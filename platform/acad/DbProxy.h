// What the host keeps of an object whose class it does not know, or whose class
// cannot read it (a newer version): the base data and the filed bytes, written
// back unchanged. The class's proxy flags say whether it may be erased or cloned.
//
// The data has the form it was read in: the DWG filer's bytes (from a drawing
// file, or a DXF file's ACAD_PROXY_OBJECT), or the object's DXF groups after
// the base object's (from a DXF file that wrote the object in its own type).
// A proxy writes it back in that form: DWG data as ACAD_PROXY_OBJECT, DXF
// groups under the object's own type, as they came.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObject.h"

namespace acad {

namespace detail {
struct DxfRawGroup;
}

class AcDbProxyObject : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbProxyObject)
  // The forms of the data, numbered as ACAD_PROXY_OBJECT's group 70 numbers them.
  enum DataFormat : uint8_t { kDwgFormat = 0, kDxfFormat = 1 };

  AcDbProxyObject() = default;
  AcDbProxyObject(std::wstring className, std::wstring dxfName, std::wstring appName, int proxyFlags,
                  DataFormat format = kDwgFormat)
      : className_(std::move(className)),
        dxfName_(std::move(dxfName)),
        appName_(std::move(appName)),
        proxyFlags_(proxyFlags),
        format_(format) {}

  bool isAProxy() const override { return true; }
  const std::wstring& originalClassName() const { return className_; }
  const std::wstring& originalDxfName() const { return dxfName_; }
  const std::wstring& applicationDescription() const { return appName_; }
  int proxyFlags() const { return proxyFlags_; }
  // The filed bytes after the base data; in DXF form the groups as DXF text.
  const std::vector<uint8_t>& data() const { return data_; }
  DataFormat dataFormat() const { return format_; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Reading takes the groups after the base object's and makes the data DXF
  // groups; writing gives a DXF-form proxy's groups back after the base's.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  AcDbObject* clone() const override;

 protected:
  ErrorStatus subErase(bool erasing) override;

 private:
  std::wstring className_, dxfName_, appName_;
  int proxyFlags_ = 0;
  DataFormat format_ = kDwgFormat;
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

// The form of what the object files after its base data in a drawing file:
// a DXF-form proxy's groups, else the DWG filer's bytes.
AcDbProxyObject::DataFormat filedDataFormatOf(const AcDbObject* object);
// Whether the object goes to a DXF file in its own type although its class is
// not known (a proxy that keeps its DXF groups).
bool keepsDxfGroups(const AcDbObject* object);

// Reads a drawing-file image whose data after the base is DXF groups into an
// object of a class that knows them: the base through the DWG filer, the
// groups through dxfInFields (eMakeMeProxy when the class refuses them).
ErrorStatus readDxfFormImage(AcDbObject* object, MemoryFiler& filer);

// A class as a DXF file's CLASSES section names it.
struct DxfClassEntry {
  std::wstring dxfName, name, appName;
  int proxyFlags = 0;
  bool entity = false;
};
// An ACAD_PROXY_OBJECT record (its groups after the type, without extended
// data) as a drawing-file image: its base groups through the DWG filer, then
// its data. False for a record that is not one of DWG data of a class CLASSES
// names (its class then); the reader passes such records over.
bool dwgImageOfDxfProxy(AcDbDatabase* database, const DxfRawGroup* begin, const DxfRawGroup* end,
                        const std::vector<DxfClassEntry>& classes, DxfClassEntry& entry, std::vector<uint8_t>& image);
}  // namespace detail

}  // namespace acad
