/*
 * Reads key catalogues of the database, from key to designation and back, and lists the
 * designations of a table. The public methods differ in the column they read and in the condition;
 * the work is done in select, which holds a statement of the shared connection for the length of
 * the call.
 */
#include "nas/adapter/NdaKatMan.h"

#include <memory>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"

namespace NAS {

namespace {

const qorString kKeyColumn = L"sch_schluessel_ges";
const qorString kTextColumn = L"bez_bezeichnung";

}  // namespace

bool NdaKatMan::usable(const qorString& table) const {
  return connection && stmtBuilder && adapter && !table.Trim().IsEmpty() && adapter->hasTable(table);
}

qorArray<qorString> NdaKatMan::select(const qorString& table, const qorString& column, const qorString* condition,
                                      const qorString& value, bool firstOnly) {
  qorArray<qorString> values;
  if (!usable(table)) return values;
  std::unique_ptr<SqlSelect> statement(stmtBuilder->createSelect());
  statement->setFrom(table);
  statement->addColumn(column);
  if (condition) statement->whereEquals(*condition, new DatabaseLongVarCharField(connection, value));
  if (!connection->allocStatement()) return values;
  // A select that fails to run gives the same empty list as one without rows, and the statement is
  // freed on either path.
  if (connection->execute(statement->toSql(), true)) {
    DatabaseLongVarCharField result(connection, 0, 1024);
    while (connection->fetch()) {
      values.Add(result.asString().Trim());
      if (firstOnly) break;
    }
  }
  connection->freeStatement();
  return values;
}

qorString NdaKatMan::getText(const qorString& table, const qorString& key) {
  const qorArray<qorString> found = select(table, kTextColumn, &kKeyColumn, key, true);
  return found.GetCount() > 0 ? found[0] : qorString();
}

qorString NdaKatMan::getKey(const qorString& table, const qorString& designation) {
  const qorArray<qorString> found = select(table, kKeyColumn, &kTextColumn, designation, true);
  return found.GetCount() > 0 ? found[0] : qorString();
}

qorArray<qorString> NdaKatMan::getTexts(const qorString& table) {
  qorArray<qorString> texts;
  const qorArray<qorString> all = select(table, kTextColumn, nullptr, qorString(), false);
  // Different rows can carry the same designation, and select returns one text per row, so repeats
  // are dropped here by comparing with those already kept.
  for (int i = 0; i < all.GetCount(); ++i) {
    bool known = false;
    for (int j = 0; j < texts.GetCount() && !known; ++j) known = texts[j] == all[i];
    if (!known) texts.Add(all[i]);
  }
  return texts;
}

}  // namespace NAS
