/*
 * Reads and changes one Civil 3D pipe on behalf of a user object. Get_AttrValue and Set_AttrValue
 * turn attribute names into calls of the typed getters and setters. Coordinates, inverts, water
 * levels and connections go to the pipe at once, while material, profile and inner dimensions wait
 * in pending members, from which their getters answer first. SetPartData writes the pending values
 * together, since family and size are looked up from all of them, and clears them whatever the
 * outcome. It runs when another pipe is linked and when the handler is destroyed, so changes
 * belong to the pipe linked at that moment.
 */
#include "civil/KanalLine.h"

#include "civil/KanalPoint.h"
#include "datamodel/ObjectState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "datamodel/AcadOpenClass.h"
#include "elements/GeometryMath.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/Documents.h"
#include "platform/bridge/Orvane/OvParts.h"
#include "platform/com/Bstr.h"
#include "records/InterfaceRecords.h"
#include "platform/com/Variant.h"

using acad::AcDbObjectId;
using com::ComPtr;

namespace {

// Marks a pending dimension as not set, so that 0 can still be a pending value. It is compared
// exactly, which holds because the members are assigned this same constant.
constexpr double kUnset = -999.99;
// One millimetre, as lengths are in metres.
constexpr double kTolerance = 0.001;

// The limit itself counts as different: 0.3000 and 0.3005 are equal, 0.300 and 0.302 are not.
bool equal(double a, double b) { return std::fabs(a - b) < kTolerance; }

// What GetProfile answers for a profile code; messages print the code's
// profile name.
struct Profile {
  int code;
  const wchar_t* name;
};
constexpr Profile kProfiles[] = {
    {0, L"Unbekannt"}, {1, L"Unbekannt"}, {2, L"KREIS"},     {3, L"RECH_B"},
    {4, L"Unbekannt"}, {5, L"EI_NO"},     {6, L"Unbekannt"}, {7, L"MAUL"},
};

// A profile code without a name reads as undefined.
const wchar_t* profileShapeName(int code) { return cProfileShapeNames[code >= 0 && code < cProfileShapeCount ? code : 0]; }

// Null for a code outside the table, which GetProfile turns into "Unbekannt".
const Profile* profileOf(int code) {
  for (const Profile& profile : kProfiles)
    if (profile.code == code) return &profile;
  return nullptr;
}

// The code of a profile name; 0 for a name of no code (a free profile name).
int codeOfName(const qorString& name) {
  // Several names share one code, so a name does not survive the way through the code: "QUADR"
  // gives 3, and GetProfile names 3 "RECH_B". The comparison is exact.
  static const struct {
    const wchar_t* name;
    int code;
  } names[] = {{L"KREIS", 2}, {L"QUADR", 3}, {L"RECH1", 3}, {L"RECH2", 3}, {L"RECH3", 3}, {L"RECH4", 3},
               {L"RECH_B", 3}, {L"RECH_BO", 3}, {L"EI_NO", 5}, {L"EI_UE", 5}, {L"MAUL", 7}};
  for (const auto& entry : names)
    if (name == entry.name) return entry.code;
  return 0;
}

// Translates the user attribute's name to the name the bridge keeps the value under. Null means
// the attribute is not a hydraulic one; Get_AttrValue and Set_AttrValue rely on that when they
// pass on attributes they have no case for.
const wchar_t* hydraulicName(const qorString& attribute) {
  static const struct {
    const wchar_t* attribute;
    const wchar_t* name;
  } table[] = {{L"Rohrleistung", L"Q_voll"},
               {L"Flie\u00DFgeschwindigkeit", L"v_voll"},
               {L"Rauheit", L"Rauheit"},
               {L"max. rechn. Abflu\u00DFmenge", L"Q_max"},
               {L"max. Flie\u00DFgeschwindigkeit", L"v_max"},
               {L"Trockenwetterabflu\u00DF", L"Q_trocken"},
               {L"Flie\u00DFgeschw. Trockenwetter", L"v_trocken"}};
  for (const auto& entry : table)
    if (attribute == entry.attribute) return entry.name;
  return nullptr;
}


}  // namespace

TKanalLine::TKanalLine(acad::AcApDocument* document, TCivilPipeApp* app, const qorString& kindName)
    : TKanalData(document), pendingHeight_(kUnset), pendingWidth_(kUnset), kindName_(kindName) {
  pipeApp = app;
}

// Inside a destructor the virtual call binds to this class's SetPartData, and the pipe and the
// bridge are still alive as members here. Moving the write to the base destructor would lose the
// pending values.
TKanalLine::~TKanalLine() { SetPartData(true); }

// Made on first use and owned by the handler, so the pointer is valid only as long as the handler
// lives.
OV_Line* TKanalLine::Bridge() {
  if (!bridge_) bridge_ = std::make_unique<OV_Line>();
  return bridge_.get();
}

// A new pending member has to be added here as well as in ResetPartData; otherwise SetPartData
// returns early without writing it, or writes it again to the next pipe.
bool TKanalLine::HasPendingData() const {
  return !pendingMaterial_.IsEmpty() || !pendingProfileName_.IsEmpty() || pendingProfileCode_ != 0 ||
         pendingHeight_ != kUnset || pendingWidth_ != kUnset;
}

