// The base of every property table: a named, read-only table over the
// controller's cadastral database whose rows are addressed by a key (as a rule
// a gml id) and whose columns are interface descriptors, each with a plain
// getter that computes the cell text for a key. Getters return raw text; the
// set applies factor, width, decimals and the missing-value text.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "records/UserDataInterface.h"

class TNas;
class TNasPropTemplate;

namespace NAS {
class ConnectionIF;
class DatabaseMetaData;
class NasDbAdapt;
class NdaCfgMan;
class NdaLiegMan;
class NdaLookUpMan;
}  // namespace NAS

// The cell text of one column for a key.
using TNasPropGetter = qorString (*)(const TNasPropTemplate& table, const qorString& key);

// One column of a property table as data: its name, type and getter (for a
// column shown as stored, storedColumnGetter of the database column).
struct TNasPropColumn {
  const wchar_t* name;
  TCADUsrAttrType type;
  TNasPropGetter getter;
};

// The column types the tables use.
inline constexpr TCADUsrAttrType kNasPropBool = 0;
inline constexpr TCADUsrAttrType kNasPropInteger = 5;
inline constexpr TCADUsrAttrType kNasPropFloat = 7;
inline constexpr TCADUsrAttrType kNasPropDouble = 8;
inline constexpr TCADUsrAttrType kNasPropText = 11;
inline constexpr TCADUsrAttrType kNasPropKey = 12;

class TNasPropTemplate {
 public:
  // The controller's adapter (null without controller).
  explicit TNasPropTemplate(TNas* controller);
  // The given adapter, which the controller owns.
  TNasPropTemplate(TNas* controller, NAS::NasDbAdapt* adapter);
  TNasPropTemplate(const TNasPropTemplate&) = delete;
  TNasPropTemplate& operator=(const TNasPropTemplate&) = delete;
  virtual ~TNasPropTemplate() = default;

  virtual qorString name() const { return name_; }
  // The base adds "GmlId", the key itself; subclasses call it first.
  virtual bool registerAttributes();
  virtual int attrCount() const { return columns_.GetCount(); }
  // The "dummy" descriptor out of range.
  virtual const TCADUsrAttrDesc* attrName(int index) const;
  virtual qorString attrNameString(int index) const;
  virtual bool hasAttr(const qorString& column) const { return find(column) >= 0; }
  virtual bool isTable(const qorString& table) const { return table == dbTable; }
  // The rows of dbTable; -1 without adapter, connection or metadata.
  virtual int recCount();
  virtual void setName(const qorString& text) { name_ = text; }
  virtual void setName(const wchar_t* text) { name_ = qorString(text); }
  virtual bool addAttribute(const qorString& column, TCADUsrAttrType type, std::uint8_t flag, TNasPropGetter getter);
  virtual bool removeAttribute(const qorString& column);

  // The getter's text of the column for the key; empty for a column not here.
  qorString getValue(const qorString& column, const qorString& key) const;
  // 11 for a column not here.
  TCADUsrAttrType getAttrType(const qorString& column) const;

  // Numbers held as text: 0042.0010 gives 42.10; zeros only give the empty text.
  static qorString TrimLeadingZeros(const qorString& text);
  // Zeros behind a decimal point only: 12.500 gives 12.5, 12.000 gives 12, 100
  // stays (a share's numerator or denominator must not lose its value); zeros
  // only and the empty text give 0.
  static qorString TrimTrailingZeros(const qorString& text);

  // The descriptor of a failed lookup.
  static const TCADUsrAttrDesc& dummy();
  // The controller's adapter; null without controller.
  static NAS::NasDbAdapt* adapterOf(TNas* controller);

  // The reads every getter is made of. readRow makes the key's row of the
  // table the adapter's current record and is false when there is none: the
  // adapter keeps the values of the row it read before. The column reads that
  // follow it take that record; a column the table lacks reads as empty.
  bool readRow(const qorString& table, const qorString& key) const;
  qorString columnText(const qorString& table, const qorString& column) const;
  // The elements of an array column; a single text gives itself.
  qorArray<qorString> columnTexts(const qorString& table, const qorString& column) const;
  // The display text of a coded value from the value catalogues, the code
  // itself when they have none; empty for an empty code.
  qorString codeText(const qorString& table, const qorString& column, const qorString& code) const;
  // The column's texts of the rows whose condition column equals the value
  // or, with inArray, holds it as an element; in the order read, each once.
  // The value goes into the statement as a value, never as its text.
  qorArray<qorString> selectTexts(const qorString& table, const qorString& column, const qorString& condition,
                                  const qorString& value, bool inArray) const;
  // Appends what the list does not hold yet (exact comparison).
  static void appendNew(qorArray<qorString>& list, const qorArray<qorString>& more);
  // A reference column's text: every key followed by ";".
  static qorString joinKeys(const qorArray<qorString>& keys);

  TNas* controller = nullptr;
  NAS::NasDbAdapt* adapter = nullptr;
  NAS::ConnectionIF* connection = nullptr;
  NAS::DatabaseMetaData* metaData = nullptr;
  NAS::NdaCfgMan* cfgMan = nullptr;
  NAS::NdaLookUpMan* lookUpMan = nullptr;
  NAS::NdaLiegMan* liegMan = nullptr;
  qorString dbTable{L"TNasPropTemplate"};

 protected:
  // A table of that name over that database table (or pseudo table).
  TNasPropTemplate(TNas* controller, NAS::NasDbAdapt* adapter, const qorString& name, const qorString& table);

  // readRow on dbTable.
  bool readRecord(const qorString& key) const { return readRow(dbTable, key); }
  // The first column of exactly that name, or -1.
  int find(const qorString& column) const;
  // Adds the columns in table order, each with flag 0 and each even when one
  // before it failed; true when all were added.
  bool addAttributes(std::span<const TNasPropColumn> table);

  qorString name_;
  // The key of each table's current record, while it is the adapter's.
  mutable std::map<qorString, qorString> currentKeys_;
  qorArray<TCADUsrAttrDesc> columns_{0, 8};
  qorArray<TNasPropGetter> getters_{0, 8};
};

// The getter of a column of the key's row in the table's own database table,
// shown as stored.
template <const wchar_t* column>
qorString storedColumnGetter(const TNasPropTemplate& table, const qorString& key) {
  return table.readRow(table.dbTable, key) ? table.columnText(table.dbTable, column) : qorString();
}
