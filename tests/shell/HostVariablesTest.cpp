// Host variables through the host's variable interface and the two names the
// drawing serves, and the kernel's program variables in "qorVars".
#include "shell/HostVariables.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "dbopen/Dictionaries.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Editor.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace {

using acad::AcDbAnnotationScale;
using acad::AcDbDatabase;

// The unnamed namespace keeps this constant local to the file, so another test file can use the
// same name for its own.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Tests host variables, the drawing's own values and the program variables against one open
// document. Several calls take another database or none, to show which of them really depend on
// the database given.
class HostVariables : public qortest::KernelShell {
 protected:
  // Host variables are global, so changes such as OSMODE or LTSCALE are undone before the document
  // goes away.
  void TearDown() override {
    acad::acedResetSystemVariables();
    KernelShell::TearDown();
  }
  AcDbDatabase* db() const { return document->database(); }
  // Reads the variable straight from the host, past the functions under test, and so shows the
  // signed 16-bit number it really holds.
  static short hostShort(const wchar_t* name) {
    acad::resbuf value{};
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_EQ(acad::acedGetVar(name, &value), acad::RTNORM);
    return value.resval.rint;
  }
  // The factor of a scale is paper units divided by drawing units: 1 and 0.5 give 2. Adding a
  // scale does not make it the current one.
  static void addScale(AcDbDatabase* database, const wchar_t* name, double paper, double drawing) {
    AcDbAnnotationScale scale;
    scale.setName(name);
    scale.setPaperUnits(paper);
    scale.setDrawingUnits(drawing);
    ASSERT_EQ(database->objectContextManager()
                  ->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION)
                  ->addContext(&scale),
              acad::eOk);
  }
  static std::wstring currentScale(AcDbDatabase* database) {
    // The host hands over a new object that the caller has to free, hence the unique_ptr. It may
    // be null, and then the name stays empty.
    const std::unique_ptr<AcDbAnnotationScale> scale(database->cannoscale());
    acad::AcString name;
    if (scale) scale->getName(name);
    return name.kwszPtr();
  }
};

TEST_F(HostVariables, IntegersTravelAs16Bits) {
  EXPECT_TRUE(acadSetVarAsInt(db(), L"OSMODE", -1));
  // The host stores -1 as 0xFFFF, and the reader takes the 16 bits as unsigned. A negative value
  // therefore does not come back as it was written.
  EXPECT_EQ(acadGetVarAsInt(db(), L"OSMODE"), 65535);
  EXPECT_TRUE(acadSetVarAsInt(db(), L"OSMODE", 65535));
  // Writing 65535 stores the same bits as -1, which makes the two inputs interchangeable.
  EXPECT_EQ(hostShort(L"OSMODE"), -1);
  EXPECT_TRUE(acadSetVarAsInt(db(), L"OSMODE", 0x10007));
  EXPECT_EQ(hostShort(L"OSMODE"), 7) << "the low 16 bits";
  EXPECT_EQ(printed(), L"");
}

TEST_F(HostVariables, ValuesOfAnotherTypeReadAsNothing) {
  struct Case {
    const wchar_t* name;
    int asInt;
    double asDouble;
    const wchar_t* asString;
  };
  // One variable each of integer, real, text and point type. Only the reader of the matching type
  // gets a value, the others get 0 or an empty string. INSBASE is a point and suits none of the
  // three.
  const Case cases[] = {
      {L"FILEDIA", 1, 0, L""},
      {L"LTSCALE", 0, 1, L""},
      {L"CLAYER", 0, 0, L"0"},
      {L"INSBASE", 0, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.name));
    EXPECT_EQ(acadGetVarAsInt(db(), c.name), c.asInt);
    EXPECT_EQ(acadGetVarAsDouble(db(), c.name), c.asDouble);
    EXPECT_EQ(acadGetVarAsString(db(), c.name), c.asString);
  }
  EXPECT_EQ(printed(), L"") << "no value of the type asked for is no error";
}

