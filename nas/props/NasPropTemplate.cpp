/*
 * Keeps a table's columns as two parallel arrays, descriptors and getters, and answers a cell by
 * finding the column's index and calling the getter at that index with the key. Getters in turn
 * read through readRow, which makes a row current, and then columnText or columnTexts, which take
 * their values from that record. currentKeys_ ties these steps together: it remembers which key
 * was read, so that columnText can check a doubtful zero against the database. The remaining
 * functions tidy lists and numbers held as text.
 */
#include "nas/props/NasPropTemplate.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/controller/Nas.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"

namespace {

qorString keyGetter(const TNasPropTemplate&, const qorString& key) { return key; }

// A longer name is cut to this length when added, and find rejects it uncut, so such a column
// answers only to its first 255 characters.
constexpr int kNameCharacters = 255;

}  // namespace

TNasPropTemplate::TNasPropTemplate(TNas* controller) : TNasPropTemplate(controller, adapterOf(controller)) {}

TNasPropTemplate::TNasPropTemplate(TNas* controller, NAS::NasDbAdapt* adapter, const qorString& name,
                                   const qorString& table)
    : TNasPropTemplate(controller, adapter) {
  name_ = name;
  dbTable = table;
}

NAS::NasDbAdapt* TNasPropTemplate::adapterOf(TNas* controller) {
  return controller ? controller->GetDbAdapt() : nullptr;
}

TNasPropTemplate::TNasPropTemplate(TNas* controller, NAS::NasDbAdapt* adapter)
    : controller(controller), adapter(adapter) {
  // A chain: each pointer only when the one before it is there.
  if (adapter) connection = adapter->getConnection();
  // Since each step needs the one before, a non-null liegMan after construction means that all the
  // other pointers were obtained too.
  if (connection) metaData = connection->getMetaData();
  if (metaData) cfgMan = adapter->getCfgMan();
  if (cfgMan) lookUpMan = adapter->getLookUpMan();
  if (lookUpMan) liegMan = adapter->getLiegMan();
}

const TCADUsrAttrDesc& TNasPropTemplate::dummy() {
  static const TCADUsrAttrDesc descriptor = [] {
    TCADUsrAttrDesc d{};
    // Copies the five letters without a terminator; the zeroed descriptor supplies it.
    std::memcpy(d.Name, "dummy", 5);
    return d;
  }();
  return descriptor;
}

bool TNasPropTemplate::registerAttributes() { return addAttribute(L"GmlId", kNasPropKey, 0, keyGetter); }

bool TNasPropTemplate::addAttributes(std::span<const TNasPropColumn> table) {
  bool all = true;
  // The call stands left of && so that it still runs once all is false; swapped, the first failure
  // would skip the remaining columns.
  for (const TNasPropColumn& column : table) all = addAttribute(column.name, column.type, 0, column.getter) && all;
  return all;
}

const TCADUsrAttrDesc* TNasPropTemplate::attrName(int index) const {
  if (index < 0 || index >= columns_.GetCount()) return &dummy();
  return &columns_[index];
}

qorString TNasPropTemplate::attrNameString(int index) const {
  if (index < 0 || index >= columns_.GetCount()) return qorString();
  // The field holds at most 255 bytes and a terminator.
  const char* field = columns_[index].Name;
  // The bounded length keeps the read inside the field even if no terminator is found.
  return qorString(std::string(field, strnlen(field, sizeof(columns_[index].Name))).c_str());
}

int TNasPropTemplate::find(const qorString& column) const {
  if (column.IsEmpty() || column.GetLength() > kNameCharacters) return -1;
  // Descriptors hold narrow text, so the name is converted once and compared in that form, case
  // included.
  const std::string& narrow = column.GetNarrowText();
  for (int i = 0; i < columns_.GetCount(); ++i)
    if (std::strncmp(columns_[i].Name, narrow.c_str(), sizeof(columns_[i].Name)) == 0) return i;
  return -1;
}

bool TNasPropTemplate::readRow(const qorString& table, const qorString& key) const {
  // Forgetting the old key first means a failed read leaves no entry, and columnText cannot check
  // a zero against the wrong row.
  currentKeys_.erase(table);
  if (!adapter || key.IsEmpty() || !adapter->readDS(table, key)) return false;
  NAS::DatabaseFieldBase* id = adapter->findColumn(table, L"gmlid");
  // A successful readDS is not enough: the record must carry the requested id, or values of an
  // earlier row would pass as this one's.
  if (!id || id->isNull() || id->asString() != key) return false;
  currentKeys_[table] = key;
  return true;
}

