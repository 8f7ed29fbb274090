// The host's symbol tables: named records, names compared without case, walked
// in the order they were added. Block records hold entities.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/ge/GePoint2d.h"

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

  // Whether the table takes the record without a name (eInvalidInput
  // otherwise); nameless records are found by no name.
  virtual bool allowsEmptyName() const { return false; }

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
  // The layout whose block this is; null for a block of no layout (DbLayout.cpp).
  AcDbObjectId getLayoutId() const;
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
  // The state of an external reference's drawing, as the host's reference
  // manager leaves it; kXrfNotAnXref for a block without a path. The host
  // keeps it at run time only: a read drawing starts its references unresolved
  // until they are loaded.
  enum XrefStatus : int {
    kXrfNotAnXref = 0,
    kXrfResolved = 1,
    kXrfUnloaded = 2,
    kXrfUnreferenced = 3,
    kXrfFileNotFound = 4,
    kXrfUnresolved = 5
  };
  XrefStatus xrefStatus() const;
  // For the host's reference manager (and tests standing in for it).
  void setXrefStatus(XrefStatus status);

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
  // Takes back one entity's coming (the others go to the whole image).
  ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;

 private:
  friend class AcDbDatabase;  // the DXF reader collects the entities by owner
  friend class AcDbLayerTable;
  friend class AcDbBlockReference;  // its transform starts at the base point
  // The fields after the entities (DbBlocks.cpp); a record of an older file
  // has none and reads with the defaults.
  void dwgOutBlockFields(AcDbDwgFiler* filer) const;
  ErrorStatus dwgInBlockFields(AcDbDwgFiler* filer);
  // Puts the entity at the end, recording for undo only that it came.
  void addEntity(AcDbObjectId id);
  std::vector<AcDbObjectId> entities_;
  AcGePoint3d origin_;
  bool explodable_ = true;
  BlockScaling scaling_ = kAny;
  int16_t insertUnits_ = 0;
  std::wstring pathName_;
  XrefStatus xrefStatus_ = kXrfUnresolved;
};

// Walks the entities of a block in order of appending, erased ones left out:
// the block's own list by position, up to its end when the walk began (what
// is appended meanwhile is not met). A walk of a large block copies nothing.
class AcDbBlockTableRecordIterator {
 public:
  explicit AcDbBlockTableRecordIterator(const std::vector<AcDbObjectId>& entities)
      : entities_(&entities), end_(entities.size()) {
    skipErased();
  }
  bool done() const { return at_ >= std::min(end_, entities_->size()); }
  void step() {
    ++at_;
    skipErased();
  }
  AcDbObjectId getEntityId() const { return done() ? AcDbObjectId::kNull : (*entities_)[at_]; }
  ErrorStatus getEntity(AcDbEntity*& entity, OpenMode mode) const;

 private:
  void skipErased() {
    while (!done() && (*entities_)[at_].isErased()) ++at_;
  }
  // The block's list; the block stays resident while its database lives.
  const std::vector<AcDbObjectId>* entities_;
  size_t end_;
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
  // Layer "0", "Defpoints" and the drawing's current layer cannot be erased
  // (eNotApplicable), as the host refuses them (DbLayerErase.cpp).
  ErrorStatus subErase(bool erasing) override;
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
// The host's attach of an external reference: a new block record of the name
// with the drawing's path, holding the entities of the drawing's model space
// and resolved; the drawing's layers come along as "block|layer" (layer "0"
// is the host's). eInvalidInput without a host, a file or a name,
// eDuplicateKey for a name the block table holds, otherwise what reading the
// drawing answers (eFileNotFound), with no record made.
ErrorStatus acdbAttachXref(AcDbDatabase* host, const wchar_t* fileName, const wchar_t* blockName,
                           AcDbObjectId& blockId);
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

// A line type: a description and a pattern of up to 12 dashes (> 0 drawn, < 0
// a gap, 0 a dot), each of which may carry a text or a shape element
// (DbLinetypeRecord.cpp).
class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
  static constexpr int kMaxDashes = 12;

  ErrorStatus comments(std::wstring& text) const;
  ErrorStatus setComments(const wchar_t* text);
  double patternLength() const { return patternLength_; }
  // Not negative and finite (eInvalidInput).
  ErrorStatus setPatternLength(double length);
  int numDashes() const { return static_cast<int>(dashes_.size()); }
  // 0..12 (eInvalidInput); dashes beyond the new count go, new ones are gaps of
  // length 0 without elements.
  ErrorStatus setNumDashes(int count);

