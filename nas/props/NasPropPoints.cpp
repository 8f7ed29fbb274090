/*
 * Serves two tables of surveyed points, boundary points and survey points, from point arrays that
 * are loaded on first use. A shared cell turns its key into a location, takes the location's
 * record from the array and, for some columns, goes on to the row of the point that owns the
 * location. Boundary points are keyed by the point and survey points by the location, which is why
 * the two classes differ in their keys and in what they accept while sharing the columns.
 * makePoints creates the array, prepares it and then has the class's own loadPoints fill it.
 */
#include "nas/props/NasPropPoints.h"

#include "foundation/qorFormat.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaVermPktMan.h"
#include "shell/ShellUtils.h"

namespace {

const wchar_t* const kBorderPoints = L"ax11003_grenzpunkt";

// What a shared cell reads: the location and its record; null when the table
// is no point table or the location is not held. A point without a location
// held shows nothing rather than the values of an empty record.
struct Location {
  // Null when the cell's table is of another class. The record is then null as well, so getters
  // need to test just the record.
  const TNasPropMeasurePointsBase* table = nullptr;
  qorString id;
  // Points into the table's point array and is not owned here; it is meant for the one cell being
  // read.
  const NAS::DtNdaVermPkt* record = nullptr;

  // Building a Location calls getPoints, so the first cell read may load the whole point array.
  // The methods below follow table or record without a test, so the record has to be checked
  // before they are called.
  Location(const TNasPropTemplate& cellTable, const qorString& key) {
    table = dynamic_cast<const TNasPropMeasurePointsBase*>(&cellTable);
    if (!table) return;
    id = table->locationOf(key);
    const qorMeasurePointArrayBase* points = id.IsEmpty() ? nullptr : table->getPoints();
    if (points && points->hasLocation(id)) record = &points->recordOf(id);
  }
  // The table that holds the location; empty without lookup manager.
  qorString locationTable() const { return table->lookUpMan ? table->lookUpMan->lookup(id) : qorString(); }
  // The table of the point the location belongs to.
  qorString ownerTable() const {
    // The record holds the kind of point as a number, which the manager translates into the name
    // of the owner's table.
    NAS::NdaVermPktMan* manager = table->adapter->getVermPktMan();
    return manager && table->cfgMan ? manager->getCodeText(record->pointKind) : qorString();
  }
  qorString owner() const { return table->getPoints()->ownerOf(id); }
};

qorString number(int value) { return qorString::FromInt(value); }

qorString pointNumberGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  return at.record ? at.record->pkn : qorString();
}

qorString ownerKindGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  return at.record ? NAS::getPointKindName(table.adapter, at.ownerTable()) : qorString();
}

qorString mapGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  // A missing record leaves the cell empty, so "nein" is shown just for a point that is held and
  // has the flag unset.
  return !at.record ? qorString() : at.record->kds ? qorString(L"ja") : qorString(L"nein");
}

// A quality code of the record; empty when no table holds the location.
template <int NAS::DtNdaVermPkt::*code>
qorString qualityGetter(const TNasPropTemplate& table, const qorString& key) {
  // The template argument names the record's field, so one function serves the three codes. A code
  // of 0 is shown as "0" here, while the text column beside it shows "k.A.".
  const Location at(table, key);
  return at.record && !at.locationTable().IsEmpty() ? number(at.record->*code) : qorString();
}

// Its text from the value catalogue of the location's table.
template <int NAS::DtNdaVermPkt::*code, const wchar_t* column>
qorString qualityTextGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  if (!at.record || !table.cfgMan || !table.adapter->getDictMan()) return qorString();
  const qorString holder = at.locationTable();
  if (holder.IsEmpty()) return qorString();
  // Code 0 is answered before the catalogue is asked. The holder test comes earlier, so a location
  // that no table holds stays empty instead of showing "k.A.".
  if (at.record->*code == 0) return L"k.A.";
  return table.codeText(holder, column, number(at.record->*code));
}

constexpr wchar_t kStatus[] = L"kst_koordinatenstatus";
constexpr wchar_t kLevel[] = L"gst_genauigkeitsstufe";
constexpr wchar_t kTrust[] = L"vwl_vertrauenswuerdigkeit";

// Needs just the record: unlike the quality codes, the value is shown even if no table holds the
// location.
qorString accuracyGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  return at.record ? number(at.record->gwt) : qorString();
}

