// The import statistics: the formats read in an export call, the writer's
// counts per table gathered into five report groups, the rows the database
// holds, and the report shown after an import.
#include <vector>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/controller/Nas.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/import/NasPreview.h"
#include "platform/win/Sound.h"
#include "shell/HostCommands.h"
#include "shell/Notices.h"

namespace {

// Gathers import counts per table into five named groups and presents them as a message box text
// or as single notices. The group name is the key of the shared summary, and the position in this
// list is the index used by the loops. SumStatisticsByGroup and CountRowsByGroup both overwrite
// that summary, one with the changes of the import, the other with the rows in the database. A
// reader therefore has to call the right one directly before it looks up the groups. Format counts
// are kept separately and last only as long as the outermost import run.
constexpr const wchar_t* kGroupNames[] = {L"Grenzen", L"Grenzpunkte", L"Flurstücke und Bebauung",
                                          L"Bodennutzungsarten", L"Sonstige"};
// Must equal the number of names above, as GetGroupName uses it as the bound for indexing them.
constexpr int kGroupCount = 5;

// Looks up without inserting, so a group that no table fell into yields a default record.
TNasCountRecord groupRecord(const std::map<qorString, TNasCountRecord>& summary, int index) {
  const auto found = summary.find(TNas::GetGroupName(index));
  return found == summary.end() ? TNasCountRecord() : found->second;
}

void addLine(qorString& text, const wchar_t* format, int value) {
  qorString line;
  line.Format(format, value);
  text += line + L"\r\n";
}

}  // namespace

// Runs may nest: only the outermost start clears the counts, so inner runs add to the same totals.
void TNas::BeginImportStatistics() {
  if (importRunDepth_ == 0) formatCounts_.clear();
  ++importRunDepth_;
}

// The old depth is compared, so the counts go when it falls from 1 to 0. Fetch the format text
// before that, and pair each call with a BeginImportStatistics.
void TNas::EndImportStatistics() {
  if (importRunDepth_-- == 1) formatCounts_.clear();
}

// Files read outside a run are not counted.
void TNas::CountFormat(int formatCode) {
  if (importRunDepth_ > 0) ++formatCounts_[formatCode];
}

qorString TNas::GetFormatCountText() {
  qorString text;
  if (importRunDepth_ == 0) return text;
  const auto& names = NAS::nasFormatNames();
  for (const auto& [code, files] : formatCounts_) {
    const auto name = names.find(code);
    qorString line;
    // A code without a known name still shows its count. The temporary string lives until Format
    // returns, which keeps the pointer valid.
    line.Format(L"%dx %s", files, static_cast<const wchar_t*>(name == names.end() ? qorString() : name->second));
    text += line + L"\r\n";
  }
  return text;
}

qorString TNas::GetGroupName(int index) {
  return index >= 0 && index < kGroupCount ? qorString(kGroupNames[index]) : qorString();
}

// Maps the adapter's table type to a group name; types 1 and 3 share a group. Unlisted types, and
// every table when there is no adapter, go to the last one.
qorString TNas::GetTableGroup(const qorString& table) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter) return GetGroupName(4);
  switch (adapter->getTableType(table, true)) {
    case 11:
      return GetGroupName(0);
    case 2:
      return GetGroupName(1);
    case 1:
    case 3:
      return GetGroupName(2);
    case 8:
      return GetGroupName(3);
    default:
      return GetGroupName(4);
  }
}

// Leaves the counts per table untouched and can be repeated. Two tables of one group with 3 and 4
// inserted rows give 7.
void TNas::SumStatisticsByGroup() {
  importSummary_.clear();
  for (const auto& [table, counts] : importStatistics_) {
    TNasCountRecord& group = importSummary_[GetTableGroup(table)];
    group.inserted += counts.inserted;
    group.updated += counts.updated;
    group.replaced += counts.replaced;
    group.deleted += counts.deleted;
  }
}

void TNas::CountRowsByGroup() {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  NAS::ConnectionIF* connection = adapter ? adapter->getConnection() : nullptr;
  NAS::DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  // Cleared before the check, so without a database the summary is empty instead of still showing
  // the import's sums.
  importSummary_.clear();
  if (!meta) return;
  const qorArray<qorString> tables = GetTableNames();
  const std::vector<int32_t> counts = meta->rowCounts(tables);
  // Relies on one count per table in the order of the names. The row count is stored as inserted,
  // where the readers expect it.
  for (int i = 0; i < tables.GetCount(); ++i) importSummary_[GetTableGroup(tables[i])].inserted += counts[i];
}

