// The Nas exports: the failure values for a handle that names no drawing and
// for a controller that cannot be used, the parameter text with the size
// query first and its two flags, and an exception inside a locking export,
// which is reported under the export's name and leaves the drawing unlocked.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "NasFixture.h"
#include "api/NasInterface.h"
#include "nas/db/ConnectionRegistry.h"
#include "nas/import/Registration.h"
#include "platform/acad/Alert.h"
#include "shell/Models.h"

namespace {

using namespace nastest;
using NasExports = NasShell;

// The length goes into a single byte, so the text may have at most 255 characters; 256 would wrap
// to a length of 0. Only the characters are copied, without the terminator: "DEBW1" gives length
// 5, and the value initialisation leaves the rest zero.
shortstring shortText(const char* text) {
  shortstring record{};
  record.length = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(record.text, text, record.length);
  return record;
}

TEST_F(NasExports, AHandleWithoutDrawingGivesEachExportsFailureValue) {
  int made_up = 0;
  // The address of a local int is a handle that is not null yet was never given out by _ModelFind,
  // so the second pass goes beyond a plain null check.
  for (ModelHandle model : {static_cast<ModelHandle>(nullptr), static_cast<ModelHandle>(&made_up)}) {
    // Buffer and flags start with values other than empty and false, so that a write by the
    // failing export would show.
    char buffer[8] = "x";
    bool active = true, isStatic = true;
    EXPECT_EQ(NasGetParams(model, buffer, &active, &isStatic), -1);
    EXPECT_STREQ(buffer, "x");
    EXPECT_TRUE(active && isStatic) << "the flags are left alone";
    EXPECT_FALSE(NasSetParams(model, "DataTarget=SQLite", true, false));
    // A size query for a text answers 1 here, the room for the terminator alone, while
    // NasGetParams answers -1; callers cannot test both kinds for the same value.
    EXPECT_EQ(NasGetStyles(model, false, nullptr), 1);
    EXPECT_EQ(NasGetActiveStyle(model).length, 0);
    EXPECT_EQ(NasGetTablesCount(model), -1);
    EXPECT_EQ(NasTableAttrCount(model, shortText("ax_flurstueck")), -1);
    EXPECT_EQ(NasTableRecCount(model, shortText("ax_flurstueck")), 0);
    EXPECT_EQ(NasGetObjectSeparateDrawColor(model, shortText("DEBW1")), 0);
    EXPECT_EQ(NasGetDatabaseName(model, nullptr), 1);
    EXPECT_EQ(NasImportFile(model, "muni.xml", false, nullptr, 0), 0);
    EXPECT_EQ(NasGetCadObjectsFromGmlId(model, shortText("DEBW1"), nullptr), 0);
    EXPECT_EQ(NasGetParcelInfo(model, shortText(""), nullptr), 0);
    EXPECT_EQ(NasTableGetRefList(model, shortText("a"), shortText("b"), shortText("c"), nullptr), 0);
    NasShowAll(model);
  }
  EXPECT_EQ(NasFindLocations(nullptr, nullptr, nullptr, nullptr, nullptr), 1) << "the empty result";
  // NasShowAll gives no value to compare, so the missing alert and the lock count are what is
  // checked of it, for both handles at once.
  EXPECT_TRUE(acad::AlertBox::shown().empty());
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(NasExports, ParametersComeSizeFirstWithBothFlags) {
  ModelHandle model = _ModelFind(document, 23, true);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(NasSetParams(model, "DataTarget=SQLite\r\nDatabase=muni", true, true));
  bool active = false, isStatic = false;
  const int size = NasGetParams(model, nullptr, &active, &isStatic);
  // 17 characters for DataTarget=SQLite, 2 for the line break, 13 for Database=muni and 1 for the
  // terminator.
  EXPECT_EQ(size, 33);
  EXPECT_TRUE(active);
  EXPECT_TRUE(isStatic) << "the flags are written without a buffer too";
  // The size already counts the terminator, so nothing is added; the text is compared through
  // c_str() because the string itself is one character longer than its content.
  std::string text(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(NasGetParams(model, text.data(), &active, &isStatic), size);
  EXPECT_STREQ(text.c_str(), "DataTarget=SQLite\r\nDatabase=muni");
  EXPECT_EQ(NasGetParams(model, nullptr, nullptr, nullptr), size) << "null flags are not written through";
  EXPECT_EQ(data()->GetLockCount(), 0);
  EXPECT_EQ(data()->GetTransactionCount(), 0);
  EXPECT_EQ(data()->GetUpdateCount(), 0);

  // An inactive controller: the usable exports fail, the others answer.
  ASSERT_TRUE(NasSetParams(model, "DataTarget=SQLite\r\nDatabase=muni", false, false));
  EXPECT_EQ(NasGetParcelInfo(model, shortText("DEBW1"), nullptr), 1) << "the empty text of a query that failed";
  EXPECT_EQ(NasGetDatabaseName(model, nullptr), 1);
  EXPECT_TRUE(boxes().empty()) << "an inactive map asks nothing";
}

TEST_F(NasExports, AnExceptionIsReportedUnderTheExportsNameAndTheDrawingUnlocked) {
  qortest::TempFolder folder;
  std::ofstream(folder.file("muni_qorALKIS.sqlite")) << "";
  ModelHandle model = _ModelFind(document, 23, true);
  const std::string text = "DataTarget=SQLite\r\nDatabase=" + folder.file("muni");
  ASSERT_TRUE(NasSetParams(model, text.c_str(), true, false));
  // The redraw after the parameters connected; NasShowAll connects anew.
  nas()->CloseDatabase();
  // The first function creates the reader and throws in its place; the second releases one and can
  // stay empty, as no reader ever comes into being.
  NAS::setConnectionWriterFactory(
      {[](TNas*, bool, bool, const qorString&, const qorString&, uint16_t, const qorString&, const qorString&,
          const qorString&, NAS::ConnectionIF*&) -> NAS::NasReaderIF* { throw std::runtime_error("Treiber fehlt"); },
       [](NAS::NasReaderIF*) {}});
  // Alerts from the set-up are dropped, so the single one expected below can only come from
  // NasShowAll.
  acad::AlertBox::clear();
  NasShowAll(model);
  // The regular registration returns before the first ASSERT, which would leave the test on
  // failure and hand the throwing factory to the tests that follow.
  _RegisterNasImport();
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_EQ(acad::AlertBox::shown()[0], L"qor: Exception in (NasShowAll): \nTreiber fehlt");
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace
