/*
 * Loads coded values and their display texts from INI files into a table. A run over a file or an
 * existing folder starts with begin and prepareTable on the sink, passes the values to addValue
 * and closes with end, which receives the counters. readFile and readDirectory both work through
 * readCatalogue, whose partOfRun flag tells whether the caller already brackets the run. A problem
 * in one file is reported and counted, and the other files of the folder are still read.
 */
#include "nas/adapter/ValueCatalogueReader.h"

#include <memory>

#include "foundation/NasFileNames.h"
#include "foundation/IniFile.h"
#include "foundation/NasDbNames.h"
#include "foundation/qorArray.h"
#include "foundation/qorPaths.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"
#include "platform/win/FindFile.h"

namespace NAS {

namespace {

// The cadastral module's kind.
constexpr TqorModul kModulNas = 23;

const qorString& kSectionDefinition = cDictSectionDefinition;
const qorString& kSectionValues = cDictSectionValues;
const qorString& kKeyObject = cDictLabelObject;
const qorString& kKeyAttribute = cDictLabelAttribute;
// addValue writes to these two columns whatever names prepareTable was given, so a caller of
// prepareTable must pass the same ones.
const qorString& kKeyColumn = cDictKey;
const qorString& kValueColumn = cDictVal;
const qorString kExtension(L".acl");

}  // namespace

// An empty name leaves the previous table in use; another name is remembered even when there is no
// connection to create it with.
void ValueCatalogueDbSink::prepareTable(const qorString& newTable, const qorString& keyColumn,
                                        const qorString& valueColumn) {
  if (newTable.IsEmpty()) return;
  table = newTable;
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!stmtBuilder || !meta) return;
  std::unique_ptr<SqlDropTable> drop(stmtBuilder->createDropTable());
  drop->setTable(table);
  // The result is not looked at, so the creation is tried even when there was nothing to drop.
  connection->executeDirect(drop->toSql(), true);
  std::unique_ptr<SqlCreateTable> create(stmtBuilder->createCreateTable());
  create->setTable(table);
  create->addColumn(cColGmlid, meta->textTypeName, false);
  create->addColumn(keyColumn, meta->textTypeName, false);
  create->addColumn(valueColumn, meta->textTypeName, false);
  connection->executeDirect(create->toSql(), true);
}

void ValueCatalogueDbSink::addValue(const qorString& gmlId, const qorString& key, const qorString& value) {
  // Until prepareTable has set a name there is no target, and a value is passed over without a
  // report.
  if (!connection || !connection->getMetaData() || !stmtBuilder || table.IsEmpty()) return;
  std::unique_ptr<SqlInsert> insert(stmtBuilder->createInsert());
  insert->setTable(table);
  insert->setValue(cColGmlid, new DatabaseLongVarCharField(connection, gmlId));
  insert->setValue(kKeyColumn, new DatabaseLongVarCharField(connection, key));
  insert->setValue(kValueColumn, new DatabaseLongVarCharField(connection, value));
  connection->executeDirect(insert->toSql(), true);
}

void ValueCatalogueReader::resetCounters() {
  firstCount = 0;
  missingFiles = 0;
  errors = 0;
}

bool ValueCatalogueReader::readFile(const qorString& fileName) {
  resetCounters();
  return readCatalogue(false, _GetModulBinDir(kModulNas) + fileName);
}

// Resets no counters itself, so a direct call adds its errors to those of earlier calls.
bool ValueCatalogueReader::readCatalogue(bool partOfRun, const qorString& path) {
  if (!sink) return false;
  IniFile file(path, true);
  if (!partOfRun) {
    sink->begin();
    sink->prepareTable(cSysTblDictAttr, kKeyColumn, kValueColumn);
  }
  const bool hasDefinition = file.HasSection(kSectionDefinition);
  const bool hasValues = file.HasSection(kSectionValues);
  if (hasDefinition) {
    objectCode = file.GetString(kSectionDefinition, kKeyObject, qorString());
    attributeCode = file.GetString(kSectionDefinition, kKeyAttribute, qorString());
    // The attribute label is checked only once the object label is found: a file lacking both
    // labels adds one error, a file lacking both sections adds two.
    if (objectCode.IsEmpty()) {
      sink->reportFile(3, L"Keine '" + kKeyObject + L"' Label in DEFINITION-Section gefunden", path);
      ++errors;
    } else if (attributeCode.IsEmpty()) {
      sink->reportFile(4, L"Keine '" + kKeyAttribute + L"' Label in DEFINITION-Section gefunden ", path);
      ++errors;
    }
  } else {
    sink->reportFile(2, L"Keine DEFINTION-Section '" + kSectionDefinition + L"' gefunden", path);
    ++errors;
  }
  if (!hasValues) {
    sink->reportFile(5, L"Keine VALUE-Section '" + kSectionValues + L"' gefunden", path);
    ++errors;
  }
  bool complete = false;
  // hasDefinition is tested along with the codes because these are members and may still hold the
  // values of the file read before.
  if (hasDefinition && hasValues && !objectCode.IsEmpty() && !attributeCode.IsEmpty()) {
    qorArray<qorString> keys;
    file.GetKeys(kSectionValues, keys);
    // With object code "11", attribute code "22" and key "3" the id becomes "ax11223". A value
    // section without keys sends nothing and still counts as complete.
    for (int i = 0; i < keys.GetCount(); ++i)
      sink->addValue(L"ax" + objectCode + attributeCode + keys[i], keys[i],
                     file.GetString(kSectionValues, keys[i], qorString()));
    complete = true;
  }
  if (!partOfRun) sink->end(firstCount, missingFiles, errors);
  return complete;
}

// The result depends on errors alone: a path that is no directory, or a folder without a matching
// file, also gives true.
bool ValueCatalogueReader::readDirectory(const qorString& folder) {
  resetCounters();
  if (!sink) return false;
  sink->begin();
  if (_PathIsDirectory(folder)) {
    // Done once, ahead of the loop; repeated for each file it would drop the rows of the files
    // before.
    sink->prepareTable(cSysTblDictAttr, kKeyColumn, kValueColumn);
    const qorString base = _AddBackslash(folder);
    win::WIN32_FIND_DATAW entry;
    win::HANDLE find = win::FindFirstFileW(base + L"*" + kExtension, &entry);
    if (find == win::INVALID_HANDLE_VALUE) {
      sink->report(4, qorString(L"keine Eingabedatei gefunden"), qorString());
      ++missingFiles;
    } else {
      // Each file is read where it was found.
      do {
        // The first entry already came from FindFirstFileW, hence the test at the loop's end. A
        // subfolder whose name matches the pattern is skipped.
        if (!(entry.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY)) readCatalogue(true, base + entry.cFileName);
      } while (win::FindNextFileW(find, &entry));
      win::FindClose(find);
    }
  }
  sink->end(firstCount, missingFiles, errors);
  return errors == 0;
}

}  // namespace NAS
