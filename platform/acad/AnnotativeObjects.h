// Annotative objects: the host's protocol extensions of texts (attributes and
// attribute definitions with them), multi-line texts and leaders, found with
// queryX on the object:
//
//   AcDbAnnotativeObjectPE      annotative or not, forced visible in all scales
//   AcDbObjectContextPE         the annotation scales the object carries
//                               (an AcDbObjectContextInterface)
//
// Both keep their state where the host keeps it, so that filing, copies and
// DXF carry it with the object: the flags are extended data of the
// application "AcadAnnotative" (1000 "AnnotativeData", 1002 "{", 1070 1, 1070
// annotative, 1002 "}", and 1000 "AnnoAllVisible", 1070 1 while forced), the
// scales are context-data objects, one per scale with a hard pointer to its
// scale object, in the extension dictionary under "AcDbContextDataManager" /
// "ACDB_ANNOTATIONSCALES". A scale-dependent geometry per context is not kept:
// every context shows the object as it is.
#pragma once

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbObject.h"

namespace acad {

inline constexpr wchar_t ACAD_ANNOTATIVE_APP[] = L"AcadAnnotative";
inline constexpr wchar_t ACDB_CONTEXT_DATA_MANAGER[] = L"AcDbContextDataManager";

class AcDbAnnotativeObjectPE : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbAnnotativeObjectPE)
  virtual bool annotative(AcDbObject* object) const;
  // Needs the object open for write (eNotOpenForWrite). Making an object of a
  // drawing annotative gives it the drawing's current scale when it carries
  // none; making it not annotative takes its scales away.
  virtual ErrorStatus setAnnotative(AcDbObject* object, bool annotative);
  virtual bool forceAnnoAllVisible(AcDbObject* object) const;
  virtual ErrorStatus setForceAnnoAllVisible(AcDbObject* object, bool force) const;
};

class AcDbObjectContextInterface : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbObjectContextInterface)
  virtual bool supportsCollection(const AcDbObject* object, const wchar_t* collectionName) const = 0;
  virtual bool hasContext(const AcDbObject* object, const AcDbObjectContext& context) const = 0;
  virtual ErrorStatus addContext(AcDbObject* object, const AcDbObjectContext& context) const = 0;
  virtual ErrorStatus removeContext(AcDbObject* object, const AcDbObjectContext& context) const = 0;
};

// The host's object-context interface of annotative objects. A context is
// found in the object's drawing by its scale object (a context handed out by
// the collection) or by name (one made by the caller). addContext and
// removeContext need the object open for write (eNotOpenForWrite), in a
// drawing (eNoDatabase) and annotative (eNotApplicable); a scale the drawing
// lacks gives eKeyNotFound, removing one the object does not carry too;
// adding one it carries is eOk and changes nothing.
class AcDbObjectContextPE : public AcDbObjectContextInterface {
 public:
  ACAD_DECLARE_MEMBERS(AcDbObjectContextPE)
  bool supportsCollection(const AcDbObject* object, const wchar_t* collectionName) const override;
  bool hasContext(const AcDbObject* object, const AcDbObjectContext& context) const override;
  ErrorStatus addContext(AcDbObject* object, const AcDbObjectContext& context) const override;
  ErrorStatus removeContext(AcDbObject* object, const AcDbObjectContext& context) const override;
};

// The data an annotative object keeps for one of its scales: the scale object
// and whether it is the object's first (default) context.
class AcDbAnnotScaleObjectContextData : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbAnnotScaleObjectContextData)
  AcDbObjectId scaleId() const;
  ErrorStatus setScaleId(AcDbObjectId scale);
  bool isDefaultContextData() const;
  ErrorStatus setIsDefaultContextData(bool isDefault);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // 100 AcDbObjectContextData, 70 3, 290 default; 100
  // AcDbAnnotScaleObjectContextData, 340 the scale.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcDbObjectId scale_;
  bool default_ = false;
};

// The kinds the host files by the object they belong to.
class AcDbTextObjectContextData : public AcDbAnnotScaleObjectContextData {
 public:
  ACAD_DECLARE_MEMBERS(AcDbTextObjectContextData)
};
class AcDbMTextObjectContextData : public AcDbAnnotScaleObjectContextData {
 public:
  ACAD_DECLARE_MEMBERS(AcDbMTextObjectContextData)
};
class AcDbLeaderObjectContextData : public AcDbAnnotScaleObjectContextData {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLeaderObjectContextData)
};
class AcDbBlkRefObjectContextData : public AcDbAnnotScaleObjectContextData {
 public:
  ACAD_DECLARE_MEMBERS(AcDbBlkRefObjectContextData)
};

namespace detail {
// Puts the two protocol extensions on the host's annotative classes; run once
// the host's classes are registered.
void registerAnnotativeProtocol();
}  // namespace detail

}  // namespace acad
