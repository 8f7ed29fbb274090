#include "platform/win/ErrorText.h"

#include <cstdlib>
#include <cwchar>
#include <string>

namespace win {

namespace {

thread_local DWORD lastError = 0;

struct SystemText {
  DWORD code;
  const wchar_t* text;
};

// The codes this system meets; others have no text here.
const SystemText kSystemTexts[] = {
    {0, L"Der Vorgang wurde erfolgreich beendet."},
    {2, L"Das System kann die angegebene Datei nicht finden."},
    {3, L"Das System kann den angegebenen Pfad nicht finden."},
    {5, L"Zugriff verweigert"},
    {6, L"Das Handle ist ungültig."},
    {8, L"Nicht genügend Speicher verfügbar, um diesen Befehl zu verarbeiten."},
    {53, L"Der Netzwerkpfad wurde nicht gefunden."},
    {80, L"Die Datei ist vorhanden."},
    {87, L"Falscher Parameter."},
    {120, L"Diese Funktion wird auf diesem System nicht unterstützt."},
    {122, L"Der an einen Systemaufruf übergebene Datenbereich ist zu klein."},
    {126, L"Das angegebene Modul wurde nicht gefunden."},
    {127, L"Die angegebene Prozedur wurde nicht gefunden."},
    {161, L"Der angegebene Pfad ist ungültig."},
    {183, L"Eine Datei kann nicht erstellt werden, wenn sie bereits vorhanden ist."},
    {203, L"Die Option konnte im System nicht gefunden werden."},
    {234, L"Weitere Daten sind verfügbar."},
    {259, L"Keine weiteren Daten verfügbar."},
    {1018, L"Versuchter Vorgang an einem Registrierungsschlüssel, der zum Löschen markiert wurde."},
    {1314, L"Dem Client fehlt ein erforderliches Recht."},
    {1629, L"Die Daten entsprechen nicht dem angegebenen Typ."},
    {1630, L"Daten dieses Typs werden nicht unterstützt."},
    {1813, L"Der angegebene Ressourcentyp wurde in der Image-Datei nicht gefunden."},
};

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

DWORD FormatMessageW(DWORD flags, const void* /*source*/, DWORD code, DWORD /*language*/, wchar_t* buffer, DWORD size,
                     void* /*arguments*/) {
  const wchar_t* found = nullptr;
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    for (const auto& entry : kSystemTexts)
      if (entry.code == code) found = entry.text;
  }
  if (!found || !buffer) {
    SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::wstring text = std::wstring(found) + L"\r\n";
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    auto* block = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::wmemcpy(block, text.c_str(), text.size());
    *reinterpret_cast<wchar_t**>(buffer) = block;
  } else {
    if (size <= text.size()) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  }
  return static_cast<DWORD>(text.size());
}

void* LocalFree(void* block) {
  std::free(block);
  return nullptr;
}

}  // namespace win
