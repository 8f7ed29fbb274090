/*
 * Keeps three values on a pipe network as one record under a fixed key and reads them back. Both
 * calls first check that the id opens as a network. Writer and reader share one layout, the codes
 * 70, 1, 90 in that order, so a change to one needs the same change to the other.
 */
#include "platform/bridge/Orvane/OvNetz.h"

#include "platform/acad/ResBuf.h"
#include "platform/bridge/Orvane/OvSupport.h"
#include "platform/civil/CivilObjects.h"

namespace {

constexpr const wchar_t* kDefaultsKey = L"ORVANE_NETDEFAULTS";

bool isNetwork(acad::AcDbObjectId id) {
  return civil::withObject<civil::AeccDbNetwork>(id, acad::kForRead, [](civil::AeccDbNetwork&) {});
}

}  // namespace

OV_Netz::OV_Netz() = default;
OV_Netz::~OV_Netz() = default;

bool OV_Netz::SetNetDefaults(std::int64_t document, std::int64_t networkId, bool connection, const std::wstring& unit,
                             int startStation) {
  const acad::AcDbObjectId network = orvane::target(L"OV_Netz::SetNetDefaults", document, networkId);
  if (!isNetwork(network)) return false;
  // The closing 0 ends the variable argument list. Code 90 holds 32 bits, so a start station of
  // 70000, too large for code 70, is kept whole.
  acad::resbuf* items = acad::acutBuildList(70, connection ? 1 : 0, 1, unit.c_str(), 90, startStation, 0);
  const bool written = items && orvane::writeRecord(network, kDefaultsKey, items);
  acad::acutRelRb(items);
  return written;
}

bool OV_Netz::GetNetDefaults(std::int64_t document, std::int64_t networkId, bool& connection, std::wstring& unit,
                             int& startStation) {
  const acad::AcDbObjectId network = orvane::target(L"OV_Netz::GetNetDefaults", document, networkId);
  if (!isNetwork(network)) return false;
  acad::resbuf* items = orvane::readRecord(network, kDefaultsKey);
  const acad::resbuf* flag = items;
  const acad::resbuf* text = flag ? flag->rbnext : nullptr;
  const acad::resbuf* station = text ? text->rbnext : nullptr;
  const bool complete = station && flag->restype == 70 && text->restype == 1 && station->restype == 90;
  // The outputs change only when the three items carry the expected codes; the text is copied
  // before the chain is released.
  if (complete) {
    connection = flag->resval.rint != 0;
    unit = text->resval.rstring ? text->resval.rstring : L"";
    startStation = station->resval.rlong;
  }
  acad::acutRelRb(items);
  return complete;
}
