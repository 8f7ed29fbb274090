// The user-class exports: structure changes in place and by migration with
// every value type, references and a convert callback, a migration whose old
// class cannot be deleted, the pipe-network classes handed to the bridge, the
// name cache, the descriptor array's size protocol and the walk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UserDataExportsFixture.h"
#include "shell/DocData.h"
#include "datamodel/AcadOpenClass.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbObject.h"
#include "support/NullKanal.h"

namespace {

using qortest::attrDesc;
using qortest::ReadValue;

// Held in a namespace-scope constant so that the registration runs before main; GoogleTest owns
// the object.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// With four objects, the steps i + 1 and i + 2 modulo 4 lead to two different objects and never
// back to i itself, so a mixed-up reference shows.
constexpr int kObjects = 4;

// The plain attributes beside A (double), B (text), R (reference) and L
// (reference list): one of every other type.
const TCADUsrAttrType kPlainTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 13};
// Bytes per entry, indexed by the type code: kEntrySize[5] is 4 and kEntrySize[9] is 10. The
// position is the key, so an entry must not be moved or left out.
const int kEntrySize[] = {1, 2, 1, 1, 2, 4, 8, 4, 8, 10, 1, 1, 8, 1, 8};

// Type 13 becomes "T13". Every plain attribute gets its own name, so a value can be looked up by
// type alone.
std::string plainName(TCADUsrAttrType type) { return "T" + std::to_string(type); }

// A and B must stay at positions 0 and 1, because the structure changes below address them by
// index. Together there are 15 attributes: two, the eleven plain ones and two for references.
std::vector<TCADUsrAttrDesc> baseStructure() {
  std::vector<TCADUsrAttrDesc> list = {attrDesc("A", 8), attrDesc("B", 11)};
  for (TCADUsrAttrType type : kPlainTypes) list.push_back(attrDesc(plainName(type).c_str(), type));
  list.push_back(attrDesc("R", 12));
  list.push_back(attrDesc("L", 14));
  return list;
}

// The bytes object i holds in the plain attribute of the type.
ReadValue plainValue(int i, TCADUsrAttrType type) {
  // Three entries instead of one, so that a count above 1 is covered too; the first byte tells the
  // objects apart.
  if (type == 13) return {3, {static_cast<std::uint8_t>(i), 7, 9}};
  // Every byte is 16 * i + type: object 2 with type 5 holds four bytes of 37. Type codes stay
  // below 16, so no two pairs of object and type share a fill, and the largest, 16 * 3 + 10 = 58,
  // fits a byte.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kEntrySize[type]), static_cast<std::uint8_t>(16 * i + type));
  // Type 0 holds the byte 1 in every object, so this attribute does not tell objects apart.
  if (type == 0) bytes = {1};
  return {1, bytes};
}

// The terminator counts as an entry: "b0" is expected as count 3 with the bytes 'b', '0' and 0.
ReadValue text(const std::string& value) {
  return {static_cast<int>(value.size() + 1), std::vector<std::uint8_t>(value.c_str(), value.c_str() + value.size() + 1)};
}

// The handles are compared as raw bytes. An empty list equals a default ReadValue, while a list
// with one null handle has count 1; the tests tell "no value" from "reference without target" by
// this.
ReadValue references(const std::vector<TObjectHandle>& objects) {
  ReadValue value{static_cast<int>(objects.size()), {}};
  value.bytes.resize(objects.size() * sizeof(TObjectHandle));
  if (!objects.empty()) std::memcpy(value.bytes.data(), objects.data(), value.bytes.size());
  return value;
}

// Gives -1 when fewer bytes than a double were read. expectValues relies on that: -1 fails its
// range check instead of passing for object 0.
double firstDouble(const ReadValue& value) {
  double read = -1;
  if (value.bytes.size() >= sizeof read) std::memcpy(&read, value.bytes.data(), sizeof read);
  return read;
}

