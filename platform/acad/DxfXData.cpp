/*
 * Carries a hatch's background colour and a leader's dimension overrides between object fields and
 * extended data chains. For writing, the field values are built as item lists and spliced into the
 * chain the object already has, and the caller gets one merged chain to free. For reading, the
 * same items are decoded into the fields and then removed from the object's extended data, so that
 * a later write does not carry them twice. Both directions must agree on the packing of the colour
 * and on the order of code and value in the list.
 */
#include "platform/acad/DxfXData.h"

#include <cmath>

#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/HostText.h"

namespace acad::detail {

namespace {

constexpr wchar_t kHatchBackground[] = L"HATCHBACKGROUNDCOLOR";
constexpr short kDimtad = 77, kDimgap = 147, kDimasz = 41, kDimclrd = 176;

// The field values as (application, items after its 1001 item).
std::vector<std::pair<std::wstring, resbuf*>> fieldXData(const AcDbObject& object) {
  // Only a hatch or a leader that is open for read yields anything; for other objects the list
  // stays empty and the merged chain equals the object's own.
  std::vector<std::pair<std::wstring, resbuf*>> data;
  auto* any = const_cast<AcDbObject*>(object.isReadEnabled() ? &object : nullptr);
  if (const AcDbHatch* hatch = any ? AcDbHatch::cast(any) : nullptr) {
    const AcCmColor color = hatch->backgroundColor();
    // The method takes bits 24 to 31 and the colour the bits below: red 255, green 128, blue 0
    // give the payload 0xFF8000. takeDxfFieldXData undoes the same shifts.
    const uint32_t payload = color.isByColor() ? uint32_t(color.red()) << 16 | uint32_t(color.green()) << 8 | color.blue()
                                               : color.colorIndex();
    if (!color.isNone())
      data.emplace_back(kHatchBackground,
                        acutBuildList(kXdInteger32, static_cast<int>(uint32_t(color.colorMethod()) << 24 | payload), 0));
  }
  if (const AcDbLeader* leader = any ? AcDbLeader::cast(any) : nullptr)
    data.emplace_back(L"ACAD", acutBuildList(kXdAsciiString, L"DSTYLE", kXdControlString, L"{", kXdInteger16,
                                             int{kDimtad}, kXdInteger16, leader->dimtad(), kXdInteger16,
                                             int{kDimgap}, kXdReal, leader->dimgap(), kXdInteger16, int{kDimasz},
                                             kXdReal, leader->dimasz(), kXdInteger16, int{kDimclrd}, kXdInteger16,
                                             int(leader->dimclrd().colorIndex()), kXdControlString, L"}", 0));
  return data;
}

}  // namespace

// Only the hatch's application is named here; "ACAD", under which the leader's list goes, has to
// be in the file's table by other means.
const std::vector<std::wstring>& dxfFieldXDataApplications() {
  static const std::vector<std::wstring> applications{kHatchBackground};
  return applications;
}

resbuf* dxfXDataOf(const AcDbObject& object) {
  resbuf* chain = object.xData();
  for (auto& [application, items] : fieldXData(object)) {
    // Behind the object's own items of the application, or as its own.
    resbuf* at = chain;
    // Stops at the application's 1001 item or runs off the end, which leaves at null; names match
    // without regard to case.
    while (at && !(at->restype == kXdRegAppName && at->resval.rstring &&
                   hostCompareNoCase(at->resval.rstring, application) == 0))
      at = at->rbnext;
    if (!at) {
      resbuf* head = acutBuildList(kXdRegAppName, application.c_str(), 0);
      head->rbnext = items;
      if (chain)
        acutLastRb(chain)->rbnext = head;
      else
        chain = head;
      continue;
    }
    while (at->rbnext && at->rbnext->restype != kXdRegAppName) at = at->rbnext;
    // The new items' tail must take over the rest of the chain before the link to it is
    // overwritten. With items i, j the chain "ACAD", a, "OTHER" becomes "ACAD", a, i, j, "OTHER".
    acutLastRb(items)->rbnext = at->rbnext;
    at->rbnext = items;
  }
  return chain;
}

void takeDxfFieldXData(AcDbObject& object) {
  if (auto* hatch = AcDbHatch::cast(&object)) {
    resbuf* data = object.xData(kHatchBackground);
    if (!data) return;
    // Starts behind the 1001 item; the first 1071 item decides and later ones are not looked at.
    for (const resbuf* item = data->rbnext; item; item = item->rbnext) {
      if (item->restype != kXdInteger32) continue;
      const uint32_t value = static_cast<uint32_t>(item->resval.rlong);
      AcCmColor color;
      const uint8_t method = static_cast<uint8_t>(value >> 24);
      if (method == AcCmColor::kByColor)
        color.setRGB(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value));
      else if (method != AcCmColor::kByACI || color.setColorIndex(static_cast<uint16_t>(value & 0xFFFF)) != eOk)
        break;  // a colour the hatch cannot take stays none
      hatch->setBackgroundColor(color);
      break;
    }
    acutRelRb(data);
    // A list of nothing but the 1001 item clears the application's data from the object.
    resbuf* none = acutBuildList(kXdRegAppName, kHatchBackground, 0);
    object.setXData(none);
    acutRelRb(none);
    return;
  }
  auto* leader = AcDbLeader::cast(&object);
  if (!leader) return;
  resbuf* data = object.xData(L"ACAD");
  if (!data) return;
  // The "DSTYLE" list is cut out of the application's items; the rest stays.
  resbuf** link = &data->rbnext;
  // link points at the pointer that leads to the current item, so the list can be cut out later
  // without tracking its predecessor.
  while (*link && !((*link)->restype == kXdAsciiString && (*link)->resval.rstring &&
                    std::wstring_view((*link)->resval.rstring) == L"DSTYLE"))
    link = &(*link)->rbnext;
  if (*link) {
    resbuf* list = *link;
    resbuf* end = list->rbnext;
    int depth = 0;
    short code = 0;
    bool haveCode = false;
    // Items are taken in pairs: 1070 77 sets the code, the 1070 1 after it calls setDimtad(1). The
    // walk ends at the brace that brings depth back to 0, where end is left standing.
    for (; end; end = end->rbnext) {
      if (end->restype == kXdControlString && end->resval.rstring) {
        depth += std::wstring_view(end->resval.rstring) == L"{" ? 1 : -1;
        if (depth <= 0) break;
        continue;
      }
      if (!haveCode) {
        haveCode = end->restype == kXdInteger16;
        code = end->resval.rint;
        continue;
      }
      haveCode = false;
      if (code == kDimtad && end->restype == kXdInteger16) leader->setDimtad(end->resval.rint);
      if (code == kDimgap && end->restype == kXdReal && std::isfinite(end->resval.rreal)) leader->setDimgap(end->resval.rreal);
      if (code == kDimasz && end->restype == kXdReal && std::isfinite(end->resval.rreal)) leader->setDimasz(end->resval.rreal);
      // 0 to 256 is the range of colour indexes, with 0 for by block and 256 for by layer;
      // checking first keeps the narrowing cast exact.
      if (code == kDimclrd && end->restype == kXdInteger16 && end->resval.rint >= 0 && end->resval.rint <= 256) {
        AcCmColor color;
        color.setColorIndex(static_cast<uint16_t>(end->resval.rint));
        leader->setDimclrd(color);
      }
    }
    // The closing brace goes with the list. Its link is cut so that freeing the list stops there
    // and spares the items behind it.
    resbuf* after = end ? end->rbnext : nullptr;
    if (end) end->rbnext = nullptr;
    *link = after;
    acutRelRb(list);
    object.setXData(data);
  }
  acutRelRb(data);
}

}  // namespace acad::detail
