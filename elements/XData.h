// The entries of the kernel's extended data on drawing objects, under the
// application name "qor": owner (datamodel/ObjectOwner.h), draw order, layer
// visibility, area fill mode, text banner, text positions per text scale, NAS
// link and element kind. Each entry has one reader and one writer; the chain's
// grammar and the write protocol are those of datamodel/XDataFormat.h.
//
// Readers leave the object as it is (but GetXDataVisible, which stores the
// default it answers). Writers replace an entry in place and append an entry
// they do not find after the chain's last item, so that the order of a chain
// is the order in which its entries were first written.
#pragma once

#include <cstdint>

#include "datamodel/ObjectOwner.h"
#include "datamodel/XDataFormat.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

// The draw-order value of an object that has none of its own.
inline constexpr std::int32_t cDrawOrderNone = -99999;

bool HasqorXData(acad::AcDbDatabase* database, acad::AcDbObjectId object);
bool HasqorXDataEnt(const acad::AcDbObject* object);
// Without data true and nothing written; a refused switch to write leaves the
// object as it is and also gives true; a refused write "RemoveqorXData: unable
// to remove xData (%s)" and false.
bool RemoveqorXData(acad::AcDbObject* object);

// The first 1071; 0 when the chain has none; without a chain 0 for a layer
// record and cDrawOrderNone for any other object.
std::int32_t GetXDataOrderEnt(const acad::AcDbObject* object);
std::int32_t GetXDataOrder(acad::AcDbDatabase* database, acad::AcDbObjectId object);
void SetXDataOrderEnt(acad::AcDbObject* object, std::int32_t order);
void SetXDataOrder(acad::AcDbDatabase* database, acad::AcDbObjectId entity, std::int32_t order);

// The first 1070 equal to 1; without a 1070 the default is stored (as
// SetXDataVisible) and answered, whether the write succeeded or not.
bool GetXDataVisible(acad::AcDbObject* object, bool defaultVisible);
void SetXDataVisible(acad::AcDbObject* object, bool visible);

// The first 1070 as an unsigned value; only 0 to 3 are a mode (mode is left
// unchanged otherwise).
bool GetXDataAreaFillMode(const acad::AcDbObject* entity, std::uint8_t& mode);
// Sets every 1070 of the chain.
void SetXDataAreaFillMode(acad::AcDbObject* object, std::uint8_t mode);

// True when the chain has a 1012 and a 1070; each found one is copied out.
bool GetXDataTextBanner(const acad::AcDbObject* object, acad::AcGePoint3d& point, bool& shown);
void SetXDataTextBanner(acad::AcDbObject* object, const acad::AcGePoint3d& point, bool shown);

// The position of a text at the text scale; a scale without a group of its own
// reads the positions of scale 1. Outputs whose item is missing keep their value.
bool GetXDataTextPos(const acad::AcDbObject* object, double scale, acad::AcGePoint3d& position,
                     acad::AcGeVector3d& direction, acad::AcGePoint3d& alignment);
void SetXDataTextPos(acad::AcDbObject* object, double scale, const acad::AcGePoint3d& position,
                     const acad::AcGeVector3d& direction, const acad::AcGePoint3d& alignment);

// True only when both texts are there and not empty.
bool GetXDataNasData(const acad::AcDbObject* object, qorString& className, qorString& gmlId);
// False when the object cannot be switched to write or the host refuses the data.
bool SetXDataNasData(acad::AcDbObject* object, qorString className, qorString gmlId);
// The link's group set in a chain of the application, written by the caller.
void SetXDataNasDataItems(acad::resbuf* chain, const qorString& className, const qorString& gmlId);
bool GetXDataElemKind(const acad::AcDbObject* object, qorString& kind);
bool SetXDataElemKind(acad::AcDbObject* object, qorString kind);

// --- Format of the entries ----------------------------------------------------

// A group "{", 1042 equal to the scale (kernel tolerance), then a 1011.
bool IsXDataTextPosGroup(const acad::resbuf* item, double scale);
// A group of exactly "{", 1000, 1000, "}" whose first text differs from / equals
// "ID_ElemKind" (without case).
bool IsXDataNasDataGroup(const acad::resbuf* item);
bool IsXDataElemKindGroup(const acad::resbuf* item);
// The first 1011, 1010 and 1013 outside groups; true when all three are there.
bool FindXDataTextPosTop(acad::resbuf* chain, acad::resbuf*& pos1011, acad::resbuf*& align1010,
                         acad::resbuf*& dir1013);
// Scale 1 as FindXDataTextPosTop, any other the items of that scale's group.
bool FindXDataTextPos(acad::resbuf* chain, double scale, acad::resbuf*& pos1011, acad::resbuf*& align1010,
                      acad::resbuf*& dir1013);
// After the item: for scale 1 the three items alone, for any other the group
// "{", 1042, 1011, 1010, 1013, "}".
void AppendXDataTextPos(acad::resbuf* last, double scale, const acad::AcGePoint3d& position,
                        const acad::AcGeVector3d& direction, const acad::AcGePoint3d& alignment);
// The first 1012 and the first 1070; true when both are there.
bool FindXDataTextBanner(acad::resbuf* chain, acad::resbuf*& item1012, acad::resbuf*& item1070);
// The two items 1012 point, 1070 shown; first is the 1012.
void NewXDataTextBanner(acad::resbuf*& first, const acad::AcGePoint3d& point, bool shown);