// Builds a class whose objects refer to each other and are referred to from outside, and checks
// the whole net again after a structure change or in a reopened drawing.
class UsrClassExports : public qortest::UserDataExports {
 protected:
  // The class of the base structure with kObjects objects that hold values of
  // every type and refer to each other, and an object of another class that
  // refers to two of them.
  struct Fixture {
    // The names are kept beside the handles because a migration replaces the class handle and a
    // reopened drawing has its own; only the names find both classes again.
    std::string name, outsideName;
    TUsrClassHandle usrClass = nullptr;
    std::vector<TObjectHandle> objects;
    TObjectHandle outside = nullptr;
  };
  // Fills a new class and its companion. The name must be unused in the model, so each case passes
  // its own.
  Fixture makeClass(const std::string& name) {
    Fixture made;
    made.name = name;
    made.outsideName = name + "_Aussen";
    const std::vector<TCADUsrAttrDesc> structure = baseStructure();
    made.usrClass = UsrClassCreate(model, name.c_str(), structure.data(), static_cast<int>(structure.size()));
    EXPECT_NE(made.usrClass, nullptr);
    // All objects exist before any value is written, since the references point forward: object 0
    // already needs objects 1 and 2.
    for (int i = 0; i < kObjects; ++i) made.objects.push_back(UsrObjectCreate(model, made.usrClass));
    const TCADUsrAttrDesc outsideStructure[] = {attrDesc("R", 12), attrDesc("L", 14)};
    TUsrClassHandle outsideClass = UsrClassCreate(model, made.outsideName.c_str(), outsideStructure, 2);
    made.outside = UsrObjectCreate(model, outsideClass);
    for (int i = 0; i < kObjects; ++i) {
      TObjectHandle o = made.objects[i];
      // The half makes A an identity that survives truncation: object 2 holds 2.5, which cast to
      // int gives 2 again.
      const double a = i + 0.5;
      EXPECT_TRUE(write(model, o, "A", &a, 1));
      const std::string b = "b" + std::to_string(i);
      EXPECT_TRUE(write(model, o, "B", b.c_str(), static_cast<int>(b.size() + 1)));
      for (TCADUsrAttrType type : kPlainTypes) {
        const ReadValue value = plainValue(i, type);
        EXPECT_TRUE(write(model, o, plainName(type).c_str(), value.bytes.data(), value.count));
      }
      // A ring: object 3 refers to (3 + 1) % 4 = 0.
      EXPECT_TRUE(write(model, o, "R", &made.objects[(i + 1) % kObjects], 1));
      // Two entries, one inside the class and one outside it. For object 3 these are object 1 and
      // the outside object, so a migration has to redirect the first and keep the second.
      const TObjectHandle list[] = {made.objects[(i + 2) % kObjects], made.outside};
      EXPECT_TRUE(write(model, o, "L", list, 2));
    }
    // One single reference and one list lead into the class from outside, so both forms of
    // redirection are covered.
    EXPECT_TRUE(write(model, made.outside, "R", &made.objects[0], 1));
    EXPECT_TRUE(write(model, made.outside, "L", &made.objects[1], 1));
    return made;
  }

