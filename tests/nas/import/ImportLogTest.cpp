// The import log's bookkeeping and its file, compared to the character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nas/import/ImportLog.h"
#include "nas/import/NasFileSupport.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/NdtTestSupport.h"
#include "nas/import/ndt/Trigger.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

// A trigger whose CREATETABLE holds the columns, each (name, type).
NAS::Trigger* tableTrigger(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> columns) {
  auto* trigger = new NAS::Trigger;
  ndttest::AttributeList table{{L"name", L"t"}};
  auto* create = new NAS::CmdCreatetable(L"f", table.list);
  for (const auto& [name, type] : columns) {
    ndttest::AttributeList attributes{{L"name", name}, {L"type", type}};
    create->children.Add(new NAS::CmdCol(L"f", attributes.list));
  }
  trigger->commands.Add(create);
  return trigger;
}

TEST(ImportLogTest, BookkeepingKeepsEachEntryOnce) {
  NAS::ImportClassList list;
  qorArray<NAS::Trigger*> triggers;
  triggers.Add(tableTrigger({{L"gmlid", L"varchar"}, {L"zae", L"integer"}}));
  triggers.Add(tableTrigger({{L"zae", L"integer"}, {L"zae", L"varchar"}}));
  NAS::registerNdtColumns(list, L"AX_F", triggers);
  NAS::registerNdtColumns(list, L"AX_F", triggers);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list[0].ndtColumns.GetCount(), 3);
  NAS::assignXmlTag(list, L"AX_F", L"zaehler", L"ZAE");
  NAS::assignXmlTag(list, L"AX_F", L"other", L"zae");
  NAS::assignXmlTag(list, L"ax_f", L"x", L"gmlid");
  EXPECT_EQ(list[0].ndtColumns[1].xmlTag.GetWideText(), L"zaehler");
  EXPECT_EQ(list[0].ndtColumns[2].xmlTag.GetWideText(), L"");
  EXPECT_EQ(list[0].ndtColumns[0].xmlTag.GetWideText(), L"");
  NAS::addMissingAttribute(list, L"AX_F", L"lage");
  NAS::addMissingAttribute(list, L"AX_F", L"lage");
  NAS::addMissingAttribute(list, L"", L"x");
  NAS::addMissingAttribute(list, L"AX_G", L"");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[0].missingAttributes.GetCount(), 1);
  EXPECT_TRUE(list[1].ndtColumns.IsEmpty());
  for (NAS::Trigger* trigger : triggers) delete trigger;
}

TEST(ImportLogTest, FileLayout) {
  qortest::TempFolder temp;
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", temp.path().c_str(), 1);

  NAS::ImportClassList list;
  qorArray<NAS::Trigger*> triggers;
  triggers.Add(tableTrigger({{L"gmlid", L"varchar"}, {L"zae", L"integer"}}));
  NAS::registerNdtColumns(list, L"AX_Flurstück", triggers);
  NAS::assignXmlTag(list, L"AX_Flurstück", L"zaehler_mit_einem_sehr_langen_namen_über_vierzig", L"zae");
  NAS::addMissingAttribute(list, L"AX_Unbekannt", L"");
  NAS::registerNdtColumns(list, L"AX_Gebaeude", triggers);
  NAS::addMissingAttribute(list, L"AX_Gebaeude", L"lage");
  const qorString path = NAS::writeLog(list);
  for (NAS::Trigger* trigger : triggers) delete trigger;
  if (previous) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");

  ASSERT_FALSE(path.IsEmpty());
  const std::string name = win::Utf8FromWide(path.GetWideText());
  EXPECT_EQ(name.substr(0, temp.path().size() + 1), temp.path() + "/");
  EXPECT_EQ(name.size(), temp.path().size() + 1 + 19 + std::string("_nas_import_log.txt").size());
  const std::string separator(96, '=');
  const std::string head = std::string(20, ' ') + "Tabellenspalte|" + std::string(9, ' ') + "Tabellentyp|" +
                           std::string(25, ' ') + "Tag-Name in XML\r\n";
  const std::string rule = "    " + std::string(30, '-') + "+" + std::string(20, '-') + "+" + std::string(40, '-') + "\r\n";
  auto row = [](const std::string& column, const std::string& type, const std::string& tag) {
    return "    " + std::string(30 - column.size(), ' ') + column + "|" + std::string(20 - type.size(), ' ') + type +
           "|" + (tag.size() < 40 ? std::string(40 - tag.size(), ' ') : std::string()) + tag + "\r\n";
  };
  // Windows-1252: ü is one byte.
  const std::string expected =
      separator + "\r\nAttribute f\xFCr folgende Klasse fehlen: AX_Flurst\xFC" "ck\r\n\r\n" +
      "folgende Attribute sind in der ndt-Datei definiert:\r\n\r\n" + head + rule +
      row("gmlid", "varchar", "<nicht in ndt zugewiesen>") +
      row("zae", "integer", "zaehler_mit_einem_sehr_langen_namen_\xFC" "ber_vierzig") + "\r\n" + separator +
      "\r\nAttribute f\xFCr folgende Klasse fehlen: AX_Gebaeude\r\n\r\n" +
      "folgende Attribute sind in der ndt-Datei definiert:\r\n\r\n" + head + rule +
      row("gmlid", "varchar", "<nicht in ndt zugewiesen>") + row("zae", "integer", "<nicht in ndt zugewiesen>") +
      "\r\nfolgende Attribute fehlen:\r\n  - lage\r\n\r\n" + separator + "\r\nfolgende Klassen fehlen:\r\n  - AX_Unbekannt\r\n";
  EXPECT_EQ(nastest::readFile(name), expected);
  EXPECT_EQ(list[0].ndtColumns[0].xmlTag.GetWideText(), L"<nicht in ndt zugewiesen>");
}

}  // namespace
