#include "nas/import/NasPreview.h"

#include "foundation/NasFileNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"

namespace NAS {

namespace {

qorArray<qorString> pattern(std::initializer_list<qorString> levels) {
  qorArray<qorString> result;
  for (const qorString& level : levels) result.Add(level);
  return result;
}

qorArray<qorString> extended(const qorArray<qorString>& base, const wchar_t* level) {
  qorArray<qorString> result(base);
  result.Add(level);
  return result;
}

// "a:b:c" gives "c"; a text ending in ":" gives an empty text.
qorString afterLastColon(const qorString& text) {
  const int colon = text.ReverseFind(L":");
  return colon < 0 ? text : text.Mid(colon + 1);
}

// Every attribute of that local name, in list order: the last one wins.
void readAttribute(const PAX_XML::Attributes& attributes, const wchar_t* wanted, qorString& target) {
  for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
    const PAX_XML::Attribute* attribute = attributes.getName(i);
    if (afterLastColon(attribute->name).IsEqual(wanted, false)) target = afterLastColon(attribute->value);
  }
}

// Two or three numbers set the corner (z 0 for two); anything else leaves it.
void readCorner(const qorString& text, qorArray<double>& corner) {
  qorArray<qorString> pieces;
  for (const qorString& piece : qorArray<qorString>::Split(text.Trim(), L" "))
    if (!piece.IsEmpty()) pieces.Add(piece);
  if (pieces.GetCount() != 2 && pieces.GetCount() != 3) return;
  corner[0] = pieces[0].ToDouble(0);
  corner[1] = pieces[1].ToDouble(0);
  corner[2] = pieces.GetCount() == 3 ? pieces[2].ToDouble(0) : 0.0;
}

}  // namespace

const std::map<int, qorString>& nasFormatNames() { return cNasFormatNames; }

struct NasPreview::Patterns {
  Patterns() {
    const qorString memberLevel = cNasFeatureMember + L"|" + cNasMember;
    bdaStop = pattern({cNasBestandsdatenauszug, cNasEnthaelt, cNasFeatureCollection});
    bdaStop.Add(memberLevel);
    const qorArray<qorString> crsEntry = pattern({L"*", L"koordinatenangaben", L"AA_Koordinatenreferenzsystemangaben"});
    crs = crsEntry;
    crsCode = extended(crsEntry, L"crs");
    decimals = extended(crsEntry, L"anzahlDerNachkommastellen");
    standard = extended(crsEntry, L"standard");
    const qorArray<qorString> box = pattern({cNasFeatureCollection, L"boundedBy", L"Envelope"});
    envelope = box;
    lowerCorner = extended(box, L"lowerCorner");
    upperCorner = extended(box, L"upperCorner");
    pos = extended(box, L"pos");
    const qorArray<qorString> portion =
        pattern({cNasNBA, L"portionskennung", L"AX_Portionskennung"});
    profile = extended(portion, L"profilkennung");
    date = extended(portion, L"datum");
    running = extended(portion, L"laufendeNummerVonGesamtzahl");
    total = extended(portion, L"gesamtzahl");
    southWest = extended(portion, L"suedwestEcke");
  }
  qorArray<qorString> form1 = pattern({cNasBestandsdatenauszug});
  qorArray<qorString> form2 = pattern({cNasNBA});
  qorArray<qorString> form3 = pattern({cNasFeatureCollection, cNasMember, cNasFeatureCollection});
  qorArray<qorString> bdaStop;
  qorArray<qorString> simpleStop = pattern({cNasFeatureCollection, cNasMember, cNasFeatureCollection, cNasMember});
  qorArray<qorString> explanation = pattern({L"*", L"erlaeuterung"});
  qorArray<qorString> application = pattern({L"*", L"antragsnummer"});
  qorArray<qorString> crs, crsCode, decimals, standard;
  qorArray<qorString> envelope, lowerCorner, upperCorner, pos;
  qorArray<qorString> order = pattern({cNasNBA, L"auftragsnummer"});
  qorArray<qorString> profile, date, running, total, southWest;
};

// The parse state of one checkFile.
class NasPreview::UserHandler : public PAX_XML::PaxEventParser {
 public:
  explicit UserHandler(NasPreview* preview) : preview(preview), p(*preview->patterns) {}

  void startElement(const qorString& localName, const qorString&, const PAX_XML::Attributes& attributes) override {
    NasPreview& v = *preview;
    v.elementPath.Add(localName);
    if (v.format == 0) {
      if (v.matchPath(p.form1))
        v.format = 1;
      else if (v.matchPath(p.form2))
        v.format = 2;
      else if (v.matchPath(p.form3))
        v.format = 3;
    }
    // Stopped at the first object: the exception leaves through the parser.
    if (v.matchPath(p.bdaStop) || v.matchPath(p.simpleStop)) throw true;
    if (v.matchPath(p.explanation)) {
      inExplanation = true;
      v.hasErlaeuterung = true;
      v.erlaeuterung.Empty();
    }
    if (v.matchPath(p.application)) {
      inApplication = true;
      v.hasAntragsnummer = true;
      v.antragsnummer.Empty();
    }
    if (v.matchPath(p.crs)) current = _NpvKoordAng();
    if (v.matchPath(p.crsCode)) readAttribute(attributes, L"href", current.crs);
    if (v.matchPath(p.decimals)) inDecimals = true;
    if (v.matchPath(p.standard)) inStandard = true;
    if (v.matchPath(p.envelope)) {
      v.hasEnvelope = true;
      readAttribute(attributes, L"srsName", v.envelope.srsName);
    }
    const bool pos = v.matchPath(p.pos);
    if (v.matchPath(p.lowerCorner) || (pos && cornerCount == 0)) {
      readAttribute(attributes, L"srsName", v.envelope.srsName);
      inLowerCorner = true;
    }
    if (v.matchPath(p.upperCorner) || (pos && cornerCount == 1)) {
      readAttribute(attributes, L"srsName", v.envelope.srsName);
      inUpperCorner = true;
    }
    if (v.matchPath(p.order)) {
      inOrder = true;
      v.hasAuftragsnummer = true;
      v.auftragsnummer.Empty();
    }
    if (v.matchPath(p.profile)) inProfile = true;
    if (v.matchPath(p.date)) inDate = true;
    if (v.matchPath(p.running)) inRunning = true;
    if (v.matchPath(p.total)) inTotal = true;
    if (v.matchPath(p.southWest)) inSouthWest = true;
  }

