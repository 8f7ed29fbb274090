/*
 * Takes composed layer names apart, builds them, and finds the layer record a name stands for. The
 * string functions work on the text alone. The lookup makes the name valid, puts the parent's
 * child prefix in front and asks the layer table. Reading a record's name is not always a pure
 * read: a dependent record without a prefix is renamed on the way.
 */
#include "elements/LayerNames.h"

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {

// The replacements of _LayerMakeValidName, in the order they are made.
const wchar_t* const kInvalidCharacters[][2] = {
    {L"\\", L"_"}, {L"<", L"_"}, {L">", L"_"}, {L"/", L"-"}, {L"?", L"."}, {L"\"", L"."}, {L":", L"."}, {L";", L"."},
    {L"*", L"."},  {L"|", L"_"}, {L",", L"."}, {L"=", L"_"}, {L"`", L"_"}, {L"§", L"_"}, {L"$", L"_"},
};

bool isRoot(const qorString& name) { return name == cLayerRootName; }

// The last occurrence of the text, -1 when absent.
int findLast(const qorString& text, const wchar_t* what) {
  const size_t found = text.GetWideText().rfind(what);
  return found == std::wstring::npos ? -1 : static_cast<int>(found);
}

// The record of the name in the table, erased ones not included; without a
// prefix a record of an external reference is refused.
AcDbObjectId lookUp(AcDbDatabase* database, AcDbLayerTable* table, const qorString& name, const qorString& prefix) {
  AcDbObjectId id;
  if (table->getAt(_LayerJoinXrefName(name, prefix).GetWide(), id, false) != eOk) return AcDbObjectId::kNull;
  // A caller who gives a prefix wants the xref record, so the dependency test is skipped.
  if (!prefix.IsEmpty()) return id;
  TAcadOpenObj* record = _OpenLayerTableRecord(database, id, kForRead);
  if (!record) return id;  // a record that cannot be read is not known to be dependent
  const AcDbLayerTableRecord* layer = AcDbLayerTableRecord::cast(record->Object);
  const bool dependent = layer && layer->isDependent();
  _CloseAcDbObject(&record, false, L"_GetLayerIdByName");
  return dependent ? AcDbObjectId::kNull : id;
}

}  // namespace

// Splits at the first bar only: "X|*[A]-B" gives "X" and "[A]-B", and a further bar would stay in
// the rest.
void _LayerSplitXrefName(qorString name, qorString& prefix, qorString& rest) {
  const int bar = name.Find(L"|");
  if (bar < 0) {
    prefix.Empty();
    rest = name;
  } else {
    prefix = name.Mid(0, bar);
    rest = name.Mid(bar + 1);
  }
  if (rest.StartsWith(L"*", true)) rest = rest.Mid(1);
}

qorString _LayerJoinXrefName(qorString rest, qorString prefix) {
  if (prefix.IsEmpty()) return rest;
  return prefix + L"|" + rest;
}

qorString _LayerGetXrefPrefix(qorString name) {
  qorString prefix, rest;
  _LayerSplitXrefName(name, prefix, rest);
  return prefix;
}

bool _LayerSplitNameComplete(qorString name, qorString& prefix, qorString& parentPath, qorString& shortName) {
  prefix.Empty();
  parentPath.Empty();
  shortName.Empty();
  if (name.IsEmpty()) return false;
  if (isRoot(name)) {
    shortName = name;
    return true;
  }
  qorString rest;
  _LayerSplitXrefName(name, prefix, rest);
  // For "[[A]-B]-C" the last "]-" is at 6, so the path is the five characters from 1, "[A]-B", and
  // the short name starts at 8, "C". Taking the first "]-" would cut a nested path apart.
  const int end = findLast(rest, L"]-");
  if (!rest.StartsWith(L"[", true) || end <= 0) {
    shortName = rest;
    return true;
  }
  parentPath = rest.Mid(1, end - 1);
  shortName = rest.Mid(end + 2);
  return true;
}