// Drops the pending values without writing them. The base reset runs even when nothing is pending.
bool TKanalLine::ResetPartData(bool all) {
  if (HasPendingData()) {
    pendingMaterial_ = L"";
    pendingProfileName_ = L"";
    pendingProfileCode_ = 0;
    pendingHeight_ = kUnset;
    pendingWidth_ = kUnset;
  }
  return TKanalData::ResetPartData(all);
}

// Returns true only when the pipe was really changed; with nothing pending the result is that of
// the reset. A changed material or profile needs another family and size, a changed dimension
// alone is first tried as a resize inside the present family.
bool TKanalLine::SetPartData(bool all) {
  if (!HasPendingData()) return ResetPartData(all);
  double dim1 = pendingHeight_;
  double dim2 = pendingWidth_;
  // A dimension without a pending value is taken from the pipe, because the family look-up wants
  // both. With a pending height of 0.4 and a pipe 0.3 wide, it is asked for 0.4 and 0.3.
  if (dim1 == kUnset) {
    dim1 = 0;
    if (pipe_) pipe_->get_InnerHeight(&dim1);
  }
  if (dim2 == kUnset) {
    dim2 = 0;
    if (pipe_) pipe_->get_InnerDiameterOrWidth(&dim2);
  }
  // These getters prefer the pending values, so they have to be read before the reset at the end.
  // A pending free profile name comes with code 0, and the bridge then has the name to go by.
  const qorString material = GetMaterial();
  int code = 0;
  const qorString profileName = GetProfile(code);
  const qorString partName = GetPartName();
  bool result = false;

  if (pipe_ && (changed || !pendingMaterial_.IsEmpty() || !pendingProfileName_.IsEmpty() || pendingProfileCode_)) {
    std::wstring guid;
    std::int64_t sizeId = 0;
    if (!Bridge()->GetPartFamilyAndSize(DocumentValue(), GetPartsListId(), code, profileName.GetWide(),
                                        material.GetWide(), dim1, dim2, guid, sizeId)) {
      qorString message;
      message.Format(L"%s <%s> %s", kindName_.GetWide(), partName.GetWide(), Bridge()->GetErrorString().c_str());
      Report(message);
    } else {
      // The bridge returns the size as a plain number; it is converted to an object id to reach
      // the COM object that the swap takes.
      ComPtr<civil::IAeccPartSize> size =
          kanal::ObjectOf<civil::IAeccPartSize>(pipeApp, AcDbObjectId::fromOldId(sizeId));
      if (size) {
        ComPtr<civil::IAeccPipeStyle> style;
        // The style is remembered before the swap, as the new family may bring its own. It is put
        // back below only if the pipe no longer has the same style object.
        pipe_->get_Style(&style);
        com::BSTR familyGuid = com::toBstr(guid);
        const bool swapped = com::SUCCEEDED(pipe_->SwapPartFamilyAndSize(familyGuid, size.get()));
        com::SysFreeString(familyGuid);
        if (swapped) {
          ComPtr<civil::IAeccPipeStyle> now;
          pipe_->get_Style(&now);
          if (!_SameComObject(style.get(), now.get())) pipe_->putref_Style(style.get());
          result = true;
        } else {
          qorString message;
          message.Format(L"%s <%s> Profil (%s) / Material (%s) / Dimension (%.0lf/%.0lf) konnte nicht gesetzt werden.",
                         kindName_.GetWide(), partName.GetWide(), profileShapeName(code),
                         material.GetWide(), dim1 * 1000, dim2 * 1000);
          Report(message);
        }
      }
    }
  } else if (pipe_) {
    ComPtr<civil::IAeccPartFamily> family;
    com::BSTR guid = nullptr;
    if (com::SUCCEEDED(pipe_->get_PartFamily(&family)) && family && com::SUCCEEDED(family->get_GUID(&guid))) {
      // The resize takes millimetres: an inner height of 0.3 is passed as 300. The first try
      // passes VARIANT_FALSE as the last argument, and only when that fails is the flag derived
      // from the part's second dimension.
      if (com::SUCCEEDED(pipe_->ResizeByInnerDiaOrWidth(guid, dim1 * 1000, com::VARIANT_FALSE))) {
        result = true;
      } else {
        const bool flag = _ValIsZero(GetPartSecondDim(dim1));
        if (com::SUCCEEDED(pipe_->ResizeByInnerDiaOrWidth(guid, dim1 * 1000, flag ? com::VARIANT_TRUE : com::VARIANT_FALSE))) {
          result = true;
        } else {
          com::BSTR familyName = nullptr;
          family->get_Name(&familyName);
          qorString message;
          message.Format(L"%s <%s> Dimension (%.0lf) in Komponentenliste (%s) nicht gefunden.", kindName_.GetWide(),
                         partName.GetWide(), dim1 * 1000, kanal::TakeText(familyName).GetWide());
          Report(message);
        }
      }
      com::SysFreeString(guid);
    }
  }
  // The pending values are dropped after a failure too. The user has been told by the message, and
  // the same failing change is not tried again at the next link or at destruction.
  ResetPartData(all);
  return result;
}

