/*
 * Imports coordinate system definitions from an XML file into the catalogues, either all of them
 * or none. While the parser runs, the handler keeps the path of open element names, opens an item
 * when the path names a definition, fills it through a table of field paths and moves it to the
 * importer's lists when the element closes. Only after a complete parse does insertIntoCrsDefs()
 * check the items, then the references between systems and their parts, and then store. Ownership
 * moves the same way, from handler to list to catalogue.
 */
#include "crs/exchange/DefImEx.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <limits>

#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/TransDef.h"
#include "crs/math/CrsMath.h"
#include "crs/projection/ProjConvFactory.h"
#include "foundation/qorMessage.h"
#include "platform/win/Files.h"

namespace CRS {

namespace {

const double cNaN = std::numeric_limits<double>::quiet_NaN();
// An east bound this close to Greenwich is taken for a value that did not read.
constexpr double cMinBoundEast = 0.01;

bool isMode(const qorString& mode, const qorString& letter) { return mode.IsEqual(letter, false); }

// How the content of a field element is read.
enum class Conv { Text, Number, CcsInteger, Integer, Boolean, Radians, Latitude, Longitude, Dms };

// One double carries numbers, integers and booleans alike, since an int fits into it without loss;
// the setters in the table turn it back. Degree forms are brought to radians because both forms of
// a value share one setter. Text has a setter of its own, so its 0.0 is not used.
double convert(Conv conv, const qorString& value) {
  switch (conv) {
    case Conv::Number:
    case Conv::Radians:
      return value.ToDouble(cNaN);
    case Conv::CcsInteger:  // the leading decimal integer, 0 when there is none
      return static_cast<double>(static_cast<int>(std::wcstol(value.GetWide(), nullptr, 10)));
    case Conv::Integer:
      return value.ToInt(0);
    case Conv::Boolean:
      return value.ToBool(false) ? 1.0 : 0.0;
    case Conv::Latitude:
      return CrsMath::conv_LatDMSH_To_Rad(value);
    case Conv::Longitude:
      return CrsMath::conv_LonDMSH_To_Rad(value);
    case Conv::Dms:
      return CrsMath::conv_DmsStr_To_Rad(value);
    case Conv::Text:
      break;
  }
  return 0.0;
}

using Handler = DefImEx::CrsImportHandler;

// One field element: its path, how its content reads and where it goes.
struct Field {
  // Points at the vocabulary's own path object, so characters() can also recognise a particular
  // field by comparing addresses.
  const qorArray<qorString>* path;
  Conv conv;
  // Each row sets exactly one of the two functions and leaves the other null; characters() tests
  // setText first and otherwise calls setNumber unchecked. They are plain function pointers, so a
  // setter cannot capture anything and reaches the open item through the handler.
  void (*setNumber)(Handler&, double);
  void (*setText)(Handler&, const qorString&);
};

// Builds a row with a number setter. The statement sees the open item's definition as d and the
// value as v; item names the handler's pointer for that kind, and when it is null the value is
// dropped.
#define NUMBER(path, conv, item, statement) \
  {                                         \
    &DefImExVocabulary::path, Conv::conv,   \
        [](Handler& h, double v) {          \
          if (h.item) {                     \
            auto* d = h.item->definition;   \
            statement;                      \
          }                                 \
        },                                  \
        nullptr                             \
  }
#define TEXT(path, item, statement)                                                     \
  {                                                                                     \
    &DefImExVocabulary::path, Conv::Text, nullptr, [](Handler& h, const qorString& v) { \
      if (h.item) {                                                                     \
        auto* d = h.item->definition;                                                   \
        statement;                                                                      \
      }                                                                                 \
    }                                                                                   \
  }

// clang-format off
const std::vector<Field>& fields() {
  // Built once, on the first call. characters() stops at the first row whose path matches, so a
  // second row for the same path would have no effect. The radian and degree rows of one value use
  // the same setter, so if a file gives both, the later element decides. The parameter rows
  // allocate an object that the definition then owns.
  static const std::vector<Field> table = {
      NUMBER(tCcDim, CcsInteger, ccs, d->dimension = static_cast<int>(v)),
      TEXT(tCcAxis1stAbbr, ccs, d->axis1.abbrev = v),
      TEXT(tCcAxis1stName, ccs, d->axis1.name = v),
      NUMBER(tCcAxis1stUnit, CcsInteger, ccs, d->axis1.unit = static_cast<int>(v)),
      NUMBER(tCcAxis1stIdx, CcsInteger, ccs, d->axis1.index = static_cast<int>(v)),
      TEXT(tCcAxis2ndAbbr, ccs, d->axis2.abbrev = v),
      TEXT(tCcAxis2ndName, ccs, d->axis2.name = v),
      NUMBER(tCcAxis2ndUnit, CcsInteger, ccs, d->axis2.unit = static_cast<int>(v)),
      NUMBER(tCcAxis2ndIdx, CcsInteger, ccs, d->axis2.index = static_cast<int>(v)),
      TEXT(tCcDesc, ccs, d->desc = v),
      TEXT(tElliDesc, el, d->setDesc(v)),
      NUMBER(tElliEqRad, Number, el, d->setEquatorRadius(v)),
      NUMBER(tElliPoleRad, Number, el, d->setPoleRadius(v)),
      NUMBER(tElliReciFlat, Number, el, d->setReciprocalFlattening(v)),
      NUMBER(tMpBE_rad, Radians, mp, d->setBoundEast(v)),
      NUMBER(tMpBE_dmsh, Longitude, mp, d->setBoundEast(v)),
      NUMBER(tMpBS_rad, Radians, mp, d->setBoundSouth(v)),
      NUMBER(tMpBS_dmsh, Latitude, mp, d->setBoundSouth(v)),
      NUMBER(tMpBW_rad, Radians, mp, d->setBoundWest(v)),
      NUMBER(tMpBW_dmsh, Longitude, mp, d->setBoundWest(v)),
      NUMBER(tMpBN_rad, Radians, mp, d->setBoundNorth(v)),
      NUMBER(tMpBN_dmsh, Latitude, mp, d->setBoundNorth(v)),
      NUMBER(tMpLatOri_rad, Radians, mp, d->setLatOrigin(v)),
      NUMBER(tMpLatOri_dmsh, Latitude, mp, d->setLatOrigin(v)),
      NUMBER(tMpLonOri_rad, Radians, mp, d->setLonOrigin(v)),
      NUMBER(tMpLonOri_dmsh, Longitude, mp, d->setLonOrigin(v)),
      NUMBER(tMpFE, Number, mp, d->setFalseEasting(v)),
      NUMBER(tMpFN, Number, mp, d->setFalseNorthing(v)),
      NUMBER(tMpScale, Number, mp, d->setScale(v)),
      NUMBER(tMpAzim_rad, Radians, mp, d->setAzimuth(v)),
      NUMBER(tMpAzim_dms, Dms, mp, d->setAzimuth(v)),
      NUMBER(tMpSkew_rad, Radians, mp, d->setRectSkew(v)),
      NUMBER(tMpSkew_dms, Dms, mp, d->setRectSkew(v)),
      TEXT(tMpDesc, mp, d->setDesc(v)),
      NUMBER(tPmLon_rad, Radians, pm, d->setLon(v)),
      NUMBER(tPmLon_dmsh, Longitude, pm, d->setLon(v)),
      TEXT(tPmDesc, pm, d->setDesc(v)),
      NUMBER(tCrsCartCoordSys, Integer, crs, d->setCoordSysID(static_cast<int>(v))),
      NUMBER(tCrsElli, Integer, crs, d->setEllipsoidID(static_cast<int>(v))),
      NUMBER(tCrsMapProj, Integer, crs, d->setMapProjID(static_cast<int>(v))),
      NUMBER(tCrsPrimeMer, Integer, crs, d->setPrimeMeridianID(static_cast<int>(v))),
      NUMBER(tCrsProjConv, Integer, crs, d->setProjConvID(static_cast<int>(v))),
      TEXT(tCrsDesc, crs, d->setDesc(v)),
      NUMBER(tTrAccuracy, Number, tw, d->setAccuracy(v)),
      NUMBER(tTrBoundEast_rad, Radians, tw, d->setBoundEast(v)),
      NUMBER(tTrBoundEast_dmsh, Longitude, tw, d->setBoundEast(v)),
      NUMBER(tTrBoundNorth_rad, Radians, tw, d->setBoundNorth(v)),
      NUMBER(tTrBoundNorth_dmsh, Latitude, tw, d->setBoundNorth(v)),
      NUMBER(tTrBoundSouth_rad, Radians, tw, d->setBoundSouth(v)),
      NUMBER(tTrBoundSouth_dmsh, Latitude, tw, d->setBoundSouth(v)),
      NUMBER(tTrBoundWest_rad, Radians, tw, d->setBoundWest(v)),
      NUMBER(tTrBoundWest_dmsh, Longitude, tw, d->setBoundWest(v)),
      NUMBER(tTrCrsSrcEpsgId, Integer, tw, d->setCrsSrcEpsgId(static_cast<int>(v))),
      NUMBER(tTrCrsTrgEpsgId, Integer, tw, d->setCrsTrgEpsgId(static_cast<int>(v))),
      NUMBER(tTrTransEpsgId, Integer, tw, d->setTransOmEpsgId(static_cast<int>(v))),
      NUMBER(tTrIsReversible, Boolean, tw, d->setReversible(v != 0.0)),
      NUMBER(tTrOp8605, Number, tw, d->putParam(new OP8605_X_Axis_Trans(v))),
      NUMBER(tTrOp8606, Number, tw, d->putParam(new OP8606_Y_Axis_Trans(v))),
      NUMBER(tTrOp8607, Number, tw, d->putParam(new OP8607_Z_Axis_Trans(v))),
      NUMBER(tTrOp8608, Number, tw, d->putParam(new OP8608_X_Axis_Rot(v))),
      NUMBER(tTrOp8609, Number, tw, d->putParam(new OP8609_Y_Axis_Rot(v))),
      NUMBER(tTrOp8610, Number, tw, d->putParam(new OP8610_Z_Axis_Rot(v))),
      NUMBER(tTrOp8611, Number, tw, d->putParam(new OP8611_Scale_Diff(v))),
      NUMBER(tTrOp8617, Number, tw, d->putParam(new OP8617_Ord_1_Eval_Pt(v))),
      NUMBER(tTrOp8618, Number, tw, d->putParam(new OP8618_Ord_2_Eval_Pt(v))),
      NUMBER(tTrOp8667, Number, tw, d->putParam(new OP8667_Ord_3_Eval_Pt(v))),
      TEXT(tTrDesc, tw, d->setDesc(v)),
  };
  return table;
}
// clang-format on

#undef NUMBER
#undef TEXT

// The arrays hold plain pointers, so emptying one would not free its objects. Setting the size to
// 0 afterwards leaves no dead pointer behind and makes a second call harmless.
template <class Item>
void deleteItems(qorArray<Item*, qorArrayMemCopy<Item*>>& items) {
  for (int i = 0; i < items.GetCount(); ++i) delete items[i];
  items.SetSize(0);
}

// Moves the item from the handler's slot to the importer's list. Clearing the slot makes the list
// the only owner; otherwise the handler's destructor would delete the item again. A null slot adds
// nothing.
template <class Item>
void append(qorArray<Item*, qorArrayMemCopy<Item*>>& items, Item*& item) {
  if (!item) return;
  items.InsertAt(items.GetCount(), item);
  item = nullptr;
}

}  // namespace

// --- Items ----------------------------------------------------------------------------

DefImEx::AbstractItem::AbstractItem() : errors(0, 8) {}
DefImEx::AbstractItem::AbstractItem(qorString kind) : kind(kind), errors(0, 8) {}
DefImEx::AbstractItem::~AbstractItem() = default;

// --- Handler --------------------------------------------------------------------------

DefImEx::CrsImportHandler::CrsImportHandler(DefImEx* owner) : path_(0, 8), owner_(owner) {}

// Items still open when a parse ends early are not complete; they are dropped.
DefImEx::CrsImportHandler::~CrsImportHandler() {
  delete mp;
  delete el;
  delete ccs;
  delete pm;
  delete crs;
  delete tw;
}

void DefImEx::CrsImportHandler::endDocument(std::int64_t) { complete = true; }

// Compares the whole path from the root, so the depth must agree: a path of three names never
// matches a current path of four, and text inside a deeper element does not reach the field around
// it. The name cStern matches anything, on either side.
bool DefImEx::CrsImportHandler::matchesPath(const qorArray<qorString>& path) const {
  if (path.GetCount() != path_.GetCount()) return false;
  for (int i = 0; i < path.GetCount(); ++i)
    if (path[i] != cStern && path_[i] != cStern && !path[i].IsEqual(path_[i], false)) return false;
  return true;
}

void DefImEx::CrsImportHandler::startElement(const qorString&, const qorString& qName,
                                             const PAX_XML::Attributes& attributes) {
  path_.InsertAt(path_.GetCount(), qName);
  int epsgId = 0;
  qorString mode;
  for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
    const PAX_XML::Attribute* attribute = attributes.getName(i);
    qorString name = attribute->name;
    const int colon = name.ReverseFind(L":");
    if (colon >= 0) name = name.Mid(colon + 1);
    name = name.Trim();
    const qorString value = attribute->value.Trim();
    // An element without this attribute keeps code 0, which isItemOk() later rejects.
    if (name.IsEqual(cAttrEpsg, false)) {
      epsgId = value.ToInt(0);
    } else if (name.IsEqual(cAttrMode, false)) {
      // An unknown mode is kept as modeErr so that isItemOk() can refuse the item. Without the
      // attribute, mode stays empty and the item keeps the mode it was built with.
      const bool known = isMode(value, modeCreate) || isMode(value, modeUpdate) || isMode(value, modeDelete);
      mode = known ? value : modeErr;
    }
  }
  auto begin = [&](auto*& current, const qorString& kind) {
    using Item = std::remove_reference_t<decltype(*current)>;
    // The slot is null after a normal close, so this frees only an item whose element was never
    // finished.
    delete current;
    current = new Item(kind);
    current->epsgId = epsgId;
    if (!mode.IsEmpty()) current->mode = mode;
  };
  if (matchesPath(tMp))
    begin(mp, cMapProjection);
  else if (matchesPath(tElli))
    begin(el, cEllipsoid);
  else if (matchesPath(tCc))
    begin(ccs, cCartCoordSystem);
  else if (matchesPath(tPm))
    begin(pm, cPrimeMeridian);
  else if (matchesPath(tCrs))
    begin(crs, cCrs);
  else if (matchesPath(tTwParam))
    begin(tw, cTr);
}