qorString _LayerGetParentPart(qorString name) {
  if (name.IsEmpty() || isRoot(name)) return qorString();
  const int bar = name.Find(L"|");
  const int open = name.Find(L"[");
  const int end = findLast(name, L"]-");
  // A "]-" in front of the "[" (inside an xref prefix) closes nothing.
  if ((open != 0 && open != bar + 1) || open < 0 || end < 1 || end <= open) return qorString();
  return name.Mid(open + 1, end - open - 1);
}

// The prefix goes only together with a parent part: "X|[A]-B" gives "B", but "X|A" stays whole.
qorString _LayerGetShortName(qorString name) {
  const int end = findLast(name, L"]-");
  return end > 0 ? name.Mid(end + 2) : name;
}

// "X|A" gives "X|[A]-": the bracket goes behind the xref prefix, not around it.
qorString _LayerGetChildPrefix(qorString name) {
  if (name.IsEmpty() || isRoot(name)) return qorString();
  qorString prefix, rest;
  _LayerSplitXrefName(name, prefix, rest);
  return _LayerJoinXrefName(qorString(L"[") + rest + L"]-", prefix);
}

// Bars and stars are replaced too, so "X|A" becomes "X_A". An xref prefix must therefore be kept
// apart and joined afterwards.
qorString _LayerMakeValidName(qorString name) {
  for (const auto& [from, to] : kInvalidCharacters) name.Replace(from, to);
  return name;
}

ErrorStatus _LayergetName(AcDbLayerTableRecord* record, qorString& name) {
  const qorString label = L"_LayergetName";
  if (!record) return eNullObjectPointer;
  std::wstring stored;
  const ErrorStatus status = record->getName(stored);
  name = stored;
  if (!record->isDependent() || !_LayerGetXrefPrefix(name).IsEmpty()) return status;
  // Noted before the stars are removed, since the star is the sign of the hidden state.
  const bool wasHidden = name.StartsWith(L"*", true);
  name.Replace(L"*", L"");
  // The caller gets the prefixed name even if the record then refuses the write or the rename; the
  // status returned stays that of the reading.
  name = _LayerJoinXrefName(name, L"XREF");
  const TAcadWriteSwitch write(record, label, label);
  if (!write.Ok()) return status;
  const ErrorStatus renamed = record->setName(name.GetWide());
  qorString message;
  if (renamed != eOk) {
    message.Format(L"%s: error setting xRef-layername (%s) (%s)", label.GetWide(), name.GetWide(),
                   acadErrorStatusText(renamed));
    _PrintMessage(message);
    return status;
  }
  message.Format(L"Name XREF-Layer geändert: %s", name.GetWide());
  _PrintTrace(message);
  if (wasHidden) record->setIsHidden(true);
  return status;
}

// A null record gives an empty name.
qorString _LayerGetRecordName(AcDbLayerTableRecord* record) {
  qorString name;
  _LayergetName(record, name);
  return name;
}

AcDbObjectId& _GetLayerIdByName(AcDbObjectId& id, AcDbDatabase* database, qorString prefix, qorString name,
                                qorString parentName) {
  const qorString label = L"_GetLayerIdByName";
  // Set first, so that the early returns below answer the null id.
  id = AcDbObjectId::kNull;
  if (name.IsEmpty() || !database) return id;
  TAcadOpenObj* tableRecord = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
  if (!tableRecord) return id;
  if (AcDbLayerTable* table = tableRecord->GetLayerTable()) {
    qorString candidate = _LayerMakeValidName(name);
    if (!parentName.IsEmpty()) {
      qorString parentPrefix, parentRest;
      // The parent's own prefix is dropped, since the prefix argument decides. Prefix "X", name
      // "B" and parent "X|A" give the candidate "[A]-B", looked up as "X|[A]-B" and then as
      // "X|*[A]-B".
      _LayerSplitXrefName(parentName, parentPrefix, parentRest);
      candidate = _LayerGetChildPrefix(parentRest) + candidate;
    }
    id = lookUp(database, table, candidate, prefix);
    if (id.isNull()) id = lookUp(database, table, qorString(L"*") + candidate, prefix);
  }
  _CloseAcDbObject(&tableRecord, false, label);
  return id;
}
