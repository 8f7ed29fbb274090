// The host's symbol tables: named records, names compared without case, walked
// in the order they were added. Block records hold entities.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObject.h"

namespace acad {

class AcDbEntity;
class AcDbSortentsTable;
class AcDbSymbolTableIterator;
class AcDbBlockTableRecordIterator;

namespace detail {
// The record of that name in the table, erased ones left out, without opening
// anything: how the host's own readers find records.
AcDbObjectId findRecord(AcDbObjectId table, std::wstring_view name);
}  // namespace detail

class AcDbSymbolTableRecord : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSymbolTableRecord)
  ErrorStatus getName(std::wstring& name) const;
  const std::wstring& name() const { return name_; }
  // A record in a table may not take the name of another record of it.
  ErrorStatus setName(const wchar_t* name);
  // Whether the record comes from an external reference: the host names such
  // records after the reference, "xref|name".
  bool isDependent() const { return name_.find(L'|') != std::wstring::npos; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Both subclass markers, the name (2) and the flags (70); a record class
  // writes its own groups after them.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // The standard flags of the record (70).
  virtual int16_t dxfFlags() const { return 0; }

 private:
  std::wstring name_;
};

class AcDbSymbolTable : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSymbolTable)
  ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord = false) const;
  ErrorStatus getAt(const wchar_t* name, AcDbSymbolTableRecord*& record, OpenMode mode) const;
  bool has(const wchar_t* name) const;
  // Adds the record (open for write, named, not yet resident); eDuplicateKey when
  // the name is taken.
  ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
  ErrorStatus add(AcDbSymbolTableRecord* record);
  std::unique_ptr<AcDbSymbolTableIterator> newIterator() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // The head of the table in the file: handle, no owner (the tables stand
  // beside the named-object dictionary there), the record count. The records
  // follow in the file, each naming the table as its owner.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // The record class the table takes.
  virtual AcRxClass* recordClass() const = 0;

 private:
  friend class AcDbDatabase;  // the DXF reader collects the records by owner
  friend class AcDbSymbolTableIterator;
  friend class AcDbSymbolTableRecord;
  friend class AcDbEntity;
  friend class AcDbLayerTable;  // usage data walks the blocks
  friend class AcDbBlockTableRecord;  // so do the references to a block
  friend AcDbObjectId detail::findRecord(AcDbObjectId table, std::wstring_view name);
  AcDbObjectId findRecord(std::wstring_view name, bool erasedToo) const;
  std::vector<AcDbObjectId> records_;
};

class AcDbSymbolTableIterator {
 public:
  explicit AcDbSymbolTableIterator(std::vector<AcDbObjectId> records) : records_(std::move(records)) { skipErased(); }
  bool done() const { return at_ >= records_.size(); }
  void step() {
    ++at_;
    skipErased();
  }
  AcDbObjectId getRecordId() const { return done() ? AcDbObjectId::kNull : records_[at_]; }

 private:
  void skipErased() {
    while (!done() && records_[at_].isErased()) ++at_;
  }
  std::vector<AcDbObjectId> records_;
  size_t at_ = 0;
};

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbBlockTableRecord)
  // Makes the entity resident and owned by the block; the record must be open
  // for write. The entity stays open for write.
  ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  ErrorStatus appendAcDbEntity(AcDbEntity* entity);
  std::unique_ptr<AcDbBlockTableRecordIterator> newIterator() const;
  bool isLayout() const;
  // The block's draw-order table, opened in the mode; with createIfNecessary a
  // missing one is made (the record must then be open for write,
  // eNotOpenForWrite otherwise); without it a missing one gives eKeyNotFound.
  ErrorStatus getSortentsTable(AcDbSortentsTable*& table, OpenMode mode, bool createIfNecessary);

  // The base point: the block's point that lands on a reference's position.
  AcGePoint3d origin() const;
  ErrorStatus setOrigin(const AcGePoint3d& origin);
  // Whether references to the block may be exploded (true in a new record).
  bool explodable() const;
  ErrorStatus setExplodable(bool explodable);
  // What scaling references may take: any (a new record's) or uniform only.
  enum BlockScaling : int { kAny = 0, kUniform = 1 };
  BlockScaling blockScaling() const;
  ErrorStatus setBlockScaling(BlockScaling scaling);
  // The block's units, as INSUNITS numbers them (0..24; 0, none, in a new
  // record); eInvalidInput outside.
  int16_t blockInsertUnits() const;
  ErrorStatus setBlockInsertUnits(int16_t units);
  // The drawing an external reference's block stands for; a block with one
  // is an external reference (the host's attach sets it).
  const std::wstring& pathName() const;
  ErrorStatus setPathName(const wchar_t* path);
  bool isFromExternalReference() const;

  // The block references to this block, in any block of the drawing, erased
  // ones left out; with directOnly false also those to blocks that hold a
  // reference to it, at any depth. The stand-in keeps no stale references,
  // so forceValidity changes nothing.
  ErrorStatus getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly = true, bool forceValidity = false) const;
  // Moves the entities, each owned by another block of this drawing, into
  // this one (open for write) at its end. An entity this block owns already
  // stays where it is and makes the answer eInvalidIndex (24), after the
  // others have moved. Nothing moves when one of them is no entity of a block
  // of this drawing (eNullObjectId, eWrongDatabase, eWasErased,
  // eNotThatKindOfClass, eWrongObjectType for one a block does not own).
  ErrorStatus assumeOwnershipOf(const AcDbObjectIdArray& entitiesToMove);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // The record's groups (insertion units 70, explodable 280, scaling 281);
  // its entities stand in the file's block or entity section, each naming the
  // record as its owner, after the BLOCK entity that carries the base point.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbDatabase;  // the DXF reader collects the entities by owner
  friend class AcDbLayerTable;
  friend class AcDbBlockReference;  // its transform starts at the base point
  // The fields after the entities (DbBlocks.cpp); a record of an older file
  // has none and reads with the defaults.
  void dwgOutBlockFields(AcDbDwgFiler* filer) const;
  ErrorStatus dwgInBlockFields(AcDbDwgFiler* filer);
  std::vector<AcDbObjectId> entities_;
  AcGePoint3d origin_;
  bool explodable_ = true;
  BlockScaling scaling_ = kAny;
  int16_t insertUnits_ = 0;
  std::wstring pathName_;
};