// For the pipe that is already linked nothing is written or reset, so its pending changes stay
// pending. For another one the order matters: SetPartData has to run while pipe_ is still the old
// pipe, or the old pipe's changes would land on the new one. The kept index belongs to the old
// pipe and is cleared.
bool TKanalLine::SetObjByElem(AcDbObjectId networkId, civil::IAeccPipe* pipe, AcDbObjectId usrObjectId) {
  if (_SameComObject(pipe_.get(), pipe)) return static_cast<bool>(pipe_);
  SetPartData(true);
  pipe_ = ComPtr<civil::IAeccPipe>(pipe);
  collectionIndex_ = -1;
  ComPtr<civil::IAeccPart> asPart(pipe);
  return SetPart(networkId, asPart.get(), usrObjectId);
}

bool TKanalLine::LoadByIndex(AcDbObjectId networkId, civil::IAeccPipes* pipes, int index) {
  ComPtr<civil::IAeccPipe> item = kanal::ItemAt<civil::IAeccPipes, civil::IAeccPipe>(pipes, index);
  if (!item) return false;
  const bool linked = SetObjByElem(networkId, item.get(), AcDbObjectId::kNull);
  // Set after linking, because SetObjByElem resets the index to -1.
  collectionIndex_ = index;
  return linked;
}

bool TKanalLine::LoadById(AcDbObjectId networkId, AcDbObjectId pipeId, AcDbObjectId usrObjectId) {
  if (pipeId.isNull()) return false;
  ComPtr<civil::IAeccPipe> pipe = GetObjById(pipeId);
  return SetObjByElem(networkId, pipe.get(), usrObjectId);
}

ComPtr<civil::IAeccPipe> TKanalLine::GetObjById(AcDbObjectId id) { return kanal::ObjectOf<civil::IAeccPipe>(pipeApp, id); }

int TKanalLine::IndexInCollection(civil::IAeccPipes* pipes) {
  return kanal::IndexOf(pipes, pipe_.get(), collectionIndex_);
}

// The collection removes by index, so the linked pipe is first looked up in the pipes of the given
// network. The caller's id becomes null only after a successful removal and is left as it was on
// each failure.
bool TKanalLine::DeleteObj(AcDbObjectId networkId, AcDbObjectId& objectId) {
  ComPtr<civil::IAeccPipeNetwork> network = GetNetwork(networkId);
  if (!network) return false;
  ComPtr<civil::IAeccPipes> pipes;
  if (com::FAILED(network->get_Pipes(&pipes)) || !pipes) return false;
  const int index = IndexInCollection(pipes.get());
  if (index < 0 || com::FAILED(pipes->Remove(kanal::Index(index)))) return false;
  objectId = AcDbObjectId::kNull;
  return true;
}

// Direction 2 means the flow runs from the end point to the start point; an unreadable direction
// counts as 1. With direction 1 upstream is the start point and downstream the end point; with
// direction 2 they change places. A linked pipe is required.
ComPtr<civil::IAeccPoint3d> TKanalLine::EndPoint(bool upstream) {
  com::LONG direction = 1;
  if (com::FAILED(pipe_->get_FlowDirection(&direction))) direction = 1;
  // Direction 2 and upstream: true == true, so the end point. Direction 1 and upstream: false ==
  // true, so the start point.
  const bool endPoint = (direction == 2) == upstream;
  ComPtr<civil::IAeccPoint3d> point;
  const com::HRESULT result = endPoint ? pipe_->get_EndPoint(&point) : pipe_->get_StartPoint(&point);
  if (com::FAILED(result)) return {};
  return point;
}

// Both coordinates are set to 0 before the read, so the caller never sees old values when the
// point cannot be had.
bool TKanalLine::GetEndXY(bool upstream, double& x, double& y) {
  x = 0;
  y = 0;
  ComPtr<civil::IAeccPoint3d> point = EndPoint(upstream);
  double z = 0;
  return point && com::SUCCEEDED(point->GetPoint(&x, &y, &z));
}

bool TKanalLine::GetUpstreamXY(double& x, double& y) { return GetEndXY(true, x, y); }
bool TKanalLine::GetDownstreamXY(double& x, double& y) { return GetEndXY(false, x, y); }

// Changes either the elevation or the position of an end and keeps the rest: with invert set only
// z is used, otherwise only x and y. A coordinate within the tolerance of 0 means "keep the
// current one". If nothing moves by a millimetre or more, the pipe is not touched and the call
// still succeeds.
bool TKanalLine::WriteEnd(bool upstream, bool invert, double x, double y, double z) {
  ComPtr<civil::IAeccPoint3d> point = EndPoint(upstream);
  double cx = 0, cy = 0, cz = 0;
  if (!point || com::FAILED(point->GetPoint(&cx, &cy, &cz))) return false;
  double nx = cx, ny = cy, nz = cz;
  if (invert) {
    nz = z;
  } else {
    if (!equal(x, 0)) nx = x;
    if (!equal(y, 0)) ny = y;
  }
  if (equal(nx, cx) && equal(ny, cy) && equal(nz, cz)) return true;
  return com::SUCCEEDED(point->SetPoint(nx, ny, nz));
}

