// The settings commands in cadhost: the prompt with the current value, what a
// scripted answer stores (seen in the next prompt), and the answers that
// change and print nothing.
#include <gtest/gtest.h>

#include "BuiltinScript.h"

namespace {

using qortest::ask;

// Table-driven: a row gives a label, the script as text with one command or expectation to a line,
// and last the strings that must not turn up in the output. That last list carries the negative
// half of a case. With a running module, qorJigEvent has to trace "(1=an)" and raise the alert,
// and the forbidden "(0=aus, 1=an) <" shows that it did not also prompt.
TEST(SettingsCommands, PromptsRangesAndTraces) {
  // A prompt shows the value held before its answer, so a stored answer needs a second ask,
  // usually with "none", to become visible. For qorFahnenTyp the answer 0 still meets <1>, and
  // only the next prompt shows <0>. Refused answers are seen the same way: qorTransact given 2 and
  // then 0 shows <1>, <1>, <0>. Two rows write through one command name and read through another,
  // qorFahnenPos with qorLeaderPos and qorProtect with qorSchutz, so both names must share one
  // setting. Protection folds 7 to <1>, whereas the colour theme keeps 9 as it is.
  const qortest::ScriptCase cases[] = {
      {"sounds off, then shown",
       "qorSounds 0\n" + ask("qorSounds", "none") + "expect \"Brennik Sounds (0=aus, 1=an) <0>\"\n", {}},
      {"a 0/1 prompt refuses 5, Enter and cancel",
       ask("qorPolygonTyp", "5") + ask("qorPolygonTyp", "none") + ask("qorPolygonTyp", "cancel") +
           ask("qorPolygonTyp", "none") + "expect \"Brennik Polygontyp (0=2D, 1=3D) <0>\"\n" +
           "expect \"Brennik Polygontyp (0=2D, 1=3D) <0>\"\n",
       {"<5>", "<1>"}},
      {"polygon type 1", ask("qorPolygonTyp", "1") + ask("qorPolygonTyp", "none") + "expect \"3D) <1>\"\n", {}},
      {"leader position", ask("qorFahnenPos", "1") + ask("qorLeaderPos", "none") +
                              "expect \"(0=8 Eck-/Mittelpunkte, 1=4 Eckpunkte) <1>\"\n",
       {}},
      {"leader type, default 1", ask("qorFahnenTyp", "0") + ask("qorFahnenTyp", "none") +
                                     "expect \"Brennik Führungstyp festlegen (0=System, 1=Brennik) <1>\"\n"
                                     "expect \"Brennik Führungstyp festlegen (0=System, 1=Brennik) <0>\"\n",
       {}},
      {"3D redraw", ask("qor3dAutoRedraw", "1") + ask("qor3dAutoRedraw", "none") +
                        "expect \"automatisch aktualisieren (0=nein, 1=ja) <1>\"\n",
       {}},
      {"main dialog", ask("qorMainDlg", "1") + ask("qorMainDlg", "none") +
                          "expect \"Brennik Applikations-Menü (0=nur bei Bedarf, 1=immer verwenden) <1>\"\n",
       {}},
      {"jig event without a module asks", ask("qorJigEvent", "0") + ask("qorJigEvent", "none") +
                                               "expect \"Brennik JigEvent (0=aus, 1=an) <0>\"\n",
       {}},
      {"jig event with a running module only traces and alerts",
       "qorMod16Start\n" + ask("qorJigEvent", "0") + "alerts\nexpect \"Brennik JigEvent (1=an)\"\n" +
           "expect \"alert: qor: Einstellung nur änderbar wenn kein Modul gestartet ist!\\nBitte zuerst Module "
           "beenden.\"\n",
       {"(0=aus, 1=an) <"}},
      {"transactions on an ordinary workstation", ask("qorTransact", "2") + ask("qorTransact", "0") +
                                                      ask("qorTransact", "none") +
                                                      "expect \"Brennik Transaktionen (0=aus, 1=an) <1>\"\n"
                                                      "expect \"Brennik Transaktionen (0=aus, 1=an) <1>\"\n"
                                                      "expect \"Brennik Transaktionen (0=aus, 1=an) <0>\"\n",
       {"2=an mit Report"}},
      {"property palette: the current value writes nothing",
       ask("qorOPMExt", "1") + ask("qorOPMExt", "none") + "expect \"Brennik OPM-Extension (0=aus, 1=an) <1>\"\n",
       {"eingeschalten", "ausgeschalten"}},
      {"property palette off after the next start",
       ask("qorOPMExt", "0") + "expect \"Brennik OPM-Extension ausgeschalten (nach Neustart aktiv).\"\n", {}},
      {"context menu on after the next start",
       ask("qorContextMenu", "1") + "expect \"Brennik Kontextmenü (0=aus, 1=an) <0>\"\n" +
           "expect \"Brennik Kontextmenü eingeschalten (nach Neustart aktiv).\"\n",
       {"ausgeschalten"}},
      {"import log", ask("qorNASImportLog", "1") + ask("qorNASImportLog", "none") +
                         "expect \"Brennik NASImport-Logging (0=aus, 1=an) <0>\"\n"
                         "expect \"Brennik NASImport-Logging (0=aus, 1=an) <1>\"\n",
       {}},
      {"protection: 7 is on, 0 off", ask("qorSchutz", "0") + ask("qorProtect", "7") + ask("qorSchutz", "none") +
                                          "expect \"Brennik Objektschutz (1=an, 0=aus) <1>\"\n"
                                          "expect \"Brennik Objektschutz (1=an, 0=aus) <0>\"\n"
                                          "expect \"Brennik Objektschutz (1=an, 0=aus) <1>\"\n",
       {}},
      {"colour theme 9 stored and sent to the running module",
       "qorMod16Start\n" + ask("qorColorTheme", "9") + "expect \"Ereignis: 1051\"\n" + ask("qorColorTheme", "none") +
           "expect \"2=Helles Farbthema) <9>\"\n" + "expect \"Ereignis: 1051\"\n" + ask("qorColorTheme", "cancel") +
           ask("qorColorTheme", "none") + "expect \"2=Helles Farbthema) <9>\"\n",
       {}},
  };
  // No row reads back an answer that an earlier row stored; each sets what it checks or names the
  // starting value it counts on, such as <0> for the import log and <1> for protection. Keep new
  // rows that way. A row that needs a running module starts it in its own script, as the jig event
  // and colour theme rows do with qorMod16Start.
  for (const auto& c : cases) qortest::runBuiltinScript(c);
}

}  // namespace
