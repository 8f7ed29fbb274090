// The drawing's annotation scales as the host's object-context manager shows
// them: one collection per drawing ("ACDB_ANNOTATIONSCALES"), a view of the
// scale objects of the scale list ("ACAD_SCALELIST", DbScale.h), and the
// current one (CANNOSCALE), which the drawing keeps by the scale object's id
// and files with its header. A new drawing has the scale "1:1" (paper 1,
// drawing 1, the unit scale), current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/acad/AcString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbDatabase;
class AcDbScale;

inline constexpr wchar_t ACDB_ANNOTATIONSCALES_COLLECTION[] = L"ACDB_ANNOTATIONSCALES";

// One context of a collection; the collection hands out copies that the
// caller deletes.
class AcDbObjectContext {
 public:
  virtual ~AcDbObjectContext() = default;
  virtual ErrorStatus getName(AcString& name) const = 0;
  virtual ErrorStatus setName(const wchar_t* name) = 0;
  virtual const wchar_t* collectionName() const = 0;
  // What tells contexts of one collection apart: the id of the object behind
  // the context as a number; 0 for a context that is in no collection yet.
  virtual intptr_t uniqueIdentifier() const = 0;
};

class AcDbObjectContextCollection;
namespace detail {
void addDefaultScale(AcDbDatabase& database);
}  // namespace detail

class AcDbAnnotationScale : public AcDbObjectContext {
 public:
  // Null for a context of another kind.
  static AcDbAnnotationScale* cast(AcDbObjectContext* context) { return dynamic_cast<AcDbAnnotationScale*>(context); }
  static const AcDbAnnotationScale* cast(const AcDbObjectContext* context) {
    return dynamic_cast<const AcDbAnnotationScale*>(context);
  }

  ErrorStatus getName(AcString& name) const override;
  ErrorStatus setName(const wchar_t* name) override;
  const wchar_t* collectionName() const override { return ACDB_ANNOTATIONSCALES_COLLECTION; }
  intptr_t uniqueIdentifier() const override;
  ErrorStatus getPaperUnits(double& units) const;
  ErrorStatus getDrawingUnits(double& units) const;
  ErrorStatus setPaperUnits(double units);
  ErrorStatus setDrawingUnits(double units);
  // Paper units / drawing units; eInvalidInput for drawing units of 0, which
  // give no factor.
  ErrorStatus getScale(double& scale) const;
  ErrorStatus getIsTemporaryScale(bool& temporary) const;
  // Whether the context is the one of that scale object.
  bool matchScaleId(AcDbObjectId scaleId) const { return !scaleId.isNull() && scaleId == scaleId_; }

 private:
  friend class AcDbObjectContextCollection;
  std::wstring name_;
  double paperUnits_ = 1, drawingUnits_ = 1;
  bool temporary_ = false;
  AcDbObjectId scaleId_;  // null until it is in the collection
};

class AcDbObjectContextCollectionIterator {
 public:
  explicit AcDbObjectContextCollectionIterator(std::vector<std::unique_ptr<AcDbObjectContext>> contexts)
      : contexts_(std::move(contexts)) {}
  ErrorStatus start();
  bool next();
  bool done() const { return at_ >= contexts_.size(); }
  // A new copy of the context at the iterator, which the caller deletes.
  ErrorStatus getContext(AcDbObjectContext*& context) const;

 private:
  std::vector<std::unique_ptr<AcDbObjectContext>> contexts_;
  size_t at_ = 0;
};

// The annotation scales of one drawing. Each call reads the scale list as it
// is: scales added or erased through the dictionary show at once.
class AcDbObjectContextCollection {
 public:
  explicit AcDbObjectContextCollection(AcDbDatabase* database) : database_(database) {}
  const wchar_t* name() const { return ACDB_ANNOTATIONSCALES_COLLECTION; }
  // A new scale object in the scale list under the next key "A<n>", with the
  // context's name and units; eInvalidInput for a context without name or of
  // another kind, eDuplicateKey for a name that is there (names compare
  // exactly). The scale list must not be open for write elsewhere.
  ErrorStatus addContext(const AcDbObjectContext* context);
  // Erases the scale object; eKeyNotFound for a name the list lacks.
  ErrorStatus removeContext(const wchar_t* name);
  bool hasContext(const wchar_t* name) const;
  // A new copy of the scale of that name, or null.
  AcDbObjectContext* getContext(const wchar_t* name) const;
  // A new iterator over copies of the scales in the order of the scale list's
  // keys; the caller deletes it.
  AcDbObjectContextCollectionIterator* newIterator() const;

  // The current scale (CANNOSCALE), as a new copy the caller deletes; null
  // when none is current (its scale was erased). The requesting object is
  // the host's hook for per-object defaults and is not looked at.
  AcDbObjectContext* currentContext(const void* requestingObject = nullptr) const;
  // eKeyNotFound for a context the collection lacks (found by name), eInvalidInput
  // for a null one.
  ErrorStatus setCurrentContext(const AcDbObjectContext* context);

  // The scale object of that name, null when none: for the host's own parts
  // (CANNOSCALE filed by id, the contexts of annotative objects).
  AcDbObjectId scaleIdOf(const wchar_t* name) const;
  AcDbObjectId currentScaleId() const;
  // Sets the current scale by its object id without marking the drawing changed
  // (reading a drawing); eInvalidInput for an id that is no scale of the list.
  ErrorStatus restoreCurrent(AcDbObjectId scaleId);

 private:
  friend void detail::addDefaultScale(AcDbDatabase& database);
  // The live scale objects of the list in key order.
  std::vector<AcDbObjectId> scaleIds() const;
  AcDbObjectId scaleListId() const;
  // The context of a scale object; null when it cannot be read (open for
  // write elsewhere).
  static std::unique_ptr<AcDbAnnotationScale> contextOf(AcDbObjectId scaleId);

  AcDbDatabase* database_;
  AcDbObjectId current_;
};

class AcDbObjectContextManager {
 public:
  explicit AcDbObjectContextManager(AcDbDatabase* database) : annotationScales_(database) {}
  // The collection of that name; null for any other than the annotation scales.
  AcDbObjectContextCollection* contextCollection(const wchar_t* name);

 private:
  AcDbObjectContextCollection annotationScales_;
};

namespace detail {
// A drawing whose scale list holds no scale (a new one, or one read from a
// file of an older stand-in) gets "1:1", made current; a list with scales but
// none current gets its first made current.
void addDefaultScale(AcDbDatabase& database);
}  // namespace detail

}  // namespace acad