  // Every value under its attribute, the references between the objects and
  // from outside pointing at the class's objects; the objects are told apart
  // by their value of A.
  static void expectValues(ModelHandle in, const std::string& name, const std::string& outsideName,
                           const char* dropped, const std::string& when) {
    // Adds the class name and the moment to each failure message, as the same checks run for
    // several classes before and after reopening.
    SCOPED_TRACE(name + " " + when);
    // Looked up by name, because the handle from before a migration no longer stands for this
    // class. A failed ASSERT leaves just this function; the caller carries on with its next case.
    TUsrClassHandle usrClass = UsrClassGet(in, name.c_str());
    ASSERT_NE(usrClass, nullptr);
    const std::vector<TObjectHandle> objects = objectsOf(in, usrClass);
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(kObjects));
    ASSERT_EQ(UsrClassObjectCount(in, usrClass), kObjects);
    std::vector<TObjectHandle> byIndex(kObjects, nullptr);
    for (TObjectHandle o : objects) {
      const int i = static_cast<int>(firstDouble(read(in, o, "A")));
      // Rejects a missing A, which reads as -1, and a second object with the same number. With
      // exactly four objects, passing this four times means every slot of byIndex is filled.
      ASSERT_TRUE(i >= 0 && i < kObjects && !byIndex[i]);
      byIndex[i] = o;
    }
    // The companion class holds a single object, so the first one of the walk is the right one.
    TObjectHandle outside = UsrObjectNext(in, UsrClassGet(in, outsideName.c_str()), nullptr);
    for (int i = 0; i < kObjects; ++i) {
      TObjectHandle o = byIndex[i];
      // The only attribute a case drops is B; the other cases pass an empty string and expect the
      // text.
      if (std::string(dropped) == "B")
        EXPECT_EQ(read(in, o, "B"), ReadValue{}) << "a value of a changed type is dropped";
      else
        EXPECT_EQ(read(in, o, "B"), text("b" + std::to_string(i)));
      // The unary plus promotes the type code to int, so the failure message prints it as a
      // number.
      for (TCADUsrAttrType type : kPlainTypes) EXPECT_EQ(read(in, o, plainName(type).c_str()), plainValue(i, type)) << +type;
      // The expected handles come from byIndex, the objects found now. A reference still pointing
      // at an object of the replaced class fails here even if its values were copied correctly.
      EXPECT_EQ(read(in, o, "R"), references({byIndex[(i + 1) % kObjects]}));
      EXPECT_EQ(read(in, o, "L"), references({byIndex[(i + 2) % kObjects], outside}));
    }
    EXPECT_EQ(read(in, outside, "R"), references({byIndex[0]}));
    EXPECT_EQ(read(in, outside, "L"), references({byIndex[1]}));
  }

  // Two calls, the first for the count and the second to fill an array of that size. The order of
  // the names is kept, since the caller compares it with the order of the new structure.
  static std::vector<std::string> attributeNames(ModelHandle in, TUsrClassHandle usrClass) {
    std::vector<TCADUsrAttrDesc> list(static_cast<std::size_t>(UsrClassAttributes(in, usrClass, nullptr)));
    UsrClassAttributes(in, usrClass, list.data());
    std::vector<std::string> names;
    for (const TCADUsrAttrDesc& d : list) names.emplace_back(d.Name);
    return names;
  }
};

