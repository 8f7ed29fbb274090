// The host's layer filter tree, as its layer manager shows it: the root "All"
// with the host's own "All Used Layers" and the drawing's filters below it.
// The manager hands out a new copy of the tree (getFilters; the caller owns
// the root, and deleting it deletes every filter below) and takes a tree back
// whole (setFilters; the caller still owns what it passed). The drawing keeps
// its filters as one xrecord, "FILTERS" in the dictionary "ACLYDICTIONARY" of
// the layer table's extension dictionary: per filter in tree order its name
// (1), expression (300) and depth (70, 1 for a top filter); the current
// filter's place in the tree order (91, 0 the root).
#pragma once

#include <string>

#include "platform/acad/AcArray.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbDatabase;

class AcLyLayerFilter {
 public:
  AcLyLayerFilter() = default;
  virtual ~AcLyLayerFilter();
  AcLyLayerFilter(const AcLyLayerFilter&) = delete;
  AcLyLayerFilter& operator=(const AcLyLayerFilter&) = delete;

  const wchar_t* name() const { return name_.c_str(); }
  // eInvalidInput for an empty name or one with a character the host keeps out
  // of names (< > / \ " : ; ? * | , = `); eNotApplicable for a filter that
  // may not be renamed.
  virtual ErrorStatus setName(const wchar_t* name);
  // The host's own filters may not be renamed, deleted or hold others.
  virtual bool allowRename() const { return !system_; }
  virtual bool allowDelete() const { return !system_; }
  virtual bool allowNested() const { return !system_ || !parent_; }
  AcLyLayerFilter* parent() const { return parent_; }
  const AcArray<AcLyLayerFilter*>& getNestedFilters() const { return nested_; }
  // Takes the filter over. eNullObjectPointer for none, eInvalidInput for one
  // that has a parent or a parent that holds none, eDuplicateKey for a name
  // (without case) another filter of the parent has.
  ErrorStatus addNested(AcLyLayerFilter* filter);
  // Hands the filter back to the caller (eKeyNotFound when it is not nested
  // here).
  ErrorStatus removeNested(AcLyLayerFilter* filter);
  // The expression in the host's filter syntax, kept as given; one whose
  // quotes or parentheses do not pair answers eInvalidInput.
  const wchar_t* filterExpression() const { return expression_.c_str(); }
  ErrorStatus setFilterExpression(const wchar_t* expression);

 private:
  friend class AcLyLayerFilterManager;
  std::wstring name_, expression_;
  AcLyLayerFilter* parent_ = nullptr;
  AcArray<AcLyLayerFilter*> nested_;
  bool system_ = false;
};

class AcLyLayerFilterManager {
 public:
  explicit AcLyLayerFilterManager(AcDbDatabase* database) : database_(database) {}
  virtual ~AcLyLayerFilterManager() = default;
  ErrorStatus getFilters(AcLyLayerFilter*& root, AcLyLayerFilter*& current);
  // Writes the tree into the drawing: root (eInvalidInput for none, or for a
  // filter that has a parent) and the current filter (one of the tree; else
  // the root).
  ErrorStatus setFilters(const AcLyLayerFilter* root, const AcLyLayerFilter* current);

 private:
  AcDbDatabase* database_;
};

// The manager of the drawing, null for no database.
AcLyLayerFilterManager* aclyGetLayerFilterManager(AcDbDatabase* database);

// For tests: the host calls of layer filters that answer a status of the
// test's choice instead of doing their work (eOk: as the host does).
enum class LayerFilterCall { kGetFilters, kSetFilters, kSetName, kSetExpression, kAddNested };
void acadScriptLayerFilterStatus(LayerFilterCall call, ErrorStatus status);

}  // namespace acad
