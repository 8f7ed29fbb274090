#include "nas/import/writer/NasImportLog.h"

#include "foundation/qorRegSettings.h"

namespace {
constexpr TqorModul cadastralModule = 23;
}

bool _NasImportLogSet(bool on) { return _RegSetModulBool(cadastralModule, L"", L"NasImportLog", on); }

bool _NasImportLogGet() { return _RegGetModulBool(cadastralModule, L"", L"NasImportLog", false); }
