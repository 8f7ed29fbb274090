// An element of the tree a list file or an exchange document is composed from, and
// the document's text. Texts and attribute values pass through the narrow (ANSI)
// form, as everything these files carry.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "foundation/PaxDomParser.h"

namespace CRS {

class CRS_EXPORT NodeAttr : public PAX_XML::Node {
 public:
  // An element named by the trimmed name, with one attribute when the trimmed
  // attribute name is not empty, and always a text node as its first child; null
  // texts count as empty.
  NodeAttr(qorString name, const char* text, qorString attributeName, const char* attributeValue);
  ~NodeAttr() override;

  // Takes the child over and returns it.
  NodeAttr* append(NodeAttr* child);

  const qorString& getName() const { return name; }
  const qorString& getText() const { return children[0]->value; }

  // The document: the root's start tag, its children indented by `step` blanks per
  // level (each element's trimmed text on a line of its own), the root's end tag;
  // line feeds after every line, no XML declaration. Text and values are escaped.
  qorString toXml(int step) const;
};

}  // namespace CRS
