// The NDT folder reader: parses every mapping file of a folder tree into a
// trigger node, collects the nodes in a trigger tree by name and resolves the
// INCLUDE commands by copying the included mappings into the nodes that name
// them. One reader serves one database writer; each readNdts parses anew.
#pragma once

#include <memory>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/ndt/TriggerNode.h"

namespace NAS {

class GMLParser;
class NasReaderIF;

class ReadNdt {
 public:
  explicit ReadNdt(NasReaderIF* writer);
  virtual ~ReadNdt();
  ReadNdt(const ReadNdt&) = delete;
  ReadNdt& operator=(const ReadNdt&) = delete;

  // A new tree that the caller owns (NasReader::releaseTriggerTree), or null
  // when the root folder does not exist.
  TriggerTree* readNdts(const qorString& rootFolder);
  // The node of one file, owned by the caller; null for a missing file and for
  // a file with an error, which is reported and dropped whole.
  TriggerNode* ndt2TriggerNode(const qorString& filePath);
  void resolveIncludes(TriggerTree& tree);

  // Reads one NDT file into one trigger node.
  class NdtHandler : public PAX_XML::PaxEventParser {
   public:
    NdtHandler(ReadNdt* reader, const qorString& fileName);
    ~NdtHandler() override;

    void startElement(const qorString& localName, const qorString& qName,
                      const PAX_XML::Attributes& attributes) override;
    void endElement(const qorString& localName, const qorString& qName) override;

    // Hands the node over; the handler keeps none afterwards.
    TriggerNode* takeNode();

   private:
    [[noreturn]] void fail(const wchar_t* format, const qorString& name);
    bool isNasPrefix(const qorString& prefix) const;
    // Gives the current trigger the element stack as path: a trigger without
    // path takes it, one with this path keeps it, one with another path is
    // closed first and a new one takes it.
    void placeCommand();
    void closeTrigger();
    void startWkb(const PAX_XML::Attributes& attributes);
    void startWrite(const PAX_XML::Attributes& attributes);
    void startCol(const PAX_XML::Attributes& attributes);
    void startTrigger(const PAX_XML::Attributes& attributes);

    ReadNdt* reader;
    qorString fileName;
    qorArray<qorString> columnNames;
    Trigger* currentTrigger = nullptr;
    TriggerNode* node = nullptr;
    qorArray<qorString> elementStack;
    bool inNdt = false;
    bool inTrigger = false;
  };

  qorString namespacePrefix{L"nas"};
  std::unique_ptr<GMLParser> gmlParser;
  NasReaderIF* writer = nullptr;
  TriggerTree* result = nullptr;  // the last tree handed out, not owned
  bool loaded = false;
  bool importLog = false;

 private:
  void walkFolder(const qorString& folder, TriggerTree& tree);
  void enterFile(const qorString& path, TriggerTree& tree);
};

}  // namespace NAS
