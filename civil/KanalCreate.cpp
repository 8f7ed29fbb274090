// Creating pipes and structures: the first suitable family and size of the
// network's parts list, at a placeholder position at the origin, linked to a
// new user object. The changed flag makes the first change of profile, form or
// dimensions choose the final family and size through the bridge.
#include "civil/KanalLine.h"
#include "civil/KanalPoint.h"
#include "foundation/qorMessage.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

using acad::AcDbObjectId;
using com::ComPtr;

namespace {

void report(const wchar_t* format, const wchar_t* operation) {
  qorString message;
  message.Format(format, operation);
  _PrintMessage(message);
}

// The format needs two %s, the family first and the operation second; the overload above takes
// formats with only the operation.
void report(const wchar_t* format, const qorString& family, const wchar_t* operation) {
  qorString message;
  message.Format(format, family.GetWide(), operation);
  _PrintMessage(message);
}

// A point as the automation takes it: a variant of three doubles, index base
// 0. False when an element cannot be written.
bool makePoint(com::VARIANT& point, double x, double y, double z) {
  com::VariantInit(&point);
  // The type is set before the array is made and filled, so the caller's VariantClear frees the
  // array even when an element could not be written. The caller therefore has to clear the point
  // after a false result too.
  point.vt = com::VT_ARRAY | com::VT_R8;
  point.parray = com::SafeArrayCreateVector(com::VT_R8, 0, 3);
  if (!point.parray) return false;
  const double xyz[3] = {x, y, z};
  for (com::LONG i = 0; i < 3; ++i)
    if (com::FAILED(com::SafeArrayPutElement(point.parray, &i, &xyz[i]))) return false;
  return true;
}

// What both kinds find before their collection: the network, the family, its
// name, GUID and first size.
struct Choice {
  ComPtr<civil::IAeccPipeNetwork> network;
  ComPtr<civil::IAeccPartFamily> family;
  qorString name;
  // Owned: the destructor frees it, and SysFreeString accepts null, so the early returns need no
  // cleanup. Hand a Choice on by reference only, since a copy would free the same string twice.
  com::BSTR guid = nullptr;
  ComPtr<civil::IAeccPartSize> size;
  ~Choice() { com::SysFreeString(guid); }
};

// The network of the id, then the family the kind picks from its parts list.
template <class Pick>
bool choose(TKanalData& handler, AcDbObjectId networkId, Pick pick, const wchar_t* sizeMessage,
            const wchar_t* operation, Choice& choice) {
  // Each step needs the one before it, and each failure prints its own message here, so a caller
  // just returns on false. What had been found by then stays in choice and goes with it.
  choice.network = handler.GetNetwork(networkId);
  if (!choice.network) {
    report(L"GetNetworkPtr==NULL (%s)", operation);
    return false;
  }
  ComPtr<civil::IAeccPartFamily> family = pick(choice.network.get());
  if (!family) {
    report(L"GetPartFamily==NULL (%s)", operation);
    return false;
  }
  choice.family = family;
  com::BSTR name = nullptr;
  // An unreadable name does not stop the creation: the name serves only the messages, while the
  // GUID and the size are what Add needs.
  choice.name = com::SUCCEEDED(family->get_Name(&name)) ? kanal::TakeText(name) : qorString(L"Family-unknown");
  if (com::FAILED(family->get_GUID(&choice.guid))) {
    // Reset so that the destructor does not free whatever the failed call left in the pointer.
    choice.guid = nullptr;
    report(L"Family (%s)->get_Guid failed (%s)", choice.name, operation);
    return false;
  }
  choice.size = handler.GetFirstPartSize(family.get());
  if (!choice.size) {
    report(sizeMessage, choice.name, operation);
    return false;
  }
  return true;
}

}  // namespace

