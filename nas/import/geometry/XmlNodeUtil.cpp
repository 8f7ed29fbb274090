#include "nas/import/geometry/XmlNodeUtil.h"

#include <cwctype>

namespace NAS {

namespace {

std::wstring_view localPart(const PAX_XML::Node* node) {
  const std::wstring& name = node->name.GetWideText();
  const std::size_t colon = name.rfind(L':');
  if (colon == std::wstring::npos || colon + 1 == name.size()) return name;
  return std::wstring_view(name).substr(colon + 1);
}

bool isElement(const PAX_XML::Node* node) { return node->type == PAX_XML::Node::cElement; }

// Text nodes hold ANSI text; characters beyond ASCII are judged by their wide form.
bool holdsLetterOrDigit(const qorString& value) {
  bool beyondAscii = false;
  for (char c : value.GetNarrowText()) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      beyondAscii = true;
      continue;
    }
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  if (!beyondAscii) return false;
  for (wchar_t c : value.GetWideText())
    if (c >= 0x80 && std::iswalnum(static_cast<wint_t>(c))) return true;
  return false;
}

}  // namespace

qorString XmlNodeUtil::localName(const Node* node) const { return qorString(std::wstring(localPart(node)).c_str()); }

std::wstring_view XmlNodeUtil::localNameView(const Node* node) const { return localPart(node); }

bool XmlNodeUtil::hasLocalName(const Node* node, std::wstring_view name) const { return localPart(node) == name; }

const XmlNodeUtil::Node* XmlNodeUtil::firstElementChild(const Node* node) const {
  for (const Node* child : node->children)
    if (isElement(child)) return child;
  return nullptr;
}

XmlNodeUtil::NodeList XmlNodeUtil::elementChildren(const Node* node) const {
  NodeList elements;
  for (const Node* child : node->children)
    if (isElement(child)) elements.push_back(child);
  return elements;
}

const XmlNodeUtil::Node* XmlNodeUtil::firstChildByName(const Node* node, std::wstring_view name) const {
  for (const Node* child : node->children)
    if (isElement(child) && localPart(child) == name) return child;
  return nullptr;
}

XmlNodeUtil::NodeList XmlNodeUtil::childrenByName(const Node* node, std::wstring_view name) const {
  NodeList elements;
  for (const Node* child : node->children)
    if (isElement(child) && localPart(child) == name) elements.push_back(child);
  return elements;
}

int XmlNodeUtil::countChildrenByName(const Node* node, std::wstring_view name) const {
  int count = 0;
  for (const Node* child : node->children)
    if (isElement(child) && localPart(child) == name) ++count;
  return count;
}

const qorString* XmlNodeUtil::nodeTextOf(const Node* node) const {
  for (const Node* child : node->children)
    if (child->type == PAX_XML::Node::cText && holdsLetterOrDigit(child->value)) return &child->value;
  return nullptr;
}

qorString XmlNodeUtil::nodeText(const Node* node) const {
  const qorString* text = nodeTextOf(node);
  return text ? *text : qorString();
}

const qorString* XmlNodeUtil::attributeOf(const Node* node, std::wstring_view name) const {
  for (const Node* attribute : node->attributes)
    if (attribute->name.GetWideText() == name) return &attribute->value;
  return nullptr;
}

qorString XmlNodeUtil::attribute(const Node* node, std::wstring_view name) const {
  const qorString* value = attributeOf(node, name);
  return value ? *value : qorString();
}

}  // namespace NAS
