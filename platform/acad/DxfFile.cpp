// The database as a DXF file (ASCII, R2010: AC1024, the last release that
// keeps modeller data inside the entities).
//
//   HEADER    the version, the handle seed, the current layer, LUPREC, the
//             project name, last-saved-by and hyperlink base, and the custom
//             properties as $CUSTOMPROPERTYTAG / $CUSTOMPROPERTY pairs
//   CLASSES   the classes of written objects that are no built-in type
//   TABLES    VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE,
//             BLOCK_RECORD; the database's own tables with their records,
//             the others as the least a reader expects ("Standard")
//   BLOCKS    per block record BLOCK, its entities (not those of the two
//             spaces), ENDBLK
//   ENTITIES  the entities of model space, then those of paper space
//   OBJECTS   the named-object dictionary, then every other object in handle
//             order
//
// Every object is written through its dxfOutFields, the entity type (its
// class's DXF name) before and its extended data after. An entity that owns
// others (vertices, attributes) is followed by them and a SEQEND. What the
// file needs beyond the database (BLOCK, ENDBLK, SEQEND, the other tables)
// takes handles from the database's seed on; the reader passes over it again.
// An object of a class the program does not know (a proxy kept from a drawing
// file, or one whose class is not registered) is written as the host writes
// proxies, ACAD_PROXY_OBJECT with its filed data; an entity of an
// unregistered class is left out.
//
// Reading takes objects of the classes the host knows (CLASSES names a module's
// classes), resolves every handle of the file first, reads each object through
// its dxfInFields, and then gives records to their tables, entities to their
// block records and vertices and attributes to their owners, by the owner each
// names. Objects of other types are passed over; references to them become
// null. Damage gives eInvalidDxfCode with lastError() saying where, and an
// empty database.
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbUcsTable.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/DrawingFiles.h"
#include "platform/acad/DxfDisplayVariables.h"
#include "platform/acad/DxfFiler.h"
#include "platform/acad/DxfXData.h"
#include "platform/acad/HostText.h"
#include "platform/acad/SummaryInfo.h"

namespace acad {

namespace {

using detail::DxfObjectReader;
using detail::DxfRawGroup;
using detail::DxfTextWriter;

// Types of the format itself: their classes need no entry in CLASSES.
constexpr std::wstring_view kBuiltInTypes[] = {
    L"3DFACE",   L"3DSOLID",    L"ARC",        L"ATTDEF",     L"ATTRIB",  L"CIRCLE",  L"DICTIONARY", L"DIMENSION",
    L"ELLIPSE",  L"GROUP",      L"HATCH",      L"INSERT",     L"LEADER",     L"LINE",    L"LWPOLYLINE", L"MLINE",   L"MTEXT",
    L"POINT",    L"POLYLINE",   L"RAY",        L"REGION",     L"SPLINE",  L"TEXT",    L"TRACE",      L"VERTEX",
    L"VIEWPORT", L"XLINE",      L"BLOCK_RECORD", L"LAYER",    L"LTYPE",   L"APPID",   L"STYLE",      L"VPORT",
    L"VIEW",     L"UCS",        L"DIMSTYLE",   L"TABLE",      L"LAYOUT",     L"XRECORD"};

bool isBuiltInType(std::wstring_view type) {
  return std::find(std::begin(kBuiltInTypes), std::end(kBuiltInTypes), type) != std::end(kBuiltInTypes);
}

}  // namespace

// Writing

namespace {

class DxfFileWriter {
 public:
  DxfFileWriter(AcDbDatabase& db, uint64_t firstFreeHandle, std::function<bool(const AcDbObjectId&)> written)
      : next_(firstFreeHandle), out_(&db, std::move(written)) {}

  uint64_t newHandle() { return next_++; }
  uint64_t handseed() const { return next_; }
  DxfTextWriter& out() { return out_; }

  void beginSection(const wchar_t* name) {
    out_.writeString(0, L"SECTION");
    out_.writeString(2, name);
  }
  void endSection() { out_.writeString(0, L"ENDSEC"); }

  // The number CLASSES gives the class of a proxy (500 on).
  void numberProxyClass(const std::wstring& name, int number) { proxyClasses_[name] = number; }

  // One object: type, fields, extended data.
  ErrorStatus writeObject(const AcDbObject* object) {
    const detail::FiledClass filed = detail::filedClassOf(object);
    if (!filed.known && !detail::keepsDxfGroups(object)) return writeProxy(object, filed);
    out_.writeString(0, detail::dxfTypeOf(object));
    ErrorStatus status = object->dxfOutFields(&out_);
    if (status == eOk) writeXData(*object);
    if (status == eOk) status = out_.filerStatus();
    if (status != eOk && failed_.isNull()) failed_ = object->objectId();
    return status;
  }

  // An entity with the entities it owns and their SEQEND.
  ErrorStatus writeEntity(const AcDbEntity* entity) {
    ErrorStatus status = writeObject(entity);
    const detail::OwnedEntities* owned = entity->ownedEntities();
    if (status != eOk || !owned) return status;
    const auto entries = owned->entries();
    const bool polyline = dynamic_cast<const detail::VertexPolyline*>(entity) != nullptr;
    if (entries.empty() && !polyline) return status;
    for (const AcDbObjectIterator::Entry& entry : entries)
      if (!entry.id.isNull() && entry.entity && status == eOk) status = writeObject(entry.entity);
    if (status != eOk) return status;
    out_.writeString(0, L"SEQEND");
    out_.writeHandle(5, newHandle());
    out_.writeObjectId(330, entity->objectId());
    out_.writeSubclassMarker(L"AcDbEntity");
    out_.writeString(8, entity->layer());
    return out_.filerStatus();
  }

  void writeXData(const AcDbObject& object);
  AcDbObjectId failed() const { return failed_; }

 private:
  ErrorStatus writeProxy(const AcDbObject* object, const detail::FiledClass& filed);

