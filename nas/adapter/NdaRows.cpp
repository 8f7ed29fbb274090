#include "nas/adapter/NdaRows.h"

#include <algorithm>
#include <memory>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"

namespace NAS {

void whereExtentOverlaps(SqlSelect& select, ConnectionIF* connection, int eastMin, int eastMax, int northMin,
                         int northMax) {
  select.where(kExtentColumns[0], L"<=", new DatabaseIntegerField(connection, eastMax));
  select.whereAnd();
  select.where(kExtentColumns[1], L">=", new DatabaseIntegerField(connection, eastMin));
  select.whereAnd();
  select.where(kExtentColumns[2], L"<=", new DatabaseIntegerField(connection, northMax));
  select.whereAnd();
  select.where(kExtentColumns[3], L">=", new DatabaseIntegerField(connection, northMin));
}

std::vector<std::wstring> elementsOf(const std::wstring& joined) {
  std::vector<std::wstring> out;
  if (joined.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = joined.find(kNdaElementSeparator, start);
    out.push_back(joined.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return out;
}

NdaRows readRows(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder, const qorString& table,
                 const std::vector<NdaColumn>& columns) {
  NdaRows rows;
  std::unique_ptr<SqlSelect> select(builder->createSelect());
  select->setFrom(table);
  for (const NdaColumn& column : columns) select->addColumn(column.name);
  // The sizes come from the adapter's cache; its queries run before the statement.
  std::vector<int64_t> sizes;
  for (const NdaColumn& column : columns)
    sizes.push_back(column.array ? std::max<int64_t>(adapter->getColumnSize(table, column.name), 1024) : 1024);
  if (!connection->allocStatement()) return rows;
  if (connection->execute(select->toSql(), true)) {
    std::vector<std::unique_ptr<DatabaseFieldBase>> fields;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].array)
        fields.emplace_back(new DatabaseLongVarCharArrayField(connection, static_cast<int>(c), sizes[c]));
      else
        fields.emplace_back(new DatabaseLongVarCharField(connection, static_cast<int>(c), sizes[c]));
    }
    while (connection->fetch()) {
      std::vector<std::wstring> row;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].array) {
          const qorArray<qorString> elements = fields[c]->asStringArray();
          std::wstring joined;
          for (int e = 0; e < elements.GetCount(); ++e) {
            if (e > 0) joined += kNdaElementSeparator;
            joined += elements[e].GetWideText();
          }
          row.push_back(joined);
        } else {
          row.push_back(fields[c]->asString().GetWideText());
        }
        fields[c]->reset();
      }
      rows.push_back(std::move(row));
    }
  }
  connection->freeStatement();
  return rows;
}

bool isOneOf(const qorString& name, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* candidate : names)
    if (name.CompareNoCase(candidate) == 0) return true;
  return false;
}

qorMemBuf bytesOf(DatabaseBinaryField& field) {
  const qorMemBuf* bytes = field.asBinary();
  const SQLLEN length = field.isNull() || !bytes ? 0 : std::min<SQLLEN>(field.indicator, bytes->GetSize());
  return length > 0 ? qorMemBuf(bytes, static_cast<std::size_t>(length)) : qorMemBuf();
}

}  // namespace NAS