// Commas become points in every field, texts included, on the ANSI form of the text.
void DefImEx::CrsImportHandler::characters(const qorString& text, std::int64_t) {
  const qorString trimmed = text.Trim();
  if (trimmed.IsEmpty()) return;
  qorString value(trimmed.GetNarrow());
  // 6378137,5 becomes 6378137.5, and a description such as "Bonn, West" becomes "Bonn. West".
  value.Replace(",", ".");
  for (const Field& field : fields()) {
    if (!matchesPath(*field.path)) continue;
    if (field.setText) {
      field.setText(*this, value);
      return;
    }
    const double number = convert(field.conv, value);
    field.setNumber(*this, number);
    // The value is stored all the same, but the error makes the item pass fail and with it the
    // whole import. The limit is in radians, about 0.57 degrees, so a bound of 0.005 on either
    // side of Greenwich is refused and 0.02 is accepted. Only map projections are checked this
    // way, not the bounds of transformations.
    if (mp && (field.path == &tMpBE_rad || field.path == &tMpBE_dmsh) && std::fabs(number) < cMinBoundEast) {
      qorString line;
      line.Format(err6Fmt, static_cast<const wchar_t*>(value), static_cast<const wchar_t*>(cMpBoundEast));
      mp->errors.InsertAt(mp->errors.GetCount(), line);
    }
    return;
  }
}