  uint64_t next_;
  DxfTextWriter out_;
  AcDbObjectId failed_;
  std::map<std::wstring, int> proxyClasses_;
};

// An object of a class the program does not know, as the host writes one it
// keeps as a proxy: its base groups, the number of its class in CLASSES and
// its filed data in the drawing file's form (70: 0), which no DXF reader
// interprets and a program knowing the class reads back from the drawing.
ErrorStatus DxfFileWriter::writeProxy(const AcDbObject* object, const detail::FiledClass& filed) {
  out_.writeString(0, L"ACAD_PROXY_OBJECT");
  object->AcDbObject::dxfOutFields(&out_);
  out_.writeSubclassMarker(L"AcDbProxyObject");
  out_.writeInt32(90, 499);  // the proxy object's own class number
  out_.writeInt32(91, proxyClasses_[filed.name]);
  const std::vector<uint8_t> data = detail::proxyDataOf(object);
  out_.writeInt32(93, static_cast<int32_t>(data.size() * 8));
  if (!data.empty()) out_.writeBytes(310, data);
  out_.writeInt32(94, 0);                       // no separate ids: they lie in the data
  out_.writeInt32(95, (6 << 16) | kDHL_1024);  // the file's version and maintenance release
  out_.writeInt16(70, 0);
  writeXData(*object);
  const ErrorStatus status = out_.filerStatus();
  if (status != eOk && failed_.isNull()) failed_ = object->objectId();
  return status;
}

void DxfFileWriter::writeXData(const AcDbObject& object) {
  resbuf* chain = detail::dxfXDataOf(object);
  for (const resbuf* item = chain; item; item = item->rbnext) detail::dxfOutResbuf(&out_, item);
  acutRelRb(chain);
}

}  // namespace

ErrorStatus AcDbDatabase::writeDxf(std::string& text) {
  text.clear();
  // The objects the file holds, by kind, in handle order.
  std::map<uint64_t, const AcDbObject*> objects;
  for (const auto& [handle, stub] : stubs_)
    if (stub->object && !stub->erased) objects[handle] = stub->object;
  auto* blockTable = AcDbBlockTable::cast(detail::objectOf(blockTable_));
  auto* layerTable = AcDbSymbolTable::cast(detail::objectOf(layerTable_));
  auto* linetypeTable = AcDbSymbolTable::cast(detail::objectOf(linetypeTable_));
  auto* regAppTable = AcDbSymbolTable::cast(detail::objectOf(regAppTable_));
  auto* viewportTable = AcDbSymbolTable::cast(detail::objectOf(viewportTable_));
  auto* viewTable = AcDbSymbolTable::cast(detail::objectOf(viewTable_));
  auto* styleTable = AcDbSymbolTable::cast(detail::objectOf(textStyleTable_));
  auto* ucsTable = AcDbSymbolTable::cast(detail::objectOf(UCSTableId()));
  if (!blockTable || !layerTable || !linetypeTable || !regAppTable || !viewportTable || !viewTable || !styleTable ||
      !detail::objectOf(namedObjects_))
    return fail(eNoDatabase, L"the drawing's tables are missing");
  // Every object is read while it is written, open or closed, as a save reads it.
  struct Reading {
    std::vector<AcDbObject*> objects;
    ~Reading() {
      for (AcDbObject* object : objects) --object->readers_;
    }
  } reading;
  for (const auto& [handle, object] : objects) {
    auto* readable = const_cast<AcDbObject*>(object);
    ++readable->readers_;
    reading.objects.push_back(readable);
  }

  auto recordsOf = [](const AcDbSymbolTable* table) {
    std::vector<const AcDbObject*> records;
    for (const AcDbObjectId& id : table->records_)
      if (!id.isErased())
        if (const AcDbObject* record = detail::objectOf(id)) records.push_back(record);
    return records;
  };
  std::vector<const AcDbBlockTableRecord*> blocks;
  for (const AcDbObject* record : recordsOf(blockTable))
    if (auto* block = AcDbBlockTableRecord::cast(const_cast<AcDbObject*>(record))) blocks.push_back(block);
  auto entitiesOf = [](const AcDbBlockTableRecord* block) {
    std::vector<const AcDbEntity*> entities;
    for (const AcDbObjectId& id : block->entities_)
      if (!id.isErased())
        if (auto* entity = AcDbEntity::cast(detail::objectOf(id))) entities.push_back(entity);
    return entities;
  };
  auto isOther = [this](const AcDbObject* object) {
    auto* any = const_cast<AcDbObject*>(object);
    // By C++ type: an object of an unregistered class has no class to ask.
    return object->objectId() != namedObjects_ && !dynamic_cast<AcDbEntity*>(any) &&
           !dynamic_cast<AcDbSymbolTable*>(any) && !dynamic_cast<AcDbSymbolTableRecord*>(any);
  };

  // What the file holds: the five tables with their records, the entities of
  // the block records with what they own, and the objects that are neither.
  // Anything else (another table kept in a dictionary, an entity of no block)
  // is left out, and references to it become null.
  std::set<uint64_t> planned;
  std::vector<const AcDbObject*> written;
  auto plan = [&](const AcDbObject* object) {
    if (planned.insert(object->objectId().handle().value()).second) written.push_back(object);
  };
  for (const AcDbSymbolTable* table : {viewportTable, linetypeTable, layerTable, styleTable, viewTable, regAppTable,
                                      ucsTable, static_cast<AcDbSymbolTable*>(blockTable)}) {
    if (!table) continue;
    plan(table);
    for (const AcDbObject* record : recordsOf(table)) plan(record);
  }
  for (const AcDbBlockTableRecord* block : blocks)
    for (const AcDbEntity* entity : entitiesOf(block)) {
      plan(entity);
      if (const detail::OwnedEntities* owned = entity->ownedEntities())
        for (const AcDbObjectIterator::Entry& entry : owned->entries())
          if (!entry.id.isNull() && entry.entity && entry.id.database() == this) plan(entry.entity);
    }
  plan(detail::objectOf(namedObjects_));
  for (const auto& [handle, object] : objects)
    if (isOther(object)) plan(object);

  DxfFileWriter file(*this, nextHandle_, [&planned](const AcDbObjectId& id) {
    return planned.count(id.handle().value()) != 0;
  });
  DxfTextWriter& out = file.out();
  ErrorStatus status = eOk;
  auto write = [&](const AcDbObject* object) {
    if (status == eOk) status = file.writeObject(object);
  };

  // Classes, numbered from 500 on in their order here; the classes of
  // proxies are marked as not loaded (280).
  file.beginSection(L"CLASSES");
  std::set<std::wstring> listed;
  std::map<std::wstring, int> instances;
  for (const AcDbObject* object : written) ++instances[detail::filedClassOf(object).name];
  int number = 500;
  for (const AcDbObject* object : written) {
    const detail::FiledClass filed = detail::filedClassOf(object);
    const std::wstring type = filed.dxfName.empty() ? filed.name : filed.dxfName;
    if ((filed.known && isBuiltInType(type)) || !listed.insert(filed.name).second) continue;
    if (!filed.known) file.numberProxyClass(filed.name, number);
    ++number;
    out.writeString(0, L"CLASS");
    out.writeString(1, type);
    out.writeString(2, filed.name);
    out.writeString(3, filed.appName.empty() ? L"ObjectDBX Classes" : filed.appName);
    out.writeInt32(90, filed.proxyFlags);
    out.writeInt32(91, instances[filed.name]);
    out.writeInt16(280, filed.known ? 0 : 1);
    out.writeInt16(281, filed.known && AcDbEntity::cast(const_cast<AcDbObject*>(object)) ? 1 : 0);
  }
  file.endSection();

  // Tables.
  file.beginSection(L"TABLES");
  auto syntheticTable = [&](const wchar_t* name, uint64_t handle, int16_t count) {
    out.writeString(0, L"TABLE");
    out.writeString(2, name);
    out.writeHandle(5, handle);
    out.writeHandle(330, 0);
    out.writeSubclassMarker(L"AcDbSymbolTable");
    out.writeInt16(70, count);
  };
  auto syntheticRecordHead = [&](const wchar_t* type, int handleCode, uint64_t table, const wchar_t* recordClass,
                                 const wchar_t* name) {
    const uint64_t handle = file.newHandle();
    out.writeString(0, type);
    out.writeHandle(handleCode, handle);
    out.writeHandle(330, table);
    out.writeSubclassMarker(L"AcDbSymbolTableRecord");
    out.writeSubclassMarker(recordClass);
    out.writeString(2, name);
    out.writeInt16(70, 0);
    return handle;
  };
  auto endTable = [&] { out.writeString(0, L"ENDTAB"); };
  auto databaseTable = [&](const wchar_t* name, const AcDbSymbolTable* table) {
    out.writeString(0, L"TABLE");
    out.writeString(2, name);
    if (status == eOk) status = table->dxfOutFields(&out);
    for (const AcDbObject* record : recordsOf(table)) write(record);
    // The applications of values that the file carries as extended data.
    if (table == regAppTable)
      for (const std::wstring& application : detail::dxfFieldXDataApplications())
        if (!regAppTable->has(application.c_str())) {
          syntheticRecordHead(L"APPID", 5, table->objectId().handle().value(), L"AcDbRegAppTableRecord",
                              application.c_str());
        }
    endTable();
  };

  databaseTable(L"VPORT", viewportTable);
  databaseTable(L"LTYPE", linetypeTable);
  databaseTable(L"LAYER", layerTable);
  databaseTable(L"STYLE", styleTable);
  databaseTable(L"VIEW", viewTable);
  if (ucsTable) {
    databaseTable(L"UCS", ucsTable);
  } else {
    syntheticTable(L"UCS", file.newHandle(), 0);
    endTable();
  }
  databaseTable(L"APPID", regAppTable);
  const uint64_t dimStyles = file.newHandle();
  syntheticTable(L"DIMSTYLE", dimStyles, 1);
  out.writeSubclassMarker(L"AcDbDimStyleTable");
  out.writeInt16(71, 0);
  syntheticRecordHead(L"DIMSTYLE", 105, dimStyles, L"AcDbDimStyleTableRecord", L"Standard");
  out.writeObjectId(340, detail::findRecord(textStyleTable_, L"Standard"));
  endTable();
  databaseTable(L"BLOCK_RECORD", blockTable);
  file.endSection();

  // Blocks, then the entities of the two spaces.
  auto isSpace = [](const AcDbBlockTableRecord* block, const wchar_t* name) {
    return hostCompareNoCase(block->name(), name) == 0;
  };
  auto writeEntities = [&](const AcDbBlockTableRecord* block) {
    for (const AcDbEntity* entity : entitiesOf(block))
      if (status == eOk) status = file.writeEntity(entity);
  };
  file.beginSection(L"BLOCKS");
  for (const AcDbBlockTableRecord* block : blocks) {
    const bool paper = isSpace(block, ACDB_PAPER_SPACE);
    // BLOCK and ENDBLK: entities of the file's own, on layer 0 of the block.
    auto blockEntity = [&](const wchar_t* type, const wchar_t* subclass) {
      out.writeString(0, type);
      out.writeHandle(5, file.newHandle());
      out.writeObjectId(330, block->objectId());
      out.writeSubclassMarker(L"AcDbEntity");
      if (paper) out.writeInt16(67, 1);
      out.writeString(8, L"0");
      out.writeSubclassMarker(subclass);
    };
    blockEntity(L"BLOCK", L"AcDbBlockBegin");
    out.writeString(2, block->name());
    const bool xref = !block->pathName_.empty();
    out.writeInt16(70, xref ? 4 : 0);  // an external reference
    out.writePoint3d(10, block->origin_);
    out.writeString(3, block->name());
    out.writeString(1, block->pathName_);
    if (!paper && !isSpace(block, ACDB_MODEL_SPACE)) writeEntities(block);
    blockEntity(L"ENDBLK", L"AcDbBlockEnd");
  }
  file.endSection();
  file.beginSection(L"ENTITIES");
  for (const wchar_t* space : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE})
    for (const AcDbBlockTableRecord* block : blocks)
      if (isSpace(block, space)) writeEntities(block);
  file.endSection();

