// The frame of the exports: the five handlers and their alerts, the module
// state and the document lock on every way out, the deviations, the 256-byte
// record and the copy protocol of text results.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "api/ExportFrame.h"
#include "shell/Models.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Documents.h"
#include "platform/mfc/Exceptions.h"
#include "support/KernelShell.h"

namespace {

// Most frame tests hand _ExportRun or _ExportRunVoid a lambda in place of an export's work, note
// the module state or lock depth inside it, and compare them with what is left once the call is
// over. The later tests call _ExportShortString and _ExportString directly. There a call with a
// null buffer stores the answered size under a TExportResultKey, and the next call with a buffer
// uses that size up, so the order of calls within a test decides each result. Alerts, module state
// and document come from the shared shell.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ExportFrame : public qortest::KernelShell {
 protected:
  static std::vector<std::wstring> alerts() { return acad::AlertBox::shown(); }
  const char* moduleState() const { return mfc::AfxGetModuleState()->moduleName; }
};

// A string literal cannot be cast to char* by static_cast, so a writable array is needed to throw
// that type. It stands at namespace scope because the lambda that throws it captures nothing.
char thrownText[] = "Puffer voll";

TEST_F(ExportFrame, EachCaughtKindShowsOneAlertWithItsDetailAndReturnsTheFailureValue) {
  struct Case {
    const char* kind;
    // A plain function pointer holds each lambda, which works only as long as none of them
    // captures anything.
    void (*raise)();
    std::wstring alert;
  } const cases[] = {
      {"int", [] { throw 7; }, L"qor: Exception in (ProgressInit): \nunknown reason"},
      {"char*", [] { throw static_cast<char*>(thrownText); }, L"qor: Exception in (ProgressInit): \nPuffer voll"},
      {"const char*", [] { throw "Datei fehlt"; }, L"qor: Exception in (ProgressInit): \nDatei fehlt"},
      {"CException*", [] { throw new mfc::CSimpleException(L"Zugriff verweigert"); },
       L"qor: Exception in (ProgressInit): \nZugriff verweigert"},
      {"CException* without message", [] { throw new mfc::CSimpleException(); },
       L"qor: Exception in (ProgressInit)"},
      {"std::exception", [] { throw std::out_of_range("index 9"); }, L"qor: Exception in (ProgressInit): \nindex 9"},
  };
  ModelHandle model = GetBaseModelHandle(document);
  // The depth before the runs is the measure for the host lock, so the check does not depend on
  // its being zero here.
  const int locks = document->lockDepth();
  for (const Case& c : cases) {
    // Without this the second case would find two alerts and fail the count of one.
    acad::AlertBox::clear();
    const char* during = nullptr;
    const int result = _ExportRun("ProgressInit", 0, [&](int&) {
      // The lock is a local of the work, so the exception has to unwind it before the frame
      // reports.
      TDocumentLock lock(_ModelGetDocument(model));
      during = moduleState();
      c.raise();
    });
    // No case stores into the result, so the preset 0 comes back as the failure value.
    EXPECT_EQ(result, 0) << c.kind;
    ASSERT_EQ(alerts().size(), 1u) << c.kind;
    EXPECT_EQ(alerts()[0], c.alert) << c.kind;
    EXPECT_STREQ(during, "qorApp") << c.kind;
    EXPECT_STREQ(moduleState(), "cadhost") << c.kind;
    EXPECT_EQ(data()->GetLockCount(), 0) << c.kind;
    EXPECT_EQ(document->lockDepth(), locks) << c.kind << ": the host lock is released";
  }
}

// The result starts as the second argument and is handed to the work by reference. A throw does
// not reset it, so the caller gets whatever it held at that moment.
TEST_F(ExportFrame, AfterACaughtExceptionTheResultHoldsWhatTheWorkStored) {
  EXPECT_EQ(_ExportRun("ColorConvertColor", 0x123456u,
                       [](unsigned&) -> void { throw 1; }),
            0x123456u)
      << "the preset, here the given colour";
  EXPECT_EQ(_ExportRun("ModulGetVersion", 0,
                       [](int& result) {
                         // The 4 replaces the preset 0 before the throw. A frame that answered its
                         // preset after a failure would give 0 here.
                         result = 4;
                         throw 1;
                       }),
            4);
}

// No handler of the frame stops the exception under this name, so EXPECT_THROW is the place that
// catches it. Lock and module state must therefore be undone while the exception passes through.
TEST_F(ExportFrame, UnguardedExportLetsTheExceptionThroughWithLockAndStateRestored) {
  ModelHandle model = GetBaseModelHandle(document);
  EXPECT_THROW(_ExportRun("ModelGet", static_cast<ModelHandle>(nullptr),
                          [&](ModelHandle&) {
                            TDocumentLock lock(_ModelGetDocument(model));
                            throw std::runtime_error("through");
                          }),
               std::runtime_error);
  EXPECT_TRUE(alerts().empty());
  EXPECT_STREQ(moduleState(), "cadhost");
  EXPECT_EQ(data()->GetLockCount(), 0);
  EXPECT_EQ(document->lockDepth(), 0);
}