  // Per dash; an index outside the pattern reads 0 (or none) and is refused
  // by the setters with eInvalidIndex.
  double dashLengthAt(int index) const;
  ErrorStatus setDashLengthAt(int index, double length);
  // The text style of a text element, or the shape-file style of a shape (a
  // text-style record of the same drawing, or null).
  AcDbObjectId shapeStyleAt(int index) const;
  ErrorStatus setShapeStyleAt(int index, AcDbObjectId style);
  // The shape's number in its shape file; 0 for none.
  uint16_t shapeNumberAt(int index) const;
  ErrorStatus setShapeNumberAt(int index, uint16_t number);
  // Of the element, from the end of its dash: along and across the line.
  AcGeVector2d shapeOffsetAt(int index) const;
  ErrorStatus setShapeOffsetAt(int index, const AcGeVector2d& offset);
  double shapeScaleAt(int index) const;
  ErrorStatus setShapeScaleAt(int index, double scale);
  // Radians; relative to the line unless the element is UCS-oriented
  // (absolute), kept readable when upright.
  double shapeRotationAt(int index) const;
  ErrorStatus setShapeRotationAt(int index, double rotation);
  bool shapeIsUcsOrientedAt(int index) const;
  ErrorStatus setShapeIsUcsOrientedAt(int index, bool absolute);
  bool shapeIsUprightAt(int index) const;
  ErrorStatus setShapeIsUprightAt(int index, bool upright);
  // The text of a text element: eOk only for a dash that carries one
  // (eKeyNotFound otherwise, eInvalidIndex outside the pattern). An empty
  // text removes the element; a dash with a text is a text element whatever
  // its shape number.
  ErrorStatus textAt(int index, std::wstring& text) const;
  ErrorStatus setTextAt(int index, const wchar_t* text);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Description (3), alignment 'A' (72), count (73), length (40); per dash 49
  // and its element flags (74: 1 absolute rotation, 2 text, 4 shape, 8
  // upright), and for an element 75 shape number, 340 style, 46 scale, 50
  // rotation, 44 and 45 offset, 9 the text.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Dash {
    double length = 0;
    AcDbObjectId style;
    uint16_t shapeNumber = 0;
    AcGeVector2d offset;
    double scale = 1;
    double rotation = 0;
    bool absolute = false, upright = false;
    std::wstring text;
    // What the dash carries: a text wins over a shape.
    int16_t elementFlags() const;
  };
  const Dash* dashAt(int index) const;
  // Sets a field of a dash of a record open for write (eNotOpenForWrite,
  // eInvalidIndex outside the pattern).
  template <typename T>
  ErrorStatus setDash(int index, T Dash::*field, T value);
  std::wstring comments_;
  double patternLength_ = 0;
  std::vector<Dash> dashes_;
};

class AcDbLinetypeTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLinetypeTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbLinetypeTableRecord::desc(); }
};

// A text style: its font (a font file, or a TrueType face described by
// typeface, bold, italic, character set, pitch and family), big-font file,
// text size, width factor, obliquing angle and flags (DbTextStyleRecord.cpp).
// A shape file's style (isShapeFile) may stay nameless, as the line types'
// shape elements make them.
class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbTextStyleTableRecord)

  ErrorStatus fileName(std::wstring& name) const;
  ErrorStatus setFileName(const wchar_t* name);
  ErrorStatus bigFontFileName(std::wstring& name) const;
  ErrorStatus setBigFontFileName(const wchar_t* name);
  // Always eOk; the typeface is empty for a style on a font file.
  ErrorStatus font(std::wstring& typeface, bool& bold, bool& italic, int& charset, int& pitch, int& family) const;
  // An empty typeface is refused (eInvalidInput); charset 0..255, pitch 0..15
  // and family a multiple of 16 up to 80 (eInvalidInput beyond).
  ErrorStatus setFont(const wchar_t* typeface, bool bold, bool italic, int charset, int pitch, int family);
  // 0: the height is given per text.
  double textSize() const { return textSize_; }
  ErrorStatus setTextSize(double size);
  // The width factor, above 0.
  double xScale() const { return xScale_; }
  ErrorStatus setXScale(double factor);
  // Radians, within ±85 degrees.
  double obliquingAngle() const { return obliquing_; }
  ErrorStatus setObliquingAngle(double angle);
  // The height used last.
  double priorSize() const { return priorSize_; }
  ErrorStatus setPriorSize(double size);
  // Text generation: 2 backwards, 4 upside down.
  uint8_t flagBits() const { return flagBits_; }
  ErrorStatus setFlagBits(uint8_t bits);
  bool isShapeFile() const { return shapeFile_; }
  ErrorStatus setIsShapeFile(bool shapeFile);
  bool isVertical() const { return vertical_; }
  ErrorStatus setIsVertical(bool vertical);
  bool allowsEmptyName() const override { return shapeFile_; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // 70 flags (1 shape file, 4 vertical), 40 size, 41 width factor, 50
  // obliquing, 71 generation, 42 prior size, 3 the font file (the typeface for
  // a style on a face alone), 4 the big-font file.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  int16_t dxfFlags() const override { return static_cast<int16_t>((shapeFile_ ? 1 : 0) | (vertical_ ? 4 : 0)); }

 private:
  std::wstring fileName_, bigFontFileName_, typeface_;
  bool bold_ = false, italic_ = false, shapeFile_ = false, vertical_ = false;
  int charset_ = 0, pitch_ = 0, family_ = 0;
  double textSize_ = 0, xScale_ = 1, obliquing_ = 0, priorSize_ = 2.5;
  uint8_t flagBits_ = 0;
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