  // Objects: the root dictionary first, as readers expect.
  file.beginSection(L"OBJECTS");
  write(detail::objectOf(namedObjects_));
  for (const auto& [handle, object] : objects)
    if (isOther(object)) write(object);
  file.endSection();
  out.writeString(0, L"EOF");
  if (status != eOk) {
    const AcDbObjectId failed = file.failed();
    return fail(status, failed.isNull() ? L"cannot write the DXF file"
                                        : L"object " + failed.handle().getIntoAsciiBuffer() + L" has no DXF form");
  }

  // The header last, when the handle seed is known.
  DxfTextWriter header(this, [](const AcDbObjectId&) { return true; });
  header.writeString(0, L"SECTION");
  header.writeString(2, L"HEADER");
  auto variable = [&](const wchar_t* name) { header.writeString(9, name); };
  variable(L"$ACADVER");
  header.writeString(1, L"AC1024");
  variable(L"$ACADMAINTVER");
  header.writeInt16(70, 6);
  variable(L"$DWGCODEPAGE");
  header.writeString(3, L"ANSI_1252");
  variable(L"$HANDSEED");
  header.writeHandle(5, file.handseed());
  variable(L"$CLAYER");
  const auto* current = AcDbSymbolTableRecord::cast(detail::objectOf(clayer_));
  header.writeString(8, current ? current->name() : L"0");
  variable(L"$LUPREC");
  header.writeInt16(70, luprec_);
  // The settings for new entities; a true colour has no header group and is
  // written as its nearest stand-in, white.
  variable(L"$CECOLOR");
  header.writeInt16(62, static_cast<int16_t>(cecolor().colorIndex()));
  variable(L"$CELTYPE");
  const auto* linetype = AcDbSymbolTableRecord::cast(detail::objectOf(celtype()));
  header.writeString(6, linetype ? linetype->name() : L"ByLayer");
  variable(L"$CELTSCALE");
  header.writeDouble(40, celtscale());
  variable(L"$TEXTSIZE");
  header.writeDouble(40, textsize());
  variable(L"$TEXTSTYLE");
  const auto* style = AcDbSymbolTableRecord::cast(detail::objectOf(textstyle()));
  header.writeString(7, style ? style->name() : L"Standard");
  variable(L"$INSUNITS");
  header.writeInt16(70, insunits());
  variable(L"$SORTENTS");
  header.writeInt16(280, sortents());
  detail::writeDisplayVariablesDxf(*this, header);
  if (const std::unique_ptr<AcDbAnnotationScale> scale(cannoscale()); scale) {
    AcString scaleName;
    scale->getName(scaleName);
    variable(L"$CANNOSCALE");
    header.writeString(2, scaleName.kwszPtr());
  }
  const detail::DrawingProperties& info = drawingProperties();
  variable(L"$LASTSAVEDBY");
  header.writeString(1, info.lastSavedBy);
  variable(L"$HYPERLINKBASE");
  header.writeString(1, info.hyperlinkBase);
  variable(L"$PROJECTNAME");
  header.writeString(1, projectName());
  for (const auto& [key, value] : info.custom) {
    variable(L"$CUSTOMPROPERTYTAG");
    header.writeString(1, key);
    variable(L"$CUSTOMPROPERTY");
    header.writeString(1, value);
  }
  header.writeString(0, L"ENDSEC");
  text = header.takeText() + out.takeText();
  return eOk;
}

