// The operator's owner catalogue of all parcels and the modules' lookups on a
// drawing bound to the municipality, in cadhost with the probe as module 23.
#include <filesystem>
#include <fstream>

#include "NasCadhostFixture.h"

namespace nastest {
namespace {

// Each test first calls boundDrawing, which leaves a saved drawing and its database side by side
// in the test's folder, then runs cadhost a second time on that drawing with a script of commands.
// What the second run did is judged by its exit code and by what lies in the folder afterwards.
// The owner list is read by Python's csv module and its first row is compared with a direct
// sqlite3 query, so the expected values do not come from the module itself.
class NasCataloguesCadhost : public NasCadhost {
 protected:
  // A saved drawing bound to "muni_qorALKIS.sqlite" beside it, made from the municipality.
  std::string boundDrawing() {
    const std::string drawing = folder.file("muni.dwg");
    // The parameters have to be set before the save, since the second run knows the database only
    // through what the drawing holds.
    const auto made = run("",
                          "qorMod23Start\n"
                          "qorMod23Cmd0 \"NasSetParams model 'DataTarget=SQLite\\nDatabase=muni' 1 0\"\n"
                          "expect Ergebnis: NasSetParams -> 1\n"
                          "save " +
                              drawing + "\n");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns a string.
    EXPECT_EQ(made.exitCode, 0) << made.errors << made.output;
    // The name must be the bound one plus the suffix: Database=muni belongs to
    // muni_qorALKIS.sqlite.
    const auto database = qortest::runProgram(std::string("'") + MAKE_NAS_DATABASE_PATH + "' '" + NAS_TEST_FILE +
                                              "' '" + folder.file("muni_qorALKIS.sqlite") + "'");
    EXPECT_EQ(database.exitCode, 0) << database.errors << database.output;
    return drawing;
  }
};

TEST_F(NasCataloguesCadhost, TheOperatorListsTheOwnersOfAllParcels) {
  const std::string drawing = boundDrawing();
  const std::string owners = folder.file("owners.csv");
  // The initialisation question first, then the file named after the command.
  const auto result = run(drawing, "answer yes\nqorNASList " + owners +
                                       "\n"
                                       "qorMod23Start\n"
                                       "qorMod23Cmd0 \"NasFindLocations model '' Lindenallee 1; NasStreetnameByParcel "
                                       "model DENW110000000001; NasGetDictionaryEntry model ax31001_gebaeude "
                                       "gfk_gebfunktion 1010\"\n"
                                       "expect \"Ergebnis: NasFindLocations -> 88 | 'Musterstadt; Lindenallee; 1\"\n"
                                       "expect \"Ergebnis: NasStreetnameByParcel -> 22 | 'Gewann 1, Musterstadt'\"\n"
                                       "expect \"Ergebnis: NasGetDictionaryEntry -> 15 | 'Wohnhaus (Whs)'\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;

  // Header plus one line per location entry and owner address: one each here.
  const std::string reader = folder.file("count.py");
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before Python reads it.
  std::ofstream(reader) << "import csv,sys\n"
                           "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp1252'), delimiter=';'))\n"
                           "print(len(rows), len(set(len(r) for r in rows)), rows[0][0], rows[1][7], rows[1][12])\n";
  const auto read = qortest::runProgram("/usr/bin/python3 '" + reader + "' '" + owners + "'");
  // 141 is the header plus 140 rows, and the 1 after it means that all rows have the same number
  // of columns. The literal is split after \xBC because the hex escape would otherwise take the
  // following c as another digit.
  EXPECT_EQ(read.output,
            "141 1 Grundst\xC3\xBC"
            "ck Stadt Weber 1\n")
      << read.errors;
  // The sort puts the denominator before the numerator. LIMIT 1 then gives the parcel that has to
  // stand in the first data row of the list.
  const auto first = qortest::runProgram(
      "sqlite3 '" + folder.file("muni_qorALKIS.sqlite") +
      "' \"SELECT p.nof_name_oder_firma, a.hsn_hausnummer FROM ax11001_flurstueck f, ax21001_person p, "
      "ax21003_anschrift a WHERE f._person LIKE '%' || p.gmlid || '%' AND p.hat LIKE '%' || a.gmlid || '%' ORDER BY "
      "f.lnd_gmdland, f.krs_kreis, f.gmn_gemarkungsnr, f.nen_nenner, f.zae_zaehler LIMIT 1\"");
  EXPECT_EQ(first.output, "Weber|1\n");
}

TEST_F(NasCataloguesCadhost, ACancelledFileDialogWritesNothing) {
  const std::string drawing = boundDrawing();
  // Counted after boundDrawing, so the drawing and its database are already included. The empty
  // braces are the end iterator.
  const auto before = std::distance(std::filesystem::directory_iterator(folder.file("")), {});
  // The script ends where the other test passes the file path.
  const auto result = run(drawing, "answer yes\nqorNASList\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), {}), before);
}

}  // namespace
}  // namespace nastest
