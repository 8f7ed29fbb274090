// US low-distortion projection records and the lists of CrsUSA: keys, queries, taking
// over a buffer, tags, printing and copies.
#include <gtest/gtest.h>

#include <string>

#include "LdpTestSupport.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/ldp/CrsUSA.h"

namespace {

using ldptest::listXml;
using ldptest::recordXml;
using ldptest::writeFile;

std::wstring idOf(const CRS::Ldp* r) { return r->getId().GetWideText(); }

std::vector<std::wstring> idsOf(const CRS::LdpArray& records) {
  std::vector<std::wstring> ids;
  for (const CRS::Ldp* r : records) ids.push_back(idOf(r) + L"/" + std::to_wstring(r->getElliEpsg()));
  return ids;
}

// A CrsUSA whose current list holds the records of the file, read with the tag.
void load(CRS::CrsUSA& usa, const std::string& name, const std::string& records, const char* tag = "") {
  ASSERT_EQ(usa.readLdpIntoBuf(writeFile(name, listXml(records)).c_str(), tag), 1);
  ASSERT_TRUE(usa.isErrListEmpty());
  usa.takeOverBuf();
}

TEST(CrsUSATest, NewObjectIsEmpty) {
  CRS::CrsUSA usa;
  EXPECT_EQ(usa.size(), 0);
  EXPECT_EQ(usa.getLdp(7019, L"WI Dane"), nullptr);
  EXPECT_TRUE(usa.getAllLdpWithId(L"WI Dane").IsEmpty());
  EXPECT_TRUE(usa.getAllLdpWithTag(L"").IsEmpty());
  EXPECT_TRUE(usa.getAllLdpWithElli(0).IsEmpty());
  EXPECT_TRUE(usa.getAllLdpWithRegEx(L".*").IsEmpty());
  EXPECT_EQ(usa.getLdpVersion(), 0);
  EXPECT_EQ(usa.getLdpVersionBuf(), 0);
  EXPECT_TRUE(usa.getLdpBufDesc().IsEmpty());
  EXPECT_TRUE(usa.isErrListEmpty());
  CRS::LdpTextList lines;
  usa.printAllLdp(&lines);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_TRUE(usa.doTrans(1, 2).IsEmpty());
  EXPECT_TRUE(usa.doTransInv(1, 2).IsEmpty());
  EXPECT_EQ(usa.getCrsDefs(), nullptr);
  EXPECT_EQ(usa.getVersion(), CRS::CrsDefs().getVersion());
  EXPECT_EQ(usa.takeOverBuf(), 1);
  EXPECT_EQ(usa.size(), 0);
}

TEST(CrsUSATest, KeysAreNormalised) {
  struct Case {
    int ellipsoid;
    const wchar_t* id;
    const wchar_t* key;
  } cases[] = {
      {7019, L"WI Dane", L"07019widane"},
      {7019, L"My  LDP//1", L"07019myldp1"},
      {7008, L"a///b", L"07008a/b"},
      {0, L"WI Dane", L""},
      {7019, L"", L""},
      {123456, L"X", L"123456x"},
  };
  for (const Case& c : cases) EXPECT_EQ(CRS::makeLdpKey(c.ellipsoid, c.id), c.key) << c.id;
}

TEST(CrsUSATest, QueriesSelectByIdTagAndEllipsoid) {
  CRS::CrsUSA usa;
  load(usa, "queries_a.xml", recordXml("WI Dane", 7019) + recordXml("Other", 7019), "File A");
  ASSERT_EQ(usa.readLdpIntoBuf(writeFile("queries_b.xml", listXml(recordXml("wi  DANE", 7008))).c_str(), L"B"), 1);
  usa.takeOverBuf();
  ASSERT_EQ(usa.size(), 3);

  ASSERT_NE(usa.getLdp(7019, L"w i dane"), nullptr);
  EXPECT_EQ(idOf(usa.getLdp(7019, L"w i dane")), L"WI Dane");
  EXPECT_EQ(usa.getLdp(4326, L"WI Dane"), nullptr);
  EXPECT_EQ(usa.getLdp(0, L"WI Dane"), nullptr);  // no record has the empty key

  struct Case {
    const char* what;
    CRS::LdpArray found;
    std::vector<std::wstring> ids;
  } cases[] = {
      {"id", usa.getAllLdpWithId(L"Wi Dane "), {L"wi  DANE/7008", L"WI Dane/7019"}},
      {"tag", usa.getAllLdpWithTag(L"File A"), {L"Other/7019", L"WI Dane/7019"}},
      {"tag b", usa.getAllLdpWithTag(L" b"), {L"wi  DANE/7008"}},
      {"every tag", usa.getAllLdpWithTag(L""), {L"wi  DANE/7008", L"Other/7019", L"WI Dane/7019"}},
      {"no tag", usa.getAllLdpWithTag(L"c"), {}},
      {"ellipsoid", usa.getAllLdpWithElli(7008), {L"wi  DANE/7008"}},
      {"every ellipsoid", usa.getAllLdpWithElli(0), {L"wi  DANE/7008", L"Other/7019", L"WI Dane/7019"}},
  };
  for (const Case& c : cases) EXPECT_EQ(idsOf(c.found), c.ids) << c.what;
}

TEST(CrsUSATest, TakeOverMergesAndNamesDuplicates) {
  CRS::CrsUSA usa;
  ASSERT_EQ(usa.readLdpIntoBuf(
                writeFile("merge_a.xml", listXml(recordXml("WI Dane", 7019, "WIDANE"), "First", 4)).c_str(), L""),
            1);
  EXPECT_EQ(usa.getLdpVersionBuf(), 4);
  EXPECT_EQ(usa.getLdpBufDesc(), L"First");
  EXPECT_EQ(usa.takeOverBuf(), 1);
  EXPECT_EQ(usa.getLdpBufDesc(), L"");

  const std::string three = recordXml("A", 7019) + recordXml("wi dane", 7019, "WIDANE") + recordXml("Z", 7019);
  ASSERT_EQ(usa.readLdpIntoBuf(writeFile("merge_b.xml", listXml(three, "Second", 9)).c_str(), L""), 1);
  EXPECT_EQ(usa.takeOverBuf(), 1);  // the last record tried, Z, went in
  EXPECT_EQ(usa.size(), 3);
  EXPECT_EQ(usa.getLdpVersion(), 4);
  const CRS::LdpTextList errors = usa.getErrList();
  ASSERT_EQ(errors.GetCount(), 1);
  EXPECT_EQ(errors[0], L"#ERR202308231942: LDP already exist = wi dane / WIDANE / 7019");
  EXPECT_EQ(idOf(usa.getLdp(7019, L"widane")), L"WI Dane");  // the current record stays
  EXPECT_EQ(usa.getLdpVersionBuf(), 0);
  usa.cleartErrList();
  EXPECT_TRUE(usa.isErrListEmpty());

  // Nothing to take over from.
  EXPECT_EQ(usa.takeOverBuf(), 0);
  EXPECT_EQ(usa.size(), 3);
}

TEST(CrsUSATest, BufferTagsCanBeSetAndCleared) {
  CRS::CrsUSA usa;
  ASSERT_EQ(
      usa.readLdpIntoBuf(writeFile("tags.xml", listXml(recordXml("A", 7019) + recordXml("B", 7019))).c_str(), L"old"),
      1);
  usa.setBufLdpWithTag(L"New  Tag");
  usa.takeOverBuf();
  EXPECT_EQ(usa.getAllLdpWithTag(L"newtag").GetCount(), 2);
  EXPECT_EQ(usa.getAllLdpWithTag(L"old").GetCount(), 0);

  CRS::CrsUSA cleared;
  ASSERT_EQ(cleared.readLdpIntoBuf(writeFile("tags2.xml", listXml(recordXml("A", 7019))).c_str(), L"old"), 1);
  cleared.clearBufLdpTag();
  cleared.takeOverBuf();
  EXPECT_EQ(cleared.getAllLdpWithTag(L"old").GetCount(), 0);
  EXPECT_EQ(cleared.getAllLdpWithTag(L"").GetCount(), 1);
}

TEST(CrsUSATest, PrintsOneLinePerRecord) {
  CRS::CrsUSA usa;
  load(usa, "print.xml", recordXml("WI Dane", 7019, "WIDANE") + recordXml("B", 7008, "BB"));
  CRS::LdpTextList lines;
  usa.printAllLdp(&lines);
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(lines[0], L" | 07008b       | B          | BB         |   7008 |   9807 | County B");
  EXPECT_EQ(lines[1], L" | 07019widane  | WI Dane    | WIDANE     |   7019 |   9807 | County WI Dane");

  testing::internal::CaptureStdout();
  usa.printAllLdp(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(lines[0].GetNarrow()) + std::string(lines[1].GetNarrow()));
}

// Copies own what they hold: the source can go, and changes stay on one side.
TEST(CrsUSATest, CopiesAreDeep) {
  auto* source = new CRS::CrsUSA;
  load(*source, "copy.xml", recordXml("A", 7019));
  CRS::CrsUSA copy(*source);
  ASSERT_EQ(copy.size(), 1);
  CRS::Ldp* mine = copy.getLdp(7019, L"A");
  EXPECT_NE(mine, source->getLdp(7019, L"A"));
  delete source;
  ASSERT_NE(mine->getLatOrigin(), nullptr);
  EXPECT_EQ(mine->getLatOrigin()->angle->dms->deg, 43);

  CRS::Ldp record(*mine);
  EXPECT_NE(record.getLatOrigin(), mine->getLatOrigin());
  EXPECT_NE(record.getLatOrigin()->angle, mine->getLatOrigin()->angle);
  EXPECT_NE(record.getLatOrigin()->angle->dms, mine->getLatOrigin()->angle->dms);
  record.getLatOrigin()->angle->dms->deg = 1;
  EXPECT_EQ(mine->getLatOrigin()->angle->dms->deg, 43);
  record.setLatOrigin(nullptr);
  EXPECT_EQ(record.getLatOrigin(), nullptr);

  CRS::Ldp moved(std::move(record));
  EXPECT_EQ(moved.getId(), L"A");
  EXPECT_NE(moved.getLonOrigin(), nullptr);
  record = moved;
  EXPECT_NE(record.getLonOrigin(), moved.getLonOrigin());
}

}  // namespace