namespace {

// A single number or truth value that reads as zero.
bool isZero(NAS::DatabaseFieldBase* field) {
  // Arrays are ruled out before the number casts, so an integer array is never taken for a single
  // zero.
  if (dynamic_cast<NAS::DatabaseIntegerArrayField*>(field)) return false;
  if (dynamic_cast<NAS::DatabaseIntegerField*>(field)) return field->asInt() == 0;
  if (dynamic_cast<NAS::DatabaseDoubleField*>(field)) return field->asDouble() == 0.0;
  if (dynamic_cast<NAS::DatabaseBooleanField*>(field)) return !field->asBool();
  return false;
}

}  // namespace

qorString TNasPropTemplate::columnText(const qorString& table, const qorString& column) const {
  NAS::DatabaseFieldBase* field = adapter ? adapter->findColumn(table, column) : nullptr;
  if (!field || field->isNull()) return qorString();
  // The adapter's record holds a NULL number as 0: only the row itself tells
  // a missing code from a stored zero.
  auto current = currentKeys_.find(table);
  // Only zeros cost this extra query. For a stored 0 selectTexts returns one text and the zero is
  // shown; for NULL the text is empty, is not collected, and the cell stays empty. Without a key
  // remembered by readRow the zero is returned unchecked.
  if (isZero(field) && current != currentKeys_.end() &&
      selectTexts(table, column, L"gmlid", current->second, false).GetCount() == 0)
    return qorString();
  return field->asString();
}

qorArray<qorString> TNasPropTemplate::columnTexts(const qorString& table, const qorString& column) const {
  NAS::DatabaseFieldBase* field = adapter ? adapter->findColumn(table, column) : nullptr;
  if (!field || field->isNull()) return qorArray<qorString>();
  if (dynamic_cast<NAS::DatabaseLongVarCharArrayField*>(field) || dynamic_cast<NAS::DatabaseIntegerArrayField*>(field))
    return field->asStringArray();
  qorArray<qorString> single;
  const qorString text = field->asString().Trim();
  // A blank text gives an empty list, not a list with one empty element.
  if (!text.IsEmpty()) single.Add(text);
  return single;
}

qorString TNasPropTemplate::codeText(const qorString& table, const qorString& column, const qorString& code) const {
  if (code.IsEmpty()) return qorString();
  NAS::NdaDictMan* dictMan = adapter ? adapter->getDictMan() : nullptr;
  const qorString text = dictMan ? dictMan->lookupValue(table, column, code) : qorString();
  // An unknown code stays visible as itself, also when there is no dictionary.
  return text.IsEmpty() ? code : text;
}

qorArray<qorString> TNasPropTemplate::selectTexts(const qorString& table, const qorString& column,
                                                  const qorString& condition, const qorString& value,
                                                  bool inArray) const {
  qorArray<qorString> found;
  NAS::SqlStmntBuilder* builder = adapter ? adapter->getStmtBuilder() : nullptr;
  // An empty value ends here without a query, so it never matches rows whose condition column is
  // empty.
  if (!connection || !builder || value.IsEmpty() || !adapter->hasTable(table)) return found;
  std::unique_ptr<NAS::SqlSelect> select(builder->createSelect());
  select->setFrom(table);
  select->addColumn(column);
  auto* given = new NAS::DatabaseLongVarCharField(connection, value);
  if (inArray)
    select->whereIsIn(condition, given);
  else
    select->whereEquals(condition, given);
  // Nothing was allocated on this path, so there is nothing to free.
  if (!connection->allocStatement()) return found;
  if (connection->execute(select->toSql(), true)) {
    NAS::DatabaseLongVarCharField field(connection, 0, 1024);
    while (connection->fetch()) {
      const qorString text = field.asString().Trim();
      // Rows "A", "", "A", "B" give A and B. columnText relies on empty texts being dropped to
      // recognise NULL.
      if (!text.IsEmpty() && !found.Contains(text)) found.Add(text);
      field.reset();
    }
  }
  // Reached after a failed execute as well; a return added between allocStatement and here would
  // leave the statement allocated.
  connection->freeStatement();
  return found;
}

