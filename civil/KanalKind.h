// The four part kinds of the pipe-network bridge: manholes and pipes of the
// main network, structures and pipes of the connection network. They differ
// only in three texts, so one class over the structure or the pipe handler
// carries them from a table; the kinds' own names are thin classes over it
// (KanalPoint.h, KanalLine.h), which TKanal calls directly.
#pragma once

#include "foundation/qorString.h"
#include "modulehost/CivilApp.h"

namespace acad {
class AcApDocument;
}

struct TAcadOpenObj;
struct TAcadOpenClassAttr;

// The texts of one kind.
struct TKanalKindTexts {
  // The kind name the handler is built with; the handlers of the parts at
  // the other end of a connection are built with their kind's.
  const wchar_t* kindName;
  // The user-class attribute through which the part's user object refers to
  // its text object.
  const wchar_t* textAttribute;
  // The attribute that reads and writes the part's name (exact spelling).
  const wchar_t* designation;
};

enum TKanalKindIndex { kKindSchacht, kKindHaltung, kKindAnschlussschacht, kKindAnschlussleitung };

inline constexpr TKanalKindTexts kKanalKinds[] = {
    {L"Schacht", L"Texte-Schacht", L"Schachtbezeichnung"},
    {L"Haltung", L"Texte-Haltung", L"Haltungsbezeichnung"},
    {L"Anschluss-Schacht", L"Texte-AnschlussS", L"Anschlu\u00DFschachtbezeichnung"},
    {L"Anschluss-Leitung", L"Texte-AnschlussH", L"Anschlu\u00DFleitungsbezeichnung"},
};

// Handler is TKanalPoint or TKanalLine (instantiated in KanalKind.cpp).
template <class Handler>
class TKanalKind : public Handler {
 public:
  TKanalKind(acad::AcApDocument* document, TCivilPipeApp* app, TKanalKindIndex kind);

  qorString GetTextAttrName() override;
  // The designation attribute is the part's name, as a narrow text; any other
  // attribute goes to the handler.
  int Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer);
  bool Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value, int size);

 private:
  const TKanalKindTexts& texts_;
};