// Failures up to Add end the creation with a null id. Once the pipe exists, a setting that fails
// is only reported and the next one is still tried.
AcDbObjectId TKanalLine::CreateObj(AcDbObjectId networkId) {
  const wchar_t* const operation = L"TKanalLine::CreateObj";
  AcDbObjectId result;
  Choice choice;
  // Passed in as a function because the two kinds call GetPartFamily with different arguments,
  // while the rest of the search is shared.
  const auto pipeFamily = [](civil::IAeccPipeNetwork* network) { return GetPartFamily(network); };
  if (!choose(*this, networkId, pipeFamily, L"Family (%s), GetPartSize ==NULL (%s)", operation, choice)) return result;
  civil::IAeccPipeNetwork* network = choice.network.get();
  ComPtr<civil::IAeccPipes> pipes;
  if (com::FAILED(network->get_Pipes(&pipes)) || !pipes) {
    report(L"pNetz->get_Pipes failed (%s)", operation);
    return result;
  }
  com::VARIANT start, end;
  // The pipe is added with a length, from (0,0,0) to (10,10,0), about 14.14 units; only afterwards
  // is its end point moved to the origin.
  const bool built = makePoint(start, 0, 0, 0) && makePoint(end, 10, 10, 0);
  ComPtr<civil::IAeccPipe> pipe;
  com::HRESULT added = com::E_FAIL;
  if (built) added = pipes->Add(choice.guid, choice.size.get(), start, end, &pipe);
  com::VariantClear(&start);
  com::VariantClear(&end);
  if (!built) {
    report(L"SafeArrayPutElement failed (%s)", operation);
    return result;
  }
  // The returned pipe decides whether to go on, not the result code: a failed Add is reported, and
  // without a pipe there is nothing to set or link.
  if (com::FAILED(added)) report(L"pHListe->Add failed (%s)", operation);
  if (!pipe) return result;

  ComPtr<civil::IAeccPoint3d> endPoint;
  if (com::SUCCEEDED(pipe->get_EndPoint(&endPoint)) && endPoint && com::FAILED(endPoint->SetPoint(0, 0, 0)))
    report(L"p->Setpoint failed (%s)", operation);
  if (com::FAILED(pipe->put_HoldOnResize(com::VARIANT_FALSE))) report(L"pH->put_HoldOnResize failed (%s)", operation);
  if (com::FAILED(pipe->put_FlowDirectionMethod(1))) report(L"pH->put_FlowDirectionMethod failed (%s)", operation);
  // No user object is handed over, as a new pipe has none. If none is bound by then,
  // GetUsrObjectId has qorAppInit make it.
  if (SetObjByElem(networkId, pipe.get(), AcDbObjectId::kNull))
    result = GetUsrObjectId();
  else
    report(L"SetObjByElem failed (%s)", operation);
  SetUpstreamInvert(0);
  SetDownstreamInvert(0);
  ResetPartData(true);
  // Must follow the reset: ResetPartData(true) of TKanalData sets changed to 0, so the other order
  // would lose the mark.
  changed = 1;
  return result;
}

// The same path as for a pipe, but with one position instead of two ends, and with the structure
// settings in place of the inverts.
AcDbObjectId TKanalPoint::CreateObj(AcDbObjectId networkId) {
  const wchar_t* const operation = L"TKanalPoint::CreateObj";
  AcDbObjectId result;
  Choice choice;
  const auto structureFamily = [](civil::IAeccPipeNetwork* network) { return GetPartFamily(network, false); };
  if (!choose(*this, networkId, structureFamily, L"Family (%s), GetPartSize==NULL (%s)", operation, choice))
    return result;
  civil::IAeccPipeNetwork* network = choice.network.get();
  ComPtr<civil::IAeccStructures> structures;
  if (com::FAILED(network->get_Structures(&structures)) || !structures) {
    report(L"pNetz->get_Structures failed (%s)", operation);
    return result;
  }
  com::VARIANT position;
  const bool built = makePoint(position, 0, 0, 0);
  ComPtr<civil::IAeccStructure> structure;
  com::HRESULT added = com::E_FAIL;
  if (built) added = structures->Add(choice.guid, choice.size.get(), position, 0.0, &structure);
  // Cleared before any outcome is looked at, so the array is freed on the failure paths as well.
  com::VariantClear(&position);
  if (!built) {
    report(L"SafeArrayPutElement failed (%s)", operation);
    return result;
  }
  if (com::FAILED(added)) report(L"pSListe->Add failed (%s)", operation);
  if (!structure) return result;

  // These settings do not depend on each other's success: a failure is printed, and the structure
  // is still linked and returned.
  if (com::FAILED(structure->put_ControlSumpBy(0))) report(L"pS->put_ControlSumpBy failed (%s)", operation);
  if (com::FAILED(structure->put_SumpDepth(0.0))) report(L"pS->put_SumpDepth failed (%s)", operation);
  // Switched off so that the rim keeps the height it is given instead of following a surface.
  if (com::FAILED(structure->put_AutomaticRimSurfaceAdjustment(com::VARIANT_FALSE)))
    report(L"pS->put_AutomaticRimSurfaceAdjustment failed (%s)", operation);
  if (SetObjByElem(networkId, structure.get(), AcDbObjectId::kNull))
    result = GetUsrObjectId();
  else
    report(L"SetObjByElem failed (%s)", operation);
  ResetPartData(true);
  // Set after the reset for the same reason as with pipes: the reset clears it.
  changed = 1;
  return result;
}