TEST_F(HostVariables, HostRefusalsAreReported) {
  struct Case {
    // Each call returns true if a value arrived or was written, so the same EXPECT_FALSE holds for
    // readers and writers.
    std::function<bool()> call;
    const wchar_t* message;
  };
  // The lower-case cannoscalevalue is not served by the drawing and goes to the host, which
  // refuses the write. SAVENAME is refused as well because the host does not let it be set.
  const Case cases[] = {
      {[this] { return acadGetVarAsInt(db(), L"KEINEVAR") != 0; }, L"acadGetVarAsInt: error acedGetVar (KEINEVAR-"},
      {[this] { return acadGetVarAsDouble(db(), L"KEINEVAR") != 0; },
       L"acadGetVarAsDouble: error acedGetVar (KEINEVAR-"},
      {[this] { return !acadGetVarAsString(db(), L"KEINEVAR").IsEmpty(); },
       L"acadGetVarAsString: error acedGetVar (KEINEVAR-"},
      {[this] { return acadSetVarAsInt(db(), L"KEINEVAR", 1); }, L"acadSetVarAsInt: error acedSetVar (KEINEVAR-"},
      {[this] { return acadSetVarAsDouble(db(), L"cannoscalevalue", 3); },
       L"acadSetVarAsDouble: error acedSetVar (cannoscalevalue-"},
      {[this] { return acadSetVarAsString(db(), L"SAVENAME", L"x.dwg"); },
       L"acadSetVarAsString: error acedSetVar (SAVENAME-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.message));
    clearPrinted();
    EXPECT_FALSE(c.call());
    // Only the start of the message is compared here. The part after the hyphen describes the
    // error and is checked separately below.
    EXPECT_NE(printed().find(c.message), std::wstring::npos) << win::Utf8FromWide(printed());
  }
  // The text of the host's result code ends the message.
  clearPrinted();
  // Cleared so that an error number left by an earlier call cannot get into the expected text.
  errno = 0;
  acadGetVarAsInt(db(), L"KEINEVAR");
  EXPECT_NE(printed().find(L"(KEINEVAR-Error: Unknown error! (RTERROR))"), std::wstring::npos);
}

TEST_F(HostVariables, TheDrawingServesItsProjectNameAndAnnotationScale) {
  // A drawing that is not the current document's answers for itself; the names
  // in another case are ordinary variables of the current document.
  AcDbDatabase other;
  EXPECT_TRUE(acadSetVarAsString(&other, L"PROJECTNAME", L"Kläranlage"));
  EXPECT_EQ(other.projectName(), L"Kläranlage");
  EXPECT_TRUE(acadSetVarAsString(db(), L"PROJECTNAME", L"Ortsnetz"));
  // Both drawings now have a name of their own, so a mix-up of the two databases would show here.
  EXPECT_EQ(acadGetVarAsString(&other, L"PROJECTNAME"), L"Kläranlage");
  // In lower case the name is an ordinary host variable. The database argument has no influence,
  // and the current document's Ortsnetz comes back although the other drawing is passed.
  EXPECT_EQ(acadGetVarAsString(&other, L"projectname"), L"Ortsnetz");
  EXPECT_EQ(acadGetVarAsString(nullptr, L"PROJECTNAME"), L"");
  // Without a database there is nowhere to keep the name. The call fails quietly, and the check at
  // the end finds nothing printed.
  EXPECT_FALSE(acadSetVarAsString(nullptr, L"PROJECTNAME", L"x"));

  addScale(&other, L"1:500", 1, 0.5);
  EXPECT_TRUE(acadSetVarAsDouble(&other, L"CANNOSCALEVALUE", 2));
  // The setter looks for a scale with the wanted factor: 1 / 0.5 is 2, so 1:500 becomes current in
  // this drawing only.
  EXPECT_EQ(currentScale(&other), L"1:500");
  EXPECT_EQ(acadGetVarAsDouble(&other, L"CANNOSCALEVALUE"), 2);
  EXPECT_EQ(acadGetVarAsDouble(&other, L"cannoscalevalue"), 1) << "the current document's";
  EXPECT_EQ(acadGetVarAsDouble(nullptr, L"CANNOSCALEVALUE"), 0);
  EXPECT_EQ(printed(), L"");
}

TEST_F(HostVariables, AnnotationScaleIsSetToAScaleOfTheFactor) {
  addScale(db(), L"1:500", 1, 0.5);
  ASSERT_EQ(acadGetVarAsDouble(db(), L"CANNOSCALEVALUE"), 1);

  // The current factor: nothing is written.
  EXPECT_TRUE(acadSetVarAsDouble(db(), L"CANNOSCALEVALUE", 1 + 0.5e-8));
  // The new scale is an object (DBMOD 1); the settings stay unchanged.
  EXPECT_EQ(db()->dbmod() & acad::AcDbDatabase::kDbmodVariables, 0);
  EXPECT_TRUE(acadSetVarAsDouble(db(), L"CANNOSCALEVALUE", 2));
  EXPECT_EQ(currentScale(db()), L"1:500");
  // A factor without a scale gets one of its own; the factor 0 none.
  EXPECT_TRUE(acadSetVarAsDouble(db(), L"CANNOSCALEVALUE", 4));
  EXPECT_EQ(currentScale(db()), L"1:250 (m)");
  // No scale can have the factor 0, so the call fails and the current scale stays what it was.
  EXPECT_FALSE(acadSetVarAsDouble(db(), L"CANNOSCALEVALUE", 0));
  EXPECT_EQ(currentScale(db()), L"1:250 (m)");
  EXPECT_TRUE(acadSetVarAsDouble(db(), L"CANNOSCALEVALUE", 2));
  EXPECT_EQ(currentScale(db()), L"1:500");

  // A current scale without drawing units gives no factor.
  addScale(db(), L"leer", 1, 0);
  AcDbAnnotationScale empty;
  // Only the name is set, because the host finds the scale in its collection by name. The units
  // come from the entry added above.
  empty.setName(L"leer");
  ASSERT_EQ(db()->setCannoscale(&empty), acad::eOk);
  EXPECT_EQ(acadGetVarAsDouble(db(), L"CANNOSCALEVALUE"), 0);
  EXPECT_NE(printed().find(L"acadGetVarAsDouble: error getting cannoscale (eInvalidInput)"), std::wstring::npos);
  // No current scale at all: 0, silently.
  clearPrinted();
  // Taking the current scale out of the collection leaves the drawing without one.
  db()->objectContextManager()->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION)->removeContext(L"leer");
  EXPECT_EQ(acadGetVarAsDouble(db(), L"CANNOSCALEVALUE"), 0);
  EXPECT_EQ(printed(), L"");

  // Other reals are written unless they hold the value already.
  EXPECT_TRUE(acadSetVarAsDouble(db(), L"LTSCALE", 2.5));
  EXPECT_EQ(acadGetVarAsDouble(db(), L"LTSCALE"), 2.5);
}

