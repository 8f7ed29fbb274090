// The reading pass: streams one NAS exchange file through the NDT mappings of
// the trigger tree into the cadastral database writer. The reader keeps what
// lasts from file to file (the writer, the NDT reader, the path patterns, the
// file's default coordinate system); the handler lives for one file.
#pragma once

#include <memory>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/ndt/ReadNdt.h"
#include "nas/import/ndt/TriggerNode.h"

namespace NAS {

class NasReaderIF;

class NasReader {
 public:
  explicit NasReader(NasReaderIF* writer);
  virtual ~NasReader();
  NasReader(const NasReader&) = delete;
  NasReader& operator=(const NasReader&) = delete;

  // Imports the file of the given form in one transaction of the writer's
  // connection: true when the file was read to its end and every statement
  // succeeded, and then committed; otherwise rolled back with a trace line.
  bool doReadNas(const qorString& path, int formCode, TriggerTree* tree, PAX_XML::PaxParserCB* progress);
  // The same with an import envelope: objects whose geometry lies outside it
  // are not written.
  bool doReadNas(const qorString& path, int formCode, TriggerTree* tree, PAX_XML::PaxParserCB* progress,
                 double minX, double minY, double maxX, double maxY);

  // The element stack from offset on has the pattern's length and each level
  // matches: "*" on either side, or one of the "|" alternatives, case ignored.
  bool matchPath(const qorArray<qorString>& pattern, int offset) const;
  static void releaseTriggerTree(TriggerTree** tree);

  class NasBdaHandler;

  NasReaderIF* writer;
  ReadNdt* ndtReader;
  int32_t mode = 1;
  qorArray<qorString> bdaRootPath, nbaRootPath, simpleRootPath;
  qorArray<qorString> bdaFeaturePath, nbaFeaturePath, simpleFeaturePath;
  qorArray<qorString> insertPath, replacePath, updatePath, updateNamePath, updateValuePath, updateFidPath;
  qorArray<qorString> deletePath, deleteFidPath;
  qorArray<qorString> featurePath;
  qorArray<qorString> elementStack;
  qorArray<qorString> unmappedClasses;
  qorString defaultCrs;

 private:
  bool readFile(const qorString& path, int formCode, TriggerTree* tree, PAX_XML::PaxParserCB* progress,
                bool useEnvelope, const double envelope[4]);
};

}  // namespace NAS