// Four changes, each on its own class in the same model, so that a migration of one class also
// runs beside the filled classes of the earlier cases.
TEST_F(UsrClassExports, StructureChangesKeepObjectsAndValues) {
  struct Case {
    const char* what;
    // Takes the structure by value and returns the changed copy.
    std::function<std::vector<TCADUsrAttrDesc>(std::vector<TCADUsrAttrDesc>)> change;
    // True where the class and its objects keep their handles, false where a new class with new
    // objects takes over the name.
    bool inPlace;
    const char* dropped;
  } const cases[] = {
      {"append C",
       [](std::vector<TCADUsrAttrDesc> s) {
         // An attribute added at the end leaves the existing ones as they are, so the class can be
         // changed in place.
         s.push_back(attrDesc("C", 5));
         return s;
       },
       true, ""},
      {"insert X",
       [](std::vector<TCADUsrAttrDesc> s) {
         // The new attribute lands between A and B. Their relative order is unchanged, so this is
         // still done in place.
         s.insert(s.begin() + 1, attrDesc("X", 8));
         return s;
       },
       true, ""},
      {"swap A and B",
       [](std::vector<TCADUsrAttrDesc> s) {
         // Names and types stay, but existing attributes change places, which needs a migration;
         // no value is lost.
         std::swap(s[0], s[1]);
         return s;
       },
       false, ""},
      {"retype B",
       [](std::vector<TCADUsrAttrDesc> s) {
         // B turns from text, type 11, into type 13. Its values are not carried over, while those
         // of all other attributes are.
         s[1].AttrType = 13;
         return s;
       },
       false, "B"},
  };
  std::vector<Fixture> made;
  for (const Case& c : cases) {
    const Fixture fixture = makeClass(std::string("Haus ") + c.what);
    made.push_back(fixture);
    const std::vector<TCADUsrAttrDesc> structure = c.change(baseStructure());
    // Without a callback the kernel has to carry the values and references over itself.
    ASSERT_TRUE(UsrClassChangeStructur(model, fixture.name.c_str(), structure.data(), static_cast<int>(structure.size()),
                                       nullptr, nullptr))
        << c.what;
    TUsrClassHandle after = UsrClassGet(model, fixture.name.c_str());
    // Compares two booleans: the handle must be the same for an in-place change and must differ
    // after a migration, so a needless migration fails as well.
    EXPECT_EQ(after == fixture.usrClass, c.inPlace) << c.what;
    EXPECT_EQ(objectsOf(model, after) == fixture.objects, c.inPlace) << c.what << ": the objects are the same";
    EXPECT_EQ(className(model, after), fixture.name);
    // The name with "_tmp" is where a migration gathers its copies; after success no class may be
    // left under it.
    EXPECT_EQ(UsrClassGet(model, (fixture.name + "_tmp").c_str()), nullptr) << c.what;
    std::vector<std::string> expected;
    for (const TCADUsrAttrDesc& d : structure) expected.emplace_back(d.Name);
    EXPECT_EQ(attributeNames(model, after), expected) << c.what;
    expectValues(model, fixture.name, fixture.outsideName, c.dropped, "after the change");
  }
  // The handles in made belong to the first drawing, so just the names are used from here on.
  ModelHandle reopened = reopen("Structure.dwg");
  // made and cases run in parallel: entry k of one belongs to entry k of the other.
  for (std::size_t k = 0; k < made.size(); ++k)
    expectValues(reopened, made[k].name, made[k].outsideName, cases[k].dropped, "reopened");
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// Passed to the callback as its user pointer: what it shall answer, and what it was called with.
struct ConvertLog {
  ModelHandle model = nullptr;
  bool drop = false;
  int calls = 0;
  std::vector<double> oldValues;
};

// Reads A from the old object and writes ten times its value to the new one, so 1.5 becomes 15.
// Both objects are handed over loaded; the callback neither loads nor saves them.
void convertAndCount(ModelHandle model, TUsrClassHandle, TUsrObjectHandle oldObject, TUsrClassHandle,
                     TUsrObjectHandle newObject, bool* drop, void* user) {
  auto* log = static_cast<ConvertLog*>(user);
  ++log->calls;
  // The flag arrives as false, so a callback that does not touch it keeps the object.
  EXPECT_FALSE(*drop);
  double value = 0;
  EXPECT_EQ(UsrObjectGetData(model, oldObject, "A", nullptr), 1);
  UsrObjectGetData(model, oldObject, "A", &value);
  log->oldValues.push_back(value);
  value *= 10;
  EXPECT_TRUE(UsrObjectSetData(model, newObject, "A", &value, 1));
  *drop = log->drop;
}

// Runs the same migration twice, once keeping and once dropping the objects. The class names
// differ because both classes live in one model.
TEST_F(UsrClassExports, ConvertCallbackRewritesOrDropsEveryObject) {
  for (bool drop : {false, true}) {
    const Fixture fixture = makeClass(drop ? "Verworfen" : "Umgerechnet");
    std::vector<TCADUsrAttrDesc> structure = baseStructure();
    structure.push_back(attrDesc("C", 5));  // only added, but a callback always migrates
    // The remaining members keep their defaults, so the call count starts at 0 for each round.
    ConvertLog log{model, drop};
    ASSERT_TRUE(UsrClassChangeStructur(model, fixture.name.c_str(), structure.data(),
                                       static_cast<int>(structure.size()), convertAndCount, &log));
    // The callback runs once per object, also for objects it drops.
    EXPECT_EQ(log.calls, kObjects);
    TUsrClassHandle after = UsrClassGet(model, fixture.name.c_str());
    // A new handle shows that the class was migrated; the added attribute alone would have left it
    // in place.
    EXPECT_NE(after, fixture.usrClass);
    if (drop) {
      EXPECT_EQ(UsrClassObjectCount(model, after), 0);
      // The outside references were not redirected and lost their target
      // with the old class.
      EXPECT_EQ(read(model, fixture.outside, "R"), references({nullptr}));
      EXPECT_EQ(read(model, fixture.outside, "L"), references({nullptr}));
    } else {
      std::vector<double> values;
      for (TObjectHandle o : objectsOf(model, after)) values.push_back(firstDouble(read(model, o, "A")));
      // Sorted so that the check does not depend on the order in which the new class walks its
      // objects; the old values are sorted for the same reason.
      std::sort(values.begin(), values.end());
      EXPECT_EQ(values, (std::vector<double>{5, 15, 25, 35}));
      std::sort(log.oldValues.begin(), log.oldValues.end());
      // The callback saw the values from before the change: 0.5 to 3.5, against 5 to 35 in the new
      // class.
      EXPECT_EQ(log.oldValues, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
    }
  }
}

TEST_F(UsrClassExports, AMigrationWhoseOldClassStaysLeavesItWhole) {
  const Fixture fixture = makeClass("Fest");
  std::vector<TCADUsrAttrDesc> structure = baseStructure();
  // Swapping A and B forces a migration; an appended attribute would be added in place and never
  // reach the step that fails here.
  std::swap(structure[0], structure[1]);
  // Held for write outside the kernel, the first object can neither be copied
  // nor deleted: the old class stays, with the copies made beside it.
  acad::AcDbObject* held = nullptr;
  ASSERT_EQ(acad::acdbOpenAcDbObject(
                held, acad::AcDbObjectId::fromOldId(reinterpret_cast<std::intptr_t>(fixture.objects[0])), acad::kForWrite),
            acad::eOk);
  EXPECT_FALSE(UsrClassChangeStructur(model, "Fest", structure.data(), static_cast<int>(structure.size()), nullptr,
                                      nullptr));
  // Closed before the checks below, which load this very object again.
  held->close();

  // The name still leads to the old class, so the failed migration has not handed it to the
  // copies.
  EXPECT_EQ(UsrClassGet(model, "Fest"), fixture.usrClass);
  ASSERT_EQ(objectsOf(model, fixture.usrClass), fixture.objects);
  for (int i = 0; i < kObjects; ++i) {
    TObjectHandle o = fixture.objects[i];
    EXPECT_EQ(read(model, o, "B"), text("b" + std::to_string(i)));
    for (TCADUsrAttrType type : kPlainTypes) EXPECT_EQ(read(model, o, plainName(type).c_str()), plainValue(i, type));
    // The old objects still refer to each other and not to the copies: redirection must leave out
    // the objects of the old class itself.
    EXPECT_EQ(read(model, o, "R"), references({fixture.objects[(i + 1) % kObjects]})) << "kept its references";
    EXPECT_EQ(read(model, o, "L"), references({fixture.objects[(i + 2) % kObjects], fixture.outside}));
  }
  // The copies of the other objects are in "Fest_tmp", and the other class
  // refers to them; the object that was not copied is still referred to.
  TUsrClassHandle copies = UsrClassGet(model, "Fest_tmp");
  ASSERT_NE(copies, nullptr);
  std::vector<TObjectHandle> byIndex(kObjects, nullptr);
  // The copies are told apart by A as well. Objects 1 to 3 fill their slots, and slot 0 stays null
  // because the held object has no copy.
  for (TObjectHandle o : objectsOf(model, copies)) byIndex[static_cast<int>(firstDouble(read(model, o, "A")))] = o;
  EXPECT_EQ(byIndex[0], nullptr);
  for (int i = 1; i < kObjects; ++i) {
    ASSERT_NE(byIndex[i], nullptr);
    EXPECT_EQ(read(model, byIndex[i], "B"), text("b" + std::to_string(i)));
  }
  // The outside object referred to objects 0 and 1. Object 0 has no copy, so R stays; object 1 has
  // one, so L now leads to it.
  EXPECT_EQ(read(model, fixture.outside, "R"), references({fixture.objects[0]}));
  EXPECT_EQ(read(model, fixture.outside, "L"), references({byIndex[1]}));
  // Copy 3 closes the ring at (3 + 1) % 4 = 0 and so keeps pointing at the old object 0.
  EXPECT_EQ(read(model, byIndex[3], "R"), references({fixture.objects[0]})) << "not copied: not redirected";
  // Both ends were copied, so the reference between them moved along.
  EXPECT_EQ(read(model, byIndex[1], "R"), references({byIndex[2]}));
}

// A bridge that records the structure changes and walks handed to it.
class RecordingKanal : public qortest::NullKanal {
 public:
  // One text per call in the order of arrival, so a single comparison checks which calls came,
  // with what and in which order.
  std::vector<std::string> calls;
  // What the walk returns, in this order; the object count is its size.
  std::vector<acad::AcDbObjectId> parts;
  // The answer to a structure change, settable so that a refusal can be tested too.
  bool changes = true;

  // No object is reported as a pipe-network part, so objects are not routed to the bridge on
  // account of their kind.
  std::uint8_t GetCivilClassEnt(const acad::AcDbObject*) override { return kCivilKindNone; }
  // A null id starts the walk at the first part. The last part, or an id not in the list, yields a
  // null id, which ends it.
  acad::AcDbObjectId UsrObjectNext(acad::AcDbDatabase*, std::uint8_t kind, acad::AcDbObjectId current) override {
    calls.push_back("next " + std::to_string(kind));
    if (current.isNull()) return parts.empty() ? acad::AcDbObjectId::kNull : parts.front();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
      if (parts[i] == current) return parts[i + 1];
    return {};
  }
  int UsrClassObjectCount(acad::AcDbDatabase*, std::uint8_t kind) override {
    calls.push_back("count " + std::to_string(kind));
    return static_cast<int>(parts.size());
  }
  bool UsrClassChangeStructur(acad::AcApDocument*, const qorString& className, const TCADUsrAttrDesc* descriptors,
                               int count) override {
    // The attribute names are appended in order, so the text also shows how many descriptors were
    // handed over.
    std::string call = "change " + className.GetNarrowText();
    for (int i = 0; i < count; ++i) call += std::string(" ") + descriptors[i].Name;
    calls.push_back(call);
    return changes;
  }
};

// Replaces just the bridge: the open-class list still comes from the document's own data. Without
// a document both answers are null.
class RecordingServices : public TDocDataServices {
 public:
  RecordingKanal kanal;
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override {
    return document ? qorDataManager::GetDocData(document)->GetOpenClassList() : nullptr;
  }
  TKanalSeam* GetKanal(acad::AcApDocument* document) override { return document ? &kanal : nullptr; }
};

// Appends each object to the vector behind the user pointer and always continues, so the walk ends
// only after the last object.
bool collect(ModelHandle, TUsrClassHandle, TObjectHandle object, void* user) {
  static_cast<std::vector<TObjectHandle>*>(user)->push_back(object);
  return true;
}

TEST_F(UsrClassExports, PipeNetworkClassesAreAnsweredByTheBridge) {
  data();
  RecordingServices services;
  // The services are a local of this test, so the registration is taken back at the end, before
  // they are destroyed.
  _SetDocDataServices(&services);
  const std::string pipe = _GetClsNameHaltung().GetNarrowText();
  const TCADUsrAttrDesc structure[] = {attrDesc("Tiefe", 8), attrDesc("Name", 11, true)};
  // Only the first descriptor is passed; "Name" comes in with the structure change below.
  TUsrClassHandle usrClass = UsrClassCreate(model, pipe.c_str(), structure, 1);
  ASSERT_NE(usrClass, nullptr);
  // Parts stand for user objects; any objects serve to walk.
  const TCADUsrAttrDesc plain[] = {attrDesc("A", 8)};
  TUsrClassHandle other = UsrClassCreate(model, "Teile", plain, 1);
  for (int i = 0; i < 2; ++i)
    services.kanal.parts.push_back(acad::AcDbObjectId::fromOldId(reinterpret_cast<std::intptr_t>(UsrObjectCreate(model, other))));

  EXPECT_TRUE(UsrClassChangeStructur(model, pipe.c_str(), structure, 2, nullptr, nullptr));
  services.kanal.changes = false;
  // The bridge's refusal has to come through as the result of the export.
  EXPECT_FALSE(UsrClassChangeStructur(model, pipe.c_str(), structure, 1, nullptr, nullptr));
  EXPECT_EQ(UsrClassObjectCount(model, usrClass), 2);
  std::vector<TObjectHandle> walked;
  EXPECT_TRUE(UsrClassIterate(model, usrClass, collect, &walked));
  EXPECT_EQ(walked.size(), 2u);
  // Two parts take three "next" calls: one for the first, one for the second and one that finds
  // the end. The kind is the same in the count and the walk, and both structure changes come
  // first.
  const std::vector<std::string> expected = {"change " + pipe + " Tiefe Name", "change " + pipe + " Tiefe",
                                             "count 3", "next 3", "next 3", "next 3"};
  EXPECT_EQ(services.kanal.calls, expected);
  EXPECT_EQ(UsrClassGet(model, pipe.c_str()), usrClass) << "in place: the class stays";
  _SetDocDataServices(nullptr);
}

// Failures differ in what they return and in whether they touch the output, so each is checked by
// its own value.
TEST_F(UsrClassExports, MissingClassesAndFailuresAreReported) {
  const TCADUsrAttrDesc structure[] = {attrDesc("A", 8)};
  EXPECT_FALSE(UsrClassChangeStructur(model, "Fehlt", structure, 1, nullptr, nullptr));
  EXPECT_NE(printed().find(L"class <Fehlt> not found."), std::wstring::npos) << printed();
  EXPECT_EQ(UsrClassGet(model, ""), nullptr);
  EXPECT_EQ(UsrClassGet(model, "Fehlt"), nullptr);

  TUsrClassHandle usrClass = UsrClassCreate(model, "K", structure, 1);
  // A value no attribute here has, so an untouched output can be told from a written one.
  TCADUsrAttrType type = 99;
  EXPECT_FALSE(UsrClassGetAttrType(model, nullptr, "A", &type));
  EXPECT_EQ(type, 99) << "untouched for a missing class";
  EXPECT_FALSE(UsrClassGetAttrType(model, usrClass, "Fehlt", &type));
  // An unknown attribute of an existing class returns false but still sets the output to 11, the
  // code for text; for a missing class it stays at 99.
  EXPECT_EQ(type, 11);
  EXPECT_TRUE(UsrClassGetAttrType(model, usrClass, "A", &type));
  EXPECT_EQ(type, 8);
  // This name succeeds although K has just the attribute A; any other unknown name, as on the next
  // line, fails.
  EXPECT_TRUE(UsrClassSetAttrStatus(model, usrClass, "Schachtstil", 4)) << "always true";
  EXPECT_FALSE(UsrClassSetAttrStatus(model, usrClass, "Fehlt", 4));
  EXPECT_TRUE(UsrClassSetAttrStatus(model, usrClass, "A", 4));
  EXPECT_EQ(UsrClassGetAttrStatus(model, usrClass, "A"), 4);
  EXPECT_TRUE(UsrClassSetAttrValues(model, usrClass, "A", "1;2"));
  // The first call gives the size, the second fills the buffer. Comparing through c_str stops at
  // the terminator, so a terminator inside the string's length does no harm.
  std::string values(static_cast<std::size_t>(UsrClassGetAttrValues(model, usrClass, "A", nullptr)), '\0');
  UsrClassGetAttrValues(model, usrClass, "A", values.data());
  EXPECT_STREQ(values.c_str(), "1;2");
  EXPECT_TRUE(UsrClassSetVersion(model, usrClass, 3));
  EXPECT_EQ(UsrClassGetVersion(model, usrClass), 3);
  EXPECT_EQ(UsrClassGetVersion(model, nullptr), 0);
  // A handle that is no class answers as a missing one.
  int stranger = 0;
  for (TUsrClassHandle none : {static_cast<TUsrClassHandle>(nullptr), static_cast<TUsrClassHandle>(&stranger)}) {
    EXPECT_EQ(UsrClassAttributes(model, none, nullptr), 0);
    EXPECT_EQ(UsrClassObjectCount(model, none), 0);
    // Length 1 is the empty name with its terminator, so a caller that allocates by this result
    // still has room for it.
    EXPECT_EQ(UsrClassName(model, none, nullptr), 1);
    EXPECT_FALSE(UsrClassRename(model, none, "X"));
  }
  // Nothing was written through the address that is no class.
  EXPECT_EQ(stranger, 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(UsrClassExports, NamesAreCachedUntilARename) {
  const TCADUsrAttrDesc structure[] = {attrDesc("A", 8)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Alt", structure, 1);
  // This first read puts the old name into the cache; without it the check after the rename would
  // prove nothing.
  EXPECT_EQ(className(model, usrClass), "Alt");
  EXPECT_TRUE(UsrClassRename(model, usrClass, "Neu"));
  EXPECT_EQ(className(model, usrClass), "Neu");
  EXPECT_EQ(UsrClassGet(model, "Neu"), usrClass);
  // Renaming to the same name succeeds as long as the attribute exists. The third call fails
  // because A has become B by then.
  EXPECT_TRUE(UsrClassRenameAttribute(model, usrClass, "A", "A"));
  EXPECT_TRUE(UsrClassRenameAttribute(model, usrClass, "A", "B"));
  EXPECT_FALSE(UsrClassRenameAttribute(model, usrClass, "A", "C"));
  TCADUsrAttrType type = 0;
  EXPECT_TRUE(UsrClassGetAttrType(model, usrClass, "B", &type));
  // The identifier of a class is the handle itself, so both directions give back the same value.
  EXPECT_EQ(UsrClassGetID(model, usrClass), usrClass);
  EXPECT_EQ(UsrClassGetByID(model, usrClass), usrClass);
}

TEST_F(UsrClassExports, DescriptorsFollowTheSizeProtocolAndNamesStayInTheirBytes) {
  // A name of all 256 bytes has no terminator: it is read as 256 characters.
  TCADUsrAttrDesc full{};
  std::memset(full.Name, 'n', sizeof full.Name);
  full.AttrType = 8;
  const TCADUsrAttrDesc structure[] = {full, attrDesc("B", 11)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Lang", structure, 2);
  ASSERT_NE(usrClass, nullptr);
  const int count = UsrClassAttributes(model, usrClass, nullptr);
  ASSERT_EQ(count, 2);
  // One record more than the class has attributes: the third must keep its 0x7F fill, which shows
  // that the call writes two records and stops.
  std::vector<TCADUsrAttrDesc> read(3);
  std::memset(read.data(), 0x7F, read.size() * sizeof(TCADUsrAttrDesc));
  EXPECT_EQ(UsrClassAttributes(model, usrClass, read.data()), 2);
  // 256 characters went in, but the record's name field also has to hold the terminator, which
  // leaves 255.
  EXPECT_EQ(std::string(read[0].Name), std::string(255, 'n')) << "the longest name the record can carry";
  EXPECT_STREQ(read[1].Name, "B");
  EXPECT_EQ(read[1].AttrType, 11);
  EXPECT_EQ(read[2].AttrType, 0x7F);

  // The class grows between the two calls: the array sized for two takes none.
  EXPECT_EQ(UsrClassAttributes(model, usrClass, nullptr), 2);
  const TCADUsrAttrDesc more[] = {attrDesc("C", 5)};
  // Creating a class under an existing name adds the attribute C to it, which brings the count to
  // 3.
  ASSERT_NE(UsrClassCreate(model, "Lang", more, 1), nullptr);
  std::vector<TCADUsrAttrDesc> sized(2);
  std::memset(sized.data(), 0x7F, sized.size() * sizeof(TCADUsrAttrDesc));
  // There is no size argument; the returned 3 against the 2 allocated tells the caller to enlarge
  // the array and ask again.
  EXPECT_EQ(UsrClassAttributes(model, usrClass, sized.data()), 3);
  // Both records keep their fill, so not even the attributes that would have fitted were written.
  EXPECT_EQ(sized[0].AttrType, 0x7F);
  EXPECT_EQ(sized[1].AttrType, 0x7F);
}

// Counts its calls through the user pointer and ends the walk on the first.
bool stopAtFirst(ModelHandle, TUsrClassHandle, TObjectHandle, void* user) {
  ++*static_cast<int*>(user);
  return false;
}

TEST_F(UsrClassExports, IterationVisitsEveryObjectUntilTheCallbackStops) {
  const TCADUsrAttrDesc structure[] = {attrDesc("A", 8)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Walk", structure, 1);
  std::vector<TObjectHandle> made;
  for (int i = 0; i < 3; ++i) made.push_back(UsrObjectCreate(model, usrClass));
  std::vector<TObjectHandle> walked;
  EXPECT_TRUE(UsrClassIterate(model, usrClass, collect, &walked));
  // The objects come in the order of their creation.
  EXPECT_EQ(walked, made);
  int calls = 0;
  EXPECT_FALSE(UsrClassIterate(model, usrClass, stopAtFirst, &calls));
  EXPECT_EQ(calls, 1);
  // A missing callback and a missing class are refused with false, the same result as a walk the
  // callback ended.
  EXPECT_FALSE(UsrClassIterate(model, usrClass, nullptr, nullptr));
  EXPECT_FALSE(UsrClassIterate(model, nullptr, collect, &walked));
  EXPECT_TRUE(UsrClassIsChild(model, usrClass, made[0]));
  EXPECT_TRUE(UsrClassIsChild(model, nullptr, nullptr)) << "both null";
  EXPECT_FALSE(UsrClassIsChild(model, nullptr, made[0]));
  EXPECT_TRUE(UsrClassBeginIterate(model));
  EXPECT_TRUE(UsrClassEndIterate(model));
  // The model holds one class, so starting from null gives the same class forwards and backwards,
  // and the step after it gives null.
  EXPECT_EQ(UsrClassNext(model, nullptr), usrClass);
  EXPECT_EQ(UsrClassPrev(model, nullptr), usrClass);
  EXPECT_EQ(UsrClassNext(model, usrClass), nullptr);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace
