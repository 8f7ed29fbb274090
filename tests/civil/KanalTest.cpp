// The pipe-network bridge's notices and errors: into the document's Civil 3D
// event list where Civil 3D runs, onto the command line elsewhere.
#include "civil/Kanal.h"

#include <gtest/gtest.h>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"
#include "platform/civil/EventList.h"

namespace {

class Kanal : public ::testing::Test {
 protected:
  void SetUp() override {
    document = acad::acDocManagerPtr()->newDocument();
    acad::CommandLine::instance().clearTranscript();
  }
  void TearDown() override {
    delete acad::acrxServiceDictionary()->remove(L"AecBaseServices");
    acad::acDocManagerPtr()->closeAll();
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
  acad::AcApDocument* document = nullptr;
};

TEST_F(Kanal, WithoutCivil3DTextsGoToTheCommandLine) {
  TCivilKanal kanal(document);
  kanal.PutNotice(L"Hinweis");
  kanal.PutNotice(L"");
  kanal.PutError(L"Fehler");
  kanal.PutError(L"");
  EXPECT_EQ(printed(), L"\nqor: Hinweis\nqor-ERR: Fehler\nqor-ERR: ") << "an empty notice writes nothing";
  EXPECT_TRUE(civil::EventList::of(document)->entries().empty());
}

TEST_F(Kanal, WithCivil3DTheyGoToTheDocumentsEventList) {
  acad::acrxRegisterService(L"AecBaseServices");
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  TCivilKanal kanal(document);
  kanal.PutNotice(L"Netz geprüft");
  kanal.PutNotice(L"");
  kanal.PutError(L"Haltung fehlt");
  kanal.PutError(L"");
  EXPECT_EQ(printed(), L"");
  const std::vector<civil::EventEntry>& entries = civil::EventList::of(document)->entries();
  ASSERT_EQ(entries.size(), 3u);
  struct Expected {
    int kind;
    const wchar_t* text;
  };
  const Expected expected[] = {{1, L"Netz geprüft"}, {3, L"Haltung fehlt"}, {3, L""}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].kind, expected[i].kind) << i;
    EXPECT_EQ(entries[i].source, L"qor") << i;
    EXPECT_EQ(entries[i].text, expected[i].text) << i;
  }
  EXPECT_TRUE(civil::EventList::of(other)->entries().empty()) << "each document has its own list";
}

}  // namespace
