#include "nas/import/ImportLog.h"

#include <cstdio>
#include <ctime>

#include "foundation/qorPaths.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/Trigger.h"
#include "platform/win/Files.h"

namespace NAS {

namespace {

constexpr const wchar_t* unassigned = L"<nicht in ndt zugewiesen>";

qorString separatorLine() {
  qorString line;
  for (int i = 0; i < 96; ++i) line += L"=";
  return line + L"\n";
}

qorString repeated(const wchar_t* text, int count) {
  qorString result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

qorString formatted(const wchar_t* format, const qorString& a, const qorString& b, const qorString& c) {
  qorString text;
  text.Format(format, static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b), static_cast<const wchar_t*>(c));
  return text;
}

qorString classBlock(XmlElem& entry) {
  qorString block = separatorLine();
  block += qorString(L"Attribute für folgende Klasse fehlen: ") + entry.className + L"\n\n";
  const qorString head = formatted(L"%34s|%20s|%40s\n", L"Tabellenspalte", L"Tabellentyp", L"Tag-Name in XML");
  const qorString rule = qorString(L"    ") + repeated(L"-", 30) + L"+" + repeated(L"-", 20) + L"+" +
                         repeated(L"-", 40) + L"\n";
  qorString rows;
  for (NdtElem& column : entry.ndtColumns) {
    if (column.xmlTag.IsEmpty()) column.xmlTag = unassigned;
    rows += qorString(L"    ") + formatted(L"%30s|%20s|%40s", column.column, column.columnType, column.xmlTag) + L"\n";
  }
  block += qorString(L"folgende Attribute sind in der ndt-Datei definiert:\n\n") + head + rule + rows + L"\n";
  if (!entry.missingAttributes.IsEmpty()) {
    qorString lines;
    for (const qorString& element : entry.missingAttributes) lines += qorString(L"  - ") + element + L"\n";
    block += qorString(L"folgende Attribute fehlen:\n") + lines + L"\n";
  }
  return block;
}

// Lines end in the Windows manner, as a text-mode stream there writes them.
std::string windowsLines(const qorString& text) {
  const std::string& narrow = text.GetNarrowText();
  std::string result;
  result.reserve(narrow.size() + narrow.size() / 16);
  for (char c : narrow) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace

int findOrAddClass(ImportClassList& list, qorString name) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i].className == name) return i;
  XmlElem entry;
  entry.className = name;
  list.Add(entry);
  return list.GetCount() - 1;
}

void addMissingAttribute(ImportClassList& list, qorString className, qorString element) {
  if (className.IsEmpty()) return;
  XmlElem& entry = list[findOrAddClass(list, className)];
  if (!element.IsEmpty() && !entry.missingAttributes.Contains(element)) entry.missingAttributes.Add(element);
}

void registerNdtColumns(ImportClassList& list, qorString className, const qorArray<Trigger*>& triggers) {
  if (triggers.IsEmpty()) return;
  XmlElem& entry = list[findOrAddClass(list, className)];
  for (const Trigger* trigger : triggers)
    for (const AbstractCmd* command : trigger->commands)
      for (const AbstractCmd* child : command->children) {
        auto* col = dynamic_cast<const CmdCol*>(child);
        if (!col) continue;
        bool present = false;
        for (const NdtElem& known : entry.ndtColumns)
          if (known.column == col->columnName && known.columnType == col->columnType) present = true;
        if (!present) entry.ndtColumns.Add(NdtElem{col->columnName, col->columnType, qorString()});
      }
}

void assignXmlTag(ImportClassList& list, qorString className, qorString tag, qorString column) {
  if (className.IsEmpty() || tag.IsEmpty() || column.IsEmpty()) return;
  for (XmlElem& entry : list) {
    if (entry.className != className) continue;
    for (NdtElem& known : entry.ndtColumns) {
      if (!known.column.IsEqual(column, false)) continue;
      if (known.xmlTag.IsEmpty()) known.xmlTag = tag;
      return;
    }
  }
}

qorString writeLog(ImportClassList& list) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S", &local);
  qorString path;
  path.Format(L"%s%s_nas_import_log.txt", static_cast<const wchar_t*>(_AddBackslash(_GetTempDir())),
              static_cast<const wchar_t*>(qorString(stamp)));

  qorString text;
  qorString unmapped;
  for (XmlElem& entry : list) {
    if (entry.ndtColumns.IsEmpty())
      unmapped += qorString(L"  - ") + entry.className + L"\n";
    else if (!entry.className.IsEmpty())
      text += classBlock(entry);
  }
  if (!unmapped.IsEmpty()) text += separatorLine() + L"folgende Klassen fehlen:\n" + unmapped;

  std::FILE* file = std::fopen(win::linuxPath(path.GetWideText()).c_str(), "ab");
  if (!file) return qorString();
  const std::string bytes = windowsLines(text);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  return written ? path : qorString();
}

}  // namespace NAS
