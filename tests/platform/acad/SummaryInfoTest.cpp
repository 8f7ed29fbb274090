// The drawing's properties: custom properties by index and key, the author and
// the project name, filed with the drawing; saving over a file with its backup
// and without losing it when the save fails.
#include "platform/acad/SummaryInfo.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

std::unique_ptr<AcDbDatabaseSummaryInfo> summaryOf(AcDbDatabase* database) {
  AcDbDatabaseSummaryInfo* info = nullptr;
  EXPECT_EQ(acdbGetSummaryInfo(database, info), eOk);
  return std::unique_ptr<AcDbDatabaseSummaryInfo>(info);
}

std::wstring text(const AcString& value) { return value.kwszPtr(); }

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(SummaryInfo, CustomPropertiesByIndexAndKey) {
  AcDbDatabase database;
  auto info = summaryOf(&database);
  EXPECT_EQ(info->database(), &database);
  EXPECT_EQ(info->numCustomInfo(), 0);
  EXPECT_EQ(info->addCustomSummaryInfo(L"Firma-Name1", L"Ingenieurbüro Nord"), eOk);
  EXPECT_EQ(info->addCustomSummaryInfo(L"AG-Name1", L""), eOk);
  EXPECT_EQ(info->addCustomSummaryInfo(L"Firma-Name1", L"zweimal"), eDuplicateKey);
  EXPECT_EQ(info->addCustomSummaryInfo(L"", L"x"), eInvalidInput);
  EXPECT_EQ(info->setCustomSummaryInfo(L"AG-Ort", L"Kiel"), eKeyNotFound) << "setting never adds";
  EXPECT_EQ(info->setCustomSummaryInfo(L"firma-name1", L"x"), eKeyNotFound) << "keys compare exactly";
  EXPECT_EQ(info->numCustomInfo(), 2);
  EXPECT_EQ(info->setCustomSummaryInfo(L"AG-Name1", L"Stadt Kiel"), eOk);

  AcString key, value;
  ASSERT_EQ(info->getCustomSummaryInfo(1, key, value), eOk);
  EXPECT_EQ(text(key), L"AG-Name1");
  EXPECT_EQ(text(value), L"Stadt Kiel");
  EXPECT_EQ(info->getCustomSummaryInfo(2, key, value), eInvalidIndex);
  EXPECT_EQ(info->setCustomSummaryInfo(1, L"Firma-Name1", L"x"), eDuplicateKey) << "another entry has that key";
  ASSERT_EQ(info->getCustomSummaryInfo(L"Firma-Name1", value), eOk);
  EXPECT_EQ(text(value), L"Ingenieurbüro Nord");
  EXPECT_EQ(info->getCustomSummaryInfo(L"AG-Ort", value), eKeyNotFound);
  EXPECT_EQ(info->deleteCustomSummaryInfo(L"AG-Ort"), eKeyNotFound);
  EXPECT_EQ(info->deleteCustomSummaryInfo(0), eOk);
  EXPECT_EQ(info->numCustomInfo(), 1);

  EXPECT_EQ(summaryOf(&database)->numCustomInfo(), 0) << "a copy: nothing reaches the drawing before the put";
  EXPECT_EQ(database.dbmod(), 0);
  ASSERT_EQ(acdbPutSummaryInfo(info.get()), eOk);
  EXPECT_EQ(summaryOf(&database)->numCustomInfo(), 1);
  EXPECT_NE(database.dbmod(), 0) << "the drawing changed";
  acdbSetDbmod(&database, 0);
  ASSERT_EQ(acdbPutSummaryInfo(info.get()), eOk);
  EXPECT_EQ(database.dbmod(), 0) << "storing the same properties changes nothing";
  EXPECT_EQ(acdbGetSummaryInfo(nullptr, *std::make_unique<AcDbDatabaseSummaryInfo*>()), eNullObjectPointer);
  EXPECT_EQ(acdbPutSummaryInfo(nullptr), eNullObjectPointer);
}

TEST(SummaryInfo, SurvivesSaveAndOpenWithTheProjectName) {
  qortest::TempFolder folder;
  const std::wstring path = fromUtf8(folder.file("Plan.dwg"));
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* document = manager.newDocument();
  auto info = summaryOf(document->database());
  info->setAuthor(L"M. Müller");
  info->setTitle(L"Lageplan");
  info->addCustomSummaryInfo(L"Firma-Zusatz3", L"Büro Süd");
  ASSERT_EQ(acdbPutSummaryInfo(info.get()), eOk);
  resbuf project;
  project.restype = RTSTR;
  acutNewString(L"Nordtangente", project.resval.rstring);
  ASSERT_EQ(acedSetVar(L"PROJECTNAME", &project), RTNORM);
  delete[] project.resval.rstring;
  EXPECT_EQ(document->database()->projectName(), L"Nordtangente") << "the drawing's own";
  ASSERT_EQ(manager.saveDocument(document, path.c_str()), eOk);
  manager.closeAll();

  AcApDocument* reopened = manager.openDocument(path.c_str());
  ASSERT_NE(reopened, nullptr) << manager.lastError();
  auto read = summaryOf(reopened->database());
  AcString value;
  read->getAuthor(value);
  EXPECT_EQ(text(value), L"M. Müller");
  read->getTitle(value);
  EXPECT_EQ(text(value), L"Lageplan");
  ASSERT_EQ(read->getCustomSummaryInfo(L"Firma-Zusatz3", value), eOk);
  EXPECT_EQ(text(value), L"Büro Süd");
  resbuf name;
  ASSERT_EQ(acedGetVar(L"PROJECTNAME", &name), RTNORM);
  EXPECT_EQ(std::wstring(name.resval.rstring), L"Nordtangente");
  delete[] name.resval.rstring;
  manager.closeAll();
  acedResetSystemVariables();
}

