#include "crs/ldp/NodeAttr.h"

namespace CRS {

namespace {

struct Entity {
  wchar_t character;
  const wchar_t* reference;
};

const Entity cEntities[] = {{L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}};

void appendEscaped(std::wstring& out, const std::wstring& text) {
  for (wchar_t c : text) {
    const wchar_t* reference = nullptr;
    for (const Entity& e : cEntities)
      if (e.character == c) reference = e.reference;
    if (reference)
      out += reference;
    else
      out += c;
  }
}

}  // namespace

NodeAttr::NodeAttr(qorString name, const char* text, qorString attributeName, const char* attributeValue)
    : name_(name.Trim()),
      text_(text ? text : ""),
      attributeName_(attributeName.Trim()),
      attributeValue_(attributeValue ? attributeValue : "") {}

NodeAttr::~NodeAttr() = default;

NodeAttr* NodeAttr::append(NodeAttr* child) {
  children_.emplace_back(child);
  return child;
}

void NodeAttr::writeStartTag(std::wstring& out) const {
  out += L'<';
  out += name_.GetWideText();
  if (!attributeName_.IsEmpty()) {
    out += L' ';
    out += attributeName_.GetWideText();
    out += L"=\"";
    appendEscaped(out, attributeValue_.GetWideText());
    out += L'"';
  }
  out += L'>';
}

void NodeAttr::writeChildren(std::wstring& out, int depth, int step) const {
  const wchar_t* lineEnd = step > 0 ? L"\n" : L"";
  for (const auto& child : children_) {
    const std::wstring indent(static_cast<std::size_t>(step * (depth + 1)), L' ');
    out += indent;
    child->writeStartTag(out);
    out += lineEnd;
    const qorString text = child->text_.Trim();
    if (!text.IsEmpty()) {
      out += std::wstring(static_cast<std::size_t>(step * (depth + 2)), L' ');
      appendEscaped(out, text.GetWideText());
      out += lineEnd;
    }
    child->writeChildren(out, depth + 1, step);
    out += indent + L"</" + child->name_.GetWideText() + L">" + lineEnd;
  }
}

qorString NodeAttr::toXml(int step) const {
  std::wstring out;
  writeStartTag(out);
  if (step > 0) out += L'\n';
  writeChildren(out, 0, step);
  out += L"</" + name_.GetWideText() + L">";
  if (step > 0) out += L'\n';
  return qorString(out.c_str());
}

}  // namespace CRS
