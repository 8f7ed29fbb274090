/*
 * Builds the element tree that a list file is written from: append returns the child it was given,
 * so nested elements can be filled in turn before toXml turns the whole tree into text.
 */
#include "crs/ldp/NodeAttr.h"

namespace CRS {

NodeAttr::NodeAttr(qorString name, const char* text, qorString attributeName, const char* attributeValue)
    : Node(name.Trim(), qorString(), cElement) {
  if (!attributeName.Trim().IsEmpty())
    attributes.Add(new Node(attributeName.Trim(), qorString(attributeValue ? attributeValue : ""), cAttribute));
  // The text node is added even when empty, and comes before all appended children.
  children.Add(new Node(qorString(), qorString(text ? text : ""), cText));
}

NodeAttr::~NodeAttr() = default;

NodeAttr* NodeAttr::append(NodeAttr* child) {
  children.Add(child);
  return child;
}

qorString NodeAttr::toXml(int step) const {
  // The writer only reads the tree.
  PAX_XML::Node* document = const_cast<NodeAttr*>(this);
  return PAX_XML::nodeToXml(&document, step);
}

}  // namespace CRS
