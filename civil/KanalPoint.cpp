/*
 * Turns named attribute reads and writes into calls on one Civil 3D structure, through COM and
 * through the bridge library. Get_AttrValue and Set_AttrValue branch on the German attribute name
 * and hand over to the typed getters and setters. Form, dimensions and elevations are first kept
 * in pending fields, which the getters prefer to the structure's own values; SetPartData writes
 * them, family and size before elevations, and then clears them. Position, part data and colour
 * are written at once. Linking another structure or destroying the handler calls SetPartData
 * first, so that pending values reach the structure they were set for.
 */
#include "civil/KanalPoint.h"

#include <algorithm>
#include <cmath>

#include "civil/KanalLine.h"
#include "datamodel/AcadOpenClass.h"
#include "elements/ItemListRecord.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/Documents.h"
#include "platform/bridge/Orvane/OvParts.h"
#include "platform/com/Bstr.h"
#include "records/InterfaceRecords.h"

using acad::AcDbObjectId;
using com::ComPtr;

namespace {

// Marks a pending dimension or elevation as not set. The fields are compared with it exactly,
// which works because they are assigned this same constant; zero could not serve, since it is a
// possible value.
constexpr double kUnset = -999.99;
// One millimetre for values in metres. It decides both whether a new value counts as a change and
// whether an elevation counts as zero.
constexpr double kTolerance = 0.001;
constexpr com::LONG kNullStructureKind = 101;

// The comparison is strict: 1.0004 equals 1.0, while 1.002 does not.
bool equal(double a, double b) { return std::fabs(a - b) < kTolerance; }

// A shape code without a name reads as undefined.
const wchar_t* formName(int form) { return cShaftShapeNames[form >= 0 && form < cShaftShapeCount ? form : 0]; }

// Maps an attribute name to the bridge's name for the text part data. Null means that the
// attribute has no such data or, when writing, that it may only be read: "Art/Funktion" gives a
// name for reading and null for writing.
const wchar_t* textPartData(const qorString& attribute, bool writing) {
  static const struct {
    const wchar_t* attribute;
    const wchar_t* name;
    bool writable;
  } table[] = {{L"Deckelform", L"CoverForm", true},
               {L"Form Schachtunterteil", L"StructureBaseForm", true},
               {L"Belastungsklasse Deckel", L"CoverClass", true},
               {L"Art/Funktion", L"StructureFunction", false}};
  for (const auto& entry : table)
    if (attribute == entry.attribute) return !writing || entry.writable ? entry.name : nullptr;
  return nullptr;
}

// Calls one of the structure's double getters, passed as a member function pointer. A missing
// structure and a failed call both give 0, so callers cannot tell these from a stored 0.
template <class Getter>
double readStructure(civil::IAeccStructure* structure, Getter getter) {
  double value = 0;
  if (!structure || com::FAILED((structure->*getter)(&value))) return 0;
  return value;
}

}  // namespace

// kindName later decides which pipe kind GetPipeKind returns and how Set_AttrValue writes style
// values, so it has to match a kindName of kKanalKinds.
TKanalPoint::TKanalPoint(acad::AcApDocument* document, TCivilPipeApp* app, const qorString& kindName)
    : TKanalData(document),
      pendingLength_(kUnset),
      pendingWidth_(kUnset),
      pendingRim_(kUnset),
      pendingSump_(kUnset),
      kindName_(kindName) {
  pipeApp = app;
}

// The write happens in the destructor body because SetPartData still needs structure_ and bridge_,
// which are destroyed after it. A virtual call made here runs this class's version, not one of a
// derived class.
TKanalPoint::~TKanalPoint() { SetPartData(true); }

// The bridge object is made on first use and then kept, so GetErrorString asks the same object
// whose call has just failed.
OV_Point* TKanalPoint::Bridge() {
  if (!bridge_) bridge_ = std::make_unique<OV_Point>();
  return bridge_.get();
}

bool TKanalPoint::HasPendingData() const {
  return pendingForm_ != 0 || pendingLength_ != kUnset || pendingWidth_ != kUnset || pendingRim_ != kUnset ||
         pendingSump_ != kUnset || nullStructure_;
}