  void endElement(const qorString&, const qorString&) override {
    NasPreview& v = *preview;
    if (v.matchPath(p.explanation)) inExplanation = false;
    if (v.matchPath(p.application)) inApplication = false;
    if (v.matchPath(p.crs)) v.crsList.Add(current);
    if (v.matchPath(p.decimals)) inDecimals = false;
    if (v.matchPath(p.standard)) inStandard = false;
    const bool pos = v.matchPath(p.pos);
    if (v.matchPath(p.lowerCorner) || (pos && cornerCount == 0)) {
      inLowerCorner = false;
      ++cornerCount;
    } else if (v.matchPath(p.upperCorner) || (pos && cornerCount == 1)) {
      inUpperCorner = false;
      ++cornerCount;
    }
    if (v.matchPath(p.order)) inOrder = false;
    if (v.matchPath(p.profile)) inProfile = false;
    if (v.matchPath(p.date)) inDate = false;
    if (v.matchPath(p.running)) inRunning = false;
    if (v.matchPath(p.total)) inTotal = false;
    if (v.matchPath(p.southWest)) inSouthWest = false;
    if (v.elementPath.GetCount() > 0) v.elementPath.RemoveAt(v.elementPath.GetCount() - 1);
  }

  void characters(const qorString& text, std::int64_t) override {
    const qorString trimmed = text.Trim();
    if (trimmed.IsEmpty()) return;
    NasPreview& v = *preview;
    if (inExplanation) v.erlaeuterung += trimmed;
    if (inApplication) v.antragsnummer = trimmed;
    if (inOrder) v.auftragsnummer = trimmed;
    if (inProfile) v.portion.profilkennung = trimmed;
    if (inDate) v.portion.datum = trimmed;
    if (inSouthWest) v.portion.suedwestEcke = trimmed;
    if (inDecimals) current.anzahlDerNachkommastellen = trimmed.ToInt(-1);
    if (inStandard) current.standard = trimmed.ToBool(false);
    if (inRunning) v.portion.laufendeNummerVonGesamtzahl = trimmed.ToInt(-1);
    if (inTotal) v.portion.gesamtzahl = trimmed.ToInt(-1);
    if (inLowerCorner) readCorner(trimmed, v.envelope.lowerCorner);
    if (inUpperCorner) readCorner(trimmed, v.envelope.upperCorner);
  }

 private:
  NasPreview* preview;
  const Patterns& p;
  _NpvKoordAng current;
  int32_t cornerCount = 0;
  bool inExplanation = false, inApplication = false, inDecimals = false, inStandard = false;
  bool inLowerCorner = false, inUpperCorner = false, inOrder = false, inProfile = false;
  bool inDate = false, inRunning = false, inTotal = false, inSouthWest = false;
};

NasPreview::NasPreview() : patterns(new Patterns) {}

NasPreview::~NasPreview() { delete patterns; }

bool NasPreview::matchPath(const qorArray<qorString>& levels) const {
  if (levels.GetCount() != elementPath.GetCount()) return false;
  for (int i = 0; i < levels.GetCount(); ++i) {
    if (levels[i] == L"*") continue;
    bool any = false;
    for (const qorString& alternative : qorArray<qorString>::Split(levels[i], L"|"))
      if (alternative.IsEqual(elementPath[i], false)) {
        any = true;
        break;
      }
    if (!any) return false;
  }
  return true;
}

bool NasPreview::checkFile(const qorString& path, PAX_XML::PaxParserCB* progress) {
  crsList.RemoveAll();
  format = 0;
  hasErlaeuterung = hasAntragsnummer = hasEnvelope = hasAuftragsnummer = false;
  erlaeuterung.Empty();
  antragsnummer.Empty();
  auftragsnummer.Empty();
  elementPath.RemoveAll();
  if (!_IsRegularFile(path)) {
    _PrintMessage(L"NAS::NasPreview::checkFile: <" + path + L"> ist keine reguläre Datei");
    return false;
  }
  UserHandler handler(this);
  try {
    handler.parseFile(path, progress);
  } catch (bool stopped) {
    return stopped;
  } catch (...) {
    qorString message;
    message.Format(L"%s: Im XML-Parser ist eine Exception aufgetreten!", L"NAS::NasPreview::checkFile");
    _PrintMessage(message);
  }
  return false;
}

qorString NasPreview::getDefaultCrs() const {
  if (crsList.IsEmpty()) return qorString();
  for (int i = 1; i < crsList.GetCount(); ++i)
    if (crsList[i].standard) return crsList[i].crs;
  return crsList[0].crs;
}

}  // namespace NAS