bool TKanalLine::SetUpstreamXY(double x, double y) { return WriteEnd(true, false, x, y, 0); }
bool TKanalLine::SetDownstreamXY(double x, double y) { return WriteEnd(false, false, x, y, 0); }

// The point lies on the centre line: an invert of 100.00 with an inner height of 0.30 is written
// as 100.15. GetInnerHeight includes a pending height, so the height should be set before the
// inverts when both change.
bool TKanalLine::SetUpstreamInvert(double invert) {
  return WriteEnd(true, true, 0, 0, invert + 0.5 * GetInnerHeight());
}

bool TKanalLine::SetDownstreamInvert(double invert) {
  return WriteEnd(false, true, 0, 0, invert + 0.5 * GetInnerHeight());
}

// The reverse of the setters: a centre line at 100.15 and a height of 0.30 give 100.00. Setting a
// new pending height therefore lowers or raises the invert read here without moving the pipe. A
// missing pipe or point gives 0, which cannot be told from an invert at 0.
double TKanalLine::EndInvert(bool upstream) {
  if (!pipe_) return 0;
  ComPtr<civil::IAeccPoint3d> point = EndPoint(upstream);
  double x = 0, y = 0, z = 0;
  if (!point || com::FAILED(point->GetPoint(&x, &y, &z))) return 0;
  return z - 0.5 * GetInnerHeight();
}

double TKanalLine::GetStartInvert() { return EndInvert(true); }
double TKanalLine::GetEndInvert() { return EndInvert(false); }

namespace {
// Reads one value through a pointer to the interface's getter. Without a pipe, or when the call
// fails, the value is 0.
template <class Getter>
double readPipe(civil::IAeccPipe* pipe, Getter getter) {
  double value = 0;
  if (!pipe || com::FAILED((pipe->*getter)(&value))) return 0;
  return value;
}
}  // namespace

double TKanalLine::GetLength() { return readPipe(pipe_.get(), &civil::IAeccPipe::get_Length3D); }

double TKanalLine::GetSlope() {
  const double slope = readPipe(pipe_.get(), &civil::IAeccPipe::get_Slope);
  // A slope of 0.01 gives 100, that is 1 in 100. The test for 0 avoids the division for a level
  // pipe and for a slope that could not be read.
  return slope != 0 ? 1 / slope : 0;
}

double TKanalLine::GetRadius() { return readPipe(pipe_.get(), &civil::IAeccPipe::get_Radius); }
double TKanalLine::GetWallThickness() { return readPipe(pipe_.get(), &civil::IAeccPipe::get_WallThickness); }

double TKanalLine::GetInnerHeight() {
  if (pendingHeight_ != kUnset) return pendingHeight_;
  return readPipe(pipe_.get(), &civil::IAeccPipe::get_InnerHeight);
}

bool TKanalLine::SetInnerHeight(double height) {
  if (!pipe_) return false;
  // Compared with the pending value if there is one, else with the pipe's. A difference below a
  // millimetre leaves things as they are, which saves a resize for mere rounding.
  if (!equal(height, GetInnerHeight())) pendingHeight_ = height;
  return true;
}

double TKanalLine::GetInnerWidth() {
  if (pendingWidth_ != kUnset) return pendingWidth_;
  return readPipe(pipe_.get(), &civil::IAeccPipe::get_InnerDiameterOrWidth);
}

bool TKanalLine::SetInnerWidth(double width) {
  if (!pipe_) return false;
  if (!equal(width, GetInnerWidth())) pendingWidth_ = width;
  return true;
}

// Both water level setters read first and write only a real difference; a level that is already
// there counts as success. A failing read ends the call without a write.
bool TKanalLine::SetWaterLevelUp(double level) {
  double current = 0;
  if (!pipe_ || com::FAILED(pipe_->get_WaterLevelUp(&current))) return false;
  return equal(current, level) || com::SUCCEEDED(pipe_->put_WaterLevelUp(level));
}

bool TKanalLine::SetWaterLevelDown(double level) {
  double current = 0;
  if (!pipe_ || com::FAILED(pipe_->get_WaterLevelDown(&current))) return false;
  return equal(current, level) || com::SUCCEEDED(pipe_->put_WaterLevelDown(level));
}

// The box spans the two end points in plan and the two inverts in height, so neither the pipe's
// width nor its crown is part of it. The ends may lie in any order, hence the minimum and maximum
// of each axis.
bool TKanalLine::GetExtents(acad::AcGePoint3d& min, acad::AcGePoint3d& max) {
  if (!pipe_) return false;
  double ux = 0, uy = 0, dx = 0, dy = 0;
  GetUpstreamXY(ux, uy);
  GetDownstreamXY(dx, dy);
  const double up = GetStartInvert();
  const double down = GetEndInvert();
  min = acad::AcGePoint3d(std::min(ux, dx), std::min(uy, dy), std::min(up, down));
  max = acad::AcGePoint3d(std::max(ux, dx), std::max(uy, dy), std::max(up, down));
  return true;
}

