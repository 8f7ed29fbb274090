// The kernel in-process with one document of the cadastral module, for the
// NAS benchmarks: a registry of the run's own pointing the installation at the
// build's kernel tree (its NDT set and INI files), the object module loaded,
// the layers and the import registered. Needs OBJECT_MODULE_PATH and
// KERNEL_TREE of the benchmark's target.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "datamodel/ModulRecords.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"
#include "nas/import/Registration.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/win/Registry.h"
#include "shell/DataManager.h"

struct NasKernelDocument {
  explicit NasKernelDocument(const std::string& registryFile) {
    win::RegistryStore::useFile(registryFile);
    win::HKEY key = nullptr;
    win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, 0, win::KEY_WRITE | win::KEY_WOW64_32KEY,
                         nullptr, &key, nullptr);
    const std::wstring tree = win::WideFromUtf8(std::string(KERNEL_TREE) + "/");
    win::RegSetValueExW(key, L"qorInstallPath", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(tree.c_str()),
                        static_cast<win::DWORD>((tree.size() + 1) * sizeof(wchar_t)));
    win::RegCloseKey(key);
    if (!acad::DynamicLinker::instance().loadModule(OBJECT_MODULE_PATH)) std::abort();
    _RegisterKernelLayers();
    _RegSettingsInit();
    _ObjectCacheCreate();
    _RegisterNasImport();
    manager = std::make_unique<qorDataManager>();
    documents = std::make_unique<qorDocManReactor>();
    document = acad::acDocManagerPtr()->newDocument();
    _UsrModulGet(document->database(), _GetModulCode(23, true), true);
  }

  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> documents;
  acad::AcApDocument* document = nullptr;
};
