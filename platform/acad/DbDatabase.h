// The host's drawing database: the objects of one drawing, keyed by handle, with
// the named-object dictionary and the symbol tables, saved and opened in the
// stand-in's own drawing file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbObject;
class AcDbDatabaseReactor;
class AcDbIdMapping;
class AcDbObjectContextManager;
class AcDbAnnotationScale;
class AcCmColor;
class AcDbLayerStateManager;
class AcLyLayerFilterManager;
class MemoryFiler;
namespace detail {
struct DrawingProperties;
struct HeaderVariables;
}

// Drawing-file versions as the host numbers them, by the release code of the
// format.
enum AcDbDwgVersion : int {
  kDHL_1012 = 19,
  kDHL_1014 = 21,
  kDHL_1015 = 23,
  kDHL_1018 = 25,
  kDHL_1021 = 27,
  kDHL_1024 = 29,
  kDHL_1027 = 31,
  kDHL_1032 = 33,
  kDHL_CURRENT = kDHL_1032,
};

class AcDbDatabase {
 public:
  // With buildDefaultDrawing the database holds what a new drawing holds: the
  // named-object dictionary with "ACAD_GROUP", "ACAD_LAYOUT" and
  // "ACAD_SCALELIST", the block table with "*Model_Space" and "*Paper_Space",
  // the layer table with "0", the line-type table with "ByBlock", "ByLayer" and
  // "Continuous", the text-style table with "Standard" and the application
  // table with "ACAD". Without it
  // the database is empty, ready for readDwgFile. noDocument keeps a side
  // drawing apart from the current document; the stand-in ties no database
  // to a document by itself, so both kinds behave alike.
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  // Makes the object resident: gives it the next handle. The object stays open
  // for write; the caller closes it. Its owner is set by the caller.
  ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
  // The id of a handle; with createIfNotFound an id is made for a handle that
  // has no object yet.
  ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle);

  AcDbObjectId namedObjectsDictionaryId() const { return namedObjects_; }
  AcDbObjectId blockTableId() const { return blockTable_; }
  AcDbObjectId layerTableId() const { return layerTable_; }
  AcDbObjectId regAppTableId() const { return regAppTable_; }
  AcDbObjectId linetypeTableId() const { return linetypeTable_; }
  AcDbObjectId textStyleTableId() const { return textStyleTable_; }
  // The materials dictionary "ACAD_MATERIAL" with "ByBlock", "ByLayer" and
  // "Global" (DbMaterial.cpp); null only without a named-object dictionary.
  AcDbObjectId materialDictionaryId() const;
  // The viewport table (with "*Active") and the view table (DbViewTables.h).
  AcDbObjectId viewportTableId() const { return viewportTable_; }
  AcDbObjectId viewTableId() const { return viewTable_; }
  // The named user coordinate systems (DbUcsTable.h).
  AcDbObjectId UCSTableId() const;
  AcDbObjectId byLayerLinetype() const { return byLayer_; }
  AcDbObjectId byBlockLinetype() const { return byBlock_; }
  AcDbObjectId layerZero() const { return layerZero_; }
  AcDbObjectId clayer() const { return clayer_; }
  ErrorStatus setClayer(AcDbObjectId layer);
  // The drawing's settings for what is made next (its header variables), filed
  // with it (DbHeader.cpp): CECOLOR (by layer in a new drawing), CELTYPE (a
  // line-type record of this drawing; "ByLayer"), CELTSCALE (above 0; 1),
  // LWDEFAULT (a standard line weight 0..211; 25), TEXTSIZE (above 0; 2.5),
  // TEXTSTYLE (a text-style record of this drawing; "Standard") and INSUNITS
  // (0..24; 6, metres). A value outside answers eInvalidInput and changes
  // nothing; a change marks the drawing's settings changed (DBMOD 4).
  AcCmColor cecolor() const;
  ErrorStatus setCecolor(const AcCmColor& color);
  AcDbObjectId celtype() const;
  ErrorStatus setCeltype(AcDbObjectId linetype);
  double celtscale() const;
  ErrorStatus setCeltscale(double scale);
  int lwdefault() const;
  ErrorStatus setLwdefault(int weight);
  double textsize() const;
  ErrorStatus setTextsize(double size);
  AcDbObjectId textstyle() const;
  ErrorStatus setTextstyle(AcDbObjectId style);
  int16_t insunits() const;
  ErrorStatus setInsunits(int16_t units);
  // The next handle the database gives.
  AcDbHandle handseed() const { return AcDbHandle(nextHandle_); }

  // Saves every object that is not erased. Fails with eFileAccessErr when the
  // file cannot be written.
  ErrorStatus saveAs(const wchar_t* fileName);
  // The same in a drawing-file version of the list above (eInvalidInput for
  // another; the stand-in's file is one format, the version is noted). The
  // file is written whole beside the target and then takes its place, so a
  // failed save leaves an existing file as it was. With bakAndRename an
  // existing file is kept as the backup: its name with the extension ".bak"
  // ("Plan.dwg" gives "Plan.bak"), replacing an older backup.
  ErrorStatus saveAs(const wchar_t* fileName, bool bakAndRename, AcDbDwgVersion version = kDHL_CURRENT);
  // The version of the last successful save; kDHL_CURRENT before any.
  AcDbDwgVersion lastSavedAsVersion() const { return savedVersion_; }
  // How readDwgFile shares the file with others, as the host numbers it.
  enum OpenMode : int {
    kForReadAndReadShare = 1,
    kForReadAndWriteNoShare = 2,
    kForReadAndAllShare = 3,
    kTryForReadShare = 4
  };
  // Reads a drawing into an empty database: eFileNotFound (431) for a file
  // that cannot be opened, eInvalidDwgFile (14) for one that is damaged,
  // truncated, of a newer format or no regular file; lastError() says why
  // and the database is empty again afterwards. The stand-in reads the file
  // whole at once and holds nothing open, so the sharing modes differ in
  // nothing (another mode answers eInvalidInput); its files carry no code
  // page and no password, so both arguments are taken and not needed.
  ErrorStatus readDwgFile(const wchar_t* fileName, OpenMode mode = kForReadAndReadShare,
                          bool allowCPConversion = false, const wchar_t* password = nullptr);
  // The same from bytes in memory; verifyChecksum false lets the reader's checks
  // behind the checksum be exercised.
  ErrorStatus readDrawing(const std::vector<uint8_t>& bytes, bool verifyChecksum = true);
  std::vector<uint8_t> writeDrawing() const;
  // DXF (ASCII, R2010): the tables, blocks, entities, objects and extended
  // data, as the file's layout in DxfFile.cpp says; custom objects with their
  // base data. Written whole beside the file and renamed over it, as a save.
  ErrorStatus dxfOut(const wchar_t* fileName);
  // Reads a DXF file as dxfOut writes it into an empty database; a damaged or
  // truncated file gives a status (eInvalidDxfCode), lastError() says why and
  // the database is empty again.
  ErrorStatus dxfIn(const wchar_t* fileName);
  // The same in memory; writing fails (lastError() names the object) for an
  // object whose fields have no DXF form (a coordinate that is no number).
  ErrorStatus writeDxf(std::string& text);
  ErrorStatus readDxf(std::string_view text);
  // Loads the line type of that name ("*": every one) from a line-type file
  // (LinetypeFile.cpp has the format and the statuses); lastError() says why
  // an entry did not load.
  ErrorStatus loadLineTypeFile(const wchar_t* linetypeName, const wchar_t* fileName);
  const std::wstring& originalFileName() const { return fileName_; }
  const std::wstring& lastError() const { return lastError_; }
  // Classes of the proxies made by the last read whose proxy warning is not
  // disabled, in order of first appearance.
  const std::vector<std::wstring>& proxyWarnings() const { return proxyWarnings_; }
  // What the last read repaired, one text each (a layer that a DXF file's
  // entities name and its table lacks, made with the defaults).
  const std::vector<std::wstring>& readNotices() const { return readNotices_; }

  // Copies the entities, all of this database, into the owner, a block table
  // record of this database: each through its filing, appended to the owner;
  // then references among the copies are translated to the copies. The mapping
  // receives every source with its copy. The editor's reactors hear
  // beginDeepClone, beginDeepCloneXlation and endDeepClone; when a copy cannot be
  // made, or a reactor sets the xlation status, abortDeepClone, and the copies
  // made so far are erased. Each entity is copied through its deepClone
  // (DbObject.h), so the object overrules take part and what it owns, its
  // extension dictionary above all, is copied with it.
  ErrorStatus deepCloneObjects(const std::vector<AcDbObjectId>& ids, AcDbObjectId owner, AcDbIdMapping& idMap);

  // How a copy from another database treats a symbol table record whose name
  // the target's table holds already.
  enum DuplicateRecordCloning : int { kDrcNotApplicable = 0, kDrcIgnore = 1, kDrcReplace = 2 };
  // Copies objects of another database into the owner, a block table record
  // (entities) or a symbol table (records) of this database. An entity takes
  // its layer along, found by name in this database or copied with it. Then
  // references among the copies are translated; references to objects not
  // copied become null. The mapping receives every source with its copy (an
  // ignored duplicate record maps to the record that exists).
  ErrorStatus wblockCloneObjects(const std::vector<AcDbObjectId>& ids, AcDbObjectId owner, AcDbIdMapping& idMap,
                                 DuplicateRecordCloning drc);

  // The modification flags (DBMOD): 1 when an object was added, changed or
  // erased since the drawing was made, read or saved; 4 when a setting of the
  // drawing (its properties) changed.
  enum : int16_t { kDbmodObjects = 1, kDbmodVariables = 4 };
  int16_t dbmod() const { return dbmod_; }

  // The linear-units precision (LUPREC, 0 to 8 decimals; 4 in a new drawing).
  // Kept in memory only: the stand-in's drawing file does not carry it.
  int16_t luprec() const { return luprec_; }
  ErrorStatus setLuprec(int16_t decimals);

  // SORTENTS (DbSortents.cpp): the operations that follow draw order, bits
  // 1 to 64 (127, all of them, in a new drawing); filed with the drawing.
  uint8_t sortents() const { return sortents_; }
  ErrorStatus setSortents(uint8_t flags);

  // The group dictionary ("ACAD_GROUP" of the named-object dictionary).
  AcDbObjectId groupDictionaryId() const;

  // The drawing's properties (SummaryInfo.h: acdbGetSummaryInfo and
  // acdbPutSummaryInfo) and its project name (PROJECTNAME), filed with it.
  const detail::DrawingProperties& drawingProperties() const;
  void setDrawingProperties(detail::DrawingProperties properties);
  const std::wstring& projectName() const;
  void setProjectName(const wchar_t* name);

  // The drawing's object contexts (AnnotationScale.h) and its current
  // annotation scale (CANNOSCALE): a new copy the caller deletes, null when
  // none is current. Setting it needs a scale of the collection's (by name;
  // eKeyNotFound otherwise) and marks the drawing's settings changed.
  AcDbObjectContextManager* objectContextManager() const;
  AcDbAnnotationScale* cannoscale() const;
  ErrorStatus setCannoscale(AcDbAnnotationScale* scale);

  // The drawing's layer states (LayerStates.h) and layer filter tree
  // (LayerFilters.h, aclyGetLayerFilterManager); each manager is made on first
  // use and lives with the database.
  AcDbLayerStateManager* getLayerStateManager() const;
  AcLyLayerFilterManager* layerFilterManager() const;

  // Undo recording (the host's flag; on by default).
  void disableUndoRecording(bool disable) { undoRecording_ = !disable; }
  bool undoRecording() const { return undoRecording_; }

  // Database reactors, told in order of adding.
  void addReactor(AcDbDatabaseReactor* reactor);
  void removeReactor(AcDbDatabaseReactor* reactor);
  const std::vector<AcDbDatabaseReactor*>& reactors() const { return reactors_; }
  // Sent by objects; not for callers.
  void notifyAppended(const AcDbObject* object);
  void notifyModified(const AcDbObject* object);
  void notifyErased(const AcDbObject* object, bool erased);

  // Objects the database holds, erased ones included (for tests and diagnostics).
  size_t numObjects() const;

 private:
  friend class AcDbObject;
  friend int16_t acdbSetDbmod(AcDbDatabase* database, int16_t value);
  detail::IdStub* stubFor(uint64_t handle);
  void buildDefaultDrawing();
  // The text-style table with "Standard", in a new drawing and in one read
  // from a file that has none.
  void addTextStyleTable();
  // What a drawing lacks of the viewport table with "*Active" and the view
  // table, in a new drawing and in one read (DbViewTables.cpp).
  void addViewTables();
  void clear();
  // Reads the file's bytes through the reader; what is thrown becomes a
  // status, a failure names the file in lastError().
  ErrorStatus readFile(const wchar_t* fileName, const std::function<ErrorStatus(const std::vector<uint8_t>&)>& read);
  ErrorStatus fail(ErrorStatus status, const std::wstring& why);
  // What both readers refuse of the drawing they read, once its objects are
  // in (ReadChecks.cpp): no model space, an entity in a list that is not its
  // owner's or in two, a block that references itself; empty when sound.
  std::wstring damageOfRead() const;
  // The end of a clone: on failure every copy of the mapping is erased (past
  // the overrules: the host's own clean-up); the copies the caller holds open
  // are closed.
  void finishClones(const AcDbIdMapping& idMap, const std::vector<AcDbObject*>& openCopies, bool failed);
  std::vector<uint8_t> drawingPropertiesBytes() const;
  std::vector<uint8_t> headerVariablesBytes() const;
  ErrorStatus parseHeaderVariables(const std::vector<uint8_t>& bytes,
                                   const std::function<AcDbObjectId(AcDbHandle)>& resolve);
  detail::HeaderVariables& header() const;
  // Further per-drawing values, filed behind the fixed header variables as
  // tagged sections; each kind adds its row to headerSections() in DbHeader.cpp.
  struct HeaderSection {
    uint32_t tag;
    void (AcDbDatabase::*write)(MemoryFiler& filer) const;
    ErrorStatus (AcDbDatabase::*read)(MemoryFiler& filer);
  };
  static const std::vector<HeaderSection>& headerSections();
  void writeSortentsSection(MemoryFiler& filer) const;
  ErrorStatus readSortentsSection(MemoryFiler& filer);
  // CANNOSCALE (AnnotationScale.cpp), section 1.
  void writeCannoscale(MemoryFiler& filer) const;
  ErrorStatus readCannoscale(MemoryFiler& filer);
  // Section 2: limits, extents and display settings (DbLimits.cpp).
  void writeDisplaySettings(MemoryFiler& filer) const;
  ErrorStatus readDisplaySettings(MemoryFiler& filer);
  // Section 5: the UCS table's id (DbUcsTable.cpp).
  void writeUcsTableSection(MemoryFiler& filer) const;
  ErrorStatus readUcsTableSection(MemoryFiler& filer);
  ErrorStatus parseDrawingProperties(const std::vector<uint8_t>& bytes,
                                     std::shared_ptr<detail::DrawingProperties>& properties);

  std::unordered_map<uint64_t, detail::IdStub*> stubs_;
  uint64_t nextHandle_ = 1;
  AcDbObjectId namedObjects_, blockTable_, layerTable_, regAppTable_, linetypeTable_, layerZero_, clayer_, byLayer_,
      byBlock_, textStyleTable_;
  AcDbObjectId viewportTable_, viewTable_;
  mutable std::shared_ptr<detail::HeaderVariables> header_;  // made on first use
  std::wstring fileName_, lastError_;
  std::vector<std::wstring> proxyWarnings_, readNotices_;
  std::vector<AcDbDatabaseReactor*> reactors_;
  bool undoRecording_ = true;
  int16_t dbmod_ = 0;
  int16_t luprec_ = 4;
  uint8_t sortents_ = 127;
  std::shared_ptr<detail::DrawingProperties> properties_;  // null: all empty
  mutable std::shared_ptr<AcDbObjectContextManager> contexts_;  // made on first use
  AcDbDwgVersion savedVersion_ = kDHL_CURRENT;
  mutable std::shared_ptr<AcDbLayerStateManager> layerStates_;  // made on first use
  mutable std::shared_ptr<AcLyLayerFilterManager> layerFilters_;  // made on first use
};

// Sets the database's modification flags; answers the flags it had before.
int16_t acdbSetDbmod(AcDbDatabase* database, int16_t value);

// The database reactor: what happens to the objects of a database.
class AcDbDatabaseReactor {
 public:
  virtual ~AcDbDatabaseReactor() = default;
  virtual void objectAppended(const AcDbDatabase*, const AcDbObject*) {}
  virtual void objectModified(const AcDbDatabase*, const AcDbObject*) {}
  virtual void objectErased(const AcDbDatabase*, const AcDbObject*, bool /*erased*/) {}
};

}  // namespace acad