// A pending material hides the pipe's own. Otherwise the text is the part data "Mat" of the
// bridge, and empty if that cannot be read.
qorString TKanalLine::GetMaterial() {
  if (!pipe_) return qorString();
  if (!pendingMaterial_.IsEmpty()) return pendingMaterial_;
  std::int64_t id = 0;
  std::wstring text;
  if (!PartDataId(id) || !Bridge()->GetPartDataString(DocumentValue(), id, L"Mat", text)) return qorString();
  return qorString(text.c_str());
}

// An empty text equals "nothing pending", so setting one withdraws an earlier pending material
// instead of clearing the pipe's.
bool TKanalLine::SetMaterial(const qorString& material) {
  if (!pipe_) return false;
  if (GetMaterial() != material) pendingMaterial_ = material;
  return true;
}

// Without a pipe the code is left untouched, so callers initialise it. A pending free name wins
// and comes with code 0; then follows a pending code, then the pipe's cross-sectional shape.
qorString TKanalLine::GetProfile(int& code) {
  if (!pipe_) return qorString();
  code = 0;
  if (!pendingProfileName_.IsEmpty()) return pendingProfileName_;
  code = pendingProfileCode_;
  if (code == 0) {
    com::LONG shape = 0;
    if (com::SUCCEEDED(pipe_->get_CrossSectionalShape(&shape))) code = static_cast<int>(shape);
  }
  const Profile* profile = profileOf(code);
  return qorString(profile ? profile->name : L"Unbekannt");
}

// Name and code are never pending together, as each branch clears the other. A name without a code
// is kept as it is, and an empty one thereby withdraws a pending profile.
bool TKanalLine::SetProfile(const qorString& name) {
  if (!pipe_) return false;
  const int code = codeOfName(name);
  if (code == 0) {
    pendingProfileCode_ = 0;
    pendingProfileName_ = name;
    return true;
  }
  com::LONG shape = 0;
  // Only a code that differs from the pipe's shape becomes pending. "RECH2" on a pipe of shape 3
  // leaves nothing to write; on a pipe of shape 2 it makes 3 pending.
  pendingProfileCode_ = com::SUCCEEDED(pipe_->get_CrossSectionalShape(&shape)) && shape != code ? code : 0;
  pendingProfileName_ = L"";
  return true;
}

qorString TKanalLine::GetStyleName() {
  if (!pipe_) return qorString();
  ComPtr<civil::IAeccPipeStyle> style;
  com::BSTR name = nullptr;
  if (com::FAILED(pipe_->get_Style(&style)) || !style || com::FAILED(style->get_Name(&name))) return qorString();
  return kanal::TakeText(name);
}

// Returns 1 when the buffer was filled and 0 when there is no value; in the second case the
// caller's buffer is neither freed nor replaced.
int TKanalLine::GetHydraulicValue(const TAcadOpenClassAttr* attribute, void** buffer) {
  if (!pipe_) com::ComIssueError(com::E_POINTER);
  std::int64_t id = 0;
  if (!PartDataId(id) || !attribute) return 0;
  const wchar_t* name = hydraulicName(attribute->Name);
  double value = 0;
  if (!name || !Bridge()->GetPartDataDouble(DocumentValue(), id, name, value)) return 0;
  // The value is an 8-byte real whatever type the attribute declares: the
  // block holds at least that much, so that an attribute of a smaller type is
  // not overrun.
  _AcadFree(buffer);
  *buffer = _AcadMalloc(std::max<std::size_t>(_GetAttrTypeSize(attribute->AttrType), sizeof value));
  // Copied as raw bytes, since the block is untyped.
  std::memcpy(*buffer, &value, sizeof value);
  return 1;
}

// False for an attribute that is not in the hydraulic table, so it can be called with any
// attribute.
bool TKanalLine::SetHydraulicValue(const TAcadOpenClassAttr* attribute, double value) {
  if (!pipe_) com::ComIssueError(com::E_POINTER);
  std::int64_t id = 0;
  if (!PartDataId(id) || !attribute) return false;
  const wchar_t* name = hydraulicName(attribute->Name);
  return name && Bridge()->SetPartDataDouble(DocumentValue(), id, name, value);
}

// Pipes of the main network end at "Schacht" structures; a pipe of any other kind name is given
// "Anschluss-Schacht". The comparison uses the table's text, so the two must not drift apart.
qorString TKanalLine::GetStructureKind() const {
  const bool main = kindName_ == kKanalKinds[kKindHaltung].kindName;
  return qorString(kKanalKinds[main ? kKindSchacht : kKindAnschlussschacht].kindName);
}

// The same rule as in EndPoint, as a number for the connect calls: direction 2 gives 1 for
// upstream and 0 for downstream, direction 1 the reverse. Changing one without the other would
// connect one end and move the opposite one.
int TKanalLine::EndIndex(bool upstream) {
  com::LONG direction = 1;
  if (com::FAILED(pipe_->get_FlowDirection(&direction))) direction = 1;
  return (direction == 2) == upstream ? 1 : 0;
}

