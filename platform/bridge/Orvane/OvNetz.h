// The bridge to a Civil 3D pipe network: the defaults of a network the kernel
// has just added. Calls take the host document (its pointer as a 64-bit
// integer) and the network's object id.
#pragma once

#include <cstdint>
#include <string>

class OV_Netz {
 public:
  OV_Netz();
  virtual ~OV_Netz();

  // Keeps the defaults on the network, in the drawing: whether it holds the
  // connections, the unit of its stations ("KM") and the start station.
  bool SetNetDefaults(std::int64_t document, std::int64_t networkId, bool connection, const std::wstring& unit,
                      int startStation);
  // What SetNetDefaults kept; false for a network it was never called for.
  bool GetNetDefaults(std::int64_t document, std::int64_t networkId, bool& connection, std::wstring& unit,
                      int& startStation);
};