// Drops the pending changes without writing them; the getters then show the structure's own values
// again. The base's reset runs whether or not anything was pending.
bool TKanalPoint::ResetPartData(bool all) {
  if (HasPendingData()) {
    pendingForm_ = 0;
    pendingLength_ = pendingWidth_ = pendingRim_ = pendingSump_ = kUnset;
    nullStructure_ = false;
  }
  return TKanalData::ResetPartData(all);
}

// The structure's own bounding shape, without regard to a pending form. 0 stands for no structure
// or an unreadable shape.
int TKanalPoint::CurrentForm() {
  com::LONG form = 0;
  if (!structure_ || com::FAILED(structure_->get_BoundingShape(&form))) return 0;
  return static_cast<int>(form);
}

// Writes the pending changes in two steps. Family and size come first, because the elevation step
// reads the family's GUID and part type back from the structure and must see the family after a
// swap. Without a linked structure both steps are skipped and the pending values are only dropped.
bool TKanalPoint::SetPartData(bool all) {
  bool result = true;
  const qorString partName = GetPartName();
  if (structure_ && (pendingLength_ != kUnset || pendingWidth_ != kUnset || pendingForm_ || nullStructure_)) {
    // A swap needs form, length and width together, so values that are not pending are filled in
    // from the structure. With only a length of 1.2 pending on a box of 1.0 by 0.8, the size asked
    // for is 1.2 by 0.8.
    const double length = GetLength();
    const double width =
        pendingWidth_ != kUnset ? pendingWidth_ : readStructure(structure_.get(), &civil::IAeccStructure::get_InnerDiameterOrWidth);
    const int form = pendingForm_ ? pendingForm_ : CurrentForm();
    std::wstring guid;
    ComPtr<civil::IAeccPartSize> size;
    ComPtr<civil::IAeccPartFamily> chosen;
    bool chosenOk = false;
    // A new form or a null structure request can need another part family, so the family is chosen
    // anew here. With only dimensions pending and changed not set, the else branch looks for a
    // size within the present family.
    if (changed || pendingForm_ || nullStructure_) {
      if (nullStructure_) {
        ComPtr<civil::IAeccPipeNetwork> network = GetNetwork();
        // The null structure request takes precedence over form and dimensions: the first null
        // structure family of the network's parts list is used with its first size.
        chosen = network ? GetPartFamily(network.get(), true) : ComPtr<civil::IAeccPartFamily>();
        com::BSTR text = nullptr;
        if (chosen && com::SUCCEEDED(chosen->get_GUID(&text))) {
          guid = static_cast<const std::wstring&>(kanal::TakeText(text));
          size = GetFirstPartSize(chosen.get());
          chosenOk = static_cast<bool>(size);
        }
      } else {
        std::int64_t sizeId = 0;
        // The bridge searches the parts list for a family and size that fit the form and
        // dimensions. It returns the family as a GUID and the size as a numeric object id, which
        // is turned into a COM object below.
        if (!Bridge()->GetPartFamilyAndSize(DocumentValue(), GetPartsListId(), form, length, width, guid, sizeId)) {
          qorString message;
          message.Format(L"%s <%s> %s", kindName_.GetWide(), partName.GetWide(), Bridge()->GetErrorString().c_str());
          Report(message);
          result = false;
        } else {
          size = kanal::ObjectOf<civil::IAeccPartSize>(pipeApp, AcDbObjectId::fromOldId(sizeId));
          chosenOk = static_cast<bool>(size);
        }
      }
    } else {
      ComPtr<civil::IAeccPartFamily> family;
      com::BSTR identifier = nullptr;
      // The present family is kept: its identifier goes to the bridge to find the size, while its
      // GUID is what the swap further down takes.
      if (com::SUCCEEDED(structure_->get_PartFamily(&family)) && family &&
          com::SUCCEEDED(family->get_Identifier(&identifier))) {
        const qorString id = kanal::TakeText(identifier);
        std::int64_t sizeId = 0;
        if (!Bridge()->GetSize(DocumentValue(), id.GetWide(), form, length, width, sizeId)) {
          qorString message;
          message.Format(L"%s <%s> %s", kindName_.GetWide(), partName.GetWide(), Bridge()->GetErrorString().c_str());
          Report(message);
          result = false;
        } else {
          com::BSTR text = nullptr;
          if (com::SUCCEEDED(family->get_GUID(&text))) {
            guid = static_cast<const std::wstring&>(kanal::TakeText(text));
            size = kanal::ObjectOf<civil::IAeccPartSize>(pipeApp, AcDbObjectId::fromOldId(sizeId));
            chosenOk = static_cast<bool>(size);
          }
        }
      }
    }
    if (chosenOk) {
      // The style is remembered before the swap, so that it can be put back if the structure has
      // another one afterwards.
      ComPtr<civil::IAeccStructureStyle> style;
      structure_->get_Style(&style);
      com::BSTR familyGuid = com::toBstr(guid);
      const bool swapped = com::SUCCEEDED(structure_->SwapPartFamilyAndSize(familyGuid, size.get()));
      com::SysFreeString(familyGuid);
      result = swapped;
      if (swapped) {
        ComPtr<civil::IAeccStructureStyle> now;
        structure_->get_Style(&now);
        // Assigned only when the style object differs, which spares the structure a needless
        // change.
        if (!_SameComObject(style.get(), now.get())) structure_->putref_Style(style.get());
      } else if (nullStructure_) {
        ComPtr<civil::IAeccPartFamily> family;
        // A failed swap is not reported when the structure already has the chosen null structure
        // family, since it then is what was asked for. The result stays false in either case.
        if (com::FAILED(structure_->get_PartFamily(&family)) || !_SameComObject(family.get(), chosen.get())) {
          qorString message;
          message.Format(L"%s <%s> Nullschacht konnte nicht gesetzt werden.", kindName_.GetWide(), partName.GetWide());
          Report(message);
        }
      } else {
        qorString message;
        // Only a box has two dimensions to report; for other forms the length is the diameter.
        // Metres are shown as millimetres: a box of 1.2 by 0.8 reads (1200/800), a round structure
        // of 1.0 reads (1000).
        if (form == 2)
          message.Format(L"%s <%s> Form (%s) / Dimension (%.0lf/%.0lf) konnte nicht gesetzt werden.",
                         kindName_.GetWide(), partName.GetWide(), formName(form), length * 1000, width * 1000);
        else
          message.Format(L"%s <%s> Form (%s) / Dimension (%.0lf) konnte nicht gesetzt werden.", kindName_.GetWide(),
                         partName.GetWide(), formName(form), length * 1000);
        Report(message);
      }
    }
  }

  // An elevation that is not pending is read from the structure, because the resize below takes
  // rim and sump together.
  if (structure_ && (pendingRim_ != kUnset || pendingSump_ != kUnset)) {
    double rim = pendingRim_ != kUnset ? pendingRim_ : readStructure(structure_.get(), &civil::IAeccStructure::get_RimElevation);
    const double sump =
        pendingSump_ != kUnset ? pendingSump_ : readStructure(structure_.get(), &civil::IAeccStructure::get_SumpElevation);
    // A rim within a millimetre of zero counts as not given and is not written by itself.
    if (std::fabs(rim) > kTolerance) {
      result = com::SUCCEEDED(structure_->put_RimElevation(rim));
      if (!result) {
        // The sump is not tried after a failed rim. The pending values are dropped here too, so a
        // later call does not repeat the failed write.
        ResetPartData(all);
        return false;
      }
    }
    if (std::fabs(sump) > kTolerance) {
      ComPtr<civil::IAeccPartFamily> family;
      com::BSTR guid = nullptr;
      if (com::SUCCEEDED(structure_->get_PartFamily(&family)) && family && com::SUCCEEDED(family->get_GUID(&guid))) {
        com::LONG kind = 0;
        family->get_PartType(&kind);
        // Without a usable rim the structure is made one metre high: a sump of 98.5 gives a rim of
        // 99.5.
        if (std::fabs(rim) < kTolerance) rim = sump + 1.0;
        // A null structure is not resized; its rim is set to the sump elevation instead. For other
        // kinds the resize takes the GUID of the family the structure has now.
        if (kind == kNullStructureKind)
          result = com::SUCCEEDED(structure_->put_RimElevation(sump));
        else
          result = com::SUCCEEDED(structure_->ResizeByRimAndSump(guid, rim, sump));
        com::SysFreeString(guid);
      }
    }
  }
  // Pending values are dropped after failed writes as well, so the getters return what the
  // structure really holds.
  ResetPartData(all);
  return result;
}

