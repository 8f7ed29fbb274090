#include "nas/import/ndt/NdtVocabulary.h"

#include <initializer_list>

namespace NAS {

namespace {
constexpr const wchar_t* attributeNames[] = {
    L"nil",  L"col",     L"const", L"attr",   L"name",         L"trigger",      L"type",
    L"crs_col", L"key", L"height_col", L"east_min_col", L"east_max_col", L"north_min_col", L"north_max_col",
};

struct CommandEntry {
  const wchar_t* name;
  std::initializer_list<int> attributes;
};

const CommandEntry commandEntries[] = {
    {L"", {}},
    {L"NDT", {}},
    {L"INCLUDE", {attrTrigger}},
    {L"WRITE", {attrCol, attrConst, attrAttr}},
    {L"CREATETABLE", {attrName}},
    {L"COL", {attrName, attrType, attrKey}},
    {L"WKB", {attrCol, attrCrsCol, attrHeightCol, attrEastMinCol, attrEastMaxCol, attrNorthMinCol, attrNorthMaxCol}},
};

constexpr int attributeCount = static_cast<int>(sizeof attributeNames / sizeof attributeNames[0]);
constexpr int commandCount = static_cast<int>(sizeof commandEntries / sizeof commandEntries[0]);
}  // namespace

void ATTR::setCode(int newCode) {
  code = newCode;
  if (newCode >= 0 && newCode < attributeCount) name = attributeNames[newCode];
}

void CMD::setCode(int newCode) {
  code = newCode;
  attributes.RemoveAll();
  if (newCode < 0 || newCode >= commandCount) return;
  name = commandEntries[newCode].name;
  for (int attribute : commandEntries[newCode].attributes) attributes.Add(ATTR(attribute));
}

qorString commandKeyword(int code) { return CMD(code).name; }

}  // namespace NAS
