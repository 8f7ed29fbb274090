// The drawing commands in cadhost hand over to their maintenance operations,
// which report on the command line; the answers that end a command early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinScript.h"

namespace {

// Each case runs in a cadhost process of its own with a fresh registry file, so a value stored by
// one case can't become the default another case sees. runBuiltinScript fails the case on a
// non-zero exit code or when a text of its last field turns up in the output.
TEST(DrawingCommands, HandOverAndEarlyEnds) {
  // Stored answers are read back from the default in the next prompt. In the second case 1 is
  // stored, then 2 and a cancel follow, and the last prompt still shows <1>, so neither of them
  // replaced it. The absent text shows that none of these answers ran the model's ordering.
  const qortest::ScriptCase cases[] = {
      {"draw order: 0, then Enter repeats the model (its notice, the same, is not repeated)",
       "answer 0\nqorSetDrawOrder\nanswer none\nqorSetDrawOrder\n"
       "expect \"Zeichenreihenfolge nach Rang setzen (0=Model, 1=View) <0>\"\n"
       "expect \"Rangigkeit: 0 Elemente im Model angepasst\"\n"
       "expect \"Zeichenreihenfolge nach Rang setzen (0=Model, 1=View) <0>\"\n",
       {}},
      {"draw order: 1 is stored, 2 does nothing",
       "answer 1\nqorSetDrawOrder\nanswer 2\nqorSetDrawOrder\nanswer cancel\nqorSetDrawOrder\nanswer none\n"
       "qorSetDrawOrder\nexpect \"(0=Model, 1=View) <1>\"\n",
       {"im Model angepasst"}},
      {"line weights", "answer 2\nqorLwScale\nexpect \"Skalierungsfaktor für Linienstärke (Layer und Elemente im Model): \"\n"
       "expect \"1 Layer angepasst\"\n",
       {}},
      {"layer check", "qorLayerHiddenCheck\nexpect \"Überprüfung der Layer-Sichtbarkeit:\"\n", {}},
      {"open objects", "qorOO\n", {}},
      {"drawing check", "qorDBcheck\nexpect \"Überprüfung der DB-Indizes:\"\n", {}},
      {"drawing check of a drawing with a pipe network",
       "civil on\ncivil parts " QOR_TEST_DATA_DIR "/civil/parts.txt\ncivil network Kanalnetz\n"
       "civil structure Kanalnetz S1 10,10,100 101 98\ncivil structure Kanalnetz S2 50,10,99 100 97\n"
       "civil pipe Kanalnetz H1 10,10,99 50,10,98.5\nqorDBcheck\n"
       "expect \"Überprüfung der qor-Civil-Objekte:\"\nexpect \"qorDBCheck: 0 Objekte korrigiert\"\n",
       {}},
      {"data removal under a running module only alerts",
       "qorMod16Start\nqorDBremove\nalerts\nexpect \"alert: qor: Befehl nur ausführbar wenn kein Modul gestartet "
       "ist!\\nBitte zuerst Module beenden.\"\n",
       {"ohne qor-Daten"}},
  };
  for (const auto& c : cases) qortest::runBuiltinScript(c);
}

}  // namespace
