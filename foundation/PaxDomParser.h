// The XML element tree: PaxDomParser builds a tree of Nodes from a document held in
// a string, on top of the event parser; nodeToXml writes such a tree, parsed or
// built by program code, back as XML text.
#pragma once

#include <cstdint>
#include <deque>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace PAX_XML {

class Node;

// Arrays of node pointers; the node that holds them owns the nodes.
class NodeList : public qorArray<Node*, qorArrayMemCopy<Node*>> {
 public:
  NodeList() : qorArray(0, 8) {}
};
class NamedNodeMap : public qorArray<Node*, qorArrayMemCopy<Node*>> {
 public:
  NamedNodeMap() : qorArray(0, 8) {}
};

class Node {
 public:
  static constexpr std::uint16_t cAttribute = 0;  // nodes made from parsed attributes
  static constexpr std::uint16_t cElement = 1;
  static constexpr std::uint16_t cText = 3;

  Node() = default;
  Node(const qorString& name, const qorString& value, std::uint16_t type) : name(name), value(value), type(type) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Deletes every child and attribute node.
  virtual ~Node();

  qorString name;   // qName of an element, name of an attribute, empty for text
  qorString value;  // text of a text node, value of an attribute, empty for elements
  std::uint16_t type = cAttribute;
  NodeList children;        // document order, elements and text
  NamedNodeMap attributes;  // in the order they were added
};

class PaxDomParser {
 public:
  PaxDomParser();
  PaxDomParser(const PaxDomParser&) = delete;
  PaxDomParser& operator=(const PaxDomParser&) = delete;
  virtual ~PaxDomParser();

  // Deletes the tree; the returned cell exists and holds null.
  virtual Node** reset();

  // Parses the document contained in text (not a path). A syntax error leaves the
  // tree built so far and shows nothing; any other failure is reported as
  // "Parsing failed!". Returns normally in every case: a tree that looks whole may
  // be cut short, which only hasError tells.
  void parseFile(const qorString& text, PaxParserCB* callback);

  // How the last parseFile ended: the event parser's error text ("Premature EOF"),
  // or "Parsing failed!" for any other failure, with the line and position it
  // reached; the text is empty after a complete document.
  bool hasError() const { return !errorText_.IsEmpty(); }
  const qorString& getErrorText() const { return errorText_; }
  int getErrorLine() const { return errorLine_; }
  int getErrorPosition() const { return errorPosition_; }
  // "<text> in line <line> on position <position>", as the event parser words it;
  // empty without an error.
  qorString getErrorMessage() const;

  // The cell holding the current root (null before a parse), created on first use.
  Node** getDocument();

  // The part of qName after its last colon, or qName itself.
  static qorString localName(const qorString& qName);

  // Builds the tree from the events of the parser it derives from.
  class DomHandler : public PaxEventParser {
   public:
    explicit DomHandler(PaxDomParser* owner) : owner_(owner) {}
    void startElement(const qorString& localName, const qorString& qName, const Attributes& attributes) override;
    void endElement(const qorString& localName, const qorString& qName) override;
    void characters(const qorString& text, std::int64_t position) override;

   private:
    friend class PaxDomParser;
    std::deque<Node*> elements_;  // the open elements, innermost last; not owning
    PaxDomParser* owner_;
  };

 private:
  void setRoot(Node* node);

  Node* root_ = nullptr;
  Node** document_ = nullptr;
  DomHandler handler_;
  qorString errorText_;
  int errorLine_ = 0;
  int errorPosition_ = 0;
};

// The XML text of the tree whose root the cell points to, indentStep spaces per
// level and one element a line; 0 or less writes everything on one line. Only the
// first child of an element is written as its text, and only when it is a text node.
qorString nodeToXml(Node** document, int indentStep);

}  // namespace PAX_XML