// Three cases by sign: below 0 there is no statement, 0 means a provisional coordinate, and above
// 0 one identical with the cadastral figures.
qorString reliabilityGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  if (!at.record) return qorString();
  if (at.record->lzk < 0) return L"k.A.";
  return at.record->lzk == 0 ? qorString(L"Koordinate besitzt vorläufigen Character")
                             : qorString(L"identisch mit dem Katasterzahlenwerk");
}

template <double NAS::DtNdaVermPkt::*coordinate>
qorString coordinateGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  return at.record ? _FormatDouble(at.record->*coordinate, -1, -1, true, false) : qorString();
}

qorString systemGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  return at.record ? at.record->crs : qorString();
}

// A column of the owner point's row in its own table.
qorString ownerColumn(const Location& at, const qorString& column, qorString* ownerTable = nullptr) {
  if (!at.record) return qorString();
  // The owner's id and its table are both needed, since the id alone does not say where the row
  // is. readRow then makes that row current for columnText.
  const qorString owner = at.owner(), holder = at.ownerTable();
  if (owner.IsEmpty() || holder.IsEmpty() || !at.table->readRow(holder, owner)) return qorString();
  // Set on success alone, so a caller's empty string stays empty when there is no row.
  if (ownerTable) *ownerTable = holder;
  return at.table->columnText(holder, column);
}

template <const wchar_t* column>
qorString ownerGetter(const TNasPropTemplate& table, const qorString& key) {
  return ownerColumn(Location(table, key), column);
}

constexpr wchar_t kProperties[] = L"soe_sonst_eigenschaft";
constexpr wchar_t kHeight[] = L"rho_relative_hoehe";

// The mark of the location's point: a boundary point's "abm_...", another point's "vma_...".
qorString markColumnOf(const Location& at) {
  // Without a record this gives the "vma_" name, which does no harm because ownerColumn then
  // returns an empty text before using it.
  return at.record && at.ownerTable() == kBorderPoints ? qorString(L"abm_abmarkungmarke")
                                                       : qorString(L"vma_vermarkungmarke");
}

qorString markGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  return ownerColumn(at, markColumnOf(at));
}

qorString markTextGetter(const TNasPropTemplate& table, const qorString& key) {
  const Location at(table, key);
  if (!table.adapter || !table.adapter->getDictMan()) return qorString();
  const qorString column = markColumnOf(at);
  // Filled by the ownerColumn call below, which therefore has to run before codeText: the
  // catalogue text depends on the table the value came from.
  qorString holder;
  const qorString value = ownerColumn(at, column, &holder).Trim();
  return table.codeText(holder, column, value);
}

// A column of the boundary point's own row.
qorString pointColumn(const TNasPropTemplate& table, const qorString& key, const wchar_t* column,
                      qorString* holder = nullptr) {
  // Starts from the key itself and not from a location, so these columns are filled even for a
  // boundary point without a location. The lookup manager names the table that holds the key.
  if (!table.lookUpMan || !table.cfgMan) return qorString();
  const qorString found = table.lookUpMan->lookup(key);
  if (found.IsEmpty() || !table.readRow(found, key)) return qorString();
  if (holder) *holder = found;
  return table.columnText(found, column);
}

qorString remarkGetter(const TNasPropTemplate& table, const qorString& key) {
  return pointColumn(table, key, L"bza_bem_zur_abmarkung");
}

qorString borderMarkGetter(const TNasPropTemplate& table, const qorString& key) {
  return pointColumn(table, key, L"abm_abmarkungmarke");
}

// The same steps as markTextGetter, but on the key's own row instead of the row of a location's
// owner.
qorString borderMarkTextGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.adapter || !table.adapter->getDictMan()) return qorString();
  qorString holder;
  const qorString value = pointColumn(table, key, L"abm_abmarkungmarke", &holder).Trim();
  return table.codeText(holder, L"abm_abmarkungmarke", value);
}

// The first column of the boundary table shows a location and not the key, so it needs the class
// that can find one.
qorString firstLocationGetter(const TNasPropTemplate& table, const qorString& key) {
  const auto* border = dynamic_cast<const TNasPropBorderPoints*>(&table);
  return border ? border->firstLocationOf(key) : qorString();
}

