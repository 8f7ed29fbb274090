#include "foundation/PaxDomParser.h"

#include <memory>
#include <string>

#include "foundation/qorMessage.h"

namespace PAX_XML {

namespace {

template <class List>
void deleteAll(List& list) {
  for (Node* node : list) delete node;
  list.RemoveAll();
  list.SetSize(0);
}

// The escapes use the names of the parser's entity table, so written text reads
// back unchanged.
void appendEscaped(std::wstring& out, const std::wstring& text, bool attribute) {
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        if (attribute) {
          out += L"&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
}

struct Writer {
  std::wstring out;
  int step;
  std::wstring newLine;

  void indent(int level) {
    if (step > 0) out.append(static_cast<std::size_t>(level + 1) * step, L' ');
  }
  void startTag(const Node& node) {
    out += L'<';
    out += node.name.GetWideText();
    for (const Node* attribute : node.attributes) {
      out += L' ';
      out += attribute->name.GetWideText();
      out += L"=\"";
      appendEscaped(out, attribute->value.GetWideText(), true);
      out += L'"';
    }
    out += L'>';
    out += newLine;
  }
  void endTag(const Node& node) {
    out += L"</";
    out += node.name.GetWideText();
    out += L'>';
    out += newLine;
  }
  void children(const Node& node, int level) {
    for (const Node* child : node.children) {
      if (child->type != Node::cElement) continue;
      indent(level);
      startTag(*child);
      if (!child->children.IsEmpty() && child->children[0]->type == Node::cText) {
        qorString text = child->children[0]->value.Trim();
        if (!text.IsEmpty()) {
          indent(level + 1);
          appendEscaped(out, text.GetWideText(), false);
          out += newLine;
        }
      }
      children(*child, level + 1);
      indent(level);
      endTag(*child);
    }
  }
};

}  // namespace

Node::~Node() {
  deleteAll(children);
  deleteAll(attributes);
}

PaxDomParser::PaxDomParser() : handler_(this) {}

PaxDomParser::~PaxDomParser() {
  delete root_;
  delete document_;
}

Node** PaxDomParser::reset() {
  delete root_;
  root_ = nullptr;
  handler_.elements_.clear();
  if (!document_) document_ = new Node*(nullptr);
  *document_ = nullptr;
  return document_;
}

Node** PaxDomParser::getDocument() {
  if (!document_) document_ = new Node*(root_);
  return document_;
}

void PaxDomParser::setRoot(Node* node) {
  root_ = node;
  if (document_) *document_ = node;
}

void PaxDomParser::parseFile(const qorString& text, PaxParserCB* callback) {
  // Entries left open by a failed parse may point into a tree deleted since.
  handler_.elements_.clear();
  try {
    handler_.parseText(text, callback);
    errorText_ = handler_.getErrorText();
  } catch (...) {
    errorText_ = "Parsing failed!";
    _PrintMessage(errorText_);
  }
  errorLine_ = handler_.getLine();
  errorPosition_ = handler_.getPosition();
}

qorString PaxDomParser::getErrorMessage() const {
  qorString message;
  if (hasError())
    message.Format(L"%s in line %d on position %d", static_cast<const wchar_t*>(errorText_), errorLine_,
                   errorPosition_);
  return message;
}

qorString PaxDomParser::localName(const qorString& qName) {
  int colon = qName.ReverseFind(L":");
  return colon < 0 ? qName : qName.Mid(colon + 1);
}

void PaxDomParser::DomHandler::startElement(const qorString&, const qorString& qName, const Attributes& attributes) {
  auto node = std::make_unique<Node>(qName, qorString(), Node::cElement);
  for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
    const Attribute* attribute = attributes.getName(i);
    node->attributes.Add(new Node(attribute->name, attribute->value, Node::cAttribute));
  }
  if (owner_->root_) {
    // A second top-level element: the geometry fragments hold exactly one.
    if (elements_.empty()) throw qorString("Parsing of Geometry failed!");
    elements_.back()->children.Add(node.get());
  } else {
    owner_->setRoot(node.get());
  }
  elements_.push_back(node.release());
}

void PaxDomParser::DomHandler::endElement(const qorString&, const qorString&) {
  if (!elements_.empty()) elements_.pop_back();
}

void PaxDomParser::DomHandler::characters(const qorString& text, std::int64_t) {
  if (text.IsEmpty() || elements_.empty()) return;
  // Text goes through the ANSI code page and back; names and attribute values do not.
  auto node = std::make_unique<Node>();
  node->type = Node::cText;
  node->value = text.GetNarrow();
  elements_.back()->children.Add(node.get());
  node.release();
}

qorString nodeToXml(Node** document, int indentStep) {
  if (!document || !*document) return qorString();
  const Node& root = **document;
  Writer writer{std::wstring(), indentStep, indentStep > 0 ? L"\n" : L""};
  writer.startTag(root);
  writer.children(root, 0);
  writer.endTag(root);
  return qorString(writer.out.c_str());
}

}  // namespace PAX_XML
