// Makes a symbol library drawing for the symbol tests, in the host's drawing
// format.
//
//   make_symbol_library A|B <library.dwg>
//
// A: "Schacht" (a circle, a line, the attribute definitions SCHACHT and DN),
// "Fläche" (a hatch, then a line), "Pumpe" (a line, a circle and a reference
// to "Schacht"), the anonymous "*U1" (a line) and "Nur-Attribut" (one
// attribute definition); a line and a circle in model space.
// B: "Schacht" as one vertical line, and "Ventil" (a line).
//
//   make_symbol_library ALKIS <library.dwg> <NasSymbols.ini> <NasLine.ini>
//
// ALKIS: the cadastral library: a block per point signature (each section
// number of the symbol INI file, and "3020", by which the kernel knows the
// library is there), each the small, simple figure the map draws for it, in
// metres around the insertion point; and a continuous line type per line
// signature (each section number of the line INI file). A signature without
// a figure of its own is refused, so that no two signatures look alike.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {

AcDbObjectId addBlock(AcDbDatabase& database, const wchar_t* name, const std::vector<AcDbEntity*>& entities) {
  AcDbBlockTable* table = nullptr;
  acdbOpenObject(table, database.blockTableId(), kForWrite);
  auto* block = new AcDbBlockTableRecord;
  block->setName(name);
  AcDbObjectId id;
  table->add(id, block);
  for (AcDbEntity* entity : entities) {
    block->appendAcDbEntity(entity);
    entity->close();
  }
  block->close();
  table->close();
  return id;
}

void addToModelSpace(AcDbDatabase& database, std::initializer_list<AcDbEntity*> entities) {
  AcDbBlockTable* table = nullptr;
  acdbOpenObject(table, database.blockTableId(), kForRead);
  AcDbObjectId model;
  table->getAt(ACDB_MODEL_SPACE, model);
  table->close();
  AcDbBlockTableRecord* block = nullptr;
  acdbOpenObject(block, model, kForWrite);
  for (AcDbEntity* entity : entities) {
    block->appendAcDbEntity(entity);
    entity->close();
  }
  block->close();
}

AcDbHatch* square(double size) {
  auto* hatch = new AcDbHatch;
  hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  AcGePoint2dArray corners;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(size, 0), AcGePoint2d(size, size), AcGePoint2d(0, size)})
    corners.append(p);
  hatch->appendLoop(AcDbHatch::kExternal, corners, {});
  return hatch;
}

void makeA(AcDbDatabase& database) {
  const AcDbObjectId schacht = addBlock(database, L"Schacht",
                                        {new AcDbCircle({0, 0, 0}, 1), new AcDbLine({-1, 0, 0}, {1, 0, 0}),
                                         new AcDbAttributeDefinition({1.5, 0.5, 0}, L"S0", L"SCHACHT", L"Schacht"),
                                         new AcDbAttributeDefinition({1.5, -0.5, 0}, L"0", L"DN", L"Nennweite")});
  addBlock(database, L"Fl\u00e4che", {square(2), new AcDbLine({0, 0, 0}, {2, 2, 0})});
  addBlock(
      database, L"Pumpe",
      {new AcDbLine({0, 0, 0}, {3, 0, 0}), new AcDbCircle({0, 0, 0}, 0.5), new AcDbBlockReference({3, 0, 0}, schacht)});
  addBlock(database, L"*U1", {new AcDbLine({0, 0, 0}, {1, 1, 0})});
  addBlock(database, L"Nur-Attribut", {new AcDbAttributeDefinition({0, 0, 0}, L"1", L"NR", L"Nummer")});
  addToModelSpace(database, {new AcDbLine({0, 0, 0}, {10, 0, 0}), new AcDbCircle({5, 5, 0}, 2)});
}

