// The element tree a list file is composed from, and its text. Texts and attribute
// values pass through the narrow (ANSI) form, as everything the list files carry.
#pragma once

#include <memory>
#include <vector>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CRS_EXPORT NodeAttr {
 public:
  // Names are trimmed; an empty attribute name adds no attribute; null texts count as empty.
  NodeAttr(qorString name, const char* text, qorString attributeName, const char* attributeValue);
  NodeAttr(const NodeAttr&) = delete;
  NodeAttr& operator=(const NodeAttr&) = delete;
  ~NodeAttr();

  // Takes the child over and returns it.
  NodeAttr* append(NodeAttr* child);

  const qorString& getName() const { return name_; }
  const qorString& getText() const { return text_; }

  // The document: the root's start tag, its children indented by `step` blanks per
  // level (each element's trimmed text on a line of its own), the root's end tag;
  // line feeds after every line, no XML declaration. Text and values are escaped.
  qorString toXml(int step) const;

 private:
  void writeChildren(std::wstring& out, int depth, int step) const;
  void writeStartTag(std::wstring& out) const;

  qorString name_;
  qorString text_;
  qorString attributeName_;
  qorString attributeValue_;
  std::vector<std::unique_ptr<NodeAttr>> children_;
};

}  // namespace CRS
