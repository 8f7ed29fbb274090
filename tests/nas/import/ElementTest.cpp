// The feature elements of the drawing pass: keys, points read from text, the
// CAD objects of an element and the list that files elements by key.
#include "nas/import/Element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"

namespace {

using gmtry::Element;
using gmtry::ElementList;
using gmtry::ElementCurrent;
using gmtry::ElementStale;

// Stored as a coordinate it would fail every comparison of points, since NaN is unequal even to
// itself; AddPoint is expected to put 0 in its place.
const double cNaN = std::numeric_limits<double>::quiet_NaN();

acad::AcDbObjectId idOf(int64_t value) { return acad::AcDbObjectId::fromOldId(value); }

// A new element filed under the key with the CAD objects of the values.
Element* element(const wchar_t* key, std::initializer_list<int64_t> objects = {}) {
  // The caller owns the element until a list files it. Add leaves a refused one with the caller,
  // so the tests delete those themselves.
  auto* made = new Element;
  made->SetGmlId(key);
  for (int64_t object : objects) made->AddCadObject(idOf(object), 0);
  return made;
}

TEST(ElementKey, MakesAndParsesKeys) {
  // The second number is written first: 2 and 5 give 5/2. ParseElementKey hands them back in the
  // same swapped order, so its first is the number after the slash and a key survives the round
  // trip.
  EXPECT_EQ(gmtry::MakeElementKey(2, 5, L"G").GetWideText(), L"5/2;G");
  EXPECT_EQ(gmtry::MakeElementKey(0, 0, L"DENW1234").GetWideText(), L"0/0;DENW1234");
  // The largest numbers, an empty id and ids of any length.
  EXPECT_EQ(gmtry::MakeElementKey(~0ul, ~0ul, L"").GetWideText(),
            std::to_wstring(~0ul) + L"/" + std::to_wstring(~0ul) + L";");
  // Neighbouring lengths would show a buffer that is one character short, and 300 one of fixed
  // size; "3/10;" puts five more characters before each id.
  for (std::size_t length : {90, 91, 92, 93, 300}) {
    const std::wstring id(length, L'\u00e4');
    EXPECT_EQ(gmtry::MakeElementKey(10, 3, id.c_str()).GetWideText(), L"3/10;" + id) << length;
  }
  struct Case {
    const wchar_t* key;
    const wchar_t* result;
    unsigned long first, second;  // 77: left as it was
  };
  const Case cases[] = {
      {L"5/2;G", L"G", 2, 5},
      {L"0/0;DENW;x", L"DENW;x", 0, 0},
      {L"a/b;G", L"G", 0, 0},            // numbers that do not read are 0
      {L"G", L"G", 77, 77},              // no ";"
      {L";G", L";G", 77, 77},            // ";" in first position
      {L"52;G", L"52;G", 77, 77},        // no "/" before ";"
      {L"/2;G", L"/2;G", 77, 77},        // "/" in first position
      {L"", L"", 77, 77},
  };
  for (const Case& c : cases) {
    // 77 is not 0, which is what an unreadable number gives, so the checks tell a variable that
    // was set to 0 from one that was not touched.
    unsigned long first = 77, second = 77;
    EXPECT_EQ(gmtry::ParseElementKey(c.key, first, second).GetWideText(), c.result) << c.key;
    EXPECT_EQ(first, c.first) << c.key;
    EXPECT_EQ(second, c.second) << c.key;
  }
}

TEST(Element, ReadsPointsFromText) {
  struct Case {
    const wchar_t* text;
    bool list;
    std::vector<acad::AcGePoint3d> points;
  };
  // A comma has two meanings. In a list it parts the points, and an empty piece after the first
  // still makes a point at the origin; in a single point it is a decimal sign, so "1,5 2" is (1.5,
  // 2, 0).
  const Case cases[] = {
      {L"1 2", false, {{1, 2, 0}}},
      {L"1.5 2.5 3.5", false, {{1.5, 2.5, 3.5}}},
      {L"  7\t8\n9 ", false, {{7, 8, 9}}},
      {L"1,5 2", false, {{1.5, 2, 0}}},  // the C reading stops at ",", the words take it
      {L"1 2 3,4 5 6,", true, {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}},
      {L",1 1 1", true, {{1, 1, 1}}},  // a separator at the start makes no piece
      {L"1 1 1,,2 2 2", true, {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}}},
  };
  for (const Case& c : cases) {
    Element e;
    if (c.list)
      e.AddPointsFromText(c.text);
    else
      e.AddPointFromText(c.text);
    ASSERT_EQ(e.GetPointCount(), static_cast<int>(c.points.size())) << c.text;
    for (int i = 0; i < e.GetPointCount(); ++i) {
      EXPECT_EQ(e.GetPoint(i).x, c.points[i].x) << c.text << " " << i;
      EXPECT_EQ(e.GetPoint(i).y, c.points[i].y) << c.text << " " << i;
      EXPECT_EQ(e.GetPoint(i).z, c.points[i].z) << c.text << " " << i;
    }
  }
}