ErrorStatus AcDbDatabase::dxfOut(const wchar_t* fileName) {
  if (!fileName || !*fileName) return fail(eInvalidInput, L"no file name");
  std::string text;
  ErrorStatus status = writeDxf(text);
  if (status != eOk) return fail(status, std::wstring(fileName) + L": " + lastError_);
  std::wstring why;
  status = detail::replaceFile(fileName, false, std::vector<uint8_t>(text.begin(), text.end()), why);
  if (status != eOk) return fail(status, why);
  lastError_.clear();
  return eOk;
}

// Reading

namespace {

struct DxfRecord {
  std::wstring type;
  const DxfRawGroup* begin;  // after the type
  const DxfRawGroup* end;    // before the extended data
  const DxfRawGroup* xdataEnd;
  uint64_t handle = 0;
  AcRxClass* rxClass = nullptr;
  bool table = false;  // a table's head
  // The CLASSES entry of an object of a class the program does not know.
  const detail::DxfClassEntry* unknownClass = nullptr;
  bool dwgProxy = false;  // an ACAD_PROXY_OBJECT of DWG data of a class CLASSES names
};

std::wstring textOf(const DxfRawGroup& group) { return detail::dxfText(group.value); }

// The handle a record gives itself (5, a dimension style's 105); 0 for none.
uint64_t handleOf(const DxfRecord& record) {
  const DxfRawGroup* group =
      std::find_if(record.begin, record.end, [](const DxfRawGroup& x) { return x.code == 5 || x.code == 105; });
  return group == record.end ? 0 : AcDbHandle(textOf(*group).c_str()).value();
}

// Why an entity that no owner of the file takes is refused: the owner its
// record names (330 outside the brace groups, before the first subclass
// marker, as AcDbObject::dxfInFields reads it) is none, no object of the
// file, or one that cannot hold it. Empty for an owner the file holds (among
// the handles of all its records) of a type that is passed over: the entity
// goes with it.
std::wstring unplacedEntity(const DxfRecord& record, bool ownerIsRead, const std::set<uint64_t>& held) {
  std::wstring owner;
  bool inBraces = false;
  for (const DxfRawGroup* g = record.begin; g < record.end && g->code != 100; ++g) {
    if (g->code == 102) inBraces = textOf(*g).rfind(L"{", 0) == 0;
    if (g->code == 330 && !inBraces) owner = textOf(*g);
  }
  const std::wstring entity = L"line " + std::to_wstring(record.begin[-1].line) + L": " + record.type + L" " +
                              AcDbHandle(record.handle).getIntoAsciiBuffer();
  const uint64_t handle = owner.empty() ? 0 : AcDbHandle(owner.c_str()).value();
  if (handle == 0) return entity + L" names no owner";
  if (ownerIsRead) return entity + L": its owner " + owner + L" cannot hold it";
  if (held.count(handle)) return {};
  return entity + L": its owner " + owner + L" is no object of the file";
}

// A layer that entities of the file name and its table lacks, made with the
// defaults (colour 7, "Continuous") as other programs make it on reading, so
// that the entities keep their layer; null when it cannot be made.
AcDbObjectId addNamedLayer(AcDbObjectId tableId, const std::wstring& name) {
  AcDbLayerTable* table = nullptr;
  if (acdbOpenObject(table, tableId, kForWrite) != eOk) return AcDbObjectId::kNull;
  auto* layer = new AcDbLayerTableRecord;
  AcDbObjectId id;
  if (layer->setName(name.c_str()) == eOk && table->add(id, layer) == eOk) {
    layer->close();
  } else {
    delete layer;
    id = AcDbObjectId::kNull;
  }
  table->close();
  return id;
}

// The classes of the host and the modules by DXF name.
std::multimap<std::wstring, AcRxClass*> classesByDxfName() {
  std::multimap<std::wstring, AcRxClass*> classes;
  acrxClassDictionary()->forEach([&](const std::wstring&, AcRxObject* object) {
    auto* rxClass = static_cast<AcRxClass*>(object);
    if (!rxClass->dxfName().empty() && rxClass->isDerivedFrom(AcDbObject::desc()))
      classes.emplace(rxClass->dxfName(), rxClass);
  });
  return classes;
}

// A CLASS record's groups as a class.
detail::DxfClassEntry dxfClassEntry(const DxfRawGroup* begin, const DxfRawGroup* end) {
  detail::DxfClassEntry entry;
  for (const DxfRawGroup* c = begin; c < end; ++c) {
    if (c->code == 1) entry.dxfName = textOf(*c);
    if (c->code == 2) entry.name = textOf(*c);
    if (c->code == 3) entry.appName = textOf(*c);
    if (c->code == 90) entry.proxyFlags = std::atoi(std::string(c->value).c_str());
    if (c->code == 281) entry.entity = std::atoi(std::string(c->value).c_str()) != 0;
  }
  return entry;
}

// The class CLASSES names for an object type the program has no class of: the
// host keeps such objects as proxies. Entities of such classes are left out.
const detail::DxfClassEntry* unknownObjectClass(const std::wstring& type,
                                                const std::vector<detail::DxfClassEntry>& classes) {
  if (isBuiltInType(type)) return nullptr;
  for (const detail::DxfClassEntry& entry : classes)
    if (entry.dxfName == type && !entry.name.empty()) return entry.entity ? nullptr : &entry;
  return nullptr;
}

}  // namespace