// Goes through the connected pipes with one temporary pipe handler, linked to each in turn, and
// collects their user object ids. Pipes that cannot be read are skipped, and an id already in the
// list is not added twice, as when two pipes lead to the same user object.
int TKanalPoint::GetParentList(TAcadOpenObj* openObject, TItemList* list, int flags) {
  com::LONG count = 0;
  if (structure_ && com::SUCCEEDED(structure_->get_ConnectedPipesCount(&count))) {
    TKanalLine pipes(document, pipeApp, GetPipeKind());
    for (com::LONG i = 0; i < count; ++i) {
      ComPtr<civil::IAeccPipe> pipe;
      if (com::FAILED(structure_->get_ConnectedPipe(i, &pipe)) || !pipe) continue;
      pipes.SetObjByElem(AcDbObjectId::kNull, pipe.get(), AcDbObjectId::kNull);
      const AcDbObjectId id = pipes.GetUsrObjectId();
      if (!id.isNull() && list && _ListIndexOf(list, &id) == -1) _ListAdd(list, &id);
    }
  }
  return TKanalData::GetParentList(openObject, list, flags);
}

bool TKanalPoint::SetObjByElem(AcDbObjectId networkId, civil::IAeccStructure* structure, AcDbObjectId usrObjectId) {
  // Linking the same structure again changes nothing, so its pending values survive. With null on
  // both sides the result is false.
  if (_SameComObject(structure_.get(), structure)) return static_cast<bool>(structure_);
  // Must come before structure_ is replaced: the pending values were set for the old structure and
  // would otherwise be written to the new one.
  SetPartData(true);
  structure_ = ComPtr<civil::IAeccStructure>(structure);
  // The remembered index belonged to the old structure.
  collectionIndex_ = -1;
  ComPtr<civil::IAeccPart> asPart(structure);
  return SetPart(networkId, asPart.get(), usrObjectId);
}