TEST(Element, NeutralValuesOutsideItsPoints) {
  Element e;
  EXPECT_THROW(e.RemoveLastPoint(), std::out_of_range);
  e.AddPoint(cNaN, 2, cNaN);
  e.AddPoint(3, 4, 5);
  EXPECT_EQ(e.GetPoint(0), acad::AcGePoint3d(0, 2, 0));
  EXPECT_EQ(e.GetPoint(2), acad::AcGePoint3d(0, 0, 0));
  // Index 5 of two points is ignored: the element neither grows nor changes, as the count and the
  // second point show.
  e.SetPoint(5, {9, 9, 9});
  const acad::AcGePoint3dArray points = e.GetPoints();
  ASSERT_EQ(points.length(), 2);
  EXPECT_EQ(points[1], acad::AcGePoint3d(3, 4, 5));
  e.AddPoint(6, 7, 8);
  EXPECT_EQ(e.RemovePointAt(1), 1);
  EXPECT_EQ(e.GetPoint(1), acad::AcGePoint3d(6, 7, 8));
  e.SetPointCount(1);
  EXPECT_EQ(e.GetPointCount(), 1);
  e.RemoveLastPoint();
  EXPECT_EQ(e.GetPointCount(), 0);

  EXPECT_EQ(e.GetCadObjectId(0), idOf(-1));
  EXPECT_EQ(e.GetFirstCadObject(), gmtry::ElemCADObjData{});
  e.AddCadObject(idOf(7), 3);
  // An element keeps the same id twice; it is ElementList that holds each id once. SetCadObject
  // then puts a single object in place of both.
  e.AddCadObject(idOf(7), 3);
  EXPECT_EQ(e.GetCadObjectCount(), 2);
  e.SetCadObject(idOf(8), 1);
  EXPECT_EQ(e.GetCadObjectCount(), 1);
  EXPECT_EQ(e.GetFirstCadObjectId(), idOf(8));
}

TEST(Element, ACopyKeepsEverythingButItsCadObjects) {
  Element e;
  e.SetGmlId(L"0/0;G");
  e.SetClassName(L"ax11001_flurstueck");
  e.SetKind(3);
  e.AreaSignature = 2100;
  e.Text = L"12/3";
  e.AddPoint(1, 2, 3);
  e.AddCadObject(idOf(5), 1);
  Element copy(e);
  EXPECT_EQ(copy.GetGmlId().GetWideText(), L"0/0;G");
  EXPECT_TRUE(copy.IsArea());
  EXPECT_EQ(copy.AreaSignature, 2100);
  EXPECT_EQ(copy.Text.GetWideText(), L"12/3");
  ASSERT_EQ(copy.GetPointCount(), 1);
  EXPECT_NE(copy[0], e[0]);  // tuples of its own
  EXPECT_EQ(copy.GetCadObjectCount(), 0);
}

