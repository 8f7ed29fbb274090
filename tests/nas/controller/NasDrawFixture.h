// The drawing of the cadastral map in-process: a 25832 drawing bound to a
// database of the generated municipality with arcs (made once per run by the
// import's reading pass, prepared by the adapter on the first connection),
// the view set through the "*Active" viewport, and what the drawing holds
// read back per table and key beside sqlite3's answers.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "NasFixture.h"
#include "nas/db/DatabaseFixture.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/ObjectProperties.h"
#include "elements/Views.h"
#include "geotrans/ModelCoordSystem.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/Timers.h"
#include "support/RunProgram.h"

namespace nastest {

// The database of the municipality with arcs, made once for the test program.
inline const std::string& municipalityWithArcs() {
  static qortest::TempFolder* folder = new qortest::TempFolder;
  static std::string sqlite;
  if (sqlite.empty()) {
    const std::string xml = folder->file("arcs.xml");
    const auto made =
        qortest::runProgram(std::string("/usr/bin/python3 '") + NASGEN_PATH + "' bda '" + xml + "' --arcs");
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    const std::string file = folder->file("arcs_qorALKIS.sqlite");
    const auto database =
        qortest::runProgram(std::string("'") + MAKE_NAS_DATABASE_PATH + "' '" + xml + "' '" + file + "'");
    EXPECT_EQ(database.exitCode, 0) << database.errors << database.output;
    sqlite = file;
  }
  return sqlite;
}

// One drawn entity: its table and key.
struct Drawn {
  acad::AcDbObjectId id;
  std::wstring table, key, type;
};

class NasDraw : public NasShell {
 protected:
  void SetUp() override {
    NasShell::SetUp();
    qortest::useOwnOdbcInstIni();
    addModuleRecord();
    ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
    base = folder.file("muni");
    sqlite = base + "_qorALKIS.sqlite";
    // The adapter prepares the first copy; later tests start from that one.
    static std::string prepared;
    std::filesystem::copy_file(prepared.empty() ? municipalityWithArcs() : prepared, sqlite);
    const std::wstring text = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(base);
    // The initialisation question of the redraw that follows the
    // parameters: Yes prepares the database.
    if (prepared.empty()) win::Recorder::answerMessageBox(win::IDYES);
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
    ASSERT_NE(nas()->GetDbAdapt(), nullptr) << win::Utf8FromWide(printed());
    if (prepared.empty()) {
      prepared = municipalityWithArcs() + ".prepared";
      std::filesystem::copy_file(sqlite, prepared, std::filesystem::copy_options::overwrite_existing);
    }
    _ViewCurrent(viewport, database());
    ASSERT_FALSE(viewport.isNull());
    clearMessages();
    boxes();
  }
  void TearDown() override {
    nas()->ReleaseDatabase();
    NasShell::TearDown();
  }

  std::string sql(const std::string& query) {
    return qortest::runProgram(qortest::sqlite3Command(sqlite) + " \"" + query + "\"").output;
  }
  std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  // The gml ids of the table whose stored extent meets the window, rounded outward.
  std::set<std::wstring> rowsIn(const std::string& table, double xMin, double yMin, double xMax, double yMax) {
    std::ostringstream query;
    query.precision(17);
    query << "SELECT gmlid FROM " << table << " WHERE _east_max >= " << std::floor(xMin)
          << " AND _east_min <= " << std::ceil(xMax) << " AND _north_max >= " << std::floor(yMin)
          << " AND _north_min <= " << std::ceil(yMax);
    std::set<std::wstring> ids;
    for (const std::string& id : lines(sql(query.str()))) ids.insert(win::WideFromUtf8(id));
    return ids;
  }
  void setView(double xMin, double yMin, double xMax, double yMax) {
    _ViewSetWind(database(), viewport, acad::AcGePoint3d(xMin, yMin, 0), acad::AcGePoint3d(xMax, yMax, 0), 0, 0, 0);
  }
  // The pass as the timer runs it, inside the drawing brackets.
  TDrawViewResult pass() {
    nas()->BeginDrawUpdate();
    const TDrawViewResult result = nas()->DrawView(viewport, false);
    nas()->EndDrawUpdate();
    return result;
  }
  // Every NAS-linked entity of model space.
  std::vector<Drawn> drawn() {
    std::vector<Drawn> result;
    TAcadOpenObj* space = _OpenModelSpace(database(), acad::kForRead);
    std::vector<acad::AcDbObjectId> ids;
    for (auto it = space->GetBlockRecord()->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
    _CloseAcDbObject(&space, false, L"test");
    for (const acad::AcDbObjectId& id : ids) {
      qorString table, key;
      if (!_ObjectGetNasData(database(), id, table, key)) continue;
      TAcadOpenObj* open = _OpenAcDbObject(database(), id, acad::kForRead, L"test");
      const std::wstring type = open ? open->Object->isA()->name() : L"";
      _CloseAcDbObject(&open, false, L"test");
      result.push_back({id, table.GetWideText(), key.GetWideText(), type});
    }
    return result;
  }
  // The keys drawn per table, with the entity types of each key.
  std::map<std::wstring, std::map<std::wstring, std::multiset<std::wstring>>> byTable() {
    std::map<std::wstring, std::map<std::wstring, std::multiset<std::wstring>>> tables;
    for (const Drawn& entity : drawn()) tables[entity.table][entity.key].insert(entity.type);
    return tables;
  }

  qortest::TempFolder folder;
  std::string base, sqlite;
  acad::AcDbObjectId viewport;
};

}  // namespace nastest