bool TKanalPoint::LoadByIndex(AcDbObjectId networkId, civil::IAeccStructures* structures, int index) {
  ComPtr<civil::IAeccStructure> item = kanal::ItemAt<civil::IAeccStructures, civil::IAeccStructure>(structures, index);
  if (!item) return false;
  const bool linked = SetObjByElem(networkId, item.get(), AcDbObjectId::kNull);
  // Set after linking, because SetObjByElem resets the index to -1 for a new structure.
  collectionIndex_ = index;
  return linked;
}

bool TKanalPoint::LoadById(AcDbObjectId networkId, AcDbObjectId structureId, AcDbObjectId usrObjectId) {
  if (structureId.isNull()) return false;
  ComPtr<civil::IAeccStructure> structure = GetObjById(structureId);
  return SetObjByElem(networkId, structure.get(), usrObjectId);
}

ComPtr<civil::IAeccStructure> TKanalPoint::GetObjById(AcDbObjectId id) {
  return kanal::ObjectOf<civil::IAeccStructure>(pipeApp, id);
}

// The index remembered by LoadByIndex is passed along with the structure; -1 means that none is
// known.
int TKanalPoint::IndexInCollection(civil::IAeccStructures* structures) {
  return kanal::IndexOf(structures, structure_.get(), collectionIndex_);
}

// Removes the linked structure from the given network's collection by its index. objectId is set
// to null only after the removal has succeeded; on failure the caller keeps its id.
bool TKanalPoint::DeleteObj(AcDbObjectId networkId, AcDbObjectId& objectId) {
  ComPtr<civil::IAeccPipeNetwork> network = GetNetwork(networkId);
  if (!network) return false;
  ComPtr<civil::IAeccStructures> structures;
  if (com::FAILED(network->get_Structures(&structures)) || !structures) return false;
  const int index = IndexInCollection(structures.get());
  if (index < 0 || com::FAILED(structures->Remove(kanal::Index(index)))) return false;
  objectId = AcDbObjectId::kNull;
  return true;
}

qorString TKanalPoint::GetForm() {
  if (!structure_) return qorString();
  // A pending form wins over the structure's own, so a form just set reads back before it is
  // written.
  const int form = pendingForm_ ? pendingForm_ : CurrentForm();
  return qorString(form == 2 ? L"E" : L"R");
}

bool TKanalPoint::SetForm(const qorString& letter) {
  com::LONG current = 0;
  if (!structure_ || com::FAILED(structure_->get_BoundingShape(&current))) return false;
  // Any letter other than "R" and "E" gives 0, which asks for no form and also clears a pending
  // one.
  const int form = letter == L"R" ? 1 : letter == L"E" ? 2 : 0;
  // The structure's own form written back takes a pending other one back, as
  // a pipe's own profile does: the form last written is the one kept.
  pendingForm_ = form != current ? form : 0;
  return true;
}

