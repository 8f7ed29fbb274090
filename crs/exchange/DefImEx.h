// The import of coordinate definitions from the exchange file (document element
// "pelvane"): coordinate systems, ellipsoids, map projections, prime meridians,
// coordinate reference systems and 3D datum transformations, each with its EPSG code
// and a mode: "c" creates an entry that must not exist, "u" replaces one that must,
// "r" removes one that must.
//
// All or nothing: the file is parsed into items, every item is checked against the
// catalogues and against the other items, and only when nothing failed is any
// catalogue changed. Progress and every failure go to the caller's log as text lines.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "foundation/CrsDefExchange.h"
#include "foundation/PaxEventParser.h"

namespace CRS {

class CartCoordSystem;
class CrsDef;
class CrsDefs;
class Ellipsoid;
class MapProjection;
class PrimeMeridian;
class TransDef;
class TransDefs;

class CRS_EXPORT DefImEx : public DefImExVocabulary {
 public:
  using Log = qorArray<qorString>;

  // One parsed definition: its item element's name, EPSG code, mode and the lines of
  // what is wrong with it.
  class CRS_EXPORT AbstractItem {
   public:
    AbstractItem();
    explicit AbstractItem(qorString kind);
    AbstractItem(const AbstractItem&) = delete;
    AbstractItem& operator=(const AbstractItem&) = delete;
    virtual ~AbstractItem();

    qorString kind;
    int epsgId = 0;
    qorString mode = L"c";
    Log errors;
  };

  // Each item owns its definition until a catalogue takes it over.
  template <class Definition>
  class DefinitionItem : public AbstractItem {
   public:
    explicit DefinitionItem(qorString kind) : AbstractItem(kind), definition(new Definition) {}
    ~DefinitionItem() override { delete definition; }
    Definition* definition;
  };
  using MpItem = DefinitionItem<MapProjection>;
  using ElItem = DefinitionItem<Ellipsoid>;
  using CcsItem = DefinitionItem<CartCoordSystem>;
  using PmItem = DefinitionItem<PrimeMeridian>;
  using CrsItem = DefinitionItem<CrsDef>;
  using TwItem = DefinitionItem<TransDef>;

  // Follows the element path through the document and fills the items.
  class CRS_EXPORT CrsImportHandler : public PAX_XML::PaxEventParser {
   public:
    explicit CrsImportHandler(DefImEx* owner);
    ~CrsImportHandler() override;
    void startElement(const qorString& localName, const qorString& qName,
                      const PAX_XML::Attributes& attributes) override;
    void endElement(const qorString& localName, const qorString& qName) override;
    void characters(const qorString& text, std::int64_t position) override;
    void endDocument(std::int64_t position) override;
    bool matchesPath(const qorArray<qorString>& path) const;

    // The parser ends a refused or broken document without this event.
    bool complete = false;

    // The item of each kind whose element is open; null otherwise.
    MpItem* mp = nullptr;
    ElItem* el = nullptr;
    CcsItem* ccs = nullptr;
    PmItem* pm = nullptr;
    CrsItem* crs = nullptr;
    TwItem* tw = nullptr;

   private:
    qorArray<qorString> path_;
    DefImEx* owner_;
  };

  // The catalogues are borrowed and must outlive the importer.
  DefImEx(CrsDefs* crsDefs, TransDefs* transDefs);
  DefImEx(const DefImEx&) = delete;
  DefImEx& operator=(const DefImEx&) = delete;
  virtual ~DefImEx();

  // True when every definition of the file was stored (also when it held none). The
  // log may be null.
  bool importCrs(qorString fileName, Log* log);

  static const qorString& getModeDelete() { return modeDelete; }

 private:
  bool isItemOk(AbstractItem* item);
  bool insertIntoCrsDefs(Log* log);
  static qorString localTime();
  static void writeArrToLog(Log* log, const Log& lines);
  static void writeLineToLog(Log* log, const qorString& line);
  void clearItems();
  bool isRemoved(const AbstractItem* item) const;

  template <class Item>
  using ItemList = qorArray<Item*, qorArrayMemCopy<Item*>>;

  CrsDefs* crsDefs_;
  TransDefs* transDefs_;
  ItemList<CcsItem> ccsItems_;
  ItemList<PmItem> pmItems_;
  ItemList<CrsItem> crsItems_;
  ItemList<TwItem> twItems_;
  ItemList<MpItem> mpItems_;
  ItemList<ElItem> elItems_;
};

}  // namespace CRS
