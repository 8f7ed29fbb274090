// The host's geographic location of a drawing: one object per block record
// (model space in practice), kept in the record's extension dictionary under
// "ACAD_GEOGRAPHICDATA", whose coordinate system is an XML definition of the
// host's catalogue form (GeoCoordinateSystems.h).
#pragma once

#include <string>

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbGeoData : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbGeoData)
  // Of a fixed type, so that any integer a caller makes of it is a value the
  // setter can refuse, not one outside the enumeration's range.
  enum TypeOfCoordinates : int {
    kCoordTypUnknown = 0,
    kCoordTypLocal = 1,
    kCoordTypGrid = 2,
    kCoordTypGeographic = 3
  };

  TypeOfCoordinates coordinateType() const;
  // eInvalidInput outside the four types.
  ErrorStatus setCoordinateType(TypeOfCoordinates type);
  AcDbObjectId blockTableRecordId() const;
  // A block record (eInvalidInput for any other id).
  ErrorStatus setBlockTableRecordId(AcDbObjectId block);
  // Makes the object resident in the database of its block record and enters
  // it in the record's extension dictionary; the object stays open for write.
  // eInvalidInput without block record, eAlreadyInDb for a resident object,
  // eDuplicateKey when the record has a location already, and the status of
  // a block record that cannot be opened for write (eWasOpenForRead).
  ErrorStatus postToDb(AcDbObjectId& id);
  // Takes the object out of its block record's dictionary and erases it.
  ErrorStatus eraseFromDb();
  // The definition (XML).
  const wchar_t* coordinateSystem() const;
  // An XML definition (a text beginning with "<") is kept as given; a
  // catalogue id (without case) gives that system's definition; anything else
  // answers eInvalidInput and changes nothing.
  ErrorStatus setCoordinateSystem(const wchar_t* system);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // GEODATA of version 2: type, block record, the defaults of the points,
  // scales and directions, the definition in groups 303 and a last 301, no
  // mesh.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  TypeOfCoordinates type_ = kCoordTypLocal;
  AcDbObjectId block_;
  std::wstring system_;
};

// The drawing's geographic location: eOk and its id; eNullId (16) when model
// space has no extension dictionary, eKeyNotFound (22) when the dictionary has
// no location; eNoDatabase without a database.
ErrorStatus acdbGetGeoDataObjId(AcDbDatabase* database, AcDbObjectId& id);

}  // namespace acad