qorString _NasImportStatisticsText(TNas* nas) {
  qorString text;
  if (!nas) return text;
  const qorString formats = nas->GetFormatCountText();
  if (!formats.IsEmpty()) text += qorString(L"Dateiformate gelesen: \r\n") + formats + L"\r\n";
  nas->SumStatisticsByGroup();
  text += L"Daten gelesen:\r\n";
  int inserted = 0, deleted = 0, changed = 0;
  for (int i = 0; i < kGroupCount; ++i) {
    const TNasCountRecord record = groupRecord(nas->GetImportSummary(), i);
    inserted += record.inserted;
    deleted += record.deleted;
    // Updates and replacements are reported as one figure: 2 updated and 1 replaced give 3
    // changed.
    changed += record.updated + record.replaced;
  }
  if (inserted > 0) addLine(text, L"Eingefügt: %d", inserted);
  if (deleted > 0) addLine(text, L"Gelöscht: %d", deleted);
  if (changed > 0) addLine(text, L"Geändert: %d", changed);
  // What the file asked of objects that were not there changed nothing.
  if (nas->GetAbsentDeleteCount() > 0)
    addLine(text, L"Nicht vorhanden, nicht gelöscht: %d", nas->GetAbsentDeleteCount());
  if (nas->GetAbsentUpdateCount() > 0)
    addLine(text, L"Nicht vorhanden, nicht geändert: %d", nas->GetAbsentUpdateCount());
  // Records the writer refused are not silently lost: the operator sees how many.
  if (nas->GetRefusedCount() > 0) addLine(text, L"Nicht übernommen: %d", nas->GetRefusedCount());
  // Overwrites the import's sums, so it must follow the loop above. On return the summary holds
  // the stock, not the changes.
  nas->CountRowsByGroup();
  text += L"---------------------------------------------------\r\n";
  int stock = 0;
  for (int i = 0; i < kGroupCount; ++i) {
    const TNasCountRecord record = groupRecord(nas->GetImportSummary(), i);
    // Only inserted was filled by CountRowsByGroup; the other fields add their defaults.
    stock += record.inserted + record.updated + record.replaced + record.deleted;
  }
  if (stock > 0) addLine(text, L"Im Bestand: %d", stock);
  return text;
}

void _NasShowImportStatistics(acad::AcApDocument*, TNas* nas) {
  if (!nas) return;
  win::MessageBoxW(_GetAppFrameWindow(), _NasImportStatisticsText(nas), L"Informationen zum Import",
                   win::MB_OK | win::MB_ICONINFORMATION | win::MB_TASKMODAL | win::MB_SETFOREGROUND);
}

// Writes up to three notices per group and leaves out counts of zero. It sums afresh, because the
// summary may still hold row counts from an earlier report.
void _NasNoticeGroupChanges(acad::AcApDocument* document, TNas* nas) {
  if (!document || !nas) return;
  nas->SumStatisticsByGroup();
  for (int i = 0; i < kGroupCount; ++i) {
    const TNasCountRecord record = groupRecord(nas->GetImportSummary(), i);
    const qorString name = TNas::GetGroupName(i);
    const struct {
      const wchar_t* format;
      int value;
    } lines[] = {{L"In '%s' eingefügte Datensätze: %d", record.inserted},
                 {L"In '%s' gelöschte Datensätze: %d", record.deleted},
                 {L"In '%s' geänderte Datensätze: %d", record.updated + record.replaced}};
    for (const auto& line : lines) {
      if (line.value <= 0) continue;
      qorString notice;
      notice.Format(line.format, static_cast<const wchar_t*>(name), line.value);
      _NoticeOut(document, notice, false);
    }
  }
}

void _NasNoticeGroupRowCounts(acad::AcApDocument* document, TNas* nas) {
  if (!document || !nas) return;
  nas->CountRowsByGroup();
  for (int i = 0; i < kGroupCount; ++i) {
    const TNasCountRecord record = groupRecord(nas->GetImportSummary(), i);
    // Empty groups get no notice; without a database there are none at all.
    if (record.inserted <= 0) continue;
    qorString notice;
    notice.Format(L"In '%s' Anzahl der Datensätze: %d", static_cast<const wchar_t*>(TNas::GetGroupName(i)),
                  record.inserted);
    _NoticeOut(document, notice, false);
  }
}
