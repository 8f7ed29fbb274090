// Groups in the group dictionary: unnamed ones under anonymous keys, named
// ones under their names, with description, selectable flag and members,
// through the drawing file and DXF; ezdxf reads the members back.
#include <gtest/gtest.h>

#include <string>

#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "tests/platform/acad/ModelSpaceFixture.h"

namespace {

using namespace acad;

class Group : public acadtest::ModelSpaceFixture {
 protected:
  // A group stored under the key ("*" for an unnamed one) with the members.
  AcDbObjectId addGroup(const wchar_t* key, const wchar_t* description, bool selectable,
                        const std::vector<AcDbObjectId>& members) {
    AcDbDictionary* groups = nullptr;
    EXPECT_EQ(acdbOpenObject(groups, db.groupDictionaryId(), kForWrite), eOk);
    auto* group = new AcDbGroup;
    AcDbObjectId id;
    EXPECT_EQ(groups->setAt(key, group, id), eOk);
    groups->close();
    EXPECT_EQ(group->setDescription(description), eOk);
    EXPECT_EQ(group->setSelectable(selectable), eOk);
    for (const AcDbObjectId& member : members) EXPECT_EQ(group->append(member), eOk);
    group->close();
    return id;
  }
  // "key description selectable anonymous handles..." of every group.
  static std::vector<std::string> describe(AcDbDatabase& database) {
    std::vector<std::string> lines;
    AcDbDictionary* groups = nullptr;
    EXPECT_EQ(acdbOpenObject(groups, database.groupDictionaryId(), kForRead), eOk);
    if (!groups) return lines;
    for (auto it = groups->newIterator(); !it->done(); it->next()) {
      AcDbGroup* group = nullptr;
      EXPECT_EQ(acdbOpenObject(group, it->objectId(), kForRead), eOk);
      std::string line = toUtf8(it->name()) + " " + toUtf8(group->description()) + " " +
                         (group->isSelectable() ? "1" : "0") + " " + (group->isAnonymous() ? "1" : "0");
      for (const AcDbObjectId& id : group->allEntityIds()) line += " " + toUtf8(id.handle().getIntoAsciiBuffer());
      lines.push_back(line);
      group->close();
    }
    groups->close();
    return lines;
  }
  std::string handle(AcDbObjectId id) { return toUtf8(id.handle().getIntoAsciiBuffer()); }
};

TEST_F(Group, KeysFlagsAndMembersSurviveTheDrawingFileAndDxf) {
  const AcDbObjectId a = append(new AcDbPoint({1, 1, 0})), b = append(new AcDbPoint({2, 2, 0}));
  const AcDbObjectId c = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  addGroup(L"*", L"Symbol", true, {a, b});
  const AcDbObjectId second = addGroup(L"*", L"Symbol", false, {a, b});
  addGroup(L"Schacht_1", L"Schacht_1", true, {c, a});
  AcDbGroup* group = nullptr;
  ASSERT_EQ(acdbOpenObject(group, second, kForWrite), eOk);
  EXPECT_TRUE(group->has(a));
  EXPECT_EQ(group->remove(a), eOk);
  EXPECT_FALSE(group->has(a));
  group->close();
  // An erased member is no member any more.
  AcDbPoint* point = nullptr;
  ASSERT_EQ(acdbOpenObject(point, b, kForWrite), eOk);
  ASSERT_EQ(point->erase(), eOk);
  point->close();

  const std::vector<std::string> expected = {
      "*A1 Symbol 1 1 " + handle(a),
      "*A2 Symbol 0 1",
      "Schacht_1 Schacht_1 1 0 " + handle(c) + " " + handle(a),
  };
  EXPECT_EQ(describe(db), expected);
  EXPECT_EQ(describe(*reread(db)), expected);
  std::string text;
  ASSERT_EQ(db.writeDxf(text), eOk);
  AcDbDatabase fromDxf(false);
  ASSERT_EQ(fromDxf.readDxf(text), eOk) << toUtf8(fromDxf.lastError());
  EXPECT_EQ(describe(fromDxf), expected);

  qortest::TempFolder folder;
  const std::string path = folder.file("groups.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk);
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for name, group in doc.groups:\n"
      "    print(name, group.dxf.description, group.dxf.selectable, group.dxf.unnamed,\n"
      "          *sorted((e.dxf.handle for e in group), key=lambda h: int(h, 16)))\n"
      "print('errors', len(doc.audit().errors))\n";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // Read before the audit, which takes empty groups out (no error); ezdxf
  // keeps the members as a set, in no order.
  std::string lines;
  for (const std::string& line : expected) lines += line + "\n";
  const std::string sorted = "Schacht_1 Schacht_1 1 0 " + handle(a) + " " + handle(c) + "\n";
  lines.replace(lines.find("Schacht_1"), std::string::npos, sorted);
  EXPECT_EQ(result.output, lines + "errors 0\n");
}

}  // namespace
