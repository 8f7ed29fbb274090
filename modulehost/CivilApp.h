// Civil 3D's automation applications (land, pipe, roadway) as the kernel
// reaches them: the application object, its active document, the document's
// database and, for pipes, its settings, each fetched once and cached.
//
// On a host without the service "AecBaseServices" (no Civil 3D) every getter
// answers null and writes nothing. A failing step writes its message to the
// command line and answers null; the next call tries again for whatever is
// not cached. Every result is a new reference that the caller releases.
#pragma once

#include <cstdint>

#include "platform/civil/CivilAutomation.h"

namespace civil {
struct LandFlavour;
struct PipeFlavour;
struct RoadwayFlavour;
}  // namespace civil

template <class Flavour>
class TCivilAutomation {
 public:
  using Application = typename Flavour::Application;
  using Document = typename Flavour::Document;
  using Database = typename Flavour::Database;

  // Initialises COM for the thread. The flag says whether the host's IDispatch
  // comes with a reference of its own (every user passes 1, the Civil 3D
  // check 0).
  explicit TCivilAutomation(std::uint8_t addReference);
  // Releases what is cached, then ends COM for the thread.
  ~TCivilAutomation();
  TCivilAutomation(const TCivilAutomation&) = delete;
  TCivilAutomation& operator=(const TCivilAutomation&) = delete;

  Application* GetApplication();
  Document* GetDocument();
  Database* GetDatabase();
  // Pipe documents only.
  civil::IAeccPipeSettingsRoot* GetSettings();

 private:
  std::uint8_t addReference_;
  Application* application_ = nullptr;
  Document* document_ = nullptr;
  Database* database_ = nullptr;
  civil::IAeccPipeSettingsRoot* settings_ = nullptr;
};

namespace civil {

struct LandFlavour {
  using Application = IAeccApplication;
  using Document = IAeccDocument;
  using Database = IAeccDatabase;
  static constexpr const wchar_t* kProgId = kLandProgId;
  static constexpr const wchar_t* kWord = L"civil";
  static constexpr const wchar_t* kHostSuffix = L"";
};

struct PipeFlavour {
  using Application = IAeccPipeApplication;
  using Document = IAeccPipeDocument;
  using Database = IAeccPipeDatabase;
  static constexpr const wchar_t* kProgId = kPipeProgId;
  static constexpr const wchar_t* kWord = L"civilpipe";
  static constexpr const wchar_t* kHostSuffix = L" (p)";
};

struct RoadwayFlavour {
  using Application = IAeccRoadwayApplication;
  using Document = IAeccRoadwayDocument;
  using Database = IAeccRoadwayDatabase;
  static constexpr const wchar_t* kProgId = kRoadwayProgId;
  static constexpr const wchar_t* kWord = L"civilroadway";
  static constexpr const wchar_t* kHostSuffix = L" (p)";
};

}  // namespace civil

using TCivilApp = TCivilAutomation<civil::LandFlavour>;
using TCivilPipeApp = TCivilAutomation<civil::PipeFlavour>;
using TCivilRoadwayApp = TCivilAutomation<civil::RoadwayFlavour>;

extern template class TCivilAutomation<civil::LandFlavour>;
extern template class TCivilAutomation<civil::PipeFlavour>;
extern template class TCivilAutomation<civil::RoadwayFlavour>;

// True when a land wrapper made without the added reference obtains Civil 3D's
// application object.
bool _IsCivil3DRunning();
