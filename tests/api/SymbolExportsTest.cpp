// Symbols through the interface in-process: the scale rule of new
// references, placement read back, lookup by category and name, and records
// left out where the exports would otherwise read or write through them.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectExportsFixture.h"

namespace {

using namespace acad;

// Runs ahead of the tests and passes the environment to gtest, which deletes it at the end.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class SymbolExports : public qortest::ObjectExports {
 protected:
  void SetUp() override {
    ObjectExports::SetUp();
    const TObjectHandle piece = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
    // The definition is built from an array of elements and its length; here the array is the
    // single handle piece.
    symbol = SybCreateSymbolDirectly(model, "Kanal", "Schacht", &piece, 1, 0, 0, 0);
    ASSERT_NE(symbol, nullptr);
  }
  // The triples are held as vectors so that whole placements compare with == and gtest prints
  // their values when they differ.
  struct Placement {
    std::vector<double> point, scale, rotation;
    TObjectHandle symbol;
  };
  Placement placement(TObjectHandle reference) {
    TCADVec3 p{}, s{}, r{};
    TObjectHandle block = nullptr;
    EXPECT_TRUE(ObjectGetSymbol(model, reference, &p, &s, &r, &block));
    return {{p.x, p.y, p.z}, {s.x, s.y, s.z}, {r.x, r.y, r.z}, block};
  }
  TObjectHandle symbol = nullptr;
};

TEST_F(SymbolExports, NewReferencesAndTheirPlacement) {
  // A scale factor of 0 is replaced by 1 and the others are kept, so 0, 2, 0 is read back as 1, 2,
  // 1. The last angle, 30, is the rotation about z and comes back in the unit it was given in.
  const Placement flat = placement(ObjectStoSymbol(model, symbol, 1, 2, 3, 0, 2, 0, 0, 0, 30, nullptr));
  EXPECT_EQ(flat.scale, (std::vector<double>{1, 2, 1}));
  EXPECT_EQ(flat.point, (std::vector<double>{1, 2, 3}));
  EXPECT_NEAR(flat.rotation[2], 30, 1e-9);
  EXPECT_EQ(flat.rotation[0], 0);
  EXPECT_EQ(flat.symbol, symbol);

  // The short form leaves out z, the z scale and the first two angles. It has to match the full
  // call with 0, 1 and 0, 0 in those places.
  const Placement z0 = placement(ObjectStoSymbolZ0(model, symbol, 4, 5, 2, 3, 90, nullptr));
  const Placement full = placement(ObjectStoSymbol(model, symbol, 4, 5, 0, 2, 3, 1, 0, 0, 90, nullptr));
  EXPECT_EQ(z0.point, full.point);
  EXPECT_EQ(z0.scale, full.scale);
  EXPECT_EQ(z0.rotation, full.rotation);

  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  // A line is no symbol reference, so the read must fail without writing. The -7 in the vectors
  // and the line's own handle in block would show a write; one component of each vector is
  // sampled.
  TCADVec3 p{-7, -7, -7}, s{-7, -7, -7}, r{-7, -7, -7};
  TObjectHandle block = line;
  EXPECT_FALSE(ObjectGetSymbol(model, line, &p, &s, &r, &block));
  EXPECT_EQ((std::vector<double>{p.x, s.y, r.z}), (std::vector<double>{-7, -7, -7}));
  EXPECT_EQ(block, line);
}

TEST_F(SymbolExports, LookupByCategoryAndName) {
  const TObjectHandle piece = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  // A symbol made with an empty category is found under "System" below. The category is compared
  // with case, so "system" finds nothing, and a name is not sought in other categories, so
  // "Deckel" under "Kanal" finds nothing either.
  const TObjectHandle plain = SybCreateSymbolDirectly(model, "", "Deckel", &piece, 1, 0, 0, 0);
  ASSERT_NE(plain, nullptr);
  const struct {
    const char* kategorie;
    const char* name;
    TObjectHandle found;
  } cases[] = {
      {"Kanal", "Schacht", symbol},
      {"System", "Deckel", plain},
      {"system", "Deckel", nullptr},
      {"Kanal", "Deckel", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kategorie) + "/" + c.name);
    // The int starts at 7 so that the 0 afterwards is known to be written, also when nothing is
    // found. It is required: without it even an existing symbol is not returned.
    int cleared = 7;
    EXPECT_EQ(SybGetSymbolByName(model, c.kategorie, c.name, &cleared), c.found);
    EXPECT_EQ(cleared, 0);
  }
  EXPECT_EQ(SybGetSymbolByName(model, "Kanal", "Schacht", nullptr), nullptr) << "no int to clear";

  char text[32];
  // The sizes count the terminator: 7 letters give 8 and 5 letters give 6.
  EXPECT_EQ(SybGetName(model, symbol, text), 8);
  EXPECT_STREQ(text, "Schacht");
  EXPECT_EQ(SybGetKategorie(model, symbol, text), 6);
  EXPECT_STREQ(text, "Kanal");

  // The two definitions are the one from SetUp and the one made above, so the valid indices are 0
  // and 1, and the count itself is already out of range.
  const int count = SybGetSymbolDefCount(model);
  EXPECT_EQ(count, 2);
  EXPECT_NE(SybGetSymbolDef(model, count - 1), nullptr);
  EXPECT_EQ(SybGetSymbolDef(model, count), nullptr);
  EXPECT_FALSE(SybSelectSybDefList(model));
  EXPECT_FALSE(SybDrawPreview(model, symbol));
  EXPECT_FALSE(SybDrawPreview(model, nullptr));
}

// A record left out gives the failure value and changes nothing.
TEST_F(SymbolExports, MissingRecordsAreRefused) {
  const TObjectHandle reference = ObjectStoSymbol(model, symbol, 1, 2, 3, 1, 1, 1, 0, 0, 0, nullptr);
  // These values differ from those of the reference. Each refused call leaves out one record and
  // passes the other two, so a point or scale written before the check would show in the
  // comparison.
  const TCADVec3 point{9, 9, 0}, scale{2, 2, 2}, rotation{0, 0, 45};
  const Placement before = placement(reference);
  EXPECT_FALSE(ObjectSetSymbol(model, reference, nullptr, &scale, &rotation));
  EXPECT_FALSE(ObjectSetSymbol(model, reference, &point, nullptr, &rotation));
  EXPECT_FALSE(ObjectSetSymbol(model, reference, &point, &scale, nullptr));
  const Placement after = placement(reference);
  EXPECT_EQ(after.point, before.point);
  EXPECT_EQ(after.scale, before.scale);
  // Counted after the reference was made, so both checks below see only what the expansion adds:
  // nothing when it is refused, at least one element when it succeeds.
  const int elements = modelSpaceCount();
  EXPECT_EQ(ObjectExpandSymbolEx2(model, reference, false, false, true, nullptr, false), nullptr);
  EXPECT_EQ(modelSpaceCount(), elements);

  EXPECT_TRUE(ObjectSetSymbol(model, reference, &point, &scale, &rotation));
  EXPECT_EQ(placement(reference).point, (std::vector<double>{9, 9, 0}));
  // An offset of zero is a valid record; it is the null pointer that is refused.
  const TCADVec3 offset{0, 0, 0};
  EXPECT_NE(ObjectExpandSymbolEx2(model, reference, false, false, false, &offset, false), nullptr);
  EXPECT_GT(modelSpaceCount(), elements);
}

}  // namespace
