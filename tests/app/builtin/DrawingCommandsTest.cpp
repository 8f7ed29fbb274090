// The drawing commands in cadhost hand over to their maintenance operations,
// which report on the command line; the answers that end a command early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinScript.h"

namespace {

TEST(DrawingCommands, HandOverAndEarlyEnds) {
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
      {"data removal under a running module only alerts",
       "qorMod16Start\nqorDBremove\nalerts\nexpect \"alert: qor: Befehl nur ausführbar wenn kein Modul gestartet "
       "ist!\\nBitte zuerst Module beenden.\"\n",
       {"ohne qor-Daten"}},
  };
  for (const auto& c : cases) qortest::runBuiltinScript(c);
}

}  // namespace