TEST_F(ExportFrame, DirectExportKeepsTheCallersModuleState) {
  const char* during = nullptr;
  _ExportRunVoid("SoundPlayDone", [&] { during = moduleState(); });
  EXPECT_STREQ(during, "cadhost");
  // The work is the same as before and only the name differs, so the name decides whether the
  // module state is switched.
  _ExportRunVoid("ModelGetCount", [&] { during = moduleState(); });
  EXPECT_STREQ(during, "qorApp");
}

TEST_F(ExportFrame, NestedExportsLockTheHostOnce) {
  ModelHandle model = GetBaseModelHandle(document);
  // The start value -1 can come from neither counter, so a work that never ran fails the checks.
  int innerDepth = -1, innerCount = -1;
  _ExportRunVoid("ModulGetVersion", [&] {
    TDocumentLock outer(_ModelGetDocument(model));
    _ExportRunVoid("ModulSetVersion", [&] {
      TDocumentLock inner(_ModelGetDocument(model));
      // Both locks are alive here: the data counts 2, while the host was locked by the outer one
      // alone and stays at 1.
      innerDepth = document->lockDepth();
      innerCount = data()->GetLockCount();
    });
  });
  EXPECT_EQ(innerDepth, 1);
  EXPECT_EQ(innerCount, 2);
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(ExportFrame, ShortStringCutsAtTwoHundredFiftyFiveAndZeroFills) {
  const std::string longText(300, 'x');
  // Of the 300 characters 255 fit behind the length byte, and the last 45 are dropped.
  const shortstring cut = _ExportShortString(qorString(longText.c_str()));
  EXPECT_EQ(cut.length, 255);
  EXPECT_EQ(std::string(cut.text, 255), longText.substr(0, 255));

  const shortstring empty = _ExportShortString(qorString());
  const unsigned char zeros[256] = {};
  // Comparing the whole record covers the length and each text byte, so leftovers of memory would
  // show.
  EXPECT_EQ(std::memcmp(&empty, zeros, sizeof empty), 0);

  const shortstring shortText = _ExportShortString(qorString("abc"));
  EXPECT_EQ(shortText.length, 3);
  for (int i = 3; i < 255; ++i) ASSERT_EQ(shortText.text[i], '\0') << i;

  shortstring withZero = {};
  withZero.length = 4;
  // The length 4 counts the zero byte in the middle, and memcpy is used because a string copy
  // would end there. Reading back skips the zero and goes on, which gives "abc".
  std::memcpy(withZero.text, "a\0bc", 4);
  EXPECT_EQ(qorString::FromShortString(withZero).GetNarrowText(), "abc");
}

TEST_F(ExportFrame, TextResultGivesTheSizeThenTheTextAndNeverWritesPastTheAnsweredSize) {
  const TExportResultKey key = TExportResultKey("ModulGetName", document).Add(this);
  // Five characters and the terminator make 6, which is now remembered for this key.
  EXPECT_EQ(_ExportString(key, qorString("Kanal"), nullptr), 6);
  // Exactly the size answered, on the heap, so that a write past it is caught
  // by the address sanitizer.
  auto buffer = std::make_unique<char[]>(6);
  EXPECT_EQ(_ExportString(key, qorString("Kanal"), buffer.get()), 6);
  EXPECT_STREQ(buffer.get(), "Kanal");

  // The text grows between the two calls.
  EXPECT_EQ(_ExportString(key, qorString("Kanal"), nullptr), 6);
  buffer = std::make_unique<char[]>(6);
  std::memset(buffer.get(), '#', 6);
  // The text needs 12 + 1 = 13 bytes but 6 were answered before, so only the terminator is
  // written, at the front.
  EXPECT_EQ(_ExportString(key, qorString("Kanalplanung"), buffer.get()), 13) << "the size now needed";
  EXPECT_EQ(buffer[0], '\0') << "an empty text";
  EXPECT_EQ(std::string(buffer.get() + 1, 5), "#####") << "nothing else written";
  buffer = std::make_unique<char[]>(13);
  // The refused call already answered 13, so the retry needs no further call with a null buffer.
  EXPECT_EQ(_ExportString(key, qorString("Kanalplanung"), buffer.get()), 13);
  EXPECT_STREQ(buffer.get(), "Kanalplanung") << "a buffer of the new size takes it";

  // A shrunk text is copied; so is a text for a caller that never asked.
  EXPECT_EQ(_ExportString(key, qorString("Kanalplanung"), nullptr), 13);
  // 13 bytes were promised and "Netz" needs 5, so it fits; the answer is the size needed, not the
  // one remembered.
  EXPECT_EQ(_ExportString(key, qorString("Netz"), buffer.get()), 5);
  EXPECT_STREQ(buffer.get(), "Netz");
  char fixed[64];
  // This key was never asked for a size, so there is nothing to compare with and the text is
  // copied whole. The caller's array must be large enough by itself.
  EXPECT_EQ(_ExportString(TExportResultKey("ModulGetName", document).Add(&fixed), qorString("Leitung"), fixed), 8);
  EXPECT_STREQ(fixed, "Leitung");
}

TEST_F(ExportFrame, RememberedSizeBelongsToItsKeyOnly) {
  int first = 0, second = 0;
  const TExportResultKey a = TExportResultKey("CommandGetCaption", nullptr).Add(&first);
  const TExportResultKey b = TExportResultKey("CommandGetCaption", nullptr).Add(&second);
  const TExportResultKey named = TExportResultKey("CommandGetCaption", nullptr).Add(&first).Add("x");
  EXPECT_EQ(_ExportString(a, qorString("ab"), nullptr), 3);
  char buffer[32];
  // Had this key shared the entry of the first one, 7 against the remembered 3 would have left the
  // buffer empty.
  EXPECT_EQ(_ExportString(b, qorString("abcdef"), buffer), 7) << "another handle";
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(_ExportString(named, qorString("abcdef"), buffer), 7) << "another name";
  EXPECT_STREQ(buffer, "abcdef");
  // The entry still holds 3 after the two fetches under other keys, so those did not use it up.
  EXPECT_EQ(_ExportString(a, qorString("abcdef"), buffer), 7);
  EXPECT_STREQ(buffer, "") << "the remembered size of its own key";
}

TEST_F(ExportFrame, RememberedSizesAreBoundedOldestFirstAndAskingAgainMakesOneTheLatest) {
  // Sixty-four sizes are kept; the keys differ by their handle.
  int handles[66] = {};
  const auto key = [&](int i) { return TExportResultKey("ModulGetName", nullptr).Add(&handles[i]); };
  // The fetch tells whether a size was remembered: "abcdef" needs 7, so a remembered 3 gives the
  // empty text and no entry gives the whole one. The "#" would show a buffer left untouched.
  const auto fetch = [&](int i) {
    char buffer[32] = "#";
    _ExportString(key(i), qorString("abcdef"), buffer);
    return std::string(buffer);
  };
  for (int i = 0; i < 64; ++i) ASSERT_EQ(_ExportString(key(i), qorString("ab"), nullptr), 3);
  // Asked again, the first is the latest: the next new one pushes out the second.
  ASSERT_EQ(_ExportString(key(0), qorString("ab"), nullptr), 3);
  // The list is full with 64 entries, and handle 1 is the oldest since handle 0 was asked again.
  ASSERT_EQ(_ExportString(key(64), qorString("ab"), nullptr), 3);
  EXPECT_EQ(fetch(1), "abcdef") << "pushed out: copied whole";
  EXPECT_EQ(fetch(0), "") << "still remembered";
  EXPECT_EQ(fetch(0), "abcdef") << "taken by the first fetch";
  // All the others are still there, so exactly one was pushed out, and fetching the forgotten key
  // 1 displaced none of them.
  for (int i = 2; i <= 64; ++i) EXPECT_EQ(fetch(i), "") << i;
  EXPECT_EQ(fetch(65), "abcdef") << "never asked";
}

TEST_F(ExportFrame, KeysOfLongTextsDifferToTheLastCharacter) {
  const std::string path(300, 'p');
  // The joined path is a temporary that ends with this statement, so the key must have taken over
  // what it needs by then.
  const TExportResultKey a = TExportResultKey("ApplFindLib", document).Add((path + "a").c_str());
  const TExportResultKey b = TExportResultKey("ApplFindLib", document).Add((path + "b").c_str());
  const TExportResultKey copy = a;
  char buffer[32];
  EXPECT_EQ(_ExportString(a, qorString("ab"), nullptr), 3);
  // The two texts have 301 characters and differ in the last one alone. A key that kept only a
  // beginning would find the size 3 here and leave the buffer empty.
  EXPECT_EQ(_ExportString(b, qorString("abcdef"), buffer), 7);
  EXPECT_STREQ(buffer, "abcdef") << "another text";
  EXPECT_EQ(_ExportString(copy, qorString("abcdef"), buffer), 7);
  EXPECT_STREQ(buffer, "") << "the copy is the same key";
  // A short key after the long one in the same place of the list.
  const TExportResultKey shortKey = TExportResultKey("ApplFindLib", document).Add("a");
  EXPECT_EQ(_ExportString(shortKey, qorString("ab"), nullptr), 3);
  // The fetch through the copy used up the long key's size, so this text is copied whole and the
  // short key's entry is left alone.
  EXPECT_EQ(_ExportString(a, qorString("abcdef"), buffer), 7);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(_ExportString(shortKey, qorString("abcdef"), buffer), 7);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