// A temporary structure handler is linked to the structure only to ask for its user object; it is
// destroyed on return.
AcDbObjectId TKanalLine::EndStructure(bool upstream) {
  TKanalPoint structures(document, pipeApp, GetStructureKind());
  ComPtr<civil::IAeccStructure> structure;
  const com::HRESULT read =
      EndIndex(upstream) == 1 ? pipe_->get_EndStructure(&structure) : pipe_->get_StartStructure(&structure);
  if (com::FAILED(read) || !structure) return AcDbObjectId::kNull;
  structures.SetObjByElem(AcDbObjectId::kNull, structure.get(), AcDbObjectId::kNull);
  return structures.GetUsrObjectId();
}

AcDbObjectId TKanalLine::GetStartStructure() { return EndStructure(true); }
AcDbObjectId TKanalLine::GetEndStructure() { return EndStructure(false); }

// Nothing happens when the end already has this structure, so a repeated write does not reconnect.
// A null id disconnects. Otherwise the user object must lead to a Civil part that can be loaded,
// and until then the existing connection stays.
bool TKanalLine::SetEndStructure(bool upstream, AcDbObjectId id) {
  if (id == EndStructure(upstream)) return true;
  const int end = EndIndex(upstream);
  if (id.isNull()) return com::SUCCEEDED(pipe_->Disconnect(end));
  const AcDbObjectId part = GetCivilObjByqorObj(Database(), id);
  if (part.isNull()) return false;
  TKanalPoint structure(document, pipeApp, GetStructureKind());
  if (!structure.LoadById(AcDbObjectId::kNull, part, id)) return false;
  // Both elevations have to be read before the connection is made, as afterwards they may already
  // be the moved ones.
  const double rim = structure.GetRimElevation();
  const double sump = structure.GetSumpElevation(false);
  const bool connected = com::SUCCEEDED(pipe_->ConnectToStructure(end, structure.GetElem().get()));
  // Connecting may move the structure's rim and sump: the handler's
  // destruction writes them back.
  structure.SetRimElevation(rim);
  // A sump within a millimetre of 0 is taken as not given and is not written back;
  // SetStructureSumps uses the same rule.
  if (std::fabs(sump) > kTolerance) structure.SetSumpElevation(sump);
  return connected;
}

bool TKanalLine::SetStartStructure(AcDbObjectId id) { return SetEndStructure(true, id); }
bool TKanalLine::SetEndStructure(AcDbObjectId id) { return SetEndStructure(false, id); }

// The ids are in and out: null ones are replaced by the pipe's own structures and handed back to
// the caller. The sump keeps its incoming value when neither structure can be loaded.
void TKanalLine::GetStructureSumps(AcDbObjectId& upstream, AcDbObjectId& downstream, double& sump) {
  if (upstream.isNull()) upstream = GetStartStructure();
  if (downstream.isNull()) downstream = GetEndStructure();
  // The order decides the result: the downstream structure comes second and overwrites the
  // upstream sump. With sumps of 101.2 upstream and 100.8 downstream the answer is 100.8.
  for (AcDbObjectId id : {upstream, downstream}) {
    if (id.isNull()) continue;
    TKanalPoint structure(document, pipeApp, GetStructureKind());
    if (structure.LoadById(AcDbObjectId::kNull, GetCivilObjByqorObj(Database(), id), id))
      sump = structure.GetSumpElevation(false);
  }
}

void TKanalLine::SetStructureSumps(AcDbObjectId upstream, AcDbObjectId downstream, double upstreamSump,
                                   double downstreamSump) {
  const std::pair<AcDbObjectId, double> ends[] = {{upstream, upstreamSump}, {downstream, downstreamSump}};
  for (const auto& [id, sump] : ends) {
    // An end without a structure, or with a sump of about 0, is skipped and leaves the other end's
    // write unaffected.
    if (id.isNull() || std::fabs(sump) <= kTolerance) continue;
    TKanalPoint structure(document, pipeApp, GetStructureKind());
    if (structure.LoadById(AcDbObjectId::kNull, GetCivilObjByqorObj(Database(), id), id))
      structure.SetSumpElevation(sump);
  }
  double sump = 0;
  GetStructureSumps(upstream, downstream, sump);
}

bool TKanalLine::Highlight(bool on) {
  if (!pipe_) return false;
  return com::SUCCEEDED(pipe_->Highlight(on ? com::VARIANT_TRUE : com::VARIANT_FALSE));
}

bool TKanalLine::GetParams(TObjectParams& params) {
  if (!pipe_) com::ComIssueError(com::E_POINTER);
  return GetPartParams(Bridge(), params);
}

bool TKanalLine::SetColor(int color) {
  if (!pipe_) com::ComIssueError(com::E_POINTER);
  std::int64_t id = 0;
  return PartDataId(id) && Bridge()->SetColor(DocumentValue(), id, color);
}

bool TKanalLine::SetDontDraw(bool dontDraw) {
  if (!pipe_) com::ComIssueError(com::E_POINTER);
  std::int64_t id = 0;
  return PartDataId(id) && Bridge()->SetDontDraw(DocumentValue(), id, dontDraw);
}