void DefImEx::CrsImportHandler::endElement(const qorString&, const qorString& qName) {
  // The item is handed over while the closing element is still on the path; after the removal
  // below, the path would be that of its parent.
  if (matchesPath(tMp))
    append(owner_->mpItems_, mp);
  else if (matchesPath(tElli))
    append(owner_->elItems_, el);
  else if (matchesPath(tCc))
    append(owner_->ccsItems_, ccs);
  else if (matchesPath(tPm))
    append(owner_->pmItems_, pm);
  else if (matchesPath(tCrs))
    append(owner_->crsItems_, crs);
  else if (matchesPath(tTwParam))
    append(owner_->twItems_, tw);
  if (path_.IsEmpty()) return;
  const qorString entry = path_[path_.GetCount() - 1];
  path_.RemoveAt(path_.GetCount() - 1);
  // A wrong end tag is reported, but the path has already been shortened, so its depth keeps
  // following the number of start and end tags.
  if (!entry.IsEqual(qName, false))
    _PrintMessage(qorString(L"Fehler in XML-Datei: erwartet Tag '") + entry + L"' bekommen '" + qName + L"' in Zeile " +
                  qorString::FromInt(getLine()));
}

// --- Import ---------------------------------------------------------------------------

DefImEx::DefImEx(CrsDefs* crsDefs, TransDefs* transDefs)
    : crsDefs_(crsDefs),
      transDefs_(transDefs),
      ccsItems_(0, 8),
      pmItems_(0, 8),
      crsItems_(0, 8),
      twItems_(0, 8),
      mpItems_(0, 8),
      elItems_(0, 8) {}

