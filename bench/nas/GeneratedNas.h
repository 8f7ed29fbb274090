// What the NAS benchmarks on a generated BDA file share: the size argument,
// the file made by the test generator nasgen, and its import through the NDT
// set of the cadastral module as the controller runs it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/nas/ClientBench.h"
#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/win/CodePage.h"

namespace benchsupport {

inline const std::string ndtDir = QOR_SOURCE_DIR "/install/Mod23/ndt";

// Takes "--size=<MB>" out of the arguments; `fallback` without it.
inline double takeSizeArgument(int& argc, char** argv, double fallback) {
  double megabytes = fallback;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--size=", 7) == 0) {
      megabytes = std::atof(argv[i] + 7);
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      --i;
    }
  return megabytes;
}

// "generated.xml" in the workspace, of about that size; empty when the
// generator failed. The program's name heads the messages.
inline std::string generateBdaFile(const ClientWorkspace& workspace, double megabytes, const char* program) {
  const std::string file = workspace.file("generated.xml");
  const std::string command = "/usr/bin/python3 '" QOR_SOURCE_DIR "/tests/tools/nasgen/nasgen.py' bda '" + file +
                              "' --size " + std::to_string(megabytes);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s: the generator failed\n", program);
    return std::string();
  }
  std::printf("generated BDA file: %.1f MB\n", std::filesystem::file_size(file) / 1048576.0);
  return file;
}

// NDT folder -> preview -> reading pass.
inline bool importNasFile(NAS::NasReaderIF* writer, const std::string& file) {
  NAS::NasReader reader(writer);
  NAS::TriggerTree* tree = reader.ndtReader->readNdts(win::WideFromUtf8(ndtDir).c_str());
  NAS::NasPreview preview;
  preview.checkFile(win::WideFromUtf8(file).c_str(), nullptr);
  reader.defaultCrs = preview.getDefaultCrs();
  const bool done = reader.doReadNas(win::WideFromUtf8(file).c_str(), preview.format, tree, nullptr);
  NAS::NasReader::releaseTriggerTree(&tree);
  return done;
}

// The file imported into the workspace's "ours.sqlite" or its PostgreSQL database
// by a writer on a connection of its own.
// The writer's owner, when given, answers the writer's questions from above (the PostGIS twin's SRID).
inline bool importIntoWorkspace(ClientWorkspace& workspace, bool postgres, const std::string& file,
                                TNas* owner = nullptr) {
  std::unique_ptr<NAS::NasReaderIF> writer;
  NAS::ConnectionIF* connection = nullptr;
  if (!postgres) {
    writer = std::make_unique<NAS::NasReaderSQLite>(owner);
    connection = workspace.openSQLite("ours.sqlite").release();
  } else {
    writer = std::make_unique<NAS::NasReaderPostgreSQL>(owner);
    connection = workspace.connectPostgres(workspace.database).release();
  }
  if (!writer->setConnection(connection)) delete connection;
  return importNasFile(writer.get(), file);
}

}  // namespace benchsupport
