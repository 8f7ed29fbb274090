#include "nas/adapter/AdvCrsInfo.h"

#include "crs/catalogue/CrsNameTables.h"
#include "platform/acad/Editor.h"

namespace NAS {

namespace {

// The states in the order of their numbers 1 to 16.
const wchar_t* const states[] = {L"BB", L"BE", L"BW", L"BY", L"HB", L"HE", L"HH", L"MV",
                                 L"NI", L"NW", L"RP", L"SH", L"SL", L"SN", L"ST", L"TH"};

constexpr int32_t cBessel = 7004;
constexpr int32_t cGrs1980 = 7019;
constexpr int32_t cKrassowsky = 7024;
constexpr int32_t cTransverseMercator = 9807;

// 3-degree Gauss-Krüger zones 2 to 5; other strips have no conversion.
int32_t gkConversion(int strip) { return strip >= 2 && strip <= 5 ? 16260 + strip : 0; }
// UTM zones 31N to 33N.
int32_t utmConversion(int zone) { return zone >= 31 && zone <= 33 ? 16000 + zone : 0; }

bool startsWith(const qorString& part, const qorString& prefix) { return part.StartsWith(prefix.GetWide(), false); }

}  // namespace

AdvCrsInfo::AdvCrsInfo() {
  for (const wchar_t* state : states) buLaCodes.Add(qorString(state));
}

void AdvCrsInfo::reset() {
  land.Empty();
  geodDatum.Empty();
  is3Gk = false;
  gkStreifen = 0;
  Lagestatus = 0;
  isUTM = false;
  utmZone = 0;
  epsgElli = 0;
  epsgProj = 0;
  mapProj = 0;
  isRecognized = false;
  buLaNameList.RemoveAll();
  buLaNumberList.RemoveAll();
}

bool AdvCrsInfo::parse(const qorString& code) {
  const qorArray<qorString> pieces = qorArray<qorString>::SplitWhite(code);
  AdvCrs.Empty();
  for (int i = 0; i < pieces.GetCount(); ++i) AdvCrs.Append(pieces[i]);
  AdvCrs.MakeUpper();
  if (!parseDhdn() && !parseDe83() && !parseEtrs89()) reset();
  return isRecognized;
}

qorArray<qorString> AdvCrsInfo::parts() {
  reset();
  qorArray<qorString> result;
  const qorArray<qorString> pieces = qorArray<qorString>::Split(AdvCrs, L"_");
  for (int i = 0; i < pieces.GetCount(); ++i)
    if (!pieces[i].IsEmpty()) result.Add(pieces[i]);
  return result;
}

void AdvCrsInfo::addState(int number) {
  buLaNameList.Add(buLaCodes[number - 1]);
  buLaNumberList.Add(number);
}

bool AdvCrsInfo::parseDhdn() {
  const qorArray<qorString> p = parts();
  if (p.GetCount() != 4 || p[0].CompareNoCase(CRS::cCrsWordDE.GetWide()) != 0) return false;
  land = p[0];
  if (p[1].CompareNoCase(CRS::cCrsWordDHDN.GetWide()) != 0) return false;
  geodDatum = p[1];
  if (!startsWith(p[2], CRS::cCrsWord3GK)) return false;
  is3Gk = true;
  const qorString strip = p[2].Mid(3);
  if (!strip.IsInteger()) return false;
  epsgElli = cBessel;
  epsgProj = cTransverseMercator;
  gkStreifen = strip.ToInt();
  mapProj = gkConversion(gkStreifen);
  isRecognized = true;
  const qorString& state = p[3];
  if (state.GetLength() > 2 && state.Mid(0, 2).IsAlpha()) {
    const qorString abbreviation = state.Mid(0, 2);
    for (int i = 0; i < buLaCodes.GetCount(); ++i)
      if (buLaCodes[i].CompareNoCase(abbreviation) == 0) {
        addState(i + 1);
        break;
      }
    const qorString status = state.Mid(2);
    if (status.IsInteger()) Lagestatus = status.ToInt();
  }
  return true;
}

bool AdvCrsInfo::parseDe83() {
  const qorArray<qorString> p = parts();
  if (p.GetCount() != 3 || p[0].CompareNoCase(CRS::cCrsWordDE.GetWide()) != 0) return false;
  land = p[0];
  const bool krassowsky = p[1].CompareNoCase(CRS::cCrsWord4283.GetWide()) == 0;
  const bool rd83 = p[1].CompareNoCase(CRS::cCrsWordRD83.GetWide()) == 0;
  const bool pd83 = p[1].CompareNoCase(CRS::cCrsWordPD83.GetWide()) == 0;
  if (!krassowsky && !rd83 && !pd83) return false;
  geodDatum = p[1];
  if (!startsWith(p[2], CRS::cCrsWord3GK)) return false;
  is3Gk = true;
  const qorString strip = p[2].Mid(3);
  if (!strip.IsInteger()) return false;
  epsgProj = cTransverseMercator;
  gkStreifen = strip.ToInt();
  mapProj = gkConversion(gkStreifen);
  if (krassowsky) {
    epsgElli = cKrassowsky;
    for (int state : {1, 8, 14, 15, 16}) addState(state);
  } else if (rd83) {
    epsgElli = cBessel;
    for (int state : {1, 8, 14, 15}) addState(state);
  } else {
    epsgElli = cBessel;
    addState(16);
  }
  isRecognized = true;
  return true;
}

bool AdvCrsInfo::parseEtrs89() {
  const qorArray<qorString> p = parts();
  if (p.GetCount() != 2 || p[0].CompareNoCase(CRS::cCrsWordETRS89.GetWide()) != 0) return false;
  land = CRS::cCrsWordEUROPA;
  if (startsWith(p[1], CRS::cCrsWord3GK)) {
    // ETRS89 lies on GRS 1980 whatever the projection.
    is3Gk = true;
    epsgElli = cGrs1980;
    epsgProj = cTransverseMercator;
    gkStreifen = p[1].Mid(3).ToInt(0);
    mapProj = gkConversion(gkStreifen);
    isRecognized = true;
    return true;
  }
  if (startsWith(p[1], CRS::cCrsWordUTM)) {
    isUTM = true;
    epsgElli = cGrs1980;
    epsgProj = cTransverseMercator;
    utmZone = p[1].Mid(3).ToInt(0);
    mapProj = utmConversion(utmZone);
    isRecognized = true;
    return true;
  }
  return false;
}

namespace {

void printLabelled(const wchar_t* label, const qorString& value) {
  qorString line;
  line.Format(label, value.GetWide());
  acad::acutPrintf(L"%ls", line.GetWide());
}

}  // namespace

void AdvCrsInfo::dump() const {
  acad::acutPrintf(L"%ls", L"\n=====================================================");
  printLabelled(L"AdvCrs        = %s", AdvCrs);
  printLabelled(L"isRecognized  = %s", qorString::FromBool(isRecognized));
  printLabelled(L"land          = %s", land);
  printLabelled(L"geodDatum     = %s", geodDatum);
  printLabelled(L"is3Gk         = %s", qorString::FromBool(is3Gk));
  printLabelled(L"gkStreifen    = %s", qorString::FromInt(gkStreifen));
  printLabelled(L"Lagestatus    = %s", qorString::FromInt(Lagestatus));
  printLabelled(L"isUTM         = %s", qorString::FromBool(isUTM));
  printLabelled(L"utmZone       = %s", qorString::FromInt(utmZone));
  for (int i = 0; i < buLaNumberList.GetCount(); ++i) {
    qorString line;
    line.Format(L"buLaNameList  = %d - %s", buLaNumberList[i],
                i < buLaNameList.GetCount() ? buLaNameList[i].GetWide() : L"");
    acad::acutPrintf(L"%ls", line.GetWide());
  }
  printLabelled(L"epsgElli      = %s", qorString::FromInt(epsgElli));
  printLabelled(L"epsgProj      = %s", qorString::FromInt(epsgProj));
  printLabelled(L"mapProj         = %s", qorString::FromInt(mapProj));
}

}  // namespace NAS
