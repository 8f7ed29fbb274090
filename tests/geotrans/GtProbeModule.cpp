// gtprobe: a host module whose command gtProbe calls the kernel's
// geo-transformation exports, found by name in the loaded kernel, and prints
// what they answered, numbers with 4 decimals. The request comes as the
// command's answers: a verb, then its arguments.
//
//   init <system> <folder>   GeoTransInit for the current drawing's kernel model
//   projumf <from> <to>      GTSetProjUmfParams
//   six <tx> <ty> <mx> <my> <rx> <ry>   GTSetTransP6Params
//   export <x> <y>           GTExportCoord    import <x> <y>   GTImportCoord
//   caption <0|1>            GTShortCaption, source or target
//   ntv2countries            GTGetNTv2CountryCount, then every GTGetNTv2CountryItem
//   ntv2set <country> <part> <table> <from> <to>   GTSetNTv2Table
//   exportmodel, importmodel GTExportModel, GTImportModel
//   error                    GTGetLastError
//   done                     GeoTransDone
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/GeoTransInterface.h"
#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/win/CodePage.h"
#include "platform/win/Modules.h"

namespace {

using namespace acad;

win::HMODULE kernel = nullptr;
TGeoTransHandle run = nullptr;

void say(const std::string& text) { CommandLine::instance().print(L"\n" + win::WideFromAnsi(text)); }

std::string ask() {
  wchar_t text[512] = {};
  return acedGetString(1, L"", text, 512) == RTNORM ? win::AnsiFromWide(text) : std::string();
}

double number() { return std::atof(ask().c_str()); }

// The kernel's export of that name, typed as the interface declares it.
template <class Function>
Function* find(Function*, const char* name) {
  if (!kernel)
    for (const std::string& path : DynamicLinker::instance().loadedModules())
      if (path.size() >= 13 && path.compare(path.size() - 13, 13, "qorApp_64.arx") == 0)
        kernel = win::LoadLibraryW(win::WideFromUtf8(path).c_str());
  return kernel ? reinterpret_cast<Function*>(win::GetProcAddress(kernel, name)) : nullptr;
}
#define KERNEL(name) find(&name, #name)

std::string fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

void coordinate(bool exporting) {
  const TCADVec2 input{number(), number()};
  TCADVec2 output{0, 0};
  const bool done = exporting ? KERNEL(GTExportCoord)(run, &input, &output) : KERNEL(GTImportCoord)(run, &input, &output);
  const std::string name = exporting ? "GTExportCoord" : "GTImportCoord";
  say(done ? name + " 1 " + fixed(output.x) + " " + fixed(output.y) : name + " 0");
}

void probe() {
  if (!KERNEL(GeoTransInit)) {
    say("kernel not loaded");
    return;
  }
  const std::string verb = ask();
  if (verb == "init") {
    const int system = std::atoi(ask().c_str());
    const std::string folder = ask();
    if (run) KERNEL(GeoTransDone)(&run);
    using BaseModelFunction = ModelHandle(AcApDocument*);
    BaseModelFunction* baseModel = find(static_cast<BaseModelFunction*>(nullptr), "GetBaseModelHandle");
    ModelHandle model = baseModel ? baseModel(acDocManagerPtr()->curDocument()) : nullptr;
    run = KERNEL(GeoTransInit)(model, static_cast<unsigned char>(system), folder.c_str());
    say(run ? "GeoTransInit ok" : "GeoTransInit null");
  } else if (verb == "projumf") {
    const int from = std::atoi(ask().c_str());
    const int to = std::atoi(ask().c_str());
    say("GTSetProjUmfParams " + std::to_string(KERNEL(GTSetProjUmfParams)(run, from, to)));
  } else if (verb == "six") {
    double p[6];
    for (double& v : p) v = number();
    say("GTSetTransP6Params " + std::to_string(KERNEL(GTSetTransP6Params)(run, p[0], p[1], p[2], p[3], p[4], p[5])));
  } else if (verb == "ntv2countries") {
    const int count = KERNEL(GTGetNTv2CountryCount)(run);
    std::string line = std::to_string(count);
    for (int i = 0; i < count; ++i) {
      std::string key(KERNEL(GTGetNTv2CountryItem)(run, i, nullptr), '\0');
      KERNEL(GTGetNTv2CountryItem)(run, i, key.data());
      line += " " + key.substr(0, key.size() - 1);
    }
    say(line);
  } else if (verb == "ntv2set") {
    int p[5];
    for (int& v : p) v = std::atoi(ask().c_str());
    say("GTSetNTv2Table " + std::to_string(KERNEL(GTSetNTv2Table)(run, p[0], p[1], p[2], p[3], p[4])));
  } else if (verb == "export" || verb == "import") {
    coordinate(verb == "export");
  } else if (verb == "exportmodel") {
    say("GTExportModel " + std::to_string(KERNEL(GTExportModel)(run)));
  } else if (verb == "importmodel") {
    say("GTImportModel " + std::to_string(KERNEL(GTImportModel)(run)));
  } else if (verb == "caption") {
    shortstring caption;
    const bool target = ask() == "1";
    KERNEL(GTShortCaption)(run, &caption, target);
    say(std::string(caption.text, caption.length));
  } else if (verb == "error") {
    const shortstring error = KERNEL(GTGetLastError)(run);
    say(std::string(error.text, error.length));
  } else if (verb == "done") {
    KERNEL(GeoTransDone)(&run);
    say(run ? "GeoTransDone kept" : "GeoTransDone ok");
  } else {
    say("unknown request " + verb);
  }
}

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case kInitAppMsg:
      DynamicLinker::instance().unlockApplication(packet);
      acedRegCmds()->addCommand(L"GTPROBE", L"gtProbe", L"gtProbe", ACRX_CMD_MODAL, probe);
      return kRetOK;
    case kUnloadAppMsg:
      if (run && kernel) KERNEL(GeoTransDone)(&run);
      if (kernel) win::FreeLibrary(kernel);
      kernel = nullptr;
      acedRegCmds()->removeGroup(L"GTPROBE");
      return kRetOK;
    default:
      return kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return kApiVersion; }
