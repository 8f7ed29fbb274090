// US low-distortion projection records and the keyed lists that hold them.
//
// Ownership runs strictly downwards: a list owns its entries, an entry its record, a
// record its angle objects, a latitude or longitude object its angle, an angle its
// degree record. Copies are deep, so every object is freed exactly once.
#pragma once

#include <map>
#include <utility>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

struct CRS_EXPORT AngleDeg {
  int deg = 0;
  int min = 0;
  double sec = 0.0;
};

// Degree form when dms is set, else rad in radians.
struct CRS_EXPORT Angle {
  Angle() = default;
  Angle(const Angle& other);
  Angle& operator=(const Angle& other);
  ~Angle();
  // Takes the degree record over, freeing the one held before.
  void setDms(AngleDeg* deg);

  AngleDeg* dms = nullptr;
  double rad = 0.0;
};

struct CRS_EXPORT Azimuth : Angle {};
struct CRS_EXPORT Skew : Angle {};

// An angle with its hemisphere letter ("?" until one is read).
struct CRS_EXPORT AngleHem {
  AngleHem() = default;
  explicit AngleHem(Angle* a, qorString h = L"?") : angle(a), hem(h) {}
  AngleHem(const AngleHem& other);
  AngleHem& operator=(const AngleHem& other);
  ~AngleHem();

  Angle* angle = nullptr;
  qorString hem = L"?";
};

struct CRS_EXPORT AbstractLatHem : AngleHem {
  using AngleHem::AngleHem;
};
struct CRS_EXPORT AbstractLonHem : AngleHem {
  using AngleHem::AngleHem;
};
struct CRS_EXPORT LatOrigin : AbstractLatHem {
  using AbstractLatHem::AbstractLatHem;
};
struct CRS_EXPORT ParNorth : AbstractLatHem {
  using AbstractLatHem::AbstractLatHem;
};
struct CRS_EXPORT ParSouth : AbstractLatHem {
  using AbstractLatHem::AbstractLatHem;
};
struct CRS_EXPORT LatMin : AbstractLatHem {
  using AbstractLatHem::AbstractLatHem;
};
struct CRS_EXPORT LatMax : AbstractLatHem {
  using AbstractLatHem::AbstractLatHem;
};
struct CRS_EXPORT LonOrigin : AbstractLonHem {
  using AbstractLonHem::AbstractLonHem;
};
struct CRS_EXPORT LonMin : AbstractLonHem {
  using AbstractLonHem::AbstractLonHem;
};
struct CRS_EXPORT LonMax : AbstractLonHem {
  using AbstractLonHem::AbstractLonHem;
};