// Only a box has a length of its own; for other forms this reads the same property as GetWidth,
// the inner diameter. The choice follows the structure's present form, not a pending one.
double TKanalPoint::GetLength() {
  if (!structure_) return 0;
  if (pendingLength_ != kUnset) return pendingLength_;
  return CurrentForm() == 2 ? readStructure(structure_.get(), &civil::IAeccStructure::get_InnerLength)
                            : readStructure(structure_.get(), &civil::IAeccStructure::get_InnerDiameterOrWidth);
}

bool TKanalPoint::SetLength(double x) {
  if (!structure_) return false;
  // Compared with the value the getter shows, pending or not. With 1.0 on the structure, 1.2
  // becomes pending, and setting 1.0 after that replaces it with a pending 1.0.
  if (!equal(GetLength(), x)) pendingLength_ = x;
  return true;
}

double TKanalPoint::GetWidth() {
  if (!structure_) return 0;
  if (pendingWidth_ != kUnset) return pendingWidth_;
  return readStructure(structure_.get(), &civil::IAeccStructure::get_InnerDiameterOrWidth);
}

bool TKanalPoint::SetWidth(double x) {
  if (!structure_) return false;
  if (!equal(GetWidth(), x)) pendingWidth_ = x;
  return true;
}

double TKanalPoint::GetRimElevation() {
  if (!structure_) return 0;
  if (pendingRim_ != kUnset) return pendingRim_;
  return readStructure(structure_.get(), &civil::IAeccStructure::get_RimElevation);
}

bool TKanalPoint::SetRimElevation(double x) {
  if (!structure_) return false;
  if (!equal(GetRimElevation(), x)) pendingRim_ = x;
  return true;
}

double TKanalPoint::GetSumpElevation(bool flag) {
  if (!structure_) return 0;
  const double sump =
      pendingSump_ != kUnset ? pendingSump_ : readStructure(structure_.get(), &civil::IAeccStructure::get_SumpElevation);
  if (flag) {
    // With lowest invert and sump both at 98.50 the result is 0; with the sump at 98.20 it is
    // 98.20. An invert within a millimetre of zero counts as no invert, so the sump is then
    // returned as it is.
    const double lowest = GetLowestInvert();
    if (std::fabs(lowest) > kTolerance && equal(lowest, sump)) return 0;
  }
  return sump;
}

bool TKanalPoint::SetSumpElevation(double x) {
  if (!structure_) return false;
  // Compares with the plain sump: with the flag set the getter may return 0 although the sump has
  // a value, and an unchanged value would look like a change.
  if (!equal(GetSumpElevation(false), x)) pendingSump_ = x;
  return true;
}

double TKanalPoint::GetLowestInvert() {
  com::LONG count = 0;
  if (!structure_ || com::FAILED(structure_->get_ConnectedPipesCount(&count)) || count < 1) return 0;
  TKanalLine pipes(document, pipeApp, GetPipeKind());
  double lowest = 9999.99;
  for (com::LONG i = 0; i < count; ++i) {
    ComPtr<civil::IAeccPipe> pipe;
    if (com::FAILED(structure_->get_ConnectedPipe(i, &pipe)) || !pipe) continue;
    pipes.SetObjByElem(AcDbObjectId::kNull, pipe.get(), AcDbObjectId::kNull);
    com::VARIANT_BOOL atEnd = com::VARIANT_FALSE;
    // Tells which end of the pipe meets this structure, and so which of its two inverts counts
    // here. For one pipe ending at 98.40 and another starting at 98.25 the lowest is 98.25.
    structure_->IsConnectedAtPipeEnd(i, &atEnd);
    lowest = std::min(lowest, atEnd ? pipes.GetEndInvert() : pipes.GetStartInvert());
  }
  return lowest;
}

bool TKanalPoint::GetPosition(double& x, double& y, double& z) {
  x = y = z = 0;
  ComPtr<civil::IAeccPoint3d> position;
  if (!structure_ || com::FAILED(structure_->get_Position(&position)) || !position) return false;
  return com::SUCCEEDED(position->GetPoint(&x, &y, &z));
}

