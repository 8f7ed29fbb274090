// The presentation objects of the parcels drawn by a pass over the
// municipality with arcs: symbols with their record's rotation and scale,
// texts with rotation, scale and text, line texts without rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "NasDrawFixture.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaPresMan.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace nastest;

class NasSignatureDraw : public NasDraw {
 protected:
  // The one entity drawn under the key.
  acad::AcDbObjectId entityOf(const std::wstring& key) {
    acad::AcDbObjectId found;
    int count = 0;
    for (const Drawn& entity : drawn())
      if (entity.key == key) found = entity.id, ++count;
    EXPECT_EQ(count, 1) << win::Utf8FromWide(key);
    return found;
  }
  std::wstring contentsOf(const std::wstring& key) {
    std::wstring contents;
    TAcadOpenObj* entity = _OpenAcDbObject(database(), entityOf(key), acad::kForRead, L"test");
    if (auto* mtext = entity ? acad::AcDbMText::cast(entity->Object) : nullptr) contents = mtext->contents();
    else
      ADD_FAILURE() << win::Utf8FromWide(key) << " is no text";
    _CloseAcDbObject(&entity, false, L"test");
    return contents;
  }
};

// Parcel numbers come without text, as real data sends them: the text is the
// parcel's number, a fraction stacked as its text signature asks.
TEST_F(NasSignatureDraw, AParcelNumberWithoutTextShowsTheParcelsNumber) {
  sql("UPDATE ax11001_flurstueck SET zae_zaehler = 7, nen_nenner = '9' WHERE gmlid = 'DENW110000000001';"
      "UPDATE ap02341_appto SET sit_schriftinh = NULL WHERE gmlid IN ('DENW260000000001', 'DENW260000000002');");
  ASSERT_EQ(sql("SELECT count(*) FROM ap02341_appto WHERE art_art = 'ZAE_NEN' AND snr_signr = '4111'"), "140\n");
  NAS::NasDbAdapt* adapter = nas()->GetDbAdapt();
  ASSERT_NE(adapter, nullptr);
  ASSERT_TRUE(adapter->getPresMan()->prepDbApPto());
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
  EXPECT_NE(contentsOf(L"0/0;DENW260000000001").find(L"\\S7/9;"), std::wstring::npos)
      << win::Utf8FromWide(contentsOf(L"0/0;DENW260000000001"));
  // Without a denominator the numerator alone, unstacked.
  const std::wstring numerator = contentsOf(L"0/0;DENW260000000002");
  EXPECT_NE(numerator.find(L";3}"), std::wstring::npos) << win::Utf8FromWide(numerator);
  EXPECT_EQ(numerator.find(L"\\S"), std::wstring::npos) << win::Utf8FromWide(numerator);
}

TEST_F(NasSignatureDraw, SymbolsAndTextsCarryTheirRecordsRotationScaleAndText) {
  sql("UPDATE ap02310_apppo SET dwi_drehw = 0.5, ska_skal = 2 WHERE gmlid = 'DENW270000000000';"
      "UPDATE ap02341_appto SET dwi_drehw = 0.25, ska_skal = 1.5 WHERE gmlid = 'DENW260000000001';"
      "UPDATE ap02342_aplto SET _dzdv_tblname = '{ax11001_flurstueck}', ska_skal = 2 WHERE gmlid = "
      "'DENW290000000000';");
  setView(360000, 5620000, 360200, 5620200);
  ASSERT_EQ(pass(), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());

  TAcadOpenObj* open = _OpenAcDbObject(database(), entityOf(L"0/0;DENW270000000000"), acad::kForRead, L"test");
  ASSERT_NE(open, nullptr);
  auto* symbol = acad::AcDbBlockReference::cast(open->Object);
  ASSERT_NE(symbol, nullptr);
  EXPECT_NEAR(symbol->rotation(), 0.5, 1e-9);
  EXPECT_EQ(symbol->scaleFactors().sx, 2.0);
  _CloseAcDbObject(&open, false, L"test");

  struct Text {
    double rotation, height;
    std::wstring contents;
  };
  const auto textOf = [&](const std::wstring& key) {
    Text text{};
    TAcadOpenObj* entity = _OpenAcDbObject(database(), entityOf(key), acad::kForRead, L"test");
    EXPECT_NE(entity, nullptr) << win::Utf8FromWide(key);
    if (auto* mtext = entity ? acad::AcDbMText::cast(entity->Object) : nullptr)
      text = {mtext->rotation(), mtext->textHeight(), mtext->contents()};
    else
      ADD_FAILURE() << win::Utf8FromWide(key) << " is no text";
    _CloseAcDbObject(&entity, false, L"test");
    return text;
  };
  // A text of scale 1 and rotation 0 of the same signature beside them.
  const Text plain = textOf(L"0/0;DENW260000000000");
  EXPECT_NEAR(plain.rotation, 0.0, 1e-12);
  const Text turned = textOf(L"0/0;DENW260000000001");
  EXPECT_NEAR(turned.rotation, 0.25, 1e-9);
  EXPECT_NEAR(turned.height, 1.5 * plain.height, 1e-9);
  EXPECT_NE(turned.contents.find(L";2}"), std::wstring::npos) << win::Utf8FromWide(turned.contents);
  const Text street = textOf(L"0/0;DENW290000000000");
  EXPECT_NEAR(street.rotation, 0.0, 1e-12) << "a line text has no rotation of its own";
  EXPECT_NEAR(street.height, 2 * plain.height, 1e-9);
  EXPECT_NE(street.contents.find(L"Hauptstraße"), std::wstring::npos) << win::Utf8FromWide(street.contents);

  // The same window again: what is drawn stays, nothing is drawn twice.
  const std::size_t before = drawn().size();
  EXPECT_EQ(pass(), TDrawViewResult::NothingDrawn);
  EXPECT_EQ(drawn().size(), before);
}

}  // namespace
