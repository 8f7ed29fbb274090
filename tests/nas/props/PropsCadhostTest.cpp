// The table exports as a module reaches them in cadhost: the C probe as module
// 23 opens a drawing whose cadastral database holds the props fixture and
// reads a generic table's column count and a cell.
#include <gtest/gtest.h>

#include <string>

#include "nas/controller/NasCadhostFixture.h"
#include "support/RunProgram.h"

namespace {

using PropsCadhost = nastest::NasCadhost;

// Drives the table exports from a script, with the expected answers written as script lines. A
// first run stores the database settings in a drawing, a separate program then builds the SQLite
// file those settings lead to, and a second run opens the drawing and reads from it. The order
// matters, since each step uses the file left by the one before.
TEST_F(PropsCadhost, AModuleReadsTheGenericTableOfTheDrawingsDatabase) {
  const std::string drawing = folder.file("props.dwg");
  // The empty first argument starts without a drawing. "Database=props" is a bare name, so the
  // database belongs beside the saved drawing.
  const auto made = run("",
                        "qorMod23Start\n"
                        "qorMod23Cmd0 \"ModelSetCoordSystem model 25832; NasSetParams model "
                        "'DataTarget=SQLite\\nDatabase=props' 1 0\"\n"
                        "expect Ergebnis: NasSetParams -> 1\n"
                        "save " + drawing + "\n");
  // Without the saved drawing the later steps have nothing to open, so the test stops here and
  // prints what the program wrote.
  ASSERT_EQ(made.exitCode, 0) << made.errors << made.output;
  // The name from the settings with "_qorALKIS.sqlite" added; another name would leave the second
  // run without the fixture's data.
  const std::string sqlite = folder.file("props_qorALKIS.sqlite");
  const auto database = qortest::runProgram(std::string("'") + MAKE_NAS_DATABASE_PATH + "' '" QOR_TEST_DATA_DIR
                                            "/nas/props.xml' '" + sqlite + "'");
  ASSERT_EQ(database.exitCode, 0) << database.errors << database.output;
  // The expected column count is taken from the schema, so it follows changes to the table. Id,
  // system, blob columns and names with a leading underscore are left out, and two is added to
  // what remains.
  const auto columns = qortest::runProgram(
      "sqlite3 '" + sqlite + "' \"SELECT COUNT(*) + 2 FROM pragma_table_info('ax41001_wohnbaufl') WHERE lower(name) "
      "NOT IN ('gmlid', 'crs') AND lower(type) <> 'blob' AND substr(name, 1, 1) <> '_'\"");
  ASSERT_EQ(columns.exitCode, 0) << columns.errors;
  // Cut at the line end, because the count is put into an "expect" line that a line break would
  // split.
  const std::string count = columns.output.substr(0, columns.output.find('\n'));

  // The literals are split after bytes such as \xA4 because a hex escape takes in every hex digit
  // that follows, and the "c" of "che" is one. The calls also cover the edges: table names are
  // case-sensitive, so 'Wohnbaufl' gives -1; column 99 gives 0; an unknown table gives -1 or
  // 'k.A.'; with 13 tables the last index is 12, so item 13 is empty.
  const auto result = run(drawing,
                          "qorMod23Start\n"
                          "qorMod23Cmd0 \"NasGetTablesCount model; NasTableAttrCount model 'wohnbaufl'; "
                          "NasTableGetRecData model 'wohnbaufl' 'DENW410000000001' 'GIS-Fl\xC3\xA4" "che' 1 -1 -1; "
                          "NasTableIterate model 'wohnbaufl'; NasTableGetRefList model 'wohnbaufl' "
                          "'DENW410000000001' 'Flurst\xC3\xBC" "ck'; NasTableAttrItem model 'wohnbaufl' 0; "
                          "NasTableAttrItem model 'wohnbaufl' 99; NasTableAttrCount model 'Wohnbaufl'; "
                          "NasTableRecCount model 'wohnbaufl'; "
                          "NasTableRecCount model 'none'; NasTableGetRecData model 'none' 'DENW410000000001' 'GmlId' 1 "
                          "-1 -1; NasGetTablesItem model 0; NasGetTablesItem model 13\"\n"
                          "expect Ergebnis: NasGetTablesCount -> 13\n"
                          "expect Ergebnis: NasTableAttrCount -> " + count + "\n"
                          "expect \"Ergebnis: NasTableGetRecData -> '300'\"\n"
                          "expect \"Ergebnis: wohnbaufl: DENW410000000001\"\n"
                          "expect \"Ergebnis: wohnbaufl: DENW410000000002\"\n"
                          "expect Ergebnis: NasTableIterate -> 1\n"
                          "expect Ergebnis: NasTableGetRefList -> 0\n"
                          "expect Ergebnis: NasTableAttrItem -> 1\n"
                          "expect Ergebnis: NasTableAttrItem -> 0\n"
                          "expect Ergebnis: NasTableAttrCount -> -1\n"
                          "expect Ergebnis: NasTableRecCount -> 2\n"
                          "expect Ergebnis: NasTableRecCount -> -1\n"
                          "expect \"Ergebnis: NasTableGetRecData -> 'k.A.'\"\n"
                          "expect \"Ergebnis: NasGetTablesItem -> 'Adresse'\"\n"
                          "expect \"Ergebnis: NasGetTablesItem -> ''\"\n");
  // The script carries the expectations, so the exit code decides; errors and output are printed
  // to show which line failed.
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The module imports the fixture into the drawing's new database, which the
// import prepares, and reads the parcel P2 with its lists, the land use of P1
// and the boundary points.
TEST_F(PropsCadhost, AModuleReadsTheCadastralTablesOfAnImportedFile) {
  // A full path without extension, as there is no saved drawing here whose folder a bare name
  // could refer to.
  const std::string base = folder.file("props");
  // The parcel's area is asked for with two decimals and so reads '1234,50'. The lists must keep
  // their order, because the keys stand in one expected line. Records of 'Nutzungsart' are
  // addressed by names such as ax41001 and not by an object id, and those are the keys the
  // parcel's list returns.
  const auto result = run(
      "", "qorMod23Start\n"
          "qorMod23Cmd0 \"NasSetParams model 'DataTarget=SQLite\\nDatabase=" + base + "' 1 0\"\n"
          "answer yes\nanswer yes\n"
          "qorMod23Cmd0 \"NasImportFile model " QOR_TEST_DATA_DIR "/nas/props.xml 0\"\n"
          "expect Ergebnis: NasImportFile -> 1\n"
          "qorMod23Cmd0 \"NasTableByGmlId model 'DENW110000000002'; NasTableGetRecData model 'Flurst\xC3\xBC" "ck' "
          "'DENW110000000002' 'Flurst\xC3\xBC" "cksnummer' 1 -1 -1; NasTableGetRecData model 'Flurst\xC3\xBC" "ck' "
          "'DENW110000000002' 'Fl\xC3\xA4" "che' 1 0 2; NasTableGetRefList model 'Flurst\xC3\xBC" "ck' "
          "'DENW110000000002' 'Grundbuchblatt'; NasTableGetRefList model 'Flurst\xC3\xBC" "ck' "
          "'DENW110000000002' 'Eigent\xC3\xBC" "mer'; NasTableGetRefList model 'Flurst\xC3\xBC" "ck' "
          "'DENW110000000002' 'Geb\xC3\xA4" "ude'\"\n"
          "expect \"Ergebnis: NasTableByGmlId -> 'Flurst\xC3\xBC" "ck'\"\n"
          "expect \"Ergebnis: NasTableGetRecData -> '123/4'\"\n"
          "expect \"Ergebnis: NasTableGetRecData -> '1234,50'\"\n"
          "expect \"Ergebnis: NasTableGetRefList -> 2 | 'DENW210000000002' | 'DENW210000000003'\"\n"
          "expect \"Ergebnis: NasTableGetRefList -> 3 | 'DENW250000000001' | 'DENW250000000002' | "
          "'DENW250000000003'\"\n"
          "expect \"Ergebnis: NasTableGetRefList -> 1 | 'DENW310000000001'\"\n"
          "qorMod23Cmd0 \"NasTableGetRefList model 'Flurst\xC3\xBC" "ck' 'DENW110000000001' 'Nutzungsart'; "
          "NasTableGetRecData model 'Nutzungsart' ax41001 'Fl\xC3\xA4" "che' 1 -1 -1; NasTableGetRecData model "
          "'Nutzungsart' ax43001 'Fl\xC3\xA4" "che' 1 -1 -1; NasTableIterate model 'Grenzpunkt'\"\n"
          "expect \"Ergebnis: NasTableGetRefList -> 2 | 'ax41001' | 'ax43001'\"\n"
          "expect \"Ergebnis: NasTableGetRecData -> '600,5'\"\n"
          "expect \"Ergebnis: NasTableGetRecData -> '399,5'\"\n"
          "expect \"Ergebnis: Grenzpunkt: DENW140000000001\"\n"
          "expect Ergebnis: NasTableIterate -> 1\n");
  // One exit code covers the import and all the reads after it, so the printed output is needed to
  // tell them apart.
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace
