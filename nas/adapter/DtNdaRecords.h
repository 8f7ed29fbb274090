// The value records the adapter and its managers hand around: one table of the
// table map with its columns, a location designation, a row of "_nas_info", a
// signature triple and one stored geometry. All are copied by value; a column
// item owns the field of the value it last read, and every copy clones it.
#pragma once

#include <cstdint>
#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorString.h"

namespace NAS {

class DatabaseFieldBase;

class DtNdaObject {
 public:
  DtNdaObject() = default;
  DtNdaObject(const DtNdaObject&) = default;
  DtNdaObject& operator=(const DtNdaObject&) = default;
  virtual ~DtNdaObject() = default;
};

class DtNdaDbColItem : public DtNdaObject {
 public:
  DtNdaDbColItem() = default;
  DtNdaDbColItem(const qorString& name, const qorString& typeName);
  DtNdaDbColItem(const DtNdaDbColItem& other);
  DtNdaDbColItem& operator=(const DtNdaDbColItem& other);
  ~DtNdaDbColItem() override;

  virtual void assign(const DtNdaDbColItem& other);
  // Frees the item's field and keeps a clone of the given one (null for null).
  void setField(const DatabaseFieldBase* value);

  qorString name;
  qorString typeName;
  DatabaseFieldBase* field = nullptr;
};

class DtNdaDbTbl : public DtNdaObject, public std::map<qorString, DtNdaDbColItem> {
 public:
  DtNdaDbTbl() = default;
  DtNdaDbTbl(const DtNdaDbTbl& other) : DtNdaObject(other), std::map<qorString, DtNdaDbColItem>(other) { copyFlags(other); }
  DtNdaDbTbl& operator=(const DtNdaDbTbl& other) {
    assign(other);
    return *this;
  }

  virtual void clear();
  virtual qorString toString() const;
  virtual void assign(const DtNdaDbTbl& other);

  qorString tblName;
  bool hasGeom = false;
  bool hasGeomProxy = false;
  bool hasMinMax = false;
  bool hasSnr = false;

 private:
  void copyFlags(const DtNdaDbTbl& other);
};

class DtNdaLageAdr : public DtNdaObject {
 public:
  DtNdaLageAdr() = default;
  DtNdaLageAdr(const qorString& gemeinde, const qorString& lage, const qorString& nummer, const qorString& gmlId,
               int32_t kind);

  // The same location object: the gml ids are equal, letter case counting.
  virtual bool isEqual(const DtNdaLageAdr& other) const;
  virtual qorString toString() const;
  virtual void assign(const DtNdaLageAdr& other) { *this = other; }

  qorString gemeinde;
  qorString lage;
  qorString nummer;
  qorString gmlId;
  int32_t kind = -1;  // 0 without, 1 with house number, 2 with pseudo number
};

class DtNdaNasInfo : public DtNdaObject {
 public:
  virtual void assign(const DtNdaNasInfo& other) { *this = other; }

  qorString imp_datum;
  qorString pf_name;
  qorString antr_nr;
  qorString auftr_nr;
  qorString pk_datum;
  int32_t ges_zahl = 0;
  int32_t lfd_nr = 0;
  qorString pk_profil_kn;
  qorString pk_sw_ecke;
};

// The values at one index of an object's three signature-number arrays.
class DtNdaSig : public DtNdaObject {
 public:
  DtNdaSig() = default;
  DtNdaSig(int32_t areaSignature, int32_t lineSignature, int32_t pointSignature)
      : areaSignature(areaSignature), lineSignature(lineSignature), pointSignature(pointSignature) {}

  int32_t areaSignature = -1;
  int32_t lineSignature = -1;
  int32_t pointSignature = -1;
};

using DtNdaSigList = qorArray<DtNdaSig, qorArrayObjectCopy<DtNdaSig>>;

class DtNdaGeomWkb : public DtNdaObject {
 public:
  DtNdaGeomWkb() : signatures(0, 8) {}
  DtNdaGeomWkb(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs, const DtNdaSigList& signatures);

  virtual void assign(const DtNdaGeomWkb& other) { *this = other; }

  qorString gmlId;
  qorMemBuf wkb;  // a private copy of the row's bytes
  DtNdaSigList signatures;
  qorString crs;
};

using DtNdaGeomWkbList = qorArray<DtNdaGeomWkb, qorArrayObjectCopy<DtNdaGeomWkb>>;

// Called once per geometry row; the buffer and the list live only during the call.
class DtNdaGeomWkbCB {
 public:
  virtual ~DtNdaGeomWkbCB() = default;
  virtual void onGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                          const DtNdaSigList& signatures) = 0;
};

// Collects the rows.
class NasDbAdaptWkbCB : public DtNdaGeomWkbCB {
 public:
  void onGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                  const DtNdaSigList& signatures) override;

  DtNdaGeomWkbList geoms{0, 8};
};

// A survey point; the survey-point manager fills it.
class DtNdaVermPkt : public DtNdaObject {
 public:
  virtual void assign(const DtNdaVermPkt& other) { *this = other; }
  // 0 to 3 are states; anything larger is stored as 0.
  void setState(unsigned value) { state = value <= 3 ? static_cast<int32_t>(value) : 0; }

  qorString pkn;
  int32_t pointKind = 0;
  int32_t state = 0;
  qorString crs;
  double x = 0, y = 0, z = 0;
  bool kds = false;
  int32_t kst = 0, gwt = 0, gst = 0, vwl = 0, lzk = 0;
};

}  // namespace NAS
