// The controller as modules and the operator reach it in cadhost: the C probe
// as module 23 sets and reads the parameters; a drawing saved with them beside
// a cadastral database that the import's reading pass made, opened again, and
// the operator's rebuild of the database's indexes, which connects, opens the
// adapter, is asked to initialise the database (unanswered, so No) and
// prepares the lookup table; and the probe's import of the municipality with
// its questions, progress and report.
#include <gtest/gtest.h>

#include <string>

#include "NasCadhostFixture.h"
#include "support/RunProgram.h"

namespace {

using nastest::NasCadhost;

// Runs without a saved drawing, so the commands work on the new one. No database is connected: the
// parameters name "muni", yet the database name comes back empty, the table count is 0 and no
// location is found. The parameters answered for the model contain a line break, so they are
// expected as two pieces on two output lines. For null, NasGetParams answers -1.
TEST_F(NasCadhost, TheProbeSetsAndReadsTheParameters) {
  const auto result = run("",
                          "qorMod23Start\n"
                          "qorMod23Cmd0 \"NasGetParams null; NasSetParams model 'DataTarget=SQLite\\nDatabase=muni' 1 "
                          "0; NasGetParams model; NasGetDatabaseName model; NasGetDatabaseName null; "
                          "NasGetTablesCount model; NasGetParcelInfo model ''; NasFindLocations model null null null\"\n"
                          "expect Ergebnis: NasGetParams -> -1 | 0 | 0\n"
                          "expect Ergebnis: NasSetParams -> 1\n"
                          "expect \"Ergebnis: NasGetParams -> 33 | 'DataTarget=SQLite\"\n"
                          "expect \"Database=muni' | 1 | 0\"\n"
                          "expect \"Ergebnis: NasGetDatabaseName -> 1 | ''\"\n"
                          "expect \"Ergebnis: NasGetDatabaseName -> 1 | ''\"\n"
                          "expect Ergebnis: NasGetTablesCount -> 0\n"
                          "expect Ergebnis: NasGetParcelInfo -> 0\n"
                          "expect \"Ergebnis: NasFindLocations -> 1 | ''\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// Needs three programs in turn: one cadhost session saves the drawing, another program makes the
// database, and a second session opens the drawing. As that session is a new process, it knows the
// parameters only from the drawing file.
TEST_F(NasCadhost, TheOperatorRebuildsTheIndexesOfTheDrawingsDatabase) {
  const std::string drawing = folder.file("muni.dwg");
  auto made = run("",
                  "qorMod23Start\n"
                  "qorMod23Cmd0 \"ModelSetCoordSystem model 25832; NasSetParams model "
                  "'DataTarget=SQLite\\nDatabase=muni' 1 0\"\n"
                  "expect Ergebnis: NasSetParams -> 1\n"
                  "save " +
                      drawing + "\n");
  // A failed preparation ends the test here, since the later steps would only fail for lack of the
  // drawing.
  ASSERT_EQ(made.exitCode, 0) << made.errors << made.output;
  // The file name is the Database parameter "muni" with "_qorALKIS.sqlite" added, in the drawing's
  // folder. Under another name the rebuild would not meet this database.
  const auto database = qortest::runProgram(std::string("'") + MAKE_NAS_DATABASE_PATH + "' '" + NAS_TEST_FILE +
                                            "' '" + folder.file("muni_qorALKIS.sqlite") + "'");
  ASSERT_EQ(database.exitCode, 0) << database.errors << database.output;

  // The answers are queued before the command, because its boxes come up while it runs. The three
  // go to the notice about the indexes and the questions about the lookup table and the Min/Max
  // values, leaving none for the fourth box. "boxes" then lists what was shown, so the
  // expectations for boxes must follow it.
  const auto result = run(drawing,
                          "answer yes\nanswer yes\nanswer yes\n"
                          "qorNasPrepareDB\n"
                          "expect ALKIS: Daten werden initialisiert ..\n"
                          "expect Lookup-Manager wird vorbereitet ..\n"
                          "boxes\n"
                          "expect \"box Hinweis: Die Datenbank-Indizes werden neu gebildet.\\nDieser Vorgang\"\n"
                          "expect \"box Frage: Lookup-Tabelle ebenfalls aktualisieren?.\"\n"
                          "expect \"box Frage: Min/Max-Werte ebenfalls neu ermitteln?.\"\n"
                          "expect \"box Information: Die Datenbank muss initialisiert werden.\\nDieser Vorgang kann "
                          "einige Zeit in Anspruch nehmen.\\nJetzt ausf\xC3\xBChren?\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  // Looks into the database from outside the host. The count is 1 if an object of that name exists
  // and 0 if not, and sqlite3 ends its output with a line break.
  const auto version = qortest::runProgram("sqlite3 '" + folder.file("muni_qorALKIS.sqlite") +
                                           "' \"SELECT count(*) FROM sqlite_master WHERE name = '_nda_lookup'\"");
  EXPECT_EQ(version.output, "1\n") << "the lookup table was prepared";
}

TEST_F(NasCadhost, TheProbeImportsTheMunicipalityIntoANewDatabase) {
  // A full path without extension inside the test's folder. The import creates the database as
  // this path with "_qorALKIS.sqlite" added, so no drawing has to be saved beside it.
  const std::string base = folder.file("muni");
  // Both answers must be queued before the import starts, as its question and its closing report
  // appear during the command. In the expected question the literal is broken before "e von"
  // because "e" is a hexadecimal digit and would otherwise extend the escape in front of it.
  const auto result =
      run("", "qorMod23Start\n"
              "qorMod23Cmd0 \"NasSetParams model 'DataTarget=SQLite\\nDatabase=" + base + "' 1 0\"\n"
              "answer yes\nanswer yes\n"
              "qorMod23Cmd0 \"NasImportFile model " + NAS_TEST_FILE + " 0\"\n"
              "expect ALKIS: Importiere Datei " + NAS_TEST_FILE + "\n"
              "expect Ergebnis: import 0 0\n"
              "expect \"Ergebnis: import 2 100 after\"\n"
              "expect Ergebnis: NasImportFile -> 1\n"
              "boxes\n"
              "expect \"box Import: Es wird eine Datei mit einer Gr\xC3\xB6\xC3\x9F" "e von 1 MB gelesen.\\nSoll der "
              "Import gestartet werden?\"\n"
              "expect \"box Informationen zum Import: Dateiformate gelesen: \\n1x BDA-Format\\n\\nDaten "
              "gelesen:\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  // Counts the parcels in the new file itself, so the import is judged by what it stored and not
  // only by the result the probe prints.
  const auto parcels = qortest::runProgram("sqlite3 '" + base + "_qorALKIS.sqlite' 'SELECT count(*) FROM ax11001_flurstueck'");
  EXPECT_EQ(parcels.output, "140\n");
}

}  // namespace
