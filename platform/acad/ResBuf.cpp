#include "platform/acad/ResBuf.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

namespace acad {

ResValueKind resbufValueKind(short restype) {
  switch (restype) {
    case kXdAsciiString:
    case kXdRegAppName:
    case kXdControlString:
    case kXdLayerName:
    case RTSTR:
      return ResValueKind::kString;
    case kXdXCoord:
    case kXdWorldXCoord:
    case kXdWorldXDisp:
    case kXdWorldXDir:
    case RTPOINT:
    case RT3DPOINT:
      return ResValueKind::kPoint;
    case kXdReal:
    case kXdDist:
    case kXdScale:
    case RTREAL:
      return ResValueKind::kReal;
    case kXdInteger16:
    case RTSHORT:
      return ResValueKind::kShort;
    case kXdInteger32:
    case RTLONG:
      return ResValueKind::kLong;
    default:
      break;
  }
  // Selection filters and entity data use the DXF ranges.
  if ((restype >= 0 && restype <= 9) || restype == 100 || restype == 102 || (restype >= 300 && restype <= 309) ||
      restype == -4 || restype == 410)
    return ResValueKind::kString;
  if (restype >= 10 && restype <= 39) return ResValueKind::kPoint;
  if (restype >= 40 && restype <= 59) return ResValueKind::kReal;
  if (restype >= 60 && restype <= 79) return ResValueKind::kShort;
  if (restype >= 90 && restype <= 99) return ResValueKind::kLong;
  // Xrecords use more of them: reals, 16-bit integers (booleans too) and
  // 32-bit integers (true colours, transparencies).
  if (restype >= 140 && restype <= 149) return ResValueKind::kReal;
  if ((restype >= 170 && restype <= 179) || (restype >= 270 && restype <= 299) || (restype >= 370 && restype <= 389))
    return ResValueKind::kShort;
  if ((restype >= 420 && restype <= 429) || (restype >= 440 && restype <= 449)) return ResValueKind::kLong;
  return ResValueKind::kNone;
}

resbuf* acutNewRb(int restype) {
  auto* item = new resbuf;
  item->restype = static_cast<short>(restype);
  return item;
}

void acutRelRb(resbuf* chain) {
  while (chain) {
    resbuf* next = chain->rbnext;
    if (resbufValueKind(chain->restype) == ResValueKind::kString) delete[] chain->resval.rstring;
    delete chain;
    chain = next;
  }
}

bool acutNewString(const wchar_t* text, wchar_t*& copy) {
  if (!text) {
    copy = nullptr;
    return false;
  }
  const size_t length = std::wcslen(text);
  copy = new wchar_t[length + 1];
  std::wmemcpy(copy, text, length + 1);
  return true;
}

resbuf* acutCopyRb(const resbuf* chain) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const resbuf* item = chain; item; item = item->rbnext) {
    resbuf* copy = acutNewRb(item->restype);
    copy->resval = item->resval;
    if (resbufValueKind(item->restype) == ResValueKind::kString)
      acutNewString(item->resval.rstring, copy->resval.rstring);
    *tail = copy;
    tail = &copy->rbnext;
  }
  return head;
}

resbuf* acutBuildList(int restype, ...) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  va_list args;
  va_start(args, restype);
  bool valid = true;
  for (int type = restype; type != 0 && valid; type = va_arg(args, int)) {
    resbuf* item = acutNewRb(type);
    *tail = item;
    tail = &item->rbnext;
    if (type == RTENAME || type == RTPICKS) {
      const auto* name = va_arg(args, const int64_t*);
      valid = name != nullptr;
      if (valid) std::copy(name, name + 2, item->resval.rlname);
      continue;
    }
    switch (resbufValueKind(item->restype)) {
      case ResValueKind::kString:
        valid = acutNewString(va_arg(args, const wchar_t*), item->resval.rstring);
        break;
      case ResValueKind::kPoint:
        if (const auto* point = va_arg(args, const double*)) std::copy(point, point + 3, item->resval.rpoint);
        else valid = false;
        break;
      case ResValueKind::kReal:
        item->resval.rreal = va_arg(args, double);
        break;
      case ResValueKind::kShort:
        item->resval.rint = static_cast<short>(va_arg(args, int));
        break;
      case ResValueKind::kLong:
        item->resval.rlong = static_cast<int32_t>(va_arg(args, int));
        break;
      case ResValueKind::kNone:
        // Without its value's type the rest of the arguments cannot be read.
        valid = false;
        break;
    }
  }
  va_end(args);
  if (valid) return head;
  acutRelRb(head);
  return nullptr;
}

resbuf* acutLastRb(resbuf* chain) {
  while (chain && chain->rbnext) chain = chain->rbnext;
  return chain;
}

}  // namespace acad
