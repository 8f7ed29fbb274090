// The presentation objects of a drawn table: symbols, line texts, texts and
// line objects of the presentation tables in the drawing window, as the
// active style asks for them, in the database's reference system only, and
// the elements of the viewport made from them.
#include <type_traits>

#include "foundation/IniFile.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/controller/Nas.h"
#include "shell/Notices.h"
#include "shell/StatusPane.h"

namespace {

// Copies the presentation records found in a window onto the heap and turns them into drawing
// elements. Each copy is made with its own record type but stored through the base pointer, so
// that dynamic_cast can later tell symbols, texts, line texts and line objects apart.
// GetSignatureObjects fills the array and drops records in a foreign reference system;
// CreateSignatureElements then consumes it and deletes the records. Both read the style INI, the
// first for what is drawn, the second for where signature numbers come from.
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
  // Without a style both switches count as on.
  const bool texts = style ? style->GetBool(L"layers", L"drawtexts", true) : true;
  const bool symbols = style ? style->GetBool(L"layers", L"drawsymbols", true) : true;
  if (!presentation) return;
  if (symbols) appendCopies(presentation->getPresApPPO(table, xMin, xMax, yMin, yMax), records);
  if (texts) {
    appendCopies(presentation->getPresApLTO(table, xMin, xMax, yMin, yMax), records);
    appendCopies(presentation->getPresApPTO(table, xMin, xMax, yMin, yMax), records);
    // Line objects hang on the text switch too: with drawtexts off they are not fetched either.
    appendCopies(presentation->getPresApLPO(table, xMin, xMax, yMin, yMax), records);
  }
  // The index advances only past a record that stays.
  for (int i = 0; i < records.GetCount();) {
    NAS::DtNdaPresApLPO* record = records[i];
    // An empty reference system counts as the database's own; otherwise the names must match
    // exactly.
    if (record->crs.IsEmpty() || record->crs.Compare(databaseCrs) == 0) {
      ++i;
      continue;
    }
    qorString notice = qorString(L"TNas::GetSignatureObjects: In der Tabelle ") + table;
    // Only a line text is named by its id in the notice; for other records the table has to do.
    if (dynamic_cast<NAS::DtNdaPresApLTO*>(record))
      notice += qorString(L" wird beim Element ") + record->gmlId + L" das Koordinatensystem ";
    else
      notice += L" wird das Koordinatensystem ";
    notice += record->crs + L" verwendet.";
    // The next record moves into the freed place and is looked at in turn.
    records.RemoveAt(i);
    // The notice is already complete here, because it takes the id and reference system from the
    // record.
    delete record;
    _NoticeOut(document_, notice, false);
  }
}

void TNas::CreateSignatureElements(const acad::AcDbObjectId& viewport, qorArray<NAS::DtNdaPresApLPO*>& records,
                                   const qorString& table, std::vector<gmtry::Element*>& newElements,
                                   bool showProgress) {
  if (records.GetCount() == 0) return;
  IniFile* style = GetStyleIni();
  const bool fromIni = style && style->GetBool(L"layers", L"signaturesfromini", false);
  const qorString section = TableSection(table);
  // With signaturesfromini on, text and line numbers come from the table's section, and a missing
  // key gives -1; otherwise the record's own number is used.
  const auto styleNumber = [&](const wchar_t* key, int recorded) {
    return fromIni ? (style ? style->GetInt(section, key, -1) : -1) : recorded;
  };
  gmtry::ElementList* list = GetElementList(viewport);
  if (showProgress) _ProgressStart(document_, records.GetCount());
  for (int r = 0; r < records.GetCount(); ++r) {
    if (showProgress && r % 10 == 0) _ProgressUpdate(document_, r);
    const NAS::DtNdaPresApLPO* record = records[r];
    // Skipped records need no cleanup here, since the loop at the end deletes them too.
    if (!record || record->gmlId.IsEmpty()) continue;
    if (_NasMarkElementsCurrent(*list, record->gmlId)) continue;
    if (record->getWkb().IsEmpty()) continue;
    // One geometry may append several elements; those from this index on belong to the current
    // record.
    const std::size_t first = newElements.size();
    ReadGeometry(record->gmlId, record->getWkb(), record->crs, -1, -1, -1, newElements);
    // Most derived first: a line text is a text is a point object.
    const auto* lineText = dynamic_cast<const NAS::DtNdaPresApLTO*>(record);
    const auto* text = dynamic_cast<const NAS::DtNdaPresApPTO*>(record);
    const auto* point = dynamic_cast<const NAS::DtNdaPresApPPO*>(record);
    // Closes gaps in place: with first at 4 and three new elements of which the second is not
    // filed, the third moves to index 5 and the size becomes 6.
    std::size_t kept = first;
    for (std::size_t i = first; i < newElements.size(); ++i) {
      gmtry::Element* element = newElements[i];
      element->SetClassName(table);
      // Clears all three numbers, so that only the one matching the kind is set below.
      element->AreaSignature = element->LineSignature = element->PointSignature = -1;
      if (text) {
        // A line text has no rotation of its own: it keeps the element's 0.
        element->SetKind(7);
        element->PointSignature = styleNumber(L"text", text->snr);
        element->Text = text->sit;
        element->Scale = text->ska;
        if (!lineText) element->Angle = text->getDwi();
      } else if (point) {
        element->SetKind(8);
        // A symbol keeps its recorded number even when the style supplies the others.
        element->PointSignature = point->snr;
        element->Angle = point->getDwi();
        element->Scale = point->ska;
      } else {
        element->SetKind(2);
        element->LineSignature = styleNumber(L"line", record->snr);
      }
      if (_NasFileNewElement(*list, element)) newElements[kept++] = element;
    }
    newElements.resize(kept);
  }
  if (showProgress) _ProgressEnd(document_);
  // The array keeps its length but holds only nulls afterwards, so the caller must not use the
  // records again.
  for (int r = 0; r < records.GetCount(); ++r) {
    delete records[r];
    records[r] = nullptr;
  }
}
