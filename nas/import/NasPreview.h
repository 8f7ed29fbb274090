// The preview of a NAS file before its import: the document form, the declared
// coordinate systems and the default one, the envelope of a file whose root is
// a feature collection, and the header texts. A BDA or simple NRW file is read
// only up to its first object.
#pragma once

#include <map>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace NAS {

// The names of the document forms 0 to 3, for the controller's messages.
const std::map<int, qorString>& nasFormatNames();

class NasPreview {
 public:
  struct _NpvKoordAng {
    qorString crs;
    int32_t anzahlDerNachkommastellen = 0;
    bool standard = false;
  };
  struct _NpvEnvelope {
    _NpvEnvelope() {
      for (int i = 0; i < 3; ++i) {
        lowerCorner.Add(0.0);
        upperCorner.Add(0.0);
      }
    }
    qorString srsName;
    qorArray<double> lowerCorner;
    qorArray<double> upperCorner;
  };
  struct _NpvPortion {
    qorString profilkennung;
    qorString datum;
    int32_t laufendeNummerVonGesamtzahl = 0;
    int32_t gesamtzahl = 0;
    qorString suedwestEcke;
  };

  NasPreview();
  virtual ~NasPreview();
  NasPreview(const NasPreview&) = delete;
  NasPreview& operator=(const NasPreview&) = delete;

  // True exactly when the preview stopped at the first object of a BDA or
  // simple NRW file; the results are read afterwards.
  bool checkFile(const qorString& path, PAX_XML::PaxParserCB* progress);
  // The first standard entry from the second on, else the first entry's code.
  qorString getDefaultCrs() const;

  int32_t format = 0;
  qorArray<_NpvKoordAng> crsList;
  bool hasEnvelope = false;
  _NpvEnvelope envelope;
  bool hasErlaeuterung = false;
  qorString erlaeuterung;
  bool hasAntragsnummer = false;
  qorString antragsnummer;
  bool hasAuftragsnummer = false;
  qorString auftragsnummer;
  _NpvPortion portion;

  class UserHandler;

 private:
  friend class UserHandler;
  bool matchPath(const qorArray<qorString>& pattern) const;

  qorArray<qorString> elementPath;
  struct Patterns;
  Patterns* patterns;
};

}  // namespace NAS
