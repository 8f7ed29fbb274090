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
  virtual bool equals(const DtNdaLageAdr& other) const;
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

  virtual qorString toString() const;
  virtual void assign(const DtNdaGeomWkb& other) { *this = other; }

  qorString gmlId;
  qorMemBuf wkb;  // a private copy of the row's bytes
  DtNdaSigList signatures;
  qorString crs;
};

using DtNdaGeomWkbList = qorArray<DtNdaGeomWkb, qorArrayObjectCopy<DtNdaGeomWkb>>;

// The presentation objects of the presentation tables: the common part (never
// made alone), the line object, the point object with rotation and scale, the
// text and the line text, which has no rotation of its own.
class DtNdaPresApFPO : public DtNdaObject {
 public:
  virtual void copySnr(const DtNdaPresApFPO& other) { snr = other.snr; }
  virtual const qorMemBuf& getWkb() const { return wkb; }

  int32_t snr = 0;
  qorMemBuf wkb;
  qorString crs;
};

class DtNdaPresApLPO : public DtNdaPresApFPO {
 public:
  DtNdaPresApLPO() : dzdv(0, 8) {}
  DtNdaPresApLPO(const DtNdaPresApLPO& other) : DtNdaPresApLPO() { DtNdaPresApLPO::assign(other); }
  DtNdaPresApLPO& operator=(const DtNdaPresApLPO& other) {
    assign(other);
    return *this;
  }
  // Lists of records read row by row take them over without copying bytes and texts.
  DtNdaPresApLPO(DtNdaPresApLPO&&) noexcept = default;
  DtNdaPresApLPO& operator=(DtNdaPresApLPO&&) noexcept = default;

  virtual qorString toString() const;
  virtual void assign(const DtNdaPresApLPO& other);

  qorString gmlId;
  qorArray<qorString> dzdv;
  int32_t dpr = 0;
  qorString art;

 protected:
  // " [<name>: gmlId=... / art=..." of the point, text and line-text dumps.
  qorString dumpHead(const wchar_t* name) const;
};

class DtNdaPresApPPO : public DtNdaPresApLPO {
 public:
  DtNdaPresApPPO() = default;
  DtNdaPresApPPO(const DtNdaPresApPPO& other) : DtNdaPresApLPO(other) { dwi = other.dwi, ska = other.ska; }
  DtNdaPresApPPO& operator=(const DtNdaPresApPPO& other) {
    assign(other);
    return *this;
  }
  DtNdaPresApPPO(DtNdaPresApPPO&&) noexcept = default;
  DtNdaPresApPPO& operator=(DtNdaPresApPPO&&) noexcept = default;

  virtual double getDwi() const { return dwi; }
  virtual void setDwi(double value) { dwi = value; }
  virtual void assign(const DtNdaPresApPPO& other);
  qorString toString() const override;
  using DtNdaPresApLPO::assign;

  double dwi = 0.0;
  double ska = 1.0;
};

class DtNdaPresApPTO : public DtNdaPresApPPO {
 public:
  DtNdaPresApPTO() = default;
  DtNdaPresApPTO(const DtNdaPresApPTO& other) : DtNdaPresApPPO(other) { copyText(other); }
  DtNdaPresApPTO& operator=(const DtNdaPresApPTO& other) {
    assign(other);
    return *this;
  }
  DtNdaPresApPTO(DtNdaPresApPTO&&) noexcept = default;
  DtNdaPresApPTO& operator=(DtNdaPresApPTO&&) noexcept = default;

  virtual void assign(const DtNdaPresApPTO& other);
  qorString toString() const override;
  using DtNdaPresApPPO::assign;

  qorString sit;
  double fsp = 0.0;
  char fha = 0;
  char fva = 0;

 private:
  void copyText(const DtNdaPresApPTO& other);
};

class DtNdaPresApLTO : public DtNdaPresApPTO {
 public:
  double getDwi() const override { return 0.0; }
  void setDwi(double) override {}
};

using DtNdaPresApLPOList = qorArray<DtNdaPresApLPO, qorArrayObjectCopy<DtNdaPresApLPO>>;
using DtNdaPresApPPOList = qorArray<DtNdaPresApPPO, qorArrayObjectCopy<DtNdaPresApPPO>>;
using DtNdaPresApPTOList = qorArray<DtNdaPresApPTO, qorArrayObjectCopy<DtNdaPresApPTO>>;
using DtNdaPresApLTOList = qorArray<DtNdaPresApLTO, qorArrayObjectCopy<DtNdaPresApLTO>>;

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