bool TKanalPoint::SetPosition(double x, double y, double z) {
  ComPtr<civil::IAeccPoint3d> position;
  if (!structure_ || com::FAILED(structure_->get_Position(&position)) || !position) return false;
  double cx = 0, cy = 0, cz = 0;
  if (com::FAILED(position->GetPoint(&cx, &cy, &cz))) return false;
  // A move of less than a millimetre on every axis counts as done and writes nothing.
  if (equal(cx, x) && equal(cy, y) && equal(cz, z)) return true;
  return com::SUCCEEDED(position->SetPoint(x, y, z));
}

// The elevation of the structure's reference surface at its position. 0 stands for every failure,
// such as no surface or no elevation at that point; Get_AttrValue therefore treats 0 as no value.
double TKanalPoint::GetGroundElevation() {
  ComPtr<civil::IAeccSurface> surface;
  double x = 0, y = 0, z = 0, elevation = 0;
  if (!structure_ || com::FAILED(structure_->get_ReferenceSurface(&surface)) || !surface || !GetPosition(x, y, z) ||
      com::FAILED(surface->FindElevationAtXY(x, y, &elevation)))
    return 0;
  return elevation;
}

qorString TKanalPoint::GetStyleName() {
  ComPtr<civil::IAeccStructureStyle> style;
  com::BSTR name = nullptr;
  if (!structure_ || com::FAILED(structure_->get_Style(&style)) || !style || com::FAILED(style->get_Name(&name)))
    return qorString();
  return kanal::TakeText(name);
}

qorString TKanalPoint::GetStructureType() {
  com::BSTR text = nullptr;
  if (!structure_ || com::FAILED(structure_->get_Description(&text))) return qorString();
  return kanal::TakeText(text);
}

// The text is not written. The result only tells whether a structure is linked, as for
// "Schachttyp" in Set_AttrValue.
bool TKanalPoint::SetStructureType(const qorString&) { return static_cast<bool>(structure_); }

// The main structure kind has main pipes; every other kind name gets the connection pipe kind.
qorString TKanalPoint::GetPipeKind() const {
  const bool main = kindName_ == kKanalKinds[kKindSchacht].kindName;
  return qorString(kKanalKinds[main ? kKindHaltung : kKindAnschlussleitung].kindName);
}

double TKanalPoint::GetLengthPartData(const wchar_t* name) {
  std::int64_t id = 0;
  double value = 0;
  if (!PartDataId(id) || !Bridge()->GetPartDataDouble(DocumentValue(), id, name, value)) return 0;
  // The bridge value is in millimetres: 240 becomes 0.24.
  return value * 0.001;
}

// Written through the bridge at once, not kept pending. A value within a millimetre of the present
// one succeeds without a write; otherwise 0.24 goes out as 240.
bool TKanalPoint::SetLengthPartData(const wchar_t* name, double x) {
  if (!structure_) return false;
  if (equal(GetLengthPartData(name), x)) return true;
  std::int64_t id = 0;
  if (!PartDataId(id)) return false;
  return Bridge()->SetPartDataDouble(DocumentValue(), id, name, x * 1000);
}

// Raises without a structure. An attribute that has no text part data and a failed read both give
// 0, with nothing put into the buffer.
int TKanalPoint::GetPartDataText(const qorString& attribute, void** buffer) {
  if (!structure_) com::ComIssueError(com::E_POINTER);
  const wchar_t* name = textPartData(attribute, false);
  std::int64_t id = 0;
  std::wstring text;
  if (!name || !PartDataId(id) || !Bridge()->GetPartDataString(DocumentValue(), id, name, text)) return 0;
  return PutText(buffer, qorString(text.c_str()));
}

// False for an attribute that is unknown or may only be read, and when the bridge refuses the
// text.
bool TKanalPoint::SetPartDataText(const qorString& attribute, const qorString& text) {
  if (!structure_) com::ComIssueError(com::E_POINTER);
  const wchar_t* name = textPartData(attribute, true);
  std::int64_t id = 0;
  return name && PartDataId(id) && Bridge()->SetPartDataString(DocumentValue(), id, name, text.GetWide());
}

bool TKanalPoint::GetExtents(acad::AcGePoint3d& min, acad::AcGePoint3d& max) {
  if (!structure_) return false;
  double x = 0, y = 0, z = 0;
  GetPosition(x, y, z);
  // A flat square of 5 by 5 units around the position, whatever the structure's real dimensions;
  // both corners have the same z.
  min = acad::AcGePoint3d(x - 2.5, y - 2.5, z);
  max = acad::AcGePoint3d(x + 2.5, y + 2.5, z);
  return true;
}

