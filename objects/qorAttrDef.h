// The persistent definition of one attribute of a user class: the entry of the
// class's "qorAttributes" under the attribute's name. It can carry an index over
// the values the class's objects hold for it: an ordered map from a key text to
// the holding object's id, stored with the record. A text held by several
// objects has one entry for each of them, in the order they claimed it.
//
// A change of one entry records only that entry for undo (the index of a
// large class is too big to file at every write open).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "objects/qorObjClass.h"

// The one-byte data type of user attributes (0 to 14; 11 text, 12 object
// reference, 13 byte block, 14 list of object references).
using TCADUsrAttrType = std::uint8_t;

class qorAttrDef : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorAttrDef";
  static constexpr const wchar_t* kDxfName = L"QORATTRDEF";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  QOR_DECLARE_MEMBERS(qorAttrDef)

  // Byte blocks (type 13) are never reported as indexed.
  bool get_bIndexed() const;
  // A change of the flag empties the index.
  acad::ErrorStatus put_bIndexed(bool indexed);
  TCADUsrAttrType get_AttrType() const;
  acad::ErrorStatus put_AttrType(TCADUsrAttrType type);
  std::int16_t get_StructIndex() const;
  acad::ErrorStatus put_StructIndex(std::int16_t index);
  std::int32_t get_Status() const;
  acad::ErrorStatus put_Status(std::int32_t status);
  const qorString& get_Values() const;
  acad::ErrorStatus put_Values(qorString values);
  const qorString& Get_Name();
  void Set_Name(qorString name);

  bool IndexClear();
  bool IndexDeleteKey(acad::AcDbObjectId id);
  // Another object's entry under the same key stays; the new one follows it.
  bool IndexAddStrValue(acad::AcDbObjectId id, qorString key, bool keepOld);
  bool IndexAddNumValue(acad::AcDbObjectId id, double value, bool keepOld);
  // The first object that claimed the text.
  acad::AcDbObjectId IndexFindStrValue(qorString key) const;
  // The walk in key order; a change of the index ends a walk under way.
  acad::AcDbObjectId IndexFirst(double& value) const;
  acad::AcDbObjectId IndexNext(double& value) const;
  acad::AcDbObjectId IndexFirst(qorString& key) const;
  acad::AcDbObjectId IndexNext(qorString& key) const;
  int IndexCount() const;
  // The entries whose number lies in lower .. upper, by value and, for equal
  // values, in key order; valid until the index changes. Kept beside the
  // index in one block and renewed after a change, so that a range costs its
  // entries, not a pass over the whole index.
  using NumEntry = std::pair<double, acad::AcDbObjectId>;
  std::span<const NumEntry> IndexNumRange(double lower, double upper) const;

  acad::ErrorStatus applyPartialUndo(acad::AcDbDwgFiler* undoFiler, acad::AcRxClass* classObj) override;

 private:
  struct Entry {
    acad::AcDbObjectId id;
    double value;  // the number a numeric key holds, read once
  };
  using Index = std::multimap<qorString, Entry>;
  // Numeric keys begin with the object's id, so each object has one:
  // "%Id-%.17lg", with every digit a double needs to come back unchanged.
  static qorString GetKey(acad::AcDbObjectId id, double value);
  static double GetValueFromKey(const qorString& key, acad::AcDbObjectId id);
  acad::AcDbObjectId Walk(bool first, qorString* key, double* value) const;
  void IndexChanged() const {
    position_ = index_.end();
    byValueValid_ = false;
  }
  void ClearIndex();
  // The entry's coming or going, recorded for undo with its place among
  // entries of the same key; then the change.
  bool AddEntry(acad::AcDbObjectId id, qorString key, double value, bool keepOld);
  void EraseEntry(Index::iterator entry);
  void InsertEntry(const qorString& key, Entry entry, std::int32_t place);
  void RecordEntry(bool added, Index::const_iterator entry);

  bool indexed_ = false;
  Index index_;
  // Each object's entries, so that its entry is found without a pass.
  std::unordered_map<std::int64_t, std::vector<Index::iterator>> byId_;
  mutable Index::const_iterator position_ = index_.end();
  mutable std::vector<NumEntry> byValue_;
  mutable bool byValueValid_ = false;
  TCADUsrAttrType attrType_ = 11;
  std::int16_t structIndex_ = -1;
  std::int32_t status_ = 0;
  qorString values_;
  qorString name_;
};