ErrorStatus AcDbDatabase::readDxf(std::string_view text) {
  if (!stubs_.empty()) return fail(eInvalidInput, L"the database is not empty");
  proxyWarnings_.clear();
  readNotices_.clear();
  lastError_.clear();
  auto damaged = [&](const std::wstring& why) {
    clear();
    return fail(eInvalidDxfCode, L"damaged DXF file: " + why);
  };
  auto at = [](const DxfRawGroup& group) { return L"line " + std::to_wstring(group.line) + L": "; };

  std::vector<DxfRawGroup> groups;
  std::wstring why;
  if (!detail::splitDxfGroups(text, groups, why)) return damaged(why);
  if (groups.empty() || groups.front().code != 0 || textOf(groups.front()) != L"SECTION")
    return fail(eInvalidDxfCode, L"not a DXF file");

  // Sections and their records.
  std::map<std::wstring, std::wstring> customClasses;  // DXF name -> class name
  std::vector<detail::DxfClassEntry> classEntries;     // in the order of CLASSES
  std::vector<DxfRecord> records;
  std::vector<std::pair<std::wstring, const DxfRawGroup*>> header;  // variable, its first value
  std::vector<DxfRecord> blockBegins;
  const DxfRawGroup* const end = groups.data() + groups.size();
  const DxfRawGroup* g = groups.data();
  bool sawEof = false;
  while (g < end) {
    if (g->code != 0) return damaged(at(*g) + L"group " + std::to_wstring(g->code) + L" outside an object");
    const std::wstring marker = textOf(*g);
    if (marker == L"EOF") {
      sawEof = true;
      break;
    }
    if (marker != L"SECTION" || g + 1 >= end || g[1].code != 2) return damaged(at(*g) + L"no section");
    const std::wstring section = textOf(g[1]);
    g += 2;
    // The groups up to ENDSEC, cut at every group 0.
    bool ended = false;
    bool inSkippedTable = false;
    while (g < end) {
      if (g->code == 0 && textOf(*g) == L"ENDSEC") {
        ended = true;
        ++g;
        break;
      }
      if (section == L"HEADER") {
        if (g->code == 9) header.emplace_back(textOf(*g), g + 1 < end ? g + 1 : nullptr);
        ++g;
        continue;
      }
      if (g->code != 0) return damaged(at(*g) + L"group " + std::to_wstring(g->code) + L" outside an object");
      DxfRecord record;
      record.type = textOf(*g);
      record.begin = ++g;
      while (g < end && g->code != 0) ++g;
      record.xdataEnd = g;
      record.end = std::find_if(record.begin, record.xdataEnd, [](const DxfRawGroup& x) { return x.code == 1001; });
      if (section == L"CLASSES") {
        if (record.type != L"CLASS") continue;
        std::wstring dxfName, className;
        for (const DxfRawGroup* c = record.begin; c < record.end; ++c) {
          if (c->code == 1) dxfName = textOf(*c);
          if (c->code == 2) className = textOf(*c);
        }
        if (!dxfName.empty() && !className.empty()) customClasses.emplace(dxfName, className);
        classEntries.push_back(dxfClassEntry(record.begin, record.end));
        continue;
      }
      if (section != L"TABLES" && section != L"BLOCKS" && section != L"ENTITIES" && section != L"OBJECTS") continue;
      if (record.type == L"ENDTAB") {
        inSkippedTable = false;
        continue;
      }
      if (record.type == L"TABLE") {
        std::wstring name;
        for (const DxfRawGroup* c = record.begin; c < record.end; ++c)
          if (c->code == 2) name = textOf(*c);
        // The tables the database keeps; the others are the file's.
        static const std::pair<const wchar_t*, const wchar_t*> kTables[] = {{L"BLOCK_RECORD", L"AcDbBlockTable"},
                                                                            {L"LAYER", L"AcDbLayerTable"},
                                                                            {L"LTYPE", L"AcDbLinetypeTable"},
                                                                            {L"APPID", L"AcDbRegAppTable"},
                                                                            {L"VPORT", L"AcDbViewportTable"},
                                                                            {L"VIEW", L"AcDbViewTable"},
                                                                            {L"UCS", L"AcDbUCSTable"},
                                                                            {L"STYLE", L"AcDbTextStyleTable"}};
        auto known = std::find_if(std::begin(kTables), std::end(kTables), [&](auto& t) { return name == t.first; });
        inSkippedTable = known == std::end(kTables);
        if (inSkippedTable) continue;
        record.rxClass = acrxFindClass(known->second);
        record.table = true;
      } else if (inSkippedTable || record.type == L"BLOCK" || record.type == L"ENDBLK" || record.type == L"SEQEND") {
        // A BLOCK carries its record's base point and external path.
        if (record.type == L"BLOCK" && section == L"BLOCKS") blockBegins.push_back(record);
        continue;
      }
      records.push_back(record);
    }
    if (!ended) return damaged(L"section " + section + L" not ended (truncated)");
  }
  if (!sawEof) return damaged(L"no end of file (truncated)");

  // The class of each record; records of other types are passed over.
  const auto byDxfName = classesByDxfName();
  std::vector<DxfRecord> read;
  for (DxfRecord& record : records) {
    if (!record.table) {
      auto custom = customClasses.find(record.type);
      if (custom != customClasses.end() && !isBuiltInType(record.type)) {
        record.rxClass = acrxFindClass(custom->second.c_str());
      } else {
        // Classes of one DXF name (the two polylines, their vertices, the
        // dimensions) are told apart by their subclass markers: the last
        // that names one of them is the most derived.
        auto [first, last] = byDxfName.equal_range(record.type);
        for (const DxfRawGroup* c = record.begin; c < record.end; ++c)
          if (c->code == 100)
            for (auto it = first; it != last; ++it)
              if (textOf(*c) == it->second->name()) record.rxClass = it->second;
        if (!record.rxClass && first != last && std::next(first) == last) record.rxClass = first->second;
      }
    }
    if (!record.rxClass) record.unknownClass = unknownObjectClass(record.type, classEntries);
    if (record.type == L"ACAD_PROXY_OBJECT") {
      detail::DxfClassEntry proxied;
      std::vector<uint8_t> image;
      record.dwgProxy = detail::dwgImageOfDxfProxy(nullptr, record.begin, record.end, classEntries, proxied, image);
      if (!record.dwgProxy) continue;
    }
    if (!record.unknownClass && (!record.rxClass || !record.rxClass->isDerivedFrom(AcDbObject::desc()))) continue;
    const DxfRawGroup* handleGroup =
        std::find_if(record.begin, record.end, [](const DxfRawGroup& x) { return x.code == 5 || x.code == 105; });
    if (handleGroup == record.end) return damaged(L"line " + std::to_wstring(record.begin[-1].line) + L": " +
                                                  record.type + L" without a handle");
    const std::wstring handleText = textOf(*handleGroup);
    record.handle = AcDbHandle(handleText.c_str()).value();
    if (record.handle == 0) return damaged(at(*handleGroup) + L"no handle");
    if (stubs_.count(record.handle)) return damaged(at(*handleGroup) + L"handle " + handleText + L" twice");
    stubFor(record.handle)->pending = true;
    read.push_back(record);
  }

  // Every handle is known: read the objects. An object of a class the program
  // knows is read from its groups, and becomes a proxy of them when its class
  // answers eMakeMeProxy (a newer version); one of a class it does not know is
  // a proxy of its groups; an ACAD_PROXY_OBJECT is the object of its class when
  // the program knows the class and reads the data, else a proxy of the data.
  auto place = [](detail::IdStub* stub, AcDbObject* object) {
    stub->object = object;
    object->stub_ = stub;
  };
  auto unplace = [](detail::IdStub* stub, AcDbObject*& object) {
    stub->object = nullptr;
    object->stub_ = nullptr;
    delete object;
    object = nullptr;
  };
  auto noteProxy = [this](const detail::DxfClassEntry& entry) {
    if (!(entry.proxyFlags & kDisableProxyWarning) &&
        std::find(proxyWarnings_.begin(), proxyWarnings_.end(), entry.name) == proxyWarnings_.end())
      proxyWarnings_.push_back(entry.name);
  };
  auto readRecord = [&](detail::IdStub* stub, const DxfRecord& record, AcDbObject*& object) {
    ErrorStatus status = eMakeMeProxy;
    detail::DxfClassEntry entry;
    if (record.dwgProxy) {
      std::vector<uint8_t> image;
      detail::dwgImageOfDxfProxy(this, record.begin, record.end, classEntries, entry, image);
      AcRxClass* rxClass = acrxFindClass(entry.name.c_str());
      if (rxClass && rxClass->isDerivedFrom(AcDbObject::desc()) && (object = AcDbObject::cast(rxClass->create()))) {
        place(stub, object);
        MemoryFiler in(this, image, kFileFiler);
        if ((status = object->dwgInFields(&in)) != eMakeMeProxy) return status;
        unplace(stub, object);
      }
      object = new AcDbProxyObject(entry.name, entry.dxfName, entry.appName, entry.proxyFlags);
      place(stub, object);
      MemoryFiler in(this, std::move(image), kFileFiler);
      noteProxy(entry);
      return object->dwgInFields(&in);
    }
    if (record.unknownClass) {
      entry = *record.unknownClass;
    } else {
      if (!(object = AcDbObject::cast(record.rxClass->create()))) return eOk;
      place(stub, object);
      DxfObjectReader filer(this, record.begin, record.end);
      if ((status = object->dxfInFields(&filer)) != eMakeMeProxy) return status;
      unplace(stub, object);
      entry = {record.rxClass->dxfName(), record.rxClass->name(), record.rxClass->appName(),
               record.rxClass->proxyFlags(), false};
    }
    object = new AcDbProxyObject(entry.name, entry.dxfName, entry.appName, entry.proxyFlags,
                                 AcDbProxyObject::kDxfFormat);
    place(stub, object);
    DxfObjectReader filer(this, record.begin, record.end);
    noteProxy(entry);
    return object->dxfInFields(&filer);
  };
  AcDbObjectId blockTable, layerTable, linetypeTable, regAppTable, styleTable, namedObjects, ucsTable;
  std::vector<AcDbObject*> objects;
  for (const DxfRecord& record : read) {
    detail::IdStub* stub = stubs_[record.handle];
    AcDbObject* object = nullptr;
    const ErrorStatus status = readRecord(stub, record, object);
    if (!object) return damaged(L"objects of class " + record.rxClass->name() + L" cannot be made");
    if (status != eOk)
      return damaged(L"line " + std::to_wstring(record.begin[-1].line) + L": " + record.type + L" " +
                     AcDbHandle(record.handle).getIntoAsciiBuffer() + L" (" + acadErrorStatusText(status) + L")");
    objects.push_back(object);
    const AcDbObjectId id = object->objectId();
    AcDbObjectId* table = AcDbBlockTable::cast(object)       ? &blockTable
                          : AcDbLayerTable::cast(object)     ? &layerTable
                          : AcDbLinetypeTable::cast(object)  ? &linetypeTable
                          : AcDbRegAppTable::cast(object)    ? &regAppTable
                          : AcDbViewportTable::cast(object)  ? &viewportTable_
                          : AcDbViewTable::cast(object)      ? &viewTable_
                          : AcDbTextStyleTable::cast(object) ? &styleTable
                          : AcDbUCSTable::cast(object)       ? &ucsTable
                          : nullptr;
    if (table && table->isNull()) *table = id;
    if (namedObjects.isNull() && AcDbDictionary::cast(object) && object->ownerId().isNull()) namedObjects = id;
  }
  for (auto& [handle, stub] : stubs_) stub->pending = false;
  if (blockTable.isNull() || layerTable.isNull() || linetypeTable.isNull() || regAppTable.isNull() ||
      namedObjects.isNull())
    return damaged(L"the drawing's tables are missing");
  for (AcDbObjectId* table :
       {&blockTable, &layerTable, &linetypeTable, &regAppTable, &viewportTable_, &viewTable_, &styleTable, &ucsTable})
    if (!table->isNull()) detail::objectOf(*table)->setOwnerId(namedObjects);
  detail::adoptUcsTable(this, ucsTable);

  // Owners collect what names them, in the order of the file. An entity no
  // owner takes would be lost: the file is refused (one of a type passed
  // over goes with its owner).
  std::set<uint64_t> held;  // the handles of the file's records, once needed
  for (size_t i = 0; i < objects.size(); ++i) {
    AcDbObject* object = objects[i];
    AcDbObject* owner = detail::objectOf(object->ownerId());
    if (owner == object) owner = nullptr;
    if (auto* record = AcDbSymbolTableRecord::cast(object)) {
      auto* table = AcDbSymbolTable::cast(owner);
      if (table && record->isA()->isDerivedFrom(table->recordClass())) table->records_.push_back(object->objectId());
      continue;
    }
    auto* entity = AcDbEntity::cast(object);
    if (!entity) continue;
    if (auto* block = AcDbBlockTableRecord::cast(owner)) {
      block->entities_.push_back(object->objectId());
      continue;
    }
    // Vertices to their polyline, attributes to their block reference; an
    // owner of owned entities is never owned itself, so that no chain loops.
    auto* ownerEntity = AcDbEntity::cast(owner);
    detail::OwnedEntities* owned = ownerEntity ? ownerEntity->ownedEntities() : nullptr;
    const bool fits = !owned || entity->ownedEntities()                 ? false
                      : dynamic_cast<detail::VertexPolyline*>(ownerEntity) ? AcDbVertex::cast(entity) != nullptr
                      : AcDbBlockReference::cast(ownerEntity)            ? AcDbAttribute::cast(entity) != nullptr
                                                                         : false;
    if (fits) {
      owned->adoptResident(object->objectId());
      continue;
    }
    if (held.empty())
      for (const DxfRecord& any : records) held.insert(handleOf(any));
    const std::wstring why = unplacedEntity(read[i], owner != nullptr, held);
    if (!why.empty()) return damaged(why);
  }

  for (const DxfRecord& begin : blockBegins) {
    DxfObjectReader filer(this, begin.begin, begin.end);
    DxfGroup item;
    AcDbBlockTableRecord* block = nullptr;
    AcGePoint3d origin;
    std::wstring path;
    while (filer.readAny(item) == eOk) {
      if (item.code == 330) block = AcDbBlockTableRecord::cast(detail::objectOf(item.id));
      if (item.code == 10) origin = item.point;
      if (item.code == 1) path = item.text;
    }
    if (filer.filerStatus() != eOk) return damaged(L"line " + std::to_wstring(begin.begin[-1].line) + L": BLOCK");
    if (!block) continue;
    block->origin_ = origin;
    block->pathName_ = path;
  }

  // Extended data of registered applications.
  auto* regApps = AcDbSymbolTable::cast(detail::objectOf(regAppTable));
  for (size_t i = 0; i < read.size(); ++i) {
    const DxfRecord& record = read[i];
    if (record.end == record.xdataEnd) continue;
    AcDbObject* object = objects[i];
    DxfObjectReader filer(this, record.end, record.xdataEnd);
    DxfGroup item;
    AcDbObject::XData* current = nullptr;
    resbuf** tail = nullptr;
    while (filer.readAny(item) == eOk) {
      if (item.code == kXdRegAppName) {
        current = nullptr;
        if (regApps->findRecord(item.text, false).isNull()) continue;
        object->xdata_.push_back(AcDbObject::XData{item.text, nullptr});
        current = &object->xdata_.back();
        tail = &current->chain;
        continue;
      }
      if (!current) continue;
      resbuf* value = detail::resbufOfDxfGroup(item);
      if (!value) continue;
      *tail = value;
      tail = &value->rbnext;
    }
    if (filer.filerStatus() != eOk)
      return damaged(L"extended data of " + AcDbHandle(record.handle).getIntoAsciiBuffer());
    // An application without items has no data.
    std::erase_if(object->xdata_, [](const AcDbObject::XData& data) { return data.chain == nullptr; });
  }

  // The header.
  uint64_t handseed = 0;
  std::wstring clayerName = L"0", celtypeName, textstyleName;
  double celtscaleValue = 1, textsizeValue = 2.5;
  int cecolorIndex = 256, insunitsValue = 6, sortentsValue = 127;
  auto properties = std::make_shared<detail::DrawingProperties>();
  std::wstring projectName, cannoscaleName;
  for (size_t i = 0; i < header.size(); ++i) {
    const auto& [name, value] = header[i];
    if (!value || value->code == 9 || value->code == 0) continue;
    const std::wstring text = textOf(*value);
    if (name == L"$HANDSEED") handseed = AcDbHandle(text.c_str()).value();
    if (name == L"$CLAYER") clayerName = text;
    if (name == L"$CELTYPE") celtypeName = text;
    if (name == L"$TEXTSTYLE") textstyleName = text;
    if (name == L"$CECOLOR") cecolorIndex = std::atoi(toUtf8(text).c_str());
    if (name == L"$INSUNITS") insunitsValue = std::atoi(toUtf8(text).c_str());
    if (name == L"$SORTENTS") sortentsValue = std::atoi(toUtf8(text).c_str());
    if (name == L"$CELTSCALE") celtscaleValue = std::strtod(toUtf8(text).c_str(), nullptr);
    if (name == L"$TEXTSIZE") textsizeValue = std::strtod(toUtf8(text).c_str(), nullptr);
    if (name == L"$LUPREC") {
      const int precision = std::atoi(toUtf8(text).c_str());
      if (precision >= 0 && precision <= 8) luprec_ = static_cast<int16_t>(precision);
    }
    if (name == L"$LASTSAVEDBY") properties->lastSavedBy = text;
    if (name == L"$HYPERLINKBASE") properties->hyperlinkBase = text;
    if (name == L"$PROJECTNAME") projectName = text;
    if (name == L"$CANNOSCALE") cannoscaleName = text;
    detail::readDisplayVariableDxf(this, name, value, end);
    if (name == L"$CUSTOMPROPERTYTAG") {
      std::wstring propertyValue;
      if (i + 1 < header.size() && header[i + 1].first == L"$CUSTOMPROPERTY" && header[i + 1].second &&
          header[i + 1].second->code == 1) {
        propertyValue = textOf(*header[i + 1].second);
        ++i;
      }
      const bool taken = std::any_of(properties->custom.begin(), properties->custom.end(),
                                     [&](const auto& entry) { return entry.first == text; });
      if (!text.empty() && !taken) properties->custom.emplace_back(text, propertyValue);
    }
  }
  uint64_t highest = 0;
  for (const auto& [handle, stub] : stubs_) highest = std::max(highest, handle);
  nextHandle_ = std::max(handseed, highest + 1);

  // Values the file carries as extended data go to their fields, while the
  // objects are still open for write and the applications are known.
  regAppTable_ = regAppTable;
  for (AcDbObject* object : objects) detail::takeDxfFieldXData(*object);
  for (AcDbObject* object : objects) {
    object->writer_ = false;
    object->modified_ = false;
  }
  namedObjects_ = namedObjects;
  blockTable_ = blockTable;
  layerTable_ = layerTable;
  linetypeTable_ = linetypeTable;
  regAppTable_ = regAppTable;
  auto* layers = AcDbSymbolTable::cast(detail::objectOf(layerTable));
  auto* linetypes = AcDbSymbolTable::cast(detail::objectOf(linetypeTable));
  layerZero_ = layers->findRecord(L"0", false);
  clayer_ = layers->findRecord(clayerName, false);
  if (clayer_.isNull()) clayer_ = layerZero_;
  if (clayer_.isNull()) return damaged(L"the drawing has no layers");
  if (layerZero_.isNull()) layerZero_ = clayer_;
  byLayer_ = linetypes->findRecord(L"ByLayer", false);
  byBlock_ = linetypes->findRecord(L"ByBlock", false);
  for (const AcDbObjectId& id : layers->records_)
    if (auto* layer = AcDbLayerTableRecord::cast(detail::objectOf(id)); layer && !layer->dxfLinetype_.empty())
      layer->linetype_ = linetypes->findRecord(std::exchange(layer->dxfLinetype_, std::wstring()), false);
  // Entities name their layer, line type and block; the tables are complete
  // only now.
  auto* blocks = AcDbSymbolTable::cast(detail::objectOf(blockTable));
  auto layerNamed = [&](const std::wstring& name) {
    AcDbObjectId layer = layers->findRecord(name, false);
    if (!layer.isNull() || name.empty()) return layer;
    layer = addNamedLayer(layerTable, name);
    if (!layer.isNull())
      readNotices_.push_back(L"layer " + name + L" is not in the file's layer table: made with the default properties");
    return layer;
  };
  for (size_t i = 0; i < read.size(); ++i) {
    auto* entity = AcDbEntity::cast(objects[i]);
    if (!entity) continue;
    DxfObjectReader filer(this, read[i].begin, read[i].end);
    DxfGroup item;
    if (entity->layer_.isNull()) entity->layer_ = layerZero_;
    if (entity->linetype_.isNull()) entity->linetype_ = byLayer_;
    if (filer.atSubclassData(L"AcDbEntity"))
      while (filer.readItem(item) == eOk) {
        const AcDbObjectId layer = item.code == 8 ? layerNamed(item.text) : AcDbObjectId::kNull;
        if (!layer.isNull()) entity->layer_ = layer;
        const AcDbObjectId linetype = item.code == 6 ? linetypes->findRecord(item.text, false) : AcDbObjectId::kNull;
        if (!linetype.isNull()) entity->linetype_ = linetype;
      }
    auto* reference = AcDbBlockReference::cast(entity);
    if (reference && filer.atSubclassData(L"AcDbBlockReference"))
      while (filer.readItem(item) == eOk)
        if (item.code == 2) reference->block_ = blocks->findRecord(item.text, false);
  }
  if (const std::wstring why = damageOfRead(); !why.empty()) return damaged(why);
  properties->projectName = projectName;
  properties_ = std::move(properties);
  // A file without a STYLE table gives the drawing the table of a new one.
  // Settings outside their ranges keep the defaults.
  textStyleTable_ = styleTable;
  if (textStyleTable_.isNull()) addTextStyleTable();
  if (!textstyleName.empty()) setTextstyle(detail::findRecord(textStyleTable_, textstyleName));
  addViewTables();
  AcCmColor color;
  if (cecolorIndex >= 0 && color.setColorIndex(static_cast<uint16_t>(cecolorIndex)) == eOk) setCecolor(color);
  if (!celtypeName.empty()) setCeltype(linetypes->findRecord(celtypeName, false));
  setCeltscale(celtscaleValue);
  setTextsize(textsizeValue);
  if (insunitsValue >= 0 && insunitsValue <= 24) setInsunits(static_cast<int16_t>(insunitsValue));
  if (sortentsValue >= 0 && sortentsValue <= 127) setSortents(static_cast<uint8_t>(sortentsValue));
  AcDbObjectContextCollection* scales = objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
  scales->restoreCurrent(scales->scaleIdOf(cannoscaleName.c_str()));
  detail::addDefaultScale(*this);
  detail::addDefaultLayouts(this);
  return eOk;
}

ErrorStatus AcDbDatabase::dxfIn(const wchar_t* fileName) {
  return readFile(fileName, [this](const std::vector<uint8_t>& bytes) {
    return readDxf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  });
}

}  // namespace acad