bool TKanalPoint::Highlight(bool on) {
  return structure_ && com::SUCCEEDED(structure_->Highlight(on ? com::VARIANT_TRUE : com::VARIANT_FALSE));
}

bool TKanalPoint::GetParams(TObjectParams& params) {
  if (!structure_) com::ComIssueError(com::E_POINTER);
  return GetPartParams(Bridge(), params);
}

bool TKanalPoint::SetColor(int color) {
  if (!structure_) com::ComIssueError(com::E_POINTER);
  std::int64_t id = 0;
  return PartDataId(id) && Bridge()->SetColor(DocumentValue(), id, color);
}

bool TKanalPoint::SetDontDraw(bool dontDraw) {
  if (!structure_) com::ComIssueError(com::E_POINTER);
  std::int64_t id = 0;
  return PartDataId(id) && Bridge()->SetDontDraw(DocumentValue(), id, dontDraw);
}

namespace {

// The structure's length part data by attribute name.
struct TLengthRow {
  const wchar_t* name;
  const wchar_t* partData;
};

const TLengthRow kLengthPartData[] = {
    {L"Dicke Schachtboden", L"FTh"},
    {L"L\u00E4nge Deckel", L"SFD"},
    {L"H\u00F6he Deckel", L"SFH"},
    {L"H\u00F6he Schachthals", L"SCH"},
    {L"Wanddicke Schacht", L"WTh"},
};

// Null for a name without length part data; both attribute methods use this to test for such an
// attribute and to find its bridge name in one step.
const wchar_t* lengthPartData(const qorString& name) {
  for (const TLengthRow& row : kLengthPartData)
    if (name == row.name) return row.partData;
  return nullptr;
}

}  // namespace

// Branches that find a value return at once. A position that cannot be read and a ground elevation
// of about zero fall through to StoredOrFound at the end, like the attributes not named here.
int TKanalPoint::Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer) {
  if (!attribute || !buffer) return 0;
  const qorString& name = attribute->Name;
  if (name == L"Name") return GetPartNameValue(buffer);
  if (name == L"Schachttyp") return PutText(buffer, GetStructureType());
  if (name == L"Schachtstil") return PutText(buffer, GetStyleName());
  if (name == L"Schachtform") return PutText(buffer, GetForm());
  if (name == L"Rechtswert Schachtmitte" || name == L"Hochwert Schachtmitte") {
    double x = 0, y = 0, z = 0;
    if (GetPosition(x, y, z)) return PutDouble(buffer, attribute, name == L"Hochwert Schachtmitte" ? y : x);
  } else if (name == L"Gel\u00E4ndeh\u00F6he") {
    const double ground = GetGroundElevation();
    if (std::fabs(ground) >= kTolerance) return PutDouble(buffer, attribute, ground);
  } else if (name == L"Deckelh\u00F6he" || name == L"L\u00E4nge Schacht" || name == L"Breite Schacht" ||
             name == L"Schachtsohle") {
    // Without a structure these attributes raise, except "Schachtsohle", which puts out 0.
    if (!structure_ && name != L"Schachtsohle") com::ComIssueError(com::E_POINTER);
    const double value = name == L"Deckelh\u00F6he"     ? GetRimElevation()
                         : name == L"L\u00E4nge Schacht" ? GetLength()
                         : name == L"Breite Schacht"     ? GetWidth()
                                                         : GetSumpElevation(false);
    return PutDouble(buffer, attribute, value);
  } else if (const wchar_t* partData = lengthPartData(name)) {
    if (!structure_) com::ComIssueError(com::E_POINTER);
    return PutDouble(buffer, attribute, GetLengthPartData(partData));
  }
  return StoredOrFound(openObject, attribute, buffer, [&](void** found) {
    // "Kanalart" and "Status" are read from the style, the remaining names from the text part
    // data.
    return name == L"Kanalart" || name == L"Status" ? GetStyleValue(Bridge(), attribute, found)
                                                     : GetPartDataText(name, found);
  });
}

