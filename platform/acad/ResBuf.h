// The host's result buffers: chains of group code and value, the form of
// extended data and of selection filters.
#pragma once

#include <cstdint>

namespace acad {

// Group codes of extended data.
enum XDataCode : short {
  kXdAsciiString = 1000,
  kXdRegAppName = 1001,
  kXdControlString = 1002,
  kXdLayerName = 1003,
  kXdBinaryChunk = 1004,
  kXdHandle = 1005,
  kXdXCoord = 1010,
  kXdWorldXCoord = 1011,
  kXdWorldXDisp = 1012,
  kXdWorldXDir = 1013,
  kXdReal = 1040,
  kXdDist = 1041,
  kXdScale = 1042,
  kXdInteger16 = 1070,
  kXdInteger32 = 1071,
};

// Value types of result buffers outside extended data (selection filters and
// prompts use them).
enum ResultType : short {
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTSTR = 5005,
  RTENAME = 5006,  // an entity name (rlname)
  RTPICKS = 5007,  // a selection-set name (rlname)
  RT3DPOINT = 5009,
  RTLONG = 5010,
};

struct resbuf {
  resbuf* rbnext = nullptr;
  short restype = 0;
  union {
    double rreal;
    double rpoint[3];
    short rint;
    int32_t rlong;
    int64_t rlname[2];  // an entity or selection-set name (ads_name)
    wchar_t* rstring;  // owned by the item, allocated with acutNewString
  } resval{};
};

enum class ResValueKind { kNone, kString, kPoint, kReal, kShort, kLong };
// Which member of resval a group code uses.
ResValueKind resbufValueKind(short restype);

// One item of that type with a zero value.
resbuf* acutNewRb(int restype);
// Frees the chain from this item on, texts included.
void acutRelRb(resbuf* chain);
// A copy of the text for an item's rstring; false when the text is null.
bool acutNewString(const wchar_t* text, wchar_t*& copy);
// A deep copy of the chain.
resbuf* acutCopyRb(const resbuf* chain);
// The chain's last item (null for an empty chain).
resbuf* acutLastRb(resbuf* chain);
// A new chain of (type, value) pairs up to a type 0: texts as const wchar_t*,
// points as const double*, names (RTENAME, RTPICKS) as const int64_t*, reals
// as double, shorts and longs as int. Null for a type it does not know, or a
// null text or point; nothing is left allocated then.
resbuf* acutBuildList(int restype, ...);

}  // namespace acad
