// What is no regular file (a FIFO, a device) is refused by the file and the
// folder import at once, with its name, instead of holding the host until a
// writer comes.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "NasImportFixture.h"
#include "api/NasInterface.h"
#include "foundation/qorPaths.h"
#include "nas/import/NasPreview.h"

namespace {

using namespace nastest;

TEST_F(NasImport, AFifoIsRefusedByTheFileAndTheFolderImport) {
  const std::string fifo = folder.file("rohr.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(_GetFileSize(qorString(fifo.c_str())), 0u);
  EXPECT_FALSE(_IsRegularFile(qorString(fifo.c_str())));
  EXPECT_FALSE(NAS::NasPreview().checkFile(qorString(fifo.c_str()), nullptr));

  for (const char* path : {fifo.c_str(), "/dev/zero"}) {
    answer({win::IDYES, win::IDYES, win::IDYES});
    EXPECT_NE(import(path), 1) << path;
    boxes();
  }

  const std::string input = folder.file("eingang/");
  std::filesystem::create_directories(input);
  ASSERT_EQ(::mkfifo((input + "a.xml").c_str(), 0600), 0);
  answer({win::IDYES, win::IDYES, win::IDYES});
  EXPECT_NE(NasImportDirectory(model, input.c_str(), false, nullptr, 0), 1) << win::Utf8FromWide(printed());
  boxes();
  for (const std::string& path : {fifo, std::string("/dev/zero"), input + "a.xml"})
    EXPECT_NE(printed().find(L"<" + win::WideFromUtf8(path) + L"> ist keine reguläre Datei"), std::wstring::npos)
        << path << ": " << win::Utf8FromWide(printed());
}

}  // namespace
