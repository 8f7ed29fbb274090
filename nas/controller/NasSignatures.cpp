// The presentation objects of a drawn table: symbols, line texts, texts and
// line objects of the presentation tables in the drawing window, as the
// active style asks for them, in the database's reference system only.
#include <type_traits>

#include "foundation/IniFile.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/controller/Nas.h"
#include "shell/Notices.h"

namespace {

template <class List>
void appendCopies(const List& found, qorArray<NAS::DtNdaPresApLPO*>& records) {
  for (int i = 0; i < found.GetCount(); ++i) records.Add(new std::remove_cvref_t<decltype(found[i])>(found[i]));
}

}  // namespace

void TNas::GetSignatureObjects(const qorString& table, double xMin, double xMax, double yMin, double yMax,
                               const qorString& databaseCrs, qorArray<NAS::DtNdaPresApLPO*>& records) {
  records.RemoveAll();
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->hasTable(table)) return;
  NAS::NdaPresMan* presentation = adapter->getPresMan();
  IniFile* style = GetStyleIni();
  const bool texts = style ? style->GetBool(L"layers", L"drawtexts", true) : true;
  const bool symbols = style ? style->GetBool(L"layers", L"drawsymbols", true) : true;
  if (!presentation) return;
  if (symbols) appendCopies(presentation->getPresApPPO(table, xMin, xMax, yMin, yMax), records);
  if (texts) {
    appendCopies(presentation->getPresApLTO(table, xMin, xMax, yMin, yMax), records);
    appendCopies(presentation->getPresApPTO(table, xMin, xMax, yMin, yMax), records);
    appendCopies(presentation->getPresApLPO(table, xMin, xMax, yMin, yMax), records);
  }
  for (int i = 0; i < records.GetCount();) {
    NAS::DtNdaPresApLPO* record = records[i];
    if (record->crs.IsEmpty() || record->crs.Compare(databaseCrs) == 0) {
      ++i;
      continue;
    }
    qorString notice = qorString(L"TNas::GetSignatureObjects: In der Tabelle ") + table;
    if (dynamic_cast<NAS::DtNdaPresApLTO*>(record))
      notice += qorString(L" wird beim Element ") + record->gmlId + L" das Koordinatensystem ";
    else
      notice += L" wird das Koordinatensystem ";
    notice += record->crs + L" verwendet.";
    // The next record moves into the freed place and is looked at in turn.
    records.RemoveAt(i);
    delete record;
    _NoticeOut(document_, notice, false);
  }
}