namespace {

// The pipe's values that come straight from it, by attribute name.
using TLineValue = double (*)(TKanalLine&);
// One row per attribute that is a plain number; adding a row makes the attribute readable, while
// writing it needs its own case in Set_AttrValue.
struct TLineRow {
  const wchar_t* name;
  TLineValue value;
};

// A coordinate of an end in flow direction.
template <bool upstream, bool east>
double endCoordinate(TKanalLine& line) {
  // Start at 0, so an end that cannot be read gives 0.
  double x = 0, y = 0;
  if (upstream)
    line.GetUpstreamXY(x, y);
  else
    line.GetDownstreamXY(x, y);
  return east ? x : y;
}

// "Profilhöhe" and "Innendurchmesser" both read the inner height, matching Set_AttrValue, which
// writes both through SetInnerHeight.
const TLineRow kLineValues[] = {
    {L"Haltungsl\u00E4nge", [](TKanalLine& l) { return l.GetLength(); }},
    {L"Haltungsgef\u00E4lle", [](TKanalLine& l) { return l.GetSlope(); }},
    {L"Leitungsradius", [](TKanalLine& l) { return l.GetRadius(); }},
    {L"Rohrwanddicke", [](TKanalLine& l) { return l.GetWallThickness(); }},
    {L"Profilh\u00F6he", [](TKanalLine& l) { return l.GetInnerHeight(); }},
    {L"Profilbreite", [](TKanalLine& l) { return l.GetInnerWidth(); }},
    {L"Innendurchmesser", [](TKanalLine& l) { return l.GetInnerHeight(); }},
    {L"Rechtswert Rohranschlu\u00DF oben", endCoordinate<true, true>},
    {L"Hochwert Rohranschlu\u00DF oben", endCoordinate<true, false>},
    {L"Rechtswert Rohranschlu\u00DF unten", endCoordinate<false, true>},
    {L"Hochwert Rohranschlu\u00DF unten", endCoordinate<false, false>},
    {L"Sohlh\u00F6he oben", [](TKanalLine& l) { return l.GetStartInvert(); }},
    {L"Sohlh\u00F6he unten", [](TKanalLine& l) { return l.GetEndInvert(); }},
};

// What a name stands for when it is read: one look-up per value, as a walk
// reads every value of every pipe. A name of no row stands for a value the
// user object stores (or the hydraulics give).
enum class TLineField { kStored, kName, kStyleName, kStart, kEnd, kMaterial, kProfile, kStyle, kValue };
// The function is set only for kValue; the defaults describe a name that is not in the map.
struct TLineFieldOf {
  TLineField field = TLineField::kStored;
  TLineValue value = nullptr;
};

// The map is built once, on the first call. Its keys are views, which is sound because they refer
// to string literals that outlive it; a key made from a temporary string would dangle.
TLineFieldOf lineFieldOf(const qorString& name) {
  static const std::unordered_map<std::wstring_view, TLineFieldOf> fields = [] {
    std::unordered_map<std::wstring_view, TLineFieldOf> made = {
        {L"Name", {TLineField::kName}},
        {L"Haltungsstil", {TLineField::kStyleName}},
        {L"Anfangsschacht", {TLineField::kStart}},
        {L"Endschacht", {TLineField::kEnd}},
        {L"Material", {TLineField::kMaterial}},
        {L"Profil", {TLineField::kProfile}},
        {L"Kanalart", {TLineField::kStyle}},
        {L"Status", {TLineField::kStyle}},
    };
    for (const TLineRow& row : kLineValues) made.emplace(row.name, TLineFieldOf{TLineField::kValue, row.value});
    return made;
  }();
  const auto found = fields.find(name.GetWideText());
  return found == fields.end() ? TLineFieldOf{} : found->second;
}

}  // namespace

// The result is 0 without an attribute or a buffer. Names resolve through lineFieldOf; computed
// values come from the getters, while names without a computed value go through the stored value
// with a fallback.
int TKanalLine::Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer) {
  if (!attribute || !buffer) return 0;
  const TLineFieldOf field = lineFieldOf(attribute->Name);
  switch (field.field) {
    case TLineField::kName:
      return GetPartNameValue(buffer);
    case TLineField::kStyleName:
      return PutText(buffer, GetStyleName());
    case TLineField::kStart:
    case TLineField::kEnd: {
      if (!pipe_) com::ComIssueError(com::E_POINTER);
      // Reading an end can create the structure's missing user object, so this read is not free of
      // side effects.
      const AcDbObjectId id = field.field == TLineField::kStart ? GetStartStructure() : GetEndStructure();
      return PutValue(buffer, attribute, &id, sizeof id);
    }
    case TLineField::kMaterial:
    case TLineField::kProfile: {
      // Filled from the pipe once, then kept in the user object.
      const int stored = TKanalData::Get_AttrValue(openObject, attribute, buffer);
      if (stored >= 1) return stored;
      int code = 0;
      const qorString text = field.field == TLineField::kMaterial ? GetMaterial() : GetProfile(code);
      const int length = PutText(buffer, text);
      // Once stored, this copy answers later reads, so a change made to the pipe elsewhere does
      // not show here. Set_AttrValue has to update the copy along with the pipe for the same
      // reason.
      TKanalData::Set_AttrValue(openObject, attribute, *buffer, length);
      return length;
    }
    case TLineField::kValue:
      if (!pipe_) com::ComIssueError(com::E_POINTER);
      return PutDouble(buffer, attribute, field.value(*this));
    case TLineField::kStyle:
    case TLineField::kStored:
      break;
  }
  // The function passed in supplies the value from outside the user object: style attributes are
  // read through the bridge, other names are looked up among the hydraulic values.
  return StoredOrFound(openObject, attribute, buffer, [&](void** found) {
    return field.field == TLineField::kStyle ? GetStyleValue(Bridge(), attribute, found)
                                             : GetHydraulicValue(attribute, found);
  });
}