DefImEx::~DefImEx() { clearItems(); }

// Definitions a catalogue took over are no longer the items'; the rest go with them.
void DefImEx::clearItems() {
  deleteItems(ccsItems_);
  deleteItems(pmItems_);
  deleteItems(crsItems_);
  deleteItems(twItems_);
  deleteItems(mpItems_);
  deleteItems(elItems_);
}

qorString DefImEx::localTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  qorString text;
  text.Format(L"%.2d:%.2d:%.2d - ", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

void DefImEx::writeArrToLog(Log* log, const Log& lines) {
  for (int i = 0; i < lines.GetCount(); ++i) writeLineToLog(log, lines[i]);
}

// The log lines of an import all pass through here, so a null log is allowed and simply records
// nothing.
void DefImEx::writeLineToLog(Log* log, const qorString& line) {
  if (log) log->InsertAt(log->GetCount(), line);
}

// Each import starts from empty item lists, so that an importer can be used again. A
// file that cannot be opened or read completely stores nothing and fails.
bool DefImEx::importCrs(qorString fileName, Log* log) {
  const qorString name = fileName.Trim();
  const qorString cannotOpen = qorString(L"ERR Konnte ImportFile '") + name + L"'nicht oeffnen";
  if (name.IsEmpty()) {
    writeLineToLog(log, cannotOpen);
    return false;
  }
  clearItems();
  writeLineToLog(log, qorString(L"CrsImport Start: ") + localTime());
  bool result = false;
  // Opened only as a test, so that a file that cannot be opened gets its own message instead of a
  // parser error.
  if (std::FILE* probe = std::fopen(win::linuxPath(name.GetWideText()).c_str(), "rb")) {
    std::fclose(probe);
    CrsImportHandler handler(this);
    handler.parseFile(name, nullptr);
    if (!handler.getErrorText().IsEmpty()) {
      writeLineToLog(log, qorString(L"ERR ") + handler.getErrorMessage());
    } else if (!handler.complete) {
      // A refused encoding, or a document that ended before its root element closed.
      writeLineToLog(log, qorString(L"ERR ImportFile '") + name + L"' nicht vollstaendig gelesen");
    } else {
      try {
        result = insertIntoCrsDefs(log);
      } catch (const qorString& error) {
        writeLineToLog(log, qorString(L"Exception: ") + error);
        result = false;
      } catch (bool) {
        result = false;
      }
    }
  } else {
    writeLineToLog(log, cannotOpen);
  }
  writeLineToLog(log, qorString(L"CrsImport End: ") + localTime());
  return result;
}

namespace {

// The catalogue entry of an item's kind exists.
bool existsFor(const DefImEx::AbstractItem* item, const CrsDefs* crsDefs, const TransDefs* transDefs) {
  // The type of the item selects the catalogue, so an ellipsoid and a map projection may use the
  // same number without a clash. The item's mode plays no part here, only what is stored at the
  // time of the call.
  if (dynamic_cast<const DefImEx::MpItem*>(item)) return crsDefs->getMapProjections()->exist(item->epsgId);
  if (dynamic_cast<const DefImEx::ElItem*>(item)) return crsDefs->getEllipsoids()->exist(item->epsgId);
  if (dynamic_cast<const DefImEx::CcsItem*>(item)) return crsDefs->getCartCoordSystems()->exist(item->epsgId);
  if (dynamic_cast<const DefImEx::PmItem*>(item)) return crsDefs->getPrimeMeridians()->exist(item->epsgId);
  if (dynamic_cast<const DefImEx::CrsItem*>(item)) return crsDefs->exist(item->epsgId);
  if (dynamic_cast<const DefImEx::TwItem*>(item)) return transDefs->exist(item->epsgId);
  return false;
}

template <class Item>
bool removes(const qorArray<Item*, qorArrayMemCopy<Item*>>& items, int epsgId, const qorString& deleteMode) {
  for (int i = 0; i < items.GetCount(); ++i)
    if (items[i]->epsgId == epsgId && isMode(items[i]->mode, deleteMode)) return true;
  return false;
}

template <class Item>
int countKept(const qorArray<Item*, qorArrayMemCopy<Item*>>& items, int epsgId, const qorString& deleteMode) {
  int count = 0;
  for (int i = 0; i < items.GetCount(); ++i)
    if (items[i]->epsgId == epsgId && !isMode(items[i]->mode, deleteMode)) ++count;
  return count;
}

// How often a code is defined after the import: once by the catalogue unless the
// import removes it, else by every item that does not remove it.
template <class Entries, class Item>
int definedCount(const Entries* catalogue, const qorArray<Item*, qorArrayMemCopy<Item*>>& items, int epsgId) {
  // A stored code that the file leaves alone or updates counts 1. A stored code with a deleting
  // item counts 0, or 1 if another item of the file defines it again. A code that is not stored
  // but created twice counts 2, which the reference pass refuses.
  const qorString& deleteMode = DefImEx::getModeDelete();
  return catalogue->exist(epsgId) && !removes(items, epsgId, deleteMode) ? 1 : countKept(items, epsgId, deleteMode);
}

}  // namespace

// Checks one item against the catalogues as they are before the import: code 0 and an unknown mode
// fail, a stored code may only be updated or deleted, and a missing one only created. Other items
// of the file are not looked at, so creating code 5 and updating it in the same file fails on the
// update. The reason is added to the item's errors; the caller writes the log.
bool DefImEx::isItemOk(AbstractItem* item) {
  qorString line;
  if (item->epsgId == 0) {
    line.Format(err3Fmt, static_cast<const wchar_t*>(item->kind), 0);
  } else if (item->mode == modeErr) {
    line.Format(err2Fmt, static_cast<const wchar_t*>(item->kind), item->epsgId,
                static_cast<const wchar_t*>(item->mode));
  } else if (existsFor(item, crsDefs_, transDefs_)) {
    if (isMode(item->mode, modeUpdate) || isMode(item->mode, modeDelete)) return true;
    const qorString allowed = modeUpdate + L"/" + modeDelete;
    line.Format(err1Fmt, static_cast<const wchar_t*>(item->kind), item->epsgId, static_cast<const wchar_t*>(allowed));
  } else {
    if (isMode(item->mode, modeCreate)) return true;
    line.Format(err1Fmt, static_cast<const wchar_t*>(item->kind), item->epsgId,
                static_cast<const wchar_t*>(modeCreate));
  }
  item->errors.InsertAt(item->errors.GetCount(), line);
  return false;
}

bool DefImEx::isRemoved(const AbstractItem* item) const { return isMode(item->mode, modeDelete); }

// The first two passes only read the catalogues, so each early return leaves them unchanged. The
// store pass has no way back, so a new check belongs before it.
bool DefImEx::insertIntoCrsDefs(Log* log) {
  // Item pass: every item, every kind, to the end.
  qorArray<AbstractItem*, qorArrayMemCopy<AbstractItem*>> failed(0, 8);
  auto check = [&](auto& items, auto setId) {
    for (int i = 0; i < items.GetCount(); ++i) {
      // The element gave its code only to the item. The definition needs it too, because the
      // reference messages and TransDefs::put() read it from there.
      setId(items[i]);
      // Errors found while parsing already fail the item, and isItemOk() is then skipped. The
      // failed list only borrows the pointers; the item lists remain the owners.
      if (!items[i]->errors.IsEmpty() || !isItemOk(items[i])) failed.InsertAt(failed.GetCount(), items[i]);
    }
  };
  check(mpItems_, [](MpItem* item) { item->definition->setEpsgId(item->epsgId); });
  check(elItems_, [](ElItem* item) { item->definition->setEpsgId(item->epsgId); });
  check(ccsItems_, [](CcsItem* item) { item->definition->epsgId = item->epsgId; });
  check(pmItems_, [](PmItem* item) { item->definition->setEpsgId(item->epsgId); });
  check(crsItems_, [](CrsItem* item) { item->definition->setEpsgId(item->epsgId); });
  check(twItems_, [](TwItem* item) { item->definition->setEpsgId(item->epsgId); });
  // All failed items are logged together, so one run shows each faulty item, while the reference
  // checks below stop at the first error.
  if (!failed.IsEmpty()) {
    for (int i = 0; i < failed.GetCount(); ++i) writeArrToLog(log, failed[i]->errors);
    return false;
  }

  // Reference pass: what a stored system refers to must be defined exactly once after
  // the import. A catalogue entry that the import removes no longer counts.
  struct Reference {
    const wchar_t* what;
    int (CrsDef::*code)() const;
    // Gets the importer as an argument, since a lambda that captured this could not become a plain
    // function pointer.
    int (*count)(const DefImEx&, int);
  };
  // ProjConv differs from the others: the import has no items for it, so only the factory decides
  // and the count is 1 or 0.
  const Reference references[] = {
      {L"MapProjection", &CrsDef::getMapProjID,
       [](const DefImEx& x, int id) { return definedCount(x.crsDefs_->getMapProjections(), x.mpItems_, id); }},
      {L"ProjConv", &CrsDef::getProjConvID,
       [](const DefImEx& x, int id) { return x.crsDefs_->getProjConvFactory()->exist(id) ? 1 : 0; }},
      {L"Ellipsoid", &CrsDef::getEllipsoidID,
       [](const DefImEx& x, int id) { return definedCount(x.crsDefs_->getEllipsoids(), x.elItems_, id); }},
      {L"PrimeMeridian", &CrsDef::getPrimeMeridianID,
       [](const DefImEx& x, int id) { return definedCount(x.crsDefs_->getPrimeMeridians(), x.pmItems_, id); }},
      {L"CartCoordSys", &CrsDef::getCoordSysID,
       [](const DefImEx& x, int id) { return definedCount(x.crsDefs_->getCartCoordSystems(), x.ccsItems_, id); }},
  };
  auto referenceError = [&](const CrsDef& crs, Log& errors) {
    for (const Reference& r : references) {
      const int count = r.count(*this, (crs.*r.code)());
      if (count == 1) continue;
      qorString line;
      line.Format(err4Fmt, static_cast<const wchar_t*>(cCrs), crs.getEpsgId(), r.what,
                  count > 1 ? L"mehrfach" : L"nicht");
      errors.InsertAt(errors.GetCount(), line);
      return true;
    }
    return false;
  };
  for (int i = 0; i < crsItems_.GetCount(); ++i) {
    CrsItem* item = crsItems_[i];
    // A system that is going away needs no parts.
    if (isRemoved(item)) continue;
    if (referenceError(*item->definition, item->errors)) {
      writeArrToLog(log, item->errors);
      return false;
    }
  }
  // The systems of the catalogue that the import leaves as they are must keep what
  // they refer to.
  for (const auto& [code, crs] : crsDefs_->getMap()) {
    // Systems with an item of their own are left out here: an updated one was checked above with
    // its new references, and a deleted one needs none. Say system 9 uses ellipsoid 7 and the file
    // deletes 7. Without an item for 9 the import is refused; with an update of 9 to a defined
    // ellipsoid 8 it can go on.
    bool imported = false;
    for (int i = 0; i < crsItems_.GetCount() && !imported; ++i) imported = crsItems_[i]->epsgId == code;
    if (imported || !crs) continue;
    // Tests only for removal by this import, so a stored system whose part was missing before does
    // not block it. ProjConv is absent because the import cannot remove one.
    const struct {
      const wchar_t* what;
      bool removed;
    } parts[] = {
        {L"MapProjection", removes(mpItems_, crs->getMapProjID(), modeDelete)},
        {L"Ellipsoid", removes(elItems_, crs->getEllipsoidID(), modeDelete)},
        {L"PrimeMeridian", removes(pmItems_, crs->getPrimeMeridianID(), modeDelete)},
        {L"CartCoordSys", removes(ccsItems_, crs->getCoordSysID(), modeDelete)},
    };
    for (const auto& part : parts) {
      if (!part.removed) continue;
      qorString line;
      line.Format(err4Fmt, static_cast<const wchar_t*>(cCrs), code, part.what, L"nicht");
      writeLineToLog(log, line);
      return false;
    }
  }

  // Store pass; from here the catalogues own what they were given.
  auto store = [this](auto& items, auto put, auto retire) {
    for (int i = 0; i < items.GetCount(); ++i) {
      if (isRemoved(items[i])) {
        // Only the code is needed to delete. The item keeps its own definition, which is freed
        // together with it.
        retire(items[i]->epsgId);
      } else {
        put(items[i]->definition);
        // The catalogue owns the definition now; with the pointer left in place, the item would
        // free it a second time.
        items[i]->definition = nullptr;
      }
    }
  };
  store(
      mpItems_, [this](MapProjection* d) { crsDefs_->getMapProjections()->put(d); },
      [this](int id) { crsDefs_->getMapProjections()->retire(id); });
  store(
      elItems_, [this](Ellipsoid* d) { crsDefs_->getEllipsoids()->put(d); },
      [this](int id) { crsDefs_->getEllipsoids()->retire(id); });
  store(
      ccsItems_, [this](CartCoordSystem* d) { crsDefs_->getCartCoordSystems()->put(d); },
      [this](int id) { crsDefs_->getCartCoordSystems()->retire(id); });
  store(
      pmItems_, [this](PrimeMeridian* d) { crsDefs_->getPrimeMeridians()->put(d); },
      [this](int id) { crsDefs_->getPrimeMeridians()->retire(id); });
  // The parts are stored by now, so a system never goes in before the ellipsoid or projection it
  // refers to.
  store(
      crsItems_, [this](CrsDef* d) { crsDefs_->put(d); }, [this](int id) { crsDefs_->retire(id); });
  store(
      twItems_, [this](TransDef* d) { transDefs_->put(d); }, [this](int id) { transDefs_->retire(id); });
  crsDefs_->printAll();
  return true;
}

}  // namespace CRS
