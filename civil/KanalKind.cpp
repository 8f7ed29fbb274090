/*
 * Carries the attribute calls of a part kind: the kind's own designation is diverted to the part's
 * name, and any other attribute goes on to the structure or pipe handler that the template derives
 * from.
 */
#include "civil/KanalKind.h"

#include "civil/KanalLine.h"
#include "civil/KanalPoint.h"
#include "datamodel/AcadOpenClass.h"

template <class Handler>
TKanalKind<Handler>::TKanalKind(acad::AcApDocument* document, TCivilPipeApp* app, TKanalKindIndex kind)
    : Handler(document, app, kKanalKinds[kind].kindName), texts_(kKanalKinds[kind]) {}

template <class Handler>
qorString TKanalKind<Handler>::GetTextAttrName() {
  return qorString(texts_.textAttribute);
}

template <class Handler>
int TKanalKind<Handler>::Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer) {
  if (attribute && attribute->Name == texts_.designation) return this->GetPartNameValue(buffer);
  return Handler::Get_AttrValue(openObject, attribute, buffer);
}

template <class Handler>
bool TKanalKind<Handler>::Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute,
                                        const void* value, int size) {
  if (attribute && attribute->Name == texts_.designation) return this->SetPartName(Handler::ValueAsText(value, size));
  return Handler::Set_AttrValue(openObject, attribute, value, size);
}

// The member bodies are visible in this file alone, so a kind over another handler needs its own
// instantiation line here.
template class TKanalKind<TKanalPoint>;
template class TKanalKind<TKanalLine>;