// The columns both tables share, from "Punktkennung" on, keyed by the location.
constexpr TNasPropColumn kSharedColumns[] = {
    {L"Punktkennung", kNasPropText, pointNumberGetter},
    {L"zugehörige Tabelle (istteilvon)", kNasPropText, ownerKindGetter},
    {L"Kartendarstellung", kNasPropBool, mapGetter},
    {L"Koordinatenstatus", kNasPropInteger, qualityGetter<&NAS::DtNdaVermPkt::kst>},
    {L"Koordinatenstatus (Langtext)", kNasPropText, qualityTextGetter<&NAS::DtNdaVermPkt::kst, kStatus>},
    {L"Genauigkeitswert", kNasPropInteger, accuracyGetter},
    {L"Genauigkeitsstufe", kNasPropInteger, qualityGetter<&NAS::DtNdaVermPkt::gst>},
    {L"Genauigkeitsstufe (Langtext)", kNasPropText, qualityTextGetter<&NAS::DtNdaVermPkt::gst, kLevel>},
    {L"Vertrauenswürdigkeit", kNasPropInteger, qualityGetter<&NAS::DtNdaVermPkt::vwl>},
    {L"Vertrauenswürdigkeit (Langtext)", kNasPropText, qualityTextGetter<&NAS::DtNdaVermPkt::vwl, kTrust>},
    {L"Lagezuverlässigkeit", kNasPropText, reliabilityGetter},
    {L"Rechtswert", kNasPropDouble, coordinateGetter<&NAS::DtNdaVermPkt::x>},
    {L"Hochwert", kNasPropDouble, coordinateGetter<&NAS::DtNdaVermPkt::y>},
    {L"Lage-Koordinatensystem", kNasPropText, systemGetter},
    {L"sonstige Eigenschaften", kNasPropText, ownerGetter<kProperties>},
    {L"relative Höhe", kNasPropDouble, ownerGetter<kHeight>},
};

// The boundary points' own columns after the shared ones.
constexpr TNasPropColumn kBorderColumns[] = {
    {L"Bemerkung", kNasPropText, remarkGetter},
    {L"Marke", kNasPropInteger, borderMarkGetter},
    {L"Marke (Langtext)", kNasPropText, borderMarkTextGetter},
};

// The survey points' own columns after the shared ones.
constexpr TNasPropColumn kSurveyColumns[] = {
    {L"Marke", kNasPropInteger, markGetter},
    {L"Marke (Langtext)", kNasPropText, markTextGetter},
};

}  // namespace

// --- The shared part ---------------------------------------------------------------

TNasPropMeasurePointsBase::TNasPropMeasurePointsBase(TNas* controller, NAS::NasDbAdapt* adapter,
                                                     const qorString& name, const qorString& table)
    : TNasPropTemplate(controller, adapter, name, table) {
  // acceptPoint of the boundary points compares each record with this system. It is read once, at
  // construction.
  if (adapter && adapter->getCrsMan()) dbCrs = adapter->getCrsMan()->getDatabaseCrs();
}

bool TNasPropMeasurePointsBase::registerAttributes() {
  // The shared columns are added just when the base registration succeeded; the && stops before
  // them otherwise.
  return TNasPropTemplate::registerAttributes() && registerSharedColumns();
}

bool TNasPropMeasurePointsBase::registerSharedColumns() {
  return addAttributes(kSharedColumns);
}

// Asking for the count is enough to load the points, as getPoints fills the array on its first
// call.
int TNasPropMeasurePointsBase::recCount() { return getPoints()->count(); }

// Before the array exists there is nothing to test against, and the point is accepted.
bool TNasPropMeasurePointsBase::acceptPoint(const qorString& ownerId, const NAS::DtNdaVermPkt&) const {
  return !points || points->acceptsOwnerId(ownerId);
}

// One key per location held, so a point with two accepted locations appears as two records. The
// boundary points replace this with one key per point.
qorArray<qorString> TNasPropMeasurePointsBase::getKeys() const {
  qorArray<qorString> keys;
  for (const auto& [location, entry] : getPoints()->getRecords()) keys.Add(location);
  return keys;
}

// Creates and fills the array on the first call and returns the same one afterwards. The result is
// not null, which lets callers such as recCount use it without a test.
qorMeasurePointArrayBase* TNasPropMeasurePointsBase::makePoints(const wchar_t* ownerTable) const {
  if (points) return points.get();
  // Stored before loading, because loadPoints fills the array through `points`. A getPoints call
  // made while loading gets this array back instead of starting a second load.
  points = std::make_unique<qorMeasurePointArrayBase>(this);
  // Without an adapter or lookup manager the array stays empty and is kept that way, so later
  // calls return it without loading.
  if (!adapter || !adapter->getLookUpMan()) return points.get();
  points->setLookUpMan(adapter->getLookUpMan());
  // Set before loadPoints runs. Boundary points pass their table here; survey points pass null and
  // name none.
  if (ownerTable) points->addOwnerTable(ownerTable);
  loadPoints();
  return points.get();
}