TEST(ElementList, FilesElementsAndTheirCadObjects) {
  ElementList list;
  Element* first = element(L"0/0;G", {1, 2});
  list.Add(first);
  Element* second = element(L"0/0;G", {2, 3});
  list.Add(second);  // the key is filed: the second stays with the caller
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Find(L"0/0;G"), first);
  // The refused second element still gives its ids to the list, where they stay after it is
  // deleted.
  EXPECT_EQ(list.GetCadObjects().GetCount(), 3);  // 1, 2, 3: each once
  list.Remove(second, true);                      // not the filed one: nothing
  EXPECT_EQ(list.GetCount(), 1);
  delete second;

  list.Add(nullptr);
  Element* unnamed = element(L"");
  list.Add(unnamed);
  EXPECT_EQ(list.GetCount(), 1);
  delete unnamed;

  list.Add(element(L"0/1;H", {4}));
  list.Add(element(L"0/0;A"));
  list.ResetStates();
  // Takes away what the steps before have logged, so the check below speaks only of the
  // SetEleState calls: an unknown or empty key returns false without a message.
  gmltest::takeMessages();
  EXPECT_FALSE(list.SetEleState(L"", ElementCurrent));
  EXPECT_FALSE(list.SetEleState(L"0/0;X", ElementCurrent));
  EXPECT_TRUE(list.SetEleState(L"0/1;H", ElementCurrent));
  EXPECT_TRUE(gmltest::takeMessages().empty());

  struct Case {
    std::vector<gmtry::TElementState> states;
    std::vector<std::wstring> keys;
  };
  // No states means no filter. Each element is held against the states in turn, so naming
  // ElementStale twice gives A, A, G, G and not A, G, A, G.
  const Case cases[] = {
      {{ElementStale}, {L"0/0;A", L"0/0;G"}},
      {{ElementStale, ElementStale}, {L"0/0;A", L"0/0;A", L"0/0;G", L"0/0;G"}},
      {{ElementCurrent}, {L"0/1;H"}},
      {{}, {L"0/0;A", L"0/0;G", L"0/1;H"}},
  };
  for (const Case& c : cases) {
    // Starting with an element in it shows that the vector is emptied before it is filled; a kept
    // one would come out as a leading 0/0;G.
    std::vector<Element*> found{first};
    list.GetElementsByState(c.states, found);
    std::vector<std::wstring> keys;
    for (const Element* e : found) keys.push_back(e->GetGmlId().GetWideText());
    EXPECT_EQ(keys, c.keys) << c.states.size();
  }

  ElementList copy(list);
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_NE(copy.Find(L"0/0;G"), first);
  // The copied elements have no CAD objects, yet the copied list still holds the ids 1 to 4 in its
  // own record.
  EXPECT_EQ(copy.Find(L"0/0;G")->GetCadObjectCount(), 0);
  EXPECT_EQ(copy.GetCadObjects().GetCount(), 4);
  copy = ElementList();
  EXPECT_EQ(copy.GetCount(), 0);

  list.Remove(first, true);
  EXPECT_EQ(list.Find(L"0/0;G"), nullptr);
  EXPECT_EQ(list.GetCadObjects().GetCount(), 2);  // 3 came from the second, 4 from H
  // With false the ids stay: 4 remains though H is gone, where true took 1 and 2 out with the
  // first element.
  list.Remove(list.Find(L"0/1;H"), false);
  EXPECT_EQ(list.GetCadObjects().GetCount(), 2);
  EXPECT_EQ(list.GetCount(), 1);
}

// The list walks its keys in qorString's order, whatever order they were
// filed in: a prefix before the longer key, capitals before small letters,
// characters beyond ASCII after it.
TEST(ElementList, WalksKeysInTheOrderOfTexts) {
  const std::vector<std::wstring> keys = {L"0/0;G", L"0/0;G2", L"0/0;g", L"0/0;\u00c4", L"0/0;\u20ac",
                                          L"1/0;A", L"10/0;A", L"2/0;A", L"0/0;"};
  for (bool reversed : {false, true}) {
    ElementList list;
    if (reversed)
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) list.Add(element(it->c_str()));
    else
      for (const std::wstring& key : keys) list.Add(element(key.c_str()));
    std::vector<std::wstring> walked;
    for (const auto& [key, filed] : list.GetMap()) walked.push_back(key.GetWideText());
    std::vector<std::wstring> expected = keys;
    // The expected order comes from Compare itself, not from a written list. A map ordered by
    // another rule than Compare would walk differently here.
    std::sort(expected.begin(), expected.end(),
              [](const std::wstring& a, const std::wstring& b) { return qorString(a.c_str()).Compare(b.c_str()) < 0; });
    EXPECT_EQ(walked, expected) << (reversed ? "filed backwards" : "filed forwards");
    for (const std::wstring& key : keys) EXPECT_NE(list.Find(key.c_str()), nullptr);
  }
}

}  // namespace