TEST_F(HostVariables, ProgramVariablesLiveInTheDrawing) {
  acad::AcDbObjectId vars;
  // A variable that does not exist gives the caller's fallback, so the same name may read
  // differently with another fallback.
  EXPECT_EQ(qorGetVarAsInt(db(), L"QORTRANSACT", 7), 7);
  EXPECT_EQ(qorGetVarAsString(db(), L"QORCRS", L"keins"), L"keins");
  EXPECT_FALSE(_GetVarsDict(db(), vars, false)) << "reading makes nothing";

  EXPECT_TRUE(qorSetVarAsInt(db(), L"QORTRANSACT", 2));
  EXPECT_TRUE(_GetVarsDict(db(), vars, false)) << "the first write makes the dictionary";
  EXPECT_EQ(qorGetVarAsInt(db(), L"QORTRANSACT", 7), 2);
  // An entry holds an integer and a string side by side. The integer has been written, so the
  // entry exists, and its empty string is returned instead of the fallback.
  EXPECT_EQ(qorGetVarAsString(db(), L"QORTRANSACT", L"keins"), L"") << "the entry's own string";
  EXPECT_TRUE(qorSetVarAsString(db(), L"QORTRANSACT", L"Text"));
  EXPECT_EQ(qorGetVarAsInt(db(), L"QORTRANSACT", 7), 2) << "the string leaves the integer";
  // Names are free text: a blank and a slash are accepted as part of the key and also survive
  // saving.
  EXPECT_TRUE(qorSetVarAsString(db(), L"Mein Wert/1", L"Grenzpunkt Süd"));
  // Written after the string, so the reopened drawing has to hold both -5 and Text. The negative
  // number comes back as such, unlike the host's 16-bit integers.
  EXPECT_TRUE(qorSetVarAsInt(db(), L"QORTRANSACT", -5));
  EXPECT_EQ(printed(), L"");

  // Saved and opened again.
  qortest::TempFolder folder;
  const std::wstring file = win::WideFromUtf8(folder.file("Variablen.dwg"));
  ASSERT_EQ(acad::acDocManagerPtr()->saveDocument(document, file.c_str()), acad::eOk);
  // The file is opened as a second document with a database of its own. The values below therefore
  // come from the file and not from the memory of the first one.
  acad::AcApDocument* opened = acad::acDocManagerPtr()->openDocument(file.c_str());
  ASSERT_NE(opened, nullptr) << win::Utf8FromWide(acad::acDocManagerPtr()->lastError());
  EXPECT_EQ(qorGetVarAsInt(opened->database(), L"QORTRANSACT", 7), -5);
  EXPECT_EQ(qorGetVarAsString(opened->database(), L"QORTRANSACT", L""), L"Text");
  EXPECT_EQ(qorGetVarAsString(opened->database(), L"Mein Wert/1", L""), L"Grenzpunkt Süd");
  // QORLCRS was not written in this test, so a reopened drawing still answers with the fallback
  // for it.
  EXPECT_EQ(qorGetVarAsInt(opened->database(), L"QORLCRS", 3), 3);
}

}  // namespace
