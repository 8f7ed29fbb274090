// The drawing's annotation scales as the host's object-context manager shows
// them: one collection per drawing ("ACDB_ANNOTATIONSCALES") of scales with a
// name, paper units and drawing units, and the current one (CANNOSCALE). A new
// drawing has the scale "1:1" (paper 1, drawing 1), current. Scales are kept
// while the drawing is open, not filed with it: an opened drawing starts with
// "1:1" again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/AcString.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

inline constexpr wchar_t ACDB_ANNOTATIONSCALES_COLLECTION[] = L"ACDB_ANNOTATIONSCALES";

// One context of a collection; the collection hands out copies that the
// caller deletes.
class AcDbObjectContext {
 public:
  virtual ~AcDbObjectContext() = default;
  virtual ErrorStatus getName(AcString& name) const = 0;
  virtual ErrorStatus setName(const wchar_t* name) = 0;
  virtual const wchar_t* collectionName() const = 0;
};

class AcDbAnnotationScale : public AcDbObjectContext {
 public:
  // Null for a context of another kind.
  static AcDbAnnotationScale* cast(AcDbObjectContext* context) { return dynamic_cast<AcDbAnnotationScale*>(context); }

  ErrorStatus getName(AcString& name) const override;
  ErrorStatus setName(const wchar_t* name) override;
  const wchar_t* collectionName() const override { return ACDB_ANNOTATIONSCALES_COLLECTION; }
  ErrorStatus getPaperUnits(double& units) const;
  ErrorStatus getDrawingUnits(double& units) const;
  ErrorStatus setPaperUnits(double units);
  ErrorStatus setDrawingUnits(double units);
  // Paper units / drawing units; eInvalidInput for drawing units of 0, which
  // give no factor.
  ErrorStatus getScale(double& scale) const;

 private:
  std::wstring name_;
  double paperUnits_ = 1, drawingUnits_ = 1;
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

class AcDbObjectContextCollection {
 public:
  const wchar_t* name() const { return ACDB_ANNOTATIONSCALES_COLLECTION; }
  // A copy of the scale; eInvalidInput for a context without name or of another
  // kind, eDuplicateKey for a name that is there (names compare exactly).
  ErrorStatus addContext(const AcDbObjectContext* context);
  ErrorStatus removeContext(const wchar_t* name);
  bool hasContext(const wchar_t* name) const;
  // A new copy of the scale of that name, or null.
  AcDbObjectContext* getContext(const wchar_t* name) const;
  // A new iterator over copies of the scales in order of adding; the caller
  // deletes it.
  AcDbObjectContextCollectionIterator* newIterator() const;

  // The current scale (CANNOSCALE), as a new copy the caller deletes; null
  // when none is current.
  AcDbAnnotationScale* current() const;
  // eKeyNotFound for a scale of a name the collection lacks.
  ErrorStatus setCurrent(const AcDbAnnotationScale& scale);

 private:
  std::vector<AcDbAnnotationScale> scales_{defaultScale()};
  std::wstring current_ = L"1:1";
  static AcDbAnnotationScale defaultScale();
};

class AcDbObjectContextManager {
 public:
  // The collection of that name; null for any other than the annotation scales.
  AcDbObjectContextCollection* contextCollection(const wchar_t* name);

 private:
  AcDbObjectContextCollection annotationScales_;
};

}  // namespace acad
