// Symbols of the test library placed, grouped and expanded in one drawing,
// written as DXF: ezdxf audits it without an error, reads each reference's
// block, insertion point, scale and rotation as the kernel gives them, its
// attributes and the groups with their members, description and selectable
// flag; and its virtual entities of each reference match the kernel's
// expansion piece by piece (hatches last), within 1e-9.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "elements/ObjectGroup.h"
#include "elements/ObjectParams.h"
#include "elements/SymbolExpand.h"
#include "elements/SymbolFixture.h"
#include "elements/SymbolImport.h"
#include "elements/Symbols.h"
#include "objects/qorDbData.h"
#include "platform/acad/DbHatch.h"

namespace {

using namespace acad;

// The texts of the expansion reach the drawing's project record, a class of
// the object module, which this program does not load: its class is
// registered here, as the module would, so that the drawing can be written.
// It stays registered, as the module's classes do, since the kernel keeps
// the class it found.
class SymbolsDxf : public qortest::SymbolTest {
 protected:
  void SetUp() override {
    if (!acrxFindClass(qorDbData::className())) qorDbData::rxInit();
    SymbolTest::SetUp();
  }
};

const char kScript[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('audit', len(auditor.errors))
def p(v): return ' '.join('%.12f' % c for c in v)
for e in doc.modelspace().query('INSERT'):
    print('insert', e.dxf.handle, e.dxf.name, p(e.dxf.insert), '%.12f %.12f %.12f' % (e.dxf.xscale, e.dxf.yscale, e.dxf.zscale),
          '%.12f' % e.dxf.rotation, e.dxf.layer)
    for a in e.attribs: print('attrib', e.dxf.handle, a.dxf.tag, a.dxf.text)
    pieces = [v for v in e.virtual_entities() if v.dxftype() not in ('ATTDEF', 'ATTRIB')]
    pieces = [v for v in pieces if v.dxftype() != 'HATCH'] + [v for v in pieces if v.dxftype() == 'HATCH']
    for v in pieces:
        t = v.dxftype()
        if t == 'LINE': print('piece', e.dxf.handle, t, p(v.dxf.start), p(v.dxf.end))
        elif t == 'CIRCLE': print('piece', e.dxf.handle, t, p(v.dxf.center), '%.12f' % v.dxf.radius)
        else: print('piece', e.dxf.handle, t)
for name, g in doc.groups:
    print('group', name, g.dxf.description, g.dxf.selectable, ' '.join(sorted(m.dxf.handle for m in g)))
)";

std::string fixed(const AcGePoint3d& p) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.12f %.12f %.12f", p.x, p.y, p.z);
  return buffer;
}

std::string fixedNumber(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.12f", value);
  return buffer;
}

// Lines of numbers and words compared token by token, numbers within 1e-9.
void expectSame(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string x, y;
  while (a >> x) {
    ASSERT_TRUE(b >> y) << "missing after " << x << "\n" << actual;
    char* endX = nullptr;
    char* endY = nullptr;
    const double dx = std::strtod(x.c_str(), &endX), dy = std::strtod(y.c_str(), &endY);
    if (*endX == '\0' && *endY == '\0' && endX != x.c_str())
      EXPECT_NEAR(dx, dy, 1e-9) << expected << "\n" << actual;
    else
      EXPECT_EQ(x, y) << expected << "\n" << actual;
  }
  EXPECT_FALSE(b >> y) << "more than expected: " << y;
}

