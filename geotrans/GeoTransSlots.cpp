// The virtual slots that the NTv2 system and the element transforms of the
// drawing walk fill. Until those are part of the kernel, a run answers that it
// found nothing and transformed nothing, and changes nothing.
#include "geotrans/GeoTrans.h"

bool TGeoTrans::GetNTv2SrcEpsgList(int, int, int, CRS::IntArray& list) {
  list.RemoveAll();
  return false;
}

bool TGeoTrans::GetNTv2SrcEpsgList(const qorString&, CRS::IntArray& list) {
  list.RemoveAll();
  return false;
}

bool TGeoTrans::GetNTv2TrgEpsgList(int, int, int, CRS::IntArray& list) {
  list.RemoveAll();
  return false;
}

bool TGeoTrans::GetNTv2TrgEpsgList(const qorString&, CRS::IntArray& list) {
  list.RemoveAll();
  return false;
}

bool TGeoTrans::InitNTv2(const qorString&, const qorString&, const qorString&, int, int) { return false; }

bool TGeoTrans::InitNTv2(int, int, int, int, int) { return false; }

bool TGeoTrans::DoTransLine(acad::AcApDocument*, acad::AcDbEntity*, bool) { return false; }
bool TGeoTrans::DoTransLine(acad::AcGeLineSeg2d&, bool) { return false; }
bool TGeoTrans::DoTransCircle(acad::AcApDocument*, acad::AcDbEntity*, bool) { return false; }
bool TGeoTrans::DoTransCircle(acad::AcGeCircArc2d&, bool) { return false; }
bool TGeoTrans::DoTransEllipse(acad::AcApDocument*, acad::AcDbEntity*, bool) { return false; }
bool TGeoTrans::DoTransEllipse(acad::AcGeEllipArc2d&, bool) { return false; }

// Needs the NTv2 system: with no grid engine set up there is nothing to choose.
bool TGeoTrans::SetNTv2System(int, int, int, int, int) {
  ntv2Reverse = false;
  return false;
}
