// The node operations the GML parser reads the element tree with. Element names
// are compared by local name (the part after the last ":"), case-sensitively.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/PaxDomParser.h"
#include "foundation/qorString.h"

namespace NAS {

class XmlNodeUtil {
 public:
  using Node = PAX_XML::Node;
  using NodeList = std::vector<const Node*>;

  // The part after the last ":"; a name without one, or ending with one, is its
  // own local name.
  qorString localName(const Node* node) const;
  // The same as a view into the node's name, valid while the node lives.
  std::wstring_view localNameView(const Node* node) const;
  bool hasLocalName(const Node* node, std::wstring_view name) const;
  // The first element child; null when there is none.
  const Node* firstElementChild(const Node* node) const;
  // The element children in document order.
  NodeList elementChildren(const Node* node) const;
  // The first element child of that local name; null when there is none.
  const Node* firstChildByName(const Node* node, std::wstring_view name) const;
  NodeList childrenByName(const Node* node, std::wstring_view name) const;
  int countChildrenByName(const Node* node, std::wstring_view name) const;
  // The value of the first text child that holds a letter or a digit; empty
  // when there is none.
  qorString nodeText(const Node* node) const;
  // The same without a copy; null when there is none.
  const qorString* nodeTextOf(const Node* node) const;
  // The value of the first attribute of exactly that name (prefix included);
  // empty when there is none.
  qorString attribute(const Node* node, std::wstring_view name) const;
  // The same without a copy; null when there is none.
  const qorString* attributeOf(const Node* node, std::wstring_view name) const;
};

}  // namespace NAS