void makeB(AcDbDatabase& database) {
  addBlock(database, L"Schacht", {new AcDbLine({0, 0, 0}, {0, 5, 0})});
  addBlock(database, L"Ventil", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
}

// The numbered sections "[1234]" of an INI file, in file order.
std::vector<std::wstring> numberedSections(const char* file) {
  std::vector<std::wstring> numbers;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::size_t end = line.find(']');
    if (line.size() < 3 || line[0] != '[' || end == std::string::npos) continue;
    const std::string name = line.substr(1, end - 1);
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
      numbers.push_back(std::wstring(name.begin(), name.end()));
  }
  return numbers;
}

AcDbLine* segment(double x1, double y1, double x2, double y2) { return new AcDbLine({x1, y1, 0}, {x2, y2, 0}); }

std::vector<AcDbEntity*> outline(std::initializer_list<AcGePoint2d> corners) {
  std::vector<AcDbEntity*> lines;
  const std::vector<AcGePoint2d> points(corners);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const AcGePoint2d& a = points[i];
    const AcGePoint2d& b = points[(i + 1) % points.size()];
    lines.push_back(segment(a.x, a.y, b.x, b.y));
  }
  return lines;
}

// The figure of each point signature, centred on the insertion point.
const std::map<std::wstring, std::function<std::vector<AcDbEntity*>()>> kAlkisSymbols = {
    // Boundary point, marked: a small circle.
    {L"3020", [] { return std::vector<AcDbEntity*>{new AcDbCircle({0, 0, 0}, 0.6)}; }},
    // Boundary point, marking suspended: the circle struck through.
    {L"3022", [] { return std::vector<AcDbEntity*>{new AcDbCircle({0, 0, 0}, 0.6), segment(-0.6, 0, 0.6, 0)}; }},
    // Boundary point, not marked: a smaller circle.
    {L"3024", [] { return std::vector<AcDbEntity*>{new AcDbCircle({0, 0, 0}, 0.3)}; }},
    {L"3300", [] { return outline({{-0.6, -0.4}, {0.6, -0.4}, {0, 0.6}}); }},
    {L"3301", [] { return outline({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}); }},
    {L"3470", [] { return std::vector<AcDbEntity*>{segment(-0.6, -0.6, 0.6, 0.6), segment(-0.6, 0.6, 0.6, -0.6)}; }},
    // Tree: the crown and its stem.
    {L"3593", [] { return std::vector<AcDbEntity*>{new AcDbCircle({0, 0, 0}, 1.5), new AcDbCircle({0, 0, 0}, 0.2)}; }},
};

bool makeAlkis(AcDbDatabase& database, const char* symbolsIni, const char* lineIni) {
  std::vector<std::wstring> symbols = numberedSections(symbolsIni);
  if (std::find(symbols.begin(), symbols.end(), L"3020") == symbols.end()) symbols.insert(symbols.begin(), L"3020");
  for (const std::wstring& name : symbols) {
    const auto figure = kAlkisSymbols.find(name);
    if (figure == kAlkisSymbols.end()) {
      std::fprintf(stderr, "point signature %ls has no figure\n", name.c_str());
      return false;
    }
    addBlock(database, name.c_str(), figure->second());
  }
  AcDbLinetypeTable* table = nullptr;
  acdbOpenObject(table, database.linetypeTableId(), kForWrite);
  for (const std::wstring& name : numberedSections(lineIni)) {
    auto* type = new AcDbLinetypeTableRecord;
    type->setName(name.c_str());
    type->setComments((L"ALKIS " + name).c_str());
    table->add(type);
    type->close();
  }
  table->close();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool alkis = argc == 5 && std::strcmp(argv[1], "ALKIS") == 0;
  if (!alkis && (argc != 3 || (std::strcmp(argv[1], "A") != 0 && std::strcmp(argv[1], "B") != 0))) {
    std::fprintf(stderr, "usage: %s A|B <library.dwg> | ALKIS <library.dwg> <NasSymbols.ini> <NasLine.ini>\n",
                 argv[0]);
    return 2;
  }
  AcDbDatabase database;
  if (alkis) {
    if (!makeAlkis(database, argv[3], argv[4])) return 1;
  } else if (argv[1][0] == 'A') {
    makeA(database);
  } else {
    makeB(database);
  }
  if (database.saveAs(fromUtf8(argv[2]).c_str()) != eOk) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