// A pointer that owns its object and copies it with itself.
template <class T>
class OwnedCopy {
 public:
  OwnedCopy() = default;
  OwnedCopy(const OwnedCopy& other) : object_(other.object_ ? new T(*other.object_) : nullptr) {}
  OwnedCopy(OwnedCopy&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  OwnedCopy& operator=(OwnedCopy other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~OwnedCopy() { delete object_; }

  T* get() const { return object_; }
  // Takes the object over, freeing the one held before (unless it is the same).
  void reset(T* object) {
    if (object_ != object) delete object_;
    object_ = object;
  }

 private:
  T* object_ = nullptr;
};

// One low-distortion projection. The record owns its ten angle objects: a setter takes
// the new one over and frees the one held before; a copy copies them.
class CRS_EXPORT Ldp {
 public:
  Ldp();
  Ldp(const Ldp& other);
  Ldp(Ldp&& other) noexcept;
  Ldp& operator=(const Ldp& other);
  Ldp& operator=(Ldp&& other) noexcept;
  ~Ldp();

  qorString getId() const { return id_; }
  void setId(qorString id) { id_ = id; }
  qorString getAbbrev() const { return abbrev_; }
  void setAbbrev(qorString abbrev) { abbrev_ = abbrev; }
  qorString getDesc() const { return desc_; }
  void setDesc(qorString desc) { desc_ = desc; }
  int getDatumEpsg() const { return datumEpsg_; }
  void setDatumEpsg(int code) { datumEpsg_ = code; }
  int getElliEpsg() const { return elliEpsg_; }
  void setElliEpsg(int code) { elliEpsg_ = code; }
  int getProjConvEpsg() const { return projConvEpsg_; }
  void setProjConvEpsg(int code) { projConvEpsg_ = code; }
  int getPrimeMerEpsg() const { return primeMerEpsg_; }
  void setPrimeMerEpsg(int code) { primeMerEpsg_ = code; }
  int getUnitEpsg() const { return unitEpsg_; }
  void setUnitEpsg(int code) { unitEpsg_ = code; }

  LatOrigin* getLatOrigin() const { return latOrigin_.get(); }
  void setLatOrigin(LatOrigin* a) { latOrigin_.reset(a); }
  LonOrigin* getLonOrigin() const { return lonOrigin_.get(); }
  void setLonOrigin(LonOrigin* a) { lonOrigin_.reset(a); }
  ParNorth* getParNorth() const { return parNorth_.get(); }
  void setParNorth(ParNorth* a) { parNorth_.reset(a); }
  ParSouth* getParSouth() const { return parSouth_.get(); }
  void setParSouth(ParSouth* a) { parSouth_.reset(a); }
  Azimuth* getAzimuth() const { return azimuth_.get(); }
  void setAzimuth(Azimuth* a) { azimuth_.reset(a); }
  Skew* getSkew() const { return skew_.get(); }
  void setSkew(Skew* a) { skew_.reset(a); }

  double getFalseNorthing() const { return falseNorthing_; }
  void setFalseNorthing(double value) { falseNorthing_ = value; }
  double getFalseEasting() const { return falseEasting_; }
  void setFalseEasting(double value) { falseEasting_ = value; }
  double getScale() const { return scale_; }
  void setScale(double value) { scale_ = value; }
  double getRatio() const { return ratio_; }
  void setRatio(double value) { ratio_ = value; }

  LatMin* getLatMin() const { return latMin_.get(); }
  void setLatMin(LatMin* a) { latMin_.reset(a); }
  LonMin* getLonMin() const { return lonMin_.get(); }
  void setLonMin(LonMin* a) { lonMin_.reset(a); }
  LatMax* getLatMax() const { return latMax_.get(); }
  void setLatMax(LatMax* a) { latMax_.reset(a); }
  LonMax* getLonMax() const { return lonMax_.get(); }
  void setLonMax(LonMax* a) { lonMax_.reset(a); }

 private:
  qorString id_;
  qorString abbrev_;
  qorString desc_;
  int datumEpsg_ = 0;
  int elliEpsg_ = 0;
  int projConvEpsg_ = 0;
  int primeMerEpsg_ = 0;
  int unitEpsg_ = 0;
  OwnedCopy<LatOrigin> latOrigin_;
  OwnedCopy<LonOrigin> lonOrigin_;
  OwnedCopy<ParNorth> parNorth_;
  OwnedCopy<ParSouth> parSouth_;
  OwnedCopy<Azimuth> azimuth_;
  OwnedCopy<Skew> skew_;
  double falseNorthing_ = 0.0;
  double falseEasting_ = 0.0;
  double scale_ = 0.0;
  double ratio_ = 0.0;
  OwnedCopy<LatMin> latMin_;
  OwnedCopy<LonMin> lonMin_;
  OwnedCopy<LatMax> latMax_;
  OwnedCopy<LonMax> lonMax_;
};

using LdpArray = qorArray<Ldp*, qorArrayMemCopy<Ldp*>>;

// Identifiers, tags and keys compare lower-cased, without blanks and without "//".
CRS_EXPORT qorString normalizeLdpText(qorString text);
// "%05d%s" of the ellipsoid code and the normalised identifier; "" when either is missing.
CRS_EXPORT qorString makeLdpKey(int elliEpsg, qorString id);

// One entry of a list: the record it owns and its normalised tag.
struct CRS_EXPORT LdpListEntry {
  LdpListEntry(Ldp* record, qorString normalisedTag) : ldp(record), tag(normalisedTag) {}
  LdpListEntry(const LdpListEntry&) = delete;
  LdpListEntry& operator=(const LdpListEntry&) = delete;
  ~LdpListEntry() { delete ldp; }

  Ldp* ldp;
  qorString tag;
};

// Records by key, at most one per key, enumerated in ascending key order.
class CRS_EXPORT LdpList {
 public:
  using Map = std::map<qorString, LdpListEntry*>;

  LdpList() = default;
  LdpList(const LdpList& other);
  LdpList& operator=(const LdpList&) = delete;
  ~LdpList();

  // Takes the record over and gives true, or gives false for a null record or a key
  // already present; the caller then still owns the record.
  bool insert(Ldp* record, qorString tag);
  Ldp* find(const qorString& key) const;
  int size() const { return static_cast<int>(entries_.size()); }
  const Map& entries() const { return entries_; }
  // Hands the entry's record to the caller; the entry keeps a null record.
  Ldp* release(LdpListEntry* entry);

 private:
  Map entries_;
};

// One list as read from a file: its version, its list (null until the file has one)
// and its description.
struct CRS_EXPORT LdpDef {
  LdpDef() = default;
  LdpDef(const LdpDef& other);
  LdpDef& operator=(const LdpDef&) = delete;
  ~LdpDef() { delete list; }

  int version = 0;
  LdpList* list = nullptr;
  qorString desc;
};

}  // namespace CRS
