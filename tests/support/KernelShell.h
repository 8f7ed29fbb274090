// The application shell as the kernel runs it, in-process: a registry of its
// own, the shared-open list, the document manager with its reactor and one new
// document, whose data is made when a test first asks for it. Everything the
// host recorded is cleared before each test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"
#include "support/TempFolder.h"

namespace qortest {

class KernelShell : public ::testing::Test {
 protected:
  void SetUp() override {
    _RegisterKernelLayers();
    _RegSettingsInit();
    _ObjectCacheCreate();
    manager = std::make_unique<qorDataManager>();
    reactor = std::make_unique<qorDocManReactor>();
    document = acad::acDocManagerPtr()->newDocument();
    acad::CommandLine::instance().clearTranscript();
    acad::AlertBox::clear();
    win::Recorder::clear();
  }
  void TearDown() override {
    acad::acDocManagerPtr()->closeAll();
    reactor.reset();
    manager.reset();
    _ObjectCacheFree();
    _RegSettingsExit();
  }

  CDocData* data() { return qorDataManager::GetDocData(document); }
  // Gives the sound event ("QOR_WARN", "QOR_DONE" ...) a file that plays.
  void assignSound(const wchar_t* event) {
    const std::string wave = sounds.file("sound.wav");
    std::ofstream(wave) << "RIFF";
    qorRegSettings scheme;
    ASSERT_TRUE(scheme.OpenPath(qorString(L"AppEvents\\Schemes\\Apps\\Brennik\\") + event + L"\\.current", true));
    scheme.SetString(L"", win::WideFromUtf8(wave).c_str());
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }
  static void clearPrinted() { acad::CommandLine::instance().clearTranscript(); }

  TempRegistry registry;
  TempFolder sounds;
  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> reactor;
  acad::AcApDocument* document = nullptr;
};

}  // namespace qortest