// --- Boundary points -----------------------------------------------------------------

TNasPropBorderPoints::TNasPropBorderPoints(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropMeasurePointsBase(controller, adapter, L"Grenzpunkt", L"AxGrenzpunkte") {}

// The key is the boundary point; its shared cells show its first location.
bool TNasPropBorderPoints::registerAttributes() {
  // Replaces the base registration instead of extending it: the column is called "GmlId" but shows
  // the first location, while the record's key remains the boundary point.
  bool result = addAttribute(L"GmlId", kNasPropKey, 0, firstLocationGetter);
  result = registerSharedColumns() && result;
  return addAttributes(kBorderColumns) && result;
}

// Answers to the name the table was constructed with and to the database table behind it, as the
// constructor's name is no database table.
bool TNasPropBorderPoints::isTable(const qorString& table) const {
  return table == L"AxGrenzpunkte" || table == kBorderPoints;
}

// Two conditions: the owner must be one the array accepts, and the record must be in the
// database's own coordinate system. A location given in a second system is therefore left out, and
// the point does not show it.
bool TNasPropBorderPoints::acceptPoint(const qorString& ownerId, const NAS::DtNdaVermPkt& record) const {
  if (points && !points->acceptsOwnerId(ownerId)) return false;
  return record.crs == dbCrs;
}

qorArray<qorString> TNasPropBorderPoints::getKeys() const {
  qorArray<qorString> keys;
  // Called for its effect too: it creates the array with its owner table, which the loop below
  // goes through.
  const qorMeasurePointArrayBase* held = getPoints();
  if (!adapter || !adapter->getCfgMan()) return keys;
  for (int i = 0; i < held->getOwnerTables().GetCount(); ++i)
    if (adapter->hasTable(held->getOwnerTables()[i])) keys.Append(adapter->getAllGmlIds(held->getOwnerTables()[i]));
  // The keys come from the tables and not from the records held, so a boundary point without an
  // accepted location still has a record, with its shared cells empty.
  return keys;
}

qorMeasurePointArrayBase* TNasPropBorderPoints::getPoints() const { return makePoints(kBorderPoints); }

bool TNasPropBorderPoints::loadPoints() const {
  NAS::NdaVermPktMan* manager = adapter ? adapter->getVermPktMan() : nullptr;
  if (!manager) return false;
  _BeginWaitCursor();
  // The ids go in before the manager fills the array, because acceptPoint asks the array whether
  // it accepts a record's owner.
  points->addOwnerIds(adapter->getAllGmlIds(kBorderPoints));
  manager->getVermPktAll(points.get());
  _EndWaitCursor();
  return true;
}

// A boundary point can have several locations; the shared cells show the first one. With none, the
// empty id leaves them empty.
qorString TNasPropBorderPoints::firstLocationOf(const qorString& key) const {
  const qorArray<qorString> locations = getPoints()->locationsOf(key);
  return locations.GetCount() > 0 ? locations[0] : qorString();
}

// --- Survey points -------------------------------------------------------------------

TNasPropMeasurePoints::TNasPropMeasurePoints(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropMeasurePointsBase(controller, adapter, L"Vermessungspunkt", L"AxVermessungspunkte") {}

bool TNasPropMeasurePoints::registerAttributes() {
  // Kept aside so that the survey columns are added even if the shared part failed.
  const bool shared = TNasPropMeasurePointsBase::registerAttributes();
  return addAttributes(kSurveyColumns) && shared;
}

// Three database tables feed this one property table, and each of their names leads to it, as does
// the table's own name.
bool TNasPropMeasurePoints::isTable(const qorString& table) const {
  return table == L"AxVermessungspunkte" || table == L"ax13001_aufnahmepunkt" || table == L"ax13002_sicherungspunkt" ||
         table == L"ax13003_sonst_verm_punkt";
}

// Null because the points come from several tables, so no single owner table is set.
qorMeasurePointArrayBase* TNasPropMeasurePoints::getPoints() const { return makePoints(nullptr); }

// In contrast to the boundary points, no owner ids are handed over before the manager fills the
// array.
bool TNasPropMeasurePoints::loadPoints() const {
  NAS::NdaVermPktMan* manager = adapter ? adapter->getVermPktMan() : nullptr;
  if (!manager) return false;
  _BeginWaitCursor();
  manager->getVermPktAll(points.get());
  _EndWaitCursor();
  return true;
}