void TNasPropTemplate::appendNew(qorArray<qorString>& list, const qorArray<qorString>& more) {
  // The list grows while it is checked, so repeats within more are dropped too: A plus B, B, A
  // gives A, B.
  for (int i = 0; i < more.GetCount(); ++i)
    if (!list.Contains(more[i], 0)) list.Add(more[i]);
}

qorString TNasPropTemplate::joinKeys(const qorArray<qorString>& keys) {
  qorString text;
  for (int i = 0; i < keys.GetCount(); ++i) text += keys[i] + L";";
  return text;
}

int TNasPropTemplate::recCount() {
  // -1 tells an unavailable count from an empty table's 0.
  if (!adapter || !connection || !metaData) return -1;
  return metaData->rowCount(dbTable, qorString(), qorString());
}

bool TNasPropTemplate::addAttribute(const qorString& column, TCADUsrAttrType type, std::uint8_t flag,
                                    TNasPropGetter getter) {
  if (column.IsEmpty() || !getter) return false;
  const qorString stored = column.GetLength() > kNameCharacters ? column.Mid(0, kNameCharacters) : column;
  // The check uses the cut name, so two long names that agree in their first 255 characters count
  // as duplicates and the second is refused.
  if (hasAttr(stored)) return false;
  TCADUsrAttrDesc descriptor{};
  const std::string& narrow = stored.GetNarrowText();
  // At most 255 bytes are copied into the zeroed field, which leaves the terminator in place.
  std::memcpy(descriptor.Name, narrow.data(), std::min<std::size_t>(narrow.size(), kNameCharacters));
  descriptor.AttrType = type;
  descriptor.Indexed = flag;
  // Both arrays must grow together at the end: getValue uses the index found in columns_ to pick
  // from getters_.
  columns_.InsertAt(columns_.GetCount(), descriptor);
  getters_.InsertAt(getters_.GetCount(), getter);
  return true;
}

bool TNasPropTemplate::removeAttribute(const qorString& column) {
  const int index = find(column);
  if (index < 0) return false;
  // Removing the same index from both arrays keeps every later column paired with its getter as
  // they move down.
  columns_.RemoveAt(index);
  getters_.RemoveAt(index);
  return true;
}

qorString TNasPropTemplate::getValue(const qorString& column, const qorString& key) const {
  const int index = find(column);
  return index < 0 ? qorString() : getters_[index](*this, key);
}

TCADUsrAttrType TNasPropTemplate::getAttrType(const qorString& column) const {
  const int index = find(column);
  return index < 0 ? kNasPropText : columns_[index].AttrType;
}

qorString TNasPropTemplate::TrimLeadingZeros(const qorString& text) {
  std::wstring rest = text.GetWideText();
  // If nothing but zeros is found the whole text goes; otherwise "0042.0010" becomes "42.0010".
  rest.erase(0, rest.find_first_not_of(L'0') == std::wstring::npos ? rest.size() : rest.find_first_not_of(L'0'));
  for (;;) {
    // Works from the last dot backwards. "42.0010" loses the two zeros behind the dot and ends as
    // "42.10"; in "1.02.03" only the last part changes, giving "1.02.3".
    const std::size_t dot = rest.rfind(L'.');
    if (dot == std::wstring::npos) break;
    const std::size_t digits = rest.find_first_not_of(L'0', dot + 1);
    if (digits != std::wstring::npos) {
      rest.erase(dot + 1, digits - dot - 1);
      break;
    }
    // The part behind the dot was empty or all zeros, so it goes with its dot and the loop tries
    // the part before: "1.02.000" becomes "1.02", then "1.2".
    rest.erase(dot);
  }
  return qorString(rest.c_str());
}

qorString TNasPropTemplate::TrimTrailingZeros(const qorString& text) {
  std::wstring rest = text.GetWideText();
  const std::size_t dot = rest.find(L'.');
  if (dot != std::wstring::npos) {
    // The dot itself stops the search, so zeros before it survive: "100.00" becomes "100." here
    // and "100" once the bare dot is removed.
    rest.erase(rest.find_last_not_of(L'0') + 1);
    if (rest.size() == dot + 1) rest.erase(dot);
  }
  // Zeros only read as the number 0.
  if (rest.find_first_not_of(L'0') == std::wstring::npos) return qorString(L"0");
  return qorString(rest.c_str());
}
