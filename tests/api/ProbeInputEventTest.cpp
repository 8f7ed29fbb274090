// The operator's input events in cadhost, with the C probe as module 16 in
// both jig modes: a drawing with one line, the answers queued before the
// probe's call so that the queued EventStart command finds them, and the
// events the probe prints compared in order.
#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "support/BlockEntities.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

class ProbeInputEvent : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    // One line from (0,0) to (20,0): a pick at (10,0) takes it.
    qortest::appendToBlock(document->database(), acad::ACDB_MODEL_SPACE,
                           new acad::AcDbLine(acad::AcGePoint3d(0, 0, 0), acad::AcGePoint3d(20, 0, 0)));
    ASSERT_EQ(document->database()->saveAs(win::WideFromUtf8(drawing()).c_str()), acad::eOk);
  }
  std::string drawing() const { return folder.file("net.dwg"); }
  std::string registry() const { return folder.file("registry.txt"); }

  qortest::ProgramResult run(int jigMode, const std::string& lines) const {
    // The installation is the probe's tree, where it lies as module 16.
    win::RegistryStore::useFile(registry());
    qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
    win::RegistryStore::useFile(folder.file("gone/registry.txt"));
    const std::string script = std::string("new\nload ") + LOADER_PATH + "\nqorStart\nopen \"" + drawing() +
                               "\"\nanswer " + std::to_string(jigMode) + "\nqorJigEvent\nqorMod16Start\n" + lines;
    return qortest::runProgram("QOR_REGISTRY_FILE='" + registry() + "' '" + CADHOST_PATH + "'", script);
  }
  qortest::TempFolder folder;
};

TEST_F(ProbeInputEvent, CursorMovesPicksAndPointsReachTheProbeInBothModes) {
  struct Case {
    const char* name;
    std::string lines;
  };
  const Case cases[] = {
      {"a selection: the cursor, then a pick on the line",
       "answer \"move 5,5\"\n"
       "answer \"10,0\"\n"
       "qorMod16Cmd0 \"EventAnswer 1008 0; CommandRegEventHandler model 7; EventEnableSelectionEvents model\"\n"
       "expect \"Ereignis: 1010 user 7\"\n"
       "expect \"Ereignis: 1006 (5,5,0) user 7\"\n"
       "expect \"Ereignis: 1007 count 1\"\n"
       "expect \"Ereignis: 1008 user 7\"\n"},
      {"a point",
       "answer \"3,4\"\n"
       "qorMod16Cmd0 \"EventAnswer 1008 0; CommandRegEventHandler model 9\"\n"
       "expect \"Ereignis: 1010 user 9\"\n"
       "expect \"Ereignis: 1005 (3,4,0) user 9\"\n"
       "expect \"Ereignis: 1008 user 9\"\n"},
  };
  for (const Case& c : cases)
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + ", jig mode " + std::to_string(mode));
      const auto result = run(mode, c.lines);
      EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
    }
}

}  // namespace