// Form, dimensions and elevations only become pending here, so true means accepted and not yet
// written to the structure. Position and length part data are written at once.
bool TKanalPoint::Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value,
                                int size) {
  if (!attribute) return false;
  const qorString& name = attribute->Name;
  if (name == L"Name") return SetPartName(ValueAsText(value, size));
  if (name == L"Schachttyp") return static_cast<bool>(structure_);
  if (name == L"Schachtform") return SetForm(ValueAsText(value, size));
  const double number = ValueAsDouble(attribute, value, size);
  if (name == L"Rechtswert Schachtmitte" || name == L"Hochwert Schachtmitte") {
    double x = 0, y = 0, z = 0;
    if (!GetPosition(x, y, z)) return false;
    // Refers to the one coordinate the attribute names, so the other coordinate and z go back as
    // they were read.
    double& changed = name == L"Rechtswert Schachtmitte" ? x : y;
    if (std::fabs(changed - number) < kTolerance) return true;
    changed = number;
    return SetPosition(x, y, z);
  }
  if (name == L"Deckelh\u00F6he") return SetRimElevation(number);
  if (name == L"L\u00E4nge Schacht") return SetLength(number);
  if (name == L"Breite Schacht") return SetWidth(number);
  if (name == L"Schachtsohle") return SetSumpElevation(number);
  if (const wchar_t* partData = lengthPartData(name)) return SetLengthPartData(partData, number);
  if (name == L"Kanalart" || name == L"Status")
    return SetStyleValue(
        Bridge(), kindName_ == kKanalKinds[kKindAnschlussschacht].kindName, L"TKanalPoint::Set_AttrValue",
        [this](TAcadOpenObj* o, const TAcadOpenClassAttr* a, void** b) { return Get_AttrValue(o, a, b); }, openObject,
        attribute, value, size);
  const bool stored = TKanalData::Set_AttrValue(openObject, attribute, value, size);
  // The text also goes to the part data if the attribute has a writable one. The structure is
  // tested first because SetPartDataText raises without one, and the result depends on the stored
  // value alone.
  if (structure_) SetPartDataText(name, ValueAsText(value, size));
  return stored;
}

// Choosing a family of the parts list.

namespace {

// Returns the first family in list order that fits accepts. fits receives the domain, the part
// type and whether the family has a size; a domain that cannot be read stays 0, which neither
// caller accepts.
template <class Fits>
ComPtr<civil::IAeccPartFamily> firstFamily(civil::IAeccPipeNetwork* network, Fits fits) {
  ComPtr<civil::IAeccPartsList> list;
  if (!network || com::FAILED(network->get_PartsList(&list)) || !list) return {};
  com::LONG count = 0;
  if (com::FAILED(list->get_Count(&count))) return {};
  for (com::LONG i = 0; i < count; ++i) {
    ComPtr<civil::IAeccPartFamily> family;
    if (com::FAILED(list->Item(kanal::Index(static_cast<int>(i)), &family)) || !family) return {};
    com::LONG domain = 0, kind = 0;
    family->get_Domain(&domain);
    family->get_PartType(&kind);
    ComPtr<civil::IAeccPartSizes> sizes;
    com::LONG sizeCount = 0;
    if (com::SUCCEEDED(family->get_PartSizes(&sizes)) && sizes) sizes->get_Count(&sizeCount);
    if (fits(domain, kind, sizeCount > 0)) return family;
  }
  return {};
}

}  // namespace

ComPtr<civil::IAeccPartFamily> GetPartFamily(civil::IAeccPipeNetwork* network) {
  return firstFamily(network, [](com::LONG domain, com::LONG, bool sized) { return domain == 1 && sized; });
}

ComPtr<civil::IAeccPartFamily> GetPartFamily(civil::IAeccPipeNetwork* network, bool nullStructure) {
  return firstFamily(network, [&](com::LONG domain, com::LONG kind, bool sized) {
    if (domain != 2) return false;
    // A null structure family is accepted even without a size, so the caller has to check the size
    // it then takes from it.
    return nullStructure ? kind == kNullStructureKind : kind != kNullStructureKind && sized;
  });
}

// The kinds.

bool TAnschlussschacht::Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value,
                                      int size) {
  // The request only becomes pending and is carried out by SetPartData. The value still goes on to
  // the general handling below, and another text does not withdraw an earlier request.
  if (attribute && attribute->Name == L"Anschlu\u00DFtyp" && ValueAsText(value, size) == L"AP")
    SetNullStructureRequest(true);
  return TKanalKind::Set_AttrValue(openObject, attribute, value, size);
}