TEST_F(SymbolsDxf, ReferencesAttributesGroupsAndExpansionsAsEzdxfReadsThem) {
  ASSERT_TRUE(_SybImportLibOpt(document, fromUtf8(library("A")).c_str(), false));
  const AcDbObjectId layer = addLayer(L"Symbole", false);
  TObjectParams params;
  _ObjectParamsInit(&params);
  const struct {
    const wchar_t* block;
    AcGePoint3d position;
    double scale, rotation;
  } placements[] = {
      {L"Schacht", {100, 50, 0}, 2, 30},
      {L"Fl\u00e4che", {0, 0, 0}, 3, 0},
      {L"Pumpe", {20, -5, 1}, 1.5, 45},
      {L"*U1", {5, 5, 0}, 1, 90},
  };
  std::vector<AcDbObjectId> references;
  for (const auto& at : placements) {
    AcDbObjectId id;
    _ObjectStoSymbol(id, kOwner, document, blockNamed(at.block), at.position, AcGeScale3d(at.scale),
                     {0, 0, at.rotation}, &params);
    ASSERT_FALSE(id.isNull()) << toUtf8(at.block);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    entity->setLayer(layer);
    entity->close();
    references.push_back(id);
  }
  {
    AcDbBlockReference* schacht = nullptr;
    ASSERT_EQ(acdbOpenObject(schacht, references[0], kForWrite), eOk);
    for (const auto& [tag, value] : {std::pair{L"SCHACHT", L"S12"}, std::pair{L"DN", L"300"}}) {
      auto* attribute = new AcDbAttribute({102, 50, 0}, value, tag);
      ASSERT_EQ(schacht->appendAttribute(attribute), eOk);
      attribute->close();
    }
    schacht->close();
  }
  AcDbObjectIdArray both;
  both.append(references[0]);
  both.append(references[1]);
  AcDbObjectId named, unnamed;
  _ObjectStoNamedGroup(named, kOwner, db, L"Sch\u00e4chte,Nord", both, false);
  _ObjectStoGroup(unnamed, kOwner, db, both, true);
  ASSERT_FALSE(named.isNull());
  ASSERT_FALSE(unnamed.isNull());

  // The kernel's side: what it reads of each reference, and its expansion.
  std::string expected = "audit 0\n";
  std::map<std::string, std::string> expansions;
  std::vector<AcDbObjectId> results;
  for (const AcDbObjectId& id : references) {
    AcGePoint3d position;
    AcGeScale3d scale;
    AcGeVector3d rotation;
    AcDbObjectId block;
    ASSERT_TRUE(_ObjectGetSymbol(document, id, position, scale, rotation, block));
    char factors[160];
    std::snprintf(factors, sizeof factors, "%.12f %.12f %.12f %.12f", scale.sx, scale.sy, scale.sz, rotation.z);
    expected += "insert " + handleOf(id) + " " + toUtf8(_SybGetName(db, block).GetWide()) + " " + fixed(position) +
                " " + factors + " Symbole\n";
    if (id == references[0])
      expected += "attrib " + handleOf(id) + " SCHACHT S12\nattrib " + handleOf(id) + " DN 300\n";
    AcDbObjectId result;
    _ObjectExpandSymbolEx(result, document, id, false, false);
    ASSERT_FALSE(result.isNull());
    results.push_back(result);
    AcDbObjectIdArray pieces;
    ASSERT_TRUE(_ObjectGetGroup(db, result, pieces));
    for (const AcDbObjectId& piece : pieces)
      read<AcDbEntity>(piece, [&](const AcDbEntity& entity) {
        EXPECT_EQ(entity.layerId(), layer);
        expected += "piece " + handleOf(id) + " ";
        if (const auto* line = AcRxObject::cast<AcDbLine>(&entity))
          expected += "LINE " + fixed(line->startPoint()) + " " + fixed(line->endPoint()) + "\n";
        else if (const auto* circle = AcRxObject::cast<AcDbCircle>(&entity))
          expected += "CIRCLE " + fixed(circle->center()) + " " + fixedNumber(circle->radius()) + "\n";
        else if (AcRxObject::cast<AcDbHatch>(&entity))
          expected += "HATCH\n";
        else if (AcRxObject::cast<AcDbBlockReference>(&entity))
          expected += "INSERT\n";
        else
          expected += toUtf8(entity.isA()->name()) + "\n";
      });
  }
  const qortest::ProgramResult result = ezdxf(kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::string inserts, groups;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) (line.rfind("group ", 0) == 0 ? groups : inserts) += line + "\n";
  // The nested reference that Pumpe's expansion placed is an INSERT of its
  // own: only the lines of the placed references are compared.
  std::string ours;
  std::istringstream theirs(inserts);
  for (std::string line; std::getline(theirs, line);) {
    bool ofReferences = line.rfind("audit", 0) == 0;
    for (const AcDbObjectId& id : references) ofReferences |= line.find(" " + handleOf(id) + " ") != std::string::npos;
    if (ofReferences) ours += line + "\n";
  }
  expectSame(expected, ours);

  // ezdxf does not keep the members' order: compared as sorted handles.
  auto membersOf = [&](AcDbObjectId group) {
    AcDbObjectIdArray ids;
    _ObjectGetGroup(db, group, ids);
    std::vector<std::string> sorted;
    for (const AcDbObjectId& id : ids) sorted.push_back(handleOf(id));
    std::sort(sorted.begin(), sorted.end());
    std::string handles;
    for (const std::string& handle : sorted) handles += (handles.empty() ? "" : " ") + handle;
    return handles;
  };
  EXPECT_NE(groups.find("group Sch\xc3\xa4"
                        "chte_Nord Sch\xc3\xa4"
                        "chte_Nord 0 " +
                        membersOf(named) + "\n"),
            std::string::npos)
      << groups;
  for (const AcDbObjectId& group : {unnamed, results[0], results[3]}) {
    std::string description;
    bool selectable = false;
    read<AcDbGroup>(group, [&](const AcDbGroup& g) {
      description = toUtf8(g.description());
      selectable = g.isSelectable();
    });
    const std::string line = " " + description + " " + (selectable ? "1 " : "0 ") + membersOf(group) + "\n";
    EXPECT_NE(groups.find(line), std::string::npos) << line << groups;
  }
}

}  // namespace