TEST(SummaryInfo, DrawingOfTheFirstFormatReadsWithoutProperties) {
  AcDbDatabase written;
  auto info = summaryOf(&written);
  info->setAuthor(L"wird nicht gelesen");
  acdbPutSummaryInfo(info.get());
  std::vector<uint8_t> bytes = written.writeDrawing();
  // Format 1 ends after the objects: walk to their end and cut the rest.
  size_t at = 8 + 4 + 8 + 6 * 8;
  auto u32 = [&] {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    at += 4;
    return value;
  };
  const uint32_t classes = u32();
  for (uint32_t i = 0; i < classes; ++i) {
    for (int s = 0; s < 3; ++s) at += u32();
    at += 4;
  }
  const uint32_t objects = u32();
  for (uint32_t i = 0; i < objects; ++i) {
    at += 8 + 4 + 1;
    at += u32();
  }
  bytes.resize(at + 4);  // the checksum's place, not checked below
  const uint32_t first = 1;
  std::memcpy(bytes.data() + 8, &first, 4);
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(bytes, false), eOk) << read.lastError();
  AcString author;
  summaryOf(&read)->getAuthor(author);
  EXPECT_EQ(text(author), L"");
}

TEST(SaveAs, KeepsTheBackupAndLosesNothingWhenTheWriteFails) {
  qortest::TempFolder folder;
  const std::string plan = folder.file("Plan.dwg"), backup = folder.file("Plan.bak");
  AcDbDatabase first;
  ASSERT_EQ(first.saveAs(fromUtf8(plan).c_str(), true, kDHL_1027), eOk) << "a new file needs no backup";
  EXPECT_FALSE(std::filesystem::exists(backup));
  EXPECT_EQ(first.lastSavedAsVersion(), kDHL_1027);
  const std::string original = contentOf(plan);

  AcDbDatabase second;
  auto info = summaryOf(&second);
  info->setTitle(L"zweite Fassung");
  acdbPutSummaryInfo(info.get());
  ASSERT_EQ(second.saveAs(fromUtf8(plan).c_str(), true), eOk);
  EXPECT_EQ(contentOf(backup), original) << "the file that was there";
  EXPECT_NE(contentOf(plan), original);
  ASSERT_EQ(second.saveAs(fromUtf8(plan).c_str(), false), eOk);
  EXPECT_EQ(contentOf(backup), original) << "without the flag the backup is left alone";
  EXPECT_EQ(second.saveAs(fromUtf8(plan).c_str(), false, static_cast<AcDbDwgVersion>(20)), eInvalidInput);

  // A write that the system cuts short (a file-size limit holds for every
  // user, root too) leaves the drawing and its backup as they were.
  const std::string saved = contentOf(plan);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ErrorStatus cut = first.saveAs(fromUtf8(plan).c_str(), true);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(cut, eFileAccessErr);
  EXPECT_NE(first.lastError().find(L"Plan.dwg"), std::wstring::npos) << toUtf8(first.lastError());
  EXPECT_EQ(contentOf(plan), saved);
  EXPECT_EQ(contentOf(backup), original);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "no half-written file left";

  EXPECT_EQ(first.saveAs(fromUtf8(folder.file("none/Plan.dwg")).c_str(), true), eFileAccessErr);
  std::filesystem::create_directory(folder.file("Ordner.dwg"));
  EXPECT_EQ(first.saveAs(fromUtf8(folder.file("Ordner.dwg")).c_str(), true), eFileAccessErr) << "no file";
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("Ordner.dwg")));
}

// DXF keeps the custom properties in the header ($CUSTOMPROPERTYTAG,
// $CUSTOMPROPERTY), where ezdxf reads them back.
TEST(SummaryInfo, DxfWithCustomPropertiesIsAuditedClean) {
  qortest::TempFolder folder;
  const std::string path = folder.file("custom.dxf");
  AcDbDatabase database;
  auto info = summaryOf(&database);
  info->addCustomSummaryInfo(L"Firma-Name1", L"Ingenieurbüro Nord");
  info->addCustomSummaryInfo(L"AG-Name1", L"");
  ASSERT_EQ(acdbPutSummaryInfo(info.get()), eOk);
  ASSERT_EQ(database.dxfOut(fromUtf8(path).c_str()), eOk);
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
      "print(len(d.audit().errors)); print(d.header.custom_vars.get('Firma-Name1'))\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0\nIngenieurbüro Nord\n");

  // Our reader takes them back in order, the empty value too.
  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(read.drawingProperties().custom,
            (std::vector<std::pair<std::wstring, std::wstring>>{{L"Firma-Name1", L"Ingenieurbüro Nord"},
                                                                {L"AG-Name1", L""}}));
}

}  // namespace
