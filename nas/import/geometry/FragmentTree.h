// The element tree of a plain geometry fragment, read without the XML parser's
// events and kept from one fragment to the next.
//
// NAS geometry fragments are almost always plain: elements, attributes in
// quotes and ASCII text, nothing else. For those, read gives the very tree
// the DOM parser would build (the same nodes, names, values and order), from
// nodes that are reused by the next fragment instead of allocated and freed
// for every element. Anything else (references, comments, CDATA, processing
// instructions, characters beyond ASCII in text, case-insensitive end tags,
// malformed or truncated XML, texts near the parser's limits) gives null, and
// the caller hands the text to the DOM parser, which reads and reports it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/PaxDomParser.h"

namespace NAS {

class FragmentTree {
 public:
  using Node = PAX_XML::Node;

  FragmentTree() = default;
  FragmentTree(const FragmentTree&) = delete;
  FragmentTree& operator=(const FragmentTree&) = delete;
  ~FragmentTree();

  // The root element of the text, as the DOM parser reads the text behind an
  // XML declaration, or null when the text is not plain. The tree lives until
  // the next read.
  const Node* read(std::wstring_view text);

 private:
  struct PendingAttribute {
    std::wstring_view name;
    std::wstring_view value;
  };

  // A node of the pool, its lists emptied; the fields are the caller's to set.
  Node* take();
  // Gives the nodes back; the few that held long texts drop them, as does the
  // text buffer, and the pool keeps no more nodes than an ordinary fragment
  // needs.
  void release();
  // The attributes of a start tag in the event parser's order: by name in code
  // units, the first of equal names kept.
  void addAttributes(Node& element);

  std::vector<std::unique_ptr<Node>> pool_;
  std::size_t used_ = 0;
  std::vector<std::size_t> longTexts_;  // pool indices of nodes holding long texts
  std::vector<Node*> open_;
  std::vector<PendingAttribute> attributes_;
  std::string narrow_;
};

}  // namespace NAS
