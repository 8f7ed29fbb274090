// The block-colour check of the symbol library on a drawing of a few block
// definitions: what it reports (read from the notice log), what the ignore
// list of the installation leaves out, and the ByBlock step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandHandlers.h"
#include "shell/DocData.h"
#include "modulehost/ModulHostFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "support/BlockEntities.h"
#include "support/KernelShell.h"

namespace {

using namespace acad;

class BlockColourCheck : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    qortest::useTestInstallTree(tree.path().c_str());
    std::filesystem::create_directories(tree.file("gemeinsame Dateien"));
    std::ofstream(tree.file("gemeinsame Dateien/Symbolbibliothek.ini"))
        << "[ignoriert]\nListe=Nordpfeil;Rahmen_A3\n";
  }
  // A line of the colour index (256 ByLayer, 0 ByBlock) in the named block.
  AcDbObjectId line(const wchar_t* blockName, std::uint16_t colour) {
    auto* entity = new AcDbLine({0, 0, 0}, {1, 0, 0});
    entity->setColorIndex(colour);
    return qortest::appendToBlock(document->database(), blockName, entity);
  }
  static std::uint16_t colourOf(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
    const std::uint16_t colour = entity->colorIndex();
    entity->close();
    return colour;
  }
  std::wstring notices() {
    qorString log;
    data()->GetNoticeLog(log);
    data()->ClearNoticeLog();
    return log.GetWide();
  }
  void answer(ScriptedInput::Kind kind, const wchar_t* value = L"") { ScriptedInput::instance().push(kind, value); }

  qortest::TempFolder tree;
};

TEST_F(BlockColourCheck, ReportsNamedBlocksOnlyAndSetsByBlockOnRequest) {
  const AcDbObjectId a = line(L"Schacht", 256), b = line(L"Schacht", 256), kept = line(L"Schacht", 3);
  const AcDbObjectId anonymous = line(L"*U7", 256), ignored = line(L"Nordpfeil", 256), byBlock = line(L"Pfeil", 0);
  // The model and paper space are blocks of no reference; the layouts' own
  // entities are none here.
  answer(ScriptedInput::Kind::kCancel);
  cmdSybsCheck();
  const std::wstring first = notices();
  EXPECT_NE(first.find(L"Block <Schacht> hat <2> Entities mit Farbe auf <ByLayer>"), std::wstring::npos)
      << win::Utf8FromWide(first);
  EXPECT_EQ(first.find(L"*U7"), std::wstring::npos);
  EXPECT_EQ(first.find(L"Nordpfeil"), std::wstring::npos);
  EXPECT_EQ(first.find(L"Pfeil>"), std::wstring::npos);
  EXPECT_NE(first.find(L"Ergebnis: von <"), std::wstring::npos);
  EXPECT_NE(first.find(L"> gefundenen Records nutzen <1> die Farbe auf <ByLayer>!"), std::wstring::npos);
  EXPECT_EQ(colourOf(a), 256) << "a cancelled question changes nothing";

  clearPrinted();
  answer(ScriptedInput::Kind::kValue, L"1");
  cmdSybsCheck();
  EXPECT_EQ(colourOf(a), 0);
  EXPECT_EQ(colourOf(b), 0);
  EXPECT_EQ(colourOf(kept), 3);
  EXPECT_EQ(colourOf(anonymous), 256);
  EXPECT_EQ(colourOf(ignored), 256);
  EXPECT_EQ(colourOf(byBlock), 0);
  const std::wstring second = notices();
  EXPECT_NE(second.find(L"> gefundenen Records nutzen <0> die Farbe auf <ByLayer>!"), std::wstring::npos)
      << "the second pass: " << win::Utf8FromWide(second);
  const std::wstring question = L"Sollen die Farbwerte der Blöcke auf <ByBlock> gesetzt werden? (0=Nein, 1=Ja) <0>";
  const std::wstring transcript = printed();
  EXPECT_EQ(transcript.find(question), transcript.rfind(question)) << "the second pass asks nothing";
}

}  // namespace
