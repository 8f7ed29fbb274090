/*
 * Reads and fills the custom properties of a drawing, working on a summary info object fetched
 * anew by each operation that needs one. Changes are made on that object and reach the drawing
 * only when the shared storing helper puts it back, so a change that is refused leaves the drawing
 * as it was. The check of the whole table runs the single-key check for each entry, which picks a
 * start value when none is given. Host errors on single properties go to the message output, while
 * a summary info that cannot be fetched yields just false or an empty string.
 */
#include "shell/CustomInfo.h"

#include <memory>

#include "shell/HostVariables.h"
#include "foundation/qorMessage.h"
#include "platform/acad/SummaryInfo.h"

using acad::AcDbDatabase;
using acad::AcDbDatabaseSummaryInfo;
using acad::ErrorStatus;

// The declared size accepts fewer texts without complaint and fills the rest with null pointers,
// which the check would then take as keys; change the count together with the list.
const wchar_t* const cCustomInfoKeys[cCustomInfoKeyCount] = {
    L"Firma-Name1",       L"Firma-Name2",       L"Firma-Strasse",       L"Firma-PLZ",         L"Firma-Ort",
    L"Firma-Land",        L"Firma-Telefon",     L"Firma-Fax",           L"Firma-eMail",       L"Firma-Web-Adresse",
    L"Firma-UstID",       L"Firma-Projektnummer", L"Firma-Projektleiter", L"Firma-Projektname", L"Firma-Zusatz1",
    L"Firma-Zusatz2",     L"Firma-Zusatz3",     L"Firma-Zusatz4",       L"Firma-Zusatz5",     L"AG-Name1",
    L"AG-Name2",          L"AG-Strasse",        L"AG-PLZ",              L"AG-Ort",            L"AG-Land",
    L"AG-Telefon",        L"AG-Fax",            L"AG-eMail",            L"AG-Web-Adresse",    L"AG-UstID",
    L"AG-Projektnummer",  L"AG-Projektleiter",  L"AG-Projektname",      L"AG-Zusatz1",        L"AG-Zusatz2",
    L"AG-Zusatz3",        L"AG-Zusatz4",        L"AG-Zusatz5",
};

namespace {

using SummaryInfo = std::unique_ptr<AcDbDatabaseSummaryInfo>;

// The caller owns the result. The pointer starts as null so that the delete after a failed fetch
// is harmless when the host made no object.
SummaryInfo summaryInfoOf(AcDbDatabase* database) {
  AcDbDatabaseSummaryInfo* info = nullptr;
  if (acad::acdbGetSummaryInfo(database, info) != acad::eOk) {
    delete info;
    return nullptr;
  }
  return SummaryInfo(info);
}

// The format must hold exactly three %s, filled in the order function, key, status text.
void report(const wchar_t* format, const wchar_t* function, const qorString& key, ErrorStatus status) {
  qorString message;
  message.Format(format, function, key.GetWide(), acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// Stores the properties after the change of the key; a refused change (with
// its own message) or store is reported and no success.
bool stored(AcDbDatabaseSummaryInfo& info, AcDbDatabase* database, const wchar_t* function, const qorString& key,
            ErrorStatus change, const wchar_t* refusedChange) {
  // The change was already tried on info while the arguments of this call were evaluated; only its
  // status arrives here.
  if (change != acad::eOk) {
    report(refusedChange, function, key, change);
    return false;
  }
  const ErrorStatus status = acad::acdbPutSummaryInfo(&info, database);
  if (status != acad::eOk) {
    report(L"%s: error saving custominfo-%s (%s)", function, key, status);
    return false;
  }
  return true;
}

// The keys added with the value of a host variable.
struct VariableStart {
  const wchar_t* key;
  const wchar_t* variable;
};
// The keys must be spelled as in cCustomInfoKeys, as a key that matches no entry starts empty.
const VariableStart kVariableStarts[] = {
    {L"Firma-Projektname", L"PROJECTNAME"}, {L"Firma-Zusatz1", L"USERS1"}, {L"Firma-Zusatz2", L"USERS2"},
    {L"Firma-Zusatz3", L"USERS3"},          {L"Firma-Zusatz4", L"USERS4"}, {L"Firma-Zusatz5", L"USERS5"},
};

// The value a key is added with when none is given.
qorString startValue(AcDbDatabase* database, const AcDbDatabaseSummaryInfo& info, const qorString& key) {
  if (key == L"AG-Projektleiter") {
    acad::AcString author;
    info.getAuthor(author);
    return author.kwszPtr();
  }
  for (const VariableStart& start : kVariableStarts)
    if (key == start.key) return acadGetVarAsString(database, start.variable);
  return qorString();
}

}  // namespace

bool _CheckDrawingCustomInfo(AcDbDatabase* database) {
  // The result of each call is dropped, so a key that fails does not keep the later ones from
  // being tried.
  for (const wchar_t* key : cCustomInfoKeys) _CheckCustomInfoValue(database, key, qorString());
  return true;
}

bool _CheckCustomInfoValue(AcDbDatabase* database, qorString key, qorString value) {
  const SummaryInfo info = summaryInfoOf(database);
  if (!info) return false;
  for (int i = 0; i < info->numCustomInfo(); ++i) {
    // This local hides the function stored() inside the loop only; the call further down means the
    // function again.
    acad::AcString name, stored;
    if (info->getCustomSummaryInfo(i, name, stored) == acad::eOk && key == name) return true;
  }
  // An empty value cannot be asked for explicitly: "Firma-Zusatz1" with "" gets USERS1, whereas
  // "AG-Ort" has no source and stays empty.
  if (value.IsEmpty()) value = startValue(database, *info, key);
  return stored(*info, database, L"_CheckCustomInfoValue", key, info->addCustomSummaryInfo(key, value),
                L"%s: error adding custominfo-%s (%s)");
}

qorString _ReadCustomInfoValue(AcDbDatabase* database, qorString key) {
  const SummaryInfo info = summaryInfoOf(database);
  if (!info) return qorString();
  acad::AcString value;
  const ErrorStatus status = info->getCustomSummaryInfo(key, value);
  if (status != acad::eOk) {
    report(L"%s: error getting custominfo-%s (%s)", L"_ReadCustomInfoValue", key, status);
    return qorString();
  }
  return value.kwszPtr();
}

// An empty value is written as it is; no start value replaces it here.
bool _WriteCustomInfoValue(AcDbDatabase* database, qorString key, qorString value) {
  const SummaryInfo info = summaryInfoOf(database);
  if (!info) return false;
  // A value the drawing did not store is no success either.
  return stored(*info, database, L"_WriteCustomInfoValue", key, info->setCustomSummaryInfo(key, value),
                L"%s: error setting custominfo-%s (%s)");
}

qorString _GetAllCustomInfoKeys(AcDbDatabase* database) {
  qorString keys;
  const SummaryInfo info = summaryInfoOf(database);
  if (!info) return keys;
  for (int i = 0; i < info->numCustomInfo(); ++i) {
    acad::AcString name, value;
    const ErrorStatus status = info->getCustomSummaryInfo(i, name, value);
    if (status != acad::eOk) {
      qorString message;
      message.Format(L"%s: error getting custominfo (%s)", L"_GetAllCustomInfoKeys", acad::acadErrorStatusText(status));
      _PrintMessage(message);
      // One unreadable entry costs only its own key, and the message names none because the name
      // was not obtained.
      continue;
    }
    // The separator goes before every key but the first, so A and B give "A\r\nB" with nothing
    // trailing.
    if (!keys.IsEmpty()) keys += L"\r\n";
    keys += name.kwszPtr();
  }
  return keys;
}