// Names are tested in order, and text and id attributes come before the value is converted to a
// number. Names that match no case end in the stored value.
bool TKanalLine::Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value,
                               int size) {
  if (!attribute) return false;
  const qorString& name = attribute->Name;
  if (name == L"Name") return SetPartName(ValueAsText(value, size));
  if (name == L"Anfangsschacht" || name == L"Endschacht") {
    AcDbObjectId id;
    if (value && size >= 1) std::memcpy(&id, value, sizeof id);
    return name == L"Anfangsschacht" ? SetStartStructure(id) : SetEndStructure(id);
  }
  if (name == L"Material") {
    // The stored copy is written first and its result is returned, as Get_AttrValue answers from
    // it. The change of the pipe itself only becomes pending here.
    const bool stored = TKanalData::Set_AttrValue(openObject, attribute, value, size);
    if (pipe_) SetMaterial(ValueAsText(value, size));
    return stored;
  }
  if (name == L"Profil") {
    const bool stored = TKanalData::Set_AttrValue(openObject, attribute, value, size);
    SetProfile(ValueAsText(value, size));
    return stored;
  }
  // These follow from the pipe's geometry and its size, so nothing is written; the answer only
  // says whether a pipe is linked.
  if (name == L"Haltungsl\u00E4nge" || name == L"Haltungsgef\u00E4lle" || name == L"Leitungsradius" ||
      name == L"Rohrwanddicke")
    return static_cast<bool>(pipe_);
  const double number = ValueAsDouble(attribute, value, size);
  if (name == L"Profilh\u00F6he" || name == L"Innendurchmesser") return SetInnerHeight(number);
  if (name == L"Profilbreite") return SetInnerWidth(number);
  const bool upstream = name == L"Rechtswert Rohranschlu\u00DF oben" || name == L"Hochwert Rohranschlu\u00DF oben";
  const bool downstream = name == L"Rechtswert Rohranschlu\u00DF unten" || name == L"Hochwert Rohranschlu\u00DF unten";
  // An attribute holds one coordinate, but the setters take a pair. The current pair is read first
  // and one half replaced, so writing an easting keeps the northing.
  if (upstream || downstream) {
    double x = 0, y = 0;
    if (!(upstream ? GetUpstreamXY(x, y) : GetDownstreamXY(x, y))) return false;
    const bool east = name.Find(L"Rechtswert") == 0;
    // Already there within a millimetre counts as done, and the point is not written.
    if (std::fabs((east ? x : y) - number) < kTolerance) return true;
    if (east) x = number;
    else y = number;
    return upstream ? SetUpstreamXY(x, y) : SetDownstreamXY(x, y);
  }
  if (name == L"Sohlh\u00F6he oben") return SetUpstreamInvert(number);
  if (name == L"Sohlh\u00F6he unten") return SetDownstreamInvert(number);
  // The number is a depth above the upstream invert, and its sign is ignored: an invert of 100.00
  // and a value of 0.40 set the level 100.40. A depth of about 0 resets the levels of both ends to
  // 0.
  if (name == L"max. Wasserstand") {
    if (!TKanalData::Set_AttrValue(openObject, attribute, value, size)) return false;
    const double level = std::fabs(number);
    if (level > kTolerance) return SetWaterLevelUp(GetStartInvert() + level);
    SetWaterLevelUp(0);
    return SetWaterLevelDown(0);
  }
  if (name == L"max. Wasserstand unten") return SetWaterLevelDown(std::fabs(number));
  if (name == L"Kanalart" || name == L"Status")
    return SetStyleValue(
        Bridge(), kindName_ == kKanalKinds[kKindAnschlussleitung].kindName, L"TKanalLine::Set_AttrValue",
        [this](TAcadOpenObj* o, const TAcadOpenClassAttr* a, void** b) { return Get_AttrValue(o, a, b); }, openObject,
        attribute, value, size);
  // Any remaining attribute is stored, and a hydraulic one is also written to the pipe's part
  // data. The second result is ignored on purpose of the return value: it is false for each name
  // outside the hydraulic table, which is no failure to store.
  const bool stored = TKanalData::Set_AttrValue(openObject, attribute, value, size);
  if (pipe_) SetHydraulicValue(attribute, number);
  return stored;
}
