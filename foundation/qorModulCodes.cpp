#include "foundation/qorModulCodes.h"

namespace {

struct ModulName {
  const wchar_t* code;
  const wchar_t* longName;
};

// One row per kind 0..27.
const ModulName kModulNames[kModulCount] = {
    {L"Host", L"qor Hostanwendung"},
    {L"Mod01", L"Kanal (Civil3D)"},
    {L"Mod02", L"Leitung"},
    {L"Mod03", L"Kanal"},
    {L"Mod04", L"Kanalkataster"},
    {L"Mod05", L"Kanalsanierung"},
    {L"Mod06", L"Dadoro-Extran"},
    {L"Mod07", L"Sonderbauwerke"},
    {L"Mod08", L"Profileditor"},
    {L"Mod09", L"Generalentwässerung"},
    {L"Mod10", L"Leitungskataster"},
    {L"Mod11", L"Vudi"},
    {L"Stanet", L"Stanet"},
    {L"Mod13", L"Fließgewässer"},
    {L"Wert", L"Wertermittlung"},
    {L"Mod15", L"Leitung-Viewer"},
    {L"Mod16", L"Kanal-Viewer"},
    {L"Mod17", L"Auftragsverwaltung"},
    {L"Mod18", L"Zusatzprogramme"},
    {L"Tool", L"Tool"},
    {L"Mod20", L"Kanalbestandserfassung"},
    {L"Mod21", L"Leitungsbestandserfassung"},
    {L"GeoTrans", L"Koordinatentransformation"},
    {L"Mod23", L"ALKIS"},
    {L"SQLDB", L"SQL-Datenbank"},
    {L"Mod25", L"ALKIS-Viewer"},
    {L"Mod26", L"Grundplan"},
    {L"LCrs", L"Pelvane LCRS"},
};

const ModulName& nameOf(TqorModul kind) { return kModulNames[kind < kModulCount ? kind : kModulHost]; }

qorString prefixed(TqorModul kind, const wchar_t* suffix) { return qorString(L"qor") + nameOf(kind).code + suffix; }

}  // namespace

qorString _GetModulCode(TqorModul kind, bool prefix) {
  return prefix ? prefixed(kind, L"") : qorString(nameOf(kind).code);
}

qorString _GetModulLongName(TqorModul kind, bool product) {
  qorString name(nameOf(kind).longName);
  if (product && kind >= 1 && kind <= 26) return qorString(L"Brennik ") + name;
  return name;
}

TqorModul _GetModulIdFromCode(const qorString& code) {
  if (code.IsEmpty() || code == L"Kernel" || code == L"qorHost") return kModulHost;
  for (int kind = 0; kind < kModulCount; ++kind)
    if (code == _GetModulCode(static_cast<TqorModul>(kind), true)) return static_cast<TqorModul>(kind);
  return kModulTool;
}

qorString _GetModulCmdGroup(TqorModul kind) {
  return kind == kModulHost ? qorString(L"qorCmd") : prefixed(kind, L"Cmd");
}

qorString _GetModulStartName(TqorModul kind) { return prefixed(kind, L"Start"); }
qorString _GetModulStopName(TqorModul kind) { return prefixed(kind, L"Stop"); }
qorString _GetModulEventStartName(TqorModul kind) { return prefixed(kind, L"EventStart"); }
qorString _GetModulEventStopName(TqorModul kind) { return prefixed(kind, L"EventStop"); }

qorString _GetModulHelpFileName(TqorModul kind) {
  if (kind == kModulLCrs) return L"Local Crs.chm";
  // Only the first module keeps the product prefix in its help file's name.
  return (kind == 1 ? _GetModulCode(kind, true) : _GetModulCode(kind, false)) + L".chm";
}