// Walks the entities of a block in order of appending, erased ones left out.
class AcDbBlockTableRecordIterator {
 public:
  explicit AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> entities) : entities_(std::move(entities)) {
    skipErased();
  }
  bool done() const { return at_ >= entities_.size(); }
  void step() {
    ++at_;
    skipErased();
  }
  AcDbObjectId getEntityId() const { return done() ? AcDbObjectId::kNull : entities_[at_]; }
  ErrorStatus getEntity(AcDbEntity*& entity, OpenMode mode) const;

 private:
  void skipErased() {
    while (!done() && entities_[at_].isErased()) ++at_;
  }
  std::vector<AcDbObjectId> entities_;
  size_t at_ = 0;
};

class AcDbBlockTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbBlockTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbBlockTableRecord::desc(); }
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLayerTableRecord)
  bool isLocked() const { return locked_; }
  void setIsLocked(bool locked);
  bool isFrozen() const { return frozen_; }
  // The drawing's current layer cannot be frozen: eInvalidInput (3).
  ErrorStatus setIsFrozen(bool frozen);
  bool isOff() const { return off_; }
  void setIsOff(bool off);
  bool isHidden() const { return hidden_; }
  // Succeeds, for xref-dependent records too, unless a test scripted the host
  // to refuse those (acadScriptDependentHiddenRefusal).
  ErrorStatus setIsHidden(bool hidden);
  // Index 7 in a new record.
  AcCmColor color() const;
  ErrorStatus setColor(const AcCmColor& color);
  // "Continuous" of the record's drawing when none was set.
  AcDbObjectId linetypeObjectId() const;
  // A line-type record of the same drawing (eInvalidInput otherwise).
  ErrorStatus setLinetypeObjectId(AcDbObjectId linetype);
  LineWeight lineWeight() const { return lineWeight_; }
  // 0..211 or the default weight (-3); by layer and by block are refused.
  ErrorStatus setLineWeight(LineWeight weight);
  // Of an external reference: its name holds "|", or the host's parts made it
  // so (acadSetXrefDependent).
  bool isDependent() const;
  // Whether an entity of the drawing lies on the layer, as found by the
  // table's last generateUsageData; true before any (the host cannot tell).
  bool isInUse() const { return inUse_; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Frozen (1), locked (4) and xref-dependent (16) are flags, off a negative
  // colour, a true colour group 420; hidden has no group in the format and is
  // not written.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  int16_t dxfFlags() const override {
    return static_cast<int16_t>((frozen_ ? 1 : 0) | (locked_ ? 4 : 0) | (isDependent() ? 16 : 0));
  }

 private:
  friend class AcDbLayerTable;
  friend class AcDbDatabase;  // resolves the line type a DXF file names
  friend void acadSetXrefDependent(AcDbLayerTableRecord* record, bool dependent);
  bool locked_ = false, frozen_ = false, off_ = false, hidden_ = false, dependent_ = false, inUse_ = true;
  AcCmColor color_ = [] {
    AcCmColor white;
    white.setColorIndex(7);
    return white;
  }();
  AcDbObjectId linetype_;
  LineWeight lineWeight_ = kLnWtByLwDefault;
  std::wstring dxfLinetype_;
};

class AcDbLayerTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLayerTable)
  // Sets every record's in-use flag: the layers entities of any block lie on,
  // layer "0" and the current layer.
  void generateUsageData();

 protected:
  AcRxClass* recordClass() const override { return AcDbLayerTableRecord::desc(); }
};

// The host's parts (an attached external reference) and tests: marks a record
// xref-dependent without a "|" in its name.
void acadSetXrefDependent(AcDbLayerTableRecord* record, bool dependent);
// For tests: the host refuses the hidden-state change of xref-dependent layer
// records with this status; eOk (the default) lets it succeed.
void acadScriptDependentHiddenRefusal(ErrorStatus status);

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRegAppTableRecord)
};

class AcDbRegAppTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRegAppTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbRegAppTableRecord::desc(); }
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
  // A line type without dashes (the stand-in keeps no pattern).
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

class AcDbLinetypeTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLinetypeTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbLinetypeTableRecord::desc(); }
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
  // A style of variable height on the host's standard font.
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

class AcDbTextStyleTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbTextStyleTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbTextStyleTableRecord::desc(); }
};

// Model space's name, and paper space's.
inline constexpr const wchar_t* ACDB_MODEL_SPACE = L"*Model_Space";
inline constexpr const wchar_t* ACDB_PAPER_SPACE = L"*Paper_Space";

}  // namespace acad

// The view records and their tables.
#include "platform/acad/DbViewTables.h"
