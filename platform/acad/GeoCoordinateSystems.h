// The host's coordinate-system catalogue: a small one of categories and their
// systems, each with its id (the key name), EPSG code and a definition in the
// host's XML form: "Dictionary" with the system and its "Alias" element of
// type "CoordinateSystem", whose "id" is the EPSG code and whose "ObjectId"
// names the system. Every object handed out is new and the caller's.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/AcString.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbGeoCoordinateSystemCategory;

class AcDbGeoCoordinateSystem {
 public:
  enum Type { kTypeUnknown = 0, kTypeArbitrary = 1, kTypeGeographic = 2, kTypeProjected = 3 };
  // By id (without case) or EPSG code as text; eInvalidInput for none.
  static ErrorStatus create(const wchar_t* idOrCode, AcDbGeoCoordinateSystem*& system);
  // The systems of the category, or of the whole catalogue for none; the
  // array is emptied first.
  static ErrorStatus createAll(AcArray<AcDbGeoCoordinateSystem*>& systems,
                               const AcDbGeoCoordinateSystemCategory* category = nullptr);
  ErrorStatus getId(AcString& id) const;
  ErrorStatus getEpsgCode(int& code) const;
  ErrorStatus getType(Type& type) const;
  ErrorStatus getDescription(AcString& description) const;
  ErrorStatus getXmlRepresentation(AcString& xml) const;

 private:
  friend class AcDbGeoCoordinateSystemCategory;
  explicit AcDbGeoCoordinateSystem(int row) : row_(row) {}
  int row_;
};

class AcDbGeoCoordinateSystemCategory {
 public:
  // Every category, in the catalogue's order; the array is emptied first.
  static ErrorStatus createAll(AcArray<AcDbGeoCoordinateSystemCategory*>& categories);
  ErrorStatus getId(AcString& id) const;
  ErrorStatus getNumOfCoordinateSystem(int& count) const;
  ErrorStatus getCoordinateSystemAt(int index, AcDbGeoCoordinateSystem*& system) const;

 private:
  friend class AcDbGeoCoordinateSystem;
  explicit AcDbGeoCoordinateSystemCategory(int index) : index_(index) {}
  int index_;
};

// For tests: both createAll fill their arrays and then answer this status
// (eOk, the default: success), as a host whose catalogue fails part-way.
void acadScriptGeoCatalogueStatus(ErrorStatus status);

// Inside the host: the definition of a catalogue id (without case), empty for
// none.
namespace detail {
std::wstring geoCoordinateSystemXml(const wchar_t* id);
}

}  // namespace acad
